#!/bin/sh
# Runs a test program on the X display CTest gave its test: the test command
# starts one Xvfb server a job and lists them as CTest's "displays" resource
# (scripts/run-tests.sh), so no two tests at once share a server. Run without
# that list (`xvfb-run -a ctest ...`), a test keeps the display it inherits.
# CTest writes the display as "id:NUMBER,slots:1".
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAYS:-}" ]; then
  display=${CTEST_RESOURCE_GROUP_0_DISPLAYS#id:}
  DISPLAY=":${display%%,*}"
  export DISPLAY
fi
exec "$@"

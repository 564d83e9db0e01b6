#!/bin/sh
# Builds the library and the example program, and nothing else, then runs it
# (under a virtual X display when there is no display).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" example
# A new build tree leaves the tests out, whose packages the example does not
# install; scripts/run-tests.sh turns them on in the same tree.
options=""
[ -f "$here/build/CMakeCache.txt" ] || options="-DLUMO_BUILD_TESTS=OFF"
# shellcheck disable=SC2086 # no option, or one
"$here/scripts/build.sh" "$here/build" --target=lumo-example $options
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/examples/lumo-example" "$@"
fi
# Nobody can click on the virtual display: the program plays its own clicks.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/build/examples/lumo-example" --demo "$@"

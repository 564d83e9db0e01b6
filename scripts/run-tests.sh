#!/bin/sh
# Builds the library and every test, then runs them all under a virtual X
# display. The runtime's tests run twice: as built, and built under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer (ctest label
# "sanitize"; `ctest -L sanitize` runs those alone). A whole tree under the
# sanitizers: scripts/build.sh build-sanitize -DLUMO_SANITIZE=ON.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" -DLUMO_BUILD_TESTS=ON
cd "$here/build"
# One test at a time: every test connects to the same X server, and Xvfb
# refuses some connections of a burst when the machine is busy. The whole
# suite takes well under a minute this way.
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 600

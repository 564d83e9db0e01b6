#!/bin/sh
# Builds the library and the example program, and nothing else, then runs it
# (under a virtual X display when there is no display).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" --target=lumo-example
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$here/build/examples/lumo-example" "$@"
fi
# Nobody can click on the virtual display: the program plays its own clicks.
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/build/examples/lumo-example" --demo "$@"

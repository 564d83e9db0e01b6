#!/bin/sh
# Configures and builds one build tree: scripts/build.sh DIR [cmake options...]
# Builds with all cores unless CMAKE_BUILD_PARALLEL_LEVEL says how many jobs.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$dir" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
else
  cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

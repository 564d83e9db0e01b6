#!/bin/sh
# Configures and builds one build tree:
#   scripts/build.sh DIR [--target=NAME ...] [cmake options...]
# Builds every target, or only the named ones and what they need, with all
# cores unless CMAKE_BUILD_PARALLEL_LEVEL says how many jobs.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
targets=""
while [ $# -gt 0 ]; do
  case $1 in
    --target=*) targets="$targets --target ${1#--target=}" ;;
    *) break ;;
  esac
  shift
done
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$dir" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
else
  cmake "$dir" "$@" >/dev/null
fi
# shellcheck disable=SC2086 # one word a target, split on purpose
cmake --build "$dir" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" $targets

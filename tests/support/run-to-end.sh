#!/bin/sh
# Runs a test program under valgrind to its very end, the destructors of its
# globals and thread-locals and whatever exit() runs included: the test fails
# on any error valgrind counts (a read of freed memory, an invalid free, a
# jump on an uninitialised value) and on a status other than the program's.
# Skipped (77) where valgrind is not installed.
#
#   run-to-end.sh PROGRAM [ARGUMENTS...]
command -v valgrind >/dev/null 2>&1 || exit 77
here=$(cd "$(dirname "$0")" && pwd)
G_SLICE=always-malloc NO_AT_BRIDGE=1
export G_SLICE NO_AT_BRIDGE
exec valgrind --quiet --error-exitcode=99 --num-callers=30 --suppressions="$here/valgrind.supp" "$@"

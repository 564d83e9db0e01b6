#!/bin/sh
# Counts the instructions of whole programs, each written in C and through
# the binding (bench/count/WholePrograms.cpp), under callgrind: both forms
# run in one process, each counted alone, after a small run of each that
# sets up what GTK sets up once. Prints C's count, the binding's and their
# ratio.
#
#   scripts/count-programs.sh [DIR]       (default DIR: build-bench)
#   LUMO_COUNT_PROGRAMS="folders chat"    the programs (default: all three)
#   LUMO_COUNT_SIZE=N                     their size (default 10000: folders,
#                                         messages)
# A program's ratio moves by a few thousandths between runs with the heap's
# layout: a list box keeps its rows in a GSequence, whose tree takes its
# shape from the nodes' addresses, so the two forms make different numbers
# of the sort function's calls (the chat's ratio 1.0244 to 1.0287 between
# runs of one build). At 10,000 the tree of folders costs the binding
# 1.0045-1.0053 of C's instructions (4.01 billion), some 260 instructions of
# its own for each of its 70,000 store operations (rows put in with their
# values, rows' cells rewritten), the walk's steps between them included,
# and the chat 1.026 (7.9 billion; 1.017-1.021 at 1,000), nearly all of it
# the sort function's reading of its two rows' texts: where C borrows the
# text, the binding's result is the caller's own copy (a std::string, a
# heap block made and freed: about 150 instructions), and the label's
# wrapper holds a reference of its own while it lives (GLib's g_object_ref
# and g_object_unref: about 95). chat-owned counts the chat against a C
# form that reads each text so (a copy the caller owns, read while it
# holds the label): 0.9999-1.0027 of its instructions, the wrappers, the
# casts, the calls' frames and the trampoline included.
set -eu
# GTK needs a display: a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-bench}
programs=${LUMO_COUNT_PROGRAMS:-folders chat chat-owned}
size=${LUMO_COUNT_SIZE:-10000}

"$here/scripts/build.sh" "$dir" --target=whole-programs -DLUMO_BUILD_BENCH=ON >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The total of one of callgrind's dumps.
total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }

printf '%-10s %14s %14s %8s   (size %s)\n' program C binding ratio "$size"
for program in $programs; do
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$work/$program" \
    "$dir/bench/count/whole-programs" "$program" "$size" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  # Dumps are numbered in the order the program makes them: C's, the binding's.
  c=$(total "$work/$program.1")
  binding=$(total "$work/$program.2")
  printf '%-10s %14s %14s %8s\n' "$program" "$c" "$binding" "$(awk -v a="$binding" -v b="$c" 'BEGIN { printf "%.4f", a / b }')"
  # LUMO_COUNT_KEEP=DIR keeps the dumps, for callgrind_annotate.
  if [ -n "${LUMO_COUNT_KEEP:-}" ]; then cp "$work/$program".* "$LUMO_COUNT_KEEP/"; fi
done

#!/bin/sh
# Counts the instructions of whole programs, each written in C and through
# the binding (bench/count/WholePrograms.cpp), under callgrind: both forms
# run in one process, each counted alone, after a small run of each that
# sets up what GTK sets up once. Prints C's count, the binding's and their
# ratio.
#
#   scripts/count-programs.sh [DIR]       (default DIR: build-bench)
#   LUMO_COUNT_PROGRAMS="folders chat"    the programs (default: all)
#   LUMO_COUNT_SIZE=N                     their size (default 10000: folders,
#                                         messages)
# A program's ratio moves by a few thousandths between runs with the heap's
# layout (the chat's by up to five: 1.0244 to 1.0287 over four runs of one
# build, 1.0293 to 1.0349 before a cast read its type once and the objects
# met lately had 32,768 entries). At 10,000 the tree of folders costs the
# binding 1.0045-1.0053 of C's instructions (4.01 billion), some 260
# instructions of its own for each of its 70,000 store operations (rows put
# in with their values, rows' cells rewritten), the walk's steps between
# them included, and the chat 1.026
# (7.91 billion; 1.017-1.021 at 1,000), most of it the sort function's, some
# 700 instructions a call over C's (263,000 calls): each of the two rows'
# texts read through its label, where C borrows the text, costs the
# label's text copied into a std::string (a heap block made and freed, about
# 150), binGetChild's reference taken and let go (GLib's, about 95), and the
# child's wrapper, its cast and the text's call (row-text in
# scripts/count-instructions.sh: +276 over C's 293 a read); and the
# trampoline lends the two rows.
set -eu
# GTK needs a display: a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-bench}
programs=${LUMO_COUNT_PROGRAMS:-folders chat}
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

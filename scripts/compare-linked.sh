#!/bin/sh
# Runs each case of tests/linked/cases.txt (plain C programs of application
# shapes that never call the library) built without the library and linked
# with it, under valgrind, and compares the errors: the library's load-time
# code must add none. Too slow for the test suite, whose tests of the same
# cases compare what the two builds print (tests/linked/compare.sh).
# Prints a line a case: the errors of each build (and of them the invalid
# reads, invalid writes and uses of uninitialised values), then the GLib
# messages each printed by level; ends with a failure if any case differs in
# its errors.
#
#   scripts/compare-linked.sh [DIR]   (default DIR: build, made with the tests on)
#   LUMO_LINKED_JOBS=N                cases at once (default 4)
#   LUMO_LINKED_CASES="PROGRAM VARIANT,..."   only these cases
#   LUMO_LINKED_LOGS=DIR              keep valgrind's logs there
set -eu
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$0" "$@"
fi
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build}
cases=$(grep '^[A-Za-z]' "$here/tests/linked/cases.txt")
if [ -n "${LUMO_LINKED_CASES:-}" ]; then
  cases=$(printf '%s\n' "$LUMO_LINKED_CASES" | tr ',' '\n')
fi
targets=""
for program in $(printf '%s\n' "$cases" | cut -d' ' -f1 | sort -u); do
  targets="$targets --target=linked-$program-plain --target=linked-$program-linked"
done
# shellcheck disable=SC2086 # one word a target
"$here/scripts/build.sh" "$dir" $targets -DLUMO_BUILD_TESTS=ON >/dev/null
logs=${LUMO_LINKED_LOGS:-$(mktemp -d)}
mkdir -p "$logs"
[ -n "${LUMO_LINKED_LOGS:-}" ] || trap 'rm -rf "$logs"' EXIT

# Each case and build under valgrind, as many at once as asked: its log in
# LOGS/PROGRAM.VARIANT.BUILD, what it printed beside it.
export here dir logs
# shellcheck disable=SC2016 # expanded by the shell xargs starts
printf '%s\n' "$cases" | while read -r program variant; do
  printf '%s %s plain\n%s %s linked\n' "$program" "$variant" "$program" "$variant"
done | xargs -P "${LUMO_LINKED_JOBS:-4}" -L 1 sh -c '
  G_SLICE=always-malloc NO_AT_BRIDGE=1 valgrind -q --suppressions="$here/tests/linked/valgrind.supp" \
    --num-callers=30 --log-file="$logs/$0.$1.$2" \
    "$dir/tests/linked/linked-$0-$2" "$1" >"$logs/$0.$1.$2.out" 2>&1 || true'

# "N (R read, W write, U uninitialised)" of a log.
errors() {
  total=$(grep -cE '^==[0-9]+== (Invalid|Conditional|Use of uninitialised|Syscall param|Source and destination|Mismatched|Argument)' "$1" || true)
  reads=$(grep -cE '^==[0-9]+== Invalid read' "$1" || true)
  writes=$(grep -cE '^==[0-9]+== Invalid write' "$1" || true)
  unset_=$(grep -cE '^==[0-9]+== (Conditional jump|Use of uninitialised|Syscall param .* uninitialised)' "$1" || true)
  echo "$total ($reads read, $writes write, $unset_ uninitialised)"
}
status=0
printf '%s\n' "$cases" | {
  while read -r program variant; do
    plain=$(errors "$logs/$program.$variant.plain")
    linked=$(errors "$logs/$program.$variant.linked")
    verdict=same
    if [ "$plain" != "$linked" ]; then
      verdict=DIFFERS
      status=1
    fi
    echo "$program $variant: without the library $plain, linked $linked: $verdict"
    for build in plain linked; do
      echo "  $build: $(grep '^messages:' "$logs/$program.$variant.$build.out" || echo 'no count (ended early)')"
    done
  done
  exit $status
}

#!/bin/sh
# Runs each case of tests/linked/cases.txt (plain C programs of application
# shapes that never call the library) built without the library and linked
# with it, under valgrind, and compares the errors: the library's load-time
# code must add none. Too slow for the test suite, whose tests of the same
# cases compare what the two builds print (tests/linked/compare.sh).
# Prints a line a case: the errors of each build (and of them the invalid
# reads, invalid writes and uses of uninitialised values), then the GLib
# messages each printed by level; ends with a failure if any case differs in
# its errors. A case runs in the environment its line gives; one whose
# locale the machine lacks and cannot generate is skipped, saying why.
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

# A case's name: PROGRAM.VARIANT and the values of its environment, as the
# test suite names it.
case_name() {
  name=$1.$2
  shift 2
  for assignment in "$@"; do name=$name.${assignment#*=}; done
  echo "$name"
}

# The locales the cases ask for, made first where the machine lacks them:
# LOGS/NAME.locpath holds where they were made, LOGS/NAME.skipped why not.
. "$here/tests/linked/locale.sh"
printf '%s\n' "$cases" | while read -r program variant environment; do
  [ -n "$environment" ] || continue
  # shellcheck disable=SC2086 # one word an assignment
  name=$(case_name "$program" "$variant" $environment)
  (
    for assignment in $environment; do export "${assignment?}"; done
    unset LOCPATH
    if lumo_provide_locale "$logs/locales" >"$logs/$name.skipped"; then
      rm -f "$logs/$name.skipped"
      echo "${LOCPATH:-}" >"$logs/$name.locpath"
    fi
  )
done

# Each case and build under valgrind, as many at once as asked: its log in
# LOGS/NAME.BUILD, what it printed beside it.
export here dir logs
# shellcheck disable=SC2016 # expanded by the shell xargs starts
printf '%s\n' "$cases" | while read -r program variant environment; do
  # shellcheck disable=SC2086 # one word an assignment
  name=$(case_name "$program" "$variant" $environment)
  [ -f "$logs/$name.skipped" ] && continue
  # No blank ends a line: xargs would join the next to it.
  printf '%s %s %s plain%s\n%s %s %s linked%s\n' "$name" "$program" "$variant" "${environment:+ $environment}" \
    "$name" "$program" "$variant" "${environment:+ $environment}"
done | xargs -P "${LUMO_LINKED_JOBS:-4}" -L 1 sh -c '
  name=$0 program=$1 variant=$2 build=$3
  shift 3
  for assignment in "$@"; do export "$assignment"; done
  if [ -s "$logs/$name.locpath" ]; then LOCPATH=$(cat "$logs/$name.locpath"); export LOCPATH; fi
  G_SLICE=always-malloc NO_AT_BRIDGE=1 valgrind -q --suppressions="$here/tests/linked/valgrind.supp" \
    --num-callers=30 --log-file="$logs/$name.$build" \
    "$dir/tests/linked/linked-$program-$build" "$variant" >"$logs/$name.$build.out" 2>&1 || true'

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
  while read -r program variant environment; do
    # shellcheck disable=SC2086 # one word an assignment
    name=$(case_name "$program" "$variant" $environment)
    title="$program $variant${environment:+ ($environment)}"
    if [ -f "$logs/$name.skipped" ]; then
      echo "$title: $(cat "$logs/$name.skipped")"
      continue
    fi
    plain=$(errors "$logs/$name.plain")
    linked=$(errors "$logs/$name.linked")
    verdict=same
    if [ "$plain" != "$linked" ]; then
      verdict=DIFFERS
      status=1
    fi
    echo "$title: without the library $plain, linked $linked: $verdict"
    for build in plain linked; do
      echo "  $build: $(grep '^messages:' "$logs/$name.$build.out" || echo 'no count (ended early)')"
    done
  done
  exit $status
}

#!/bin/sh
# compare.sh PLAIN LINKED VARIANT: runs a program of this folder built without
# the library (PLAIN) and linked with it (LINKED) and fails unless both print
# the same: stdout (rows, paths, GLib's messages in their place and their
# count by level), stderr, and the exit status. Addresses, which differ from
# run to run, are left out. First it makes sure the linked build did load
# the library, and the plain one did not, and that loading it added no
# emission hook: the library installs its hooks only once the program first
# uses it, which a C program never does. Any NAME=VALUE after the variant
# is the environment both builds run in (cases.txt); a locale it asks for
# that the machine lacks is generated for the run (locale.sh), or the test
# is skipped (status 77).
set -u
plain=$1
linked=$2
variant=$3
shift 3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The accessibility bridge adds emission hooks of its own, and talks to a
# bus that may not be there.
NO_AT_BRIDGE=1
export NO_AT_BRIDGE
for assignment in "$@"; do
  export "${assignment?}"
done
# shellcheck source=tests/linked/locale.sh
. "$(dirname "$0")/locale.sh"
if ! lumo_provide_locale "$out/locales"; then
  exit 77
fi

"$plain" --count-hooks >"$out/hooks.plain" 2>&1
"$linked" --count-hooks >"$out/hooks.linked" 2>&1
hooks() { sed -n 's/^emission hooks before the program.s: //p' "$1"; }
if [ "$(hooks "$out/hooks.linked")" -ne "$(hooks "$out/hooks.plain")" ] ||
   ! grep -q "the library loaded: yes" "$out/hooks.linked" ||
   ! grep -q "the library loaded: no" "$out/hooks.plain"; then
  echo "loading the library added emission hooks, or the linked build did not load it:"
  cat "$out/hooks.plain" "$out/hooks.linked"
  exit 1
fi

for build in plain linked; do
  program=$plain
  [ "$build" = plain ] || program=$linked
  "$program" "$variant" >"$out/$build.out" 2>"$out/$build.err"
  echo "exit status $?" >>"$out/$build.out"
  for stream in out err; do
    sed -E 's/0x[0-9a-fA-F]+/0x(address)/g' "$out/$build.$stream" >"$out/$build.$stream.kept"
  done
done
status=0
for stream in out err; do
  if ! diff -u --label "without the library ($stream)" --label "linked with the library ($stream)" \
       "$out/plain.$stream.kept" "$out/linked.$stream.kept"; then
    status=1
  fi
done
if [ $status -eq 0 ]; then
  echo "the same without and with the library: $(grep -c '' "$out/plain.out") lines, $(tail -2 "$out/plain.out" | head -1)"
fi
exit $status

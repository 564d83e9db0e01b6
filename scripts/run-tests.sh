#!/bin/sh
# Builds the library and every test, then runs them all, as many at once as
# there are cores, each on an X server of its own: the command starts one
# Xvfb server a job and lists them to CTest as "displays", of which every
# test that needs one is given a free one (see tests/CMakeLists.txt). The
# runtime's tests run twice: as built, and built under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (ctest label "sanitize";
# `ctest -L sanitize` runs those alone). A whole tree under the sanitizers:
# scripts/build.sh build-sanitize -DLUMO_SANITIZE=ON.
#
#   CMAKE_BUILD_PARALLEL_LEVEL=N   build jobs (default: all cores)
#   CTEST_PARALLEL_LEVEL=N         tests at once, and X servers (default: all cores)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$here/build" -DLUMO_BUILD_TESTS=ON

jobs=${CTEST_PARALLEL_LEVEL:-$(nproc)}
pool=$(mktemp -d)

stop_displays() {
  for pid in $(cat "$pool/pids" 2>/dev/null); do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$pool"
}
trap stop_displays EXIT
trap 'exit 130' INT TERM

# Each server picks a free display number itself and writes it once it
# takes connections. An X server resets when its last client leaves, and
# refuses or drops the connections that come meanwhile (a test's next
# process, a census's next child): these never reset.
server_options="-nolisten tcp -noreset -screen 0 1280x1024x24"
# A busy machine makes a server slow to start, not a failure: it is waited
# for until it writes its number or ends. Servers 0 to jobs - 1 are CTest's
# to give out; server `jobs` is the display of any test that asks for none
# of its own.
start_displays() {
  i=0
  while [ "$i" -le "$jobs" ]; do
    # Made here, not by the server's redirection, which its own process
    # opens: the wait below may read the file before that process has run.
    : >"$pool/display-$i"
    Xvfb -displayfd 1 $server_options >"$pool/display-$i" 2>"$pool/xvfb-$i.log" &
    echo $! >"$pool/pid-$i"
    echo $! >>"$pool/pids"
    i=$((i + 1))
  done
  i=0
  while [ "$i" -le "$jobs" ]; do
    if grep -q '^[0-9]' "$pool/display-$i"; then
      i=$((i + 1))
    elif ! kill -0 "$(cat "$pool/pid-$i")" 2>/dev/null; then
      echo "Xvfb did not start:" >&2
      cat "$pool/xvfb-$i.log" >&2
      exit 1
    else
      sleep 0.1
    fi
  done
}

# CTest's resource file: one "displays" slot a server.
write_resources() {
  entries=""
  i=0
  while [ "$i" -lt "$jobs" ]; do
    entries="$entries${entries:+,}{\"id\": \"$(head -n 1 "$pool/display-$i")\", \"slots\": 1}"
    i=$((i + 1))
  done
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [%s]}]}\n' "$entries" >"$pool/displays.json"
}

start_displays
write_resources
DISPLAY=:$(head -n 1 "$pool/display-$jobs")
export DISPLAY
cd "$here/build"
# No test has a time limit: one that stops getting on with its work is
# stopped by what it does (scripts/stop-stuck-tests.sh), never by the clock.
ctest --output-on-failure --parallel "$jobs" --resource-spec-file "$pool/displays.json" &
ctest_pid=$!
"$here/scripts/stop-stuck-tests.sh" "$ctest_pid" &
watch_pid=$!
status=0
wait "$ctest_pid" || status=$?
kill "$watch_pid" 2>/dev/null || true
exit "$status"

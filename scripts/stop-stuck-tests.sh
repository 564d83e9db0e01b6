#!/bin/sh
# Stops the tests of one CTest run that have stopped getting on with their
# work, judged by what they do rather than by the clock, so that a busy
# machine, which makes a test slow, stops none:
#   scripts/stop-stuck-tests.sh CTEST_PID
# Each process CTest started is a test, with the processes under it. A test
# progresses while any of them uses processor time or waits for the
# processor (the times of those that ended count in their parents'). One
# that has done neither for 30 looks in a row, one each ten seconds, waits on
# something that never comes; one that has used an hour of processor time
# loops. Either is killed, with all under it, which CTest reports as the
# test's failure; the line this prints names it. Ends with the CTest run.
set -u
ctest=$1
looks_still=30
most_ticks=$((3600 * $(getconf CLK_TCK)))
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT

# One line a test: its process, whether any process under it runs, and the
# processor time they have used in all, in clock ticks.
tests_now() {
  for stat in /proc/[0-9]*/stat; do
    cat "$stat" 2>/dev/null
    echo
  done | awk -v ctest="$ctest" '
    /\)/ {
      pid = $1
      line = $0
      sub(/.*\) /, "", line)
      split(line, field, " ")
      parent[pid] = field[2]
      running[pid] = field[1] == "R"
      ticks[pid] = field[12] + field[13] + field[14] + field[15]
    }
    END {
      for (pid in parent) {
        top = pid
        while (top in parent && parent[top] != ctest && parent[top] > 1) top = parent[top]
        if (!(top in parent) || parent[top] != ctest) continue
        total[top] += ticks[pid]
        if (running[pid]) busy[top] = 1
      }
      for (top in total) print top, (top in busy) ? 1 : 0, total[top]
    }'
}

# Kills a process and every process under it.
kill_tree() {
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do kill_tree "$child"; done
  kill -KILL "$1" 2>/dev/null
}

while kill -0 "$ctest" 2>/dev/null; do
  sleep 10
  tests_now | while read -r pid busy ticks; do
    last="$state/$pid"
    still=0
    if [ -f "$last" ]; then
      read -r last_ticks last_still <"$last"
      if [ "$busy" = 0 ] && [ "$ticks" = "$last_ticks" ]; then still=$((last_still + 1)); fi
    fi
    echo "$ticks $still" >"$last"
    # Quiet where the test ended between the look and the read.
    command=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | cut -c1-200)
    if [ "$still" -ge "$looks_still" ]; then
      echo "stop-stuck-tests: stopped $command: no progress in $looks_still looks" >&2
      kill_tree "$pid"
    elif [ "$ticks" -gt "$most_ticks" ]; then
      echo "stop-stuck-tests: stopped $command: an hour of processor time" >&2
      kill_tree "$pid"
    fi
  done
done

#!/bin/sh
# Builds the benchmarks in a tree of their own and runs them all under a
# virtual X display, then times the compile of a hello world on the binding
# against the same program on GTK's C API. Prints every figure as the median
# of interleaved repetitions, and each binding figure as a ratio to its C
# counterpart in the same run.
#
#   scripts/run-bench.sh [DIR]      (default DIR: build-bench)
#   LUMO_BENCH_REPETITIONS=N        repetitions of each benchmark (default 9)
#   LUMO_BENCH_COMPILES=N           compiles of each hello world (default 7)
#   LUMO_BENCH_FILTER=REGEX         runs only the benchmarks it matches
#
# The plainest rows take a few nanoseconds, less than two builds of the same
# benchmark differ by: scripts/count-instructions.sh counts their
# instructions against C's, which the machine's load does not change.
#
# Pairing: a benchmark whose name holds "RawC" is the C counterpart of the one
# named with "Binding" in its place (RawC_WidgetGetParent and
# Binding_WidgetGetParent, Wrap_RawC and Wrap_Binding, RawC_X/100 and
# Binding_X/100).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-bench}
repetitions=${LUMO_BENCH_REPETITIONS:-9}
compiles=${LUMO_BENCH_COMPILES:-7}
filter=${LUMO_BENCH_FILTER:-.}

"$here/scripts/deps.sh"
"$here/scripts/build.sh" "$dir" -DLUMO_BUILD_BENCH=ON -DLUMO_BUILD_TESTS=OFF

echo "load: $(uptime)"

# Median CPU time of each benchmark (the machine may be shared: time spent
# descheduled is not the code's), then each Binding row over its RawC
# row; a pair's rows are printed together, the C one first.
print_ratios() {
  awk -F, '
    /_median"/ {
      name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
      time[name] = $4; unit[name] = $5; order[++n] = name
    }
    END {
      for (i = 1; i <= n; ++i) {
        name = order[i]; key = name; sub(/RawC|Binding/, "", key)
        line = sprintf("%-48s %12.1f %s", name, time[name], unit[name])
        if (name ~ /Binding/) {
          c = name; sub(/Binding/, "RawC", c)
          if (c in time && time[c] > 0) line = line sprintf("   %.2f x C", time[name] / time[c])
        }
        print key "\t" (name ~ /RawC/ ? 0 : 1) "\t" line
      }
    }' | sort -t "$(printf '\t')" -k1,1 -k2,2n | cut -f3
}

run_benchmarks() {
  for bench in $(find "$dir/bench" -name '*-bench' -type f -perm -u+x | sort); do
    echo
    echo "== $(basename "$bench")"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" --benchmark_filter="$filter" \
      --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | print_ratios
  done
}

# Seconds of one compile: "wall cpu", cpu being user + system time.
time_compile() {
  flags=$(cat "$dir/bench/compile/compile-flags.txt")
  # shellcheck disable=SC2086 # one flag a line, split on purpose
  /usr/bin/time -f "%e %U %S" -o "$dir/compile-time.txt" \
    g++ $flags -O0 -c "$here/bench/compile/$1.cpp" -o "$dir/compile-$1.o"
  awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$dir/compile-time.txt"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The three forms in turn, so that a change of the machine's load touches all.
run_compiles() {
  echo
  echo "== compile time (-c -O0, $compiles runs each, interleaved; seconds)"
  samples="$dir/compile-samples.txt"
  : >"$samples"
  i=0
  while [ "$i" -lt "$compiles" ]; do
    for form in HelloC HelloUmbrella HelloPerClass; do
      echo "$form $(time_compile "$form")" >>"$samples"
    done
    i=$((i + 1))
  done
  c_wall=$(awk '$1 == "HelloC" { print $2 }' "$samples" | median)
  c_cpu=$(awk '$1 == "HelloC" { print $3 }' "$samples" | median)
  for form in HelloC HelloUmbrella HelloPerClass; do
    wall=$(awk -v f="$form" '$1 == f { print $2 }' "$samples" | median)
    cpu=$(awk -v f="$form" '$1 == f { print $3 }' "$samples" | median)
    awk -v f="$form" -v w="$wall" -v c="$cpu" -v cw="$c_wall" -v cc="$c_cpu" 'BEGIN {
      printf "%-16s wall %6.2f (%.2f x C)   cpu %6.2f (%.2f x C)\n", f, w, w / cw, c, c / cc }'
  done
}

run_benchmarks
run_compiles
echo
echo "load: $(uptime)"

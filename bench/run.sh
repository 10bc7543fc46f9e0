#!/usr/bin/env bash
# Builds and runs the benchmarks (never part of ./test). Each benchmark program runs its cases
# interleaved in random order, REPS times (default 9), and the medians are printed with the
# ratio of every case to its floor (the case named <name>Floor), all from the same run.
#
# usage: bench/run.sh [PROGRAM...]       e.g. bench/run.sh exam_bench startup_bench
#   QIMING_BENCH_DIR=/dev/shm   work on tmpfs: the CPU alone, no disk
#   QIMING_BENCH_JOURNAL=delete the bank with a rollback journal instead of its write-ahead log
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
reps=${REPS:-9}
all=(store_bench practice_bench exam_bench question_bench bank_bench review_bench search_bench richtext_bench startup_bench
  idle_bench)
programs=("${@:-${all[@]}}")
cmake --build "$build" --target "${programs[@]}" -j2 >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
for p in "${programs[@]}"; do
  echo "== $p"
  case $p in
  startup_bench | idle_bench) "$build/bench/$p" ;;
  richtext_bench) QT_QPA_PLATFORM=offscreen "$build/bench/$p" ;; # reports its own ratio
  *)
    # The console table, not CSV: the CSV reporter aborts when the cases it meets first in the
    # random order carry fewer counters than later ones.
    QT_QPA_PLATFORM=offscreen "$build/bench/$p" --benchmark_repetitions="$reps" \
      --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
      --benchmark_format=console --benchmark_color=false 2>"$home/stderr" |
      awk '
        $1 ~ /_median$/ {
          name = $1; sub(/_median$/, "", name); gsub(/\/(iterations|min_time):[0-9.]+/, "", name)
          t[name] = $2; unit[name] = $3; order[++n] = name
          for (f = 7; f <= NF; f++) # counters the case reports, as name=value
            if ($f ~ /=/) counters[name] = counters[name] "  " $f
        }
        END {
          for (i = 1; i <= n; i++) {
            name = order[i]
            line = sprintf("  %-44s %12.3f %s", name, t[name], unit[name])
            if ((name "Floor") in t && t[name "Floor"] > 0)
              line = line sprintf("   %.2fx its floor", t[name] / t[name "Floor"])
            print line counters[name]
          }
        }' || {
      # A failed program says why on its error output (the tables go to standard output).
      grep -v '^\(BM_\|---\|Benchmark\|Run on\|CPU Caches\|  L[0-9]\|Load Average\|\*\*\*WARNING\)' "$home/stderr" >&2
      exit 1
    }
    ;;
  esac
done

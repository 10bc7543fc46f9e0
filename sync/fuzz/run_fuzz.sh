#!/usr/bin/env bash
# Builds the journal-reader fuzz target with clang in a build directory of its own and runs it
# for a bounded time, seeded with sync/fuzz/corpus (a valid journal and the damaged ones the
# reader must refuse: negative and huge study times, a score of 1e308, order numbers at their
# maximum, gaps, unfinished and garbled lines, other formats). New crashing inputs land in
# <build>/fuzz-journal/crashes/.
#
# usage: sync/fuzz/run_fuzz.sh [SECONDS]         (default 600)
#        BUILD_DIR=<dir> sync/fuzz/run_fuzz.sh   (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIMING_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target journal_fuzz -j2
fuzzer=$build/sync/fuzz/journal_fuzz
work=$build/fuzz-journal
mkdir -p "$work/corpus" "$work/crashes"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

seconds=${1:-600}
"$fuzzer" "$work/corpus" "$root/sync/fuzz/corpus" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1

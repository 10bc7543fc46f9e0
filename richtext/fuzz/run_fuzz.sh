#!/usr/bin/env bash
# Builds the RTF fuzz target with clang in a build directory of its own and runs it for a
# bounded time. New crashing inputs land in <build>/fuzz/crashes/; keep each one as a
# regression input in tests/richtext/data/crashes/.
#
# usage: richtext/fuzz/run_fuzz.sh [SECONDS]         (default 600)
#        BUILD_DIR=<dir> richtext/fuzz/run_fuzz.sh   (default build-fuzz)
#        richtext/fuzz/run_fuzz.sh --merge           folds the working corpus into the kept one
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}
kept=$root/richtext/fuzz/corpus

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIMING_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target rtf_fuzz -j2
fuzzer=$build/richtext/fuzz/rtf_fuzz
work=$build/fuzz
mkdir -p "$work/corpus" "$work/crashes"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}

if [[ ${1:-} == --merge ]]; then
  # Keeps only inputs that add coverage to the kept corpus.
  "$fuzzer" -merge=1 -max_len=4096 "$kept" "$work/corpus"
  exit 0
fi

seconds=${1:-600}
"$fuzzer" "$work/corpus" "$kept" "$root/tests/richtext/data" \
  -dict="$root/richtext/fuzz/rtf.dict" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1

#!/usr/bin/env bash
# Builds the RTF fuzz target with clang in a build directory of its own and runs it for a
# bounded time. New crashing inputs land in <build>/fuzz/crashes/; keep each one as a
# regression input in tests/richtext/data/crashes/.
#
# The working corpus grows in <build>/fuzz/corpus; the tree keeps only a few seeds
# (richtext/fuzz/corpus) besides the test samples.
#
# usage: richtext/fuzz/run_fuzz.sh [SECONDS]         (default 600)
#        BUILD_DIR=<dir> richtext/fuzz/run_fuzz.sh   (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIMING_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target rtf_fuzz -j2
fuzzer=$build/richtext/fuzz/rtf_fuzz
work=$build/fuzz
mkdir -p "$work/corpus" "$work/crashes"
export QT_QPA_PLATFORM=offscreen
# Leaks are findings; so is any single allocation above the RSS limit (libFuzzer's malloc limit).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

seconds=${1:-600}
"$fuzzer" "$work/corpus" "$root/richtext/fuzz/corpus" "$root/tests/richtext/data" \
  -dict="$root/richtext/fuzz/rtf.dict" \
  -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1

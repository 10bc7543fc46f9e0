#!/usr/bin/env bash
# Builds the upgrade-file fuzz target with clang in a build directory of its own and runs it for
# a bounded time, seeded with a valid package. New crashing inputs land in
# <build>/fuzz-upgrade/crashes/.
#
# usage: maintenance/fuzz/run_fuzz.sh [SECONDS]         (default 600)
#        BUILD_DIR=<dir> maintenance/fuzz/run_fuzz.sh   (default build-fuzz)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-fuzz}

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQIMING_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target upgrade_fuzz -j2
fuzzer=$build/maintenance/fuzz/upgrade_fuzz
work=$build/fuzz-upgrade
mkdir -p "$work/corpus" "$work/crashes"
[[ -f $work/corpus/seed.mdb ]] || QIMING_FUZZ_SEED="$work/corpus/seed.mdb" "$fuzzer" || true
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

seconds=${1:-600}
"$fuzzer" "$work/corpus" -max_total_time="$seconds" -max_len=262144 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$work/crashes/" -print_final_stats=1

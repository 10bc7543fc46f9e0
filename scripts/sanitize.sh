#!/usr/bin/env bash
# Builds everything as a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own and runs the whole suite there. Any sanitizer report fails the run,
# also one from a program a test starts and whose exit status the test does not look at: every
# report is written to a log folder, and a log there is a failure.
#
# usage: scripts/sanitize.sh [ctest arguments]      BUILD_DIR=<dir> (default build-sanitize)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=${BUILD_DIR:-build-sanitize}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
# Nothing a test starts may reach the real home folder or its settings and data.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/qiming-sanitize-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_DATA_HOME=$scratch/home/.local/share XDG_CONFIG_HOME=$scratch/home/.config \
  XDG_CACHE_HOME=$scratch/home/.cache XDG_STATE_HOME=$scratch/home/.local/state
mkdir -p "$HOME"
logs=$scratch/reports
mkdir -p "$logs"
export ASAN_OPTIONS=log_path=$logs/asan:detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1

status=0
ctest --test-dir "$build" --output-on-failure -j2 "$@" || status=$?
shopt -s nullglob
reports=("$logs"/*)
if [[ ${#reports[@]} -gt 0 ]]; then
  for r in "${reports[@]}"; do
    echo "==== ${r##*/}"
    cat "$r"
  done
  echo "sanitize.sh: ${#reports[@]} sanitizer report(s)" >&2
  exit 1
fi
exit "$status"

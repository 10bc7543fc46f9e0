#!/usr/bin/env bash
# Runs the crash test by hand with many kills per mode (default 1000 each: answering, paper
# generation and grading, merging), in a temporary HOME.
#
# usage: tests/fault/crash_runs.sh [RUNS_PER_MODE]     (after scripts/build.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-1000}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cmake --build "$root/build" --target fault_tests crash_child -j2
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share QT_QPA_PLATFORM=offscreen \
  QIMING_CRASH_RUNS=$runs "$root/build/tests/fault/fault_tests" --gtest_filter='Crash.*'

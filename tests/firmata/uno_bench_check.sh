#!/usr/bin/env bash
# The Uno bench proven on the real StandardFirmata: the firmware from the test cache, then
# uno_bench_check against the bench.
# Usage: uno_bench_check.sh FIRMWARE_SH UNO_BENCH UNO_BENCH_CHECK
set -euo pipefail
firmware_sh=$1 bench=$2 check=$3
status=0
hex=$(bash "$firmware_sh") || status=$?
((status == 0)) || exit "$status"
exec "$check" "$bench" "$hex"

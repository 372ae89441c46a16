#!/bin/sh
# Builds segmit and its benchmark in Release and runs it: a generated file of
# at least 500 MB split into 2 and 16 parts beside `split -l` and `wc -l`.
# Usage: bench/run_segmit.sh [MiB]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
dir="$here/build/bench-release"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWITH_TESTS=OFF -DWITH_BENCH=ON >/dev/null
cmake --build "$dir" --target segmit segmit_bench
"$dir/segmit_bench" "${1:-512}"

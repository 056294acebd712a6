#!/usr/bin/env bash
# Builds Lumivex optimised and runs the benchmark: every stage against `wc -l` on generated
# release 12 drawings of 1, 10 and 100 MB, then the reading and drawing stages on generated modern
# drawings (light polylines, splines, ellipses, hatches) of 1 and 100 MB, with their MB/s as a
# share of the release 12 drawing's (or both at the sizes given, in MB). Needs about 300 MB in
# $TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVEX_TESTS=OFF >/dev/null
cmake --build build-bench -j "$(nproc)" --target run_bench police_dat
build-bench/bench/run_bench "$@"

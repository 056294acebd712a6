#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (60 by
# default), seeded from tests/fixtures and the shared corpus of real drawings. Fails on a crash,
# a sanitizer report, a leak or a timeout; what a failing target found is kept in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
tools/deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target fuzz_dxf_run fuzz_metafile_play fuzz_font_text

bin=$PWD/$build/tests/fuzz
seeds=$PWD/$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{dxf,wmf,font}
corpus=../shared/corpus
for f in tests/fixtures/*.dxf samples/*.dxf "$corpus"/*.dxf; do
  [ -f "$f" ] && cp "$f" "$seeds/dxf/"
done
for f in tests/fixtures/*.wmf tests/fixtures/wmf/*.wmf; do
  [ -f "$f" ] && cp "$f" "$seeds/wmf/"
done
cp "$build/police.dat" "$seeds/font/"
# The metafiles that the seed drawings record are the player's seeds.
LUMIVEX_WMF_SEEDS="$seeds/wmf" "$bin/fuzz_dxf_run" -runs=0 "$seeds/dxf" >/dev/null 2>&1 || true

run() { # target seed-folder
  local target=$1 folder=$2 work=$PWD/$build/work/$1
  mkdir -p "$work/corpus"
  echo "== $target for ${seconds}s"
  (cd "$work" && "$bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=8192 -print_final_stats=1 "$work/corpus" "$seeds/$folder") >"$work/log" 2>&1 || {
    tail -n 60 "$work/log"
    echo "$target failed; its findings are in $work"
    return 1
  }
  grep -E "stat::number_of_executed_units|Done" "$work/log" | tail -n 2
}

status=0
run fuzz_dxf_run dxf || status=1
run fuzz_metafile_play wmf || status=1
run fuzz_font_text font || status=1
exit $status

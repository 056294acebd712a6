#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (60 by
# default), seeded from tests/fixtures, samples/ and the shared corpus of real drawings. Fails on
# a crash, a sanitizer report, a leak or a timeout; what a failing target found is kept in
# build-fuzz/work/TARGET/ with the command that replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
fail() {
  echo "tools/fuzz.sh: $*" >&2
  exit 1
}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || fail "the time per target is a whole number of seconds, not '$seconds'"
tools/deps.sh

# Without the fuzzer runtime (libclang-rt-14-dev) clang compiles but cannot link a target; say so
# here rather than deep in the build.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
  >"$probe/probe.cpp"
command -v clang++ >/dev/null || fail "clang++ is missing: install clang (tools/deps.sh lists it)"
clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>"$probe/log" ||
  fail "clang++ cannot link a libFuzzer target with the sanitizers: install libclang-rt-14-dev" \
    "(tools/deps.sh lists it). The linker said: $(head -c 600 "$probe/log")"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_dxf_run fuzz_metafile_play fuzz_font_text

bin=$PWD/$build/tests/fuzz
seeds=$PWD/$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{dxf,wmf,font}
corpus=../shared/corpus
for f in tests/fixtures/*.dxf tests/fixtures/fuzz/*.dxf samples/*.dxf "$corpus"/*.dxf; do
  [ -f "$f" ] && cp "$f" "$seeds/dxf/"
done
for f in tests/fixtures/*.wmf tests/fixtures/wmf/*.wmf; do
  [ -f "$f" ] && cp "$f" "$seeds/wmf/"
done
cp "$build/police.dat" "$seeds/font/"
# The metafiles that the seed drawings record are the player's seeds.
LUMIVEX_WMF_SEEDS="$seeds/wmf" "$bin/fuzz_dxf_run" -runs=0 "$seeds/dxf" >/dev/null 2>&1 || true

run() { # target seed-folder longest-input
  local target=$1 folder=$2 longest=$3 work=$PWD/$build/work/$1
  mkdir -p "$work/corpus"
  echo "== $target for ${seconds}s"
  if ! (cd "$work" && "$bin/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len="$longest" -print_final_stats=1 "$work/corpus" "$seeds/$folder") >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "$target FAILED. What it found is in $work:"
    for found in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [ -f "$found" ] && echo "  $found   replay: $bin/$target $found"
    done
    return 1
  fi
  grep -E "stat::number_of_executed_units|Done" "$work/log" | tail -n 2
}

status=0
run fuzz_dxf_run dxf 8192 || status=1
run fuzz_metafile_play wmf 8192 || status=1
# A font file is 10,240 bytes; shorter inputs are all the same missing font.
run fuzz_font_text font 12288 || status=1
exit $status

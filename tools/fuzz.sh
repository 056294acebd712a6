#!/usr/bin/env bash
# Fuzzing campaigns on the libFuzzer targets (clang, AddressSanitizer, UBSan, leak check).
#
#   tools/fuzz.sh TARGET SECONDS [JOBS]  one target for SECONDS, in JOBS processes (-fork; 1 by
#                                        default); TARGET is dxf, wmf, font or all (each in turn)
#   tools/fuzz.sh corpus                 rebuilds tests/fuzz/corpus/ from the test fixtures, the
#                                        samples and the shared corpus, minimised with -merge=1
#   tools/fuzz.sh coverage               what the corpora (committed and kept) reach of dxf/,
#                                        render/ and platform/gdi/: clang source-based coverage
#
# A campaign starts from the committed corpus and from what earlier campaigns kept in
# build-fuzz/work/TARGET/corpus/, with the target's dictionary. What it finds goes to
# build-fuzz/work/TARGET/crashes/, each finding minimised beside it (NAME.min); the script prints
# the inputs run, inputs per second, the coverage, and fails when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build="build-fuzz"
bin=$root/$build/tests/fuzz
fail() {
  echo "tools/fuzz.sh: $*" >&2
  exit 1
}
usage() {
  fail "usage: tools/fuzz.sh dxf|wmf|font|all SECONDS [JOBS], or tools/fuzz.sh corpus|coverage"
}

# target name -> executable, dictionary, longest input
binary_of() {
  case $1 in
  dxf) echo fuzz_dxf_run ;; wmf) echo fuzz_metafile_play ;; font) echo fuzz_font_text ;;
  esac
}
dict_of() {
  case $1 in
  dxf) echo "-dict=$root/tests/fuzz/dxf.dict" ;; wmf) echo "-dict=$root/tests/fuzz/wmf.dict" ;;
  font) ;; # a font file is 256 glyphs of point codes: nothing to spell
  esac
}
# A DXF input of 8 KB holds a header, tables, blocks and entities; longer ones run slower and
# reach little more. A font file is 10,240 bytes; shorter inputs are all the same missing font.
longest_of() {
  case $1 in dxf) echo 8192 ;; wmf) echo 16384 ;; font) echo 12288 ;; esac
}

build_targets() {
  tools/deps.sh
  # Without the fuzzer runtime (libclang-rt-14-dev) clang compiles but cannot link a target; say
  # so here rather than deep in the build.
  local probe
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  command -v clang++ >/dev/null || fail "clang++ is missing: install clang (tools/deps.sh lists it)"
  if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
    2>"$probe/log"; then
    local said
    said=$(head -c 600 "$probe/log")
    rm -rf "$probe"
    fail "clang++ cannot link a libFuzzer target with the sanitizers: install libclang-rt-14-dev" \
      "(tools/deps.sh lists it). The linker said: $said"
  fi
  rm -rf "$probe"
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${LUMIVEX_BUILD_JOBS:-6}" --target fuzz_dxf_run fuzz_metafile_play \
    fuzz_font_text
}

# The committed seeds: the drawings of the fixtures, the samples and the shared corpus (both its
# folders), the metafiles that those drawings record, the font; each set cut down by -merge=1 to
# the files that add coverage. Merging cuts a file to the target's longest input: a large drawing
# gives its first 16 KB, a hostile input of its own (a file cut short).
make_corpus() {
  local raw=$root/$build/corpus-raw shared=${LUMIVEX_SHARED_CORPUS:-$root/../shared/corpus}
  local small=$((16 * 1024))
  [ -d "$shared" ] || fail "no shared corpus at $shared (set LUMIVEX_SHARED_CORPUS)"
  rm -rf "$raw"
  mkdir -p "$raw"/{dxf,wmf,font}
  local f
  while IFS= read -r -d '' f; do
    cp "$f" "$raw/dxf/$(echo "$f" | md5sum | cut -c1-12).dxf"
  done < <(find tests/fixtures samples "$shared" -iname '*.dxf' -print0)
  while IFS= read -r -d '' f; do
    [ "$(stat -c %s "$f")" -le "$small" ] && cp "$f" "$raw/wmf/"
  done < <(find tests/fixtures -iname '*.wmf' -print0)
  LUMIVEX_WMF_SEEDS="$raw/wmf" "$bin/fuzz_dxf_run" -runs=0 -max_len="$(longest_of dxf)" \
    "$raw/dxf" >/dev/null 2>&1 || true
  find "$raw/wmf" -size +${small}c -delete
  cp "$build/police.dat" "$raw/font/"
  local name
  for name in dxf wmf font; do
    local into=$root/tests/fuzz/corpus/$name
    # Seeds written by hand have a name with an extension (libFuzzer's are hashes): kept as named.
    mkdir -p "$raw/named-$name"
    find "$into" -maxdepth 1 -type f -name '*.*' -exec cp {} "$raw/named-$name/" \; 2>/dev/null || true
    rm -rf "$into"
    mkdir -p "$into"
    # shellcheck disable=SC2046
    "$bin/$(binary_of $name)" -merge=1 -max_len="$(longest_of $name)" $(dict_of $name) \
      "$into" "$raw/$name" >"$root/$build/merge-$name.log" 2>&1 ||
      fail "merging the $name seeds failed: see $build/merge-$name.log"
    for f in "$raw/named-$name"/*; do
      [ -f "$f" ] || continue
      rm -f "$into/$(sha1sum <"$f" | cut -c1-40)"
      cp "$f" "$into/"
    done
    echo "tests/fuzz/corpus/$name: $(ls "$into" | wc -l) files, $(du -sk "$into" | cut -f1) KB"
  done
}

# What a campaign keeps: crash-, leak-, timeout-, oom- and slow-unit- files, without the
# minimised copies and their logs.
findings() {
  find "$1" -maxdepth 1 -type f ! -name '*.min' ! -name '*.minimise-log' | sort
}

# Runs one target; prints its figures; returns 1 when it found anything.
campaign() {
  local name=$1 seconds=$2 jobs=$3
  local target work
  target=$(binary_of "$name")
  work=$root/$build/work/$name
  mkdir -p "$work/corpus" "$work/crashes"
  local before
  before=$(findings "$work/crashes" | wc -l)
  echo "== $target for ${seconds}s on $jobs job(s)"
  # Every finding is kept and the campaign goes on; a finding of any kind fails it afterwards.
  # shellcheck disable=SC2046
  (cd "$work" && "$bin/$target" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 \
    -ignore_ooms=1 -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1536 \
    -max_len="$(longest_of "$name")" $(dict_of "$name") -artifact_prefix="$work/crashes/" \
    -print_final_stats=1 "$work/corpus" "$root/tests/fuzz/corpus/$name") >"$work/log" 2>&1 || true
  # The fork mode's status lines: "#INPUTS: cov: C ft: F corp: N exec/s: R oom/timeout/crash: ...
  # time: Ts job: J".
  local last
  last=$(grep -E '^#[0-9]+: cov:' "$work/log" | tail -n 1 || true)
  if [ -z "$last" ]; then
    tail -n 40 "$work/log"
    echo "$target: no status line; the log is $work/log"
    return 1
  fi
  local inputs time cov ft corp
  inputs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
  time=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$last")
  cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
  ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")
  corp=$(sed -E 's/.* corp: ([0-9]+).*/\1/' <<<"$last")
  local first_cov
  first_cov=$(grep -E '^#[0-9]+: cov:' "$work/log" | head -n 1 | sed -E 's/.* cov: ([0-9]+).*/\1/')
  [ "$time" -gt 0 ] || time=1
  echo "$target: $inputs inputs in ${time}s, $((inputs / time)) inputs/s ($((inputs / time / jobs))" \
    "per job); coverage $cov edges ($((cov - first_cov)) new in this run), $ft features," \
    "corpus $corp"
  local after f
  after=$(findings "$work/crashes" | wc -l)
  for f in $(findings "$work/crashes"); do
    [ -f "$f.min" ] && continue # minimised by an earlier campaign
    # The smallest input that still fails the same way.
    (cd "$work" && "$bin/$target" -minimize_crash=1 -max_total_time=60 -runs=100000 \
      -exact_artifact_path="$f.min" "$f") >"$f.minimise-log" 2>&1 || true
    [ -f "$f.min" ] || cp "$f" "$f.min"
    echo "  found: $f ($(stat -c %s "$f") bytes, minimised to $(stat -c %s "$f.min"))"
    echo "    replay: $bin/$target $f.min"
  done
  if [ "$after" -gt "$before" ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer)|runtime error:' \
      "$work/log"; then
    echo "$target FAILED: $((after - before)) new finding(s) in $work/crashes (log: $work/log)"
    return 1
  fi
  return 0
}

# Each target run once over its corpora in a build with coverage mapping, the profiles merged,
# and the lines of dxf/, render/ and platform/gdi/ that no input reached, by file.
coverage() {
  local cov=$root/build-fuzz-cov
  CC=clang CXX=clang++ cmake -S . -B "$cov" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVEX_FUZZ=ON -DLUMIVEX_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
  cmake --build "$cov" -j "${LUMIVEX_BUILD_JOBS:-6}" --target fuzz_dxf_run fuzz_metafile_play \
    fuzz_font_text
  rm -rf "$cov/profiles"
  mkdir -p "$cov/profiles"
  local name objects=()
  for name in dxf wmf font; do
    local target kept=$root/$build/work/$name/corpus
    target=$(binary_of "$name")
    mkdir -p "$kept"
    LLVM_PROFILE_FILE="$cov/profiles/$name.profraw" ASAN_OPTIONS=detect_leaks=0 \
      "$cov/tests/fuzz/$target" -runs=0 -max_len="$(longest_of "$name")" "$kept" \
      "$root/tests/fuzz/corpus/$name" >"$cov/profiles/$name.log" 2>&1 || true
    objects+=(-object "$cov/tests/fuzz/$target")
  done
  llvm-profdata-14 merge -sparse "$cov"/profiles/*.profraw -o "$cov/profiles/all.profdata"
  llvm-cov-14 report "${objects[@]:1}" -instr-profile="$cov/profiles/all.profdata" \
    "$root/dxf" "$root/render" "$root/platform/gdi" | sed "s|$root/||"
  llvm-cov-14 show "${objects[@]:1}" -instr-profile="$cov/profiles/all.profdata" \
    -format=html -output-dir="$cov/html" "$root/dxf" "$root/render" "$root/platform/gdi" >/dev/null
  echo "line by line: $cov/html/index.html"
}

[ $# -ge 1 ] || usage
if [ "$1" = coverage ]; then
  coverage
  exit 0
fi
if [ "$1" = corpus ]; then
  build_targets
  make_corpus
  exit 0
fi
[ $# -ge 2 ] || usage
which=$1 seconds=$2 jobs=${3:-1}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || fail "the time is a whole number of seconds, not '$seconds'"
[[ $jobs =~ ^[1-9][0-9]*$ ]] || fail "the jobs are a whole number, not '$jobs'"
case $which in
dxf | wmf | font) names=$which ;;
all) names="dxf wmf font" ;;
*) usage ;;
esac
build_targets
status=0
for name in $names; do
  campaign "$name" "$seconds" "$jobs" || status=1
done
exit $status

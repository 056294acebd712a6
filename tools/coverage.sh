#!/usr/bin/env bash
# What the test suite and the fuzz corpora reach of dxf/, render/ and platform/gdi/: clang
# source-based coverage (-fprofile-instr-generate -fcoverage-mapping) of every test that ctest
# runs, with the programs they start, merged with the committed and kept fuzz corpora run through
# their targets (tools/fuzz.sh coverage).
#
#   tools/coverage.sh          builds build-coverage/ (clang, the tests included), runs the suite
#                              and the corpora, and reports
#   tools/coverage.sh report   the report again, from the profiles of the last run ("report
#                              suite": of the suite alone)
#   tools/coverage.sh suite    the suite alone, without the corpora
#
# The report: the lines reached by folder and by file, the files that nothing reaches, and every
# function of those folders that no test and no input calls; line by line in
# build-coverage/html/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
cov=$root/build-coverage
profiles=$cov/profiles
fuzz_profile=$root/build-fuzz-cov/profiles/all.profdata
folders=(dxf render platform/gdi)
fail() {
  echo "tools/coverage.sh: $*" >&2
  exit 1
}

build() {
  tools/deps.sh
  local flags="-fprofile-instr-generate -fcoverage-mapping"
  CC=clang CXX=clang++ cmake -S . -B "$cov" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMIVEX_TESTS=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
  cmake --build "$cov" -j "${LUMIVEX_BUILD_JOBS:-4}"
}

# Every process of the suite writes its counts: each binary into a pool of four files that its
# processes merge into as they end (%4m), not one file per process.
run_suite() {
  rm -rf "$profiles"
  mkdir -p "$profiles"
  if ! LLVM_PROFILE_FILE="$profiles/suite-%4m.profraw" ctest --test-dir "$cov" \
    -j "${LUMIVEX_TEST_JOBS:-4}" --output-on-failure >"$profiles/ctest.log" 2>&1; then
    tail -n 30 "$profiles/ctest.log"
    fail "the suite failed under coverage: see $profiles/ctest.log"
  fi
  grep -E 'tests passed|tests failed' "$profiles/ctest.log" || true
}

# The executables that carry coverage mapping: the suite's, the programs', the fuzz targets'.
objects() {
  local f
  while IFS= read -r -d '' f; do
    llvm-readelf-14 -S "$f" 2>/dev/null | grep -q __llvm_covmap && printf '%s\n' "$f"
  done < <(find "$cov" "$root/build-fuzz-cov/tests/fuzz" -type f -perm -u+x \
    ! -path '*/CMakeFiles/*' ! -name '*.so*' -print0 2>/dev/null)
}

report() {
  local inputs=("$profiles"/suite-*.profraw)
  [ -e "${inputs[0]}" ] || fail "no profiles in $profiles: run tools/coverage.sh first"
  local with="the suite"
  if [ -f "$fuzz_profile" ] && [ "${1:-}" != suite ]; then
    inputs+=("$fuzz_profile")
    with="the suite and the fuzz corpora"
  fi
  llvm-profdata-14 merge -sparse "${inputs[@]}" -o "$profiles/all.profdata"
  local list=() o
  while IFS= read -r o; do list+=(-object "$o"); done < <(objects)
  [ ${#list[@]} -gt 0 ] || fail "no executable with coverage mapping in $cov"
  local sources=()
  for o in "${folders[@]}"; do sources+=("$root/$o"); done
  echo "== what $with reach (lines)"
  # The first object is given bare, as llvm-cov wants it; the others with -object.
  llvm-cov-14 export "${list[@]:1}" -instr-profile="$profiles/all.profdata" "${sources[@]}" \
    >"$profiles/export.json"
  python3 - "$root" "$profiles/export.json" "${folders[@]}" <<'EOF'
import json, subprocess, sys
root, export, folders = sys.argv[1], sys.argv[2], sys.argv[3:]
data = json.load(open(export))["data"][0]
def folder_of(path):
    rel = path[len(root) + 1:] if path.startswith(root + "/") else path
    for f in folders:
        if rel.startswith(f + "/"):
            return f, rel
    return None, rel
totals = {f: [0, 0] for f in folders}
files = []
for entry in data["files"]:
    folder, rel = folder_of(entry["filename"])
    if not folder:
        continue
    lines = entry["summary"]["lines"]
    totals[folder][0] += lines["count"]
    totals[folder][1] += lines["covered"]
    files.append((rel, lines["count"], lines["covered"]))
print(f"{'folder':<16}{'lines':>8}{'not reached':>13}{'reached':>10}")
for f in folders:
    count, covered = totals[f]
    share = 100.0 * covered / count if count else 100.0
    print(f"{f + '/':<16}{count:>8}{count - covered:>13}{share:>9.1f}%")
print()
print("files with lines not reached (lines, not reached):")
for rel, count, covered in sorted(files):
    if covered < count:
        print(f"  {rel}: {count}, {count - covered}" + ("  (nothing reached)" if covered == 0 else ""))
# A function compiled into several programs is reached when any of them calls it.
calls = {}
for fn in data["functions"]:
    folder, rel = folder_of(fn["filenames"][0])
    if not folder:
        continue
    key = (rel, fn["name"].split(":")[-1])
    calls[key] = max(calls.get(key, 0), fn["count"])
never = sorted(k for k, v in calls.items() if v == 0)
names = subprocess.run(["c++filt"], input="\n".join(n for _, n in never), capture_output=True,
                       text=True).stdout.splitlines() if never else []
print()
print(f"functions never called ({len(never)}):")
for (rel, _), name in zip(never, names):
    print(f"  {rel}: {name}")
EOF
  llvm-cov-14 show "${list[@]:1}" -instr-profile="$profiles/all.profdata" -format=html \
    -output-dir="$cov/html" "${sources[@]}" >/dev/null
  echo "line by line: $cov/html/index.html"
}

case ${1:-all} in
all)
  build
  run_suite
  tools/fuzz.sh coverage >"$cov/fuzz-coverage.log" || fail "tools/fuzz.sh coverage failed"
  report
  ;;
suite)
  build
  run_suite
  report suite
  ;;
report) report "${2:-}" ;;
*) fail "usage: tools/coverage.sh [all|suite|report]" ;;
esac

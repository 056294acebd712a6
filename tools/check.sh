#!/usr/bin/env bash
# Installs what is missing, checks the includes against the layering and the formatting against
# .clang-format, builds with warnings as errors, and runs every test: the normal build, then the
# whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, and under
# ThreadSanitizer (the reader, writer and raster threads behind a run), then each fuzz target
# for a short time from the committed corpus (LUMIVEX_FUZZ_SECONDS, 60 by default; 0 leaves fuzzing
# out).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
jobs=$(nproc)

tools/check-layers.py
git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_WERROR=ON
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMIVEX_SANITIZE=ON -DLUMIVEX_WERROR=ON
cmake --build build-asan -j "$jobs"
# Leaks inside the desktop's own libraries (font configuration, D-Bus) are theirs, not ours.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions=$PWD/tests/lsan-suppressions.txt \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVEX_TSAN=ON -DLUMIVEX_WERROR=ON
cmake --build build-tsan -j "$jobs"
# The desktop tests fork a display server, and death tests fork a process that has helper threads:
# they start afresh. Qt's own threads are not instrumented.
GTEST_DEATH_TEST_STYLE=threadsafe \
  TSAN_OPTIONS=halt_on_error=1:die_after_fork=0:suppressions=$PWD/tests/tsan-suppressions.txt \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs"

fuzz_seconds=${LUMIVEX_FUZZ_SECONDS:-60}
if [ "$fuzz_seconds" != 0 ]; then
  tools/fuzz.sh all "$fuzz_seconds"
fi

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lumivex.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
echo "Lumivex is not yet a desktop program; the build has finished."

#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lumivex. Until the desktop window exists, it draws
# the sample drawing with lumivex-convert into build/house.png instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
build/lumivex-convert --png build/house.png samples/house.dxf
echo "Lumivex has no desktop window yet: lumivex-convert drew samples/house.dxf into build/house.png."

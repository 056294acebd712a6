#!/usr/bin/env bash
# Installs what is missing, builds, and starts Lumivex on the desktop. Without a display (no
# DISPLAY or WAYLAND_DISPLAY, as over plain ssh) it says so and draws the sample drawing with
# lumivex-convert into build/house.png instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
  echo "Starting Lumivex: choose Draw > \" DXF\" and pick samples/house.dxf."
  exec build/lumivex
fi
build/lumivex-convert --png build/house.png samples/house.dxf
echo "There is no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set):"
echo "lumivex-convert drew samples/house.dxf into build/house.png instead."

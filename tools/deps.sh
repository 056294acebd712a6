#!/usr/bin/env bash
# Installs what building, running and testing Lumivex needs on Debian 12, as root or through sudo.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libpng-dev
  qt6-base-dev
  libwmf-bin fonts-urw-base35 xvfb xclip imagemagick x11-utils librsvg2-bin
  clang libclang-rt-14-dev
  clang-format python3
)
# tools/side-by-side.py, a development aid that nothing else needs, with LUMIVEX_SIDE_BY_SIDE=1.
[ "${LUMIVEX_SIDE_BY_SIDE:-0}" = 1 ] && packages+=(python3-ezdxf python3-matplotlib)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

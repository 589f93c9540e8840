#!/usr/bin/env bash
# Installs every Debian package the project needs, skipping what is there.
set -eu
packages=(
    build-essential cmake pkg-config
    libsdl1.2-dev libsdl-gfx1.2-dev libsdl-mixer1.2-dev
    libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xdotool x11-apps x11-utils imagemagick
    sox vorbis-tools python3 zlib1g-dev
    desktop-file-utils appstream lintian procps
)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Zelv needs.
# Idempotent: quiet when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3 openssl
  libsdl2-dev libepoxy-dev libopenal-dev libbullet-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
  libpugixml-dev libssl-dev libzip-dev libcurl4-openssl-dev libpng-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libglm-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libgl1 libegl-mesa0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "install-deps: missing packages (${missing[*]}) and no root rights to install them" >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

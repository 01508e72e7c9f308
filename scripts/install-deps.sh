#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need. Safe to run again.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config python3
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libpng-dev
  libsqlite3-dev libsqlitecpp-dev nlohmann-json3-dev libfmt-dev
  libcurl4-openssl-dev libssl-dev uuid-dev libzip-dev libutf8proc-dev
  libtweeny-dev libimgui-dev libstb-dev libcpp-httplib-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14 libfaketime
  fonts-dejavu-core fonts-dejavu-extra fonts-wqy-microhei
  xvfb xdotool x11-apps
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

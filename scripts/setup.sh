#!/usr/bin/env bash
# Installs, only when missing, every Debian package that building, running and
# testing KAVR3PRO needs. Non-interactive; runs as root or through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libqt6opengl6-dev libxkbcommon-dev
  qt6-serialport-dev qt6-charts-dev qt6-multimedia-dev qt6-pdf-dev libqt6pdfwidgets6
  libqt6sql6-sqlite qt6-image-formats-plugins
  libzbar-dev libqrencode-dev
  libgtest-dev libgmock-dev
  xvfb xauth
  fonts-liberation2 fonts-dejavu-core
  poppler-utils
  libgsf-1-dev python3-xlrd python3-olefile
  sqlite3
  poppler-utils libtiff-tools
)
if [ "${KAVR_WITH_BENCH:-0}" = "1" ]; then
  PACKAGES+=(libbenchmark-dev libopencv-dev)
fi
if [ "${KAVR_WITH_FUZZ:-0}" = "1" ]; then
  # clang with its runtime libraries (libFuzzer and the sanitizers).
  PACKAGES+=(clang libclang-rt-dev)
fi
if [ "${KAVR_WITH_CLANG:-0}" = "1" ]; then
  # The build with clang (scripts/test.sh --clang).
  PACKAGES+=(clang)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

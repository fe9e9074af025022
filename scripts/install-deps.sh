#!/usr/bin/env bash
# Installs everything Sorvela needs to build, run and test on Debian 12 (run as root).
# One list for the whole program, so a fresh machine never lacks a later piece.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache
  clang libclang-rt-14-dev
  # Qt 6 (widgets, print support, SQL with SQLite)
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6-sqlite libgl-dev
  qt6-translations-l10n
  # pictures, text, printing, scanning, storage
  libjpeg62-turbo-dev libgif-dev libpng-dev libharfbuzz-dev libfontconfig-dev libfreetype-dev
  libcups2-dev cups printer-driver-cups-pdf libsane-dev sane-utils libsqlite3-dev
  # Japanese fonts the Windows face names are mapped onto
  fonts-ipafont-gothic fonts-ipafont-mincho
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libzbar-dev zbar-tools libqrencode-dev libzint-dev qrencode
  # looking at what we build
  xvfb xauth xdotool imagemagick poppler-utils
  # the desktop integration and its checkers
  desktop-file-utils shared-mime-info libglib2.0-bin
  # the Debian package and its checkers
  appstream lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=600 update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

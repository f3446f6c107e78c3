#!/usr/bin/env bash
# Installs every Debian package that building, testing and the tools need.
# Safe to run again: it calls apt-get only when something is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  juce-modules-source
  libgtest-dev
  xvfb xauth x11-apps libx11-dev libpng-dev libxdamage-dev libxres-dev
  xdotool
  fonts-inter
  zam-plugins
  clang libclang-rt-14-dev
  valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian 12 packages Tomelia needs to build, run and test.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-charts-dev libqt6sql6-sqlite libqt6sql6-psql
  qt6-tools-dev qt6-l10n-tools qt6-base-dev-tools
  libsqlite3-dev sqlite3 libsodium-dev
  fonts-hosny-amiri fonts-noto-core fonts-liberation fonts-dejavu-core
)
if [ "${1:-}" = "--test" ]; then
  PKGS+=(xvfb xauth poppler-utils postgresql)
fi

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

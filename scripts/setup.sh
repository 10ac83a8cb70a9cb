#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, then configures and builds.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake g++ make
    qt6-base-dev libqt6sql6-sqlite qt6-svg-dev fonts-dejavu-core fonts-liberation
    libbenchmark-dev libssl-dev openssl
    libgsf-1-dev clang poppler-utils python3-xlrd python3-icalendar
    xvfb xauth
    libgcab-dev gcab
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
    dpkg-dev file desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_type="${BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -DCMAKE_BUILD_TYPE="$build_type"
cmake --build build -j"$(nproc)"

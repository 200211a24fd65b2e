#!/usr/bin/env bash
# Installs, with apt-get, whatever the build, the viewer and the tests need on
# a Debian 12 machine. Run as root or with sudo available; does nothing when
# everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxext-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-urw-base35
  xvfb xdotool x11-apps x11-utils imagemagick desktop-file-utils openbox
  clang libclang-rt-14-dev
  qemu-user
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null

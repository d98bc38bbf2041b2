#!/usr/bin/env bash
# deps.sh: installs with apt-get the Debian packages the build and the tests need, only
# those not installed yet (apt-get update runs once, and only when something is missing),
# then makes the Japanese locale ja_JP.UTF-8 when it is missing. wine32 (i386) lets the
# i686 build's tests run too; the i386 architecture is added for it: Wine's cmd runs the build
# batch in it, so that it reads the batch in code page 932 as a Japanese Windows does.
set -euo pipefail

packages=(
  g++ cmake make
  googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix mingw-w64-tools
  wine64 xvfb xauth fonts-ipafont-gothic fonts-liberation fonts-wine
  x11-apps imagemagick
  clang libclang-rt-14-dev
  xxd time man-db zip unzip
  locales
  wine32:i386
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed$'; then
    missing+=("$p")
  fi
done
has_locale() { locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; }
[[ ${#missing[@]} -eq 0 ]] && has_locale && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || {
    echo "deps.sh: need root or sudo to install: ${missing[*]:-}${missing[*]:+, }locale ja_JP.UTF-8" >&2
    exit 1
  }
  sudo=(sudo)
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "deps.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
if ! has_locale; then
  # Listed in /etc/locale.gen too, so that a later locale-gen (which the locales package
  # runs when it is installed or upgraded) keeps it.
  echo "deps.sh: making the locale ja_JP.UTF-8"
  if ! grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  has_locale || { echo "deps.sh: the locale ja_JP.UTF-8 is still missing" >&2; exit 1; }
fi

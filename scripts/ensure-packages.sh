#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing;
# packages named as arguments are needed as well (scripts/package.sh names its tools).
set -euo pipefail

packages=("$@" g++ cmake make pkg-config libncurses-dev libsdl2-dev libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev tmux)
# The web page: Emscripten with its optimizer's acorn, the browser its test drives, and npm for the
# test's driver (a Node that came without npm gets Debian's).
packages+=(emscripten node-acorn chromium)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These Debian packages are needed and missing: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# The game's web page.
#   bash scripts/web.sh          installs what it needs, builds into build-web/ and serves the
#                                page at http://127.0.0.1:8000/
#   bash scripts/web.sh build    only builds: build-web/site/ then holds exactly the files to
#                                upload to any static web host
#   bash scripts/web.sh serve [PORT] [FOLDER]
#                                only serves FOLDER (build-web/site) with Python's plain
#                                server (PORT 0: any free port, printed)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${TALLY_WEB_OUT:-$top/build-web}"

build() {
  bash "$top/scripts/ensure-packages.sh"
  # Emscripten's optimizer needs Debian's acorn, which Node does not look for by itself.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  emcmake cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$out" -j"${WEB_JOBS:-$(nproc)}"
}

# Python's plain server: the page needs no special headers, so that any
# static host will do as well.
serve() {
  local port="${1:-8000}" folder="${2:-$out/site}"
  [ -f "$folder/index.html" ] || { echo "web.sh: no page in $folder: run bash scripts/web.sh build first" >&2; exit 1; }
  exec python3 -u -m http.server "$port" --bind 127.0.0.1 --directory "$folder"
}

case "${1:-}" in
  build) build ;;
  serve) shift; serve "$@" ;;
  "") build; serve 8000 "$out/site" ;;
  *) echo "usage: bash scripts/web.sh [build | serve [PORT] [FOLDER]]" >&2; exit 2 ;;
esac

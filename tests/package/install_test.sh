#!/usr/bin/env bash
# Installs the game's Debian package on this machine, checks the installed
# programs as a player meets them, then purges the package and checks that
# none of its files are left. Needs root; the package must not be installed
# already (its purge at the end would take away an installation that was
# there before).
#   bash tests/package/install_test.sh build-package/tally-mosaics_VERSION-1_ARCH.deb
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
deb="$(realpath "${1:?usage: install_test.sh PACKAGE.deb}")"
package="$(dpkg-deb -f "$deb" Package)"
version="$(sed -n 's/^project(TallyMosaics VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$top/CMakeLists.txt")"
start=$SECONDS
checks=0

fail() {
  echo "install test: FAILED: $*" >&2
  exit 1
}
pass() {
  checks=$((checks + 1))
  echo "install test: ok: $*"
}

[ "$(id -u)" -eq 0 ] || fail "it installs a package and must run as root"
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
  fail "$package is installed already; purge it first (apt-get purge $package)"
fi

for tool in apt-get tmux man desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is needed (bash scripts/package.sh installs what the test uses)"
done

# What the package asks of the machine: the libraries the programs link,
# and the audio, loaded while the game runs, only recommended.
depends="$(dpkg-deb -f "$deb" Depends)"
grep -q 'libncursesw6' <<<"$depends" || fail "Depends names no ncursesw: $depends"
grep -q 'libsdl2' <<<"$depends" && fail "Depends names SDL2, which the game only loads while it runs: $depends"
[ "$(dpkg-deb -f "$deb" Recommends)" = "libsdl2-2.0-0" ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
pass "Depends: $depends; Recommends: libsdl2-2.0-0"

work="$(mktemp -d)"
server="tally-package-$$"
installed=no
apt_get() {
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -y -q "$@"
}
clean_up() {
  tmux -L "$server" kill-server >/dev/null 2>&1 || true
  if [ "$installed" = yes ]; then apt_get purge "$package" >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap clean_up EXIT

# The program's runs see homes of their own: nothing they learn or keep goes
# to whoever runs the test, and a cache left from earlier cannot answer.
mkdir -p "$work/home" "$work/cache" "$work/state" "$work/scores"
as_player=(env -i PATH=/usr/bin:/bin:/usr/games HOME="$work/home" XDG_CACHE_HOME="$work/cache"
           XDG_STATE_HOME="$work/state" TMOSAICS_DIR="$work/scores" LANG=C.UTF-8)

echo "install test: installing $(basename "$deb")"
apt_get install --no-install-recommends "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; }
installed=yes
dpkg -L "$package" >"$work/files"
pass "installed: $(grep -c . "$work/files") paths"

# The layout of Debian's games.
for path in /usr/games/tmosaics /usr/games/tmosaics-sim; do
  [ -x "$path" ] || fail "$path is not installed as a program"
done
for path in /usr/share/games/tmosaics/american.tmv /usr/share/games/tmosaics/english.tmv \
            "/usr/share/doc/$package/copyright" "/usr/share/doc/$package/changelog.Debian.gz" \
            /usr/share/man/man6/tmosaics.6.gz /usr/share/man/man6/tmosaics-sim.6.gz; do
  [ -f "$path" ] || fail "$path is not installed"
done
cmp -s /usr/share/games/tmosaics/american.tmv "$top/data/american.tmv" || fail "the installed american values are not the tree's"
cmp -s /usr/share/games/tmosaics/english.tmv "$top/data/english.tmv" || fail "the installed english values are not the tree's"
pass "the programs in /usr/games, the stored values in /usr/share/games/tmosaics, the doc and the manual pages"

# Built for the machine it is installed on, the programs never look in the
# tree they were built from.
if grep -q -a build-package /usr/games/tmosaics /usr/games/tmosaics-sim; then
  fail "an installed program names the folder it was built in"
fi
pass "the programs name no build folder"

# The version, the project's own.
[ "$("${as_player[@]}" tmosaics --version)" = "tmosaics (Tally Mosaics) $version" ] || fail "tmosaics --version: $("${as_player[@]}" tmosaics --version)"
[ "$("${as_player[@]}" tmosaics-sim --version)" = "tmosaics-sim $version" ] || fail "tmosaics-sim --version: $("${as_player[@]}" tmosaics-sim --version)"
pass "tmosaics --version and tmosaics-sim --version say $version"

# The game in a terminal, with the coach, which reads the installed values
# (without them the title screen says that the coach has none).
tmux -u -L "$server" -f /dev/null new-session -d -s main -x 80 -y 25 -c "$work/scores" \
  "${as_player[@]}" TERM=tmux-256color tmosaics --coach
pane=""
for _ in $(seq 100); do
  pane="$(tmux -L "$server" capture-pane -p -t main 2>/dev/null || true)"
  grep -q "Instructions, American play, or English play (I/A/E)?" <<<"$pane" && break
  sleep 0.1
done
grep -q "Instructions, American play, or English play (I/A/E)?" <<<"$pane" || { echo "$pane"; fail "no title screen in the terminal"; }
grep -q "Version $version" <<<"$pane" || { echo "$pane"; fail "the title screen has no \"Version $version\""; }
grep -q "no stored values" <<<"$pane" && { echo "$pane"; fail "the installed coach finds no stored values"; }
tmux -L "$server" kill-server
pass "the title screen in tmux, \"Version $version\", the coach with its values"

# advise on a table with eight free cells: the answer of the installed
# values, the same as with those files named, and nothing learned or kept.
# A home and a cache of its own, left empty by the game's run above (whose
# audio may keep its settings in its home).
mkdir "$work/sim-home" "$work/sim-cache"
as_player=(env -i PATH=/usr/bin:/bin:/usr/games HOME="$work/sim-home" XDG_CACHE_HOME="$work/sim-cache" LANG=C.UTF-8)
table="AS KS QS JS 2H / 3H 4H 5H 6H 7H / 8C 9C TC JC QC / KC 2D . . . / . . . . ."
for points in american english; do
  found="$("${as_player[@]}" tmosaics-sim advise --points "$points" --table "$table" --card TS 2>&1)" ||
    { echo "$found"; fail "tmosaics-sim advise --points $points"; }
  grep -q "8 free positions" <<<"$found" || { echo "$found"; fail "advise did not read eight free cells"; }
  [ "$(grep -c -E '^ +(1[89]|2[0-5]) +[0-9]+\.[0-9]+ ' <<<"$found")" -eq 8 ] || { echo "$found"; fail "advise did not value the eight free positions"; }
  named="$("${as_player[@]}" tmosaics-sim advise --points "$points" --table "$table" --card TS \
    --values "/usr/share/games/tmosaics/$points.tmv" 2>&1)"
  [ "$found" = "$named" ] || { diff <(echo "$found") <(echo "$named") || true; fail "advise answered from other values than the installed $points ones"; }
done
[ -z "$(find "$work/sim-home" "$work/sim-cache" -mindepth 1 -print -quit)" ] || { find "$work/sim-home" "$work/sim-cache"; fail "advise kept files: it learned"; }
pass "tmosaics-sim advise on eight free cells, american and english, from /usr/share/games/tmosaics, nothing learned"

# The review of a recorded game (deal 7, abandoned after three cards, as
# the game records it) by the installed expert.
mkdir -p "$work/sim-state/tmosaics"
echo '{"v":1,"time":"2027-01-04T06:37:59Z","table":"american","deal":7,"daily":false,"chosen":true,"cards":[28,34,48,20,18,5,6,41,2,43,36,52,32,19,45,14,17,40,8,26,12,49,3,50,11],"positions":[1,2,3],"total":null,"hints":false,"entered":false,"expert":null}' \
  >"$work/sim-state/tmosaics/history.jsonl"
review="$("${as_player[@]}" XDG_STATE_HOME="$work/sim-state" tmosaics --review 2>&1)" || { echo "$review"; fail "tmosaics --review"; }
for line in "American points, deal 7" "Abandoned after 3 of 25 cards" "Expected points lost:" "The expert's table on the same cards"; do
  grep -q "$line" <<<"$review" || { echo "$review"; fail "tmosaics --review printed no \"$line\""; }
done
[ -z "$(find "$work/sim-home" "$work/sim-cache" -mindepth 1 -print -quit)" ] || { find "$work/sim-home" "$work/sim-cache"; fail "the review kept files: it learned"; }
pass "tmosaics --review of a recorded game by the installed expert"

# The manual pages where man finds them.
for page in tmosaics tmosaics-sim; do
  [ "$(man -w 6 "$page")" = "/usr/share/man/man6/$page.6.gz" ] || fail "man -w 6 $page: $(man -w 6 "$page" 2>&1)"
  MANWIDTH=80 man 6 "$page" 2>/dev/null | grep -q "^NAME" || fail "man 6 $page shows no page"
done
pass "man -w finds tmosaics(6) and tmosaics-sim(6) in /usr/share/man/man6"

# What desktops read of it.
desktop-file-validate /usr/share/applications/org.tallymosaics.tmosaics.desktop || fail "the installed desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.tallymosaics.tmosaics.metainfo.xml >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the installed metainfo"; }
pass "the installed desktop entry and metainfo are valid"

# The purge leaves nothing of the package: every file is gone, and every
# folder too unless another package owns it.
echo "install test: purging $package"
apt_get purge "$package" >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge"; }
installed=no
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then fail "$package is still installed"; fi
left=0
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  [ -e "$path" ] || [ -L "$path" ] || continue
  if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then continue; fi
  echo "install test: left behind: $path" >&2
  left=$((left + 1))
done <"$work/files"
[ "$left" -eq 0 ] || fail "$left paths of the package are left after its purge"
pass "purged: none of the $(grep -c . "$work/files") paths is left (folders of other packages kept)"

echo "install test: $checks checks passed in $((SECONDS - start)) s"

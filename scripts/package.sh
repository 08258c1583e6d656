#!/usr/bin/env bash
# Builds the Debian package of the game and the simulator into build-package/
# with Debian's own tools (debhelper, dpkg-buildpackage), from this tree as it
# is; checks it with lintian; and leaves the web page's site beside it as
# tally-mosaics-web-VERSION.tar.gz.
#   bash scripts/package.sh            the package and the site's tarball
#   PACKAGE_JOBS=N                     build with N jobs (default: every core)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$top/build-package"
jobs="${PACKAGE_JOBS:-$(nproc)}"
# The page's site: exactly the files to upload to a static host, as `scripts/web.sh build` leaves them.
web_site="${TALLY_WEB_OUT:-$top/build-web}/site"

bash "$top/scripts/ensure-packages.sh" dpkg-dev debhelper lintian desktop-file-utils appstream man-db

# The one version, the project's own in the top CMakeLists.txt.
version="$(sed -n 's/^project(TallyMosaics VERSION \([0-9][0-9.]*\)[ )].*/\1/p' "$top/CMakeLists.txt")"
if [ -z "$version" ]; then
  echo "package.sh: no version found in project(TallyMosaics VERSION ...) of $top/CMakeLists.txt" >&2
  exit 1
fi
name=tally-mosaics
source="$out/$name-$version"

# The tree to build, without its build folders: git's files (committed or
# not, without the ignored ones) in a checkout, else everything but build*/.
echo "package.sh: copying the tree into $source"
rm -rf "$out"
mkdir -p "$source"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done |
    tar --null -T - -cf -) | tar -xf - -C "$source"
  commit="$(git -C "$top" describe --always --dirty)"
  epoch="$(git -C "$top" log -1 --format=%ct)"
else
  (cd "$top" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$source"
  commit="unknown"
  epoch="$(date +%s)"
fi

# Debian's directory, with the changelog of this version.
cp -r "$top/packaging/debian" "$source/debian"
maintainer="$(sed -n 's/^Maintainer: //p' "$source/debian/control")"
sed -e "s/@VERSION@/$version/g" -e "s/@COMMIT@/$commit/g" -e "s/@MAINTAINER@/$maintainer/g" \
    -e "s/@DATE@/$(LC_ALL=C date -u -R -d "@$epoch")/g" \
    "$source/debian/changelog.in" >"$source/debian/changelog"
rm "$source/debian/changelog.in"

log="$out/package-build.log"
echo "package.sh: building the package with dpkg-buildpackage (its output: $log)"
if ! (cd "$source" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc) >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "package.sh: the package's build failed; its whole output is in $log" >&2
  exit 1
fi
deb="$(ls "$out"/${name}_"$version"-*_*.deb)"

echo "package.sh: lintian on $(basename "$deb")"
# Errors and warnings fail; informational tags are shown and stay.
lintian --info --display-info --fail-on error,warning "$deb"

echo "package.sh: the web page's site, from scripts/web.sh build"
WEB_JOBS="$jobs" bash "$top/scripts/web.sh" build >"$out/web-build.log" 2>&1 || {
  tail -n 40 "$out/web-build.log"
  echo "package.sh: the web page's build failed; its output is in $out/web-build.log" >&2
  exit 1
}
site_tar="$out/$name-web-$version.tar.gz"
[ -f "$web_site/index.html" ] || { echo "package.sh: no page in $web_site after scripts/web.sh build" >&2; exit 1; }
# The site under one folder named for the version; the same bytes for the
# same files.
tar -C "$web_site" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    --transform="s,^\.,$name-web-$version," -cf - . | gzip -9n >"$site_tar"

rm -rf "$source"
echo "package.sh: built"
ls -l "$deb" "$site_tar"

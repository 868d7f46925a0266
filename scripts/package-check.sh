#!/usr/bin/env bash
# The game as a player gets it: builds the Debian package from build/ (scripts/test.sh
# builds that first), installs it with apt-get, and runs the installed game headless from an
# empty folder: it must start, and build a level from /usr/share/timber-haul while opening
# no file of the checkout or its build tree. Set PACKAGE_CHECK=0 to skip it.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${PACKAGE_CHECK:-1}" = 0 ] && { echo "package: skipped (PACKAGE_CHECK=0)"; exit 0; }
root=$PWD
fail() { echo "package: $1"; exit 1; }

work=$(mktemp -d)
log="$work/log.txt"
trap 'rm -rf "$work"' EXIT
quiet() { "$@" >"$log" 2>&1 || { cat "$log"; return 1; }; }

rm -f build/timber-haul_*.deb
(cd build && quiet cpack -G DEB) || fail "cpack could not build the package"
deb=$(ls build/timber-haul_*.deb)
echo "package: $deb"
echo "package: Depends: $(dpkg-deb -f "$deb" Depends)"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
quiet $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall -o DPkg::Lock::Timeout=300 "./$deb" \
  || fail "apt-get could not install $deb"

[ "$(command -v timber-haul)" = /usr/bin/timber-haul ] || fail "timber-haul on PATH is '$(command -v timber-haul)'"
for f in /usr/share/applications/timber-haul.desktop /usr/share/icons/hicolor/{16x16,48x48,256x256}/apps/timber-haul.png \
         /usr/share/timber-haul/levels/level{1..8}.json; do
  [ -f "$f" ] || fail "$f was not installed"
done

cp tests/package/installed-level.script "$work/"
cd "$work"
timber-haul --headless --max-frames 10 --data-dir "$work/first" || fail "the installed game did not start headless"
strace -f -qq -e trace=%file -o trace.txt \
  timber-haul --headless --start-scene game --script installed-level.script --data-dir "$work/level" \
  || fail "the installed game did not build level 2"
grep -q '"/usr/share/timber-haul/levels/level2.json"' trace.txt || fail "level 2 was not read from /usr/share/timber-haul"
if grep -F "\"$root/" trace.txt; then fail "the installed game opened files of the checkout (above)"; fi
echo "package: installed; the game starts headless from $work and reads its levels from /usr/share/timber-haul"

#!/usr/bin/env bash
# Builds the .deb of a configured build folder with CPack and runs Debian's own checkers over it: lintian
# on the package (no error, no warning), desktop-file-validate on the desktop entry, appstreamcli on the
# metainfo, and man on both manual pages. The package follows Debian's games layout, so the folder must be
# configured with -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games (./test's first
# configure does that).
#   scripts/package.sh [BUILD_DIR]     (default build)
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d /tmp/tileduel-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt" >&2; fail "cpack failed"; }
deb=$(ls "$work"/tileduel_*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KB"

# lintian: any E: or W: line fails; information tags are shown.
lintian --info --no-tag-display-limit "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
! grep -qE '^(E|W): ' "$work/lintian.txt" || fail "lintian reported errors or warnings"

dpkg-deb -x "$deb" "$work/root"
root="$work/root/usr"
for file in games/tileduel games/tileduel-sim share/games/tileduel/assets/tile_art.json \
  share/applications/tileduel.desktop share/metainfo/example.tileduel.TileDuel.metainfo.xml \
  share/doc/tileduel/copyright share/doc/tileduel/changelog.gz \
  share/man/man6/tileduel.6.gz share/man/man6/tileduel-sim.6.gz; do
  [ -f "$root/$file" ] || fail "missing /usr/$file"
done
for size in 16 32 48 64 128 256 512; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/tileduel.png"
  [ -f "$icon" ] || fail "missing the ${size} px icon"
  # The PNG header holds the width and height at bytes 16-23.
  [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')" = " 0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
    fail "the ${size} px icon is not ${size} x ${size}"
done
desktop-file-validate "$root/share/applications/tileduel.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/example.tileduel.TileDuel.metainfo.xml" || fail "appstreamcli"

# Both manual pages render, without groff warnings, and list every option their program's --help lists.
for program in tileduel tileduel-sim; do
  page="$root/share/man/man6/$program.6.gz"
  text=$(LC_ALL=C MANWIDTH=100 man --warnings -l "$page" 2>"$work/man-warnings.txt") || fail "man -l $program.6"
  [ ! -s "$work/man-warnings.txt" ] || { cat "$work/man-warnings.txt" >&2; fail "groff warnings in $program.6"; }
  for option in $("$build/$program" --help | grep -oE '^  --[a-z-]+'); do
    grep -qF -- "$option" <<<"$text" || fail "$program.6 lacks $option"
  done
done
echo "package: lintian, desktop-file-validate, appstreamcli and man are satisfied"

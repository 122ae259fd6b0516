#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what a desktop reads from it:
#   check-install.sh BUILD_DIR BINDIR DOCS_FROM_BINDIR EDITION...
# desktop-file-validate on every desktop entry, appstreamcli on every metainfo file and on
# the whole tree (launchables, icons), and each edition's program, icon and help page in place.
# Any failure ends the script with a non-zero status.
set -euo pipefail
build=$1 bindir=$2 docs=$3
shift 3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
[ $# -gt 0 ] || fail "no edition was built"
for ed in "$@"; do
  id=org.orvella.$ed
  [ -x "$prefix/$bindir/$ed" ] || fail "$ed not installed in $bindir"
  [ -f "$prefix/$bindir/$docs/$ed.html" ] || fail "help page $ed.html not at $bindir/$docs"
  desktop=$prefix/share/applications/$id.desktop
  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  desktop-file-validate "$desktop"
  grep -qx "Exec=$ed" "$desktop" || fail "$desktop does not start $ed"
  appstreamcli validate --no-net --strict --pedantic "$metainfo"
  # A screenshot only where one was published (ORVELLA_SCREENSHOT_URL), never a made-up address.
  images=$(sed -n 's:.*<image[^>]*>\(.*\)</image>.*:\1:p' "$metainfo")
  [ "$images" = "${ORVELLA_SCREENSHOT_URL:-}" ] || fail "$metainfo names screenshot '$images'"
done
copyright=$prefix/share/doc/orvella/copyright
[ -f "$copyright" ] || fail "no copyright file in share/doc/orvella"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "$copyright is not in the machine-readable format"
grep -q '^License: .' "$copyright" || fail "$copyright names no licence"
for size in 16 22 24 32 48 64 128 256; do
  file -b "$prefix/share/icons/hicolor/${size}x$size/apps/orvella.png" | grep -q "PNG image data, $size x $size" ||
    fail "no $size px icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/orvella.svg" ] || fail "no scalable icon"
# The texts in German and French, found by the installed programs (never the build's).
for lang in de fr; do
  [ -f "$prefix/share/orvella/translations/orvella_$lang.qm" ] || fail "no orvella_$lang.qm in share/orvella/translations"
done
LANGUAGE=de env -u DISPLAY "$prefix/$bindir/$1" --help | grep '^Aufruf: ' >/dev/null || fail "the installed $1 speaks no German"
LANGUAGE=fr env -u DISPLAY "$prefix/$bindir/$1" --help | grep '^Utilisation : ' >/dev/null || fail "the installed $1 speaks no French"
appstreamcli validate-tree --no-net --strict "$root"
# The entries of editions this build left out are generated all the same: they pass too.
for f in "$build"/packaging/*.desktop; do desktop-file-validate "$f"; done
for f in "$build"/packaging/*.metainfo.xml; do appstreamcli validate --no-net --strict "$f" >/dev/null; done
echo "install of $* validated"

#!/usr/bin/env bash
# Builds the Debian package from ./build, installs it with apt (so that its dependencies
# resolve), runs each installed program's --version, starts the installed OVVLC under Xvfb
# and waits for its main window, then removes the package. Run as root after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
rm -f build/orvella_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/orvella_*.deb)
dpkg-deb --field "$deb" Package Version Depends Recommends Suggests
# The long description goes on from the summary line, without saying it again.
description=$(dpkg-deb --field "$deb" Description)
summary=$(head -n1 <<<"$description")
if tail -n +2 <<<"$description" | sed 's/^ //' | grep -qiF "$summary"; then
  echo "the package description repeats its summary: $summary" >&2
  exit 1
fi
dpkg-deb --contents "$deb" | grep ' \./usr/share/doc/orvella/copyright$' >/dev/null || {  # grep reads it all: no broken pipe under pipefail
  echo "no /usr/share/doc/orvella/copyright in $deb" >&2
  exit 1
}

# The German and French texts (the programs find them beside their share folder).
for lang in de fr; do
  dpkg-deb --contents "$deb" | grep " \./usr/share/orvella/translations/orvella_$lang\.qm$" >/dev/null || {
    echo "no /usr/share/orvella/translations/orvella_$lang.qm in $deb" >&2
    exit 1
  }
done

work=$(mktemp -d)
xvfb_pid="" app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
  apt-get remove -y -q orvella >/dev/null || true
}
trap cleanup EXIT
apt-get install -y -q "./$deb"

# Each desktop program the package holds (the one its desktop entry starts).
for entry in $(dpkg -L orvella | grep '^/usr/share/applications/.*\.desktop$'); do
  env -u DISPLAY "/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" --version
done
# The installed command line reads its German texts from the package.
LANGUAGE=de /usr/bin/orvella --help | grep '^Aufruf: orvella' >/dev/null || { echo "the installed orvella speaks no German" >&2; exit 1; }

# A private X server on a free display, and a fresh user for the program.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work /usr/bin/OVVLC &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Orvella VLC Edition$' | head -n1)
xwininfo -id "$window" | grep -E 'xwininfo:|Map State: IsViewable'
kill -0 "$app_pid"  # still running with its window up
echo "package check passed: $(basename "$deb")"

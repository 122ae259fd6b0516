#!/usr/bin/env bash
# Installs what Orvella needs to build, run and test on Debian 12 (run as root).
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-gtk-platformtheme
  # the German and French texts: lupdate/lrelease and Qt6LinguistTools, Qt's own qtbase_<lang>.qm
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libvlc-dev vlc-plugin-base vlc-bin
  mpd libmpdclient-dev libtag1-dev
  xvfb xauth sox libsox-fmt-base opus-tools fonts-dejavu-core adwaita-icon-theme
  # real encoders for the songs of every kind the tag tests write
  ffmpeg lame flac vorbis-tools
  # packaging: the .deb (dpkg-shlibdeps, file), its validators, the installed-program check
  dpkg-dev file appstream desktop-file-utils xdotool x11-utils librsvg2-bin
  # fuzzing and the sanitizer builds
  clang libclang-rt-14-dev
  # the Winamp edition drives Audacious over the session bus
  audacious dbus dbus-bin
  # exports onto real FAT and exFAT images, mounted through FUSE (exfat-fuse over a loop device)
  fusefat exfat-fuse dosfstools exfatprogs fuse util-linux procps
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${missing[@]}"
fi

#!/usr/bin/env bash
# Renders the application icon's PNG sizes from packaging/icons/orvella.svg (needs
# rsvg-convert, Debian librsvg2-bin). Run after changing the SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" orvella.svg -o "orvella-$size.png"
done

#!/usr/bin/env bash
# Installs what is missing (MPD included), builds, and starts the iTunes edition. It uses
# the user's MPD when one answers (MPD_HOST, MPD_PORT or MPD's usual socket); otherwise it
# starts its own on the root music folder and ends it on exit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec ./build/editions/OViTunes "$@"

#!/usr/bin/env bash
# Installs what is missing, builds, and starts the VLC edition.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec ./build/editions/OVVLC "$@"

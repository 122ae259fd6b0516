#!/usr/bin/env bash
# Installs what is missing (Audacious included), builds, and starts the Winamp edition,
# which drives Audacious over the session bus and starts it when none runs (an Audacious it
# starts ends with it). Outside a desktop session (no session bus) the run gets a bus of its
# own, which ends with the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- ./build/editions/OVWinamp "$@"
fi
exec ./build/editions/OVWinamp "$@"

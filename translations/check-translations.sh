#!/usr/bin/env bash
# check-translations.sh LUPDATE TS... -- SOURCE_DIR...
# Runs lupdate over the sources into copies of the .ts files and fails when an entry is
# new (untranslated), unfinished, or left over from a text that is no longer in the code.
set -euo pipefail
lupdate=$1; shift
ts=(); while [ "$1" != "--" ]; do ts+=("$1"); shift; done; shift
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
copies=()
for f in "${ts[@]}"; do cp "$f" "$tmp/"; copies+=("$tmp/$(basename "$f")"); done
"$lupdate" -locations none "$@" -ts "${copies[@]}" >"$tmp/lupdate.log" 2>&1 || { cat "$tmp/lupdate.log"; exit 1; }
bad=0
for f in "${copies[@]}"; do
  n=$(grep -c '<message' "$f" || true)
  if [ "$n" -eq 0 ]; then echo "$(basename "$f"): no texts found"; bad=1; fi
  # the source text of each entry that is not a finished translation
  if grep -qE '<translation></translation>|type="(unfinished|vanished|obsolete)"' "$f"; then
    bad=1
    awk -v f="$(basename "$f")" '/<name>/ { ctx = $0 } /<source>/ { src = $0 }
      /<translation><\/translation>|type="(unfinished|vanished|obsolete)"/ { print f ": " ctx " " src " " $0 }' "$f"
  fi
  echo "$(basename "$f"): $n texts"
done
exit $bad

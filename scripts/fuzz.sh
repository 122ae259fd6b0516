#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + ASan + UBSan) into build-fuzz and runs
# each for the given number of seconds (default 60), starting from its seed corpus. New
# inputs go to a scratch corpus, not into the repository; a crash is kept in build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVELLA_FUZZ=ON -DORVELLA_GUI=OFF -DORVELLA_TESTS=OFF -DORVELLA_BENCH=OFF >/dev/null
cmake --build build-fuzz
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  (cd build-fuzz && "./fuzz/$name" -max_total_time="$seconds" -max_len=65536 -timeout=30 \
    -rss_limit_mb=2048 -print_final_stats=1 "corpus/$name" "../fuzz/corpus/$name")
done

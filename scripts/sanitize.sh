#!/usr/bin/env bash
# The whole suite built with AddressSanitizer + UndefinedBehaviorSanitizer, and the
# threaded units with ThreadSanitizer, each in its own build folder. Any report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
sup="$PWD/tests/sanitizers"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_SANITIZE=ON -DORVELLA_BENCH=OFF >/dev/null
cmake --build build-asan
cc -shared -fPIC -o build-asan/libkeep_loaded.so "$sup/keep_loaded.c"
# The two tests that start a second copy of a program under their own X server and answer its
# message box run in the ordinary suite only: a sanitized program starts too slowly for them.
(cd build-asan &&
  LD_PRELOAD="$PWD/libkeep_loaded.so" \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:verify_asan_link_order=0:suppressions=$sup/asan.supp \
  LSAN_OPTIONS="suppressions=$sup/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure -j2 --timeout 900 -E 'SecondProcessIsRefusedAndRaisesTheFirst|SecondProgramIsRefusedAndRaisesTheFirst')

# The units that run threads: the file worker, the queues, the song selection helpers, the
# thread player calls run on and the two players driven through it (MPD, Audacious), the
# tag writer (a group of songs put in place while the next is written) and the library read
# at a window's start on a thread of its own.
threaded=(utlThreadedFile_test utlReplaceFile_test utlStrFifo_test utlIFifo_test SongFolders_test SongSelect_test Maintenance_test PlayerThread_test iTunesAPI_test WinampAPIObj_test TagWriter_test LibraryLoader_test)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_TSAN=ON -DORVELLA_BENCH=OFF >/dev/null
cmake --build build-tsan --target "${threaded[@]}"
# die_after_fork=0: the players are started as children that only exec.
for t in "${threaded[@]}"; do
  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="suppressions=$sup/tsan.supp halt_on_error=1 second_deadlock_stack=1 die_after_fork=0" \
    "build-tsan/tests/$t" --gtest_brief=1
done

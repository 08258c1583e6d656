#!/usr/bin/env bash
# Builds everything and runs every test; then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer; the threaded parts (the
# coach, the simulator's threads, training: the strategy and coach suites)
# under ThreadSanitizer; and, when clang is there, each fuzz target for a
# little while (FUZZ_SECONDS, 30 by default), each with its log.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
bash "$top/scripts/ensure-packages.sh"

echo "== the build and the tests"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$top/build" -j"$jobs"
(cd "$top/build" && ctest --output-on-failure -j"$jobs")

echo "== the tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLY_SANITIZE=ON \
  -DTALLY_BUILD_BENCHMARKS=OFF
cmake --build "$top/build-sanitize" -j"$jobs"
# The only suppression is the known leak inside ncurses' terminal set-up.
(
  export ASAN_OPTIONS="detect_leaks=1"
  export LSAN_OPTIONS="suppressions=$top/tests/sanitizers/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cd "$top/build-sanitize" && ctest --output-on-failure -j"$jobs"
)

echo "== the threaded parts under ThreadSanitizer: the strategy and coach suites"
cmake -S "$top" -B "$top/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLY_THREAD_SANITIZE=ON \
  -DTALLY_BUILD_BENCHMARKS=OFF
cmake --build "$top/build-tsan" -j"$jobs" --target strategy_tests coach_tests
(
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  # The check for POPCNT copies looks at the release build's machine code:
  # this build makes no such copies.
  cd "$top/build-tsan" && ctest --output-on-failure -j"$jobs" -L '^(strategy|coach)$' \
    -E 'TheProgramCountsBitsWithPopcntOnlyWhereTheProcessorHasIt'
)

if command -v clang++ >/dev/null 2>&1; then
  echo "== the fuzz targets: the score file reader, the key decoder, the mouse reports, the values file, the history, what is printed of it"
  logs="$top/build-fuzz/logs"
  mkdir -p "$logs"
  for target in score_file key_decoder mouse_report value_file history records; do
    log="$logs/$target.log"
    if bash "$top/scripts/fuzz.sh" "$target" "${FUZZ_SECONDS:-30}" >"$log" 2>&1; then
      runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
      echo "fuzz $target: ${runs:-?} runs, no fault (log: $log)"
    else
      echo "fuzz $target: FAILED (log: $log); its end:"
      tail -n 40 "$log"
      exit 1
    fi
  done
else
  echo "== no clang++: the fuzz targets are not built"
fi

# Last, as it installs the game on this machine for a moment: the Debian
# package, built, installed, checked as a player meets it, and purged.
if [ "$(id -u)" -eq 0 ]; then
  echo "== the Debian package: built, installed, checked and purged"
  PACKAGE_JOBS="$jobs" bash "$top/scripts/package.sh"
  bash "$top/tests/package/install_test.sh" "$top"/build-package/tally-mosaics_*.deb
else
  echo "== the Debian package's install test: skipped, it installs the package and needs root"
fi

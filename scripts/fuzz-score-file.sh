#!/usr/bin/env bash
# Builds the score file reader's fuzz target (the CMake target score_file_fuzz,
# clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs it.
#   scripts/fuzz-score-file.sh [seconds]   (default 60)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="$top/build-fuzz"
compiler="$(command -v clang++-14 || command -v clang++)"
cmake -S "$top" -B "$out" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLY_FUZZ=ON \
  -DTALLY_BUILD_TESTS=OFF -DTALLY_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$out" --target score_file_fuzz -j"$(nproc)"
# A few real files to start from.
mkdir -p "$out/corpus"
printf '"Sam","12-21-1989",87\r\n' > "$out/corpus/saved"
printf 'Sam,12-21-1989,87\r\n"Smith, J","12-20-1989",-3\n' > "$out/corpus/unquoted"
printf '"A","d",1\r\n\x1a"B","d",2' > "$out/corpus/eof-byte"
cd "$out"
./fuzz/score_file_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus

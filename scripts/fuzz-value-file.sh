#!/usr/bin/env bash
# Builds the values file reader's fuzz target with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs it.
#   scripts/fuzz-value-file.sh [seconds]   (default 60)
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
out="$top/build-fuzz"
mkdir -p "$out/values-corpus"
compiler="$(command -v clang++-14 || command -v clang++)"
"$compiler" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$top" "$top/fuzz/value_file_fuzz.cpp" "$top/strategy/value_file.cpp" "$top/strategy/value_model.cpp" \
  "$top/strategy/points.cpp" "$top/strategy/fast_hand.cpp" "$top/cards/hand_table.cpp" "$top/cards/hand_evaluation.cpp" \
  -o "$out/value_file_fuzz"
# Small files of the format, for tables of any size the header gives, and a
# short stretch of a real one.
seal() { python3 -c '
import sys
data = sys.stdin.buffer.read()
h = 0xcbf29ce484222325
for b in data:
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
sys.stdout.buffer.write(data + h.to_bytes(8, "little"))'; }
printf 'tmosaics-values 1\nlayout lines-1 2 1\npoints 100,75,50,25,20,15,10,5,2,0\ntrained seed\n\n\0\0\x80\x3f\0\0\0\x40\0\0\x40\x40' | seal > "$out/values-corpus/small"
printf 'tmosaics-values 1\nlayout x 0\npoints 1,2,3,4,5,6,7,8,9,10\n\n' | seal > "$out/values-corpus/empty-table"
head -c 600 "$top/data/american.tmv" > "$out/values-corpus/real-start"
cd "$out"
./value_file_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 values-corpus

#!/usr/bin/env bash
# Builds one of the fuzz targets in fuzz/ with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs it (needs clang).
#   scripts/fuzz.sh key_decoder [seconds]   (default 60)
#   scripts/fuzz.sh mouse_report [seconds]
#   scripts/fuzz.sh score_file [seconds]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?which target: key_decoder, mouse_report or score_file}"
seconds="${2:-60}"
if [ "$target" = score_file ]; then
  exec "$top/scripts/fuzz-score-file.sh" "$seconds"
fi
case "$target" in
  key_decoder) sources=("$top/console/terminal/key_translation.cpp" "$top/console/code_page.cpp") ;;
  mouse_report) sources=("$top/console/terminal/mouse_queue.cpp") ;;
  *) echo "fuzz.sh: no fuzz target \"$target\"" >&2; exit 2 ;;
esac
out="$top/build-fuzz/$target"
mkdir -p "$out/corpus"
compiler="$(command -v clang++-14 || command -v clang++)"
"$compiler" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$top" "$top/fuzz/${target}_fuzz.cpp" "${sources[@]}" -o "$out/${target}_fuzz"
# A few real inputs to start from.
if [ "$target" = key_decoder ]; then
  printf '\001a\033[A\033[5~\033OP\033[[A\r\177' > "$out/corpus/keys"
  printf '\003\033[M N9\033[<0;46;25M\033[<0;46;25m\033[99~y' > "$out/corpus/mouse-reports"
  printf '\007\303\251\342\231\245\033[1;5A\033' > "$out/corpus/utf8"
else
  printf '\000\000\000\000\057\000\000\000\004\001\000\000\000\057\000\000\000\004\000\000\000\001\002\002' \
    > "$out/corpus/click"
fi
cd "$out"
"./${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus

#!/usr/bin/env bash
# Builds one of the fuzz targets in fuzz/ (the CMake targets <name>_fuzz,
# clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs it (needs clang).
#   scripts/fuzz.sh key_decoder [seconds]   (default 60)
#   scripts/fuzz.sh mouse_report [seconds]
#   scripts/fuzz.sh score_file [seconds]
#   scripts/fuzz.sh value_file [seconds]
#   scripts/fuzz.sh history [seconds]
#   scripts/fuzz.sh records [seconds]
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:?which target: key_decoder, mouse_report, score_file, value_file, history or records}"
seconds="${2:-60}"
case "$target" in
  key_decoder | mouse_report | score_file | value_file | history | records) ;;
  *) echo "fuzz.sh: no fuzz target \"$target\"" >&2; exit 2 ;;
esac
build="$top/build-fuzz"
compiler="$(command -v clang++-14 || command -v clang++)"
cmake -S "$top" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLY_FUZZ=ON \
  -DTALLY_BUILD_TESTS=OFF -DTALLY_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target "${target}_fuzz" -j"$(nproc)"
out="$build/$target"
mkdir -p "$out/corpus"
# A few real inputs to start from.
case "$target" in
  key_decoder)
    printf '\001a\033[A\033[5~\033OP\033[[A\r\177' > "$out/corpus/keys"
    printf '\003\033[M N9\033[<0;46;25M\033[<0;46;25m\033[99~y' > "$out/corpus/mouse-reports"
    printf '\007\303\251\342\231\245\033[1;5A\033' > "$out/corpus/utf8"
    printf '\003\033[29~\033[4294967302~\033[200~12\033[201~\033[I\033[O\033[<0;4294967343;4M\033[<35;9;9m' \
      > "$out/corpus/unknown-and-far"
    ;;
  mouse_report)
    printf '\000\000\000\000\057\000\000\000\004\001\000\000\000\057\000\000\000\004\000\000\000\001\002\002' \
      > "$out/corpus/click"
    ;;
  score_file)
    printf '"Sam","12-21-1989",87\r\n' > "$out/corpus/saved"
    printf 'Sam,12-21-1989,87\r\n"Smith, J","12-20-1989",-3\n' > "$out/corpus/unquoted"
    printf '"A","d",1\r\n\x1a"B","d",2' > "$out/corpus/eof-byte"
    ;;
  value_file)
    # Small files of the format, for tables of any size the header gives,
    # and a short stretch of a real one.
    seal() { python3 -c '
import sys
data = sys.stdin.buffer.read()
h = 0xcbf29ce484222325
for b in data:
    h = ((h ^ b) * 0x100000001b3) & 0xffffffffffffffff
sys.stdout.buffer.write(data + h.to_bytes(8, "little"))'; }
    printf 'tmosaics-values 1\nlayout lines-1 2 1\npoints 100,75,50,25,20,15,10,5,2,0\ntrained seed\n\n\0\0\x80\x3f\0\0\0\x40\0\0\x40\x40' \
      | seal > "$out/corpus/small"
    printf 'tmosaics-values 1\nlayout x 0\npoints 1,2,3,4,5,6,7,8,9,10\n\n' | seal > "$out/corpus/empty-table"
    head -c 600 "$top/data/american.tmv" > "$out/corpus/real-start"
    ;;
  history)
    printf '%s\n' '{"v":1,"time":"2027-01-02T17:33:06Z","table":"american","deal":52502,"daily":false,"chosen":false,"cards":[13,11,38,23,48,31,49,18,47,32,3,20,8,30,29,5,27,21,9,2,50,14,35,28,1],"positions":[25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1],"total":87,"hints":false,"entered":true,"expert":112}' \
      > "$out/corpus/finished"
    printf '%s\n{"v":1,"ti' '{"v":1,"time":"t","table":"english","deal":7,"daily":true,"chosen":true,"cards":[44,18,34,32,23,21,33,22,28,43,16,5,2,20,14,42,13,45,46,51,7,24,27,15,36],"positions":[13,1],"total":null,"hints":true,"entered":false,"expert":null}' \
      > "$out/corpus/abandoned-then-cut"
    ;;
  records)
    printf '%s\n' '{"v":1,"time":"2027-01-02T17:33:06Z","table":"american","deal":52502,"daily":false,"chosen":false,"cards":[13,11,38,23,48,31,49,18,47,32,3,20,8,30,29,5,27,21,9,2,50,14,35,28,1],"positions":[25,24,23,22,21,20,19,18,17,16,15,14,13,12,11,10,9,8,7,6,5,4,3,2,1],"total":87,"hints":false,"entered":true,"expert":112}' \
      > "$out/corpus/finished"
    printf '%s\n' '{"v":1,"time":"\u001b[2J\u001b]0;owned\u0007","table":"english\u009b","deal":7,"daily":true,"chosen":true,"cards":[44,18,34,32,23,21,33,22,28,43,16,5,2,20,14,42,13,45,46,51,7,24,27,15,36],"positions":[13,1],"total":null,"hints":true,"entered":false,"expert":null}' \
      > "$out/corpus/escapes"
    printf 'AAAAAAE1TBiAAAAAAAAAAAAAAACX' > "$out/corpus/share-code"
    ;;
esac
cd "$out"
"$build/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 corpus

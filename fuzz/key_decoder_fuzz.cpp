// Feeds arbitrary terminal input to the key decoder, in pieces of arbitrary
// sizes as reads deliver them, and the same bytes to the page's decoder of
// browser keys. Every key it gives must be one the game knows (a byte, or 0
// and a scan code), and once no more input is coming nothing may stay
// behind. Mouse reports come out whole, their numbers
// saturated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backends/terminal/function_keys.hpp"

namespace {

void CheckKey(const tally::KeyMeaning& meaning) {
  using Kind = tally::KeyMeaning::Kind;
  switch (meaning.kind) {
    case Kind::kKey:
      if (!(meaning.bytes.size() == 1 || (meaning.bytes.size() == 2 && meaning.bytes[0] == '\0'))) std::abort();
      break;
    case Kind::kInterrupt:
    case Kind::kSuspend:
      if (!meaning.bytes.empty()) std::abort();
      break;
    case Kind::kNothing:
      std::abort();  // the decoder skips what means nothing
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the sizes of the pieces; the rest is the input.
  const std::size_t piece = 1 + data[0] % 16;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  tally::RawKeyDecoder decoder;
  std::size_t keys = 0;
  for (std::size_t at = 0; at < input.size(); at += piece) {
    decoder.Feed(input.substr(at, piece));
    while (auto key = decoder.Next(false)) {
      CheckKey(*key);
      ++keys;
    }
    // Whatever is left is the start of a sequence that may go on.
    if (!decoder.Empty() && !decoder.Unfinished()) std::abort();
  }
  while (auto key = decoder.Next(true)) {
    CheckKey(*key);
    ++keys;
  }
  if (!decoder.Empty() || keys > input.size()) std::abort();

  // The same input with the mouse reports given too: every report's cell
  // is saturated, never wrapped round, and a report is at least six bytes.
  tally::RawKeyDecoder with_mouse;
  std::size_t things = 0;
  const auto check = [&](const tally::TerminalInput& got) {
    ++things;
    if (!got.mouse) {
      CheckKey(got.key);
      return;
    }
    const tally::MouseReport& report = *got.mouse;
    if (got.key.kind != tally::KeyMeaning::Kind::kNothing) std::abort();
    if (report.column < -32 || report.column > tally::MouseReport::kFar) std::abort();
    if (report.row < -32 || report.row > tally::MouseReport::kFar) std::abort();
    if (report.button < -1 || report.button > 2) std::abort();
  };
  for (std::size_t at = 0; at < input.size(); at += piece) {
    with_mouse.Feed(input.substr(at, piece));
    while (auto got = with_mouse.NextInput(false)) check(*got);
  }
  while (auto got = with_mouse.NextInput(true)) check(*got);
  if (!with_mouse.Empty() || things > input.size()) std::abort();

  // The input as a browser's key value, with the piece size as the
  // modifiers: a key the page takes is one the game knows, and never an
  // end of the program.
  const tally::KeyMeaning page_key = tally::MeaningOfBrowserKey({input, data[0] & 15u});
  if (page_key.kind == tally::KeyMeaning::Kind::kKey) CheckKey(page_key);
  else if (page_key.kind != tally::KeyMeaning::Kind::kNothing) std::abort();

  // Characters as curses gives them, four bytes at a time.
  for (std::size_t at = 1; at + 4 <= size; at += 4) {
    std::uint32_t character = 0;
    for (std::size_t k = 0; k < 4; ++k) character = character << 8 | data[at + k];
    const tally::KeyMeaning meaning = tally::MeaningOfCharacter(character);
    if (meaning.kind != tally::KeyMeaning::Kind::kNothing) CheckKey(meaning);
    const tally::KeyMeaning function_key = tally::MeaningOfFunctionKey(static_cast<int>(character));
    if (function_key.kind != tally::KeyMeaning::Kind::kNothing) CheckKey(function_key);
  }
  return 0;
}

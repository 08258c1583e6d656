#include "devices/key_translation.hpp"

#include <algorithm>
#include <array>

#include "platform/code_page.hpp"
#include "platform/platform.hpp"

namespace tally {

namespace {

constexpr unsigned char kEsc = 27;

// The scan code for the number n of a "CSI n ~" sequence.
std::optional<std::uint8_t> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kInsert;
    case 3: return scan::kDelete;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPageUp;
    case 6: return scan::kPageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint8_t>(scan::kF1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint8_t>(scan::kF1 + 5 + n - 17);
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return std::nullopt;
  }
}

// The scan code for the final letter of "CSI A", "SS3 P" and the like.
std::optional<std::uint8_t> LetterKey(char letter) {
  switch (letter) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return scan::kRight;
    case 'D': return scan::kLeft;
    case 'E': return scan::kCentre;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'Z': return scan::kShiftTab;
    case 'P': return scan::kF1;
    case 'Q': return static_cast<std::uint8_t>(scan::kF1 + 1);
    case 'R': return static_cast<std::uint8_t>(scan::kF1 + 2);
    case 'S': return static_cast<std::uint8_t>(scan::kF1 + 3);
    default: return std::nullopt;
  }
}

KeyMeaning FromScan(std::optional<std::uint8_t> code) { return code ? ExtendedKey(*code) : KeyMeaning{}; }

// Bytes in a UTF-8 sequence with this lead byte; 0 for a byte that cannot lead.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The numbers of a CSI sequence's parameters ("2", "1;5", "0;46;25"). Each
// saturates at MouseReport::kFar: no key and no screen has a number that
// large, and a longer run of digits must not wrap round to a small one.
struct Numbers {
  std::array<int, 4> values{};
  int count = 0;
  bool valid = true;  // only digits and semicolons, each number present
};

Numbers NumbersOf(std::string_view text) {
  Numbers numbers;
  if (text.empty()) return numbers;
  bool digits = false;
  int value = 0;
  const auto close = [&] {
    if (!digits) numbers.valid = false;
    if (numbers.count < static_cast<int>(numbers.values.size())) numbers.values[static_cast<std::size_t>(numbers.count)] = value;
    ++numbers.count;
    digits = false;
    value = 0;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = std::min(MouseReport::kFar, value * 10 + (c - '0'));
      digits = true;
    } else if (c == ';') {
      close();
    } else {
      numbers.valid = false;
    }
  }
  close();
  return numbers;
}

// The report for a button code and a cell. Wheel turns mean nothing to
// the game.
std::optional<MouseReport> ReportOf(int code, int column, int row, bool release) {
  if (code & 64) return std::nullopt;
  MouseReport report;
  report.column = column;
  report.row = row;
  if (code & 32) {
    report.action = MouseReport::Action::kMove;
  } else if ((code & 3) == 3) {  // no button: X10's way of saying only that the buttons are up
    report.action = MouseReport::Action::kRelease;
    report.button = -1;
  } else if (release) {
    report.action = MouseReport::Action::kRelease;
    report.button = code & 3;
  } else {
    report.action = MouseReport::Action::kPress;
    report.button = code & 3;
  }
  return report;
}

// "ESC [ M" and three bytes, each 32 more than its value.
std::optional<MouseReport> X10Report(unsigned char code, unsigned char column, unsigned char row) {
  if (code < 32) return std::nullopt;
  return ReportOf(code - 32, column - 32, row - 32, false);
}

// "ESC [ < code ; column ; row M" for a press or a move, "m" for a release.
std::optional<MouseReport> SgrReport(std::string_view parameters, char final) {
  const Numbers numbers = NumbersOf(parameters);
  if (!numbers.valid || numbers.count != 3 || (final != 'M' && final != 'm')) return std::nullopt;
  return ReportOf(numbers.values[0], numbers.values[1], numbers.values[2], final == 'm');
}

}  // namespace

KeyMeaning PlainKey(std::uint8_t code) { return {KeyMeaning::Kind::kKey, std::string(1, static_cast<char>(code))}; }

KeyMeaning ExtendedKey(std::uint8_t scan_code) {
  return {KeyMeaning::Kind::kKey, std::string{'\0', static_cast<char>(scan_code)}};
}

KeyMeaning MeaningOfCharacter(std::uint32_t character) {
  switch (character) {
    case 3: return {KeyMeaning::Kind::kInterrupt, {}};
    case 26: return {KeyMeaning::Kind::kSuspend, {}};
    case 10: case 13: return PlainKey(13);
    case 8: case 127: return PlainKey(8);
    default: break;
  }
  if (character < 128) return PlainKey(static_cast<std::uint8_t>(character));
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return {};
  const std::string code = Cp437(Utf8Of(static_cast<char32_t>(character)));
  if (code.size() != 1 || code[0] == '?') return ExtendedKey(KeyboardDevice::kNoGlyphScanCode);
  return PlainKey(static_cast<std::uint8_t>(code[0]));
}

KeyMeaning MeaningOfBrowserKey(const BrowserKey& browser_key) {
  if (browser_key.modifiers & (BrowserKey::kControl | BrowserKey::kAlt | BrowserKey::kMeta)) return {};
  struct Named {
    std::string_view key;
    KeyMeaning meaning;
  };
  static const Named kNamed[] = {
      {"Enter", PlainKey(13)},          {"Backspace", PlainKey(8)},       {"Escape", PlainKey(kEsc)},
      {"ArrowUp", ExtendedKey(scan::kUp)}, {"ArrowDown", ExtendedKey(scan::kDown)},
      {"ArrowLeft", ExtendedKey(scan::kLeft)}, {"ArrowRight", ExtendedKey(scan::kRight)},
      {"Home", ExtendedKey(scan::kHome)}, {"End", ExtendedKey(scan::kEnd)},
      {"PageUp", ExtendedKey(scan::kPageUp)}, {"PageDown", ExtendedKey(scan::kPageDown)},
      {"Insert", ExtendedKey(scan::kInsert)}, {"Delete", ExtendedKey(scan::kDelete)},
      {"Clear", ExtendedKey(scan::kCentre)}, {"F1", ExtendedKey(scan::kF1)},
      {"F2", ExtendedKey(scan::kF1 + 1)},  {"F3", ExtendedKey(scan::kF1 + 2)}, {"F4", ExtendedKey(scan::kF1 + 3)},
      {"F5", ExtendedKey(scan::kF1 + 4)},  {"F6", ExtendedKey(scan::kF1 + 5)}, {"F7", ExtendedKey(scan::kF1 + 6)},
      {"F8", ExtendedKey(scan::kF1 + 7)},  {"F9", ExtendedKey(scan::kF1 + 8)}, {"F10", ExtendedKey(scan::kF10)},
      {"F11", ExtendedKey(scan::kF11)},   {"F12", ExtendedKey(scan::kF12)},
  };
  if (browser_key.key == "Tab")
    return (browser_key.modifiers & BrowserKey::kShift) ? ExtendedKey(scan::kShiftTab) : PlainKey(9);
  for (const Named& named : kNamed) {
    if (named.key == browser_key.key) return named.meaning;
  }
  // A key value of one character is that character typed; any other names
  // a key that types nothing.
  const std::string_view key = browser_key.key;
  if (key.empty()) return {};
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = Utf8Length(lead);
  if (length == 0 || key.size() != length) return {};
  if (length == 1) return PlainKey(lead);  // ASCII as it is, control characters too
  std::uint32_t character = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(key[k]);
    if ((next & 0xC0) != 0x80) return {};
    character = (character << 6) | (next & 0x3F);
  }
  return MeaningOfCharacter(character);
}

std::size_t RawKeyDecoder::Sequence(TerminalInput& input) const {
  const auto lead = static_cast<unsigned char>(buffer_[0]);
  input = {};
  if (lead >= 0x80 && one_byte_locale_) {
    const char32_t character = locale_bytes_[lead - 0x80];
    if (character != 0) input.key = MeaningOfCharacter(character);
    return 1;
  }
  if (lead != kEsc) return Utf8Character(input.key);
  return EscapeSequence(input);
}

// A character in UTF-8; a broken one is skipped as far as it was read.
std::size_t RawKeyDecoder::Utf8Character(KeyMeaning& meaning) const {
  const std::string& b = buffer_;
  const auto lead = static_cast<unsigned char>(b[0]);
  const std::size_t length = Utf8Length(lead);
  if (length == 0) return 1;  // a stray continuation byte: nothing
  if (length == 1) {
    meaning = MeaningOfCharacter(lead);
    return 1;
  }
  if (b.size() < length) return 0;
  std::uint32_t c = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(b[k]);
    if ((next & 0xC0) != 0x80) return k;
    c = (c << 6) | (next & 0x3F);
  }
  meaning = MeaningOfCharacter(c);
  return length;
}

// What starts with Esc: Esc itself, SS3 keys, X10 mouse reports, the Linux
// console's function keys, and control sequences.
std::size_t RawKeyDecoder::EscapeSequence(TerminalInput& input) const {
  const std::string& b = buffer_;
  KeyMeaning& meaning = input.key;
  if (b.size() < 2) return 0;
  if (b[1] == 'O') {  // SS3: keypad and function keys of the application mode
    if (b.size() < 3) return 0;
    if (b[2] == 'M') {
      meaning = PlainKey(13);
    } else {
      meaning = FromScan(LetterKey(b[2]));
    }
    return 3;
  }
  if (b[1] != '[') {
    meaning = PlainKey(kEsc);  // Esc followed by an ordinary key (Alt and a key)
    return 1;
  }
  if (b.size() < 3) return 0;
  if (b[2] == 'M') {  // an X10 mouse report: three bytes follow
    if (b.size() < 6) return 0;
    input.mouse = X10Report(static_cast<unsigned char>(b[3]), static_cast<unsigned char>(b[4]),
                            static_cast<unsigned char>(b[5]));
    return 6;
  }
  if (b[2] == '[') {  // the Linux console's F1 to F5
    if (b.size() < 4) return 0;
    if (b[3] >= 'A' && b[3] <= 'E') meaning = ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + b[3] - 'A'));
    return 4;
  }
  return ControlSequence(input);
}

// CSI: parameter bytes, intermediate bytes, one final byte. An SGR mouse
// report, a key, or, taken whole, nothing.
std::size_t RawKeyDecoder::ControlSequence(TerminalInput& input) const {
  const std::string& b = buffer_;
  std::size_t i = 2;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
  if (i >= b.size()) return 0;
  const char final = b[i];
  if (final < 0x40 || final > 0x7E) {
    input.key = PlainKey(kEsc);  // not a sequence after all
    return 1;
  }
  const std::string_view parameters = std::string_view(b).substr(2, i - 2);
  if (!parameters.empty() && parameters[0] == '<') {
    input.mouse = SgrReport(parameters.substr(1), final);
    return i + 1;
  }
  if (final == '~') {
    // Only a sequence of the plain "CSI n ~" form, or with a modifier after
    // it, is a key; bracketed paste's markers and any number no key has
    // mean nothing, however long.
    const Numbers numbers = NumbersOf(parameters);
    if (numbers.valid && numbers.count >= 1 && numbers.count <= 2) input.key = FromScan(TildeKey(numbers.values[0]));
  } else {
    input.key = FromScan(LetterKey(final));
  }
  return i + 1;
}

std::optional<TerminalInput> RawKeyDecoder::NextInput(bool complete) {
  while (!buffer_.empty()) {
    TerminalInput input;
    std::size_t length = Sequence(input);
    if (length == 0) {
      if (!complete) return std::nullopt;
      // No more input is coming: the unfinished sequence stands for the keys
      // it starts with. A lone Esc is the Esc key; an unfinished character is
      // dropped.
      input = {};
      if (static_cast<unsigned char>(buffer_[0]) == kEsc) input.key = PlainKey(kEsc);
      length = 1;
    }
    buffer_.erase(0, length);
    if (input.mouse || input.key.kind != KeyMeaning::Kind::kNothing) return input;
  }
  return std::nullopt;
}

std::optional<KeyMeaning> RawKeyDecoder::Next(bool complete) {
  while (auto input = NextInput(complete)) {
    if (!input->mouse) return input->key;
  }
  return std::nullopt;
}

bool RawKeyDecoder::Unfinished() const {
  if (buffer_.empty()) return false;
  TerminalInput input;
  return Sequence(input) == 0;
}

}  // namespace tally

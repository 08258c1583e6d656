// What the player's keys mean to the game, whichever machine reads them:
// the terminal, the web page or the scripted machine. The game knows the PC
// keyboard: plain keys are code page 437 bytes, extended keys a 0 and a scan
// code, Enter is 13 and Backspace 8 whatever the terminal or browser sends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tally {

struct KeyMeaning {
  enum class Kind {
    kNothing,    // a key the game has no code for, or a mouse report to skip
    kKey,        // bytes for the keyboard queue
    kInterrupt,  // Ctrl-C: the program ends as on SIGINT
    kSuspend,    // Ctrl-Z: the program stops as on SIGTSTP
  };
  Kind kind = Kind::kNothing;
  std::string bytes;  // one byte, or 0 and a scan code

  bool operator==(const KeyMeaning&) const = default;
};

// Scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kCentre = 76, kRight = 77,
                              kEnd = 79, kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83,
                              kShiftTab = 15, kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
}

KeyMeaning PlainKey(std::uint8_t code);
KeyMeaning ExtendedKey(std::uint8_t scan_code);

// A character typed on the terminal (a Unicode code point as curses gives
// it): control characters, ASCII, and the other characters of code page 437
// by their glyph. A character without a code page 437 code is the extended
// key KeyboardDevice::kNoGlyphScanCode; what is no character at all (a
// surrogate, a value past Unicode) means nothing.
KeyMeaning MeaningOfCharacter(std::uint32_t character);

// A key as a browser reports it: the KeyboardEvent's key value ("a", "é",
// "Enter", "ArrowUp", "Shift", "Dead") and the modifiers held.
struct BrowserKey {
  enum Modifier : unsigned { kShift = 1, kControl = 2, kAlt = 4, kMeta = 8 };
  std::string_view key;
  unsigned modifiers = 0;
};

// What a browser's key means to the game. A key with Ctrl, Alt or Meta held
// is the browser's own (copy, reload, ...) and means nothing, and so do the
// keys that type nothing the game knows (Shift, Dead, media keys): the page
// leaves those to the browser. A typed character means its code page 437
// code as on the terminal; Shift-Tab, the arrows and the function keys are
// extended keys.
KeyMeaning MeaningOfBrowserKey(const BrowserKey& key);

// A mouse report of the terminal (X10 or SGR form). Cells are 1-based as
// the terminal counts them; a number too large for any screen saturates at
// kFar rather than wrapping round onto a cell of the screen.
struct MouseReport {
  static constexpr int kFar = 100000;
  enum class Action { kPress, kRelease, kMove };
  Action action = Action::kMove;
  int button = 0;  // 0 left, 1 middle, 2 right; -1 a release that does not say which
  int column = 0;
  int row = 0;

  bool operator==(const MouseReport&) const = default;
};

// One thing the terminal sent: a key, or a mouse report.
struct TerminalInput {
  KeyMeaning key;
  std::optional<MouseReport> mouse;  // set for a mouse report, the key then means nothing
};

// The keys and mouse reports of raw terminal input, decoded by the game
// itself whatever the terminal type says. Escape sequences of the common
// terminals become extended keys; any other sequence is taken whole and
// means nothing, so that its bytes never reach the game as typed keys.
class RawKeyDecoder {
 public:
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // Bytes 128-255 are characters of a locale's one-byte character set (the
  // characters of those bytes, 0 for none) rather than UTF-8.
  void UseLocaleBytes(const std::array<char32_t, 128>& characters) {
    locale_bytes_ = characters;
    one_byte_locale_ = true;
  }
  // The next key of the input fed so far, mouse reports skipped. An
  // unfinished sequence at the end waits for more input unless `complete`
  // says that no more is coming, in which case a lone Esc is the Esc key.
  std::optional<KeyMeaning> Next(bool complete);
  // The same with the mouse reports given too.
  std::optional<TerminalInput> NextInput(bool complete);
  // True when the input ends inside a sequence that may go on.
  bool Unfinished() const;
  bool Empty() const { return buffer_.empty(); }

 private:
  // The length of the sequence at the start of the buffer and its meaning;
  // length 0 when it is not complete yet.
  std::size_t Sequence(TerminalInput& input) const;
  std::size_t Utf8Character(KeyMeaning& meaning) const;
  std::size_t EscapeSequence(TerminalInput& input) const;
  std::size_t ControlSequence(TerminalInput& input) const;
  std::string buffer_;
  bool one_byte_locale_ = false;
  std::array<char32_t, 128> locale_bytes_{};
};

}  // namespace tally

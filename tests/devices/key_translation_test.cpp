// Keys from the terminal and the page as the game's PC keyboard codes: what curses
// reports, and raw terminal input while the terminal shows its own screen.
#include "devices/key_translation.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tally {
namespace {

using Kind = KeyMeaning::Kind;

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s += static_cast<char>(c);
  return s;
}

TEST(TypedCharacters, EnterBackspaceAndControlKeys) {
  EXPECT_EQ(MeaningOfCharacter(10).bytes, Bytes({13}));
  EXPECT_EQ(MeaningOfCharacter(13).bytes, Bytes({13}));
  EXPECT_EQ(MeaningOfCharacter(127).bytes, Bytes({8}));
  EXPECT_EQ(MeaningOfCharacter(8).bytes, Bytes({8}));
  EXPECT_EQ(MeaningOfCharacter(27).bytes, Bytes({27}));
  EXPECT_EQ(MeaningOfCharacter(9).bytes, Bytes({9}));
  EXPECT_EQ(MeaningOfCharacter(3).kind, Kind::kInterrupt);
  EXPECT_EQ(MeaningOfCharacter(26).kind, Kind::kSuspend);
  EXPECT_EQ(MeaningOfCharacter('y').bytes, "y");
}

TEST(TypedCharacters, TakeTheirCodePage437Code) {
  EXPECT_EQ(MeaningOfCharacter(U'é').bytes, Bytes({130}));
  EXPECT_EQ(MeaningOfCharacter(U'Ñ').bytes, Bytes({165}));
  EXPECT_EQ(MeaningOfCharacter(U'½').bytes, Bytes({171}));
  EXPECT_EQ(MeaningOfCharacter(U'░').bytes, Bytes({176}));
  // No code: not a '?' but a key of its own, which a question can refuse.
  for (char32_t character : {U'€', U'中', U'Ł'}) {
    const KeyMeaning meaning = MeaningOfCharacter(character);
    EXPECT_EQ(meaning.kind, Kind::kKey);
    EXPECT_EQ(meaning.bytes, std::string({'\0', static_cast<char>(KeyboardDevice::kNoGlyphScanCode)}));
  }
  // No character at all: nothing reaches the game.
  EXPECT_EQ(MeaningOfCharacter(0xD800).kind, Kind::kNothing);
  EXPECT_EQ(MeaningOfCharacter(0x110000).kind, Kind::kNothing);
}

std::vector<KeyMeaning> DecodeAll(const std::string& input) {
  RawKeyDecoder decoder;
  decoder.Feed(input);
  std::vector<KeyMeaning> keys;
  while (auto key = decoder.Next(true)) keys.push_back(*key);
  return keys;
}

// Keys as the browser reports them, and what the page's game takes them for.
TEST(BrowserKeys, EachKeyTakesTheMeaningTheTerminalGivesIt) {
  constexpr unsigned kShift = BrowserKey::kShift;
  struct Case {
    std::string_view key;
    unsigned modifiers;
    Kind kind;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"a", 0, Kind::kKey, "a"},
      {"A", kShift, Kind::kKey, "A"},
      {"7", 0, Kind::kKey, "7"},
      {" ", 0, Kind::kKey, " "},
      {"Enter", 0, Kind::kKey, Bytes({13})},
      {"Enter", kShift, Kind::kKey, Bytes({13})},
      {"Backspace", 0, Kind::kKey, Bytes({8})},
      {"Escape", 0, Kind::kKey, Bytes({27})},
      {"Tab", 0, Kind::kKey, Bytes({9})},
      {"Tab", kShift, Kind::kKey, Bytes({0, 15})},
      {"ArrowUp", 0, Kind::kKey, Bytes({0, 72})},
      {"ArrowDown", 0, Kind::kKey, Bytes({0, 80})},
      {"ArrowLeft", 0, Kind::kKey, Bytes({0, 75})},
      {"ArrowRight", kShift, Kind::kKey, Bytes({0, 77})},
      {"Home", 0, Kind::kKey, Bytes({0, 71})},
      {"End", 0, Kind::kKey, Bytes({0, 79})},
      {"PageUp", 0, Kind::kKey, Bytes({0, 73})},
      {"PageDown", 0, Kind::kKey, Bytes({0, 81})},
      {"Insert", 0, Kind::kKey, Bytes({0, 82})},
      {"Delete", 0, Kind::kKey, Bytes({0, 83})},
      {"Clear", 0, Kind::kKey, Bytes({0, 76})},  // the keypad's 5 without Num Lock
      {"F1", 0, Kind::kKey, Bytes({0, 59})},
      {"F5", 0, Kind::kKey, Bytes({0, 63})},
      {"F10", 0, Kind::kKey, Bytes({0, 68})},
      {"F11", 0, Kind::kKey, Bytes({0, 133})},
      {"F12", 0, Kind::kKey, Bytes({0, 134})},
      // Characters beyond ASCII by their code page 437 code, or the key
      // that every question refuses when the code page has none.
      {"\u00e9", 0, Kind::kKey, Bytes({130})},
      {"\u00d1", kShift, Kind::kKey, Bytes({165})},
      {"\u00bd", 0, Kind::kKey, Bytes({171})},
      {"\u20ac", 0, Kind::kKey, Bytes({0, KeyboardDevice::kNoGlyphScanCode})},
      {"\U0001F600", 0, Kind::kKey, Bytes({0, KeyboardDevice::kNoGlyphScanCode})},
      // With Ctrl, Alt or Meta the key is the browser's: copy, reload, ...
      {"c", BrowserKey::kControl, Kind::kNothing, ""},
      {"r", BrowserKey::kMeta, Kind::kNothing, ""},
      {"F4", BrowserKey::kAlt, Kind::kNothing, ""},
      {"Enter", BrowserKey::kControl | kShift, Kind::kNothing, ""},
      // Keys that type nothing the game knows.
      {"Shift", kShift, Kind::kNothing, ""},
      {"Control", BrowserKey::kControl, Kind::kNothing, ""},
      {"Dead", 0, Kind::kNothing, ""},
      {"AudioVolumeUp", 0, Kind::kNothing, ""},
      {"F13", 0, Kind::kNothing, ""},
      {"Unidentified", 0, Kind::kNothing, ""},
      {"", 0, Kind::kNothing, ""},
      {"ab", 0, Kind::kNothing, ""},           // two characters: an input method's, not a key
      {"e\u0301", 0, Kind::kNothing, ""},     // a letter and a combining accent
      {"\xed\xa0\x80", 0, Kind::kNothing, ""},  // a lone surrogate as the page passes it on
      {"\xc3", 0, Kind::kNothing, ""},         // a broken character
  };
  for (const Case& c : cases) {
    const KeyMeaning meaning = MeaningOfBrowserKey({c.key, c.modifiers});
    EXPECT_EQ(meaning.kind, c.kind) << "key \"" << c.key << "\" modifiers " << c.modifiers;
    EXPECT_EQ(meaning.bytes, c.bytes) << "key \"" << c.key << "\" modifiers " << c.modifiers;
  }
}

// The page reports Ctrl-C and Ctrl-Z with the key's letter, which the
// browser keeps; a control character itself, as a script could send it,
// is the byte as typed, never the end of the program.
TEST(BrowserKeys, ControlCharactersAreBytesNotSignals) {
  EXPECT_EQ(MeaningOfBrowserKey({"\x03", 0}), PlainKey(3));
  EXPECT_EQ(MeaningOfBrowserKey({"\x1a", 0}), PlainKey(26));
  EXPECT_EQ(MeaningOfBrowserKey({"\x7f", 0}), PlainKey(127));
}

TEST(RawKeys, SequencesOfCommonTerminals) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"\x1b[A", Bytes({0, 72})},    {"\x1b[B", Bytes({0, 80})},   {"\x1b[D", Bytes({0, 75})},
      {"\x1b[C", Bytes({0, 77})},    {"\x1bOA", Bytes({0, 72})},   {"\x1b[H", Bytes({0, 71})},
      {"\x1b[F", Bytes({0, 79})},    {"\x1b[1~", Bytes({0, 71})},  {"\x1b[4~", Bytes({0, 79})},
      {"\x1b[5~", Bytes({0, 73})},   {"\x1b[6~", Bytes({0, 81})},  {"\x1b[2~", Bytes({0, 82})},
      {"\x1b[3~", Bytes({0, 83})},   {"\x1bOP", Bytes({0, 59})},   {"\x1bOS", Bytes({0, 62})},
      {"\x1b[15~", Bytes({0, 63})},  {"\x1b[21~", Bytes({0, 68})}, {"\x1b[23~", Bytes({0, 133})},
      {"\x1b[24~", Bytes({0, 134})}, {"\x1b[[A", Bytes({0, 59})},  {"\x1b[1;5A", Bytes({0, 72})},
      {"\x1bOM", Bytes({13})},       {"\r", Bytes({13})},          {"\n", Bytes({13})},
      {"\x7f", Bytes({8})},          {"\xc3\xa9", Bytes({130})},   {"\xe2\x99\xa5", Bytes({3})},
  };
  for (const auto& [input, bytes] : table) {
    const auto keys = DecodeAll(input);
    ASSERT_EQ(keys.size(), 1u) << "input of " << input.size() << " bytes";
    EXPECT_EQ(keys[0].bytes, bytes) << "input of " << input.size() << " bytes";
  }
}

TEST(RawKeys, MouseReportsAndUnknownSequencesAreSkippedWhole) {
  // An X10 press whose coordinate bytes would read as "N" and "9", an SGR
  // report, an unknown CSI sequence: none of them is a key.
  EXPECT_TRUE(DecodeAll("\x1b[M N9\x1b[<0;46;25M\x1b[<0;46;25m\x1b[99~").empty());
  const auto keys = DecodeAll("\x1b[M N9y");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].bytes, "y");
}

TEST(RawKeys, NumbersTooLargeForAnyKeyMeanNothing) {
  // The number of a CSI sequence saturates instead of overflowing; the key
  // after it comes through.
  const std::vector<std::string> inputs = {"\x1b[99999999999~", "\x1b[2147483648~", "\x1b[" + std::string(400, '9') + "~",
                                           "\x1b[99999999999;5~", "\x1b[000000000000000000002~"};
  for (const std::string& input : inputs) {
    const auto keys = DecodeAll(input + "y");
    ASSERT_FALSE(keys.empty()) << input;
    EXPECT_EQ(keys.back().bytes, "y") << input;
    if (input.find("0000000000") != std::string::npos) {
      ASSERT_EQ(keys.size(), 2u);
      EXPECT_EQ(keys[0].bytes, Bytes({0, 82}));  // leading zeros: still Insert
    } else {
      EXPECT_EQ(keys.size(), 1u) << input;
    }
  }
}

TEST(RawKeys, UnknownSequencesAreTakenWholeAndMeanNothing) {
  // Keys this game has no use for, numbers past any key (which must not
  // wrap round to a key's), bracketed paste's markers and focus reports:
  // each is one sequence that means nothing, and the key after it comes
  // through alone.
  const std::vector<std::string> inputs = {
      "\x1b[29~",         "\x1b[99999999999~", "\x1b[4294967302~", "\x1b[4294967298~", "\x1b[200~",
      "\x1b[201~",        "\x1b[I",            "\x1b[O",           "\x1b[?2;5~",       "\x1b[2;3;4~",
      "\x1b[>0;276;0c",   "\x1b[<0;4;4Q",      "\x1b[<0;;4M",      "\x1b[<1;2M",       "\x1b[<64;10;10M",
  };
  for (const std::string& input : inputs) {
    const auto keys = DecodeAll(input + "y");
    ASSERT_EQ(keys.size(), 1u) << "after " << input.substr(1);
    EXPECT_EQ(keys[0].bytes, "y") << "after " << input.substr(1);
  }
  // Pasted text between the markers is typed as it is.
  const auto pasted = DecodeAll("\x1b[200~12\x1b[201~");
  ASSERT_EQ(pasted.size(), 2u);
  EXPECT_EQ(pasted[0].bytes, "1");
  EXPECT_EQ(pasted[1].bytes, "2");
}

std::vector<TerminalInput> DecodeInputs(const std::string& input) {
  RawKeyDecoder decoder;
  decoder.Feed(input);
  std::vector<TerminalInput> inputs;
  while (auto next = decoder.NextInput(true)) inputs.push_back(*next);
  return inputs;
}

std::string X10(int code, int column, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + column) + static_cast<char>(32 + row);
}

TEST(RawKeys, MouseReportsInBothForms) {
  using Action = MouseReport::Action;
  constexpr int kFar = MouseReport::kFar;
  struct Case {
    std::string input;
    MouseReport report;
  };
  const std::vector<Case> table = {
      {X10(0, 47, 4), {Action::kPress, 0, 47, 4}},
      {X10(2, 1, 25), {Action::kPress, 2, 1, 25}},
      {X10(3, 80, 1), {Action::kRelease, -1, 80, 1}},
      {X10(35, 12, 13), {Action::kMove, 0, 12, 13}},
      {X10(32, 12, 13), {Action::kMove, 0, 12, 13}},    // moved with the left button down
      {X10(0, 223, 223), {Action::kPress, 0, 223, 223}},  // the largest cell the form can say
      {"\x1b[<0;47;4M", {Action::kPress, 0, 47, 4}},
      {"\x1b[<1;47;4M", {Action::kPress, 1, 47, 4}},
      {"\x1b[<2;47;4m", {Action::kRelease, 2, 47, 4}},
      {"\x1b[<7;47;4m", {Action::kRelease, -1, 47, 4}},  // no button named, as X10 says it
      {"\x1b[<3;47;4M", {Action::kRelease, -1, 47, 4}},
      {"\x1b[<35;300;2M", {Action::kMove, 0, 300, 2}},
      // Far off any screen: saturated, never wrapped round to column 47 or row 4.
      {"\x1b[<0;4294967343;4M", {Action::kPress, 0, kFar, 4}},
      {"\x1b[<0;47;4294967300M", {Action::kPress, 0, 47, kFar}},
      {"\x1b[<0;" + std::string(300, '9') + ";4m", {Action::kRelease, 0, kFar, 4}},
  };
  for (const Case& c : table) {
    const auto inputs = DecodeInputs(c.input + "y");
    ASSERT_EQ(inputs.size(), 2u) << c.input.substr(1);
    ASSERT_TRUE(inputs[0].mouse.has_value()) << c.input.substr(1);
    EXPECT_EQ(*inputs[0].mouse, c.report) << c.input.substr(1);
    EXPECT_EQ(inputs[0].key.kind, Kind::kNothing);
    EXPECT_FALSE(inputs[1].mouse.has_value());
    EXPECT_EQ(inputs[1].key.bytes, "y") << c.input.substr(1);
  }
  // Wheel turns are no report at all.
  EXPECT_TRUE(DecodeInputs(X10(64, 10, 10) + "\x1b[<65;10;10M").empty());
}

TEST(RawKeys, AReportSplitAcrossReadsIsTakenWhole) {
  RawKeyDecoder decoder;
  const std::string report = "\x1b[<0;47;4M";
  for (char byte : report) {
    EXPECT_FALSE(decoder.NextInput(false).has_value());
    decoder.Feed(std::string(1, byte));
  }
  const auto input = decoder.NextInput(false);
  ASSERT_TRUE(input.has_value());
  ASSERT_TRUE(input->mouse.has_value());
  EXPECT_EQ(input->mouse->column, 47);
  EXPECT_TRUE(decoder.Empty());
}

TEST(RawKeys, BytesOfAOneByteLocaleAreItsCharacters) {
  // Latin-1's bytes are its characters; the C locale has none past ASCII.
  std::array<char32_t, 128> latin1{};
  for (std::size_t k = 0; k < latin1.size(); ++k) latin1[k] = static_cast<char32_t>(128 + k);
  RawKeyDecoder decoder;
  decoder.UseLocaleBytes(latin1);
  decoder.Feed("\xe9\xd1\x80y\x1b[A");
  std::vector<std::string> keys;
  while (auto key = decoder.Next(true)) keys.push_back(key->bytes);
  const std::vector<std::string> wanted = {Bytes({130}), Bytes({165}), Bytes({0, KeyboardDevice::kNoGlyphScanCode}), "y",
                                           Bytes({0, 72})};
  EXPECT_EQ(keys, wanted);

  RawKeyDecoder c_locale;
  c_locale.UseLocaleBytes({});
  c_locale.Feed("\xe9\xc3\xa9y");
  const auto key = c_locale.Next(true);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->bytes, "y");
  EXPECT_TRUE(c_locale.Empty());
}

TEST(RawKeys, EscAloneAndEscBeforeAKey) {
  auto keys = DecodeAll("\x1b");
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].bytes, Bytes({27}));
  keys = DecodeAll("\x1bx");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].bytes, Bytes({27}));
  EXPECT_EQ(keys[1].bytes, "x");
}

TEST(RawKeys, UnfinishedSequencesWaitForTheRest) {
  RawKeyDecoder decoder;
  decoder.Feed("a\x1b[");
  auto key = decoder.Next(false);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->bytes, "a");
  EXPECT_FALSE(decoder.Next(false).has_value());
  EXPECT_TRUE(decoder.Unfinished());
  decoder.Feed("6~");
  key = decoder.Next(false);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->bytes, Bytes({0, 81}));
  EXPECT_TRUE(decoder.Empty());

  decoder.Feed("\xc3");  // half a character: waits, then is dropped when nothing follows
  EXPECT_FALSE(decoder.Next(false).has_value());
  EXPECT_FALSE(decoder.Next(true).has_value());
  EXPECT_TRUE(decoder.Empty());
}

TEST(RawKeys, ControlKeysEndOrSuspend) {
  const auto keys = DecodeAll(Bytes({3, 26}));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].kind, Kind::kInterrupt);
  EXPECT_EQ(keys[1].kind, Kind::kSuspend);
}

}  // namespace
}  // namespace tally

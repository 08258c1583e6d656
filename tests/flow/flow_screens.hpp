// What the game's screens must show, built here cell by cell from the rules
// of the game rather than from the drawing code, and the fixture that plays
// games on the headless machine with a fixed random sequence.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "coaching/coach.hpp"
#include "console/message_line.hpp"
#include "flow/game_cycle.hpp"
#include "flow/play_screen.hpp"
#include "flow/title_screen.hpp"
#include "platform/code_page.hpp"
#include "settings/run_settings.hpp"
#include "support/deck_picture.hpp"
#include "support/hand_oracle.hpp"
#include "support/headless_game.hpp"
#include "support/points_oracle.hpp"
#include "support/prompts.hpp"
#include "support/stepped_keyboard.hpp"
#include "views/game_table.hpp"

namespace tally::testing {

// --- a fixed random sequence and the deal it gives --------------------------

// A 64-bit linear congruential sequence of fractions in [0, 1).
inline std::function<double()> FixedRandom(std::uint64_t seed) {
  return [state = seed]() mutable {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  };
}

// The 52 slots after a game's shuffle on that sequence: 156 exchanges of
// two slots, each drawn as floor(r * 52) + 1, the first before the second.
inline DeckArray DealFor(std::uint64_t seed) {
  DeckArray slots{};
  for (int i = 1; i <= 52; ++i) slots[i] = i;
  auto draw = FixedRandom(seed);
  for (int k = 0; k < 156; ++k) {
    const auto i = static_cast<std::size_t>(std::floor(draw() * 52) + 1);
    const auto j = static_cast<std::size_t>(std::floor(draw() * 52) + 1);
    std::swap(slots[i], slots[j]);
  }
  return slots;
}

inline std::string Field(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// --- an expected screen -------------------------------------------------------

class ExpectedScreen {
 public:
  explicit ExpectedScreen(int attribute) {
    chars_.fill(' ');
    attrs_.fill(static_cast<std::uint8_t>(attribute));
  }

  void Put(int row, int column, const std::string& utf8, int attribute) {
    const std::string bytes = Cp437(utf8);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const std::size_t k = Index(row, column) + i;
      chars_[k] = static_cast<std::uint8_t>(bytes[i]);
      attrs_[k] = static_cast<std::uint8_t>(attribute);
    }
  }

  // Styles 1 single, 2 double, 4 single across and double down.
  void Frame(int top, int left, int bottom, int right, int style, int attribute) {
    const char* h = style == 2 ? "═" : "─";
    const char* v = style == 1 ? "│" : "║";
    const char* corners[3][4] = {{"┌", "┐", "└", "┘"}, {"╔", "╗", "╚", "╝"}, {"╓", "╖", "╙", "╜"}};
    const auto& c = corners[style == 1 ? 0 : style == 2 ? 1 : 2];
    std::string across;
    for (int i = left + 1; i < right; ++i) across += h;
    Put(top, left, c[0] + across + c[1], attribute);
    Put(bottom, left, c[2] + across + c[3], attribute);
    for (int row = top + 1; row < bottom; ++row) {
      Put(row, left, v, attribute);
      Put(row, right, v, attribute);
    }
  }

  std::uint8_t CharAt(int row, int column) const { return chars_[Index(row, column)]; }
  std::uint8_t AttrAt(int row, int column) const { return attrs_[Index(row, column)]; }

 private:
  static std::size_t Index(int row, int column) { return static_cast<std::size_t>((row - 1) * 80 + column - 1); }
  std::array<std::uint8_t, 2000> chars_{};
  std::array<std::uint8_t, 2000> attrs_{};
};

// Every one of the 2000 cells, character and attribute.
inline ::testing::AssertionResult SameScreen(const HeadlessPlatform& m, const ExpectedScreen& e) {
  int wrong = 0;
  std::string report;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (m.CharAt(row, column) == e.CharAt(row, column) && m.AttrAt(row, column) == e.AttrAt(row, column))
        continue;
      if (++wrong <= 12) {
        char line[160];
        std::snprintf(line, sizeof line, "\n  row %d column %d: '%s' attr 0x%02X, expected '%s' attr 0x%02X", row,
                      column, Utf8Of(GlyphOf(m.CharAt(row, column))).c_str(), m.AttrAt(row, column),
                      Utf8Of(GlyphOf(e.CharAt(row, column))).c_str(), e.AttrAt(row, column));
        report += line;
      }
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " cells differ:" << report << "\nscreen:\n" << m.Dump();
}

// --- the play screen ------------------------------------------------------------


inline void CellCorner(int position, int& column, int& row) {
  column = 45 + 7 * ((position - 1) % 5);
  row = 3 + 4 * ((position - 1) / 5);
}

inline int SuitColour(const ColourSchemeRecord& s, int card) {
  if (s.Monochrome) return 7;
  return SuitOf(card) <= 4 ? 4 : 0;
}

inline std::string LabelOf(int card) {
  static const char* const kLabels[] = {" 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", " J", " Q", " K", " A"};
  return kLabels[RankOf(card) - 2];
}

inline std::string GlyphOfSuit(int card) {
  static const char* const kGlyphs[] = {"♥", "♦", "♣", "♠"};
  return kGlyphs[SuitOf(card) - 3];
}

// A game as the test plays it: the dealt slots and the positions chosen,
// turn by turn.
struct GameSoFar {
  std::string system = "A";
  DeckArray dealt{};
  std::vector<int> placed;  // position of the card dealt on each turn so far

  int CardOn(int position) const {
    for (std::size_t t = 0; t < placed.size(); ++t)
      if (placed[t] == position) return dealt[25 - t];
    return 0;
  }
};

// The play screen after the turns of the game so far, with the prompt on
// row 25 (entry: the answer shown after it).
inline ExpectedScreen PlayScreenModel(const ColourSchemeRecord& s, const GameSoFar& game,
                                      const std::string& entry = "") {
  ExpectedScreen e(s.NormalAttribute);
  const int normal = s.NormalAttribute;
  e.Put(1, 27, " T A L L Y   M O S A I C S ", s.HeadingAttribute);
  e.Frame(2, 1, 7, 40, 1, normal);
  e.Put(2, 3, "[ The Deck ]", normal);
  e.Frame(2, 41, 23, 80, 1, normal);
  e.Put(2, 43, "[ The Table ]", normal);
  e.Frame(8, 1, 23, 40, 1, normal);
  e.Put(8, 3, game.system == "E" ? "[ Scoring (English) ]" : "[ Scoring (American) ]", normal);

  e.Put(9, 19, "Hand          Score", normal);
  e.Put(10, 12, "------------------- -------", normal);
  for (int k = 1; k <= 10; ++k) {
    e.Put(10 + k, 14, kHandNamesShown[static_cast<std::size_t>(k)], normal);
    e.Put(10 + k, 34, Field("%3d", PointsOf(game.system, k)), normal);
  }

  for (int p = 1; p <= 25; ++p) {
    int column = 0, row = 0;
    CellCorner(p, column, row);
    const int card = game.CardOn(p);
    if (card == 0) {
      e.Frame(row, column, row + 3, column + 4, 1, normal);
      e.Put(row + 1, column + 1, Field("%2d", p), normal);
    } else {
      const int colour = s.NormalBackground * 16 + SuitColour(s, card);
      e.Frame(row, column, row + 3, column + 4, 2, normal);
      e.Put(row + 1, column + 1, LabelOf(card), colour);
      e.Put(row + 2, column + 2, GlyphOfSuit(card), colour);
    }
  }

  // The stack shrinks one column per card dealt; the face of the last card
  // shown stays once the deck is empty.
  const int left = 25 - static_cast<int>(game.placed.size());
  const int slot = std::max(left, 1);
  const int face = slot + 5;
  const int top = game.dealt[slot];
  const auto rows = DeckPictureRows(slot, LabelOf(top), GlyphOfSuit(top));
  for (int i = 0; i < 4; ++i) e.Put(3 + i, 5, rows[static_cast<std::size_t>(i)], normal);
  const int colour = s.NormalBackground * 16 + SuitColour(s, top);
  e.Put(4, face + 1, LabelOf(top), colour);
  e.Put(5, face + 2, GlyphOfSuit(top), colour);

  e.Put(25, 13, kPlacementQuestion, s.HighlightAttribute);
  e.Put(25, 68, entry, s.HighlightAttribute);
  return e;
}

// The scored Scoring box, the empty deck and the status line drawn over a
// play screen whose table is full. Gives the total the box must show.
inline int AddScoredBox(ExpectedScreen& e, const ColourSchemeRecord& s, const std::string& system,
                        const std::array<int, 26>& table) {
  const int normal = s.NormalAttribute;
  for (int row = 11; row <= 22; ++row) e.Put(row, 2, std::string(38, ' '), normal);
  e.Put(3, 5, "┌───┐ ", normal);
  e.Put(4, 5, "│░░░│ ", normal);
  e.Put(5, 5, "│░░░│ ", normal);
  e.Put(6, 5, "└───┘ ", normal);
  for (int column = 11; column <= 34; ++column)
    for (int row = 3; row <= 6; ++row) e.Put(row, column, " ", normal);
  e.Put(9, 3, "Position", normal);
  e.Put(10, 3, "--------", normal);
  const auto hands = TenHands(table);
  int total = 0;
  for (int h = 0; h < 10; ++h) {
    const int row = 11 + h;
    e.Put(row, 4, (h < 5 ? "Row " : "Col ") + std::to_string(h % 5 + 1), normal);
    const int category = HandByCounting(hands[static_cast<std::size_t>(h)]);
    e.Put(row, 14, kHandNamesShown[static_cast<std::size_t>(category)], normal);
    e.Put(row, 34, Field("%3d", PointsOf(system, category)), normal);
    total += PointsOf(system, category);
  }
  e.Put(21, 32, "-------", normal);
  e.Put(22, 19, "Total Score:", normal);
  e.Put(22, 34, Field("%3d", total), normal);
  e.Put(25, 1, std::string(80, ' '), normal);
  e.Put(25, 30, "Computing Scores ...", s.StatusAttribute);
  return total;
}

// --- a keyboard that notes the timed pauses ---------------------------------------

// Passes everything on to the headless machine and, whenever the game waits
// with a time limit (a pause that a key may cut short), notes the time and
// what row 25 showed as the pause began.
class PauseWatcher final : public KeyboardDevice {
 public:
  struct Pause {
    double at = 0;
    double seconds = 0;
    std::string row25;
    std::vector<int> attributes;
  };
  explicit PauseWatcher(HeadlessPlatform& machine) : machine_(machine) {}
  bool KeyWaiting() override { return machine_.KeyWaiting(); }
  std::uint8_t TakeKey() override { return machine_.TakeKey(); }
  void AwaitInput(double seconds) override {
    // A pause may wait in several steps towards one deadline; a new
    // deadline is a new pause.
    const bool same_pause =
        !pauses.empty() && std::abs(machine_.Now() + seconds - (pauses.back().at + pauses.back().seconds)) < 1e-9;
    if (seconds >= 0 && !same_pause) {
      Pause p{machine_.Now(), seconds, machine_.Text(25), {}};
      for (int column = 1; column <= 80; ++column) p.attributes.push_back(machine_.AttrAt(25, column));
      pauses.push_back(p);
    }
    machine_.AwaitInput(seconds);
  }
  std::vector<Pause> pauses;

 private:
  HeadlessPlatform& machine_;
};

// --- the fixture -----------------------------------------------------------------

class FlowGame : public HeadlessGame {
 protected:
  static constexpr std::uint64_t kSeed = 1989;

  // A new machine whose shuffles draw from the fixed sequence.
  void BootFixed(bool mouse = false, const std::string& tail = "", std::uint64_t seed = kSeed) {
    Boot(mouse, tail);
    console.UseRandomSource(FixedRandom(seed));
    so_far = GameSoFar{};
    so_far.dealt = DealFor(seed);
  }

  // The same, with the keyboard watched for pauses.
  void BootWatched(bool mouse = false, const std::string& tail = "", std::uint64_t seed = kSeed) {
    keyboard_kind_ = KeyboardKind::kPausesWatched;
    BootFixed(mouse, tail, seed);
    keyboard_kind_ = KeyboardKind::kMachines;
  }

  // The same, with a keyboard the test answers step by step.
  void BootStepped(bool mouse = false, std::uint64_t seed = kSeed) {
    keyboard_kind_ = KeyboardKind::kStepped;
    BootFixed(mouse, "", seed);
    keyboard_kind_ = KeyboardKind::kMachines;
  }

  // The keyboard BootWatched or BootStepped asks for, over the machine's.
  Platform DevicesOf(HeadlessPlatform& fresh) override {
    Platform devices = fresh.Devices();
    if (keyboard_kind_ == KeyboardKind::kPausesWatched) {
      watcher = std::make_unique<PauseWatcher>(fresh);
      devices.keyboard = watcher.get();
    } else if (keyboard_kind_ == KeyboardKind::kStepped) {
      keyboard = std::make_unique<SteppedKeyboard>(fresh);
      devices.keyboard = keyboard.get();
    }
    return devices;
  }

  // Plays the script given so far; nullopt when the game still waited for
  // input as the script ran out.
  std::optional<GameOutcome> RunGame(const std::string& system = "A") {
    so_far.system = system;
    game = NewGame(*settings.points_systems->WithMenuKey(system.at(0)));
    try {
      return PlayGame(console, settings, coaching, game);
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    }
  }

  // One pass of the game cycle, the game's own; nullopt when the game still
  // waited for input as the script ran out. The scoring system of the game
  // played is noted in `so_far`.
  std::optional<PlayAgainAnswer> RunPass() {
    std::optional<PlayAgainAnswer> answer;
    try {
      answer = GamePass(
          {.console = console, .settings = settings, .coaching = &coaching, .game = &game, .player_name = &player_name});
    } catch (const ScriptExhausted&) {
    }
    so_far.system = std::string(1, game.system->menu_key);
    return answer;
  }

  int Tones(double hertz) const {
    int n = 0;
    for (const auto& t : machine->Tones()) n += t.hertz == hertz ? 1 : 0;
    return n;
  }
  int Rejections() const { return Tones(550); }
  int Beeps() const { return machine->CountOf(LogEntry::Kind::kBeep); }

  // The table the test expects from the positions it chose.
  std::array<int, 26> ExpectedTable() const {
    std::array<int, 26> table{};
    for (int p = 1; p <= 25; ++p) table[static_cast<std::size_t>(p)] = so_far.CardOn(p);
    return table;
  }

  GameSoFar so_far;  // what the test expects of the game
  Coaching coaching;
  std::string player_name;  // the last name entered, as the game cycle keeps it
  std::unique_ptr<PauseWatcher> watcher;
  std::unique_ptr<SteppedKeyboard> keyboard;

 private:
  enum class KeyboardKind { kMachines, kPausesWatched, kStepped };
  KeyboardKind keyboard_kind_ = KeyboardKind::kMachines;
};

}  // namespace tally::testing

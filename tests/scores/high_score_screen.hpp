// The set-up of the high-score screen tests: a headless machine with a
// play-screen-like Scoring box, a keyboard that records what the screen
// showed each time the game waited, and helpers for the score files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "console/message_line.hpp"
#include "console/screen_cells.hpp"
#include "platform/code_page.hpp"
#include "scores/high_score_step.hpp"
#include "support/headless_game.hpp"

namespace tally::testing {

// What was on the screen when the game began to wait for input.
struct Moment {
  double at = 0;
  std::string row24, row25;  // UTF-8
  std::vector<int> attributes24, attributes25;
  int cursor_row = 0, cursor_column = 0;
  bool cursor_shown = false;
  int pointer_x = 0, pointer_y = 0;
  std::vector<CellWord> cells;  // the whole screen, row by row
  CellWord Cell(int row, int column) const { return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)]; }
  std::string Text(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += Utf8Of(GlyphOf(static_cast<std::uint8_t>(Cell(row, c) & 0xFF)));
    return text;
  }
};

class WatchedKeyboard final : public KeyboardDevice {
 public:
  explicit WatchedKeyboard(HeadlessPlatform& machine) : machine_(machine) {}
  bool KeyWaiting() override { return machine_.KeyWaiting(); }
  std::uint8_t TakeKey() override { return machine_.TakeKey(); }
  void AwaitInput(double seconds) override {
    Moment m;
    m.at = machine_.Now();
    m.row24 = machine_.Text(24);
    m.row25 = machine_.Text(25);
    for (int c = 1; c <= 80; ++c) {
      m.attributes24.push_back(machine_.AttrAt(24, c));
      m.attributes25.push_back(machine_.AttrAt(25, c));
    }
    m.cursor_row = machine_.CursorRowNow();
    m.cursor_column = machine_.CursorColumnNow();
    m.cursor_shown = machine_.CursorShown();
    m.pointer_x = machine_.PointerX();
    m.pointer_y = machine_.PointerY();
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) m.cells.push_back(machine_.Cell(r, c));
    moments.push_back(m);
    if (before_wait) before_wait(moments.back());
    machine_.AwaitInput(seconds);
  }

  std::vector<Moment> moments;
  std::function<void(const Moment&)> before_wait;

 private:
  HeadlessPlatform& machine_;
};

inline HighScoreEntry Entry(std::string name, std::string date, int score) {
  return {std::move(name), std::move(date), static_cast<std::int16_t>(score)};
}

// Ten real entries scoring 100, 90, ... 10.
inline HighScoreTable FullTable() {
  HighScoreTable table{};
  for (int k = 0; k < 10; ++k) {
    std::string name = "P";
    name += std::to_string(k + 1);
    table[k] = Entry(name, "01-01-1990", 100 - 10 * k);
  }
  return table;
}

inline std::string Spaces(std::size_t n) { return std::string(n, ' '); }

class HighScoreScreen : public HeadlessGame {
 protected:
  void SetUp() override {
    HeadlessGame::SetUp();
    Prepare();
  }

  // A new machine (with or without a mouse, with a command tail) and the
  // screen as the scoring of a game leaves it.
  void Reboot(bool mouse, const std::string& tail = "") {
    Boot(mouse, tail);
    Prepare();
  }

  // The machine's devices with a keyboard that records each wait.
  Platform DevicesOf(HeadlessPlatform& fresh) override {
    keyboard = std::make_unique<WatchedKeyboard>(fresh);
    Platform platform = fresh.Devices();
    platform.keyboard = keyboard.get();
    return platform;
  }

  void Prepare() {
    scoring_system = BuiltInPointsSystems().WithId("american");
    player_name.clear();
    console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
    console.ClearScreen();
    DrawFrame(console, 8, 1, 23, 40, 1, settings.colours.NormalAttribute);
    console.PlaceCursor(8, 17);
    WriteColouredText(console, " Scoring ", settings.colours.NormalAttribute);
    for (int row = 9; row <= 22; ++row) {
      console.PlaceCursor(row, 2);
      WriteColouredText(console, std::string(38, '#'), settings.colours.HighlightAttribute);
    }
    ShowMessageText(console, settings.colours, "Computing Scores ...", settings.colours.NormalAttribute);
  }

  void Store(const std::string& file, const HighScoreTable& table, int attributes = 33) {
    M().Files()[file] = {ScoreRecordsText(table), attributes};
  }

  std::string Stored(const std::string& file) { return M().Files()[file].bytes; }

  // The files of the console's machine, where the game keeps its scores.
  FileDevice* Drive() { return console.Devices().files; }

  HighScoreTable StoredTable(const std::string& file) {
    const ScoreFileReading reading = ReadScoreRecords(Stored(file));
    EXPECT_TRUE(reading.ok) << reading.failure;
    return reading.table;
  }

  // The first moment whose row 25 holds the text, or null.
  const Moment* FirstWaitShowing(const std::string& utf8, int row = 25) const {
    for (const Moment& m : keyboard->moments)
      if ((row == 25 ? m.row25 : m.row24).find(utf8) != std::string::npos) return &m;
    return nullptr;
  }

  int WaitsShowing(const std::string& utf8) const {
    int n = 0;
    for (const Moment& m : keyboard->moments)
      if (m.row25.find(utf8) != std::string::npos) ++n;
    return n;
  }

  // The list row of a rank blinks in HighlightForeground, or shows in
  // NormalForeground, over its whole width.
  int ListAttribute(bool blinking) const {
    const int foreground = blinking ? settings.colours.HighlightForeground + 16 : settings.colours.NormalForeground;
    return (foreground & 15) | (settings.colours.NormalBackground << 4) | ((foreground & 16) ? 0x80 : 0);
  }

  std::vector<int> BlinkingRanks() {
    std::vector<int> ranks;
    for (int k = 1; k <= 10; ++k)
      if (M().AttrAt(11 + k, 3) & 0x80) ranks.push_back(k);
    return ranks;
  }

  std::unique_ptr<WatchedKeyboard> keyboard;
  const PointsSystem* scoring_system = BuiltInPointsSystems().WithId("american");  // of the game scored
  std::string player_name;  // the last name entered, as the game cycle keeps it
};

}  // namespace tally::testing

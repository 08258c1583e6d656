#include "flow/play_screen.hpp"

#include <cstdint>

#include "console/console.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "console/screen_cells.hpp"
#include "views/board_drawing.hpp"
#include "views/end_of_game_scoring.hpp"
#include "views/game_table.hpp"
#include "views/scoring_system.hpp"

namespace tally {

namespace {

constexpr int kSingleLine = 1;

// One turn; false when the player quits.
bool PlayTurn(Console& console, const RunSettings& settings, Coaching& coaching, Game& game) {
  const ColourSchemeRecord& colours = settings.colours;
  coaching.NewCard(game);
  for (;;) {
    console.SetColours(colours.HighlightForeground, colours.NormalBackground);
    ShowMessageText(console, colours, "Where do you want to put the top card (Position 1-25)? ",
                    colours.HighlightAttribute);
    console.PlaceCursor(25, 67, 0);
    const std::string entry = ReadPosition(console, settings, coaching, game);
    if (entry == std::string(1, kEscKey)) {
      BossSwitch(console, settings);
      continue;
    }
    if (entry == "Q") return false;
    if (entry == "H" && coaching.Active()) {
      coaching.ShowHint(console, colours, game);
      continue;
    }
    const int position = EntryValue(entry);
    if (position < 1 || position > 25) {
      console.RejectSound();
      continue;
    }
    if (game.table[position] != 0) {
      ShowMessageText(console, colours, "That position is already taken.", colours.NormalAttribute);
      console.Beep();
      // A key pressed during the pause stays for the next answer.
      console.PauseOrKey(1);
      continue;
    }
    PlaceTopCard(console, settings, game, position);
    coaching.ClearHint(console, colours, game);
    return true;
  }
}

}  // namespace

int EntryValue(const std::string& entry) {
  std::size_t i = 0;
  while (i < entry.size() && entry[i] == ' ') ++i;
  int value = 0;
  // Two digits at most are typed and a click gives at most three; the
  // bound keeps any longer text from overflowing.
  for (; i < entry.size() && entry[i] >= '0' && entry[i] <= '9' && value < 10000; ++i)
    value = value * 10 + (entry[i] - '0');
  return value;
}

GameOutcome PlayGame(Console& console, const RunSettings& settings, Coaching& coaching, Game& game,
                     const std::string& deal_label, const GameTakenUp& taken_up) {
  console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
  console.ClearScreen();
  BuildPlayScreen(console, settings, game);
  // Right of the heading, ending at column 79: at most 25 characters, so it
  // starts beyond the heading's last column (53) whatever the number.
  if (!deal_label.empty() && deal_label.size() <= 25)
    ShowAt(console, 1, 80 - static_cast<int>(deal_label.size()), deal_label, settings.colours.NormalAttribute);
  coaching.NewGame(console, settings.colours, *game.system);
  if (settings.mouse) {
    // The pointer stays over the table's cells (and, with the coach, may go
    // down to the hint label and the hint's line); it starts inside cell 1.
    ConfinePointer(console, 3, 45, coaching.Active() ? 24 : 22, 77);
    PlacePointer(console, 368, 24);
  }
  // The cards of a game taken up again go where they went, in silence; the
  // coach sees each as it saw it then.
  RunSettings quiet = settings;
  quiet.quiet = true;
  int turn = 25;
  for (const int position : taken_up.positions_before) {
    if (turn == 0 || position < 1 || position > 25 || game.table[static_cast<std::size_t>(position)] != 0) break;
    coaching.NewCard(game);
    PlaceTopCard(console, quiet, game, position);
    --turn;
  }
  for (; turn >= 1; --turn) {
    if (!PlayTurn(console, settings, coaching, game)) return GameOutcome::kQuit;
    if (taken_up.placed) taken_up.placed(game);
  }
  return GameOutcome::kCompleted;
}

void BuildPlayScreen(Console& console, const RunSettings& settings, Game& game) {
  ShowCentred(console, 1, " T A L L Y   M O S A I C S ", settings.colours.HeadingAttribute);

  DrawFrame(console, 2, 1, 7, 40, kSingleLine, settings.colours.NormalAttribute);
  console.PlaceCursor(2, 3);
  console.WriteText("[ The Deck ]", true);

  DrawFrame(console, 2, 41, 23, 80, kSingleLine, settings.colours.NormalAttribute);
  console.PlaceCursor(2, 43);
  console.WriteText("[ The Table ]", true);

  DrawFrame(console, 8, 1, 23, 40, kSingleLine, settings.colours.NormalAttribute);
  console.PlaceCursor(8, 3);
  console.WriteText("[ Scoring (");
  console.WriteText(game.system->name + ") ]", true);

  DrawScoringChart(console, settings.colours, game);
  DrawPositionFrames(console, settings.colours);
  ShuffleDeck(console, settings, game);
  game.dealt = CardsDealtFrom(game.deck);
  DrawDeckStack(console, settings.colours);
  DrawTopCard(console, settings.colours, game);
}

namespace {

// A typed position's keys as they come: true, with the answer in `done`,
// once the entry is over (Enter after digits, Esc, Q).
struct TypedPosition {
  std::string entry;
  char previous = 1;
  std::string done;

  bool Take(Console& console, const RunSettings& settings, Coaching& coaching, const Game& game, char key) {
    if (key == kEscKey || key == 'Q') {
      done.assign(1, key);
      return true;
    }
    // The hint between digits: what has been typed stays. (The scan code
    // of the up arrow, which is also an H, is no hint.)
    const bool scan_code = previous == 0;
    previous = key;
    if (key == 'H' && coaching.Active() && !scan_code) {
      coaching.ShowHint(console, settings.colours, game);
      return false;
    }
    if (key == kBackspaceKey && !entry.empty()) {
      entry.pop_back();
      console.PlaceCursor(std::nullopt, console.CursorColumn() - 1);
      console.WriteText(" ");
      console.PlaceCursor(std::nullopt, console.CursorColumn() - 1);
      return false;
    }
    if (key == kEnterKey && !entry.empty()) {
      done = entry;
      return true;
    }
    if (key < '0' || key > '9' || entry.size() >= 2) {
      console.RejectSound();
      return false;
    }
    console.WriteText(std::string(1, key));
    entry += key;
    return false;
  }
};

// The position of a click: a blank and the number after the prompt, 0 for
// a click beside every cell.
std::string ClickedPosition(Console& console, int column, int row) {
  const std::string entry = NumberText(PositionAtCell(column, row));
  console.WriteText(entry);
  return entry;
}

}  // namespace

std::string ReadPosition(Console& console, const RunSettings& settings, Coaching& coaching, const Game& game) {
  if (settings.mouse && !settings.typed_positions) {
    std::string key;
    int column = 0;
    int row = 0;
    WaitKeyOrClick(console, key, column, row);
    if (column == 0) return key;
    if (coaching.IsHintClick(column, row)) return "H";
    return ClickedPosition(console, column, row);
  }

  console.PlaceCursor(25, 68, 1);
  TypedPosition typed;
  for (;;) {
    if (!settings.mouse) {
      if (typed.Take(console, settings, coaching, game, UpperCaseKey(console.WaitKey()))) return typed.done;
      continue;
    }
    // Typed positions with a mouse: the keys as without one, and a click
    // on a cell places at once, over whatever was typed.
    std::string key;
    int column = 0;
    int row = 0;
    WaitKeyOrClick(console, key, column, row);
    if (column != 0) {
      if (coaching.IsHintClick(column, row)) {
        coaching.ShowHint(console, settings.colours, game);
        continue;
      }
      console.PlaceCursor(25, 67, 0);
      console.WriteText(std::string(1 + typed.entry.size(), ' '));
      console.PlaceCursor(25, 67, 0);
      return ClickedPosition(console, column, row);
    }
    for (const char k : key)
      if (typed.Take(console, settings, coaching, game, k)) return typed.done;
  }
}

void BossSwitch(Console& console, const RunSettings& settings) {
  ScreenImage game_image{};
  SaveRectangle(console, 1, 1, 25, 80, game_image.data());
  RestoreRectangle(console, 1, 1, 25, 80, settings.startup_image.data());
  console.PlaceCursor(std::nullopt, std::nullopt, 0);
  // Any key ends it, an extended one with both its characters, so that its
  // scan code does not become the next answer. Clicks do not count.
  if (console.WaitKey() == 0) console.PollKey();
  RestoreRectangle(console, 1, 1, 25, 80, game_image.data());
}

void PlacementMelody(TonesAndTime& console) {
  for (int hertz = 100; hertz <= 1000; hertz += 100) {
    console.PlayTone(hertz, 0.05);
    console.PlayTone(20000, 0.05);
  }
}

void PlaceTopCard(Console& console, const RunSettings& settings, Game& game, int position) {
  const int slot = TopSlot(game);
  if (slot == 0) return;
  game.table[position] = game.deck[slot];
  if (!settings.quiet) PlacementMelody(console);
  DrawPlacedCard(console, settings.colours, game, position);
  console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
  game.deck[slot] = 0;
  DrawTopCard(console, settings.colours, game);
}

}  // namespace tally

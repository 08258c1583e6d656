#include "flow/play_screen.hpp"

#include <cstdint>

#include "coaching/coach.hpp"
#include "console/console_operations.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "console/screen_cells.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "settings/run_settings.hpp"
#include "views/board_drawing.hpp"
#include "views/end_of_game_scoring.hpp"
#include "views/game_table.hpp"
#include "views/scoring_system.hpp"

namespace tally {

namespace {

constexpr int kSingleLine = 1;

// The deck slot of the top card: the highest non-empty one of 1..25, which
// is also the turn number counting down. 0 once the deck is empty.
int TopSlot() {
  int slot = 25;
  while (slot >= 1 && DeckSlots[static_cast<std::size_t>(slot)] == 0) --slot;
  return slot;
}

// One turn; false when the player quits.
bool PlayTurn() {
  CoachNewCard();
  for (;;) {
    SetColours(ColourScheme.HighlightForeground, ColourScheme.NormalBackground);
    ShowMessageText("Where do you want to put the top card (Position 1-25)? ", ColourScheme.HighlightAttribute);
    PlaceCursor(25, 67, 0);
    const std::string entry = ReadPosition();
    if (entry == std::string(1, kEscKey)) {
      BossSwitch();
      continue;
    }
    if (entry == "Q") return false;
    if (entry == "H" && Coaching()) {
      ShowHint();
      continue;
    }
    const int position = EntryValue(entry);
    if (position < 1 || position > 25) {
      RejectSound();
      continue;
    }
    if (TableSlots[static_cast<std::size_t>(position)] != 0) {
      ShowMessageText("That position is already taken.", ColourScheme.NormalAttribute);
      Beep();
      // A key pressed during the pause stays for the next answer.
      PauseOrKey(1);
      continue;
    }
    PlaceTopCard(position);
    ClearHint();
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

GameOutcome PlayGame() {
  SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
  ClearScreen();
  ResetDeckAndTable();
  SortedRanks = {};
  LoadScoringSystem(ChosenScoringSystem);
  BuildPlayScreen();
  CoachNewGame(ChosenScoringSystem);
  if (MousePresent) {
    // The pointer stays over the table's cells (and, with the coach, may go
    // down to the hint label and the hint's line); it starts inside cell 1.
    ConfinePointer(3, 45, Coaching() ? 24 : 22, 77);
    PlacePointer(368, 24);
  }
  for (int turn = 25; turn >= 1; --turn)
    if (!PlayTurn()) return GameOutcome::kQuit;
  return GameOutcome::kCompleted;
}

void BuildPlayScreen() {
  ShowRow = 1;
  ShowAttribute = ColourScheme.HeadingAttribute;
  ShowText = " T A L L Y   M O S A I C S ";
  ShowCentred();

  DrawFrame(2, 1, 7, 40, kSingleLine, ColourScheme.NormalAttribute);
  PlaceCursor(2, 3);
  WriteText("[ The Deck ]", true);

  DrawFrame(2, 41, 23, 80, kSingleLine, ColourScheme.NormalAttribute);
  PlaceCursor(2, 43);
  WriteText("[ The Table ]", true);

  DrawFrame(8, 1, 23, 40, kSingleLine, ColourScheme.NormalAttribute);
  PlaceCursor(8, 3);
  WriteText("[ Scoring (");
  WriteText(ChosenScoringSystem == "A" ? "American) ]" : "English) ]", true);

  DrawScoringChart();
  DrawPositionFrames();
  ShuffleDeck();
  DrawDeckStack();
  DrawTopCard();
}

std::string ReadPosition() {
  if (MousePresent) {
    std::string key;
    int column = 0;
    int row = 0;
    WaitKeyOrClick(key, column, row);
    if (column == 0) return key;
    if (IsHintClick(column, row)) return "H";
    // The clicked position is shown after the prompt: a blank and the
    // number, 0 for a click beside every cell.
    const std::string entry = NumberText(PositionAtCell(column, row));
    WriteText(entry);
    return entry;
  }

  PlaceCursor(25, 68, 1);
  std::string entry;
  char previous = 1;
  for (;;) {
    const char key = UpperCaseKey(WaitKey());
    if (key == kEscKey || key == 'Q') return std::string(1, key);
    // The hint between digits: what has been typed stays. (The scan code
    // of the up arrow, which is also an H, is no hint.)
    const bool scan_code = previous == 0;
    previous = key;
    if (key == 'H' && Coaching() && !scan_code) {
      ShowHint();
      continue;
    }
    if (key == kBackspaceKey && !entry.empty()) {
      entry.pop_back();
      PlaceCursor(std::nullopt, CursorColumn() - 1);
      WriteText(" ");
      PlaceCursor(std::nullopt, CursorColumn() - 1);
      continue;
    }
    if (key == kEnterKey && !entry.empty()) return entry;
    if (key < '0' || key > '9' || entry.size() >= 2) {
      RejectSound();
      continue;
    }
    WriteText(std::string(1, key));
    entry += key;
  }
}

void BossSwitch() {
  SaveRectangle(1, 1, 25, 80, GameImage.data());
  RestoreRectangle(1, 1, 25, 80, StartupImage.data());
  PlaceCursor(std::nullopt, std::nullopt, 0);
  // Any key ends it, an extended one with both its characters, so that its
  // scan code does not become the next answer. Clicks do not count.
  if (WaitKey() == 0) PollKey();
  RestoreRectangle(1, 1, 25, 80, GameImage.data());
}

void PlacementMelody() {
  for (int hertz = 100; hertz <= 1000; hertz += 100) {
    PlayTone(hertz, 0.05);
    PlayTone(20000, 0.05);
  }
}

void PlaceTopCard(int position) {
  const int slot = TopSlot();
  if (slot == 0) return;
  TableSlots[static_cast<std::size_t>(position)] = DeckSlots[static_cast<std::size_t>(slot)];
  if (!QuietMode) PlacementMelody();
  DrawPlacedCard(position);
  SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
  DeckSlots[static_cast<std::size_t>(slot)] = 0;
  DrawTopCard();
}

}  // namespace tally

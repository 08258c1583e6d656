#include "views/end_of_game_scoring.hpp"

#include <string>

#include "cards/table_scoring.hpp"
#include "console/console.hpp"
#include "console/message_line.hpp"
#include "console/screen_cells.hpp"
#include "views/board_drawing.hpp"
#include "views/scoring_system.hpp"

namespace tally {

namespace {

void WriteInNormalAttribute(TextScreen& console, const ColourSchemeRecord& colours, int row, int column,
                            const std::string& text) {
  console.PlaceCursor(row, column, 0);
  WriteColouredText(console, text, colours.NormalAttribute);
}

}  // namespace

int ComputeScores(TextScreen& console, const ColourSchemeRecord& colours, Game& game) {
  DrawEmptyDeck(console, colours);
  DrawPositionList(console, colours);
  ShowMessageText(console, colours, "Computing Scores ...", colours.StatusAttribute);
  console.SetColours(colours.NormalForeground, colours.NormalBackground);
  const ScoredTable scored = ScoreTable(game.table, game.points, &game.sorted_ranks);
  // Every row before any column; the lines stand on rows 11..15 and 16..20.
  for (int line = 0; line < kTableLines; ++line)
    ShowHandScore(console, game, 11 + line, scored.lines[line].category, 0);
  console.PlaceCursor(21, 32);
  console.WriteText("-------");
  console.PlaceCursor(22, 19);
  console.WriteText("Total Score:");
  console.PlaceCursor(22, 34);
  console.WriteNumberField("###", scored.total);
  return scored.total;
}

void DrawPositionList(TextScreen& console, const ColourSchemeRecord& colours) {
  // Wipes the chart's names and points below its two heading lines.
  FillWindow(console, 11, 2, 22, 39, colours.NormalAttribute);
  WriteInNormalAttribute(console, colours, 9, 3, "Position");
  WriteInNormalAttribute(console, colours, 10, 3, "--------");
  for (int n = 1; n <= 5; ++n) {
    WriteInNormalAttribute(console, colours, 10 + n, 4, "Row " + std::to_string(n));
    WriteInNormalAttribute(console, colours, 15 + n, 4, "Col " + std::to_string(n));
  }
}

int ShowHandScore(TextScreen& console, const Game& game, int screen_row, int category, int running_total) {
  console.PlaceCursor(screen_row, 14);
  console.WriteText(kHandTable[category].name);
  console.PlaceCursor(screen_row, 34);
  console.WriteNumberField("###", game.points[category]);
  return running_total + game.points[category];
}

}  // namespace tally

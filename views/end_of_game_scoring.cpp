#include "views/end_of_game_scoring.hpp"

#include <string>

#include "cards/table_scoring.hpp"
#include "console/console_operations.hpp"
#include "console/message_line.hpp"
#include "console/screen_cells.hpp"
#include "settings/run_settings.hpp"
#include "views/board_drawing.hpp"
#include "views/game_table.hpp"
#include "views/scoring_system.hpp"

namespace tally {

namespace {

void WriteInNormalAttribute(int row, int column, const std::string& text) {
  PlaceCursor(row, column, 0);
  WriteColouredText(text, ColourScheme.NormalAttribute);
}

}  // namespace

RankArray SortedRanks{};

int ComputeScores() {
  DrawEmptyDeck();
  DrawPositionList();
  ShowMessageText("Computing Scores ...", ColourScheme.StatusAttribute);
  SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
  const ScoredTable scored = ScoreTable(TableSlots, HandPoints, &SortedRanks);
  // Every row before any column; the lines stand on rows 11..15 and 16..20.
  for (int line = 0; line < kTableLines; ++line)
    ShowHandScore(11 + line, scored.lines[static_cast<std::size_t>(line)].category, 0);
  PlaceCursor(21, 32);
  WriteText("-------");
  PlaceCursor(22, 19);
  WriteText("Total Score:");
  PlaceCursor(22, 34);
  WriteNumberField("###", scored.total);
  return scored.total;
}

void DrawPositionList() {
  // Wipes the chart's names and points below its two heading lines.
  FillWindow(11, 2, 22, 39, ColourScheme.NormalAttribute);
  WriteInNormalAttribute(9, 3, "Position");
  WriteInNormalAttribute(10, 3, "--------");
  for (int n = 1; n <= 5; ++n) {
    WriteInNormalAttribute(10 + n, 4, "Row " + std::to_string(n));
    WriteInNormalAttribute(15 + n, 4, "Col " + std::to_string(n));
  }
}

int ShowHandScore(int screen_row, int category, int running_total) {
  const auto k = static_cast<std::size_t>(category);
  PlaceCursor(screen_row, 14);
  WriteText(HandNames[k]);
  PlaceCursor(screen_row, 34);
  WriteNumberField("###", HandPoints[k]);
  return running_total + HandPoints[k];
}

}  // namespace tally

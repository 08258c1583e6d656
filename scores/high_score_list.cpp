#include "scores/high_score_list.hpp"

#include "console/console_operations.hpp"
#include "console/screen_cells.hpp"
#include "settings/run_settings.hpp"

namespace tally {

void DrawHighScoreList(const HighScoreTable& table, int total, const std::string& player_name) {
  FillWindow(9, 2, 22, 39, ColourScheme.NormalAttribute);
  SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
  PlaceCursor(10, 11);
  WriteText("H I G H   S C O R E S", true);
  PlaceCursor(11, 3);
  WriteText(std::string(36, '-'));
  for (std::size_t k = 1; k <= table.size(); ++k) {
    const HighScoreEntry& entry = table[k - 1];
    // Today's date is read again for every row: a list drawn just after
    // midnight no longer marks the entry made before it.
    const bool just_made = entry.score == total && entry.date == TodayText() && entry.name == player_name;
    SetColours(just_made ? ColourScheme.HighlightForeground + 16 : ColourScheme.NormalForeground,
               ColourScheme.NormalBackground);
    const int row = 11 + static_cast<int>(k);
    PlaceCursor(row, 3);
    WriteNumberField("##.", static_cast<int>(k));
    WriteText(" ");
    WriteText(entry.name);
    PlaceCursor(row, 23);
    WriteText(entry.date);
    PlaceCursor(row, 35);
    WriteNumberField("###", entry.score);
  }
}

}  // namespace tally

#include "views/scoring_system.hpp"

#include "console/console.hpp"
#include "console/screen_cells.hpp"
#include "platform/code_page.hpp"

namespace tally {

namespace {

void WriteInNormalAttribute(TextScreen& console, const ColourSchemeRecord& colours, int row, int column,
                            const char* utf8) {
  console.PlaceCursor(row, column, 0);
  WriteColouredText(console, Cp437(utf8), colours.NormalAttribute);
}

}  // namespace

void DrawScoringChart(TextScreen& console, const ColourSchemeRecord& colours, const Game& game) {
  FillWindow(console, 9, 2, 22, 39, colours.NormalAttribute);
  WriteInNormalAttribute(console, colours, 9, 19, "Hand          Score");
  WriteInNormalAttribute(console, colours, 10, 12, "------------------- -------");
  for (int category = 1; category <= 10; ++category) {
    console.PlaceCursor(10 + category, 14, 0);
    WriteColouredText(console, kHandTable[category].name, colours.NormalAttribute);
    // The points go out in the colour pair in force, the normal pair while
    // the play screen is being built.
    console.PlaceCursor(10 + category, 34);
    console.WriteNumberField("###", game.points[category]);
  }
}

}  // namespace tally

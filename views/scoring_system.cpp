#include "views/scoring_system.hpp"

#include "console/console_operations.hpp"
#include "console/screen_cells.hpp"
#include "platform/code_page.hpp"
#include "settings/run_settings.hpp"

namespace tally {

std::array<std::string, 11> HandNames{};
PointsTable HandPoints{};

void LoadScoringSystem(const std::string& choice) {
  HandNames = {};
  for (std::size_t category = 1; category <= 10; ++category) HandNames[category] = kHandTable[category].name;
  HandPoints = PointsOfSystem(choice);
}

namespace {

void WriteInNormalAttribute(int row, int column, const char* utf8) {
  PlaceCursor(row, column, 0);
  WriteColouredText(Cp437(utf8), ColourScheme.NormalAttribute);
}

}  // namespace

void DrawScoringChart() {
  FillWindow(9, 2, 22, 39, ColourScheme.NormalAttribute);
  WriteInNormalAttribute(9, 19, "Hand          Score");
  WriteInNormalAttribute(10, 12, "------------------- -------");
  for (int category = 1; category <= 10; ++category) {
    const auto k = static_cast<std::size_t>(category);
    PlaceCursor(10 + category, 14, 0);
    WriteColouredText(HandNames[k], ColourScheme.NormalAttribute);
    // The points go out in the colour pair in force, the normal pair while
    // the play screen is being built.
    PlaceCursor(10 + category, 34);
    WriteNumberField("###", HandPoints[k]);
  }
}

}  // namespace tally

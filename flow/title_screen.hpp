#pragma once

#include "console/console.hpp"
#include "settings/run_settings.hpp"

namespace tally {


void DrawTitleScreen(TextScreen& console, const ColourSchemeRecord& colours);
// The points system of `settings` whose menu key was pressed, or whose letter
// in the question was clicked; null for the instructions.
const PointsSystem* TitleMenu(Console& console, const RunSettings& settings);
void ShowInstructions(Console& console, const ColourSchemeRecord& colours);

}  // namespace tally

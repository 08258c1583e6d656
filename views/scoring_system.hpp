// The chart of the game's points table in the Scoring box.
#pragma once

#include "cards/game.hpp"
#include "console/text_screen.hpp"
#include "settings/run_settings.hpp"

namespace tally {

void DrawScoringChart(TextScreen& console, const ColourSchemeRecord& colours, const Game& game);

}  // namespace tally

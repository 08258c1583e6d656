// The scoring of a full table in the Scoring box.
#pragma once

#include "cards/game.hpp"
#include "console/text_screen.hpp"
#include "settings/run_settings.hpp"

namespace tally {

// Scores the full table's rows and then its columns in the Scoring box and
// yields the total. The game's work array keeps the sorted ranks of the
// last line scored.
int ComputeScores(TextScreen& console, const ColourSchemeRecord& colours, Game& game);
void DrawPositionList(TextScreen& console, const ColourSchemeRecord& colours);
// Writes one hand's line on the screen row and returns the running total
// with its points (by the game's points table) added.
int ShowHandScore(TextScreen& console, const Game& game, int screen_row, int category, int running_total);

}  // namespace tally

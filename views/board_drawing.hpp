// The table's 25 cells, placed cards, the deck stack and its top card.
#pragma once

#include "cards/game.hpp"
#include "console/text_screen.hpp"
#include "settings/run_settings.hpp"

namespace tally {

// The top-left corner of the cell of a position 1..25.
void PositionCell(int position, int& column, int& row);
// The position whose cell (frame included) holds the screen cell, or 0.
int PositionAtCell(int column, int row);

void DrawPositionFrames(TextScreen& console, const ColourSchemeRecord& colours);
// The card the game's table holds at the position.
void DrawPlacedCard(TextScreen& console, const ColourSchemeRecord& colours, const Game& game, int position);
void DrawDeckStack(TextScreen& console, const ColourSchemeRecord& colours);
void DrawTopCard(TextScreen& console, const ColourSchemeRecord& colours, const Game& game);
void DrawEmptyDeck(TextScreen& console, const ColourSchemeRecord& colours);

}  // namespace tally

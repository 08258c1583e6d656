// The table's 25 cells, placed cards, the deck stack and its top card.
#pragma once

namespace tally {

// The top-left corner of the cell of a position 1..25.
void PositionCell(int position, int& column, int& row);
// The position whose cell (frame included) holds the screen cell, or 0.
int PositionAtCell(int column, int row);

void DrawPositionFrames();
void DrawPlacedCard(int position);
void DrawDeckStack();
void DrawTopCard();
void DrawEmptyDeck();

}  // namespace tally

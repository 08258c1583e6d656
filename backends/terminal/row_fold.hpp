// The game on a terminal of 24 rows: one of its 25 rows is folded away and
// the other 24 are shown as they are. The row to fold is chosen from the
// cells alone: a row that shows nothing, or one that repeats the row beside
// it, and failing both the top row, the heading. The message line (row 25),
// where every prompt stands, is never folded, and the rows of the Table
// and the deck never show nothing nor repeat a neighbour.
#pragma once

#include <array>

#include "platform/platform.hpp"

namespace tally {

using CellImage = std::array<CellWord, ScreenDevice::kRows * ScreenDevice::kColumns>;

// Only blanks, perhaps with the two edges of a frame (one vertical line
// glyph on each side) standing among them.
bool RowShowsNothing(const CellImage& cells, int row);
// Every cell, character and attribute, the same as in the row above or the
// row below.
bool RowRepeatsNeighbour(const CellImage& cells, int row);
// A row that can be folded away without losing what it shows: row 1 to 24
// that shows nothing or repeats a neighbour.
bool RowFoldable(const CellImage& cells, int row);

// The row to fold. A row that repeats its neighbour is spared best, then a
// row that shows nothing; among the rows spared best, `current` (0 for none
// yet) stays, so that nothing moves while a screen stands, and otherwise
// the one nearest the bottom (24 up to 1). Row 1 when no row can be spared.
int FoldedRow(const CellImage& cells, int current);

}  // namespace tally

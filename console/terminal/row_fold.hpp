// The game on a terminal of 24 rows: one of its 25 rows is folded away and
// the other 24 are shown as they are. The row to fold is chosen from the
// cells alone: a row that shows nothing, or one that repeats the row beside
// it, and failing both the top row, the heading. The message line (row 25),
// where every prompt stands, is never folded, and the rows of the Table
// and the deck never show nothing nor repeat a neighbour.
#pragma once

#include <array>

#include "console/platform.hpp"

namespace tally {

using CellImage = std::array<CellWord, ScreenDevice::kRows * ScreenDevice::kColumns>;

// Only blanks, perhaps with the two edges of a frame (one vertical line
// glyph on each side) standing among them.
bool RowShowsNothing(const CellImage& cells, int row);
// Every cell, character and attribute, the same as in the row above or the
// row below.
bool RowRepeatsNeighbour(const CellImage& cells, int row);
// A row that can be folded away without losing what it shows.
bool RowFoldable(const CellImage& cells, int row);

// The row to fold: `current` (0 for none yet) as long as it can still be
// folded, so that nothing moves while a screen stands; otherwise the row
// nearest the bottom (24 up to 1) that shows nothing, then the one nearest
// the bottom that repeats a neighbour; and row 1 when there is neither.
int FoldedRow(const CellImage& cells, int current);

}  // namespace tally

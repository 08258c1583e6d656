// A few words on what a line of the table makes or promises, for the
// simulator's advice and the coach: "pair of kings", "flush draw in hearts".
#pragma once

#include <string>

#include "cards/card.hpp"
#include "strategy/board.hpp"

namespace tally::strategy {

// Line 0..4 are the rows, 5..9 the columns: "row 3", "column 4" (numbered
// from 1, top to bottom and left to right).
std::string LineName(int line);

// What the line's cards make or promise: a full line its hand ("royal
// flush", "straight", "two pair", "pair of kings"); an open line the hand
// its cards already hold ("three of a kind", "pair of sevens") or the draw
// that can still be completed from the cards not yet seen ("straight flush
// draw in clubs", "flush draw in hearts", "straight draw"). "" when there is
// nothing worth saying: an empty line, a single card, a full line that
// makes nothing, a draw that can no longer come.
std::string DescribeLine(const Board& board, int line);

// The lines `card` fills at the free `position` and what each then makes,
// row first: "row 2: flush draw in spades, column 4: pair of kings". Lines
// with nothing to say are left out; "" when neither has anything.
std::string DescribePlacement(const Board& board, Card card, int position);

}  // namespace tally::strategy

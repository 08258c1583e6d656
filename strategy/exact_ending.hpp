// Perfect play over the last cards: the exact expected final score of every
// place for the card in hand, when each later card is placed to make the
// expectation as large as it can be. The player sees only the card to
// place, so each card still to come is any of the unseen ones, each as
// likely as the others.
#pragma once

#include <array>

#include "strategy/board.hpp"
#include "strategy/points.hpp"

namespace tally::strategy {

// The most free cells the exact ending takes (long before that it would
// take hours).
inline constexpr int kExactEndingMostFree = 10;

// The exact expected final score when `card` goes to each free position of
// `board` and every later card is placed as well as possible: entry p for
// every free position p, 0 elsewhere. The cost grows fast with the free
// cells: under a millisecond at five, a twentieth of a second at six, some
// seconds at seven. With more than kExactEndingMostFree free cells, throws
// std::length_error.
std::array<double, 26> ExactEndingValues(const Board& board, Card card, const PointsTable& points);

// The exact expected final score of `board` (the card just placed, the
// next one not yet seen) with every later card placed as well as possible.
double ExactEndingValue(const Board& board, const PointsTable& points);

}  // namespace tally::strategy

// The expert's look-ahead: every candidate position is tried on the same
// sampled futures (the next cards drawn from the unseen ones), each future
// played a few cards deep by the value model and the table then valued by
// it; weak candidates are dropped as the samples come in. The last few
// cards are searched exactly.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "strategy/board.hpp"
#include "strategy/value_model.hpp"

namespace tally::strategy {

// The expert searches exactly, without its values, once at most this many
// cells are free.
inline constexpr int kExactFree = 6;

struct SearchPlan {
  std::int64_t work = 40000;  // simulated placements for one decision
  int depth = 6;              // cards played ahead in every sample
  int candidates = 8;         // positions kept after the model's first look
  bool every_position = false;  // value every free position (not just the best)
};

struct PositionEstimate {
  int position = 0;
  double expected = 0;  // expected final score
  int samples = 0;      // sampled futures behind `expected`
  double standard_error = 0;  // of `expected`, from the spread of its samples (0 with fewer than two)
  bool exact = false;         // `expected` is the exact expectation, not an estimate
};

// The expected final score of each free position for `card` on `board`,
// best first. `random` drives the sampling.
std::vector<PositionEstimate> EstimatePositions(const Board& board, Card card, const ValueModel& model,
                                                const SearchPlan& plan, FastRandom& random);

// The standard error of the mean of `samples` values with this sum and sum
// of squares (0 with fewer than two).
double StandardError(double sum, double squares, int samples);

// Positions that are the same up to exchanging rows and columns: a cell of an
// empty row can stand for the cells of the same column in every empty row,
// and likewise for columns. Returns, for every free position, the position
// standing for it.
ByPosition<int> EquivalentPositions(const Board& board);

// The exact expected final score when `card` goes to `position` and every
// later card is placed to maximise the expectation (at most kExactFree
// free cells; the cost grows fast).
double ExactExpectation(const Board& board, Card card, int position, const PointsTable& points);

}  // namespace tally::strategy

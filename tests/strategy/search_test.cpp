#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "strategy/exact_ending.hpp"
#include "strategy/search.hpp"
#include "small_training.hpp"

namespace tally::strategy {
namespace {

TEST(Search, EquivalentPositionsOfEmptyRowsAndColumns) {
  Board board;
  auto stand_in = EquivalentPositions(board);
  for (int p = 1; p <= 25; ++p) EXPECT_EQ(stand_in[static_cast<std::size_t>(p)], 1) << p;
  board.Place(7, 1);  // row 2, column 2
  stand_in = EquivalentPositions(board);
  EXPECT_EQ(stand_in[1], 1);
  EXPECT_EQ(stand_in[25], 1);   // an empty row and an empty column
  EXPECT_EQ(stand_in[2], 2);    // column 2 holds a card
  EXPECT_EQ(stand_in[22], 2);
  EXPECT_EQ(stand_in[6], 6);    // row 2 holds a card
  EXPECT_EQ(stand_in[10], 6);
  EXPECT_EQ(stand_in[12], 2);   // column 2 again, in an empty row
}

// With two cells free the expectation is a small average over the unseen
// cards, worked out here the long way.
TEST(Search, ExactExpectationOfTheLastTwoCards) {
  FastRandom random(3);
  const PointsTable points = EnglishPoints();
  for (int trial = 0; trial < 20; ++trial) {
    Card card = 0;
    const Board board = PlayedTable(SmallModel(), random, 23, card);
    std::vector<int> free;
    for (std::uint32_t cells = board.free; cells != 0; cells &= cells - 1) free.push_back(__builtin_ctz(cells));
    ASSERT_EQ(free.size(), 2u);
    for (int which = 0; which < 2; ++which) {
      Board after = board;
      after.Place(free[static_cast<std::size_t>(which)], card);
      double total = 0;
      int count = 0;
      for (Card last = 1; last <= 52; ++last) {
        if (!after.unseen.Contains(last)) continue;
        Board full = after;
        full.Place(free[static_cast<std::size_t>(1 - which)], last);
        total += TableScore(full, points);
        ++count;
      }
      EXPECT_NEAR(ExactExpectation(board, card, free[static_cast<std::size_t>(which)], points), total / count, 1e-9);
    }
  }
}

TEST(Search, EstimatesCoverEveryFreePositionBestFirst) {
  const ValueModel& model = SmallModel();
  FastRandom random(11);
  SearchPlan plan;
  plan.work = 3000;
  plan.every_position = true;
  for (const int cards : {0, 6, 13, 21, 22, 24}) {
    Card card = 0;
    const Board board = PlayedTable(model, random, cards, card);
    const auto estimates = EstimatePositions(board, card, model, plan, random);
    ASSERT_EQ(static_cast<int>(estimates.size()), board.FreeCount());
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < estimates.size(); ++i) {
      seen |= 1u << estimates[i].position;
      if (i > 0) {
        EXPECT_GE(estimates[i - 1].expected, estimates[i].expected);
      }
    }
    EXPECT_EQ(seen, board.free);
  }
}

// The expert's search is the exact ending itself once few enough cells are
// free (every position marked exact, with the exact values), and samples
// with one cell more.
TEST(Search, ExactFromTheExactEndingsThresholdOn) {
  const ValueModel& model = SmallModel();
  FastRandom random(12);
  SearchPlan plan;
  plan.work = 3000;
  plan.every_position = true;
  for (const int free : {kExactFree + 1, kExactFree, 3}) {
    Card card = 0;
    const Board board = PlayedTable(model, random, 25 - free, card);
    const bool exact = free <= kExactFree;
    const auto exact_values = exact ? ExactEndingValues(board, card, model.Points()) : std::array<double, 26>{};
    for (const PositionEstimate& estimate : EstimatePositions(board, card, model, plan, random)) {
      EXPECT_EQ(estimate.exact, exact) << free << " free, position " << estimate.position;
      if (exact) {
        EXPECT_EQ(estimate.expected, exact_values[static_cast<std::size_t>(estimate.position)]) << free << " free";
      } else {
        EXPECT_GT(estimate.samples, 0) << free << " free, position " << estimate.position;
      }
    }
  }
}

}  // namespace
}  // namespace tally::strategy

// The score of a full table, as the game and the engine share it, held to
// the oracles: every line by counting, the points from the chart.
#include "cards/table_scoring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "cards/points_systems.hpp"

#include "support/hand_oracle.hpp"
#include "support/points_oracle.hpp"

namespace tally::testing {
namespace {

TableArray ShuffledTable(std::mt19937& random) {
  std::array<int, 52> deck{};
  for (int c = 1; c <= 52; ++c) deck[static_cast<std::size_t>(c - 1)] = c;
  std::shuffle(deck.begin(), deck.end(), random);
  TableArray table{};
  for (int p = 1; p <= 25; ++p) table[static_cast<std::size_t>(p)] = deck[static_cast<std::size_t>(p - 1)];
  return table;
}

TEST(TableScoring, EveryLineAndTheTotalAgreeWithCountingUnderBothTables) {
  std::mt19937 random(1989);
  for (int game = 0; game < 2000; ++game) {
    const TableArray table = ShuffledTable(random);
    const auto hands = TenHands(table);
    for (const char* id : {"american", "english"}) {
      const auto& points = std::string(id) == "english" ? kEnglishPoints : kAmericanPoints;
      const ScoredTable scored = ScoreTable(table, BuiltInPointsSystems().WithId(id)->points);
      int total = 0;
      for (std::size_t line = 0; line < 10; ++line) {
        const int category = HandByCounting(hands[line]);
        ASSERT_EQ(scored.lines[line].category, category) << "game " << game << ", line " << line;
        ASSERT_EQ(scored.lines[line].points, points[static_cast<std::size_t>(category)]);
        total += points[static_cast<std::size_t>(category)];
      }
      ASSERT_EQ(scored.total, total) << "game " << game;
      ASSERT_EQ(scored.total, TableScoreByCounting(table, points));
    }
  }
}

TEST(TableScoring, TheLinesAreTheRowsAndThenTheColumns) {
  // Row 1 a royal flush of spades ending in the ace on position 5, and the
  // other three aces below it: column 5 holds four of a kind.
  TableArray table{};
  const int spades[5] = {48, 49, 50, 51, 52};  // 10 J Q K A of spades
  for (int k = 0; k < 5; ++k) table[static_cast<std::size_t>(k + 1)] = spades[k];
  const int aces[3] = {13, 26, 39};  // A of hearts, diamonds, clubs
  for (int k = 0; k < 3; ++k) table[static_cast<std::size_t>(10 + 5 * k)] = aces[k];
  int next = 3;
  for (int p = 1; p <= 25; ++p)
    if (table[static_cast<std::size_t>(p)] == 0) {
      while (std::find(table.begin(), table.end(), next) != table.end()) ++next;
      table[static_cast<std::size_t>(p)] = next++;
    }
  const ScoredTable scored = ScoreTable(table, AmericanPoints());
  EXPECT_EQ(scored.lines[0].category, RoyalFlush);
  EXPECT_EQ(scored.lines[9].category, FourOfAKind);
  EXPECT_EQ(scored.lines[0].category, HandByCounting(TenHands(table)[0]));
  EXPECT_EQ(scored.lines[9].category, HandByCounting(TenHands(table)[9]));
}

TEST(TableScoring, AGivenWorkArrayKeepsTheSortedRanksOfTheLastColumn) {
  std::mt19937 random(7);
  const TableArray table = ShuffledTable(random);
  RankArray work{};
  ScoreTable(table, AmericanPoints(), &work);
  std::array<int, 5> ranks{};
  for (int k = 0; k < 5; ++k) ranks[static_cast<std::size_t>(k)] = RankOf(table[static_cast<std::size_t>(5 + 5 * k)]);
  std::sort(ranks.begin(), ranks.end());
  for (int k = 0; k < 5; ++k) EXPECT_EQ(work[static_cast<std::size_t>(k + 1)], ranks[static_cast<std::size_t>(k)]);
}

}  // namespace
}  // namespace tally::testing

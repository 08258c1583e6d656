#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "cards/hand_evaluation.hpp"
#include "strategy/board.hpp"
#include "strategy/fast_hand.hpp"
#include "strategy/points.hpp"

namespace tally::strategy {
namespace {

// Every five-card hand, classified both ways; the counts of the categories
// are those of a deck whose ace is high only (2-3-4-5-A is no straight).
TEST(FastHand, EqualsEvaluateHandOnEveryHand) {
  std::array<std::int64_t, 11> counts{};
  std::int64_t mismatches = 0;
  for (int a = 1; a <= 48; ++a)
    for (int b = a + 1; b <= 49; ++b)
      for (int c = b + 1; c <= 50; ++c)
        for (int d = c + 1; d <= 51; ++d)
          for (int e = d + 1; e <= 52; ++e) {
            const HandCategory fast = ClassifyHand(a, b, c, d, e);
            if (fast != EvaluateHand(a, b, c, d, e) && ++mismatches <= 5)
              ADD_FAILURE() << "cards " << a << " " << b << " " << c << " " << d << " " << e;
            ++counts[static_cast<std::size_t>(fast)];
          }
  EXPECT_EQ(mismatches, 0);
  const std::array<std::int64_t, 11> expected = {0, 4, 32, 624, 3744, 5112, 9180, 54912, 123552, 1098240, 1303560};
  EXPECT_EQ(counts, expected);
}

TEST(FastHand, BatchAgreesWithSingleHands) {
  FastRandom random(42);
  std::vector<PackedHand> hands(5000);
  for (PackedHand& hand : hands) {
    std::uint64_t used = 0;
    for (std::uint8_t& card : hand.cards) {
      int c = 0;
      do c = 1 + static_cast<int>(random.Below(52)); while ((used >> c) & 1u);
      used |= std::uint64_t{1} << c;
      card = static_cast<std::uint8_t>(c);
    }
  }
  std::vector<std::uint8_t> categories(hands.size());
  ClassifyHands(hands.data(), hands.size(), categories.data());
  for (std::size_t i = 0; i < hands.size(); ++i) {
    const auto& c = hands[i].cards;
    ASSERT_EQ(categories[i], EvaluateHand(c[0], c[1], c[2], c[3], c[4])) << "hand " << i;
  }
}

// The mean points of a five-card hand times ten: what a random player's mean
// must come to.
TEST(FastHand, MeanHandPointsGiveTheRandomPlayersExpectation) {
  std::array<std::int64_t, 11> counts{};
  std::int64_t hands = 0;
  for (int a = 1; a <= 48; ++a)
    for (int b = a + 1; b <= 49; ++b)
      for (int c = b + 1; c <= 50; ++c)
        for (int d = c + 1; d <= 51; ++d)
          for (int e = d + 1; e <= 52; ++e) {
            ++counts[static_cast<std::size_t>(ClassifyHand(a, b, c, d, e))];
            ++hands;
          }
  auto ten_hands = [&](const PointsTable& points) {
    double total = 0;
    for (int k = 1; k <= 10; ++k) total += static_cast<double>(counts[static_cast<std::size_t>(k)]) * points[static_cast<std::size_t>(k)];
    return 10 * total / static_cast<double>(hands);
  };
  EXPECT_NEAR(ten_hands(AmericanPoints()), 14.355, 0.0005);
  EXPECT_NEAR(ten_hands(EnglishPoints()), 7.628, 0.0005);
}

// Lines built a card at a time keep the counts the classifier relies on.
TEST(FastHand, RankCountsOfAGrowingLine) {
  Line line;
  for (const Card card : {10, 23, 36, 2}) line.Add(card);  // three jacks and a three
  EXPECT_EQ(line.count, 4);
  EXPECT_NE(RanksAtLeast(line.sum, 3), 0u);
  EXPECT_EQ(RanksAtLeast(line.sum, 4), 0u);
  EXPECT_EQ(std::popcount(RanksPresent(line.sum)), 2);
  line.Add(49);  // the fourth jack
  EXPECT_EQ(CategoryOfCodeSum(line.sum), FourOfAKind);
}

}  // namespace
}  // namespace tally::strategy

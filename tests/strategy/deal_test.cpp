#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "console/console.hpp"
#include "strategy/deal.hpp"
#include "support/headless_game.hpp"
#include "views/game_table.hpp"

namespace tally::strategy {
namespace {

using DealOfTheGame = tally::testing::HeadlessGame;

// The game's own shuffle on the headless machine, its generator seeded as
// the simulator seeds game g: the simulator deals the same cards in the
// same order (slot 25 first).
TEST_F(DealOfTheGame, SimulatorDealsWhatTheGameDeals) {
  for (const auto& [seed, number] : {std::pair<std::uint64_t, std::uint64_t>{1, 1}, {1, 2}, {1, 2000}, {77, 5}, {0, 1}}) {
    console.SeedRandomWith(GameSeed(seed, number));
    Game shuffled = NewGame(*BuiltInPointsSystems().WithId("american"));
    ShuffleDeck(console, settings, shuffled);
    const Deal deal = DealGame(seed, number);
    for (int w = 25; w >= 1; --w)
      EXPECT_EQ(deal[static_cast<std::size_t>(25 - w)], shuffled.deck[static_cast<std::size_t>(w)])
          << "seed " << seed << " game " << number << " slot " << w;
  }
}

TEST(Deal, TwentyFiveDistinctCardsThatDependOnSeedAndGameOnly) {
  std::set<Deal> deals;
  for (std::uint64_t game = 1; game <= 200; ++game) {
    const Deal deal = DealGame(3, game);
    std::set<Card> cards(deal.begin(), deal.end());
    EXPECT_EQ(cards.size(), 25u);
    EXPECT_GE(*cards.begin(), 1);
    EXPECT_LE(*cards.rbegin(), 52);
    EXPECT_EQ(deal, DealGame(3, game));  // the same whatever was dealt before
    deals.insert(deal);
  }
  EXPECT_EQ(deals.size(), 200u);
  EXPECT_NE(DealGame(3, 1), DealGame(4, 1));
  EXPECT_NE(StrategySeed(3, 1), GameSeed(3, 1));
}

}  // namespace
}  // namespace tally::strategy

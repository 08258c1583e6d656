// The deck before its shuffle, the game it starts, and the shuffle's exchanges.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "cards/deck.hpp"
#include "cards/game.hpp"
#include "support/fixed_draws.hpp"
#include "support/points_oracle.hpp"

namespace tally::testing {
namespace {

TEST(Deck, ANewGamePutsEveryCardInItsOwnSlotOnAnEmptyTableWithItsPoints) {
  struct Case {
    const char* system;
    const std::array<int, 11>& points;
  };
  for (const auto& c : {Case{"american", kAmericanPoints}, Case{"english", kEnglishPoints}}) {
    const PointsSystem& system = *BuiltInPointsSystems().WithId(c.system);
    const Game game = NewGame(system);
    EXPECT_EQ(game.system, &system);
    for (int slot = 1; slot <= 52; ++slot) EXPECT_EQ(game.deck[static_cast<std::size_t>(slot)], slot);
    for (int position = 1; position <= 25; ++position) EXPECT_EQ(game.table[static_cast<std::size_t>(position)], 0);
    for (int category = 1; category <= 10; ++category)
      EXPECT_EQ(game.points[static_cast<std::size_t>(category)], c.points[static_cast<std::size_t>(category)]);
    EXPECT_EQ(TopSlot(game), 25);
    EXPECT_EQ(TopCard(game), 25);
  }
}

TEST(Deck, TheTopCardIsTheHighestCardLeftInSlotsOneToTwentyFive) {
  Game game = NewGame(*BuiltInPointsSystems().WithId("american"));
  game.deck[25] = 0;
  game.deck[24] = 0;
  EXPECT_EQ(TopSlot(game), 23);
  EXPECT_EQ(TopCard(game), 23);
  for (int slot = 1; slot <= 23; ++slot) game.deck[static_cast<std::size_t>(slot)] = 0;
  EXPECT_EQ(TopSlot(game), 0);
  EXPECT_EQ(TopCard(game), 0);  // slots 26..52 are never dealt
}

TEST(DeckExchanges, TwoDrawsPerExchangeInOrderAndTheBoundaryDraws) {
  DeckArray slots{};
  std::iota(slots.begin(), slots.end(), 0);
  FixedDraws draws;
  // 1 with 52 (the lowest and the highest draw), then 1 with 2, then slot 27
  // with itself; every later exchange pairs a slot with itself.
  draws.values = {0.0, std::nextafter(1.0, 0.0), DrawFor(1), DrawFor(2), 0.5, 0.5};
  const auto rest = SameSlotPairs(153);
  draws.values.insert(draws.values.end(), rest.begin(), rest.end());
  draws.values.push_back(DrawFor(3));  // must not be drawn
  std::vector<int> calls;
  ExchangeDeckSlots(slots, draws.Source(), [&](int k) { calls.push_back(k); });
  EXPECT_EQ(draws.used, 312u);
  DeckArray expected{};
  std::iota(expected.begin(), expected.end(), 0);
  expected[1] = 2;
  expected[2] = 52;
  expected[52] = 1;
  EXPECT_EQ(slots, expected);
  std::vector<int> one_to_156(156);
  std::iota(one_to_156.begin(), one_to_156.end(), 1);
  EXPECT_EQ(calls, one_to_156);
}

TEST(DeckExchanges, ExchangesAreChainedAcrossTheWholeShuffle) {
  // Exchanges k and k + 1 share a slot, so their order matters.
  DeckArray slots{};
  std::iota(slots.begin(), slots.end(), 0);
  FixedDraws draws;
  for (int k = 1; k <= 156; ++k) {
    const int from = (k - 1) % 51 + 1;  // 1..51, three times over and then 1..3
    draws.values.push_back(DrawFor(from));
    draws.values.push_back(DrawFor(from + 1));
  }
  ExchangeDeckSlots(slots, draws.Source(), {});
  // Each run of 51 exchanges turns the deck one slot down (slot s takes the
  // card of s + 1, slot 52 the card of slot 1); three runs turn it by three,
  // then 1-2, 2-3 and 3-4 carry the card of slot 1 on to slot 4.
  DeckArray expected{};
  for (int s = 1; s <= 52; ++s) expected[static_cast<std::size_t>(s)] = (s + 2) % 52 + 1;
  expected[1] = 5;
  expected[2] = 6;
  expected[3] = 7;
  expected[4] = 4;
  EXPECT_EQ(slots, expected);
}

TEST(DeckExchanges, ADrawOutsideTheUnitRangeStillNamesARealSlot) {
  DeckArray slots{};
  std::iota(slots.begin(), slots.end(), 0);
  FixedDraws draws;
  draws.values = {1.0, DrawFor(5), -0.25, DrawFor(6)};
  const auto rest = SameSlotPairs(154);
  draws.values.insert(draws.values.end(), rest.begin(), rest.end());
  ExchangeDeckSlots(slots, draws.Source(), {});
  EXPECT_EQ(slots[0], 0);
  EXPECT_EQ(slots[52], 5);
  EXPECT_EQ(slots[5], 52);
  EXPECT_EQ(slots[1], 6);
  EXPECT_EQ(slots[6], 1);
}

}  // namespace
}  // namespace tally::testing

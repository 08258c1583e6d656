// The coach over the engine on its own: what it answers, and when.
#include <gtest/gtest.h>

#include "coach_fixture.hpp"
#include "strategy/deal.hpp"

namespace tally::testing {
namespace {

coach::ExpertCoachSettings SmallBudgets() {
  coach::ExpertCoachSettings settings;
  settings.hint_budget_ms = 2;
  settings.play_budget_ms = 1;
  return settings;
}

int EngineTotal(const strategy::Deal& deal) {
  strategy::ExpertSettings settings;
  settings.budget_ms = 1;
  const auto expert = strategy::MakeExpertStrategy(StoredModel("A"), settings);
  strategy::FastRandom random(coach::ExpertCoachSettings{}.play_seed);
  return strategy::PlayDeal(*expert, deal, strategy::AmericanPoints(), random).score;
}

// Feeds the coach a deal's first `cards` cards, each on the first free
// position of the player's table.
void ShowCards(coach::ExpertCoach& c, const strategy::Deal& deal, int cards, TableArray& table) {
  for (int t = 0; t < cards; ++t) {
    c.NewCard(table, deal[static_cast<std::size_t>(t)]);
    table[static_cast<std::size_t>(t + 1)] = deal[static_cast<std::size_t>(t)];
  }
}

TEST(ExpertCoach, TheExpertsTotalComesAfterTheLastCardAndBelongsToItsGame) {
  coach::ExpertCoach c({StoredModel("A")}, SmallBudgets());
  EXPECT_TRUE(c.Coaches(*BuiltInPointsSystems().WithId("american")));
  EXPECT_FALSE(c.Coaches(*BuiltInPointsSystems().WithId("english")));
  const strategy::Deal first = strategy::DealGame(1, 1), second = strategy::DealGame(1, 2);
  ASSERT_NE(EngineTotal(first), EngineTotal(second)) << "pick two deals the expert scores differently";

  // A game abandoned half-way leaves nothing behind for the next.
  c.NewGame(*BuiltInPointsSystems().WithId("american"));
  TableArray table{};
  ShowCards(c, first, 12, table);
  c.NewGame(*BuiltInPointsSystems().WithId("american"));
  table = {};
  ShowCards(c, second, 24, table);
  c.WaitUntilIdle();
  EXPECT_EQ(c.ExpertTotal(), std::nullopt) << "24 cards are not a game";
  c.NewCard(table, second[24]);
  c.WaitUntilIdle();
  EXPECT_EQ(c.ExpertTotal(), EngineTotal(second));

  // The same cards again give the same total.
  c.NewGame(*BuiltInPointsSystems().WithId("american"));
  table = {};
  ShowCards(c, first, 25, table);
  c.WaitUntilIdle();
  EXPECT_EQ(c.ExpertTotal(), EngineTotal(first));
}

TEST(ExpertCoach, TheHintIsForTheLatestCard) {
  coach::ExpertCoach c({StoredModel("A"), StoredModel("E")}, SmallBudgets());
  c.NewGame(*BuiltInPointsSystems().WithId("american"));
  TableArray table{};
  table[13] = 1;  // the two of hearts in the middle
  c.NewCard(table, 2);
  c.NewCard(table, 14);  // asked again before the first answer was read
  c.WaitUntilIdle();
  const auto hint = c.Hint();
  ASSERT_TRUE(hint.has_value());

  strategy::Board board;
  board.Place(13, 1);
  board.See(14);
  strategy::ExpertSettings settings;
  settings.budget_ms = 2.0 / 4;
  strategy::FastRandom random(coach::HintSeed(table, 14));
  const auto estimates = strategy::MakeExpertStrategy(StoredModel("A"), settings)->Advise(board, 14, random);
  const auto& best = estimates.front();
  EXPECT_EQ(hint->position, best.position);
  EXPECT_EQ(hint->expected_total, static_cast<int>(std::lround(best.expected)));
  EXPECT_EQ(hint->tied, coach::TiedBest(estimates));
  EXPECT_EQ(hint->why, coach::HintReason(board, 14, hint->tied));
  // The two of diamonds goes beside the two of hearts, in its row or its
  // column, and the hint says so.
  EXPECT_NE(hint->why.find("pair of twos"), std::string::npos) << hint->why;
  EXPECT_NE(hint->position, 13);

  // A new card takes the old answer away until the new one is there.
  table[hint->position] = 14;
  c.NewCard(table, 27);
  const auto next = c.Hint();
  EXPECT_TRUE(!next || table[static_cast<std::size_t>(next->position)] == 0) << "the old hint, for a taken cell";
  c.WaitUntilIdle();
  ASSERT_TRUE(c.Hint().has_value());
  EXPECT_EQ(table[static_cast<std::size_t>(c.Hint()->position)], 0);
}

}  // namespace
}  // namespace tally::testing

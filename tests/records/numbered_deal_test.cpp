#include <gtest/gtest.h>

#include "history/record_line.hpp"

#include <nlohmann/json.hpp>

#include <sstream>
#include <stdexcept>

#include "coach/expert_coach.hpp"
#include "deals/deal_number.hpp"
#include "records/game_review.hpp"
#include "strategy/notation.hpp"
#include "strategy/points.hpp"
#include "apps/tmosaics-sim/sim_command.hpp"
#include "strategy/value_file.hpp"
#include "records/stored_values.hpp"
#include "support/values_disk.hpp"

namespace tally::records {
namespace {

struct SimRun {
  int status;
  std::string out, err;
};

SimRun Sim(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = strategy::RunSimulator(args, out, err, [] {
    strategy::SimSurroundings with;
    with.values = TestValuesDisk();
    return with;
  }());
  return {status, out.str(), err.str()};
}

// One number, the same cards and the same expert everywhere: the simulator
// plays deal N as the coach plays the game's cards, and a review of a game
// of deal N finds the same expert's total.
TEST(NumberedDeal, TheSimulatorDealsTheCardsAndPlaysThemAsTheCoachDoes) {
  for (const DealNumber deal : {DealNumber{52502}, DealNumber{20270102}}) {
    const SimRun run = Sim({"play", "--deal", std::to_string(deal), "--budget-ms", "1", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json result = nlohmann::json::parse(run.out);
    const DealtCards cards = CardsOfDeal(deal);
    ASSERT_EQ(result["cards"].size(), 25u);
    for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(result["cards"][i], strategy::CardText(cards[i])) << i;
    EXPECT_EQ(result["deal"], deal);

    ReviewSettings settings;
    settings.hint_budget_ms = 2;
    settings.play_budget_ms = 1;
    GameRecord record;
    record.table = "american";
    record.deal = deal;
    record.cards = cards;
    EXPECT_EQ(result["total"], ReviewGame(record, AmericanValues(), settings).expert_total);

    coach::ExpertCoach coach({AmericanValues()}, settings);
    coach.NewGame(*BuiltInPointsSystems().WithId("american"));
    TableArray table{};
    for (std::size_t i = 0; i < 25; ++i) {
      coach.NewCard(table, cards[i]);
      table[static_cast<std::size_t>(result["positions"][i].get<int>())] = cards[i];
    }
    coach.WaitUntilIdle();
    EXPECT_EQ(coach.ExpertTotal(), result["total"].get<int>());
  }
}

TEST(NumberedDeal, AdviseTakesTheDealsNextCard) {
  const DealtCards cards = CardsOfDeal(52502);
  const std::string first = strategy::CardText(cards[0]), second = strategy::CardText(cards[1]);
  const std::string table = first + " . . . . / . . . . . / . . . . . / . . . . . / . . . . .";
  const SimRun advice = Sim({"advise", "--deal", "52502", "--table", table, "--budget-ms", "1", "--json"});
  ASSERT_EQ(advice.status, 0) << advice.err;
  const nlohmann::json result = nlohmann::json::parse(advice.out);
  EXPECT_EQ(result["card"], second);
  EXPECT_EQ(result["free"], 24);

  const SimRun opening = Sim({"advise", "--deal", "52502", "--budget-ms", "1", "--json"});
  ASSERT_EQ(opening.status, 0) << opening.err;
  EXPECT_EQ(nlohmann::json::parse(opening.out)["card"], first);

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string other = strategy::CardText(cards[5]);
  const Case refusals[] = {
      {{"advise", "--deal", "52502", "--table", other + " . . . . / . . . . . / . . . . . / . . . . . / . . . . ."},
       "tmosaics-sim: card " + other + " at position 1 is not among the first 1 cards of deal 52502\n"},
      {{"advise", "--deal", "52502", "--card", other},
       "tmosaics-sim: card " + other + " is not the next card of deal 52502 (" + first + " is)\n"},
      {{"play", "--deal", "52502", "--games", "3"}, "tmosaics-sim: --deal plays one deal: it takes no --games but 1\n"},
      {{"play", "--deal", "52502", "--games", "2"}, "tmosaics-sim: --deal plays one deal: it takes no --games but 1\n"},
      {{"play", "--deal", "52502", "--first", "2"}, "tmosaics-sim: --deal plays one deal: it takes no --first\n"},
      {{"play", "--deal", "-1"},
       "tmosaics-sim: --deal: \"-1\" is no deal (a number 0..18446744073709551615, or daily)\n"},
  };
  for (const Case& c : refusals) {
    const SimRun run = Sim(c.args);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err + "Try \"tmosaics-sim --help\".\n");
  }
}

// Asking for the one game a deal is: --games 1 beside --deal plays it, as
// without it.
TEST(NumberedDeal, OneGameOfADealIsThatDeal) {
  const SimRun alone = Sim({"play", "--deal", "12345", "--budget-ms", "1", "--json"});
  const SimRun one = Sim({"play", "--deal", "12345", "--games", "1", "--budget-ms", "1", "--json"});
  ASSERT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, alone.out);
  EXPECT_EQ(one.err, "");
}

// A share code replayed: the shared game's table and total as the player
// made them, then the strategy's play of the same deal under the same
// points; the code names the deal and the points, so neither may be given.
TEST(NumberedDeal, TheSimulatorReplaysASharedGame) {
  const std::string code = "AAAAAAE1TBiAAAAAAAAAAAAAAACX";  // deal 20270104, the day's, American, in order
  const SimRun shared = Sim({"play", "--share", code, "--budget-ms", "1", "--json"});
  ASSERT_EQ(shared.status, 0) << shared.err;
  const nlohmann::json result = nlohmann::json::parse(shared.out);
  EXPECT_EQ(result["deal"], 20270104u);
  EXPECT_EQ(result["daily"], true);
  std::vector<int> in_order(25);
  for (int p = 1; p <= 25; ++p) in_order[static_cast<std::size_t>(p - 1)] = p;
  EXPECT_EQ(result["shared"]["positions"].get<std::vector<int>>(), in_order);
  GameRecord game;
  game.table = "american";
  game.deal = 20270104;
  game.cards = CardsOfDeal(20270104);
  game.positions = in_order;
  EXPECT_EQ(result["shared"]["total"], *ScoreOfRecord(game));
  const SimRun deal = Sim({"play", "--deal", "20270104", "--budget-ms", "1", "--json"});
  ASSERT_EQ(deal.status, 0) << deal.err;
  const nlohmann::json played = nlohmann::json::parse(deal.out);
  EXPECT_EQ(result["positions"], played["positions"]);
  EXPECT_EQ(result["total"], played["total"]);

  const SimRun text = Sim({"play", "--share", code, "--budget-ms", "1"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("The shared game (share code " + code + "): total " + std::to_string(*ScoreOfRecord(game))),
            std::string::npos)
      << text.out;

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case refusals[] = {
      {{"play", "--share", code, "--deal", "7"}, "tmosaics-sim: --share names its deal: it takes no --deal\n"},
      {{"play", "--share", code, "--points", "english"}, "tmosaics-sim: --share names its points: it takes no --points\n"},
      {{"play", "--share", "AAAAAAE1TBiAAAAAAAAAAAAAAACY"},
       "tmosaics-sim: --share: \"AAAAAAE1TBiAAAAAAAAAAAAAAACY\" is no share code: its check does not match (a character "
       "mistyped?)\n"},
  };
  for (const Case& c : refusals) {
    const SimRun run = Sim(c.args);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err + "Try \"tmosaics-sim --help\".\n");
  }
}

}  // namespace
}  // namespace tally::records

/*
 * Runs the statistics command on histories held in memory and checks its status, its text and what
 * it adds to the store of expert totals. The fixture builds one mixed history and points the
 * command's sources at it; a test may swap or spoil a store before running. Expected figures are
 * worked out from the same deals with the scoring and expert functions, so no total of a deal is
 * written down here. A run without the expert uses only totals already known, while a run with it
 * plays the missing deals and keeps the results.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "history/record_line.hpp"
#include "records/expert_totals.hpp"
#include "records/game_review.hpp"
#include "records/memory_history.hpp"
#include "records/records_command.hpp"
#include "strategy/points.hpp"
#include "strategy/value_file.hpp"
#include "records/stored_values.hpp"

namespace tally::records {
namespace {

// A game of the deal, its cards put on the positions in turn: finished
// with the total its cards score, or abandoned after four cards.
GameRecord Game(const std::string& table, DealNumber deal, bool finished, std::optional<int> expert = {}) {
  // The total is scored from the cards and positions, so those must be filled in before it.
  // Positions count from 1: card 0 goes to position 1, and a finished game ends with card 24 on
  // position 25.
  GameRecord record;
  record.time = "2027-01-02T17:33:06Z";
  record.table = table;
  record.deal = deal;
  record.cards = CardsOfDeal(deal);
  record.positions.resize(finished ? 25 : 4);
  for (std::size_t i = 0; i < record.positions.size(); ++i) record.positions[i] = static_cast<int>(i) + 1;
  record.total = ScoreOfRecord(record);
  record.expert = expert;
  return record;
}

// Dereferencing the total relies on the game being a finished one.
int TotalOf(const std::string& table, DealNumber deal) { return *Game(table, deal, true).total; }

std::string Fixed(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

struct StatisticsRun {
  int status;
  std::string out, err;
};

class StatisticsCommand : public ::testing::Test {
 protected:
  StatisticsCommand()
      : history(RecordLine(Game("american", 1, true, 100)) + RecordLine(Game("american", 2, true)) + "garbage\n" +
                RecordLine(Game("american", 3, true)) + RecordLine(Game("american", 4, false)) +
                RecordLine(Game("english", 5, true))),
        experts(std::nullopt, "expert.jsonl") {
    // The sources point at the fixture's members, so a test can assign new contents to a member
    // and the command sees them without being pointed there again.
    sources.history = &history;
    sources.expert_totals = &experts;
    sources.settings.play_budget_ms = 1;
    // Only the American table has values; for another table the reason goes to why, which may be
    // null. This is how the English game comes to be left out.
    sources.values = [](const strategy::PointsTable& points, std::string* why) -> std::optional<strategy::ValueModel> {
      if (points == strategy::AmericanPoints()) return AmericanValues();
      if (why != nullptr) *why = "none here.";
      return std::nullopt;
    };
  }

  StatisticsRun Statistics(bool expert) {
    std::ostringstream out, err;
    const int status = RunStatistics(expert, sources, out, err);
    return {status, out.str(), err.str()};
  }

  // Takes the budget and seed from the same settings as the command, so that the total expected
  // here comes from play under the same conditions.
  int ExpertTotal(DealNumber deal) {
    strategy::ExpertSettings play;
    play.budget_ms = sources.settings.play_budget_ms;
    const auto player = strategy::MakeExpertStrategy(AmericanValues(), play);
    return strategy::TableScore(ExpertPlay(CardsOfDeal(deal), *player, sources.settings.play_seed),
                                strategy::AmericanPoints());
  }

  // The player's mean over the three finished American games.
  static std::string OwnMean() { return Fixed((TotalOf("american", 1) + TotalOf("american", 2) + TotalOf("american", 3)) / 3.0); }

  MemoryHistory history, experts;
  RecordsSources sources;
};

TEST_F(StatisticsCommand, TheExpertsMeanIsOfTheDealsWhoseTotalIsKnown) {
  const StatisticsRun run = Statistics(false);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("  Games played:        4\n  Finished:            3\n  Mean:                " + OwnMean() + "\n"),
            std::string::npos)
      << run.out;
  // The player's figure covers only the deals the expert's mean covers. Here that is deal 1 alone,
  // so it is that game's total and not the mean of all three.
  EXPECT_NE(run.out.find("  The expert:          100.0 on the same deals (you: " + Fixed(TotalOf("american", 1)) +
                         ", 1 of 3 games)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "tmosaics: history.jsonl: 1 damaged line skipped (line 3: not a JSON object)\n");
  EXPECT_EQ(experts.Appends(), 0);
}

TEST_F(StatisticsCommand, WithTheExpertTheMissingTotalsAreWorkedOutOnceAndKept) {
  const StatisticsRun run = Statistics(true);
  EXPECT_EQ(run.status, 0) << run.err;
  // Deals 2 and 3: deal 1 has its total in the record, deal 4 was abandoned,
  // and the English game has no values here.
  const int two = ExpertTotal(2), three = ExpertTotal(3);
  ASSERT_TRUE(experts.Text().has_value());
  // One line for each deal played, in the order of the history. Deal 1 is not copied here, since
  // its record already holds the total.
  EXPECT_EQ(*experts.Text(), ExpertTotalLine("american", 2, two) + ExpertTotalLine("american", 3, three));
  char mean[64];
  // If deals 2 and 3 came to 110 and 120, this would be (100 + 110 + 120) / 3 = 110.0.
  std::snprintf(mean, sizeof mean, "%.1f", (100.0 + two + three) / 3);
  EXPECT_NE(run.out.find(std::string("  The expert:          ") + mean + " on the same deals (you: " + OwnMean() +
                         ", 3 of 3 games)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("tmosaics: the expert plays 2 deals...\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tmosaics: the expert's totals of English games cannot be worked out: no stored values for "
                         "the English points table: none here.\n"),
            std::string::npos)
      << run.err;

  // The next time they are known.
  const StatisticsRun again = Statistics(true);
  // Still two appends, the ones of the first run: the second run read the kept totals and played
  // nothing.
  EXPECT_EQ(experts.Appends(), 2);
  EXPECT_EQ(again.out, run.out);
  const StatisticsRun plain = Statistics(false);
  EXPECT_EQ(plain.out, run.out);
}

TEST_F(StatisticsCommand, TotalsThatCannotBeKeptAreStillCounted) {
  // Appending now fails, yet the totals worked out in this run still enter the mean, so all three
  // games count and the status stays 0.
  experts.Refuse();
  const StatisticsRun run = Statistics(true);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("tmosaics: the expert's totals could not be kept: expert.jsonl: Read-only file system\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("(you: " + OwnMean() + ", 3 of 3 games)"), std::string::npos) << run.out;
}

TEST_F(StatisticsCommand, NoHistoryYetIsNoGamesYet) {
  MemoryHistory empty;
  sources.history = &empty;
  const StatisticsRun run = Statistics(false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "No games in the history yet.\n");
  // A null history means there is no place for one, which is an error with its reason; an empty
  // history is a normal state with status 0.
  sources.history = nullptr;
  sources.no_history = "neither XDG_STATE_HOME nor HOME is set";
  const StatisticsRun none = Statistics(false);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "tmosaics: no history: neither XDG_STATE_HOME nor HOME is set\n");
}

// A points table's name with escape codes in it, in the history and in the
// expert's totals: nothing of it reaches the output raw.
TEST_F(StatisticsCommand, ATablesNameReachesNoTerminalRaw) {
  // ESC ]0; up to BEL sets a terminal's title, and ESC [2J clears its screen.
  const std::string hostile = "\x1b]0;owned\x07\x1b[2J";
  history = MemoryHistory(RecordLine(Game(hostile, 1, false)) + RecordLine(Game("american", 2, true)));
  experts = MemoryHistory(ExpertTotalLine(hostile, 1, 5), "expert.jsonl");
  // Both ways of running are tried and both streams checked, since the name could come out in a
  // listing or in a message.
  for (const bool expert : {false, true}) {
    const StatisticsRun run = Statistics(expert);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string* text : {&run.out, &run.err})
      for (const char byte : *text)
        EXPECT_FALSE((static_cast<unsigned char>(byte) < 0x20 && byte != '\n') || byte == 0x7F) << *text;
  }
}

// A finished game's line copied with its total made 999999 (and one made a
// million, another with the expert's total made absurd): the statistics
// count the genuine games alone and name the first forged line.
TEST_F(StatisticsCommand, AForgedTotalIsDamageAndNeverCounted) {
  const GameRecord genuine = Game("american", 2, true);
  GameRecord forged = genuine, million = genuine, expert = genuine;
  forged.total = 999999;
  million.total = 1000000;
  expert.expert = -1000000;
  std::string lines = RecordLine(genuine);
  for (const GameRecord& record : {forged, million, expert}) {
    // As an editor leaves it: the line of the game with one number changed.
    std::string line = RecordLine(genuine);
    const std::string from = "\"total\":" + std::to_string(*genuine.total);
    // The third copy keeps the genuine total, so it falls to the other branch, where the expert's
    // null is replaced instead.
    if (record.total != genuine.total)
      line.replace(line.find(from), from.size(), "\"total\":" + std::to_string(*record.total));
    else
      line.replace(line.find("\"expert\":null"), std::string("\"expert\":null").size(), "\"expert\":-1000000");
    lines += line;
  }
  history = MemoryHistory(lines);
  std::string why;
  // The last brace opens the last line, the one with the absurd expert total, as long as a record
  // line holds no nested object. The call is made for its reason alone.
  ParseRecordLine(lines.substr(lines.rfind("{")), why);
  EXPECT_EQ(why, "the expert's total -1000000 is more or less than a table scores");
  const StatisticsRun run = Statistics(false);
  EXPECT_EQ(run.status, 0);
  const std::string own = std::to_string(*genuine.total);
  // With a single game left, mean, median and best are all its total; the first two are printed
  // with one decimal.
  EXPECT_NE(run.out.find("  Games played:        1\n  Finished:            1\n  Mean:                " + own +
                         ".0\n  Median:              " + own + ".0\n  Best:                " + own + "\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("  The expert:          not known"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "tmosaics: history.jsonl: 3 damaged lines skipped (line 2: the total 999999 is not what its "
                     "cards score (" + own + "))\n");
}

}  // namespace
}  // namespace tally::records

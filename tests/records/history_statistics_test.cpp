#include <gtest/gtest.h>

#include "records/history_statistics.hpp"

namespace tally::records {
namespace {

GameRecord Game(const std::string& table, std::optional<int> total, bool entered = false) {
  GameRecord record;
  record.table = table;
  record.positions.resize(total ? 25 : 7);
  record.total = total;
  record.entered = entered;
  return record;
}

TEST(HistoryStatistics, FiguresOfEachTableFromItsFinishedGames) {
  HistoryStatistics statistics;
  statistics.Add(Game("english", 30), std::nullopt);
  statistics.Add(Game("american", 90, true), 120);
  statistics.Add(Game("american", std::nullopt), std::nullopt);  // abandoned: played, not finished
  statistics.Add(Game("american", 50), 100);
  statistics.Add(Game("american", 110, true), std::nullopt);
  statistics.Add(Game("american", 70), std::nullopt);

  ASSERT_EQ(statistics.Tables().size(), 2u);
  const TableStatistics& american = statistics.Tables()[0];
  EXPECT_EQ(american.table, "american");  // American first, whatever came first
  EXPECT_EQ(american.played, 5);
  EXPECT_EQ(american.finished, 4);
  EXPECT_DOUBLE_EQ(american.Mean(), 80);
  EXPECT_DOUBLE_EQ(american.Median(), 80);  // (70 + 90) / 2
  EXPECT_EQ(american.best, 110);
  EXPECT_DOUBLE_EQ(american.LastMean(), 80);
  EXPECT_DOUBLE_EQ(american.EnteredShare(), 0.5);
  EXPECT_EQ(american.with_expert, 2);
  EXPECT_DOUBLE_EQ(american.expert_sum / 2, 110);
  EXPECT_DOUBLE_EQ(american.own_sum_with_expert / 2, 70);

  EXPECT_EQ(StatisticsText(statistics),
            "American points\n"
            "  Games played:        5\n"
            "  Finished:            4\n"
            "  Mean:                80.0\n"
            "  Median:              80.0\n"
            "  Best:                110\n"
            "  Mean of the last 4:  80.0\n"
            "  Entered:             50% of the finished games\n"
            "  The expert:          110.0 on the same deals (you: 70.0, 2 of 4 games)\n"
            "\n"
            "English points\n"
            "  Games played:        1\n"
            "  Finished:            1\n"
            "  Mean:                30.0\n"
            "  Median:              30.0\n"
            "  Best:                30\n"
            "  Mean of the last 1:  30.0\n"
            "  Entered:             0% of the finished games\n"
            "  The expert:          not known for these deals (tmosaics --stats --expert works it out)\n");
}

TEST(HistoryStatistics, TheMedianAndTheLastTwentyOverManyGames) {
  struct Case {
    std::vector<int> totals;
    double median, last_mean;
    int best;
  };
  std::vector<int> one_to_25;
  for (int t = 1; t <= 25; ++t) one_to_25.push_back(t);
  std::vector<int> falling(one_to_25.rbegin(), one_to_25.rend());
  const Case cases[] = {
      {one_to_25, 13, 15.5, 25},   // the last twenty are 6..25
      {falling, 13, 10.5, 25},     // and here 20..1
      {{5, 5, 5, 9}, 5, 6, 9},
      {{-3, 7}, 2, 2, 7},          // a custom table may score below nothing
      {{40}, 40, 40, 40},
  };
  for (const Case& c : cases) {
    HistoryStatistics statistics;
    for (const int total : c.totals) statistics.Add(Game("american", total), std::nullopt);
    const TableStatistics& table = statistics.Tables().front();
    EXPECT_DOUBLE_EQ(table.Median(), c.median) << c.totals.size();
    EXPECT_DOUBLE_EQ(table.LastMean(), c.last_mean) << c.totals.size();
    EXPECT_EQ(table.best, c.best) << c.totals.size();
  }
}

TEST(HistoryStatistics, NoGamesSaysSo) {
  EXPECT_EQ(StatisticsText(HistoryStatistics{}), "No games in the history yet.\n");
  HistoryStatistics abandoned;
  abandoned.Add(Game("english", std::nullopt), std::nullopt);
  EXPECT_EQ(StatisticsText(abandoned), "English points\n  Games played:        1\n  Finished:            0\n");
}

// The deals of the day among the games: how many were played, and the best
// of those finished with its deal, under each table; nothing said where
// there were none.
TEST(HistoryStatistics, TheDealsOfTheDayPlayedAndTheBest) {
  HistoryStatistics statistics;
  auto daily = [](std::optional<int> total, DealNumber deal) {
    GameRecord record = Game("american", total);
    record.daily = record.chosen = true;
    record.deal = deal;
    return record;
  };
  statistics.Add(daily(80, 20270102), std::nullopt);
  statistics.Add(daily(std::nullopt, 20270103), std::nullopt);  // abandoned: played, no total
  statistics.Add(daily(95, 20270104), std::nullopt);
  statistics.Add(daily(60, 20270105), std::nullopt);
  statistics.Add(Game("american", 120), std::nullopt);  // better, but no deal of the day
  statistics.Add(Game("english", 30), std::nullopt);
  const std::string text = StatisticsText(statistics);
  EXPECT_NE(text.find("  Best:                120\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Deals of the day:    4 played, the best 95 (deal 20270104)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Deals of the day", text.find("English points")), std::string::npos) << text;
}

}  // namespace
}  // namespace tally::records

// Whole games on the headless machine, from the title screen to the end of
// the program, as far as they touch the high scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "cycle_status.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "scores/high_score_screen.hpp"
#include "platform/program_end.hpp"
#include "views/game_table.hpp"

namespace tally::testing {
namespace {

using Layout = std::array<int, 25>;  // the card wanted at positions 1..25

// Every row and every column of this table is a hand of nothing.
constexpr Layout kNothingAnywhere = {5, 16, 13, 25, 19, 4, 2, 10, 14, 24, 12, 17, 9, 8, 18,
                                     22, 1, 6, 11, 20, 7, 23, 21, 15, 3};

// The cards in the order dealt, on positions 1 to 25.
constexpr Layout InDealOrder() {
  Layout layout{};
  for (int p = 1; p <= 25; ++p) layout[static_cast<std::size_t>(p - 1)] = 26 - p;
  return layout;
}

// A list row from column 3 to column 37, as the rules of the list lay it out.
std::string ListRow(int rank, const std::string& name, const std::string& date, int score) {
  char text[64];
  std::snprintf(text, sizeof text, "%2d. %-16s%-12s%3d", rank, name.c_str(), date.c_str(), score);
  return text;
}

class WholeGames : public HighScoreScreen {
 protected:
  void SetUp() override {
    HighScoreScreen::SetUp();
    UseOrderedDeck();
  }

  // Every exchange of the shuffle swaps slot 1 with itself: the deck stays
  // in order and deals the cards 25, 24, ... 1. (A new console has the
  // ordinary generator.)
  static void UseOrderedDeck(Console& on) {
    on.UseRandomSource([] { return 0.0; });
  }
  void UseOrderedDeck() { UseOrderedDeck(console); }

  // One game of American play with the cards laid out as given.
  void PlayGame(const Layout& layout) {
    M().Key('a');
    for (int card = 25; card >= 1; --card) {
      const auto at = std::find(layout.begin(), layout.end(), card) - layout.begin() + 1;
      M().Keys(std::to_string(at)).Key(kEnterKey);
    }
  }

  int Run() { return CycleStatus(console, settings, coaching, game); }

  void ExpectTableLaidOut(const Layout& layout) {
    for (int p = 1; p <= 25; ++p) ASSERT_EQ(game.table[p], layout[static_cast<std::size_t>(p - 1)]) << p;
  }

  // The game's total, learnt by playing it once on a machine of its own.
  int TotalOf(const Layout& layout) {
    HeadlessPlatform scratch;
    Console scratch_console(scratch.Devices());
    const RunSettings scratch_settings = StartUp(scratch_console);
    UseOrderedDeck(scratch_console);
    scratch.Key('a');
    for (int card = 25; card >= 1; --card) {
      const auto at = std::find(layout.begin(), layout.end(), card) - layout.begin() + 1;
      scratch.Keys(std::to_string(at)).Key(kEnterKey);
    }
    scratch.Keys("Dry\r").Key('n');
    try {
      GameCycle({.console = scratch_console, .settings = scratch_settings, .coaching = &coaching, .game = &game});
    } catch (const ProgramEnd&) {
    }
    for (int p = 1; p <= 25; ++p) EXPECT_EQ(game.table[p], layout[static_cast<std::size_t>(p - 1)]) << p;
    const ScoreFileReading reading = ReadScoreRecords(scratch.Files()["tmosaics.sca"].bytes);
    EXPECT_TRUE(reading.ok);
    EXPECT_EQ(reading.table[0].name, "Dry");
    Prepare();  // back on this test's screen
    UseOrderedDeck();
    return reading.table[0].score;
  }

  // The waits at "Play Again (Y/N)?", where the list is on the screen.
  std::vector<const Moment*> PlayAgainWaits() const {
    std::vector<const Moment*> waits;
    for (const Moment& m : keyboard->moments)
      if (m.row25.find("Play Again (Y/N)?") != std::string::npos) waits.push_back(&m);
    return waits;
  }

  static std::vector<int> BlinkingRanksOn(const Moment& m) {
    std::vector<int> ranks;
    for (int k = 1; k <= 10; ++k)
      if ((m.Cell(11 + k, 3) >> 8) & 0x80) ranks.push_back(k);
    return ranks;
  }

  Coaching coaching;
};

TEST_F(WholeGames, AQualifyingGameTakesATypedNameAfterARefusedOne) {
  PlayGame(InDealOrder());
  M().Keys("ABCDEFGHIJKLMNO\r");            // 15 characters: a beep and the prompt again
  M().Keys("  \"  Smith, J\"\r").Key('n');  // quoted: leading blanks and a comma kept
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  ExpectTableLaidOut(InDealOrder());
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kBeep), 1);

  const HighScoreTable stored = StoredTable("tmosaics.sca");
  EXPECT_EQ(stored[0].name, "  Smith, J");
  EXPECT_EQ(stored[0].date, "12-21-1989");
  EXPECT_GT(stored[0].score, 0);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(stored[k], HighScoreEntry{}) << k;
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(stored));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33);

  const auto waits = PlayAgainWaits();
  ASSERT_EQ(waits.size(), 1u);
  const Moment& list = *waits[0];
  EXPECT_EQ(list.Text(10, 11, 31), "H I G H   S C O R E S");
  EXPECT_EQ(list.Text(12, 3, 37), ListRow(1, "  Smith, J", "12-21-1989", stored[0].score));
  EXPECT_EQ(BlinkingRanksOn(list), std::vector<int>{1});
}

TEST_F(WholeGames, ALowerTotalIsRefusedAndTheFileKeepsItsBytes) {
  const int total = TotalOf(InDealOrder());
  HighScoreTable table{};
  for (int k = 0; k < 10; ++k) table[k] = Entry("Best", "01-01-1990", total + 10 - k);  // tenth: total + 1
  Store("tmosaics.sca", table, 33);
  PlayGame(InDealOrder());
  M().Idle(3).Key(' ').Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(table));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 0);
  const auto tones = M().Tones();
  EXPECT_NE(std::find_if(tones.begin(), tones.end(), [](const LogEntry& t) { return t.hertz == 100 && t.ticks == 5; }),
            tones.end());
  ASSERT_EQ(PlayAgainWaits().size(), 1u);
  EXPECT_TRUE(BlinkingRanksOn(*PlayAgainWaits()[0]).empty());
  EXPECT_EQ(PlayAgainWaits()[0]->Text(21, 3, 37), ListRow(10, "Best", "01-01-1990", total + 1));
}

TEST_F(WholeGames, ATieWithTheTenthScoreTakesTheTenthPlace) {
  const int total = TotalOf(InDealOrder());
  HighScoreTable table{};
  for (int k = 0; k < 10; ++k) table[k] = Entry("Old", "01-01-1990", total + 9 - k);  // tenth: the total
  Store("tmosaics.sca", table, 33);
  PlayGame(InDealOrder());
  M().Keys("Tie\r").Key('n');
  EXPECT_EQ(Run(), 0);
  HighScoreTable expected = table;
  expected[9] = Entry("Tie", "12-21-1989", total);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(expected));
  EXPECT_EQ(BlinkingRanksOn(*PlayAgainWaits().at(0)), std::vector<int>{10});
}

TEST_F(WholeGames, ATotalOfNothingStaysBelowTheEmptyEntries) {
  PlayGame(kNothingAnywhere);
  M().Keys("Zed\r").Key('n');
  EXPECT_EQ(Run(), 0);
  ExpectTableLaidOut(kNothingAnywhere);
  HighScoreTable expected{};
  expected[9] = Entry("Zed", "12-21-1989", 0);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(expected));
  const Moment& list = *PlayAgainWaits().at(0);
  EXPECT_EQ(BlinkingRanksOn(list), std::vector<int>{10});
  EXPECT_EQ(list.Text(21, 3, 37), ListRow(10, "Zed", "12-21-1989", 0));
  EXPECT_EQ(list.Text(12, 3, 37), ListRow(1, "", "", 0));
}

TEST_F(WholeGames, ADriveNotReadyIsRetriedUntilItIsAndThenSaved) {
  M().Files()["tmosaics.sca"] = {"", 0};
  M().directory_writable = false;
  keyboard->before_wait = [&](const Moment& m) {
    if (m.row24.find("The drive is not ready!") != std::string::npos) M().directory_writable = true;
  };
  PlayGame(InDealOrder());
  M().Keys("Sam\r").Key('r').Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  EXPECT_EQ(StoredTable("tmosaics.sca")[0].name, "Sam");
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33);
  EXPECT_EQ(BlinkingRanksOn(*PlayAgainWaits().at(0)), std::vector<int>{1});
}

TEST_F(WholeGames, EscAtTheWarningListsTheEntryOnlyUntilTheNextGameEnd) {
  const int total = TotalOf(InDealOrder());
  HighScoreTable table{};
  table[0] = Entry("Ann", "01-01-1990", total + 5);
  Store("tmosaics.sca", table, 33);
  M().directory_writable = false;
  PlayGame(InDealOrder());
  M().Keys("Sam\r").Key(kEscKey).Key('y');
  PlayGame(InDealOrder());
  M().Keys("Two\r").Key(kEscKey).Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(table));

  const auto waits = PlayAgainWaits();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits[0]->Text(13, 3, 9), " 2. Sam");
  EXPECT_EQ(BlinkingRanksOn(*waits[0]), std::vector<int>{2});
  // The second game's table came from the file: Sam is gone.
  EXPECT_EQ(waits[1]->Text(13, 3, 9), " 2. Two");
  EXPECT_EQ(waits[1]->Text(14, 3, 9), " 3.    ");
  EXPECT_EQ(BlinkingRanksOn(*waits[1]), std::vector<int>{2});
}

TEST_F(WholeGames, EveryRowMadeTodayByThePlayerWithTheTotalBlinks) {
  PlayGame(InDealOrder());
  M().Keys("Sam\r").Key('y');
  PlayGame(InDealOrder());
  M().Keys("Sam\r").Key('y');
  PlayGame(InDealOrder());
  M().Keys("Sam\r").Key('n');
  // The third game is played the next day.
  keyboard->before_wait = [&, turned = false](const Moment& m) mutable {
    if (!turned && PlayAgainWaits().size() == 2 && m.row25.find("Play Again") != std::string::npos) {
      M().SetLocalTime({1989, 12, 22}, 9 * 3600);
      turned = true;
    }
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  const auto waits = PlayAgainWaits();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(BlinkingRanksOn(*waits[0]), std::vector<int>{1});
  EXPECT_EQ(BlinkingRanksOn(*waits[1]), (std::vector<int>{1, 2}));
  EXPECT_EQ(BlinkingRanksOn(*waits[2]), std::vector<int>{3});
  EXPECT_EQ(waits[2]->Text(14, 23, 32), "12-22-1989");
}

}  // namespace
}  // namespace tally::testing

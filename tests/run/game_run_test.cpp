// The run of the game as every front end starts it, on the headless
// machine: the machine taken and given back on every way out, what the run
// says at the end, the chosen deal and the records of the games.
#include "run/game_run.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "console/console.hpp"
#include "history/history_reading.hpp"
#include "history/share_code.hpp"
#include "platform/program_end.hpp"
#include "records/memory_history.hpp"
#include "support/values_disk.hpp"

namespace tally::testing {
namespace {

// 2027-01-02 14:35:02 UTC.
constexpr std::int64_t kNow = 1798900502;

// A front end over the headless machine that notes, in order, when the run
// tells it something, opens the machine and gives it back.
class FrontEnd {
 public:
  FrontEnd() {
    machine.PresetStartupFixture();
    parts.open = [this] {
      events.push_back("open");
      return machine.Devices();
    };
    parts.give_back = [this] { events.push_back(ShowsStartupScreen() ? "give back: start-up screen" : "give back"); };
    parts.tell = [this](const std::string& line) { events.push_back("tell: " + line); };
    parts.history = &history;
    parts.seconds_since_epoch = [] { return kNow; };
  }

  bool ShowsStartupScreen() const {
    const std::vector<CellWord> fixture = HeadlessPlatform::StartupFixture();
    for (int row = 1; row <= ScreenDevice::kRows; ++row)
      for (int column = 1; column <= ScreenDevice::kColumns; ++column)
        if (machine.Cell(row, column) != fixture[static_cast<std::size_t>((row - 1) * 80 + column - 1)]) return false;
    return true;
  }

  // The player begins a game of the American table, abandons it at once
  // and plays no more.
  void AbandonOneGame() { machine.Key('a').Key('q').Key('n'); }

  std::vector<GameRecord> Records() const {
    std::vector<GameRecord> records;
    if (!history.Text()) return records;
    TextSource bytes(*history.Text());
    const HistoryTally tally = ReadHistory(bytes, [&](const GameRecord& record) { records.push_back(record); });
    EXPECT_EQ(tally.damaged, 0);
    return records;
  }

  HeadlessPlatform machine;
  records::MemoryHistory history;
  RunParts parts;
  std::vector<std::string> events;
};

TEST(GameRun, AWholeGameEndsWithTheStartupScreenGivenBackAndTheGameRecorded) {
  FrontEnd front;
  front.machine.Key('e');
  for (int p = 1; p <= 25; ++p) front.machine.Keys(std::to_string(p)).Key(kEnterKey);
  front.machine.Keys("Sam").Key(kEnterKey);  // the first total always qualifies into an empty table
  front.machine.Key('n');
  const RunOutcome outcome = RunGame(front.parts);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.failure, "");
  EXPECT_EQ(outcome.chosen_deal_line, "");
  EXPECT_EQ(outcome.history_note, "");
  EXPECT_TRUE(front.machine.ScriptDone());
  EXPECT_EQ(front.events, (std::vector<std::string>{"open", "give back: start-up screen"}));
  EXPECT_EQ(front.machine.Files().count("tmosaics.sce"), 1u);
  const std::vector<GameRecord> records = front.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].table, "english");
  EXPECT_TRUE(records[0].Finished());
  EXPECT_TRUE(records[0].entered);
  EXPECT_FALSE(records[0].chosen);
  EXPECT_EQ(records[0].time, "2027-01-02T14:35:02Z");
}

// Every way the run can end, each caught in the run: the machine is given
// back once, after the failure, and the outcome says how it ended.
TEST(GameRun, EveryWayOutGivesTheMachineBackAndSaysHowTheRunEnded) {
  struct Case {
    const char* way;
    std::function<void(FrontEnd&)> arrange;
    int status;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"a machine that cannot be used",
       [](FrontEnd& front) {
         front.parts.open = [&front]() -> Platform {
           front.events.push_back("open");
           throw std::runtime_error("the terminal type \"dumb\" cannot place the cursor");
         };
       },
       1, "the terminal type \"dumb\" cannot place the cursor"},
      {"a failure that is no std::exception",
       [](FrontEnd& front) {
         front.parts.open = [&front]() -> Platform {
           front.events.push_back("open");
           throw 42;
         };
       },
       1, "an unexpected failure"},
      {"a signal ending the program",
       [](FrontEnd& front) {
         front.parts.open = [&front]() -> Platform {
           front.events.push_back("open");
           throw ProgramEnd{130};
         };
       },
       130, ""},
      {"a failure in the middle of the game", [](FrontEnd& front) { front.machine.Key('a').Keys("7"); }, 1,
       ScriptExhausted().what()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    FrontEnd front;
    c.arrange(front);
    const RunOutcome outcome = RunGame(front.parts);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.failure, c.failure);
    ASSERT_EQ(front.events.size(), 2u);
    EXPECT_EQ(front.events[0], "open");
    EXPECT_EQ(front.events[1].rfind("give back", 0), 0u);
    EXPECT_TRUE(front.Records().empty());  // no game reached its end or was abandoned
  }
}

// The chosen deal is the first game's, the later ones are the run's own;
// the deal of the day is told at the end once a game of it was begun, and
// only then.
TEST(GameRun, AChosenDealIsTheFirstGamesAndTheDealOfTheDayIsToldAtTheEnd) {
  struct Case {
    const char* way;
    DealChoice choice;
    std::string keys;
    std::string line;  // the deal of the day's
    std::size_t games;
    DealNumber first_deal;
  };
  const std::vector<Case> cases = {
      {"two games, the first the deal of the day", {.daily = true}, "aqyaqn",
       "The deal of the day, 2027-01-02 (UTC), is deal 20270102.", 2, 20270102},
      {"the deal of the day, the run ending at the menu", {.daily = true}, "", "", 0, 0},
      {"a numbered deal", {.daily = false, .number = 52502}, "aqn", "", 1, 52502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    FrontEnd front;
    front.parts.requests.deal = c.choice;
    front.machine.Keys(c.keys);
    const RunOutcome outcome = RunGame(front.parts);
    EXPECT_EQ(outcome.status, c.games > 0 ? 0 : 1);
    EXPECT_EQ(outcome.chosen_deal_line, c.line);
    const std::vector<GameRecord> records = front.Records();
    ASSERT_EQ(records.size(), c.games);
    for (std::size_t k = 0; k < records.size(); ++k) {
      EXPECT_EQ(records[k].chosen, k == 0) << k;
      EXPECT_EQ(records[k].daily, k == 0 && c.choice.daily) << k;
      EXPECT_EQ(records[k].deal == c.first_deal, k == 0) << k;
    }
  }
}

TEST(GameRun, TheGamesTheHistoryCouldNotKeepAreToldAtTheEnd) {
  struct Case {
    const char* history;
    std::function<void(FrontEnd&)> arrange;
    std::string note;
  };
  const std::vector<Case> cases = {
      {"kept", [](FrontEnd&) {}, ""},
      {"refusing to be written", [](FrontEnd& front) { front.history.Refuse(); },
       "the history could not be written (history.jsonl: Read-only file system): 1 game was not recorded"},
      {"with no place",
       [](FrontEnd& front) {
         front.parts.history = nullptr;
         front.parts.no_history_why = "neither XDG_STATE_HOME nor HOME is set";
       },
       "no history kept (neither XDG_STATE_HOME nor HOME is set): 1 game was not recorded"},
      {"turned off", [](FrontEnd& front) { front.parts.history = nullptr; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.history);
    FrontEnd front;
    c.arrange(front);
    front.AbandonOneGame();
    const RunOutcome outcome = RunGame(front.parts);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.history_note, c.note);
  }
}

// The coach's set-up speaks while the screen is still the player's, before
// the machine is taken; its note is on the title screen. Without --coach
// there is no set-up at all.
TEST(GameRun, TheCoachIsSetUpOnlyWhenAskedForAndSpeaksBeforeTheScreenIsTaken) {
  const std::string note = "The coach has no stored values: the game runs without it.";
  for (const bool asked : {true, false}) {
    SCOPED_TRACE(asked ? "asked for" : "not asked for");
    FrontEnd front;
    int loads = 0;
    front.parts.requests.coach = asked;
    front.parts.coach_values = [&](const strategy::PointsTable&, std::string* why_not) {
      ++loads;
      *why_not = "/values/american.tmv: No such file or directory.";
      return std::optional<strategy::ValueModel>();
    };
    const RunOutcome outcome = RunGame(front.parts);  // ends at the menu, the title on the screen
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(loads, asked ? 2 : 0);  // the values of both tables
    const bool shows_note = front.machine.Text(14).find(note) != std::string::npos;
    EXPECT_EQ(shows_note, asked) << front.machine.Text(14);
    const std::vector<std::string> told_first = {
        "tell: --coach: /values/american.tmv: No such file or directory. The game runs without the coach.", "open",
        "give back"};
    const std::vector<std::string> not_told = {"open", "give back"};
    EXPECT_EQ(front.events, asked ? told_first : not_told);
  }
}

// A finished game on a chosen deal is told whole on leaving: the date, the
// deal, the points system, the total and a share code that gives the game
// back; the deal of the day says it is the day's.
TEST(GameRun, AFinishedChosenDealIsToldWithItsShareCode) {
  struct Case {
    const char* way;
    DealChoice choice;
    char menu_key;
    std::string start;  // the line up to its share code
  };
  const std::vector<Case> cases = {
      {"the deal of the day", {.daily = true}, 'e',
       "The deal of the day, 2027-01-02 (UTC), is deal 20270102: English points, total "},
      {"a numbered deal", {.daily = false, .number = 52502}, 'a', "Deal 52502, played 2027-01-02 (UTC): American points, total "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    FrontEnd front;
    front.parts.requests.deal = c.choice;
    front.machine.Key(c.menu_key);
    for (int p = 25; p >= 1; --p) front.machine.Keys(std::to_string(p)).Key(kEnterKey);
    front.machine.Key(' ').Key('n');  // the refusal, then no more
    const RunOutcome outcome = RunGame(front.parts);
    EXPECT_EQ(outcome.status, 0) << outcome.failure;
    const std::vector<GameRecord> records = front.Records();
    ASSERT_EQ(records.size(), 1u);
    const std::string code = ShareCode(records[0]);
    ASSERT_EQ(code.size(), kShareCodeLength);
    EXPECT_EQ(outcome.chosen_deal_line, c.start + std::to_string(*records[0].total) + "; share code " + code);
    std::string why;
    const std::optional<GameRecord> shared = GameOfShareCode(code, why);
    ASSERT_TRUE(shared.has_value()) << why;
    EXPECT_EQ(shared->positions, records[0].positions);
    EXPECT_EQ(shared->deal, records[0].deal);
    EXPECT_EQ(shared->daily, c.choice.daily);
  }
}

// With the coach, the line on leaving gives the expert's total as the coach
// worked it out and the game recorded it.
TEST(GameRun, TheChosenDealsLineGivesTheExpertsTotalWhenTheCoachWorkedItOut) {
  FrontEnd front;
  front.parts.requests.deal = DealChoice{.daily = true};
  front.parts.requests.coach = true;
  front.parts.coach_values = coach::CoachValues(TestValuesDisk());
  front.machine.Key('a');
  for (int p = 1; p <= 25; ++p) front.machine.Keys(std::to_string(p)).Key(kEnterKey);
  front.machine.Key(' ').Key('n');
  const RunOutcome outcome = RunGame(front.parts);
  EXPECT_EQ(outcome.status, 0) << outcome.failure;
  const std::vector<GameRecord> records = front.Records();
  ASSERT_EQ(records.size(), 1u);
  ASSERT_TRUE(records[0].expert.has_value()) << "the coach gave no total";
  EXPECT_EQ(outcome.chosen_deal_line, "The deal of the day, 2027-01-02 (UTC), is deal 20270102: American points, total " +
                                          std::to_string(*records[0].total) + ", the expert " +
                                          std::to_string(*records[0].expert) + "; share code " + ShareCode(records[0]));
}

}  // namespace
}  // namespace tally::testing

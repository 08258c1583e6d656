#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cards/hand_evaluation.hpp"
#include "strategy/fast_hand.hpp"
#include "strategy/line_description.hpp"
#include "strategy/notation.hpp"
#include "strategy/quoted_text.hpp"
#include "apps/tmosaics-sim/sim_command.hpp"
#include "bounded_run.hpp"
#include "simulate.hpp"
#include "support/points_oracle.hpp"

namespace tally::strategy {
namespace {

// 24 cards placed, position 25 free: rows and columns hold, among others,
// a royal flush waiting for the ten of spades in row 1.
const char* const kOneFree =
    "AS KS QS JS 2H / 3H 3D 3C 9S 9D / 4H 4D 5C 6S 7D / 8C 8H 8D 2S 2C / 5H 6H 7H 9H .";

int ScoreWith(const std::string& table, const std::string& card, const PointsTable& points) {
  std::array<Card, 26> cells{};
  std::string error;
  EXPECT_TRUE(ParseTable(table, cells, error)) << error;
  Card last = 0;
  EXPECT_TRUE(ParseCard(card, last, error)) << error;
  for (auto& cell : cells)
    if (&cell != &cells[0] && cell == 0) cell = last;
  return testing::TableScoreByCounting(cells, points);
}

TEST(SimCommand, AdviceOnTheLastFreeCellIsItsPositionAndItsPoints) {
  for (const char* strategy : {"random", "greedy", "expert"}) {
    for (const char* card : {"10C", "2D"}) {
      const Outcome run = Simulate({"advise", "--table", kOneFree, "--card", card, "--strategy", strategy, "--training-games", "0",
                                "--points", "english", "--json"});
      ASSERT_EQ(run.status, 0) << run.err;
      const int total = ScoreWith(kOneFree, card, EnglishPoints());
      const auto json = nlohmann::json::parse(run.out);
      ASSERT_EQ(json["positions"].size(), 1u) << "one position only: " << run.out;
      const auto& only = json["positions"][0];
      EXPECT_EQ(only["position"], 25) << strategy << " " << card;
      EXPECT_EQ(only["expected"], total) << strategy << " " << card << ": " << run.out;
      EXPECT_EQ(only["exact"], true) << strategy << " " << card;
      EXPECT_EQ(only["standard_error"], 0) << strategy << " " << card;
    }
  }
  // The eight of spades fills row 5 (5H 6H 7H 9H) to a straight, 12 English
  // points, and column 5 (2H 9D 7D 2C) to a pair of twos, 1 point.
  const Outcome run = Simulate({"advise", "--table", kOneFree, "--card", "8S", "--strategy", "greedy", "--points", "english"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("row 5: Straight 12, column 5: One Pair 1 (13 points)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("      25  " + std::string(8, ' ')), std::string::npos) << run.out;
}

TEST(SimCommand, AdviceListsEveryFreePosition) {
  const Outcome run = Simulate({"advise", "--table", ". . . . . . . . . . . . . . . . . . . . . . . . AH", "--card", "KH", "--strategy",
                            "greedy", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (int p = 1; p <= 24; ++p)
    EXPECT_NE(run.out.find("{\"position\":" + std::to_string(p) + ","), std::string::npos) << p;
  EXPECT_EQ(run.out.find("{\"position\":25,"), std::string::npos);
}

TEST(SimCommand, BadArgumentsAreRefusedWithExitStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::string full = "AS KS QS JS 2H 3H 3D 3C 9S 9D 4H 4D 5C 6S 7D 8C 8H 8D 2S 2C 5H 6H 7H 9H TS";
  const Case cases[] = {
      {{}, "no command"},
      {{"deal"}, "unknown command \"deal\""},
      {{"play", "--strategy", "clever"}, "unknown strategy \"clever\""},
      {{"play", "--points", "1,2,3"}, "expected ten comma-separated integers, got 3"},
      {{"play", "--points", "1,2,3,4,5,6,7,8,9,ten"}, "\"ten\" is not an integer"},
      {{"play", "--games", "0"}, "--games: \"0\" is not a whole number"},
      {{"play", "--games", "-5"}, "--games"},
      {{"play", "--threads", "many"}, "--threads"},
      {{"play", "--budget-ms", "fast"}, "--budget-ms"},
      {{"play", "--seed"}, "--seed needs a value"},
      {{"play", "--colour", "red"}, "unknown option \"--colour\""},
      {{"play", "extra"}, "unexpected argument \"extra\""},
      {{"play", "--card", "AS"}, "--card does not belong to \"play\""},
      {{"advise", "--card", "AS"}, "advise needs --table"},
      {{"advise", "--table", kOneFree}, "advise needs --card"},
      {{"advise", "--table", kOneFree, "--card", "1X"}, "unknown card \"1X\""},
      {{"advise", "--table", kOneFree, "--card", "QS"}, "card QS is given twice (on the table at position 3 and as --card)"},
      {{"advise", "--table", "AS AS . . . . . . . . . . . . . . . . . . . . . . .", "--card", "2C"}, "card AS is given twice"},
      {{"advise", "--table", full, "--card", "10C"}, "the table is full"},
      {{"advise", "--table", ". . .", "--card", "2C"}, "the table has 3 cells"},
      {{"advise", "--games", "3"}, "--games does not belong to \"advise\""},
      {{"advise", "--per-game"}, "--per-game does not belong to \"advise\""},
      {{"play", "--json=yes"}, "--json takes no value"},
      {{"play", "--per-game=1"}, "--per-game takes no value"},
      {{"play", "--first", "0"}, "--first: \"0\" is not a whole number"},
      {{"play", "--training-games", "1e3"}, "--training-games: \"1e3\" is not a whole number"},
      {{"play", "--seed", "-1"}, "--seed: \"-1\" is not a whole number from 0 to 18446744073709551615"},
      {{"--json"}, "unknown option \"--json\""},
      {{"play", "--games", "2", "advise"}, "unexpected argument \"advise\""},
  };
  for (const Case& c : cases) {
    const Outcome run = Simulate(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_EQ(run.err.rfind("tmosaics-sim: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in: " << run.err;
  }
}

TEST(SimCommand, HelpAndVersion) {
  const Outcome help = Simulate({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"tmosaics-sim play", "tmosaics-sim advise", "--budget-ms", "--points", "QS, 10h"})
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  const Outcome version = Simulate({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("tmosaics-sim ", 0), 0u);
  EXPECT_EQ(Simulate({"play", "--help"}).out, help.out);
}

TEST(SimCommand, PlayReportsTheSameFiguresOnOneAndFourThreads) {
  const Outcome one = Simulate({"play", "--strategy", "greedy", "--games", "300", "--seed", "5", "--threads", "1", "--json"});
  const Outcome four = Simulate({"play", "--strategy", "greedy", "--games=300", "--seed=5", "--threads=4", "--json"});
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(four.status, 0) << four.err;
  auto figures = [](const std::string& json) {
    const std::size_t from = json.find("\"mean\"");
    const std::size_t to = json.find("\"seconds_per_game\"");
    return json.substr(from, to - from) + json.substr(json.find("\"histogram\""));
  };
  EXPECT_EQ(figures(one.out), figures(four.out));
  for (const char* field : {"\"standard_error\":", "\"standard_deviation\":", "\"median\":", "\"p10\":", "\"p90\":", "\"min\":",
                            "\"max\":", "\"full_house\":", "\"cpu_seconds_per_game\":"})
    EXPECT_NE(one.out.find(field), std::string::npos) << field;
  const Outcome text = Simulate({"play", "--strategy", "random", "--games", "50"});
  ASSERT_EQ(text.status, 0);
  for (const char* line : {"Mean", "Standard deviation", "10th percentile", "Median", "90th percentile", "Hands per game",
                           "Three Of A Kind", "Time per game", "Scores"})
    EXPECT_NE(text.out.find(line), std::string::npos) << line;
  EXPECT_EQ(text.err, "") << "no progress bar unless stderr is a terminal";
}

// The table comes back as a grid, each candidate with its expectation, its
// standard error (or "exact") and a few words on the lines it fills.
TEST(SimCommand, AdviceShowsTheTableAndSaysHowSureAndWhy) {
  const Outcome last = Simulate({"advise", "--table", kOneFree, "--card", "8S", "--strategy", "greedy", "--points", "english"});
  ASSERT_EQ(last.status, 0) << last.err;
  for (const char* row : {"\n    AS    KS    QS    JS    2H\n", "\n    3H    3D    3C    9S    9D\n",
                          "\n    5H    6H    7H    9H  (25)\n"})
    EXPECT_NE(last.out.find(row), std::string::npos) << row << " in:\n" << last.out;
  EXPECT_NE(last.out.find("exact    row 5: straight, column 5: pair of twos\n"), std::string::npos) << last.out;

  const std::string open = "AS KS . . . / . . 5H . . / . . . . . / . . . . . / . . . . KD";
  const Outcome run = Simulate({"advise", "--table", open, "--card", "QS", "--strategy", "greedy", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["table"].size(), 25u);
  EXPECT_EQ(json["table"][0], "AS");
  EXPECT_EQ(json["table"][2], ".");
  EXPECT_EQ(json["table"][24], "KD");
  Board board;
  board.Place(1, 1 + 12 + 39);  // AS
  board.Place(2, 1 + 11 + 39);  // KS
  board.Place(8, 4);            // 5H
  board.Place(25, 1 + 11 + 13);  // KD
  const Card queen = 1 + 10 + 39;
  ASSERT_EQ(json["positions"].size(), 21u);
  double previous = 1e9;
  for (const auto& position : json["positions"]) {
    EXPECT_EQ(position["exact"], false);
    EXPECT_GT(position["samples"], 1);
    EXPECT_GT(position["standard_error"], 0.05) << position;
    EXPECT_LT(position["standard_error"], 2.0) << position;
    EXPECT_LE(position["expected"], previous) << "best first";
    previous = position["expected"];
    EXPECT_EQ(position["why"], DescribePlacement(board, queen, position["position"]));
  }
  const Outcome text = Simulate({"advise", "--table", open, "--card", "QS", "--strategy", "greedy"});
  EXPECT_NE(text.out.find("  (3)   (4)   (5)\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  ± 0."), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("row 1: straight flush draw in spades"), std::string::npos) << text.out;
}

// On a terminal, stderr says what is being done while the answer is worked
// out, and the line is cleared before the answer comes.
TEST(SimCommand, AdviceShowsWhatItIsDoingOnATerminal) {
  std::ostringstream out, err;
  ASSERT_EQ(RunSimulator({"advise", "--table", kOneFree, "--card", "8S", "--strategy", "greedy"}, out, err, [] {
    SimSurroundings with = TestSurroundings();
    with.err_is_terminal = true;
    return with;
  }()), 0);
  const std::string shown = err.str();
  EXPECT_EQ(shown.rfind("\rweighing 1 free position for 8S...  ", 0), 0u) << shown;
  EXPECT_EQ(shown.back(), '\r') << "cleared at the end";
  EXPECT_EQ(out.str().rfind("Card 8S, 1 free position", 0), 0u) << out.str();
}

// Every game's score on a line of its own, in game order, whatever the
// threads: the same seed on two strategies pairs their games.
TEST(SimCommand, PlayPrintsEveryGameInOrderWhenAsked) {
  const Outcome one = Simulate({"play", "--strategy", "random", "--games", "500", "--seed", "8", "--first", "11", "--threads", "1",
                                "--per-game"});
  const Outcome four = Simulate({"play", "--strategy", "random", "--games", "500", "--seed", "8", "--first", "11", "--threads", "4",
                                 "--per-game"});
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out.substr(0, one.out.find("Time per game")), four.out.substr(0, four.out.find("Time per game")));
  std::istringstream lines(one.out);
  double total = 0;
  for (int game = 11; game <= 510; ++game) {
    std::uint64_t number = 0;
    int score = -1;
    ASSERT_TRUE(lines >> number >> score) << game;
    EXPECT_EQ(number, static_cast<std::uint64_t>(game));
    total += score;
  }
  std::string rest((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
  EXPECT_EQ(rest.rfind("\n\nStrategy random", 0), 0u) << rest.substr(0, 80);
  char mean[32];
  std::snprintf(mean, sizeof mean, "Mean%25.3f", total / 500);
  EXPECT_NE(rest.find(std::string("  ") + mean), std::string::npos) << mean << "\n" << rest;

  const Outcome json = Simulate({"play", "--strategy", "random", "--games", "3", "--seed", "8", "--first", "11", "--per-game", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  std::istringstream objects(json.out);
  std::string line;
  std::istringstream text_lines(one.out);
  for (int game = 11; game <= 13; ++game) {
    ASSERT_TRUE(std::getline(objects, line));
    const auto record = nlohmann::json::parse(line);
    std::uint64_t number = 0;
    int score = 0;
    text_lines >> number >> score;
    EXPECT_EQ(record, (nlohmann::json{{"game", game}, {"score", score}}));
  }
  ASSERT_TRUE(std::getline(objects, line));
  EXPECT_EQ(nlohmann::json::parse(line)["games"], 3);
  EXPECT_FALSE(std::getline(objects, line));
}

// Every field the JSON output has is described in the manual and --help.
TEST(SimCommand, TheManualAndTheHelpDescribeEveryJsonField) {
  std::ifstream file(TMOSAICS_SIM_MANUAL);
  ASSERT_TRUE(file) << TMOSAICS_SIM_MANUAL;
  const std::string manual((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string help = Simulate({"--help"}).out;
  std::vector<std::string> keys;
  auto collect = [&keys](const nlohmann::json& json, auto& self) -> void {
    if (json.is_object()) {
      for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
        self(value, self);
      }
    } else if (json.is_array()) {
      for (const auto& value : json) self(value, self);
    }
  };
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"play", "--strategy", "expert", "--training-games", "0", "--games", "2", "--budget-ms", "0", "--json"},
        std::vector<std::string>{"advise", "--table", kOneFree, "--card", "2D", "--strategy", "greedy", "--json"},
        std::vector<std::string>{"play", "--deal", "52502", "--strategy", "greedy", "--json"}}) {
    const Outcome run = Simulate(args);
    ASSERT_EQ(run.status, 0) << run.err;
    collect(nlohmann::json::parse(run.out), collect);
  }
  for (const char* key : {"game", "score"}) keys.emplace_back(key);
  for (const std::string& key : keys) {
    // The manual writes an underscore as itself and a field in bold.
    EXPECT_NE(manual.find(".B " + key + "\n"), std::string::npos) << key << " missing from the manual";
    EXPECT_NE(help.find(key), std::string::npos) << key << " missing from --help";
  }
}

// A stream whose every write fails, as on a full disk.
class FullDisk final : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Output that cannot be written is a failure: a message and status 1, for
// every command and form of output, never status 0 with the output lost.
TEST(SimCommand, OutputThatCannotBeWrittenIsAFailure) {
  const std::vector<std::vector<std::string>> commands = {
      {"play", "--strategy", "greedy", "--games", "3"},
      {"play", "--strategy", "greedy", "--games", "3", "--json"},
      {"play", "--strategy", "greedy", "--games", "3", "--per-game"},
      {"advise", "--table", kOneFree, "--card", "8S", "--strategy", "greedy"},
      {"--help"},
      {"--version"},
  };
  for (const auto& args : commands) {
    FullDisk full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(RunSimulator(args, out, err, TestSurroundings()), 1) << args[0] << " " << args.back();
    EXPECT_NE(err.str().find("tmosaics-sim: cannot write the output"), std::string::npos) << err.str();
  }
  // The program, its standard output on a full device: the system's reason.
  for (const auto& args : commands) {
    const BoundedOutcome run = RunBounded(TMOSAICS_SIM_PROGRAM, args, 60, "/dev/full");
    EXPECT_EQ(run.status, 1) << args[0] << " " << args.back();
    EXPECT_NE(run.err.find("tmosaics-sim: cannot write the output: No space left on device"), std::string::npos) << run.err;
  }
}

// An argument error is one short line, however long the argument: what is
// quoted of it is cut to a few dozen characters.
TEST(SimCommand, ArgumentErrorsStayOneShortLine) {
  const std::string huge(120000, '7');
  const std::string table = std::string(kOneFree).substr(0, std::string(kOneFree).size() - 1);
  const std::vector<std::vector<std::string>> cases = {
      {"advise", "--table", kOneFree, "--card", huge},
      {"advise", "--table", huge, "--card", "8S"},
      {"advise", "--table", table + huge, "--card", "8S"},
      {"play", "--points", huge},
      {"play", "--points", "1,2,3,4,5,6,7,8,9," + huge},
      {"play", "--games", huge},
      {"play", "--seed", huge},
      {"play", "--budget-ms", huge},
      {"play", "--strategy", huge},
      {"play", "--" + huge},
      {"play", huge},
      {huge},
      {"train", "--out", "x.tmv", "--" + huge},
  };
  for (const auto& args : cases) {
    const Outcome run = Simulate(args);
    EXPECT_EQ(run.status, 2);
    const std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_EQ(first.rfind("tmosaics-sim: ", 0), 0u) << first.substr(0, 200);
    EXPECT_LE(first.size(), 200u) << first.substr(0, 300);
    EXPECT_EQ(first.find(std::string(kMostQuoted + 1, '7')), std::string::npos) << "quoted whole: " << first.substr(0, 300);
  }
}

// The installed program itself: its exit status and its message.
TEST(SimCommand, TheProgramExitsWithStatusTwoOnBadArguments) {
  const std::string command = std::string("\"") + TMOSAICS_SIM_PROGRAM + "\" advise --table '" + kOneFree +
                              "' --card 11H 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  const int status = pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(output.find("tmosaics-sim: --card: unknown card \"11H\""), std::string::npos) << output;
}

// The program runs on every x86-64: the POPCNT instruction appears only in
// the copies of the hot functions made for processors that have it, which
// the loader picks only on such a processor.
TEST(SimCommand, TheProgramCountsBitsWithPopcntOnlyWhereTheProcessorHasIt) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "not an x86-64 build";
#else
  const std::string command = std::string("objdump -d --no-show-raw-insn -C \"") + TMOSAICS_SIM_PROGRAM + "\" 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string function, line;
  std::vector<std::string> outside, inside;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    line = buffer;
    if (line.size() > 3 && line.find(">:") != std::string::npos && line[0] != ' ') function = line;
    // Only the program's own code: a sanitizer's runtime linked in may
    // pick its own instructions at run time.
    if (line.find("\tpopcnt") == std::string::npos || function.find("tally::") == std::string::npos) continue;
    (function.find("[clone .popcnt]") != std::string::npos ? inside : outside).push_back(function);
  }
  const int status = pclose(pipe);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) GTEST_SKIP() << "objdump is not there";
  EXPECT_TRUE(outside.empty()) << "POPCNT outside a POPCNT copy, in " << outside.front();
#if defined(__OPTIMIZE__) && defined(TALLY_COUNTS_BITS_IN_COPIES)
  // (Unoptimised, std::popcount is a call of its own and never the
  // instruction; without the copies there is none to find.)
  EXPECT_FALSE(inside.empty()) << "no hot function has a POPCNT copy";
#endif
#endif
}

}  // namespace
}  // namespace tally::strategy

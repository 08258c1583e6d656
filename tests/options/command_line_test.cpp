// The command line: the DOS tail exactly as before for everything that is
// not a long option, and the long options of this edition.
#include "options/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tally {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, TheTailAndTheLongOptions) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    bool no_mouse;
    std::string tail;
    std::string unknown;
    bool coach = false;
  };
  const Case cases[] = {
      {{}, Action::kPlay, false, "", ""},
      {{"/Q", "/m"}, Action::kPlay, false, "/Q /m", ""},
      {{"x/MX", "-q", "-", "/Q"}, Action::kPlay, false, "x/MX -q - /Q", ""},
      {{"  spaced  ", ""}, Action::kPlay, false, "  spaced   ", ""},
      {{"/Q", "--no-mouse", "/M"}, Action::kPlay, true, "/Q /M", ""},
      {{"--help"}, Action::kHelp, false, "", ""},
      {{"-h"}, Action::kHelp, false, "", ""},
      {{"/Q", "-h", "/M"}, Action::kHelp, false, "/Q /M", ""},
      {{"--version", "-h"}, Action::kVersion, false, "", ""},
      {{"--", "-h"}, Action::kPlay, false, "-h", ""},
      {{"-H", "-help"}, Action::kPlay, false, "-H -help", ""},
      {{"/Q", "--version", "--help"}, Action::kVersion, false, "/Q", ""},
      {{"--help", "--bogus"}, Action::kHelp, false, "", ""},
      {{"--bogus", "--help"}, Action::kUnknownOption, false, "", "--bogus"},
      {{"--NO-MOUSE"}, Action::kUnknownOption, false, "", "--NO-MOUSE"},
      {{"--no-mouse=1"}, Action::kUnknownOption, false, "", "--no-mouse=1"},
      {{"-", "--", "--help", "/Q"}, Action::kPlay, false, "- --help /Q", ""},
      {{"--coach"}, Action::kPlay, false, "", "", true},
      {{"/q", "--coach", "x/MX", "--no-mouse", "--coach"}, Action::kPlay, true, "/q x/MX", "", true},
      {{"--Coach"}, Action::kUnknownOption, false, "", "--Coach"},
      {{"--coach=yes"}, Action::kUnknownOption, false, "", "--coach=yes"},
      {{"/Q", "--", "--coach"}, Action::kPlay, false, "/Q --coach", ""},
  };
  for (const Case& c : cases) {
    std::string where;
    for (const auto& a : c.arguments) where += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << where;
    EXPECT_EQ(line.no_mouse, c.no_mouse) << where;
    EXPECT_EQ(line.tail, c.tail) << where;
    EXPECT_EQ(line.unknown, c.unknown) << where;
    EXPECT_EQ(line.coach, c.coach) << where;
  }
}

// The records' options: their values are taken with them, never left for
// the tail, and an option out of place is refused with the reason.
TEST(CommandLine, TheRecordsOptions) {
  struct Case {
    std::vector<std::string> arguments;
    Action action;
    std::string tail = "";
    std::string deal = "";
    int back = 1;
    std::string table = "";
    std::string problem = "";
  };
  const Case cases[] = {
      {{"/Q", "--deal", "52502", "/M"}, Action::kPlay, "/Q /M", "52502"},
      {{"--deal=daily"}, Action::kPlay, "", "daily"},
      {{"--deal", "--coach"}, Action::kPlay, "", "--coach"},  // a value is a value, checked later
      {{"--deal"}, Action::kBadOption, "", "", 1, "", "--deal needs a deal number or daily"},
      {{"--deal="}, Action::kBadOption, "", "", 1, "", "--deal needs a deal number or daily"},
      {{"--review"}, Action::kReview, ""},
      {{"--review", "3", "/Q"}, Action::kReview, "/Q", "", 3},
      {{"--review", "x3"}, Action::kBadOption, "", "", 1, "", "--review takes a number of games back or a share code, not \"x3\""},
      {{"--review", "abc"}, Action::kBadOption, "", "", 1, "", "--review takes a number of games back or a share code, not \"abc\""},
      {{"--review", "12345678"}, Action::kBadOption, "", "", 1, "", "--review takes a number of games back or a share code, not \"12345678\""},
      {{"--review", "\x1b[2J"}, Action::kBadOption, "", "", 1, "", "--review takes a number of games back or a share code, not \"\\x1b[2J\""},
      {{"--review", "--json"}, Action::kReview, ""},
      {{"--review", "0"}, Action::kBadOption, "", "", 0, "", "--review counts games back from 1, the last one"},
      {{"--scores"}, Action::kScores, ""},
      {{"--scores", "english"}, Action::kScores, "", "", 1, "english"},
      {{"--scores", "spanish"}, Action::kBadOption, "", "", 1, "", "--scores takes american or english, not \"spanish\""},
      {{"--scores", "foo"}, Action::kBadOption, "", "", 1, "", "--scores takes american or english, not \"foo\""},
      {{"--scores", "English"}, Action::kBadOption, "", "", 1, "", "--scores takes american or english, not \"English\""},
      {{"--stats", "--review"}, Action::kStats, ""},
      {{"--help", "--stats"}, Action::kHelp, ""},
      {{"--json"}, Action::kBadOption, "", "", 1, "", "--json goes with --review"},
      {{"--stats", "--json"}, Action::kBadOption, "", "", 1, "", "--json goes with --review"},
      {{"--expert", "--review"}, Action::kBadOption, "", "", 1, "", "--expert goes with --stats"},
      {{"--help", "--json"}, Action::kHelp, ""},
      {{"--", "--deal", "7"}, Action::kPlay, "--deal 7"},
  };
  for (const Case& c : cases) {
    std::string where;
    for (const auto& a : c.arguments) where += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action) << where;
    EXPECT_EQ(line.tail, c.tail) << where;
    EXPECT_EQ(line.deal, c.deal) << where;
    EXPECT_EQ(line.review_back, c.back) << where;
    EXPECT_EQ(line.scores_table, c.table) << where;
    EXPECT_EQ(line.problem, c.problem) << where;
  }
  const CommandLine all = ParseCommandLine({"--no-history", "--stats", "--expert"});
  EXPECT_TRUE(all.no_history);
  EXPECT_TRUE(all.expert);
  EXPECT_TRUE(ParseCommandLine({"--review", "--json"}).json);
  // --scores takes the ids of the systems it is given, exactly.
  const PointsSystems three({BuiltInPointsSystems().All()[0], BuiltInPointsSystems().All()[1],
                             {"tally", "Tally", 'T', {{0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}, "tmosaics.sct", "tally.tmv"}});
  EXPECT_EQ(ParseCommandLine({"--scores", "tally"}, three).scores_table, "tally");
  EXPECT_EQ(ParseCommandLine({"--scores", "tally"}).problem, "--scores takes american or english, not \"tally\"");
  EXPECT_EQ(ParseCommandLine({"--scores", "English"}, three).problem,
            "--scores takes american, english or tally, not \"English\"");
  // A share code in place of the number: that game, whatever the history.
  const CommandLine coded = ParseCommandLine({"--review", "AAAAAAAAAAAAAAAAAAAAAAAAAAAA", "--json"});
  EXPECT_EQ(coded.action, Action::kReview);
  EXPECT_EQ(coded.review_code, "AAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_TRUE(coded.json);
  EXPECT_EQ(coded.tail, "");
  EXPECT_NE(UsageText(three).find("--scores [american|english|tally]"), std::string::npos);
  EXPECT_EQ(BadOptionText("--json goes with --review"),
            "tmosaics: --json goes with --review (tmosaics --help lists the options)\n");
}

TEST(CommandLine, TheTextsNameWhatThePlayerNeeds) {
  const std::string usage = UsageText();
  for (const char* name : {"/Q", "/M", "--no-mouse", "--coach", "--help", "--version", "TMOSAICS_DIR",
                           "TMOSAICS_NO_MOUSE", "TMOSAICS_OWN_PALETTE", "TMOSAICS_COACH_VALUES", "NO_COLOR",
                           "tmosaics.sca", "tmosaics.sce", "LIKE-WOW.MAN", "Esc", "--deal", "daily", "--no-history",
                           "--review", "--json", "--scores", "--stats", "--expert", "XDG_STATE_HOME",
                           "TMOSAICS_HISTORY", "history.jsonl", "expert.jsonl"})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  std::size_t start = 0;
  while (start < usage.size()) {
    const std::size_t end = usage.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "the usage ends in a new line";
    EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_EQ(VersionText(), "tmosaics (Tally Mosaics) 1.23\n");
  const std::string unknown = UnknownOptionText("--bogus");
  EXPECT_EQ(unknown.find('\n'), unknown.size() - 1);
  EXPECT_NE(unknown.find("--bogus"), std::string::npos);
}

}  // namespace
}  // namespace tally

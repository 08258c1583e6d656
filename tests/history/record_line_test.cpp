#include <gtest/gtest.h>

#include <string>

#include "deals/deal_number.hpp"
#include "history/history_place.hpp"
#include "history/history_reading.hpp"
#include "history/record_line.hpp"

namespace tally {
namespace {

GameRecord FinishedGame() {
  GameRecord record;
  record.time = "2027-01-02T17:33:06Z";
  record.table = "american";
  record.deal = 52502;
  record.cards = CardsOfDeal(52502);
  for (int p = 1; p <= 25; ++p) record.positions.push_back(26 - p);
  record.total = ScoreOfRecord(record);
  record.entered = true;
  record.expert = 112;
  return record;
}

GameRecord AbandonedGame() {
  GameRecord record = FinishedGame();
  record.table = "english";
  record.deal = 20270102;
  record.daily = record.chosen = true;
  record.cards = CardsOfDeal(20270102);
  record.positions = {13, 1, 25};
  record.total.reset();
  record.entered = false;
  record.hints = true;
  record.expert.reset();
  return record;
}

TEST(RecordLine, IsOneLineThatReadsBackAsTheSameRecord) {
  for (const GameRecord& record : {FinishedGame(), AbandonedGame()}) {
    const std::string line = RecordLine(record);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    std::string why;
    const std::optional<GameRecord> back = ParseRecordLine(line, why);
    ASSERT_TRUE(back.has_value()) << why << "\n" << line;
    EXPECT_EQ(*back, record);
  }
}

TEST(RecordLine, WritesTheFieldsInTheirOrderWithNullForWhatIsNotKnown) {
  EXPECT_EQ(RecordLine(AbandonedGame()),
            "{\"v\":2,\"time\":\"2027-01-02T17:33:06Z\",\"table\":\"english\",\"deal\":20270102,\"daily\":true,"
            "\"chosen\":true,\"cards\":[\"6S\",\"6D\",\"9C\",\"7C\",\"JD\",\"9D\",\"8C\",\"10D\",\"3C\",\"5S\","
            "\"4D\",\"6H\",\"3H\",\"8D\",\"2D\",\"4S\",\"AH\",\"7S\",\"8S\",\"KS\",\"8H\",\"QD\",\"2C\",\"3D\","
            "\"JC\"],\"positions\":[13,1,25],\"total\":null,\"hints\":true,\"entered\":false,\"expert\":null}\n");
}

// The first format gave the cards as their numbers 1..52: its lines are
// still read, as the records of format 1 they are, and written back so.
TEST(RecordLine, ALineOfTheFirstFormatIsStillRead) {
  const std::string old_line =
      "{\"v\":1,\"time\":\"2027-01-02T17:33:06Z\",\"table\":\"english\",\"deal\":20270102,\"daily\":true,"
      "\"chosen\":true,\"cards\":[44,18,34,32,23,21,33,22,28,43,16,5,2,20,14,42,13,45,46,51,7,24,27,15,36],"
      "\"positions\":[13,1,25],\"total\":null,\"hints\":true,\"entered\":false,\"expert\":null}\n";
  std::string why;
  const std::optional<GameRecord> record = ParseRecordLine(old_line, why);
  ASSERT_TRUE(record.has_value()) << why;
  GameRecord expected = AbandonedGame();
  expected.version = 1;
  EXPECT_EQ(*record, expected);
  EXPECT_EQ(RecordLine(*record), old_line);
  // The same record in the game's format now reads as the same game.
  GameRecord now = *record;
  now.version = kRecordVersion;
  EXPECT_EQ(ParseRecordLine(RecordLine(now), why), std::optional<GameRecord>(now)) << why;
}

// However a power cut or a killed write ends a line, what is left is no record.
TEST(RecordLine, EveryLineCutShortIsRefused) {
  const std::string line = RecordLine(FinishedGame());
  for (std::size_t length = 0; length + 1 < line.size(); ++length) {
    std::string why;
    EXPECT_FALSE(ParseRecordLine(std::string_view(line).substr(0, length), why).has_value()) << length;
  }
}

TEST(RecordLine, DamagedLinesAreRefusedWithTheReason) {
  const std::string good = RecordLine(FinishedGame());
  const std::string total = "\"total\":" + std::to_string(*FinishedGame().total);
  auto with = [&](const std::string& from, const std::string& to) {
    std::string line = good;
    const std::size_t at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return line.replace(at, from.size(), to);
  };
  struct Case {
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {"hello", "not a JSON object"},
      {"[1,2,3]", "not a JSON object"},
      {with("\"v\":2", "\"v\":3"), "a record of format 3, not 1 or 2"},
      {with("\"v\":2", "\"v\":\"2\""), "\"v\" is missing or no whole number"},
      {with("\"deal\":52502", "\"deal\":-4"), "\"deal\" is missing or no deal number"},
      {with("\"deal\":52502", "\"deal\":\"52502\""), "\"deal\" is missing or no deal number"},
      {with("[\"AH\",\"QH\",", "[\"AH\",\"AH\","), "\"cards\" is not a list of 25 different cards (\"10H\", \"QS\")"},
      {with("[\"AH\",\"QH\",", "[\"1H\",\"QH\","), "\"cards\" is not a list of 25 different cards (\"10H\", \"QS\")"},
      {with("[\"AH\",\"QH\",", "[\"ah\",\"QH\","), "\"cards\" is not a list of 25 different cards (\"10H\", \"QS\")"},
      {with("[\"AH\",\"QH\",", "[\"AH \",\"QH\","), "\"cards\" is not a list of 25 different cards (\"10H\", \"QS\")"},
      {with("[\"AH\",\"QH\",", "[13,\"QH\","), "\"cards\" is not a list of 25 different cards (\"10H\", \"QS\")"},
      {with("[\"AH\",\"QH\",", "[\"QH\","), "\"cards\" is not a list of 25 cards"},
      {with("\"v\":2", "\"v\":1"), "\"cards\" is not a list of 25 different cards 1..52"},  // labels in a line of format 1
      {with("[25,24,", "[25,25,"), "\"positions\" is not a list of different positions 1..25"},
      {with("[25,24,", "[26,24,"), "\"positions\" is not a list of different positions 1..25"},
      {with(total, "\"total\":null"), "a finished game without its total"},
      {with(total, "\"total\":8.5"), "\"total\" is missing or no whole number"},
      {with("\"hints\":false", "\"hints\":0"), "\"hints\" is missing or not true or false"},
      {with("\"table\":\"american\"", "\"table\":\"\""), "\"table\" is missing or no text"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseRecordLine(c.line, why).has_value()) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

// Gives the bytes a few at a time, so that lines cross the reads.
class TrickleSource final : public ByteSource {
 public:
  TrickleSource(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, step_, text_.size() - at_});
    text_.copy(buffer, n, at_);
    at_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string text_;
  std::size_t step_;
  std::size_t at_ = 0;
};

TEST(HistoryReading, SkipsTheDamagedAndTheCutLinesAndCountsThem) {
  const std::string first = RecordLine(FinishedGame()), second = RecordLine(AbandonedGame());
  const std::string history = first + "not a record\n" + "\n" + second + "  \n" + first.substr(0, 40);
  for (const std::size_t step : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
    TrickleSource bytes(history, step);
    std::vector<GameRecord> records;
    const HistoryTally tally = ReadHistory(bytes, [&](const GameRecord& record) { records.push_back(record); });
    ASSERT_EQ(records.size(), 2u) << step;
    EXPECT_EQ(records[0], FinishedGame());
    EXPECT_EQ(records[1], AbandonedGame());
    EXPECT_EQ(tally.records, 2);
    EXPECT_EQ(tally.damaged, 2);
    EXPECT_EQ(tally.first_damaged, 2);
    EXPECT_EQ(DamagedLinesNote("history.jsonl", tally),
              "history.jsonl: 2 damaged lines skipped (line 2: not a JSON object)");
  }
}

TEST(HistoryReading, ALastLineCutShortIsSaidToBeCutAndAWholeOneWithoutItsNewLineIsKept) {
  const std::string line = RecordLine(FinishedGame());
  {
    const std::string history = line + line.substr(0, line.size() / 2);
    TextSource bytes(history);
    int records = 0;
    const HistoryTally tally = ReadHistory(bytes, [&](const GameRecord&) { ++records; });
    EXPECT_EQ(records, 1);
    EXPECT_EQ(DamagedLinesNote("h", tally), "h: 1 damaged line skipped (line 2: cut short)");
  }
  const std::string history = line + line.substr(0, line.size() - 1);  // a whole record, only its new line lost
  TextSource bytes(history);
  int records = 0;
  EXPECT_EQ(ReadHistory(bytes, [&](const GameRecord&) { ++records; }).damaged, 0);
  EXPECT_EQ(records, 2);
}

// A line of a megabyte with no new line in it is neither kept whole in
// memory nor allowed to swallow the record after it.
TEST(HistoryReading, AnOverlongLineIsSkippedAndTheNextOneRead) {
  const std::string history = std::string(1 << 20, 'x') + "\n" + RecordLine(FinishedGame());
  TextSource bytes(history);
  int records = 0;
  std::size_t longest = 0;
  ReadHistoryLines(bytes, [&](int, std::string_view line, bool) { longest = std::max(longest, line.size()); });
  EXPECT_LE(longest, kLongestHistoryLine);
  TextSource again(history);
  const HistoryTally tally = ReadHistory(again, [&](const GameRecord&) { ++records; });
  EXPECT_EQ(records, 1);
  EXPECT_EQ(tally.damaged, 1);
  EXPECT_EQ(tally.first_damage, "too long to be a record");
}

TEST(HistoryPlace, TheStateDirectoryOrTheHomeOrNone) {
  struct Case {
    std::optional<std::string> state, home, setting;
    bool no_history;
    bool off;
    std::string directory;
  };
  const Case cases[] = {
      {"/s", "/h", std::nullopt, false, false, "/s/tmosaics"},
      {"/s/", "/h", std::nullopt, false, false, "/s/tmosaics"},
      {std::nullopt, "/h", std::nullopt, false, false, "/h/.local/state/tmosaics"},
      {"", "/h", std::nullopt, false, false, "/h/.local/state/tmosaics"},
      {"relative/state", "/h", std::nullopt, false, false, "/h/.local/state/tmosaics"},
      {std::nullopt, std::nullopt, std::nullopt, false, false, ""},
      {"/s", "/h", "off", false, true, ""},
      {"/s", "/h", "OFF", false, true, ""},
      {"/s", "/h", "on", false, false, "/s/tmosaics"},
      {"/s", "/h", std::nullopt, true, true, ""},
  };
  for (const Case& c : cases) {
    const HistoryPlace place = LocateHistory(
        [&](const std::string& name) -> std::optional<std::string> {
          if (name == "XDG_STATE_HOME") return c.state;
          if (name == "HOME") return c.home;
          if (name == "TMOSAICS_HISTORY") return c.setting;
          return std::nullopt;
        },
        c.no_history);
    EXPECT_EQ(place.off, c.off) << c.directory;
    EXPECT_EQ(place.directory, c.directory);
    EXPECT_EQ(place.why_none.empty(), c.off || !c.directory.empty());
  }
}

// A record is believed only as far as its cards score: a total that is not
// the score of its cards on its positions, a points table the game does not
// know, a total on an abandoned game or an expert's total no table could
// score makes the line a damaged one, whatever else it holds.
TEST(RecordLine, ARecordIsBelievedOnlyAsFarAsItsCardsScore) {
  const GameRecord finished = FinishedGame();
  ASSERT_TRUE(finished.total.has_value());
  const int scored = *finished.total;
  const std::string good = RecordLine(finished);
  auto with = [&](const std::string& from, const std::string& to) {
    std::string line = good;
    const std::size_t at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return line.replace(at, from.size(), to);
  };
  const std::string total = "\"total\":" + std::to_string(scored);
  struct Case {
    std::string line;
    std::string why;
  };
  const Case cases[] = {
      {with(total, "\"total\":999999"),
       "the total 999999 is not what its cards score (" + std::to_string(scored) + ")"},
      {with(total, "\"total\":" + std::to_string(scored + 1)),
       "the total " + std::to_string(scored + 1) + " is not what its cards score (" + std::to_string(scored) + ")"},
      {with("\"table\":\"american\"", "\"table\":\"english\""),  // the same cards score otherwise in English
       "the total " + std::to_string(scored) + " is not what its cards score (" +
           std::to_string(*ScoreOfRecord([&] {
             GameRecord english = finished;
             english.table = "english";
             return english;
           }())) +
           ")"},
      {with("\"table\":\"american\"", "\"table\":\"klondike\\u001b[2J\""),
       "the points table \"klondike\\x1b[2J\" is not one the game knows"},
      {with("\"expert\":112", "\"expert\":-124901"), "the expert's total -124901 is more or less than a table scores"},
      {with("\"expert\":112", "\"expert\":1001"), "the expert's total 1001 is more or less than a table scores"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(ParseRecordLine(c.line, why).has_value()) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
  GameRecord abandoned = AbandonedGame();
  abandoned.total = 40;
  std::string why;
  EXPECT_FALSE(ParseRecordLine(RecordLine(abandoned), why).has_value());
  EXPECT_EQ(why, "an abandoned game with a total");
  // The highest and lowest totals a table can score are believed.
  GameRecord edge = finished;
  for (const int expert : {0, 1000}) {
    edge.expert = expert;
    EXPECT_EQ(ParseRecordLine(RecordLine(edge), why), std::optional<GameRecord>(edge)) << why;
  }
}

}  // namespace
}  // namespace tally

// The records of real games (a private tmux server, an 80x25 pane): a game
// on a chosen deal played to its end and one abandoned with Q, both written
// to the history; the chosen deal's cards the same as the simulator's for
// that number; the chosen game kept out of the high scores; then the review
// and the statistics of the records, and the high-score lists, printed by
// the same program without its full screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "deals/deal_number.hpp"
#include "history/history_reading.hpp"
#include "history/record_line.hpp"
#include "support/prompts.hpp"
#include "support/run_program.hpp"
#include "tmux_session.hpp"

namespace tally::testing {
namespace {

constexpr DealNumber kDeal = 52502;
constexpr const char* kChosenDeal = "A chosen deal: this game is not entered.";

int CellColumn(int position) { return 45 + 7 * ((position - 1) % 5); }
int CellRow(int position) { return 3 + 4 * ((position - 1) / 5); }

std::string Glyphs(const PaneCells& cells, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    if (row < 1 || row > static_cast<int>(cells.size())) break;
    const auto& line = cells[static_cast<std::size_t>(row - 1)];
    if (column < 1 || column > static_cast<int>(line.size())) break;
    text += line[static_cast<std::size_t>(column - 1)].glyph;
  }
  return text;
}

bool RowHas(const PaneCells& cells, int row, const std::string& text) {
  return Glyphs(cells, row, 1, 80).find(text) != std::string::npos;
}

std::string Dump(const PaneCells& cells) {
  std::string text = "\nthe pane:\n";
  for (int row = 1; row <= static_cast<int>(cells.size()); ++row) {
    text += '|';
    text += Glyphs(cells, row, 1, 80);
    text += "|\n";
  }
  return text;
}

// A card as the table shows it: its label and its suit's glyph.
std::string Face(Card card) {
  static const std::array<const char*, 13> kLabels = {" 2", " 3", " 4", " 5", " 6", " 7", " 8",
                                                      " 9", "10", " J", " Q", " K", " A"};
  static const std::array<const char*, 4> kGlyphs = {"♥", "♦", "♣", "♠"};
  return std::string(kLabels[static_cast<std::size_t>(CardRank(card) - 2)]) +
         kGlyphs[static_cast<std::size_t>(CardSuit(card) - 3)];
}

// A card in the simulator's notation: "QS", "10H".
std::string SimText(Card card) {
  static const std::array<const char*, 13> kRanks = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  return std::string(kRanks[static_cast<std::size_t>(CardRank(card) - 2)]) + "HDCS"[CardSuit(card) - 3];
}

// The face of the card on a cell, "" while it is free.
std::string FaceOn(const PaneCells& cells, int position) {
  const int r = CellRow(position), c = CellColumn(position);
  if (Glyphs(cells, r, c, c + 4) != "╔═══╗") return "";
  return Glyphs(cells, r + 1, c + 1, c + 2) + Glyphs(cells, r + 2, c + 2, c + 2);
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<GameRecord> RecordsIn(const std::string& path, HistoryTally* tally = nullptr) {
  const std::string text = Contents(path);
  TextSource bytes(text);
  std::vector<GameRecord> records;
  const HistoryTally read = ReadHistory(bytes, [&](const GameRecord& record) { records.push_back(record); });
  if (tally != nullptr) *tally = read;
  return records;
}

class RecordsInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    state_ = tmux.Directory() + "/state";
  }

  void StartGame(const std::string& arguments, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> settings = {"LANG=C.UTF-8", "TMOSAICS_NO_MOUSE=1", "XDG_STATE_HOME=" + state_};
    settings.insert(settings.end(), extra.begin(), extra.end());
    tmux.Start(ShellQuoted(TMOSAICS_BINARY) + " " + arguments + " 2>" + ShellQuoted(tmux.Directory() + "/errors") +
                   "; echo \"[exit $?]\"; sleep 600",
               80, 25, settings);
  }

  PaneCells Settled(const std::function<bool(const PaneCells&)>& condition, const std::string& what,
                    double timeout_seconds = 20) {
    PaneCells last, now;
    bool last_good = false;
    const bool held = tmux.WaitFor(
        [&] {
          now = tmux.Capture();
          const bool good = condition(now);
          bool same = good && last_good && now.size() == last.size();
          for (int r = 1; same && r <= static_cast<int>(now.size()); ++r) same = Glyphs(now, r, 1, 80) == Glyphs(last, r, 1, 80);
          last = now;
          last_good = good;
          return same;
        },
        timeout_seconds);
    if (!held) ADD_FAILURE() << "timed out waiting for " << what << Dump(now);
    return now;
  }

  // Places `turns` cards on positions 1, 2, ... in turn; the table as shown.
  PaneCells PlaceInOrder(int turns) {
    Settled([](const PaneCells& c) { return RowHas(c, 25, kMenuQuestion); }, "the menu");
    tmux.SendKeys({"a"});
    PaneCells screen;
    for (int turn = 1; turn <= turns; ++turn) {
      screen = Settled([&](const PaneCells& c) { return RowHas(c, 25, kPlacementQuestion) && (turn == 1 || !FaceOn(c, turn - 1).empty()); },
                       "turn " + std::to_string(turn));
      if (HasFailure()) return screen;
      tmux.SendKeys({std::to_string(turn), "Enter"});
    }
    return screen;
  }

  // The tmosaics program itself with the history of this test, not on a
  // terminal.
  ProgramOutcome Tmosaics(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"env", "XDG_STATE_HOME=" + state_, "TMOSAICS_DIR=" + tmux.Directory(), TMOSAICS_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCollecting("/usr/bin/env", argv);
  }

  std::string History() const { return state_ + "/tmosaics/history.jsonl"; }

  TmuxSession tmux;
  std::string state_;
};

TEST_F(RecordsInTerminal, AChosenDealIsPlayedRecordedReviewedAndCounted) {
  const DealtCards cards = CardsOfDeal(kDeal);
  StartGame("/Q --deal " + std::to_string(kDeal));
  PlaceInOrder(25);
  if (HasFailure()) return;
  // The refusal in the name prompt's place, standing until a key shows the list.
  const PaneCells end = Settled([](const PaneCells& c) { return RowHas(c, 25, kChosenDeal); }, "the chosen deal's refusal");
  EXPECT_EQ(Glyphs(end, 25, 1, 80).find(kChosenDeal), 40 - std::string(kChosenDeal).size() / 2 - 1) << Dump(end);
  for (int p = 1; p <= 25; ++p) EXPECT_EQ(FaceOn(end, p), Face(cards[static_cast<std::size_t>(p - 1)])) << "position " << p;
  const int total = std::stoi(Glyphs(end, 22, 34, 36));
  tmux.SendKeys({"Space"});
  Settled([](const PaneCells& c) { return RowHas(c, 25, kSeeTheScores) || RowHas(c, 25, kPlayAgainQuestion); },
          "the list");
  tmux.SendKeys({"Space"});
  Settled([](const PaneCells& c) { return RowHas(c, 25, kPlayAgainQuestion); }, "the play-again prompt");
  tmux.SendKeys({"n"});
  // On leaving, the game told whole, with its share code (the line is
  // longer than the pane, which wraps it).
  const std::string told_start = "Deal 52502, played ";
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(3).rfind("[exit 0]", 0) == 0; })) << Dump(tmux.Capture());
  const std::string told = tmux.Row(1) + tmux.Row(2);
  ASSERT_EQ(told.rfind(told_start, 0), 0u) << told;
  const std::string code_start = "; share code ";
  const std::size_t code_at = told.find(code_start);
  ASSERT_NE(code_at, std::string::npos) << told;
  const std::string code = told.substr(code_at + code_start.size(), 28);
  EXPECT_NE(told.find(": American points, total " + std::to_string(total) + "; share code "), std::string::npos) << told;
  EXPECT_EQ(std::filesystem::file_size(tmux.Directory() + "/tmosaics.sca"), 0u) << "a chosen deal was entered";
  EXPECT_EQ(Contents(tmux.Directory() + "/errors"), "");

  // The record: one line, whole, with the deal's cards where they went.
  HistoryTally tally;
  const std::vector<GameRecord> records = RecordsIn(History(), &tally);
  ASSERT_EQ(records.size(), 1u) << Contents(History());
  EXPECT_EQ(tally.damaged, 0);
  const GameRecord& record = records.front();
  EXPECT_EQ(record.deal, kDeal);
  EXPECT_TRUE(record.chosen);
  EXPECT_FALSE(record.daily);
  EXPECT_FALSE(record.entered);
  EXPECT_FALSE(record.hints);
  EXPECT_EQ(record.table, "american");
  EXPECT_EQ(record.cards, cards);
  EXPECT_EQ(record.positions, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(record.total, total);
  EXPECT_EQ(std::filesystem::status(state_ + "/tmosaics").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  // The review of that game.
  const ProgramOutcome review = Tmosaics({"--review"});
  EXPECT_EQ(review.status, 0) << review.err;
  EXPECT_EQ(review.out.rfind("The game of " + record.time + ", American points, deal 52502\nYour total: " +
                                 std::to_string(total) + "\n\nYour table:\n",
                             0),
            0u)
      << review.out;
  EXPECT_NE(review.out.find("Expected points lost: "), std::string::npos) << review.out;
  EXPECT_NE(review.out.find("The expert's table on the same cards, dealt in the same order (total "), std::string::npos);
  // The share code reviews the same game with a state directory of its own, empty.
  const std::string empty_state = tmux.Directory() + "/elsewhere";
  std::filesystem::create_directory(empty_state);
  const ProgramOutcome shared = RunCollecting(
      "/usr/bin/env", {"env", "XDG_STATE_HOME=" + empty_state, TMOSAICS_BINARY, "--review", code});
  EXPECT_EQ(shared.status, 0) << shared.err;
  EXPECT_EQ(shared.out, "The game of share code " + code + review.out.substr(review.out.find(", American points")))
      << shared.out;
  const ProgramOutcome json = Tmosaics({"--review", "1", "--json"});
  EXPECT_EQ(json.status, 0) << json.err;
  const nlohmann::json object = nlohmann::json::parse(json.out);
  EXPECT_EQ(object["game"]["deal"], kDeal);
  EXPECT_EQ(object["turns"].size(), 25u);

  // The statistics of the one game.
  const ProgramOutcome stats = Tmosaics({"--stats"});
  EXPECT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("American points\n  Games played:        1\n  Finished:            1\n  Mean:                " +
                           std::to_string(total) + ".0\n"),
            std::string::npos)
      << stats.out;
  EXPECT_NE(stats.out.find("  Entered:             0% of the finished games\n"), std::string::npos) << stats.out;

  // The same number deals the same cards again, in the game and in the
  // simulator; a game abandoned with Q is recorded as far as it got.
  tmux.SendKeys({"C-c"});
  tmux.Tmux({"kill-session", "-t", "main"});
  StartGame("/Q --deal 52502");
  PlaceInOrder(3);
  if (HasFailure()) return;
  const PaneCells three = Settled([](const PaneCells& c) { return !FaceOn(c, 3).empty(); }, "the third card");
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(FaceOn(three, p), Face(cards[static_cast<std::size_t>(p - 1)])) << p;
  tmux.SendKeys({"q"});
  Settled([](const PaneCells& c) { return RowHas(c, 25, kPlayAgainQuestion); }, "the play-again prompt");
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Dump(tmux.Capture());
  const std::vector<GameRecord> both = RecordsIn(History());
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[1].cards, cards);
  EXPECT_EQ(both[1].positions, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(both[1].total.has_value());
  const ProgramOutcome sim =
      RunCollecting(TMOSAICS_SIM_BINARY, {"tmosaics-sim", "play", "--deal", "52502", "--strategy", "greedy", "--json"});
  ASSERT_EQ(sim.status, 0) << sim.err;
  const nlohmann::json dealt = nlohmann::json::parse(sim.out)["cards"];
  ASSERT_EQ(dealt.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(dealt[i], SimText(cards[i])) << i;
  EXPECT_EQ(Contents(tmux.Directory() + "/errors"), "");
}

// The deal of the day: the UTC date's digits, played, recorded as the day's,
// and named on the standard output once the terminal is the shell's again.
TEST_F(RecordsInTerminal, TheDealOfTheDayIsNamedOnceTheTerminalIsBack) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char line[96];
  std::snprintf(line, sizeof line, "The deal of the day, %04d-%02d-%02d (UTC), is deal %04d%02d%02d.",
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
  StartGame("/Q --deal daily");
  PlaceInOrder(1);
  if (HasFailure()) return;
  tmux.SendKeys({"q"});
  Settled([](const PaneCells& c) { return RowHas(c, 25, kPlayAgainQuestion); }, "the play-again prompt");
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForText(2, "[exit 0]")) << Dump(tmux.Capture());
  EXPECT_EQ(tmux.Row(1).substr(0, std::string(line).size()), line) << Dump(tmux.Capture());
  EXPECT_EQ(Contents(tmux.Directory() + "/errors"), "");
  const std::vector<GameRecord> records = RecordsIn(History());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].daily);
  EXPECT_TRUE(records[0].chosen);
  EXPECT_EQ(std::to_string(records[0].deal), std::string(line).substr(std::string(line).size() - 9, 8));
}

// No history asked for: nothing written; a history that cannot be written:
// one line on the error output once the game is over, and the game as ever.
TEST_F(RecordsInTerminal, NoHistoryOrOneThatCannotBeWritten) {
  struct Case {
    std::string arguments;
    std::vector<std::string> environment;
    bool plant_file;  // a file where the history's directory would be
    std::string errors;
  };
  const std::string blocked = state_ + "/tmosaics";
  const Case cases[] = {
      {"/Q --no-history", {}, false, ""},
      {"/Q", {"TMOSAICS_HISTORY=off"}, false, ""},
      {"/Q", {}, true,
       "tmosaics: the history could not be written (" + blocked + " is no directory; left alone): 1 game was not "
       "recorded\n"},
  };
  bool started = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    std::filesystem::remove_all(state_);
    if (c.plant_file) {
      std::filesystem::create_directories(state_);
      std::ofstream(blocked) << "not a directory\n";
    }
    if (started) tmux.Tmux({"kill-session", "-t", "main"});
    started = true;
    StartGame(c.arguments, c.environment);
    PlaceInOrder(2);
    if (HasFailure()) return;
    Settled([](const PaneCells& p) { return !FaceOn(p, 2).empty(); }, "the second card");
    tmux.SendKeys({"q"});
    Settled([](const PaneCells& p) { return RowHas(p, 25, kPlayAgainQuestion); }, "the play-again prompt");
    tmux.SendKeys({"n"});
    ASSERT_TRUE(tmux.WaitForText(1, "[exit 0]") || tmux.WaitForText(2, "[exit 0]")) << Dump(tmux.Capture());
    EXPECT_EQ(Contents(tmux.Directory() + "/errors"), c.errors);
    if (c.plant_file) {
      EXPECT_EQ(Contents(blocked), "not a directory\n");
    } else {
      EXPECT_FALSE(std::filesystem::exists(state_)) << "a history was written";
    }
  }
}

// The lists without a game: missing files, a good one, a damaged one; no
// file is made or changed, and the program never takes the terminal.
TEST(RecordsWithoutAScreen, TheHighScoreListsFromMissingGoodAndDamagedFiles) {
  char name[] = "/tmp/tmosaics-scores-XXXXXX";
  ASSERT_NE(::mkdtemp(name), nullptr);
  const std::string directory = name;
  auto run = [&](const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"env", "TMOSAICS_DIR=" + directory, TMOSAICS_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunCollecting("/usr/bin/env", argv);
  };
  const ProgramOutcome missing = run({"--scores"});
  EXPECT_EQ(missing.status, 0) << missing.err;
  EXPECT_EQ(missing.out, "American high scores (" + directory + "/tmosaics.sca): no scores yet\n\nEnglish high scores (" +
                             directory + "/tmosaics.sce): no scores yet\n");
  EXPECT_TRUE(std::filesystem::is_empty(directory));

  { std::ofstream(directory + "/tmosaics.sce", std::ios::binary) << "\"Sam\",\"12-21-1989\",87\r\n"; }
  const ProgramOutcome good = run({"--scores", "english"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out.rfind("English high scores (" + directory + "/tmosaics.sce)\n 1. Sam             12-21-1989   87\n", 0),
            0u)
      << good.out;

  const std::string damaged = "\"Sam\",\"12-21-1989\"";
  { std::ofstream(directory + "/tmosaics.sca", std::ios::binary) << damaged; }
  const ProgramOutcome bad = run({"--scores", "american"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("tmosaics: " + directory + "/tmosaics.sca: damaged: ", 0), 0u) << bad.err;
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(Contents(directory + "/tmosaics.sca"), damaged);
  std::filesystem::remove_all(directory);
}

// TMOSAICS_DIR naming no directory ends the lists as it ends the game.
TEST(RecordsWithoutAScreen, TheListsRefuseATmosaicsDirThatIsNoDirectory) {
  const ProgramOutcome run =
      RunCollecting("/usr/bin/env", {"env", "TMOSAICS_DIR=/nonexistent/scores", TMOSAICS_BINARY, "--scores"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tmosaics: TMOSAICS_DIR=/nonexistent/scores: No such file or directory\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace tally::testing

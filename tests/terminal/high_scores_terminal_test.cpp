// The high scores of whole games on a real terminal (a private tmux server,
// an 80x25 pane in a fresh directory): the score file's bytes and mode after
// a qualifying game, the list on screen, the next game reading the file back,
// a refused total, and a directory where the scratch file cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace tally::testing {
namespace {

constexpr const char* kMenu = "Instructions, American play, or English play (I/A/E)?";
constexpr const char* kPlacement = "Where do you want to put the top card (Position 1-25)? ";
constexpr const char* kNamePrompt = "Your score is in the top 10.  Please enter your name: ";
constexpr const char* kPlayAgain = "Play Again (Y/N)?";
constexpr const char* kSorry = "Sorry, your score did not make the top 10.";
constexpr const char* kSeeScores = "Press any key to see the high scores.";
constexpr const char* kNotReady = "The drive is not ready!";
constexpr const char* kRetry = "Press any key to retry, or Esc to continue without saving scores to disk.";
constexpr const char* kScratch = "LIKE-WOW.MAN";
const std::string kEmptyRecord = "\"\",\"\",0\r\n";

// Terminal colours of the PC colours of the colour scheme (curses order).
constexpr int kBlack = kVga256[0], kBlue = kVga256[1], kCyan = kVga256[3];  // the VGA colours

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes, mode_t mode) {
  { std::ofstream(path, std::ios::binary) << bytes; }
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : static_cast<mode_t>(-1);
}

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.insert(entry.path().filename());
  return names;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

std::string Record(const std::string& name, const std::string& date, int score) {
  return "\"" + name + "\",\"" + date + "\"," + std::to_string(score) + "\r\n";
}

std::string Field(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// One line of the list: rank "##.", a blank, the name, the date from
// column 23 and the score in columns 35-37.
std::string ListLine(int rank, const std::string& name, const std::string& date, int score) {
  std::string line = Field(rank, 2) + ". " + name;
  line.resize(20, ' ');
  line += date;
  line.resize(32, ' ');
  return line + Field(score, 3);
}

std::string Glyphs(const PaneCells& cells, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) {
    if (row < 1 || row > static_cast<int>(cells.size())) break;
    const auto& line = cells[static_cast<std::size_t>(row - 1)];
    if (column >= 1 && column <= static_cast<int>(line.size()))
      text += line[static_cast<std::size_t>(column - 1)].glyph;
  }
  return text;
}

PaneCell At(const PaneCells& cells, int row, int column) {
  if (row < 1 || row > static_cast<int>(cells.size())) return {"", -2, -2};
  const auto& line = cells[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(line.size())) return {"", -2, -2};
  return line[static_cast<std::size_t>(column - 1)];
}

std::string Text(const PaneCells& cells) {
  std::string text = "\nthe pane:\n";
  for (int row = 1; row <= static_cast<int>(cells.size()); ++row) {
    text += '|';
    text += Glyphs(cells, row, 1, 80);
    text += "|\n";
  }
  return text;
}

bool RowHas(const PaneCells& cells, int row, const std::string& text) {
  return Glyphs(cells, row, 1, 80).find(text) != std::string::npos;
}

class HighScoresInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    directory_ = tmux.Directory();
    file_ = directory_ + "/tmosaics.sca";
    first_day_ = Today();
  }

  // Keyboard only, quiet, in the pane's directory.
  void StartGame() {
    tmux.Start(ShellQuoted(TMOSAICS_BINARY) + " /Q; echo \"[exit $?]\"; sleep 600", 80, 25,
               {"LANG=C.UTF-8", "TMOSAICS_NO_MOUSE=1"});
  }

  PaneCells WaitForScreen(const std::function<bool(const PaneCells&)>& condition, const std::string& what,
                          double timeout_seconds = 15) {
    PaneCells now;
    if (!tmux.WaitFor(
            [&] {
              now = tmux.Capture();
              return condition(now);
            },
            timeout_seconds))
      ADD_FAILURE() << "timed out waiting for " << what << Text(now);
    return now;
  }

  PaneCells WaitForRow(int row, const std::string& text, double timeout_seconds = 15) {
    return WaitForScreen([&](const PaneCells& c) { return RowHas(c, row, text); }, "\"" + text + "\"", timeout_seconds);
  }

  // An American game from the menu, the cards put on positions 1 to 25 in
  // turn; its total as the Scoring box shows it when the game has gone on
  // to the high scores (the name prompt, or the refusal when `refused`).
  int PlayAGame(bool refused = false) {
    WaitForRow(25, kMenu);
    tmux.SendKeys({"a"});
    for (int p = 1; p <= 25; ++p) {
      WaitForRow(25, kPlacement, 30);
      if (p > 1) {
        // The card before has landed: the double frame of its cell.
        const int row = 3 + 4 * ((p - 2) / 5), column = 45 + 7 * ((p - 2) % 5);
        WaitForScreen([&](const PaneCells& c) { return Glyphs(c, row, column, column) == "╔"; },
                      "the card on position " + std::to_string(p - 1));
      }
      if (::testing::Test::HasFailure()) return -1;
      tmux.SendBytes(std::to_string(p));
      tmux.SendKeys({"Enter"});
    }
    const PaneCells scored = WaitForRow(25, refused ? kSorry : kNamePrompt);
    EXPECT_EQ(Glyphs(scored, 22, 19, 30), "Total Score:") << Text(scored);
    return std::atoi(Glyphs(scored, 22, 34, 36).c_str());
  }

  void TypeName(const std::string& typed) {
    tmux.SendBytes(typed);
    tmux.SendKeys({"Enter"});
  }

  // The list's heading and its ten lines as expected; `blinking` the rank
  // of the new entry, 0 for none.
  void ExpectList(const PaneCells& cells, const std::vector<std::string>& lines, int blinking) {
    EXPECT_EQ(Glyphs(cells, 10, 11, 31), "H I G H   S C O R E S");
    EXPECT_EQ(Glyphs(cells, 11, 3, 38), std::string(36, '-'));
    for (int rank = 1; rank <= 10; ++rank) {
      const int row = 11 + rank;
      EXPECT_EQ(Glyphs(cells, row, 3, 37), lines[static_cast<std::size_t>(rank - 1)]) << "rank " << rank << Text(cells);
      for (int column : {3, 7, 37}) {
        const PaneCell cell = At(cells, row, column);
        EXPECT_EQ(cell.blink, rank == blinking) << "rank " << rank << ", column " << column;
        EXPECT_EQ(cell.foreground, rank == blinking ? kBlue : kBlack) << "rank " << rank << ", column " << column;
        EXPECT_EQ(cell.background, kCyan) << "rank " << rank << ", column " << column;
      }
    }
  }

  bool SameDay(const std::string& date) const { return date == first_day_ || date == Today(); }

  void DeclineAnotherGame() {
    tmux.SendKeys({"n"});
    EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Text(tmux.Capture());
  }

  TmuxSession tmux;
  std::string directory_, file_, first_day_;
};

TEST_F(HighScoresInTerminal, AQualifyingGameIsSavedExactlyAndTheNextGameReadsItBack) {
  ASSERT_TRUE(Names(directory_).empty());
  StartGame();
  const int first = PlayAGame();
  ASSERT_FALSE(HasFailure());
  // The prompt with its fourteen placeholders, in the name-entry colours.
  const PaneCells prompt = WaitForRow(25, kNamePrompt);
  std::string placeholders;
  for (int k = 0; k < 14; ++k) placeholders += "░";
  EXPECT_EQ(Glyphs(prompt, 25, 1, 68), kNamePrompt + placeholders);
  EXPECT_EQ(At(prompt, 25, 1).foreground, kBlue);
  EXPECT_EQ(tmux.Display("#{cursor_x},#{cursor_y},#{cursor_flag}"), "54,24,1") << "on the first placeholder";
  TypeName("Sam");

  PaneCells list = WaitForRow(25, kPlayAgain);
  const std::string date = Glyphs(list, 12, 23, 32);
  ASSERT_TRUE(SameDay(date)) << date;
  std::vector<std::string> lines = {ListLine(1, "Sam", date, first)};
  for (int rank = 2; rank <= 10; ++rank) lines.push_back(ListLine(rank, "", "", 0));
  ExpectList(list, lines, 1);

  // The file: ten records, the first the new one, nine empty; read-only;
  // nothing else left in the directory.
  std::string expected = Record("Sam", date, first);
  for (int k = 0; k < 9; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file_), expected);
  EXPECT_EQ(ModeOf(file_) & 0222, 0u) << "no write bits after the save: " << std::oct << ModeOf(file_);
  EXPECT_NE(ModeOf(file_) & 0400, 0u);
  EXPECT_EQ(Names(directory_), std::set<std::string>{"tmosaics.sca"});

  // The next game reads the file back: every total beats the empty entries,
  // so a second name goes in, this one quoted, with leading blanks and a
  // comma kept.
  tmux.SendKeys({"y"});
  const int second = PlayAGame();
  ASSERT_FALSE(HasFailure());
  const std::string quoted = "  Ann, Lee";
  TypeName("  \"" + quoted + "\"");
  list = WaitForRow(25, kPlayAgain);
  const std::string second_date = Glyphs(list, second > first ? 12 : 13, 23, 32);
  ASSERT_TRUE(SameDay(second_date)) << second_date;
  // Equal totals keep the older entry first.
  const bool second_leads = second > first;
  lines[0] = second_leads ? ListLine(1, quoted, second_date, second) : ListLine(1, "Sam", date, first);
  lines[1] = second_leads ? ListLine(2, "Sam", date, first) : ListLine(2, quoted, second_date, second);
  ExpectList(list, lines, second_leads ? 1 : 2);
  expected = second_leads ? Record(quoted, second_date, second) + Record("Sam", date, first)
                          : Record("Sam", date, first) + Record(quoted, second_date, second);
  for (int k = 0; k < 8; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file_), expected);
  EXPECT_EQ(ModeOf(file_) & 0222, 0u);
  EXPECT_EQ(Names(directory_), std::set<std::string>{"tmosaics.sca"});
  DeclineAnotherGame();
}

TEST_F(HighScoresInTerminal, ATotalBelowTheTenthIsRefusedAndTheFileKept) {
  // Ten entries of 999, more than any table scores.
  std::string stored;
  for (int k = 1; k <= 10; ++k)
    stored += Record("Best " + std::to_string(k), "01-0" + std::to_string(k % 10) + "-1990", 999);
  WriteFile(file_, stored, 0444);
  StartGame();
  PlayAGame(true);
  ASSERT_FALSE(HasFailure());
  const PaneCells sorry = WaitForRow(25, kSorry);
  EXPECT_EQ(Glyphs(sorry, 25, 19, 60), kSorry);
  const PaneCells press = WaitForRow(25, kSeeScores, 10);
  EXPECT_EQ(Glyphs(press, 25, 22, 58), kSeeScores);
  tmux.SendKeys({"Space"});
  const PaneCells list = WaitForRow(25, kPlayAgain);
  std::vector<std::string> lines;
  for (int k = 1; k <= 10; ++k)
    lines.push_back(ListLine(k, "Best " + std::to_string(k), "01-0" + std::to_string(k % 10) + "-1990", 999));
  ExpectList(list, lines, 0);
  EXPECT_EQ(Contents(file_), stored);
  EXPECT_NE(ModeOf(file_) & 0200, 0u) << "made normal for reading, not saved";
  DeclineAnotherGame();
}

// A directory named like the scratch file: the probe cannot create it, so
// the drive is not ready, also for root.
class DriveNotReadyInTerminal : public HighScoresInTerminal {
 protected:
  void SetUp() override {
    HighScoresInTerminal::SetUp();
    if (IsSkipped()) return;
    stored_ = Record("Old", "01-02-1990", 3);
    for (int k = 0; k < 9; ++k) stored_ += kEmptyRecord;
    WriteFile(file_, stored_, 0444);
    ASSERT_TRUE(std::filesystem::create_directory(directory_ + "/" + kScratch));
  }

  // The game up to the drive warning; the total.
  int PlayToTheWarning() {
    StartGame();
    const int total = PlayAGame();
    if (HasFailure()) return total;
    TypeName("Sam");
    const PaneCells warning = WaitForRow(24, kNotReady);
    EXPECT_EQ(Glyphs(warning, 24, 29, 51), kNotReady);
    for (int column : {29, 51}) {
      const PaneCell cell = At(warning, 24, column);
      EXPECT_TRUE(cell.blink) << column;
      EXPECT_EQ(cell.foreground, kBlack) << column;
      EXPECT_EQ(cell.background, kCyan) << column;
    }
    const PaneCells retry = WaitForRow(25, kRetry);
    EXPECT_EQ(Glyphs(retry, 25, 4, 76), kRetry);
    EXPECT_EQ(At(retry, 25, 4).foreground, kBlue);
    EXPECT_EQ(At(retry, 25, 4).background, kCyan);
    return total;
  }

  // The list with Old and the new entry, which blinks.
  void ExpectListWithNewEntry(const PaneCells& list, int total) {
    const bool leads = total > 3;
    const std::string date = Glyphs(list, leads ? 12 : 13, 23, 32);
    EXPECT_TRUE(SameDay(date)) << date;
    std::vector<std::string> lines = {leads ? ListLine(1, "Sam", date, total) : ListLine(1, "Old", "01-02-1990", 3),
                                      leads ? ListLine(2, "Old", "01-02-1990", 3) : ListLine(2, "Sam", date, total)};
    for (int rank = 3; rank <= 10; ++rank) lines.push_back(ListLine(rank, "", "", 0));
    ExpectList(list, lines, leads ? 1 : 2);
  }

  std::string stored_;
};

TEST_F(DriveNotReadyInTerminal, EscGoesOnToTheListWithoutSaving) {
  const int total = PlayToTheWarning();
  ASSERT_FALSE(HasFailure());
  tmux.SendKeys({"Escape"});
  const PaneCells list = WaitForRow(25, kPlayAgain);
  EXPECT_EQ(Glyphs(list, 24, 1, 80), std::string(80, ' ')) << "the warning is gone";
  ExpectListWithNewEntry(list, total);
  EXPECT_EQ(Contents(file_), stored_) << "the score file is unchanged";
  EXPECT_EQ(Names(directory_), (std::set<std::string>{"tmosaics.sca", kScratch}));
  EXPECT_TRUE(std::filesystem::is_directory(directory_ + "/" + kScratch));
  DeclineAnotherGame();
}

TEST_F(DriveNotReadyInTerminal, AKeyRetriesAndOnceTheDriveIsReadyTheTableIsSaved) {
  const int total = PlayToTheWarning();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(std::filesystem::remove(directory_ + "/" + kScratch));
  tmux.SendKeys({"r"});
  const PaneCells list = WaitForRow(25, kPlayAgain);
  EXPECT_EQ(Glyphs(list, 24, 1, 80), std::string(80, ' '));
  ExpectListWithNewEntry(list, total);
  const std::string date = Glyphs(list, total > 3 ? 12 : 13, 23, 32);
  std::string expected = total > 3 ? Record("Sam", date, total) + Record("Old", "01-02-1990", 3)
                                   : Record("Old", "01-02-1990", 3) + Record("Sam", date, total);
  for (int k = 0; k < 8; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file_), expected);
  EXPECT_EQ(ModeOf(file_) & 0222, 0u);
  EXPECT_EQ(Names(directory_), std::set<std::string>{"tmosaics.sca"}) << "the scratch file is gone again";
  DeclineAnotherGame();
}

}  // namespace
}  // namespace tally::testing

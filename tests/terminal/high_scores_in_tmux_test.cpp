// The high scores of whole games on a real terminal (a private tmux server,
// an 80x25 pane in a fresh directory): the score file's bytes and mode after
// a qualifying game, the list on screen, the next game reading the file back,
// a refused total, a directory where the scratch file cannot be made or that
// cannot be written at all, a file-size limit and a full disk at the save, a
// link in place of the file, TMOSAICS_DIR, two games saving at once, and a
// damaged file that ends the game with one line. The game dates its entries when it saves them, so a date is checked
// against the day the test began and the day it checks, never the clock
// alone: a test that runs across midnight still passes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <atomic>
#include <thread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/prompts.hpp"
#include "support/screen_dump.hpp"
#include "pane_reading.hpp"
#include "tmux_session.hpp"

namespace tally::testing {
namespace {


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

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}



class HighScoresInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    directory_ = tmux.Directory();
    file_ = directory_ + "/tmosaics.sca";
    first_day_ = Today();
  }

  // Keyboard only, quiet, in `directory` (the pane's own when empty) of
  // `session` (the test's own unless given); `as_user` (or any other command
  // that runs the game) goes in front of it, the extra settings into its
  // environment. The shell prints the exit status after it.
  void StartGame(const std::string& directory = "", const std::string& as_user = "",
                 const std::vector<std::string>& settings = {}, TmuxSession* session = nullptr) {
    std::string command = directory.empty() ? "" : "cd " + ShellQuoted(directory) + " && ";
    command += as_user + " " + ShellQuoted(TMOSAICS_BINARY) + " /Q; echo \"[exit $?]\"; sleep 600";
    std::vector<std::string> environment = {"LANG=C.UTF-8", "TMOSAICS_NO_MOUSE=1"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    (session != nullptr ? *session : tmux).Start(command, 80, 25, environment);
  }

  PaneCells WaitForScreen(const std::function<bool(const PaneCells&)>& condition, const std::string& what,
                          double timeout_seconds = 15) {
    return WaitForScreenIn(tmux, condition, what, timeout_seconds);
  }

  static PaneCells WaitForScreenIn(TmuxSession& session, const std::function<bool(const PaneCells&)>& condition,
                                   const std::string& what, double timeout_seconds = 15) {
    PaneCells now;
    if (!session.WaitFor(
            [&] {
              now = session.Capture();
              return condition(now);
            },
            timeout_seconds))
      ADD_FAILURE() << "timed out waiting for " << what << Text(now);
    return now;
  }

  PaneCells WaitForRow(int row, const std::string& text, double timeout_seconds = 15) {
    return WaitForRowIn(tmux, row, text, timeout_seconds);
  }

  static PaneCells WaitForRowIn(TmuxSession& session, int row, const std::string& text, double timeout_seconds = 15) {
    return WaitForScreenIn(
        session, [&](const PaneCells& c) { return RowHas(c, row, text); }, "\"" + text + "\"", timeout_seconds);
  }

  // An American game from the menu, the cards put on positions 1 to 25 in
  // turn; its total as the Scoring box shows it when the game has gone on
  // to the high scores (the name prompt, or the refusal when `refused`).
  int PlayAGame(bool refused = false) { return PlayAGameIn(tmux, refused); }

  static int PlayAGameIn(TmuxSession& session, bool refused = false) {
    WaitForRowIn(session, 25, kMenuQuestion);
    session.SendKeys({"a"});
    for (int p = 1; p <= 25; ++p) {
      WaitForRowIn(session, 25, kPlacementQuestion, 30);
      if (p > 1) {
        // The card before has landed: the double frame of its cell.
        const int row = 3 + 4 * ((p - 2) / 5), column = 45 + 7 * ((p - 2) % 5);
        WaitForScreenIn(
            session, [&](const PaneCells& c) { return Glyphs(c, row, column, column) == "╔"; },
            "the card on position " + std::to_string(p - 1));
      }
      if (::testing::Test::HasFailure()) return -1;
      session.SendBytes(std::to_string(p));
      session.SendKeys({"Enter"});
    }
    const PaneCells scored = WaitForRowIn(session, 25, refused ? kRefusal : kNamePrompt);
    EXPECT_EQ(Glyphs(scored, 22, 19, 30), "Total Score:") << Text(scored);
    return std::atoi(Glyphs(scored, 22, 34, 36).c_str());
  }

  void TypeName(const std::string& typed) {
    tmux.SendBytes(typed);
    tmux.SendKeys({"Enter"});
  }

  // The drive warning, then Esc: the list shows the unsaved entry, Sam's,
  // at rank 1 and blinking.
  void EscAtTheWarning() {
    const PaneCells warning = WaitForRow(24, kDriveNotReady);
    EXPECT_TRUE(At(warning, 24, 29).blink);
    tmux.SendKeys({"Escape"});
    const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
    EXPECT_EQ(Glyphs(list, 24, 1, 80), std::string(80, ' ')) << "the warning is gone";
    EXPECT_EQ(Glyphs(list, 12, 3, 9), " 1. Sam");
    EXPECT_TRUE(At(list, 12, 7).blink);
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
  const mode_t umask_now = ::umask(0);
  ::umask(umask_now);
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

  PaneCells list = WaitForRow(25, kPlayAgainQuestion);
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
  EXPECT_EQ(ModeOf(file_), (0666 & ~umask_now) & ~0222u) << "read-only: " << std::oct << ModeOf(file_);
  EXPECT_EQ(Names(directory_), std::set<std::string>{"tmosaics.sca"});

  // The next game reads the file back: every total beats the empty entries,
  // so a second name goes in, this one quoted, with leading blanks and a
  // comma kept.
  tmux.SendKeys({"y"});
  const int second = PlayAGame();
  ASSERT_FALSE(HasFailure());
  const std::string quoted = "  Ann, Lee";
  TypeName("  \"" + quoted + "\"");
  list = WaitForRow(25, kPlayAgainQuestion);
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
  EXPECT_EQ(ModeOf(file_), (0666 & ~umask_now) & ~0222u);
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
  const PaneCells sorry = WaitForRow(25, kRefusal);
  EXPECT_EQ(Glyphs(sorry, 25, 19, 60), kRefusal);
  const PaneCells press = WaitForRow(25, kSeeTheScores, 10);
  EXPECT_EQ(Glyphs(press, 25, 22, 58), kSeeTheScores);
  tmux.SendKeys({"Space"});
  const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
  std::vector<std::string> lines;
  for (int k = 1; k <= 10; ++k)
    lines.push_back(ListLine(k, "Best " + std::to_string(k), "01-0" + std::to_string(k % 10) + "-1990", 999));
  ExpectList(list, lines, 0);
  EXPECT_EQ(Contents(file_), stored);
  EXPECT_NE(ModeOf(file_) & 0200, 0u) << "made normal for reading, not saved";
  DeclineAnotherGame();
}

TEST_F(HighScoresInTerminal, ADirectoryThatCannotBeWrittenGivesTheWarningAndEscGoesOn) {
  // Root writes everywhere; the game then runs as an ordinary user.
  std::string as_user;
  const std::string directory = directory_ + "/locked";
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  const std::string file = directory + "/tmosaics.sca";
  { std::ofstream(file, std::ios::binary); }
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
    ASSERT_EQ(::chmod(directory_.c_str(), 0755), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  } else {
    ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);
  }
  StartGame(directory, as_user);
  const int total = PlayAGame();
  ASSERT_FALSE(HasFailure());
  TypeName("Sam");
  const PaneCells warning = WaitForRow(24, kDriveNotReady);
  EXPECT_EQ(Glyphs(warning, 24, 29, 51), kDriveNotReady);
  EXPECT_TRUE(At(warning, 24, 29).blink);
  const PaneCells retry = WaitForRow(25, kRetryOrEsc);
  EXPECT_EQ(Trimmed(Glyphs(retry, 25, 1, 80)), "   " + kRetryOrEsc);

  tmux.SendKeys({"Escape"});
  const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
  EXPECT_EQ(Glyphs(list, 24, 1, 80), std::string(80, ' ')) << "the warning is gone";
  const std::string date = Glyphs(list, 12, 23, 32);
  EXPECT_TRUE(SameDay(date)) << date;
  std::vector<std::string> lines = {ListLine(1, "Sam", date, total)};
  for (int rank = 2; rank <= 10; ++rank) lines.push_back(ListLine(rank, "", "", 0));
  ExpectList(list, lines, 1);
  EXPECT_EQ(Contents(file), "") << "nothing was saved";
  EXPECT_EQ(Names(directory), std::set<std::string>{"tmosaics.sca"});
  DeclineAnotherGame();
  ::chmod(directory.c_str(), 0755);
}

// A damaged score file costs neither the finished game nor the next ones:
// the message line names the file and why, a key goes on to the question,
// and the file is never changed.
TEST_F(HighScoresInTerminal, ADamagedScoreFileIsNamedAndTheGameGoesOn) {
  WriteFile(file_, "\"Evil\",\"12-21-1989\",40000\r\n", 0444);
  StartGame();
  const std::string notice = "tmosaics.sca: record 1 has a score outside -32768..32767. Press any key";
  for (int game = 1; game <= 2; ++game) {
    WaitForRow(25, kMenuQuestion);
    tmux.SendKeys({"a"});
    for (int p = 1; p <= 25; ++p) {
      WaitForRow(25, kPlacementQuestion, 30);
      if (p > 1) {
        const int row = 3 + 4 * ((p - 2) / 5), column = 45 + 7 * ((p - 2) % 5);
        WaitForScreen([&](const PaneCells& c) { return Glyphs(c, row, column, column) == "╔"; },
                      "the card on position " + std::to_string(p - 1));
      }
      ASSERT_FALSE(HasFailure());
      tmux.SendBytes(std::to_string(p));
      tmux.SendKeys({"Enter"});
    }
    const PaneCells scored = WaitForRow(25, notice);
    EXPECT_EQ(Glyphs(scored, 25, 5, 75), notice);
    EXPECT_EQ(Glyphs(scored, 22, 19, 30), "Total Score:") << "the total stays shown";
    tmux.SendKeys({"x"});
    const PaneCells question = WaitForRow(25, kPlayAgainQuestion);
    EXPECT_EQ(Glyphs(question, 11, 4, 8), "Row 1") << "the scored table, no list: " << Text(question);
    if (game == 1) tmux.SendKeys({"y"});
  }
  DeclineAnotherGame();
  EXPECT_EQ(Contents(file_), "\"Evil\",\"12-21-1989\",40000\r\n");
}

// No score file yet, in a directory the player may not write: today's game
// is not lost after 25 cards; the warning comes and Esc lists the entry.
TEST_F(HighScoresInTerminal, AScoreFileThatCannotBeCreatedGivesTheWarning) {
  if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
  const std::string directory = directory_ + "/locked";
  ASSERT_EQ(::mkdir(directory.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(directory_.c_str(), 0755), 0);
  StartGame(directory, ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
  PlayAGame();
  ASSERT_FALSE(HasFailure());
  TypeName("Sam");
  EscAtTheWarning();
  EXPECT_TRUE(Names(directory).empty()) << "nothing was created";
  DeclineAnotherGame();
  ::chmod(directory.c_str(), 0755);
}

// Past the file-size limit (prlimit --fsize), with SIGXFSZ ignored by the
// shell: the save fails with EFBIG and takes the warning; the old file keeps
// its bytes and no copy is left. The files live where TMOSAICS_DIR says.
TEST_F(HighScoresInTerminal, AFileSizeLimitGivesTheWarningAndKeepsTheOldFile) {
  const std::string directory = directory_ + "/scores";
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  const std::string file = directory + "/tmosaics.sca";
  { std::ofstream(file, std::ios::binary) << kEmptyRecord; }
  // No history: it would meet the same limit.
  StartGame("", "trap '' XFSZ; prlimit --fsize=40", {"TMOSAICS_DIR=" + directory, "TMOSAICS_HISTORY=off"});
  PlayAGame();
  ASSERT_FALSE(HasFailure());
  TypeName("Sam");
  EscAtTheWarning();
  EXPECT_EQ(Contents(file), kEmptyRecord);
  EXPECT_EQ(Names(directory), std::set<std::string>{"tmosaics.sca"});
  EXPECT_EQ(Names(directory_), std::set<std::string>{"scores"}) << "nothing in the current directory";
  DeclineAnotherGame();
}

// A full file system (a small tmpfs, where one may be mounted): the probe's
// empty file still fits, the save does not. The warning comes; once there
// is room again a key saves.
TEST_F(HighScoresInTerminal, AFullDiskGivesTheWarningAndAKeySavesOnceThereIsRoom) {
  const std::string directory = directory_ + "/small";
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  if (std::system(("mount -t tmpfs -o size=8k,nr_inodes=64 tmpfs " + directory + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no tmpfs may be mounted here";
  struct Unmount {
    std::string at;
    ~Unmount() { static_cast<void>(std::system(("umount " + at).c_str())); }
  } unmount{directory};
  const std::string file = directory + "/tmosaics.sca";
  { std::ofstream(file, std::ios::binary) << kEmptyRecord; }
  {
    std::ofstream filler(directory + "/filler", std::ios::binary);
    for (int k = 0; k < 64 && filler; ++k) filler << std::string(1024, 'x');
  }
  StartGame("", "", {"TMOSAICS_DIR=" + directory});
  const int total = PlayAGame();
  ASSERT_FALSE(HasFailure());
  TypeName("Sam");
  WaitForRow(24, kDriveNotReady);
  EXPECT_EQ(Contents(file), kEmptyRecord);
  ASSERT_EQ(::unlink((directory + "/filler").c_str()), 0);
  tmux.SendKeys({"r"});
  const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
  EXPECT_EQ(Glyphs(list, 12, 3, 9), " 1. Sam");
  const std::string date = Glyphs(list, 12, 23, 32);
  EXPECT_TRUE(SameDay(date)) << date;
  std::string expected = Record("Sam", date, total);
  for (int k = 0; k < 9; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file), expected);
  EXPECT_EQ(Names(directory), std::set<std::string>{"tmosaics.sca"});
  DeclineAnotherGame();
}

// A dangling link named like the score file: refused with one line, and
// nothing is created where it points.
TEST_F(HighScoresInTerminal, ALinkInPlaceOfTheScoreFileIsRefusedAndNotFollowed) {
  const std::string target = directory_ + "/elsewhere";
  ASSERT_EQ(::symlink(target.c_str(), file_.c_str()), 0);
  StartGame();
  WaitForRow(25, kMenuQuestion);
  tmux.SendKeys({"a"});
  for (int p = 1; p <= 25; ++p) {
    WaitForRow(25, kPlacementQuestion, 30);
    ASSERT_FALSE(HasFailure());
    tmux.SendBytes(std::to_string(p));
    tmux.SendKeys({"Enter"});
    if (p == 25) break;
    const int row = 3 + 4 * ((p - 1) / 5), column = 45 + 7 * ((p - 1) % 5);
    WaitForScreen([&](const PaneCells& c) { return Glyphs(c, row, column, column) == "╔"; },
                  "the card on position " + std::to_string(p));
  }
  const std::string notice = "tmosaics.sca: is a symbolic link, not a regular file; left alone. Press any key";
  const PaneCells scored = WaitForRow(25, notice);
  EXPECT_EQ(Glyphs(scored, 22, 19, 30), "Total Score:") << "the total stays shown";
  tmux.SendKeys({"x"});
  WaitForRow(25, kPlayAgainQuestion);
  DeclineAnotherGame();
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_symlink(file_)) << "the link is left as it was";
}

// TMOSAICS_DIR naming no directory: one line before the terminal is taken.
TEST_F(HighScoresInTerminal, ATmosaicsDirThatIsNoDirectoryIsRefused) {
  StartGame("", "", {"TMOSAICS_DIR=/nonexistent/scores"});
  ASSERT_TRUE(tmux.WaitForText(2, "[exit 1]", 15)) << Text(tmux.Capture());
  EXPECT_EQ(Trimmed(tmux.Row(1)), "tmosaics: TMOSAICS_DIR=/nonexistent/scores: No such file or directory");
  EXPECT_EQ(tmux.Display("#{alternate_on}"), "0");
}

// Two games in one directory that reach the name prompt together and save
// at the same moment: each save reads the file again under its lock, so
// both entries are kept, and the later game lists both.
TEST_F(HighScoresInTerminal, TwoGamesSavingAtOnceKeepBothEntries) {
  WriteFile(file_, "\"Old\",\"01-01-1990\",1\r\n", 0644);
  StartGame();
  TmuxSession other;
  StartGame(directory_, "", {}, &other);
  PlayAGame();
  PlayAGameIn(other);
  ASSERT_FALSE(HasFailure());
  tmux.SendBytes("Sam");
  other.SendBytes("Ann");
  tmux.SendKeys({"Enter"});
  other.SendKeys({"Enter"});
  const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
  WaitForRowIn(other, 25, kPlayAgainQuestion);

  const std::string listed = Contents(file_);
  for (const std::string name : {"Sam", "Ann"}) {
    const std::size_t at = listed.find("\"" + name + "\",\"");
    ASSERT_NE(at, std::string::npos) << name << " in " << listed;
    const std::string date = listed.substr(at + name.size() + 4, 10);
    EXPECT_TRUE(SameDay(date)) << name << "'s date " << date;
  }
  EXPECT_NE(listed.find("\"Old\",\"01-01-1990\",1\r\n"), std::string::npos) << listed;
  EXPECT_EQ(Names(directory_), std::set<std::string>{"tmosaics.sca"});
  DeclineAnotherGame();
  other.SendKeys({"n"});
  EXPECT_TRUE(other.WaitForText(1, "[exit 0]"));
}

// Every game probes with the same scratch file. Two games saving round
// after round in one directory, beside a third writer that makes and
// removes that file as fast as it can: no game ever sees the drive warning,
// and every entry is in the file.
TEST_F(HighScoresInTerminal, GamesProbingTheDriveAtOnceNeverSeeAFalseWarning) {
  WriteFile(file_, "\"Old\",\"01-01-1990\",1\r\n", 0644);
  std::atomic<bool> stop{false};
  const std::string scratch = directory_ + "/" + kScratchFile;
  std::thread writer([&] {
    while (!stop) {
      const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
        ::unlink(scratch.c_str());
      }
    }
  });
  StartGame();
  TmuxSession other;
  StartGame(directory_, "", {}, &other);
  constexpr int kRounds = 3;
  for (int round = 0; round < kRounds && !HasFailure(); ++round) {
    SCOPED_TRACE(round);
    if (round > 0) {
      tmux.SendKeys({"y"});
      other.SendKeys({"y"});
    }
    PlayAGame();
    PlayAGameIn(other);
    if (HasFailure()) break;
    tmux.SendBytes("Sam" + std::to_string(round));
    other.SendBytes("Ann" + std::to_string(round));
    tmux.SendKeys({"Enter"});
    other.SendKeys({"Enter"});
    for (TmuxSession* session : {&tmux, &other}) {
      const PaneCells list = WaitForScreenIn(
          *session,
          [](const PaneCells& c) { return RowHas(c, 25, kPlayAgainQuestion) || RowHas(c, 24, kDriveNotReady); },
          "the list or the warning");
      EXPECT_FALSE(RowHas(list, 24, kDriveNotReady)) << Text(list);
    }
  }
  stop = true;
  writer.join();
  ASSERT_FALSE(HasFailure());
  const std::string listed = Contents(file_);
  for (int round = 0; round < kRounds; ++round)
    for (const std::string name : {"Sam", "Ann"})
      EXPECT_NE(listed.find("\"" + name + std::to_string(round) + "\",\""), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"Old\",\"01-01-1990\",1\r\n"), std::string::npos) << listed;
  DeclineAnotherGame();
  other.SendKeys({"n"});
  EXPECT_TRUE(other.WaitForText(1, "[exit 0]"));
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
    ASSERT_TRUE(std::filesystem::create_directory(directory_ + "/" + kScratchFile));
  }

  // The game up to the drive warning; the total.
  int PlayToTheWarning() {
    StartGame();
    const int total = PlayAGame();
    if (HasFailure()) return total;
    TypeName("Sam");
    const PaneCells warning = WaitForRow(24, kDriveNotReady);
    EXPECT_EQ(Glyphs(warning, 24, 29, 51), kDriveNotReady);
    for (int column : {29, 51}) {
      const PaneCell cell = At(warning, 24, column);
      EXPECT_TRUE(cell.blink) << column;
      EXPECT_EQ(cell.foreground, kBlack) << column;
      EXPECT_EQ(cell.background, kCyan) << column;
    }
    const PaneCells retry = WaitForRow(25, kRetryOrEsc);
    EXPECT_EQ(Glyphs(retry, 25, 4, 76), kRetryOrEsc);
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
  const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
  EXPECT_EQ(Glyphs(list, 24, 1, 80), std::string(80, ' ')) << "the warning is gone";
  ExpectListWithNewEntry(list, total);
  EXPECT_EQ(Contents(file_), stored_) << "the score file is unchanged";
  EXPECT_EQ(Names(directory_), (std::set<std::string>{"tmosaics.sca", kScratchFile}));
  EXPECT_TRUE(std::filesystem::is_directory(directory_ + "/" + kScratchFile));
  DeclineAnotherGame();
}

TEST_F(DriveNotReadyInTerminal, AKeyRetriesAndOnceTheDriveIsReadyTheTableIsSaved) {
  const int total = PlayToTheWarning();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(std::filesystem::remove(directory_ + "/" + kScratchFile));
  tmux.SendKeys({"r"});
  const PaneCells list = WaitForRow(25, kPlayAgainQuestion);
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

// The high scores on a real terminal (a private tmux server, 80x25, a fresh
// directory): a qualifying game leaves the score file with its exact bytes
// and mode and the next game lists it; a directory that cannot be written
// gives the drive warning and Esc goes on; a damaged file ends the game with
// one line.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tmux_session.hpp"

namespace tally::testing {
namespace {

constexpr const char* kMenu = "Instructions, American play, or English play (I/A/E)?";
constexpr const char* kPlacement = "Where do you want to put the top card (Position 1-25)?";
constexpr const char* kNamePrompt = "Your score is in the top 10.  Please enter your name: ";
constexpr const char* kPlayAgain = "Play Again (Y/N)?";
const std::string kEmptyRecord = "\"\",\"\",0\r\n";

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : static_cast<mode_t>(-1);
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class HighScoresInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // The game in `directory` (the session's own when empty), keyboard only,
  // optionally as an ordinary user; the shell prints the exit status after.
  // `as_user` (or any other command that runs the game) goes in front of it;
  // the extra settings are added to the environment.
  void StartGame(const std::string& directory = "", const std::string& as_user = "",
                 const std::vector<std::string>& settings = {}) {
    std::string command = directory.empty() ? "" : "cd " + ShellQuoted(directory) + " && ";
    command += as_user + " " + ShellQuoted(TMOSAICS_BINARY) + " /Q; echo \"[exit $?]\"; sleep 600";
    std::vector<std::string> environment = {"LANG=C.UTF-8", "TMOSAICS_NO_MOUSE=1"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    tmux.Start(command, 80, 25, environment);
  }

  // Names in a directory, sorted.
  static std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The warning, then Esc: the list shows the unsaved entry at rank 1.
  void EscAtTheWarning() {
    ASSERT_TRUE(tmux.WaitForText(24, "The drive is not ready!", 15)) << Screen();
    EXPECT_TRUE(tmux.CellAt(24, 29).blink);
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitForText(25, kPlayAgain, 15)) << Screen();
    EXPECT_EQ(Trimmed(tmux.Row(24)), "");
    EXPECT_EQ(Cells(12, 3, 9), " 1. Sam");
    EXPECT_TRUE(tmux.CellAt(12, 7).blink);
  }

  // A game of American play, the cards put on positions 1 to 25 in turn.
  void PlayAGame() { PlayAGameIn(tmux); }
  void PlayAGameIn(TmuxSession& session) {
    ASSERT_TRUE(session.WaitForText(25, kMenu, 15)) << Screen();
    session.SendKeys({"a"});
    for (int p = 1; p <= 25; ++p) {
      ASSERT_TRUE(session.WaitForText(25, kPlacement, 30)) << Screen();
      session.SendBytes(std::to_string(p));
      session.SendKeys({"Enter"});
      // A placed card's frame is double-lined. After the last card the game
      // goes on to the scores (or ends), which the caller waits for.
      if (p == 25) break;
      const int row = 3 + 4 * ((p - 1) / 5), column = 45 + 7 * ((p - 1) % 5);
      ASSERT_TRUE(session.WaitFor([&] { return session.CellAt(row, column).glyph == "╔"; })) << "position " << p << Screen();
    }
  }

  void EnterName(const std::string& name) {
    ASSERT_TRUE(tmux.WaitForText(25, kNamePrompt, 15)) << Screen();
    tmux.SendBytes(name);
    tmux.SendKeys({"Enter"});
  }

  // The text of cells of one row.
  std::string Cells(int row, int first, int last) {
    const PaneCells cells = tmux.Capture();
    std::string text;
    for (int c = first; c <= last; ++c) text += cells.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(c - 1)).glyph;
    return text;
  }

  int ListedScore(int rank) { return std::stoi(Cells(11 + rank, 35, 37)); }

  std::string Screen() {
    std::string text = "\nthe pane:\n";
    for (const auto& line : tmux.Lines()) text += "|" + line + "|\n";
    return text;
  }

  TmuxSession tmux;
};

TEST_F(HighScoresInTmux, AQualifyingGameIsSavedExactlyAndTheNextGameListsIt) {
  const std::string file = tmux.Directory() + "/tmosaics.sca";
  const mode_t umask_now = ::umask(0);
  ::umask(umask_now);
  StartGame();
  PlayAGame();
  EnterName("Sam");
  ASSERT_TRUE(tmux.WaitForText(25, kPlayAgain, 15)) << Screen();

  const int first_total = ListedScore(1);
  EXPECT_EQ(Cells(12, 3, 32), " 1. Sam             " + Today());
  EXPECT_TRUE(tmux.CellAt(12, 7).blink);
  EXPECT_FALSE(tmux.CellAt(13, 3).blink);
  std::string expected = "\"Sam\",\"" + Today() + "\"," + std::to_string(first_total) + "\r\n";
  for (int k = 0; k < 9; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file), expected);
  EXPECT_EQ(ModeOf(file), (0666 & ~umask_now) & ~0222u) << "read-only";
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(tmux.Directory()), {}).size(), 1u)
      << "nothing but the score file is left";

  tmux.SendKeys({"y"});
  PlayAGame();
  EnterName("Ann");
  ASSERT_TRUE(tmux.WaitForText(25, kPlayAgain, 15)) << Screen();
  // Both games listed, the better first; the file holds the same two.
  const std::string first = Cells(12, 7, 9), second = Cells(13, 7, 9);
  ASSERT_TRUE((first == "Sam" && second == "Ann") || (first == "Ann" && second == "Sam")) << Screen();
  EXPECT_GE(ListedScore(1), ListedScore(2));
  EXPECT_EQ(ListedScore(first == "Sam" ? 1 : 2), first_total);
  expected = "\"" + first + "\",\"" + Today() + "\"," + std::to_string(ListedScore(1)) + "\r\n\"" + second + "\",\"" +
             Today() + "\"," + std::to_string(ListedScore(2)) + "\r\n";
  for (int k = 0; k < 8; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file), expected);
  EXPECT_EQ(tmux.CellAt(first == "Ann" ? 12 : 13, 7).blink, true) << "the new entry blinks";
  EXPECT_EQ(ModeOf(file), (0666 & ~umask_now) & ~0222u);

  tmux.SendKeys({"n"});
  EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Screen();
}

TEST_F(HighScoresInTmux, ADirectoryThatCannotBeWrittenGivesTheWarningAndEscGoesOn) {
  // Root writes everywhere; the game then runs as an ordinary user.
  std::string as_user;
  const std::string directory = tmux.Directory() + "/locked";
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  const std::string file = directory + "/tmosaics.sca";
  { std::ofstream(file, std::ios::binary); }
  if (::geteuid() == 0) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
    ASSERT_EQ(::chmod(tmux.Directory().c_str(), 0755), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  } else {
    ASSERT_EQ(::chmod(directory.c_str(), 0555), 0);
  }
  StartGame(directory, as_user);
  PlayAGame();
  EnterName("Sam");
  ASSERT_TRUE(tmux.WaitForText(24, "The drive is not ready!", 15)) << Screen();
  EXPECT_EQ(Cells(24, 29, 51), "The drive is not ready!");
  EXPECT_TRUE(tmux.CellAt(24, 29).blink);
  EXPECT_EQ(Trimmed(tmux.Row(25)), "   Press any key to retry, or Esc to continue without saving scores to disk.");

  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlayAgain, 15)) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(24)), "");
  EXPECT_EQ(Cells(12, 3, 9), " 1. Sam");
  EXPECT_TRUE(tmux.CellAt(12, 7).blink);
  EXPECT_EQ(Contents(file), "") << "nothing was saved";
  EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(directory), {}).size(), 1u);

  tmux.SendKeys({"n"});
  EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Screen();
  ::chmod(directory.c_str(), 0755);
}

TEST_F(HighScoresInTmux, ADamagedScoreFileEndsTheGameWithOneLine) {
  const std::string file = tmux.Directory() + "/tmosaics.sca";
  { std::ofstream(file, std::ios::binary) << "\"Sam\",\"12-21-1989\",40000\r\n"; }
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  StartGame();
  PlayAGame();
  ASSERT_TRUE(tmux.WaitForText(2, "[exit 1]", 15)) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(1)), "tmosaics: tmosaics.sca: record 1 has a score outside -32768..32767");
  EXPECT_EQ(tmux.Display("#{alternate_on}"), "0");
  EXPECT_EQ(Contents(file), "\"Sam\",\"12-21-1989\",40000\r\n");
}

// No score file yet, in a directory the player may not write: today's game
// is not lost after 25 cards; the warning comes and Esc lists the entry.
TEST_F(HighScoresInTmux, AScoreFileThatCannotBeCreatedGivesTheWarning) {
  if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to leave root";
  const std::string directory = tmux.Directory() + "/locked";
  ASSERT_EQ(::mkdir(directory.c_str(), 0555), 0);
  ASSERT_EQ(::chmod(tmux.Directory().c_str(), 0755), 0);
  StartGame(directory, ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "");
  PlayAGame();
  EnterName("Sam");
  EscAtTheWarning();
  EXPECT_TRUE(Names(directory).empty()) << "nothing was created";
  tmux.SendKeys({"n"});
  EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Screen();
  ::chmod(directory.c_str(), 0755);
}

// Past the file-size limit (prlimit --fsize), with SIGXFSZ ignored by the
// shell: the save fails with EFBIG and takes the warning; the old file keeps
// its bytes and no copy is left. The files live where TMOSAICS_DIR says.
TEST_F(HighScoresInTmux, AFileSizeLimitGivesTheWarningAndKeepsTheOldFile) {
  const std::string directory = tmux.Directory() + "/scores";
  ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0);
  const std::string file = directory + "/tmosaics.sca";
  { std::ofstream(file, std::ios::binary) << kEmptyRecord; }
  StartGame("", "trap '' XFSZ; prlimit --fsize=40", {"TMOSAICS_DIR=" + directory});
  PlayAGame();
  EnterName("Sam");
  EscAtTheWarning();
  EXPECT_EQ(Contents(file), kEmptyRecord);
  EXPECT_EQ(Names(directory), std::vector<std::string>{"tmosaics.sca"});
  EXPECT_EQ(Names(tmux.Directory()), std::vector<std::string>{"scores"}) << "nothing in the current directory";
  tmux.SendKeys({"n"});
  EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Screen();
}

// A full file system (a small tmpfs, where one may be mounted): the probe's
// empty file still fits, the save does not. The warning comes; once there
// is room again a key saves.
TEST_F(HighScoresInTmux, AFullDiskGivesTheWarningAndAKeySavesOnceThereIsRoom) {
  const std::string directory = tmux.Directory() + "/small";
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
  PlayAGame();
  EnterName("Sam");
  ASSERT_TRUE(tmux.WaitForText(24, "The drive is not ready!", 15)) << Screen();
  EXPECT_EQ(Contents(file), kEmptyRecord);
  ASSERT_EQ(::unlink((directory + "/filler").c_str()), 0);
  tmux.SendKeys({"r"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlayAgain, 15)) << Screen();
  EXPECT_EQ(Cells(12, 3, 9), " 1. Sam");
  std::string expected = "\"Sam\",\"" + Today() + "\"," + std::to_string(ListedScore(1)) + "\r\n";
  for (int k = 0; k < 9; ++k) expected += kEmptyRecord;
  EXPECT_EQ(Contents(file), expected);
  EXPECT_EQ(Names(directory), std::vector<std::string>{"tmosaics.sca"});
  tmux.SendKeys({"n"});
  EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Screen();
}

// A dangling link named like the score file: refused with one line, and
// nothing is created where it points.
TEST_F(HighScoresInTmux, ALinkInPlaceOfTheScoreFileIsRefusedAndNotFollowed) {
  const std::string target = tmux.Directory() + "/elsewhere";
  ASSERT_EQ(::symlink(target.c_str(), (tmux.Directory() + "/tmosaics.sca").c_str()), 0);
  StartGame();
  PlayAGame();
  ASSERT_TRUE(tmux.WaitForText(2, "[exit 1]", 15)) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(1)), "tmosaics: tmosaics.sca: is a symbolic link, not a regular file; left alone");
  EXPECT_FALSE(std::filesystem::exists(target));
}

// TMOSAICS_DIR naming no directory: one line before the terminal is taken.
TEST_F(HighScoresInTmux, ATmosaicsDirThatIsNoDirectoryIsRefused) {
  StartGame("", "", {"TMOSAICS_DIR=/nonexistent/scores"});
  ASSERT_TRUE(tmux.WaitForText(2, "[exit 1]", 15)) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(1)), "tmosaics: TMOSAICS_DIR=/nonexistent/scores: No such file or directory");
  EXPECT_EQ(tmux.Display("#{alternate_on}"), "0");
}

// Two games in one directory that reach the name prompt together and save
// at the same moment: each save reads the file again under its lock, so
// both entries are kept, and the later game lists both.
TEST_F(HighScoresInTmux, TwoGamesSavingAtOnceKeepBothEntries) {
  const std::string directory = tmux.Directory();
  { std::ofstream(directory + "/tmosaics.sca", std::ios::binary) << "\"Old\",\"01-01-1990\",1\r\n"; }
  StartGame();
  TmuxSession other;
  other.Start("cd " + ShellQuoted(directory) + " && " + ShellQuoted(TMOSAICS_BINARY) +
                  " /Q; echo \"[exit $?]\"; sleep 600",
              80, 25, {"LANG=C.UTF-8", "TMOSAICS_NO_MOUSE=1"});
  PlayAGame();
  PlayAGameIn(other);
  ASSERT_TRUE(tmux.WaitForText(25, kNamePrompt, 15)) << Screen();
  ASSERT_TRUE(other.WaitForText(25, kNamePrompt, 15));
  tmux.SendBytes("Sam");
  other.SendBytes("Ann");
  tmux.SendKeys({"Enter"});
  other.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlayAgain, 15)) << Screen();
  ASSERT_TRUE(other.WaitForText(25, kPlayAgain, 15));

  std::string listed = Contents(directory + "/tmosaics.sca");
  EXPECT_NE(listed.find("\"Sam\",\"" + Today() + "\","), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"Ann\",\"" + Today() + "\","), std::string::npos) << listed;
  EXPECT_NE(listed.find("\"Old\",\"01-01-1990\",1\r\n"), std::string::npos) << listed;
  EXPECT_EQ(Names(directory), std::vector<std::string>{"tmosaics.sca"});
  tmux.SendKeys({"n"});
  other.SendKeys({"n"});
  EXPECT_TRUE(tmux.WaitForText(1, "[exit 0]")) << Screen();
  EXPECT_TRUE(other.WaitForText(1, "[exit 0]"));
}

}  // namespace
}  // namespace tally::testing

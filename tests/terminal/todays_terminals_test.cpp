// The game on today's terminals, in a private tmux server: whole games in a
// window of 80x24 (one row folded away, checked cell by cell against the
// same screen at 80x25), the size notice and its Q, --no-mouse, the boss
// switch's hidden cursor, the bell where no tone can sound, and --help,
// --version and an unknown option.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "options/command_line.hpp"
#include "support/prompts.hpp"
#include "support/screen_dump.hpp"
#include "support/run_program.hpp"
#include "tmux_session.hpp"

namespace tally::testing {
namespace {

constexpr const char* kMarker = "shell-screen-before-the-game";
constexpr int kMenuAColumn = 62, kNColumn = 46;  // the A of (I/A/E)?, the N of (Y/N)?

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

bool SameCell(const PaneCell& a, const PaneCell& b) {
  return a.glyph == b.glyph && a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.blink == b.blink && a.reverse == b.reverse && a.underline == b.underline;
}

bool SameRow(const std::vector<PaneCell>& a, const std::vector<PaneCell>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!SameCell(a[k], b[k])) return false;
  return true;
}

std::string Dump(const PaneCells& cells) {
  std::string text = "\n";
  for (const auto& row : cells) {
    text += '|';
    for (const PaneCell& cell : row)
      text += cell.glyph + (cell.blink ? "*" : "") + (cell.foreground >= 0 ? "" : "-") ;
    text += "|\n";
  }
  return text;
}

bool SameCells(const PaneCells& a, const PaneCells& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t r = 0; r < a.size(); ++r)
    if (!SameRow(a[r], b[r])) return false;
  return true;
}

// Nothing of its own to see: blanks, perhaps between the two edges of a
// frame, or the same as a row beside it.
bool ShowsNothingOfItsOwn(const PaneCells& full, int row) {
  std::string marks;
  for (const PaneCell& cell : full[static_cast<std::size_t>(row - 1)])
    if (cell.glyph != " ") marks += cell.glyph;
  if (marks.empty() || marks == "││" || marks == "║║") return true;
  return (row > 1 && SameRow(full[static_cast<std::size_t>(row - 1)], full[static_cast<std::size_t>(row - 2)])) ||
         SameRow(full[static_cast<std::size_t>(row - 1)], full[static_cast<std::size_t>(row)]);
}

int CellColumn(int position) { return 45 + 7 * ((position - 1) % 5); }
int CellRow(int position) { return 3 + 4 * ((position - 1) / 5); }

class TodaysTerminals : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  void StartGame(const std::string& arguments, const std::vector<std::string>& environment = {}, int width = 80,
                 int height = 24) {
    std::vector<std::string> settings = {"LANG=C.UTF-8"};
    settings.insert(settings.end(), environment.begin(), environment.end());
    tmux.Start("printf '" + std::string(kMarker) + "\\n'; " + ShellQuoted(TMOSAICS_BINARY) + " " + arguments +
                   "; echo \"[exit $?]\"; sleep 600",
               width, height, settings);
  }

  std::string Screen() { return ScreenDump(tmux.Lines()); }

  // The terminal row of a game row while `fold_` is folded away.
  int Shown(int row) const { return row < fold_ ? row : row - 1; }

  bool WaitForGameRow(int row, const std::string& text, double timeout = 20) {
    return tmux.WaitForText(Shown(row), text, timeout);
  }

  // The screen at 80x24 against the same screen at 80x25: the 24 rows are
  // the 25 without one, and that one shows nothing of its own (or, where
  // every row shows something, it is the heading). The window then goes
  // back to 24 rows, and the same row is folded again. Gives the row.
  // tmux tells the game of a new size before its own pane has it, so that
  // a game quick to draw draws onto the old size (and tmux then crops the
  // top row away). Once tmux has settled, a second signal has the game
  // draw itself anew, as a terminal emulator's would.
  void Redraw() {
    usleep(200000);
    for (int child : ChildrenOf(tmux.PanePid())) kill(child, SIGWINCH);
  }

  // The pane once it has stopped changing for a moment.
  PaneCells Settled() {
    PaneCells before = tmux.Capture();
    for (int k = 0; k < 50; ++k) {
      usleep(100000);
      PaneCells now = tmux.Capture();
      if (SameCells(now, before)) return now;
      before = now;
    }
    return before;
  }

  int CheckFold(const std::string& screen) {
    const PaneCells small = Settled();
    EXPECT_EQ(small.size(), 24u) << screen;
    // The row left out of the 25: 0 when the 24 are not the 25 without one.
    auto folded_in = [&](const PaneCells& full) {
      if (full.size() != 25 || small.size() != 24) return 0;
      for (int f = 1; f <= 24; ++f) {
        bool match = true;
        for (int row = 1; row <= 24 && match; ++row)
          match = SameRow(small[static_cast<std::size_t>(row - 1)], full[static_cast<std::size_t>(row < f ? row - 1 : row)]);
        if (match) return f;
      }
      return 0;
    };
    tmux.Resize(80, 25);
    Redraw();
    PaneCells full;
    int folded = 0;
    // Until the game has drawn itself anew on the 25 rows.
    EXPECT_TRUE(tmux.WaitFor([&] {
      full = tmux.Capture();
      folded = folded_in(full);
      return folded != 0;
    })) << screen << ": the 24 rows are not the 25 without one" << Dump(small) << Dump(full);
    tmux.Resize(80, 24);
    Redraw();
    EXPECT_TRUE(tmux.WaitFor([&] { return SameCells(tmux.Capture(), small); }))
        << screen << ": not the same 24 rows again" << Screen();
    if (folded > 1) {
      EXPECT_TRUE(ShowsNothingOfItsOwn(full, folded)) << screen << ": row " << folded;
    } else if (folded == 1) {
      for (int row = 2; row <= 24; ++row) EXPECT_FALSE(ShowsNothingOfItsOwn(full, row)) << screen << ": row " << row;
    }
    if (folded != 0) fold_ = folded;
    folds[screen] = folded;
    return folded;
  }

  bool CardShownAt(int position) {
    const std::string row = tmux.Row(Shown(CellRow(position)));
    // The cell's double frame: "╔═══╗" from the cell's column on.
    std::size_t index = 0;
    int column = 1;
    while (column < CellColumn(position) && index < row.size()) {
      const auto lead = static_cast<unsigned char>(row[index]);
      index += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      ++column;
    }
    return row.compare(index, std::string("╔═══╗").size(), "╔═══╗") == 0;
  }

  void ExpectShellScreenAfterExit(int status) {
    const std::string exit_line = "[exit " + std::to_string(status) + "]";
    ASSERT_TRUE(tmux.WaitForText(2, exit_line)) << Screen();
    const auto lines = tmux.Lines();
    EXPECT_EQ(Trimmed(lines[0]), kMarker);
    for (std::size_t k = 2; k < lines.size(); ++k) EXPECT_EQ(Trimmed(lines[k]), "") << "row " << k + 1;
    EXPECT_EQ(tmux.Display("#{alternate_on},#{mouse_any_flag},#{mouse_all_flag},#{cursor_flag}"), "0,0,0,1");
  }

  void Report() {
    for (const auto& [screen, row] : folds) std::cout << "  80x24, " << screen << ": row " << row << " folded\n";
  }

  TmuxSession tmux;
  int fold_ = 25;
  std::map<std::string, int> folds;
};

TEST_F(TodaysTerminals, AWholeGameAt80x24ByKeysWithTheInstructionsAndTheDriveWarning) {
  // A directory named like the scratch file: the drive is not ready.
  ASSERT_TRUE(std::filesystem::create_directory(tmux.Directory() + "/LIKE-WOW.MAN"));
  StartGame("/Q --no-mouse");
  ASSERT_TRUE(tmux.WaitForText(24, kMenuQuestion, 15)) << Screen();
  EXPECT_EQ(CheckFold("title screen"), 14);
  tmux.SendKeys({"i"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(24).find("Press any key") != std::string::npos; })) << Screen();
  CheckFold("instructions page");
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitForText(24, kMenuQuestion)) << Screen();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText(24, kPlacementQuestion, 30)) << Screen();
  EXPECT_EQ(CheckFold("play screen"), 24);
  // No mouse: 12 typed is position 12, whatever a mouse would have done.
  EXPECT_EQ(tmux.Display("#{mouse_any_flag}"), "0");
  for (int t = 0; t < 25; ++t) {
    const int position = (11 + 7 * t) % 25 + 1;  // 12 first, then every other once
    for (char digit : std::to_string(position)) tmux.SendKeys({std::string(1, digit)});
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor([&] { return CardShownAt(position); })) << "position " << position << Screen();
    if (t == 0) {
      EXPECT_EQ(position, 12);
      EXPECT_FALSE(CardShownAt(1));
      EXPECT_FALSE(CardShownAt(2));
    }
    if (t < 24) {
      ASSERT_TRUE(tmux.WaitForText(24, kPlacementQuestion)) << Screen();
      if (t % 6 == 0) {
        EXPECT_EQ(CheckFold("play screen"), 24) << "turn " << t + 2;
      }
    }
  }
  ASSERT_TRUE(tmux.WaitForText(24, kNamePrompt, 30)) << Screen();
  EXPECT_EQ(CheckFold("name entry"), 24);
  tmux.SendKeys({"-l", "Kim"});
  tmux.SendKeys({"Enter"});
  // The warning fills row 24: the heading is folded instead.
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Row(23).find(kDriveNotReady) != std::string::npos; })) << Screen();
  EXPECT_NE(tmux.Row(1).find("[ The Deck ]"), std::string::npos);
  EXPECT_EQ(CheckFold("drive warning"), 1);
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForText(24, kPlayAgainQuestion)) << Screen();
  EXPECT_EQ(CheckFold("high-score list"), 24);
  tmux.SendKeys({"n"});
  ExpectShellScreenAfterExit(0);
  Report();
}

TEST_F(TodaysTerminals, AWholeGameAt80x24ByClicks) {
  StartGame("/Q");
  ASSERT_TRUE(tmux.WaitForText(24, kMenuQuestion, 15)) << Screen();
  CheckFold("title screen");
  tmux.SendClick(kMenuAColumn, Shown(25));
  ASSERT_TRUE(tmux.WaitForText(24, kPlacementQuestion, 30)) << Screen();
  EXPECT_EQ(CheckFold("play screen"), 24);
  for (int t = 0; t < 25; ++t) {
    const int position = 25 - t;
    // A click on the cell's number row, one column in.
    tmux.SendClick(CellColumn(position) + 1, Shown(CellRow(position) + 1));
    ASSERT_TRUE(tmux.WaitFor([&] { return CardShownAt(position); })) << "position " << position << Screen();
    if (t < 24) {
      ASSERT_TRUE(tmux.WaitForText(24, kPlacementQuestion)) << Screen();
    }
    if (t == 12) {
      EXPECT_EQ(CheckFold("play screen"), 24);
    }
  }
  ASSERT_TRUE(tmux.WaitForText(24, kNamePrompt, 30)) << Screen();
  tmux.SendKeys({"-l", "Lee"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForText(24, kPlayAgainQuestion)) << Screen();
  EXPECT_EQ(CheckFold("high-score list"), 24);
  // The pointer follows to the N and the click answers.
  tmux.SendClick(kNColumn, Shown(25));
  ExpectShellScreenAfterExit(0);
  Report();
}

// The key that leaves the notice, and the status it leaves with.
class SizeNotice : public TodaysTerminals, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(SizeNotice, FitsFortyColumnsAndItsKeyLeavesWithTheTerminalRestored) {
  StartGame("/Q", {}, 60, 20);
  const std::vector<std::string> notice = {"Tally Mosaics needs 80x24 or more;", "this terminal is 60x20.",
                                           "Please enlarge it.", "Press Q to quit"};
  auto shows = [&](const std::vector<std::string>& lines) {
    const auto rows = tmux.Lines();
    for (std::size_t k = 0; k + lines.size() <= rows.size(); ++k) {
      bool all = true;
      for (std::size_t j = 0; j < lines.size() && all; ++j) {
        const std::string row = Trimmed(rows[k + j]);
        const std::size_t first = row.find_first_not_of(' ');
        all = first != std::string::npos && row.substr(first) == lines[j];
      }
      if (all) return true;
    }
    return false;
  };
  ASSERT_TRUE(tmux.WaitFor([&] { return shows(notice); })) << Screen();
  tmux.Resize(40, 12);
  std::vector<std::string> narrow = notice;
  narrow[1] = "this terminal is 40x12.";
  ASSERT_TRUE(tmux.WaitFor([&] { return shows(narrow); })) << Screen();
  // Another key does nothing here.
  tmux.SendKeys({"a"});
  tmux.SendKeys({GetParam().first});
  ASSERT_TRUE(tmux.WaitForText(2, "[exit " + std::to_string(GetParam().second) + "]")) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(1)), kMarker);
  EXPECT_EQ(tmux.Display("#{alternate_on},#{mouse_any_flag},#{cursor_flag}"), "0,0,1");
}

INSTANTIATE_TEST_SUITE_P(Keys, SizeNotice,
                         ::testing::Values(std::pair{"q", 0}, std::pair{"Q", 0}, std::pair{"C-c", 130}));

TEST_F(TodaysTerminals, TheBossSwitchKeepsTheCursorHiddenUntilItsKey) {
  StartGame("/Q", {}, 80, 25);
  ASSERT_TRUE(tmux.WaitForText(25, kMenuQuestion, 15)) << Screen();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlacementQuestion, 30)) << Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{alternate_on}") == "0"; })) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(1)), kMarker);
  // A moment later, still hidden.
  usleep(300000);
  EXPECT_EQ(tmux.Display("#{alternate_on},#{cursor_flag}"), "0,0");
  tmux.SendKeys({"k"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlacementQuestion)) << Screen();
  EXPECT_EQ(tmux.Display("#{alternate_on},#{cursor_flag}"), "1,0");
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlayAgainQuestion)) << Screen();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitForText(2, "[exit 0]")) << Screen();
  EXPECT_EQ(tmux.Display("#{cursor_flag}"), "1");
}

TEST_F(TodaysTerminals, WithoutAnAudioDeviceARefusalRingsTheBellAndTheShuffleDoesNot) {
  StartGame("", {"SDL_AUDIODRIVER=dummy"}, 80, 25);
  ASSERT_TRUE(tmux.WaitForText(25, kMenuQuestion, 15)) << Screen();
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText(25, kPlacementQuestion, 30)) << Screen();
  usleep(200000);
  EXPECT_EQ(tmux.Display("#{window_bell_flag}"), "0") << "the shuffle's tones are silent";
  // With a mouse the 5 places the card at once, with the melody.
  tmux.SendKeys({"5"});
  ASSERT_TRUE(tmux.WaitFor([&] { return CardShownAt(5); })) << Screen();
  ASSERT_TRUE(tmux.WaitForText(25, kPlacementQuestion)) << Screen();
  usleep(200000);
  EXPECT_EQ(tmux.Display("#{window_bell_flag}"), "0") << "the melody is silent";
  tmux.SendKeys({"x"});
  EXPECT_TRUE(tmux.WaitFor([&] { return tmux.Display("#{window_bell_flag}") == "1"; }, 5));
}

// The program with its standard input and error on /dev/null and a pipe,
// standard output on a pipe: its status and what it printed.
ProgramOutcome RunWithoutTerminal(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"tmosaics"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCollecting(TMOSAICS_BINARY, argv);
}

TEST(CommandLineOfTheBinary, HelpVersionAndAnUnknownOptionWithoutATerminal) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    bool complaint;
  };
  const Case cases[] = {
      {{"--help"}, 0, UsageText(), false},
      {{"-h"}, 0, UsageText(), false},
      {{"/Q", "--help"}, 0, UsageText(), false},
      {{"--version"}, 0, VersionText(), false},
      {{"--bogus"}, 2, "", true},
      {{"/Q", "--versions"}, 2, "", true},
  };
  for (const Case& c : cases) {
    const ProgramOutcome run = RunWithoutTerminal(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments.back();
    EXPECT_EQ(run.out, c.out) << c.arguments.back();
    if (c.complaint) {
      EXPECT_EQ(run.err, UnknownOptionText(c.arguments.back()));
    } else {
      EXPECT_EQ(run.err, "") << c.arguments.back();
    }
  }
  // And without a long option, as before: no terminal, status 2.
  EXPECT_EQ(RunWithoutTerminal({"/Q"}).status, 2);
}

TEST_F(TodaysTerminals, VersionInATerminalLeavesTheScreenAlone) {
  tmux.Start("printf '" + std::string(kMarker) + "\\n'; " + ShellQuoted(TMOSAICS_BINARY) +
                 " --version; echo \"[exit $?]\"; sleep 600",
             80, 25, {"LANG=C.UTF-8"});
  ASSERT_TRUE(tmux.WaitForText(3, "[exit 0]")) << Screen();
  EXPECT_EQ(Trimmed(tmux.Row(1)), kMarker);
  EXPECT_EQ(Trimmed(tmux.Row(2)) + "\n", VersionText());
  EXPECT_EQ(tmux.Display("#{alternate_on},#{cursor_flag}"), "0,1");
}

}  // namespace
}  // namespace tally::testing

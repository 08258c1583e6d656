// The row folded away on a terminal of 24 rows, worked out from the cells
// alone: small screens that show each rule, and every screen of whole games
// on the headless machine, looked at each time the game waits (which is
// when the terminal shows the cells).
#include "backends/terminal/row_fold.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>

#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "platform/program_end.hpp"
#include "support/headless_game.hpp"

namespace tally::testing {
namespace {

constexpr CellWord kBlank = 0x3020;  // a blank, black on cyan

CellImage BlankImage() {
  CellImage image;
  image.fill(kBlank);
  return image;
}

void Put(CellImage& image, int row, int column, const std::string& cp437, std::uint8_t attribute = 0x30) {
  for (std::size_t k = 0; k < cp437.size(); ++k)
    image[static_cast<std::size_t>((row - 1) * 80 + column - 1) + k] =
        static_cast<CellWord>(static_cast<std::uint8_t>(cp437[k]) | (attribute << 8));
}

// Every row from 1 to 24 shows some text of its own.
CellImage FullImage() {
  CellImage image = BlankImage();
  for (int row = 1; row <= 25; ++row) Put(image, row, 3, "row " + std::to_string(row));
  return image;
}

TEST(RowFold, TheRulesOnSmallScreens) {
  struct Case {
    const char* what;
    CellImage image;
    int current;
    int expected;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing to spare: the heading", FullImage(), 0, 1});
  {
    CellImage image = FullImage();
    Put(image, 11, 3, "      ");
    Put(image, 14, 3, "      ");
    cases.push_back({"two blank rows: the lower one", image, 0, 14});
    cases.push_back({"the fold stays while its row is blank", image, 11, 11});
  }
  {
    CellImage image = FullImage();
    Put(image, 7, 1, "\xB3" + std::string(78, ' ') + "\xB3");
    cases.push_back({"blanks between the two edges of a frame", image, 0, 7});
    Put(image, 7, 40, "\xB3");
    cases.push_back({"a third edge is something to see", image, 0, 1});
  }
  {
    CellImage image = FullImage();
    Put(image, 5, 3, "row 4");
    cases.push_back({"a row that repeats its neighbour", image, 0, 5});
    Put(image, 20, 3, "      ");
    cases.push_back({"a repeat before a blank row", image, 20, 5});
    Put(image, 5, 3, "row 4", 0x31);
    cases.push_back({"the same text in another colour is not a repeat: the blank row", image, 5, 20});
  }
  {
    CellImage image = FullImage();
    Put(image, 25, 3, "      ");
    cases.push_back({"never the message line", image, 0, 1});
    cases.push_back({"not even when it was folded before", image, 25, 1});
  }
  {
    CellImage image = FullImage();
    Put(image, 20, 3, "      ");
    cases.push_back({"a row that no longer shows nothing gives way", image, 11, 20});
    cases.push_back({"the heading gives way once a row is free", image, 1, 20});
  }
  for (const Case& c : cases) EXPECT_EQ(FoldedRow(c.image, c.current), c.expected) << c.what;
}

// Looks at the screen each time the game waits, through the keyboard and
// the clock of the headless machine.
class FoldWatcher final : public KeyboardDevice, public ClockDevice {
 public:
  explicit FoldWatcher(HeadlessPlatform& machine) : machine_(machine) {}
  bool KeyWaiting() override { return machine_.KeyWaiting(); }
  std::uint8_t TakeKey() override { return machine_.TakeKey(); }
  void AwaitInput(double seconds) override {
    Look();
    machine_.AwaitInput(seconds);
  }
  double SecondsSinceMidnight() override { return machine_.SecondsSinceMidnight(); }
  LocalDate Today() override { return machine_.Today(); }
  double MonotonicSeconds() override { return machine_.MonotonicSeconds(); }
  void Sleep(double seconds) override {
    Look();
    machine_.Sleep(seconds);
  }
  void SleepUntilNextTick() override {
    Look();
    machine_.SleepUntilNextTick();
  }

  int looks = 0;
  std::map<std::string, std::set<int>> folds_by_screen;  // for the report

 private:
  CellImage Image() const {
    CellImage image;
    for (int k = 0; k < 2000; ++k) image[static_cast<std::size_t>(k)] = machine_.Cell(k / 80 + 1, k % 80 + 1);
    return image;
  }

  bool SameRow(int a, int b) const {
    for (int column = 1; column <= 80; ++column)
      if (machine_.Cell(a, column) != machine_.Cell(b, column)) return false;
    return true;
  }

  // Blank, or blank between the two edges of one frame, or the same as a
  // neighbour: nothing is lost when the row is not shown.
  bool ShowsNothingOfItsOwn(int row) const {
    std::string marks;
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t c = machine_.CharAt(row, column);
      if (c != ' ') marks += static_cast<char>(c);
    }
    const bool blank = marks.empty() || marks == "\xB3\xB3" || marks == "\xBA\xBA";
    return blank || (row > 1 && SameRow(row, row - 1)) || SameRow(row, row + 1);
  }

  std::string ScreenName() const {
    const std::string heading = machine_.Text(1);
    const std::string message = machine_.Text(25);
    if (machine_.Text(24).find("The drive is not ready!") != std::string::npos) return "drive warning";
    const bool headed = heading.find("T A L L Y   M O S A I C S") != std::string::npos;
    if (headed && machine_.Text(2).find("[ The Deck ]") == std::string::npos) return "instructions";
    if (headed) {
      if (message.find("Please enter your name") != std::string::npos) return "play screen, name entry";
      if (message.find("Play Again") != std::string::npos) return "play screen, play again";
      if (message.find("Computing Scores") != std::string::npos) return "play screen, scoring";
      if (message.find("Sorry") != std::string::npos || message.find("Press any key") != std::string::npos)
        return "play screen, refusal";
      return "play screen";
    }
    if (message.find("(I/A/E)?") != std::string::npos) return "title screen";
    return "other: " + message.substr(0, 30);
  }

  void Look() {
    ++looks;
    const CellImage image = Image();
    const int fold = FoldedRow(image, fold_);
    ASSERT_GE(fold, 1);
    ASSERT_LE(fold, 24) << "the message line is never folded";
    if (fold == 1) {
      for (int row = 2; row <= 24; ++row)
        EXPECT_FALSE(ShowsNothingOfItsOwn(row)) << "the heading was folded while row " << row << " was free\n"
                                                << machine_.Dump();
    } else {
      EXPECT_TRUE(ShowsNothingOfItsOwn(fold)) << "row " << fold << " shows something\n" << machine_.Dump();
    }
    // The Table and the deck stand on rows 2-23 of the play screen.
    const bool play_screen = machine_.Text(1).find("T A L L Y   M O S A I C S") != std::string::npos &&
                             machine_.CharAt(2, 41) == 0xDA;
    if (play_screen) {
      EXPECT_TRUE(fold == 1 || fold == 24) << "row " << fold << " of the play screen\n" << machine_.Dump();
    }
    // Nothing moves while a screen stands: with only the message line
    // changed (a prompt, typed digits), the fold stays where it was.
    if (fold_ != 0 && fold != fold_) {
      bool same = true;
      for (std::size_t k = 0; k < 24 * 80; ++k) same = same && image[k] == last_[k];
      EXPECT_FALSE(same) << "the fold moved from row " << fold_ << " to " << fold << " as only row 25 changed\n"
                         << machine_.Dump();
    }
    fold_ = fold;
    last_ = image;
    folds_by_screen[ScreenName()].insert(fold);
  }

  HeadlessPlatform& machine_;
  int fold_ = 0;
  CellImage last_{};
};

class FoldOverWholeGames : public HeadlessGame {
 protected:
  void BootWatched(bool mouse) {
    machine = std::make_unique<HeadlessPlatform>();
    machine->PresetStartupFixture();
    machine->SetMousePresent(mouse);
    watcher = std::make_unique<FoldWatcher>(*machine);
    Platform devices = machine->Devices();
    devices.keyboard = watcher.get();
    devices.clock = watcher.get();
    console = Console(devices);
    settings = StartUp(console);
  }

  void RunToTheEnd() {
    try {
      Coaching coaching;
      GameCycle({.console = console, .settings = settings, .coaching = &coaching});
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the game still waited\n" << M().Dump();
    }
    EXPECT_TRUE(M().ScriptDone());
    for (const auto& [screen, rows] : watcher->folds_by_screen) {
      std::cout << "  " << screen << ": folded row";
      for (int row : rows) std::cout << ' ' << row;
      std::cout << '\n';
    }
  }

  std::unique_ptr<FoldWatcher> watcher;
};

TEST_F(FoldOverWholeGames, ByKeysWithTheInstructionsTheBossSwitchAndTheDriveWarning) {
  BootWatched(false);
  M().Files()["tmosaics.sca"] = {"", 0};
  M().directory_writable = false;
  M().Key('i').Key(' ').Key('a');
  for (int t = 0; t < 25; ++t) {
    if (t == 3) M().Keys("1\r");  // taken
    if (t == 5) M().Key(kEscKey).Key('k');
    M().Keys(std::to_string(7 * t % 25 + 1) + "\r");
  }
  M().Keys("Player\r").Key('r').Key(kEscKey);  // the drive warning: retry, then go on without saving
  M().Key('y').Key('e').Key('q').Key('n');
  RunToTheEnd();
  EXPECT_GT(watcher->looks, 100);
  EXPECT_TRUE(watcher->folds_by_screen.count("drive warning"));
  EXPECT_TRUE(watcher->folds_by_screen.count("instructions"));
}

TEST_F(FoldOverWholeGames, ByClicksWithTheRefusalOfALowScore) {
  BootWatched(true);
  // Ten entries of 999: the game's total is refused.
  std::string records;
  for (int k = 0; k < 10; ++k) records += "\"Best\",\"12-21-1989\",999\r\n";
  M().Files()["tmosaics.sca"] = {records, 0};
  M().Key('a');
  for (int p = 1; p <= 25; ++p) M().Click(47 + 7 * ((p - 1) % 5), 4 + 4 * ((p - 1) / 5));
  M().Key(' ').Key('n');  // any key to see the high scores; then N
  RunToTheEnd();
  EXPECT_GT(watcher->looks, 100);
}

}  // namespace
}  // namespace tally::testing

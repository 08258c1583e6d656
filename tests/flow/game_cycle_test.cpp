// The game cycle end to end on the headless machine: title screen, game,
// scoring, high scores, play-again and shut-down.
#include <gtest/gtest.h>

#include "cycle_status.hpp"
#include "flow/game_cycle.hpp"
#include "platform/program_end.hpp"
#include "scores/high_score_step.hpp"
#include "support/headless_game.hpp"
#include "views/game_table.hpp"

namespace tally::testing {
namespace {

class GameCycleRun : public HeadlessGame {
 protected:
  void SetUp() override {
    Boot();
    // A fixed deck: the draws walk through [0, 1) in a fixed pattern.
    console.UseRandomSource([n = 0]() mutable { return static_cast<double>((n++ * 37) % 101) / 101.0; });
  }

  // Runs the cycle until it ends; the status of the end.
  int Run() { return CycleStatus(console, settings, coaching, game); }

  void TypeAllPositions() {
    for (int p = 1; p <= 25; ++p) M().Keys(std::to_string(p)).Key(kEnterKey);
  }

  void ExpectStartupScreenBack() {
    ASSERT_TRUE(ShowsStartupScreen());
  }

  Coaching coaching;
};

TEST_F(GameCycleRun, WholeGameFromTitleToShutDown) {
  M().Key('a');
  TypeAllPositions();
  M().Keys("Sam").Key(kEnterKey);  // the first total always qualifies into an empty table
  M().Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  ExpectStartupScreenBack();
  ASSERT_EQ(M().Files().count("tmosaics.sca"), 1u);
  const std::string& bytes = M().Files()["tmosaics.sca"].bytes;
  EXPECT_EQ(bytes.substr(0, 19), "\"Sam\",\"12-21-1989\",");
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33);
  EXPECT_EQ(M().Files().count("tmosaics.sce"), 0u);
}

TEST_F(GameCycleRun, InstructionsLeadBackToTheTitleScreen) {
  M().Key('i').Key(' ');  // instructions, any key
  M().Key('q');           // the menu does not know Q: rejected
  M().Key('e').Key('q');  // English play, quit at the first turn
  M().Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  EXPECT_TRUE(M().Files().empty());  // a quit game is never scored
  EXPECT_EQ(game.system->id, "english");
}

TEST_F(GameCycleRun, AfterQTheTableStaysOnScreenWithThePrompt) {
  M().Key('a').Key('7').Key(kEnterKey).Key('q');
  // It stops at the play-again prompt.
  EXPECT_THROW(GameCycle({.console = console, .settings = settings, .coaching = &coaching, .game = &game}),
               ScriptExhausted);
  EXPECT_EQ(M().Text(25, 32, 48), "Play Again (Y/N)?");
  EXPECT_EQ(M().Text(7, 52, 56), "╔═══╗");  // the card placed on position 7 is still shown
  EXPECT_NE(game.table[7], 0);
  EXPECT_EQ(game.deck[25], 0);
  EXPECT_NE(game.deck[24], 0);
}

TEST_F(GameCycleRun, SecondPassStartsWithAClearedTitleScreen) {
  M().Key('a').Key('q').Key('y');
  // It waits at the menu of the second pass.
  EXPECT_THROW(GameCycle({.console = console, .settings = settings, .coaching = &coaching, .game = &game}),
               ScriptExhausted);
  EXPECT_EQ(M().Text(25, 14, 66), "Instructions, American play, or English play (I/A/E)?");
  EXPECT_EQ(M().Text(12, 31, 49), "A Game Of Solitaire");
  EXPECT_EQ(M().Text(24, 2, 79).find("═"), std::string::npos);
}

}  // namespace
}  // namespace tally::testing

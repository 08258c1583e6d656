// The game's side of the coach, with a scripted coach and no engine: what
// the coach is shown, the hint's mark and line, the wait for a coach still
// thinking, and the expert's line at the end.
#include <gtest/gtest.h>

#include <string>

#include "coaching/coach.hpp"
#include "flow_screens.hpp"
#include "support/scripted_coach.hpp"
#include "support/stepped_keyboard.hpp"

namespace tally::testing {
namespace {

std::string Centred(const std::string& text) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(39 - text.size() / 2), text.size(), text);
  return row;
}

class CoachScreen : public FlowGame {
 protected:
  void Install() { coaching = Coaching(&coach, ""); }
  ScriptedCoach coach;
};

// The coach sees every card as it comes, with the table the player has
// made before it, and nothing else.
TEST_F(CoachScreen, TheCoachSeesEachCardWithTheTableAsItIs) {
  BootFixed();
  coach.expert_total = 0;
  Install();
  M().Key('a');
  for (int t = 0; t < 25; ++t) {
    const int p = 7 * t % 25 + 1;
    M().Keys(std::to_string(p) + "\r");
    so_far.placed.push_back(p);
  }
  // The pass scores the game and waits at the name prompt.
  ASSERT_FALSE(RunPass().has_value());
  ASSERT_EQ(M().Text(22, 19, 30), "Total Score:");
  ASSERT_EQ(coach.games, std::vector<std::string>{"american"});
  ASSERT_EQ(coach.seen.size(), 25u);
  GameSoFar before = so_far;
  for (std::size_t t = 0; t < 25; ++t) {
    before.placed.assign(so_far.placed.begin(), so_far.placed.begin() + static_cast<std::ptrdiff_t>(t));
    for (int p = 1; p <= 25; ++p)
      EXPECT_EQ(coach.seen[t].first[static_cast<std::size_t>(p)], before.CardOn(p)) << "turn " << t << " position " << p;
    EXPECT_EQ(coach.seen[t].second, so_far.dealt[25 - t]) << "turn " << t;
  }
  EXPECT_EQ(coach.polls, 1) << "no hint asked for; only the expert's total, once the game was scored";
}

// A coach still thinking: the game asks again in steps of 10 ms of the
// clock until the answer is there, and the digit typed before H stays; a
// why too long for the row is left out.
TEST_F(CoachScreen, TheHintWaitsForTheCoachAndKeepsToOneRow) {
  struct Case {
    int polls;
    std::string why;
    std::string line;
  };
  for (const Case& c : {Case{0, "row 1: pair of aces", "Hint: position 25, expected total 131 (row 1: pair of aces)"},
                        Case{7, "", "Hint: position 25, expected total 131"},
                        Case{3, std::string(60, 'w'), "Hint: position 25, expected total 131"}}) {
    SCOPED_TRACE(c.polls);
    BootStepped();
    coach = ScriptedCoach{};
    coach.answer = [&](const TableArray&, Card) { return CoachHint{25, 131, c.why}; };
    coach.polls_before_answer = c.polls;
    Install();
    M().Key('a');
    int stage = 0;
    double asked_at = 0;
    keyboard->on_wait = [&] {
      if (stage == 0) {
        M().Keys("1H");
        asked_at = M().Now();
      } else if (stage == 1) {
        EXPECT_EQ(M().Text(24), Centred(c.line));
        ExpectCells(24, 40 - static_cast<int>(c.line.size() / 2), c.line, settings.colours.HighlightAttribute);
        EXPECT_EQ(coach.polls, c.polls + 1);
        EXPECT_NEAR(M().Now() - asked_at, 0.01 * c.polls, 1e-6);
        ExpectCells(25, 68, "1", settings.colours.HighlightAttribute);
        EXPECT_EQ(M().CursorColumnNow(), 69);
        EXPECT_TRUE(M().CursorShown());
        // The mark is the frame of cell 25, and only the frame.
        ExpectCells(19, 73, "┌───┐", settings.colours.HighlightAttribute);
        ExpectCells(20, 74, "25", settings.colours.NormalAttribute);
        ExpectCells(22, 73, "└───┘", settings.colours.HighlightAttribute);
        ExpectCells(19, 66, "┌───┐", settings.colours.NormalAttribute);
        M().Key('q');
      }
      ++stage;
    };
    EXPECT_EQ(RunGame("A"), GameOutcome::kQuit);
    EXPECT_EQ(stage, 2);
  }
}

// The expert's line on row 24 of the scored screen, for a player behind,
// level with or ahead of the expert; the game waits for a coach still
// playing the cards.
TEST_F(CoachScreen, TheExpertsLineSaysHowFarThePlayerWas) {
  struct Case {
    int expert, player;
    const char* line;
  };
  for (const Case& c : {Case{142, 125, "The expert scores 142 with these cards: 17 points more than you."},
                        Case{126, 125, "The expert scores 126 with these cards: 1 point more than you."},
                        Case{125, 125, "The expert scores 125 with these cards, as you did."},
                        Case{124, 125, "The expert scores 124 with these cards: you beat it by 1 point."},
                        Case{7, 20, "The expert scores 7 with these cards: you beat it by 13 points."}}) {
    SCOPED_TRACE(c.line);
    BootFixed();
    coach = ScriptedCoach{};
    coach.expert_total = c.expert;
    coach.expert_polls_left = 4;
    Install();
    coaching.NewGame(console, settings.colours, *BuiltInPointsSystems().WithId("american"));
    coaching.ShowExpertResult(console, settings.colours, c.player);
    EXPECT_EQ(M().Text(24), Centred(c.line));
    ExpectCells(24, 40 - static_cast<int>(std::string(c.line).size() / 2), c.line, settings.colours.HighlightAttribute);
    EXPECT_EQ(coach.polls, 5);
    // Something else needing row 24 gets it blank.
    coaching.ClearCoachRow(console, settings.colours);
    ExpectCells(24, 1, std::string(80, ' '), settings.colours.NormalAttribute);
  }
}

// A coach that has no values for the game's points table is not asked
// anything, and the game is as without it.
TEST_F(CoachScreen, AGameTheCoachCannotCoachIsLeftAlone) {
  BootFixed();
  coach.systems = {"american"};
  Install();
  M().Keys("eh1q").Key('n');
  EXPECT_EQ(RunPass(), PlayAgainAnswer::kStop);
  EXPECT_TRUE(coach.games.empty());
  EXPECT_TRUE(coach.seen.empty());
  EXPECT_EQ(Rejections(), 1);  // the H
  // The table as it was, with the question in place of the prompt.
  ExpectedScreen e = PlayScreenModel(settings.colours, so_far);
  e.Put(25, 1, std::string(80, ' '), settings.colours.NormalAttribute);
  e.Put(25, 32, kPlayAgainQuestion, settings.colours.NormalAttribute);
  EXPECT_TRUE(SameScreen(M(), e));
}

}  // namespace
}  // namespace tally::testing

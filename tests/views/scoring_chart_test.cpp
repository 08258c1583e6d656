#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cards/hand_evaluation.hpp"
#include "console/screen_cells.hpp"
#include "support/headless_game.hpp"
#include "views/scoring_system.hpp"

namespace tally::testing {
namespace {

struct HandRow {
  HandCategory category;
  const char* name;
  int american;
  int english;
};

const HandRow kExpectedRows[] = {
    {RoyalFlush, "  Royal Flush  ", 100, 30}, {StraightFlush, "Straight Flush ", 75, 30},
    {FourOfAKind, "Four Of A Kind ", 50, 16}, {FullHouse, "  Full House   ", 25, 10},
    {Flush, "     Flush     ", 20, 5},        {Straight, "   Straight    ", 15, 12},
    {ThreeOfAKind, "Three Of A Kind", 10, 6}, {TwoPairs, "   Two Pairs   ", 5, 3},
    {OnePair, "   One Pair    ", 2, 1},       {Nothing, "    Nothing    ", 0, 0},
};

TEST(ScoringSystems, ANewGameHasThePointsOfItsSystemUnderTheChartsNames) {
  struct Choice {
    const char* system;
    bool english;
  };
  for (const Choice choice : {Choice{"american", false}, Choice{"english", true}}) {
    const Game game = NewGame(*BuiltInPointsSystems().WithId(choice.system));
    for (const auto& row : kExpectedRows) {
      const auto k = static_cast<std::size_t>(row.category);
      EXPECT_EQ(std::string(kHandTable[k].name), row.name) << "category " << k;
      EXPECT_EQ(std::string(kHandTable[k].name).size(), 15u) << "category " << k;
      EXPECT_EQ(game.points[k], choice.english ? row.english : row.american)
          << "category " << k << (choice.english ? " English" : " American");
    }
  }
}

class ScoringChart : public HeadlessGame {
 protected:
  // What the play screen has in force when the chart is drawn.
  void DrawChart(const char* system) {
    console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
    game = NewGame(*settings.points_systems->WithId(system));
    DrawScoringChart(console, settings.colours, game);
  }
  void ExpectChart(bool english) {
    const int a = settings.colours.NormalAttribute;
    ExpectCells(9, 2, std::string(17, ' ') + "Hand          Score" + std::string(2, ' '), a);
    ExpectCells(10, 2, std::string(10, ' ') + "------------------- -------" + " ", a);
    for (const auto& row : kExpectedRows) {
      const int screen_row = 10 + row.category;
      char points[4];
      std::snprintf(points, sizeof points, "%3d", english ? row.english : row.american);
      ExpectCells(screen_row, 2, std::string(12, ' ') + row.name + "     " + points + "   ", a);
    }
    for (int row = 21; row <= 22; ++row) ExpectCells(row, 2, std::string(38, ' '), a);
  }
};

TEST_F(ScoringChart, AmericanChartCellForCell) {
  FillWindow(console, 1, 1, 25, 80, 0x4E);  // anything the chart must cover
  DrawChart("american");
  ExpectChart(false);
  EXPECT_EQ(M().Text(18, 34, 36), "  5");
  EXPECT_EQ(M().Text(20, 34, 36), "  0");
  EXPECT_EQ(M().Text(11, 34, 36), "100");
  // The frame's cells and everything outside the window stay.
  for (int row = 8; row <= 23; ++row) {
    EXPECT_EQ(M().Cell(row, 1), 0x4E20) << "row " << row;
    EXPECT_EQ(M().Cell(row, 40), 0x4E20) << "row " << row;
  }
  for (int column = 1; column <= 40; ++column) {
    EXPECT_EQ(M().Cell(8, column), 0x4E20) << "column " << column;
    EXPECT_EQ(M().Cell(23, column), 0x4E20) << "column " << column;
  }
}

TEST_F(ScoringChart, EnglishChartCellForCell) {
  DrawChart("english");
  ExpectChart(true);
  EXPECT_EQ(M().Text(15, 34, 36), "  5");
  EXPECT_EQ(M().Text(16, 34, 36), " 12");
}

TEST_F(ScoringChart, TheNextGameChartShowsTheNewSystemOverTheOld) {
  DrawChart("english");
  DrawChart("american");
  ExpectChart(false);
  DrawChart("english");
  ExpectChart(true);
}

TEST_F(ScoringChart, MonochromeChartUsesTheMonochromeAttributes) {
  Boot(false, "/M");
  DrawChart("american");
  ExpectChart(false);
  EXPECT_EQ(M().AttrAt(11, 34), 0x07);
}

}  // namespace
}  // namespace tally::testing

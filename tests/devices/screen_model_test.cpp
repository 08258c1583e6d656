// The screen every machine keeps: cells, cursor, the pointer's look, and
// what a front end must draw again.
#include "devices/screen_model.hpp"

#include <gtest/gtest.h>

namespace tally {
namespace {

constexpr CellWord kStartup = 0x0700;

TEST(ScreenModel, CellsOutsideTheScreenReadBlankAndTakeNoWrites) {
  ScreenModel screen(kStartup);
  for (const auto& [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-5, 200}}) {
    screen.WriteCell(row, column, 0x1E41);
    EXPECT_EQ(screen.ReadCell(row, column), ScreenModel::kOutside) << row << "," << column;
  }
  EXPECT_TRUE(screen.HoldsStartup());
  screen.WriteCell(25, 80, 0x4E5A);
  EXPECT_EQ(screen.ReadCell(25, 80), 0x4E5A);
  EXPECT_EQ(screen.AllCells()[1999], 0x4E5A);
  EXPECT_EQ(screen.ReadCell(1, 1), kStartup);
}

// The boss switch and the end of the program put the start-up screen
// back: the front end then shows its own screen.
TEST(ScreenModel, KnowsWhenTheStartupScreenIsBack) {
  ScreenModel screen(kStartup);
  EXPECT_TRUE(screen.HoldsStartup());
  screen.WriteCell(3, 4, 0x0741);
  screen.WriteCell(3, 4, 0x0742);  // the same cell twice counts once
  screen.WriteCell(10, 80, 0x0720);
  EXPECT_FALSE(screen.HoldsStartup());
  screen.WriteCell(3, 4, kStartup);
  EXPECT_FALSE(screen.HoldsStartup());
  screen.WriteCell(10, 80, kStartup);
  EXPECT_TRUE(screen.HoldsStartup());
}

TEST(ScreenModel, TheCursorStaysOnTheScreen) {
  ScreenModel screen(kStartup);
  EXPECT_EQ(screen.CursorIndex(), 0);
  screen.MoveCursor(25, 80);
  EXPECT_EQ(screen.CursorIndex(), 1999);
  screen.MoveCursor(30, 0);
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.MoveCursor(2, 81);
  EXPECT_EQ(screen.CursorIndex(), 80 + 79);
  screen.SetCursorVisible(false);
  EXPECT_EQ(screen.CursorIndex(), -1);
  EXPECT_EQ(screen.CursorRow(), 2);  // hidden, it keeps its place
}

// (cell AND screen mask) XOR pointer mask on the pointer's cell only; the
// default look is an inverse block over the character.
TEST(ScreenModel, ThePointerShowsOnItsCellAsTheDriverDrawsIt) {
  ScreenModel screen(kStartup);
  screen.WriteCell(4, 47, 0x1E41);  // yellow A on blue
  screen.WriteCell(4, 48, 0x1E42);
  EXPECT_EQ(screen.PointerIndex(4, 47), -1);  // hidden until shown
  screen.ShowPointer(true);
  const int pointer = screen.PointerIndex(4, 47);
  EXPECT_EQ(pointer, 3 * 80 + 46);
  EXPECT_EQ(screen.Shown(pointer, pointer), 0x6141);
  EXPECT_EQ(screen.Shown(pointer + 1, pointer), 0x1E42);
  const ScreenModel::Cells shown = screen.AllShown(pointer);
  EXPECT_EQ(shown[static_cast<std::size_t>(pointer)], 0x6141);
  EXPECT_EQ(shown[static_cast<std::size_t>(pointer) + 1], 0x1E42);
  EXPECT_EQ(screen.ReadCell(4, 47), 0x1E41);  // the game reads its own cell back

  screen.SetTextPointer(0x00FF, 0x4E00);  // the cell's character in yellow on red
  EXPECT_EQ(screen.Shown(pointer, pointer), 0x4E41);
  screen.ResetPointer();
  EXPECT_FALSE(screen.PointerShown());
  EXPECT_EQ(screen.ScreenMask(), 0x77FF);
  EXPECT_EQ(screen.PointerMask(), 0x7700);
  EXPECT_EQ(screen.AllShown(-1), screen.AllCells());
}

TEST(DrawnCells, OnlyChangedCellsAreDrawnAgainUntilForgotten) {
  ScreenModel screen(kStartup);
  DrawnCells drawn(kStartup);
  EXPECT_TRUE(drawn.Stale(0, kStartup));  // nothing drawn yet: everything is
  drawn.RecordAll(screen.AllShown(-1));
  EXPECT_FALSE(drawn.Stale(0, kStartup));
  screen.WriteCell(1, 2, 0x0741);
  EXPECT_TRUE(drawn.Stale(1, screen.Shown(1, -1)));
  EXPECT_FALSE(drawn.Stale(2, screen.Shown(2, -1)));
  drawn.Record(1, 0x0741);
  EXPECT_FALSE(drawn.Stale(1, screen.Shown(1, -1)));
  drawn.Forget();
  EXPECT_TRUE(drawn.Stale(2, screen.Shown(2, -1)));
  drawn.MarkValid();
  EXPECT_FALSE(drawn.Stale(2, screen.Shown(2, -1)));
}

}  // namespace
}  // namespace tally

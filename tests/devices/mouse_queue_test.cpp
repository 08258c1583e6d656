// The mouse as the driver reports it: driver units, limits, and button
// changes that never share one read.
#include "devices/mouse_queue.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace tally {
namespace {

std::tuple<int, int, int> ReadOf(MouseQueue& mouse) {
  int x = 0, y = 0, buttons = 0;
  mouse.Read(x, y, buttons);
  return {x, y, buttons};
}

TEST(MouseQueue, PressAndReleaseTogetherAreTwoReads) {
  MouseQueue mouse;
  mouse.ButtonsChanged(47, 4, 1);
  mouse.ButtonsChanged(47, 4, 0);
  EXPECT_TRUE(mouse.ChangePending());
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(368, 24, 1));
  EXPECT_TRUE(mouse.ChangePending());
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(368, 24, 0));
  EXPECT_FALSE(mouse.ChangePending());
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(368, 24, 0));
}

TEST(MouseQueue, MovesWaitBehindAButtonChangeButNotOtherwise) {
  MouseQueue mouse;
  mouse.MovedTo(10, 5);
  EXPECT_EQ(mouse.Column(), 10);  // nothing waits: the pointer follows at once
  EXPECT_EQ(mouse.Row(), 5);
  mouse.ButtonsChanged(11, 5, 1);  // a press at 11, then a drag to 20
  mouse.MovedTo(20, 6);
  mouse.ButtonsChanged(20, 6, 0);
  EXPECT_EQ(mouse.Column(), 10);
  // The press is read where it happened; the drag comes with the release.
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(80, 32, 1));
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(152, 40, 0));
  mouse.ButtonsChanged(20, 6, 2);
  mouse.MovedTo(30, 7);
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(152, 40, 2));
  EXPECT_EQ(mouse.Column(), 30);  // moves after the last change need not wait
}

TEST(MouseQueue, PositionsStayInsideTheLimitsOnTheNearestCell) {
  MouseQueue mouse;
  mouse.SetLimits(59 * 8, 63 * 8, 24 * 8, 24 * 8);  // row 25, columns 60-64
  mouse.Place(64, 25);
  EXPECT_EQ(mouse.X(), 472);
  EXPECT_EQ(mouse.Y(), 192);
  mouse.MovedTo(1, 1);
  EXPECT_EQ(std::make_pair(mouse.Column(), mouse.Row()), std::make_pair(60, 25));
  mouse.MovedTo(200, 90);  // far outside the screen
  EXPECT_EQ(std::make_pair(mouse.Column(), mouse.Row()), std::make_pair(64, 25));
  mouse.ButtonsChanged(-5, 30, 1);
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(472, 192, 1));
  mouse.Place(489, 200);  // between cells: the cell's top-left point
  EXPECT_EQ(mouse.X(), 488);
  // Narrowing the limits takes the pointer along.
  mouse.SetLimits(0, 15, 0, 0);
  EXPECT_EQ(std::make_pair(mouse.X(), mouse.Y()), std::make_pair(8, 0));
}

TEST(MouseQueue, APlacedPointerStaysUntilTheMouseMoves) {
  MouseQueue mouse;
  mouse.SetLimits(43 * 8, 45 * 8, 24 * 8, 24 * 8);
  mouse.MovedTo(46, 25);
  mouse.Place(44, 25);  // the game puts the pointer on column 44
  EXPECT_EQ(mouse.Column(), 44);
  // A report from where the mouse already was: a click there acts on
  // column 44, where the pointer is.
  mouse.MovedTo(46, 25);
  mouse.ButtonsChanged(46, 25, 1);
  mouse.ButtonsChanged(46, 25, 0);
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(344, 192, 1));
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(344, 192, 0));
  mouse.MovedTo(45, 25);  // the mouse moves: the pointer follows
  EXPECT_EQ(mouse.Column(), 45);
}

TEST(MouseQueue, ReportsFarOutsideTheScreenLandOnItsEdge) {
  // Column 300000000 in driver units would overflow; such a report counts
  // as the nearest cell on the screen.
  MouseQueue mouse;
  mouse.MovedTo(300000000, 300000000);
  EXPECT_EQ(std::make_pair(mouse.X(), mouse.Y()), std::make_pair(632, 192));
  mouse.MovedTo(-2147483647, 5);
  EXPECT_EQ(std::make_pair(mouse.X(), mouse.Y()), std::make_pair(0, 32));
  mouse.ButtonsChanged(2147483647, -2147483647, 1);
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(632, 0, 1));
  mouse.ButtonsChanged(-300000000, 2147483647, 0);
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(0, 192, 0));
}

TEST(MouseQueue, DroppedChangesLeaveTheMouseAsLastReported) {
  MouseQueue mouse;
  mouse.ButtonsChanged(47, 4, 1);
  mouse.ButtonsChanged(47, 4, 0);
  mouse.MovedTo(50, 6);
  mouse.ButtonsChanged(51, 6, 2);  // a press still held
  mouse.DropChanges();
  EXPECT_FALSE(mouse.ChangePending());
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(400, 40, 2));
  mouse.ButtonsChanged(51, 6, 0);
  mouse.DropChanges();
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(400, 40, 0));
  mouse.DropChanges();  // nothing queued: nothing changes
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(400, 40, 0));
}

TEST(MouseQueue, ResetForgetsEverything) {
  MouseQueue mouse;
  mouse.SetLimits(0, 8, 0, 8);
  mouse.ButtonsChanged(1, 1, 1);
  mouse.Reset();
  EXPECT_FALSE(mouse.ChangePending());
  EXPECT_EQ(ReadOf(mouse), std::make_tuple(320, 96, 0));
  mouse.MovedTo(80, 25);
  EXPECT_EQ(std::make_pair(mouse.X(), mouse.Y()), std::make_pair(632, 192));
}

}  // namespace
}  // namespace tally

#include "console/mouse_services.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/headless_game.hpp"

namespace tally::testing {
namespace {

class MouseServices : public HeadlessGame {
 protected:
  void SetUp() override { Boot(/*mouse=*/true); }
};

TEST_F(MouseServices, ConfinementIsInDriverUnitsOfEightPerCell) {
  ConfinePointer(console, 3, 45, 22, 77);
  PlacePointer(console, 0, 0);
  EXPECT_EQ(M().PointerX(), 352);
  EXPECT_EQ(M().PointerY(), 16);
  PlacePointer(console, 9999, 9999);
  EXPECT_EQ(M().PointerX(), 608);
  EXPECT_EQ(M().PointerY(), 168);
  ConfinePointer(console, 25, 60, 25, 64);
  PlacePointer(console, 64, 25);
  EXPECT_EQ(M().PointerX(), 472);  // column 60
  EXPECT_EQ(M().PointerY(), 192);  // row 25
}

// A click answers with the text cell under the pointer, inside the
// confinement, once a button still held from before has been released.
TEST_F(MouseServices, AClickGivesTheCellUnderThePointer) {
  struct Case {
    const char* what;
    int top, left, bottom, right;  // the confinement
    std::function<void(HeadlessPlatform&)> script;
    int column, row;
  };
  const Case cases[] = {
      {"a click where the pointer was placed", 1, 1, 25, 80,
       [this](HeadlessPlatform& m) {
         PlacePointer(console, 368, 24);
         m.Press().Release();
       },
       47, 4},
      {"a click outside the confinement", 25, 44, 25, 46, [](HeadlessPlatform& m) { m.Click(10, 3); }, 44, 25},
      {"a button held from before", 1, 1, 25, 80,
       [](HeadlessPlatform& m) {
         m.MoveTo(10, 10).Press();  // still held from before
         m.AwaitInput(-1);
         m.AwaitInput(-1);
         m.MoveTo(20, 5).Release().MoveTo(30, 6).Press().Release();
       },
       30, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Boot(/*mouse=*/true);
    ConfinePointer(console, c.top, c.left, c.bottom, c.right);
    c.script(M());
    std::string key = "x";
    int column = -1, row = -1;
    WaitKeyOrClick(console, key, column, row);
    EXPECT_EQ(key, "");
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(row, c.row);
    EXPECT_FALSE(M().PointerShown());
  }
}

TEST_F(MouseServices, KeysAreUpperCasedWithTheScanCodeOfExtendedKeys) {
  struct Case {
    std::function<void(HeadlessPlatform&)> script;
    std::string key;
  } cases[] = {
      {[](HeadlessPlatform& m) { m.Key('q'); }, "Q"},
      {[](HeadlessPlatform& m) { m.Key('5'); }, "5"},
      {[](HeadlessPlatform& m) { m.ExtendedKey(0x61); }, std::string("\0A", 2)},
      {[](HeadlessPlatform& m) { m.ExtendedKey(81); }, std::string("\0Q", 2)},
      {[](HeadlessPlatform& m) { m.Key(kEscKey); }, "\x1b"},
  };
  for (const auto& c : cases) {
    c.script(M());
    std::string key;
    int column = -1, row = -1;
    WaitKeyOrClick(console, key, column, row);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
  }
}

TEST_F(MouseServices, PointerIsShownWhileWaitingAndHiddenAfter) {
  EXPECT_FALSE(M().PointerShown());
  std::string key;
  int column = 0, row = 0;
  EXPECT_THROW(WaitKeyOrClick(console, key, column, row), ScriptExhausted);  // caught in the middle of the wait
  EXPECT_TRUE(M().PointerShown());
  M().Key('a');
  WaitKeyOrClick(console, key, column, row);
  EXPECT_FALSE(M().PointerShown());
}

// The waits that only a key answers, each given the key that ends it.
struct KeyOnlyWait {
  const char* name;
  std::string keys;
  std::function<void(Console&)> wait;
};

const std::vector<KeyOnlyWait>& KeyOnlyWaits() {
  static const std::vector<KeyOnlyWait> waits = {
      {"WaitKey", "x", [](Console& console) { console.WaitKey(); }},
      {"WaitWholeKey", std::string("\0\x48", 2), [](Console& console) { console.WaitWholeKey(); }},
      {"ReadLine", "Sam\r", [](Console& console) { console.ReadLine(); }},
      {"PauseOrKey", "x", [](Console& console) { console.PauseOrKey(1); console.WaitKey(); }},
  };
  return waits;
}

TEST_F(MouseServices, ClicksDuringAWaitForAKeyPassAndAnswerNoLaterQuestion) {
  for (const KeyOnlyWait& w : KeyOnlyWaits()) {
    for (const bool together : {false, true}) {
      SCOPED_TRACE(std::string(w.name) + (together ? ", press and release in one report" : ""));
      Boot(/*mouse=*/true);
      ConfinePointer(console, 1, 1, 25, 80);
      // A click answers a question; its release may still wait unread.
      M().ClickTogether(10, 10);
      std::string key;
      int column = 0, row = 0;
      WaitKeyOrClick(console, key, column, row);
      ASSERT_EQ(column, 10);
      // Clicks made while only a key answers, the last one on Y.
      for (int k = 0; k < 3; ++k) together ? M().ClickTogether(44, 25) : M().Click(44, 25);
      M().Keys(w.keys);
      ASSERT_NO_THROW(w.wait(console));
      ASSERT_TRUE(M().ScriptDone());
      // The next question that takes clicks gets the key typed for it.
      M().Key('n');
      ASSERT_NO_THROW(WaitKeyOrClick(console, key, column, row));
      EXPECT_EQ(key, "N");
      EXPECT_EQ(column, 0);
    }
  }
}

TEST_F(MouseServices, TextPointerMasksFollowTheArguments) {
  struct Case {
    int foreground, background;
    std::uint16_t screen, pointer;
  } cases[] = {{-2, -2, 0x77FF, 0x7700}, {-1, -1, 0xFFFF, 0x0000}, {14, 1, 0x00FF, 0x1E00},
               {-1, 9, 0x0FFF, 0x1000},  {-2, -1, 0xF7FF, 0x0700}};
  for (const auto& c : cases) {
    SetTextPointer(console, c.foreground, c.background);
    EXPECT_EQ(M().ScreenMask(), c.screen) << c.foreground << "," << c.background;
    EXPECT_EQ(M().PointerMask(), c.pointer) << c.foreground << "," << c.background;
  }
}

class NoMouse : public HeadlessGame {};

TEST_F(NoMouse, EveryOperationIsSilentAndTheWaitTakesTheFirstKey) {
  EXPECT_EQ(console.ResetMouse(), 0);
  const int reset_x = M().PointerX(), reset_y = M().PointerY();  // the driver's reset: mid-screen
  ConfinePointer(console, 25, 60, 25, 64);
  PlacePointer(console, 64, 25);
  EXPECT_EQ(M().PointerX(), reset_x);  // the device was never asked
  EXPECT_EQ(M().PointerY(), reset_y);
  int x = 9, y = 9, buttons = 9;
  ReadMouse(console, x, y, buttons);
  EXPECT_EQ(x + y + buttons, 0);
  M().Click(47, 4).Key('q');
  std::string key;
  int column = -1, row = -1;
  WaitKeyOrClick(console, key, column, row);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(M().PointerShown());
}

}  // namespace
}  // namespace tally::testing

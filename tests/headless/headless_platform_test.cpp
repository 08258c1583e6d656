// The scripted machine of the tests takes keys and clicks as the real
// machines do: keys through the game's table of key meanings, clicks
// through the game's own mouse queue.
#include "backends/headless/headless_platform.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "devices/key_translation.hpp"

namespace tally {
namespace {

std::vector<int> KeysTaken(HeadlessPlatform& m) {
  std::vector<int> keys;
  while (!m.ScriptDone()) m.AwaitInput(-1);
  while (m.KeyWaiting()) keys.push_back(m.TakeKey());
  return keys;
}

TEST(HeadlessPlatform, PageKeysMeanWhatThePageTakesThemFor) {
  HeadlessPlatform m;
  m.PageKey("ArrowUp").PageKey("c", BrowserKey::kControl).PageKey("\u00e9").PageKey("Shift", BrowserKey::kShift)
      .PageKey("Tab", BrowserKey::kShift).PageKey("Enter");
  EXPECT_EQ(KeysTaken(m), (std::vector<int>{0, 72, 130, 0, 15, 13}));
}

// Before the game resets the mouse, the script's mouse items pass unseen,
// as a terminal's reports do; after it, a press and its release in one
// report are two reads, and the script goes on only once both are read.
TEST(HeadlessPlatform, ClicksGoThroughTheGamesMouseQueue) {
  HeadlessPlatform m;
  m.SetMousePresent(true);
  m.Click(10, 5);
  while (!m.ScriptDone()) m.AwaitInput(-1);
  ASSERT_TRUE(m.Reset());
  int x = -1, y = -1, buttons = -1;
  m.Read(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 40 * 8);  // mid-screen after the reset, not where the early click was
  EXPECT_EQ(y, 12 * 8);

  m.ClickTogether(47, 4).MoveTo(2, 2);
  m.AwaitInput(-1);
  m.Read(x, y, buttons);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(x / 8 + 1, 47);
  EXPECT_EQ(y / 8 + 1, 4);
  m.AwaitInput(-1);  // ends at once: the release waits to be read
  EXPECT_EQ(m.ScriptLeft(), 1u);
  m.Read(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x / 8 + 1, 47);  // the release where the press was
  m.AwaitInput(-1);
  m.Read(x, y, buttons);
  EXPECT_EQ(x / 8 + 1, 2);
  EXPECT_EQ(y / 8 + 1, 2);
}

// A game that never reads a waiting change would spin a core on the
// terminal: the scripted machine says so.
TEST(HeadlessPlatform, AWaitOnAnUnreadChangeEndsAtOnceButNotForEver) {
  HeadlessPlatform m;
  m.SetMousePresent(true);
  m.Reset();
  m.ClickTogether(3, 3).Key('x');
  m.AwaitInput(-1);
  EXPECT_FALSE(m.KeyWaiting());  // the wait ends on the unread change, the key still in the script
  EXPECT_THROW(
      {
        for (int k = 0; k < 2000; ++k) m.AwaitInput(-1);
      },
      GameSpins);
}

}  // namespace
}  // namespace tally

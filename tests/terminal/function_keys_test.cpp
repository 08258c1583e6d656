// The function keys curses reports as the game's PC keyboard codes.
#include "backends/terminal/function_keys.hpp"

#include <gtest/gtest.h>
#include <ncursesw/curses.h>

#include <utility>
#include <vector>

namespace tally {
namespace {

using Kind = KeyMeaning::Kind;

TEST(CursesKeys, FunctionKeysBecomeExtendedKeys) {
  const std::vector<std::pair<int, int>> table = {
      {KEY_UP, 72},    {KEY_DOWN, 80}, {KEY_LEFT, 75},  {KEY_RIGHT, 77}, {KEY_HOME, 71},
      {KEY_END, 79},   {KEY_PPAGE, 73}, {KEY_NPAGE, 81}, {KEY_IC, 82},    {KEY_DC, 83},
      {KEY_F(1), 59},  {KEY_F(5), 63}, {KEY_F(10), 68}, {KEY_F(11), 133}, {KEY_F(12), 134},
      {KEY_A1, 71},    {KEY_C3, 81},   {KEY_B2, 76}};
  for (const auto& [key, scan_code] : table) {
    EXPECT_EQ(MeaningOfFunctionKey(key), ExtendedKey(static_cast<std::uint8_t>(scan_code))) << "curses key " << key;
  }
  EXPECT_EQ(MeaningOfFunctionKey(KEY_ENTER), PlainKey(13));
  EXPECT_EQ(MeaningOfFunctionKey(KEY_BACKSPACE), PlainKey(8));
  EXPECT_EQ(MeaningOfFunctionKey(KEY_MOUSE).kind, Kind::kNothing);
  EXPECT_EQ(MeaningOfFunctionKey(KEY_RESIZE).kind, Kind::kNothing);
  EXPECT_EQ(MeaningOfFunctionKey(KEY_F(13)).kind, Kind::kNothing);
}

}  // namespace
}  // namespace tally

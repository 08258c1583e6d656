#include "backends/terminal/function_keys.hpp"

#include <ncursesw/curses.h>

namespace tally {

KeyMeaning MeaningOfFunctionKey(int key) {
  if (key >= KEY_F(1) && key <= KEY_F(10)) return ExtendedKey(static_cast<std::uint8_t>(scan::kF1 + key - KEY_F(1)));
  switch (key) {
    case KEY_F(11): return ExtendedKey(scan::kF11);
    case KEY_F(12): return ExtendedKey(scan::kF12);
    case KEY_UP: return ExtendedKey(scan::kUp);
    case KEY_DOWN: return ExtendedKey(scan::kDown);
    case KEY_LEFT: return ExtendedKey(scan::kLeft);
    case KEY_RIGHT: return ExtendedKey(scan::kRight);
    case KEY_HOME: case KEY_A1: return ExtendedKey(scan::kHome);
    case KEY_END: case KEY_C1: return ExtendedKey(scan::kEnd);
    case KEY_PPAGE: case KEY_A3: return ExtendedKey(scan::kPageUp);
    case KEY_NPAGE: case KEY_C3: return ExtendedKey(scan::kPageDown);
    case KEY_IC: return ExtendedKey(scan::kInsert);
    case KEY_DC: return ExtendedKey(scan::kDelete);
    case KEY_B2: return ExtendedKey(scan::kCentre);
    case KEY_BTAB: return ExtendedKey(scan::kShiftTab);
    case KEY_ENTER: return PlainKey(13);
    case KEY_BACKSPACE: return PlainKey(8);
    default: return {};
  }
}

}  // namespace tally

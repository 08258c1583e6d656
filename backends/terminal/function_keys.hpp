// The function keys curses reports, as the game's PC keyboard codes.
#pragma once

#include "devices/key_translation.hpp"

namespace tally {

// A curses function key code (KEY_UP, KEY_F(1), ...). KEY_MOUSE and
// KEY_RESIZE are not keys and mean nothing here.
KeyMeaning MeaningOfFunctionKey(int curses_key);

}  // namespace tally

// The bytes of a terminal capability as the terminal must receive them.
#pragma once

#include <string>

namespace tally {

// The string capability of the current terminal (terminfo name such as
// "clear"), its padding worked out; empty when the terminal has none.
// Curses must have set up the terminal.
std::string CapabilityText(const char* name);

}  // namespace tally

// Texts that come from a file the player's programs may have written (a
// record's time or points table, anything read back) made safe to print:
// nothing in them can move the cursor, clear the screen, set a window's
// title or turn the text round on a terminal or in a pipe.
#pragma once

#include <string>
#include <string_view>

namespace tally {

// The text with every control character (C0, DEL, C1), every invisible
// format character that reorders or hides text (the bidirectional marks,
// overrides and isolates, zero-width characters, the line and paragraph
// separators, the byte order mark) and every byte that is no UTF-8 shown
// escaped: "\x1b" for a byte below 0x80 or one that is no UTF-8, "\u009b"
// for a character. Everything else, backslashes included, stays as it is.
std::string InertText(std::string_view text);

}  // namespace tally

// Code page 437: the character set of the game's screen cells and of the
// names in the score files. The source holds its texts in UTF-8; Cp437()
// turns them into the byte codes the cells hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tally {

// The Unicode glyph shown for a cell's character code; codes 0-31 and 127 are
// shown by their printable glyphs, so no cell ever reaches a terminal as a
// control character. Code 0 is shown as a blank.
char32_t GlyphOf(std::uint8_t code);

// UTF-8 text to code page 437 bytes. A character with no code becomes '?'.
std::string Cp437(std::string_view utf8);

// One Unicode character as UTF-8.
std::string Utf8Of(char32_t glyph);

}  // namespace tally

// How a cell's attribute byte looks on a terminal: the PC's sixteen
// foreground and eight background colours, the blink bit, and the looks of a
// monochrome display where the terminal has no colours to give.
#pragma once

#include <cstdint>

namespace tally {

enum class Palette {
  kVga256,   // 256 colours: the indices nearest to the VGA display's sixteen colours
  kSixteen,  // sixteen foregrounds, the bright ones as colours 8-15
  kEight,    // eight colours: the bright foregrounds are bold
  kNone,     // no colours: normal, bright, reverse and underline, as a monochrome display
};

struct CellLook {
  int foreground = 7;  // curses colour numbers; unused without colours
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool underline = false;
  bool hidden = false;  // the character is not shown (black on black without colours)

  bool operator==(const CellLook&) const = default;
};

// The curses colour of a PC colour 0-15 (black, blue, green, cyan, red,
// magenta, brown, white, then the bright ones).
int CursesColourOf(int pc_colour);

// The xterm-256 index nearest to a PC colour 0-15 as the VGA display
// showed it (cyan 0x00AAAA is 37, brown 0xAA5500 is 130, dark grey
// 0x555555 is 240); themes redefine only the first sixteen indices.
int Vga256ColourOf(int pc_colour);

CellLook LookOf(std::uint8_t attribute, Palette palette);

// The colour pair that shows a look's two colours. 256 and sixteen colours
// use pairs 1-128; eight colours fit the 64 pairs of such terminals with white on
// black as pair 0, the terminal's own pair, which curses takes as white on
// black. Without colours every cell is pair 0.
int PairOf(const CellLook& look, Palette palette);

}  // namespace tally

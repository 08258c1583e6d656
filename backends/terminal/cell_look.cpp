#include "backends/terminal/cell_look.hpp"

namespace tally {

int CursesColourOf(int pc_colour) {
  static constexpr int kBase[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kBase[pc_colour & 7] + (pc_colour & 8);
}

int Vga256ColourOf(int pc_colour) {
  static constexpr int kNearest[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  return kNearest[pc_colour & 15];
}

namespace {

int PcColourOfVga256(int index) {
  for (int pc = 0; pc < 16; ++pc)
    if (Vga256ColourOf(pc) == index) return pc;
  return 7;
}

}  // namespace

CellLook LookOf(std::uint8_t attribute, Palette palette) {
  CellLook look;
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  look.blink = (attribute & 0x80) != 0;
  switch (palette) {
    case Palette::kVga256:
      look.foreground = Vga256ColourOf(foreground);
      look.background = Vga256ColourOf(background);
      break;
    case Palette::kSixteen:
      look.foreground = CursesColourOf(foreground);
      look.background = CursesColourOf(background);
      break;
    case Palette::kEight:
      look.foreground = CursesColourOf(foreground & 7);
      look.background = CursesColourOf(background);
      look.bold = (foreground & 8) != 0;
      break;
    case Palette::kNone:
      // A monochrome display: a lit background is reverse video, bit 3 of
      // the foreground is intensity, foreground 1 on black is underlined and
      // black on black shows nothing.
      look.foreground = 7;
      look.background = 0;
      look.bold = (foreground & 8) != 0;
      look.reverse = background != 0;
      look.underline = background == 0 && (foreground & 7) == 1;
      look.hidden = background == 0 && (foreground & 7) == 0;
      break;
  }
  return look;
}

int PairOf(const CellLook& look, Palette palette) {
  switch (palette) {
    case Palette::kVga256:
      return 1 + PcColourOfVga256(look.background) * 16 + PcColourOfVga256(look.foreground);
    case Palette::kSixteen:
      return 1 + look.background * 16 + look.foreground;
    case Palette::kEight: {
      const int index = look.background * 8 + look.foreground;
      if (index == 7) return 0;  // white on black
      if (index == 0) return 7;  // black on black takes white on black's place
      return index;
    }
    case Palette::kNone:
      break;
  }
  return 0;
}

}  // namespace tally

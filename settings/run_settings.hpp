// The run-wide settings made once at start-up and read everywhere the game
// draws or sounds: the colour scheme, quiet mode and whether a mouse is there.
#pragma once

namespace tally {

struct ColourSchemeRecord {
  bool Monochrome = false;
  // Colour numbers for the console's colour pair.
  int NormalForeground = 0;
  int NormalBackground = 3;
  int HighlightForeground = 1;
  // Attribute bytes for direct drawing.
  int NormalAttribute = 0x30;
  int HighlightAttribute = 0x31;
  int HeadingAttribute = 0x03;
  int StatusAttribute = 0xB0;
};

inline constexpr ColourSchemeRecord kColourValues{false, 0, 3, 1, 0x30, 0x31, 0x03, 0xB0};
inline constexpr ColourSchemeRecord kMonochromeValues{true, 7, 0, 15, 0x07, 0x0F, 0x70, 0x87};

extern ColourSchemeRecord ColourScheme;
extern bool QuietMode;
extern bool MousePresent;

}  // namespace tally

// The run-wide settings start-up makes once and hands to everything that
// draws or sounds: the colour scheme, quiet mode, whether a mouse is there,
// the screen found at start-up, and the points systems a game may be played
// under.
#pragma once

#include <array>
#include <string_view>

#include "cards/points_systems.hpp"
#include "platform/platform.hpp"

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

// One 80x25 screen, word k the cell of row k / 80 + 1, column k % 80 + 1.
// Index 2000 is a spare word that nothing uses.
using ScreenImage = std::array<CellWord, 2001>;

struct RunSettings {
  ColourSchemeRecord colours = kColourValues;
  bool quiet = false;
  bool mouse = false;
  // With a mouse, positions are still typed with Enter (1, 7, Enter: 17)
  // and a click places at once: the web page's way, which has no start-up
  // choice of a mouse. Off, the mouse's 1 to 9 place at once, as they
  // always have on the terminal.
  bool typed_positions = false;
  // Shown by the boss switch and put back at the end.
  ScreenImage startup_image{};
  // The seconds since midnight the run's random numbers were seeded with.
  std::uint64_t clock_seed = 0;
  // The points systems the title menu offers; they outlive the run.
  const PointsSystems* points_systems = &BuiltInPointsSystems();
};

// What the switches of the command tail choose, in either case and anywhere
// in it: /Q quiet, /M the monochrome scheme, which a monochrome display
// chooses too. The mouse and the start-up screen are left as they are.
RunSettings SettingsOfSwitches(std::string_view tail, bool monochrome_display);

}  // namespace tally

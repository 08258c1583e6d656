// Start-up: the screen found at start-up, the run-wide settings, the mouse.
#pragma once

#include "console/screen_cells.hpp"

namespace tally {

// The screen found at start-up, shown by the boss switch and put back at
// the end, and the game's screen while the boss switch shows the other.
extern ScreenImage StartupImage;
extern ScreenImage GameImage;

// Saves the screen found at start-up, seeds the random numbers, reads the
// switches, chooses the colour scheme and detects the mouse.
void StartUp();

}  // namespace tally

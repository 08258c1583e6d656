// Direct work on the screen's cells: frames, filled windows, coloured text,
// saving and restoring rectangles, and waiting for clock ticks. Nothing here
// moves the cursor or scrolls, so row 25 can be written to its last cell.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/text_screen.hpp"
#include "console/tones_and_time.hpp"
#include "platform/platform.hpp"

namespace tally {

// An attribute of 255 writes the characters only and keeps the attributes.
inline constexpr int kKeepAttributes = 255;

// Styles: 1 single, 2 double, 3 double horizontal and single vertical,
// 4 single horizontal and double vertical; any other value draws every
// border cell with that character code.
void DrawFrame(TextScreen& console, int top, int left, int bottom, int right, int style, int attribute);
void FillWindow(TextScreen& console, int top, int left, int bottom, int right, int attribute);
// Writes the code page 437 text from the cursor on; long texts go on at the
// start of the next row. The cursor does not move.
void WriteColouredText(TextScreen& console, std::string_view text, int attribute);
void SaveRectangle(TextScreen& console, int top, int left, int bottom, int right, CellWord* destination);
void RestoreRectangle(TextScreen& console, int top, int left, int bottom, int right, const CellWord* source);
void WaitTicks(TonesAndTime& console, int count);

}  // namespace tally

// Positioned and centred texts, and row 25 as the message line. The texts
// are written cell by cell in the attribute given; the console's colour pair
// is neither used nor changed.
#pragma once

#include <string>

#include "console/text_screen.hpp"
#include "settings/run_settings.hpp"

namespace tally {

inline constexpr int kMessageLine = 25;

// The code page 437 text at (row, column); the cursor is left there, hidden.
void ShowAt(TextScreen& console, int row, int column, const std::string& text, int attribute);
// The text centred on the row.
void ShowCentred(TextScreen& console, int row, const std::string& text, int attribute);
// Row 25 blank in the scheme's normal attribute.
void ClearMessageLine(TextScreen& console, const ColourSchemeRecord& colours);
// Row 25 cleared, then the text centred on it.
void ShowMessageText(TextScreen& console, const ColourSchemeRecord& colours, const std::string& text, int attribute);

// The column where a text of the given length starts when centred.
int CentringColumn(std::size_t length);

}  // namespace tally

#include "console/message_line.hpp"

#include "console/screen_cells.hpp"

namespace tally {

int CentringColumn(std::size_t length) { return 40 - static_cast<int>(length / 2); }

void ShowAt(TextScreen& console, int row, int column, const std::string& text, int attribute) {
  console.PlaceCursor(row, column, 0);
  WriteColouredText(console, text, attribute);
}

void ShowCentred(TextScreen& console, int row, const std::string& text, int attribute) {
  ShowAt(console, row, CentringColumn(text.size()), text, attribute);
}

void ClearMessageLine(TextScreen& console, const ColourSchemeRecord& colours) {
  console.PlaceCursor(kMessageLine, 1);
  WriteColouredText(console, std::string(80, ' '), colours.NormalAttribute);
}

void ShowMessageText(TextScreen& console, const ColourSchemeRecord& colours, const std::string& text, int attribute) {
  ClearMessageLine(console, colours);
  ShowCentred(console, kMessageLine, text, attribute);
}

}  // namespace tally

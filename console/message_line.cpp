#include "console/message_line.hpp"

#include "console/console_operations.hpp"
#include "console/screen_cells.hpp"
#include "settings/run_settings.hpp"

namespace tally {

int ShowRow = 1;
int ShowColumn = 1;
int ShowAttribute = 7;
std::string ShowText;

int CentringColumn(std::size_t length) { return 40 - static_cast<int>(length / 2); }

void ShowAt() {
  PlaceCursor(ShowRow, ShowColumn, 0);
  WriteColouredText(ShowText, ShowAttribute);
}

void ShowOnNextRow() {
  ++ShowRow;
  ShowAt();
}

void ShowCentred() {
  ShowColumn = CentringColumn(ShowText.size());
  ShowAt();
}

void ShowCentredOnNextRow() {
  ++ShowRow;
  ShowCentred();
}

void ClearMessageLine() {
  PlaceCursor(kMessageLine, 1);
  WriteColouredText(std::string(80, ' '), ColourScheme.NormalAttribute);
}

void ShowMessage() {
  ClearMessageLine();
  ShowRow = kMessageLine - 1;
  ShowCentredOnNextRow();
}

void ShowMessageText(const std::string& text, int attribute) {
  ShowText = text;
  ShowAttribute = attribute;
  ShowMessage();
}

}  // namespace tally

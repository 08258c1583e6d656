#include "views/board_drawing.hpp"

#include <string>

#include "console/console_operations.hpp"
#include "console/screen_cells.hpp"
#include "platform/code_page.hpp"
#include "settings/run_settings.hpp"
#include "views/card_face.hpp"
#include "views/game_table.hpp"

namespace tally {

namespace {

constexpr int kSingleLine = 1;
constexpr int kDoubleLine = 2;
constexpr int kStackColumn = 5;  // the deck picture's left edge, in the Deck box

void WriteInNormalAttribute(int row, int column, const std::string& utf8) {
  PlaceCursor(row, column, 0);
  WriteColouredText(Cp437(utf8), ColourScheme.NormalAttribute);
}

// The label at (row, column) and the suit glyph one row down and one column
// right, in the suit's colour; the normal pair is back in force afterwards.
void WriteCardFace(Card card, int label_row, int label_column) {
  std::string label;
  int colour = 0;
  DescribeCard(CardRank(card), CardSuit(card), label, colour);
  SetColours(colour, ColourScheme.NormalBackground);
  PlaceCursor(label_row, label_column);
  WriteText(label);
  PlaceCursor(label_row + 1, label_column + 1);
  WriteText(std::string(1, static_cast<char>(CardSuit(card))));
  SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
}

// 1..5 for the five cell columns of the table (frames included), else 0.
int TableColumnAt(int x) {
  if (x >= 45 && x <= 49) return 1;
  if (x >= 52 && x <= 56) return 2;
  if (x >= 59 && x <= 63) return 3;
  if (x >= 66 && x <= 70) return 4;
  if (x >= 73 && x <= 77) return 5;
  return 0;
}

}  // namespace

void PositionCell(int position, int& column, int& row) {
  const int in_row = position % 5;
  column = in_row == 0 ? 73 : 7 * in_row + 38;
  row = 4 * ((position - 1) / 5) + 3;
}

int PositionAtCell(int column, int row) {
  const int table_column = TableColumnAt(column);
  if (table_column == 0 || row < 3 || row > 22) return 0;
  const int row_base = 5 * ((row - 3) / 4);
  return row_base + table_column;
}

void DrawPositionFrames() {
  for (int position = 1; position <= 25; ++position) {
    int column = 0, row = 0;
    PositionCell(position, column, row);
    DrawFrame(row, column, row + 3, column + 4, kSingleLine, ColourScheme.NormalAttribute);
    PlaceCursor(row + 1, column + 1);
    WriteNumberField("##", position);
  }
}

void DrawPlacedCard(int position) {
  int column = 0, row = 0;
  PositionCell(position, column, row);
  const Card card = TableSlots[static_cast<std::size_t>(position)];
  DrawFrame(row, column, row + 3, column + 4, kDoubleLine, ColourScheme.NormalAttribute);
  WriteCardFace(card, row + 1, column + 1);
}

void DrawDeckStack() {
  WriteInNormalAttribute(3, kStackColumn, "┌┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬───┐");
  WriteInNormalAttribute(4, kStackColumn, "││││││││││││││││││││││││││   │");
  WriteInNormalAttribute(5, kStackColumn, "││││││││││││││││││││││││││   │");
  WriteInNormalAttribute(6, kStackColumn, "└┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴───┘");
}

void DrawTopCard() {
  int top = 25;
  while (top >= 1 && DeckSlots[static_cast<std::size_t>(top)] == 0) --top;
  if (top == 0) return;
  // One column of the stack per card left; the trailing blank wipes the
  // right edge of the previous top card.
  const int column = top + kStackColumn;
  WriteInNormalAttribute(3, column, "┬───┐ ");
  WriteInNormalAttribute(4, column, "│   │ ");
  WriteInNormalAttribute(5, column, "│   │ ");
  WriteInNormalAttribute(6, column, "┴───┘ ");
  WriteCardFace(DeckSlots[static_cast<std::size_t>(top)], 4, column + 1);
}

void DrawEmptyDeck() {
  WriteInNormalAttribute(3, kStackColumn, "┌───┐ ");
  WriteInNormalAttribute(4, kStackColumn, "│░░░│ ");
  WriteInNormalAttribute(5, kStackColumn, "│░░░│ ");
  WriteInNormalAttribute(6, kStackColumn, "└───┘ ");
}

}  // namespace tally

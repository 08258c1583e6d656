#include "views/board_drawing.hpp"

#include <string>

#include "console/console.hpp"
#include "console/screen_cells.hpp"
#include "platform/code_page.hpp"
#include "views/card_face.hpp"

namespace tally {

namespace {

constexpr int kSingleLine = 1;
constexpr int kDoubleLine = 2;
constexpr int kStackColumn = 5;  // the deck picture's left edge, in the Deck box

void WriteInNormalAttribute(TextScreen& console, const ColourSchemeRecord& colours, int row, int column,
                            const std::string& utf8) {
  console.PlaceCursor(row, column, 0);
  WriteColouredText(console, Cp437(utf8), colours.NormalAttribute);
}

// The label at (row, column) and the suit glyph one row down and one column
// right, in the suit's colour; the normal pair is back in force afterwards.
void WriteCardFace(TextScreen& console, const ColourSchemeRecord& colours, Card card, int label_row, int label_column) {
  std::string label;
  int colour = 0;
  DescribeCard(colours, CardRank(card), CardSuit(card), label, colour);
  console.SetColours(colour, colours.NormalBackground);
  console.PlaceCursor(label_row, label_column);
  console.WriteText(label);
  console.PlaceCursor(label_row + 1, label_column + 1);
  console.WriteText(std::string(1, static_cast<char>(CardSuit(card))));
  console.SetColours(colours.NormalForeground, colours.NormalBackground);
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

void DrawPositionFrames(TextScreen& console, const ColourSchemeRecord& colours) {
  for (int position = 1; position <= 25; ++position) {
    int column = 0, row = 0;
    PositionCell(position, column, row);
    DrawFrame(console, row, column, row + 3, column + 4, kSingleLine, colours.NormalAttribute);
    console.PlaceCursor(row + 1, column + 1);
    console.WriteNumberField("##", position);
  }
}

void DrawPlacedCard(TextScreen& console, const ColourSchemeRecord& colours, const Game& game, int position) {
  int column = 0, row = 0;
  PositionCell(position, column, row);
  const Card card = game.table[position];
  DrawFrame(console, row, column, row + 3, column + 4, kDoubleLine, colours.NormalAttribute);
  WriteCardFace(console, colours, card, row + 1, column + 1);
}

void DrawDeckStack(TextScreen& console, const ColourSchemeRecord& colours) {
  WriteInNormalAttribute(console, colours, 3, kStackColumn, "┌┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬───┐");
  WriteInNormalAttribute(console, colours, 4, kStackColumn, "││││││││││││││││││││││││││   │");
  WriteInNormalAttribute(console, colours, 5, kStackColumn, "││││││││││││││││││││││││││   │");
  WriteInNormalAttribute(console, colours, 6, kStackColumn, "└┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴───┘");
}

void DrawTopCard(TextScreen& console, const ColourSchemeRecord& colours, const Game& game) {
  const int top = TopSlot(game);
  if (top == 0) return;
  // One column of the stack per card left; the trailing blank wipes the
  // right edge of the previous top card.
  const int column = top + kStackColumn;
  WriteInNormalAttribute(console, colours, 3, column, "┬───┐ ");
  WriteInNormalAttribute(console, colours, 4, column, "│   │ ");
  WriteInNormalAttribute(console, colours, 5, column, "│   │ ");
  WriteInNormalAttribute(console, colours, 6, column, "┴───┘ ");
  WriteCardFace(console, colours, TopCard(game), 4, column + 1);
}

void DrawEmptyDeck(TextScreen& console, const ColourSchemeRecord& colours) {
  WriteInNormalAttribute(console, colours, 3, kStackColumn, "┌───┐ ");
  WriteInNormalAttribute(console, colours, 4, kStackColumn, "│░░░│ ");
  WriteInNormalAttribute(console, colours, 5, kStackColumn, "│░░░│ ");
  WriteInNormalAttribute(console, colours, 6, kStackColumn, "└───┘ ");
}

}  // namespace tally

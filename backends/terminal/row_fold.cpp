/*
 * Grades rows 1 to 24 by how little is lost when one is hidden, and picks the row to hide.
 * FoldedRow finds the best grade on the screen, then tries the caller's earlier choice before
 * scanning upwards from row 24. Nothing is stored here, so the choice stays put only when the
 * caller passes the last result back in.
 */
#include "backends/terminal/row_fold.hpp"

#include <algorithm>

namespace tally {

namespace {

constexpr int kLastFoldable = ScreenDevice::kRows - 1;  // row 25 is the message line

CellWord CellOf(const CellImage& cells, int row, int column) {
  return cells[static_cast<std::size_t>((row - 1) * ScreenDevice::kColumns + column - 1)];
}

bool Blank(std::uint8_t character) { return character == ' ' || character == 0 || character == 255; }
bool VerticalEdge(std::uint8_t character) { return character == 179 || character == 186; }  // │ ║

bool SameRows(const CellImage& cells, int a, int b) {
  for (int column = 1; column <= ScreenDevice::kColumns; ++column)
    if (CellOf(cells, a, column) != CellOf(cells, b, column)) return false;
  return true;
}

}  // namespace

bool RowShowsNothing(const CellImage& cells, int row) {
  int edges = 0;
  for (int column = 1; column <= ScreenDevice::kColumns; ++column) {
    const auto character = static_cast<std::uint8_t>(CellOf(cells, row, column) & 0xFF);
    if (Blank(character)) continue;
    if (!VerticalEdge(character)) return false;
    ++edges;
  }
  // A single edge, or three, counts as content, so a framed row with one divider inside is kept.
  return edges == 0 || edges == 2;
}

bool RowRepeatsNeighbour(const CellImage& cells, int row) {
  // The bounds are tested first, since row 0 or 26 would index outside the cells.
  return (row > 1 && SameRows(cells, row, row - 1)) || (row < ScreenDevice::kRows && SameRows(cells, row, row + 1));
}

bool RowFoldable(const CellImage& cells, int row) {
  if (row < 1 || row > kLastFoldable) return false;
  return RowShowsNothing(cells, row) || RowRepeatsNeighbour(cells, row);
}

namespace {

// How well a row can be spared: 2 when the row beside it shows the same (a
// repeat loses nothing at all), 1 when it shows nothing, 0 otherwise.
int Spareness(const CellImage& cells, int row) {
  if (row < 1 || row > kLastFoldable) return 0;
  if (RowRepeatsNeighbour(cells, row)) return 2;
  return RowShowsNothing(cells, row) ? 1 : 0;
}

}  // namespace

int FoldedRow(const CellImage& cells, int current) {
  int best = 0;
  for (int row = 1; row <= kLastFoldable; ++row) best = std::max(best, Spareness(cells, row));
  if (best == 0) return 1;
  // With current 0 this never matches: row 0 grades 0, and best is at least 1 here.
  if (Spareness(cells, current) == best) return current;
  for (int row = kLastFoldable; row >= 1; --row)
    if (Spareness(cells, row) == best) return row;
  return 1;
}

}  // namespace tally

/*
 * Keeps the text screen as one row-major array of cell words and works out what a front end should
 * show. Writes change the stored cells alone, and the pointer is mixed in only in the values Shown
 * and AllShown return, so moving or hiding it leaves nothing to restore. Both take the index that
 * PointerIndex gives, where -1 matches no cell.
 */
#include "devices/screen_model.hpp"

#include <algorithm>

namespace tally {

namespace {

bool OnScreen(int row, int column) {
  return row >= 1 && row <= ScreenModel::kRows && column >= 1 && column <= ScreenModel::kColumns;
}

// Needs a place already checked by OnScreen or clamped: row 2, column 1 gives 80.
std::size_t IndexOf(int row, int column) {
  return static_cast<std::size_t>((row - 1) * ScreenModel::kColumns + column - 1);
}

}  // namespace

ScreenModel::ScreenModel(CellWord startup) : startup_(startup) { cells_.fill(startup); }

CellWord ScreenModel::ReadCell(int row, int column) const {
  if (!OnScreen(row, column)) return kOutside;
  return cells_[IndexOf(row, column)];
}

void ScreenModel::WriteCell(int row, int column, CellWord word) {
  if (!OnScreen(row, column)) return;
  CellWord& cell = cells_[IndexOf(row, column)];
  // Each comparison counts as 0 or 1, so the total changes only when a cell leaves or regains its
  // start-up word. This must come before the store, as it needs the old word.
  changed_cells_ += (word != startup_) - (cell != startup_);
  cell = word;
}

void ScreenModel::MoveCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

int ScreenModel::CursorIndex() const {
  return cursor_visible_ ? static_cast<int>(IndexOf(cursor_row_, cursor_column_)) : -1;
}

void ScreenModel::SetTextPointer(std::uint16_t screen_mask, std::uint16_t pointer_mask) {
  screen_mask_ = screen_mask;
  pointer_mask_ = pointer_mask;
}

void ScreenModel::ResetPointer() {
  pointer_shown_ = false;
  screen_mask_ = kDefaultScreenMask;
  pointer_mask_ = kDefaultPointerMask;
}

int ScreenModel::PointerIndex(int row, int column) const {
  if (!pointer_shown_ || !OnScreen(row, column)) return -1;
  return static_cast<int>(IndexOf(row, column));
}

CellWord ScreenModel::Shown(int index, int pointer) const {
  const CellWord word = cells_[static_cast<std::size_t>(index)];
  return index == pointer ? WithPointer(word) : word;
}

ScreenModel::Cells ScreenModel::AllShown(int pointer) const {
  Cells shown = cells_;
  if (pointer >= 0 && pointer < kCells) shown[static_cast<std::size_t>(pointer)] = WithPointer(shown[static_cast<std::size_t>(pointer)]);
  return shown;
}

}  // namespace tally

// The 80x25 text screen as the game sees it, kept apart from whatever shows
// it: the cells, the cursor and the mouse pointer's look, as the video
// memory, the cursor registers and the mouse driver hold them. It is the
// screen device the game writes to on every machine: the terminal and the
// web page draw it, the scripted machine of the tests reads it.
//
// The pointer shows on its cell as (cell AND screen mask) XOR pointer mask,
// as the mouse driver draws it. A front end batches its drawing: it keeps
// what it last drew (DrawnCells) and draws only the cells that changed.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.hpp"

namespace tally {

class ScreenModel final : public ScreenDevice {
 public:
  static constexpr int kRows = ScreenDevice::kRows;
  static constexpr int kColumns = ScreenDevice::kColumns;
  static constexpr int kCells = kRows * kColumns;
  // What a cell outside the screen reads as: a blank.
  static constexpr CellWord kOutside = 0x0720;
  // The driver's look of the text pointer after a reset: an inverse block.
  static constexpr std::uint16_t kDefaultScreenMask = 0x77FF;
  static constexpr std::uint16_t kDefaultPointerMask = 0x7700;
  using Cells = std::array<CellWord, kCells>;

  // Every cell holds `startup` at first; HoldsStartup says whether they
  // all hold it again.
  explicit ScreenModel(CellWord startup);

  // Rows 1..25, columns 1..80; a cell outside the screen reads as a blank
  // and takes no writes.
  CellWord ReadCell(int row, int column) const override;
  void WriteCell(int row, int column, CellWord word) override;
  const Cells& AllCells() const { return cells_; }
  // True when every cell holds the start-up content again.
  bool HoldsStartup() const { return changed_cells_ == 0; }

  // The cursor is kept on the screen: a place outside goes to the nearest
  // cell.
  void MoveCursor(int row, int column) override;
  void SetCursorVisible(bool visible) override { cursor_visible_ = visible; }
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  bool CursorVisible() const { return cursor_visible_; }
  // The cursor's cell index (row-major from 0), -1 when it is hidden.
  int CursorIndex() const;

  // The mouse pointer's look and whether the game shows it.
  void SetTextPointer(std::uint16_t screen_mask, std::uint16_t pointer_mask);
  void ShowPointer(bool shown) { pointer_shown_ = shown; }
  // As after the driver's reset: hidden, the default look.
  void ResetPointer();
  bool PointerShown() const { return pointer_shown_; }
  std::uint16_t ScreenMask() const { return screen_mask_; }
  std::uint16_t PointerMask() const { return pointer_mask_; }
  // The cell index the pointer shows on with the mouse at that cell
  // (1-based), -1 when the pointer is hidden.
  int PointerIndex(int row, int column) const;
  // A cell's word with the pointer drawn over it.
  CellWord WithPointer(CellWord word) const {
    return static_cast<CellWord>((word & screen_mask_) ^ pointer_mask_);
  }
  // The cell at an index as shown, the pointer at `pointer` (-1: none).
  CellWord Shown(int index, int pointer) const;
  // All the cells as shown.
  Cells AllShown(int pointer) const;

 private:
  CellWord startup_;
  Cells cells_{};
  int changed_cells_ = 0;  // cells that differ from the start-up content
  int cursor_row_ = 1, cursor_column_ = 1;
  bool cursor_visible_ = true;
  bool pointer_shown_ = false;
  std::uint16_t screen_mask_ = kDefaultScreenMask;
  std::uint16_t pointer_mask_ = kDefaultPointerMask;
};

// What a front end last put on display, for drawing only the cells that
// changed since. Until something is drawn, and after Forget (a resize, a
// cleared terminal), every cell is drawn afresh.
class DrawnCells {
 public:
  explicit DrawnCells(CellWord fill) { cells_.fill(fill); }
  bool Valid() const { return valid_; }
  void Forget() { valid_ = false; }
  // True when the cell at `index` must be drawn to show `word`.
  bool Stale(int index, CellWord word) const { return !valid_ || cells_[At(index)] != word; }
  void Record(int index, CellWord word) { cells_[At(index)] = word; }
  // The whole screen at once; Valid afterwards.
  void RecordAll(const ScreenModel::Cells& cells) {
    cells_ = cells;
    valid_ = true;
  }
  void MarkValid() { valid_ = true; }
  const ScreenModel::Cells& Cells() const { return cells_; }

 private:
  static std::size_t At(int index) { return static_cast<std::size_t>(index); }
  ScreenModel::Cells cells_{};
  bool valid_ = false;
};

}  // namespace tally

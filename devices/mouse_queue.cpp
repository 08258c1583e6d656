#include "devices/mouse_queue.hpp"

#include <algorithm>

namespace tally {

namespace {

// A reported cell outside the screen stands for the nearest one on it, so
// that no report, however far out, overflows the driver units.
int OnScreen(int value, int last) { return std::clamp(value, 1, last); }

}  // namespace

void MouseQueue::Reset() {
  *this = MouseQueue{};
}

void MouseQueue::Move(int x, int y) {
  x_ = std::clamp(x, min_x_, max_x_);
  y_ = std::clamp(y, min_y_, max_y_);
  // The driver reports the top-left point of the pointer's cell.
  x_ -= x_ % kCell;
  y_ -= y_ % kCell;
}

void MouseQueue::SetLimits(int min_x, int max_x, int min_y, int max_y) {
  min_x_ = std::clamp(std::min(min_x, max_x), 0, kMaxX);
  max_x_ = std::clamp(std::max(min_x, max_x), 0, kMaxX);
  min_y_ = std::clamp(std::min(min_y, max_y), 0, kMaxY);
  max_y_ = std::clamp(std::max(min_y, max_y), 0, kMaxY);
  Move(x_, y_);
}

void MouseQueue::Place(int x, int y) { Move(x, y); }

bool MouseQueue::Moved(int column, int row) {
  const bool moved = column != reported_column_ || row != reported_row_;
  reported_column_ = column;
  reported_row_ = row;
  return moved;
}

void MouseQueue::MovedTo(int column, int row) {
  column = OnScreen(column, kMaxX / kCell + 1);
  row = OnScreen(row, kMaxY / kCell + 1);
  if (!Moved(column, row)) return;
  const int x = (column - 1) * kCell;
  const int y = (row - 1) * kCell;
  if (!ChangePending()) {
    queue_.clear();  // no button change waits before it: the pointer follows at once
    Move(x, y);
  } else {
    queue_.push_back({false, true, x, y, 0});
  }
}

void MouseQueue::ButtonsChanged(int column, int row, int buttons) {
  column = OnScreen(column, kMaxX / kCell + 1);
  row = OnScreen(row, kMaxY / kCell + 1);
  latest_buttons_ = buttons & 7;
  const bool moves = Moved(column, row);
  queue_.push_back({true, moves, (column - 1) * kCell, (row - 1) * kCell, latest_buttons_});
}

void MouseQueue::Read(int& x, int& y, int& buttons) {
  while (!queue_.empty()) {
    const Event event = queue_.front();
    queue_.pop_front();
    if (event.moves) Move(event.x, event.y);
    if (event.button_change) {
      buttons_ = event.buttons;
      break;
    }
  }
  x = x_;
  y = y_;
  buttons = buttons_;
  // Moves after the last change waiting need not wait any more.
  if (!ChangePending()) {
    while (!queue_.empty()) {
      if (queue_.front().moves) Move(queue_.front().x, queue_.front().y);
      queue_.pop_front();
    }
  }
}

void MouseQueue::DropChanges() {
  for (const Event& event : queue_) {
    if (event.moves) Move(event.x, event.y);
    if (event.button_change) buttons_ = event.buttons;
  }
  queue_.clear();
}

bool MouseQueue::ChangePending() const {
  return std::any_of(queue_.begin(), queue_.end(), [](const Event& e) { return e.button_change; });
}

}  // namespace tally

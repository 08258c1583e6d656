// The mouse as the game's driver saw it: a pointer position in driver units
// (8 per column and per row), kept inside the limits, and the buttons. The
// terminal reports button changes in bursts (a press and its release often
// come in one read), so changes wait in a queue and each read of the mouse
// takes at most one of them: a click is never lost between two reads.
#pragma once

#include <deque>

namespace tally {

class MouseQueue {
 public:
  static constexpr int kCell = 8;
  static constexpr int kMaxX = 79 * kCell;
  static constexpr int kMaxY = 24 * kCell;

  // As after the driver's reset: the pointer in the middle of the screen,
  // no buttons down, the whole screen as the limits, nothing queued.
  void Reset();
  void SetLimits(int min_x, int max_x, int min_y, int max_y);
  void Place(int x, int y);

  // The pointer moved to a cell (1-based, any values: outside the screen or
  // the limits lands on the nearest cell inside; a report far outside the
  // screen counts as its nearest edge).
  void MovedTo(int column, int row);
  // The buttons changed to `buttons` (bit 0 left, 1 right, 2 middle) with
  // the pointer at a cell.
  void ButtonsChanged(int column, int row, int buttons);

  // Applies the queued moves up to and including the next button change.
  void Read(int& x, int& y, int& buttons);
  bool ChangePending() const;
  // Applies everything queued at once: the pointer and the buttons are
  // then as the terminal last reported them, and nothing waits.
  void DropChanges();

  int X() const { return x_; }
  int Y() const { return y_; }
  int Column() const { return x_ / kCell + 1; }
  int Row() const { return y_ / kCell + 1; }

 private:
  struct Event {
    bool button_change = false;
    bool moves = false;
    int x = 0;
    int y = 0;
    int buttons = 0;
  };
  void Move(int x, int y);
  // True when the report's cell differs from the one reported before.
  bool Moved(int column, int row);

  int x_ = 40 * kCell, y_ = 12 * kCell;
  int buttons_ = 0;
  int latest_buttons_ = 0;
  int min_x_ = 0, max_x_ = kMaxX, min_y_ = 0, max_y_ = kMaxY;
  int reported_column_ = 0, reported_row_ = 0;  // 0: nothing reported yet
  std::deque<Event> queue_;
};

}  // namespace tally

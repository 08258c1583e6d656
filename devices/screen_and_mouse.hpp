// The screen and the mouse as every machine keeps them for the game: the
// screen model, and the mouse driver's queue of changes with the pointer's
// look drawn on that screen. A machine derives from it, feeds the mouse
// queue with what its player does, and gives the game the rest of the mouse
// device: the reset and the reads, which depend on the machine.
#pragma once

#include <cstdint>

#include "devices/mouse_queue.hpp"
#include "devices/screen_model.hpp"
#include "platform/platform.hpp"

namespace tally {

class ScreenAndMouse : public MouseDevice {
 public:
  explicit ScreenAndMouse(CellWord startup) : screen_(startup) {}

  // The screen the game writes to.
  ScreenModel& Screen() { return screen_; }
  const ScreenModel& Screen() const { return screen_; }

  // MouseDevice: the pointer's look on the screen, its place and limits.
  void ShowPointer() override { screen_.ShowPointer(true); }
  void HidePointer() override { screen_.ShowPointer(false); }
  void DropButtonChanges() override { mouse_.DropChanges(); }
  void Place(int x, int y) override { mouse_.Place(x, y); }
  void SetLimits(int min_x, int max_x, int min_y, int max_y) override { mouse_.SetLimits(min_x, max_x, min_y, max_y); }
  void SetTextPointer(std::uint16_t screen_mask, std::uint16_t pointer_mask) override {
    screen_.SetTextPointer(screen_mask, pointer_mask);
  }

 protected:
  // As after the driver's reset: the queue and the pointer's look.
  void ResetMouse() {
    mouse_.Reset();
    screen_.ResetPointer();
  }
  // The cell index the pointer shows on, -1 when it is hidden or the game
  // has no mouse (`mouse_counts` false: not reset, or none there).
  int PointerIndex(bool mouse_counts) const {
    return mouse_counts ? screen_.PointerIndex(mouse_.Row(), mouse_.Column()) : -1;
  }

  ScreenModel screen_;
  MouseQueue mouse_;
};

}  // namespace tally

// Feeds the mouse as the terminal reports it (any cell, however far off the
// screen, any buttons) and the game's own calls (limits, placing, reads) in
// arbitrary order. The pointer must stay on a cell's top-left point inside
// the screen and the limits, and a read must report buttons 0..7.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "devices/mouse_queue.hpp"

namespace {

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  bool Empty() const { return size == 0; }
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int Int() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value = value << 8 | Byte();
    int result;
    std::memcpy(&result, &value, sizeof result);
    return result;
  }
};

struct Limits {
  int min_x = 0, max_x = tally::MouseQueue::kMaxX, min_y = 0, max_y = tally::MouseQueue::kMaxY;
};

void CheckPointer(const tally::MouseQueue& mouse, const Limits& limits) {
  const int x = mouse.X(), y = mouse.Y();
  if (x < 0 || x > tally::MouseQueue::kMaxX || y < 0 || y > tally::MouseQueue::kMaxY) std::abort();
  if (x % tally::MouseQueue::kCell != 0 || y % tally::MouseQueue::kCell != 0) std::abort();
  // Inside the limits, on the cell that holds their nearest point.
  const auto cell = [](int v) { return v - v % tally::MouseQueue::kCell; };
  if (x < cell(limits.min_x) || x > cell(limits.max_x) || y < cell(limits.min_y) || y > cell(limits.max_y))
    std::abort();
  if (mouse.Column() < 1 || mouse.Column() > 80 || mouse.Row() < 1 || mouse.Row() > 25) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  tally::MouseQueue mouse;
  Limits limits;
  while (!in.Empty()) {
    switch (in.Byte() % 7) {
      case 0: {
        const int column = in.Int();
        mouse.MovedTo(column, in.Int());
        break;
      }
      case 1: {
        const int column = in.Int();
        const int row = in.Int();
        mouse.ButtonsChanged(column, row, in.Int());
        break;
      }
      case 2: {
        int x = 0, y = 0, buttons = 0;
        mouse.Read(x, y, buttons);
        if (buttons < 0 || buttons > 7) std::abort();
        if (x < 0 || x > tally::MouseQueue::kMaxX || y < 0 || y > tally::MouseQueue::kMaxY) std::abort();
        if (x % tally::MouseQueue::kCell != 0 || y % tally::MouseQueue::kCell != 0) std::abort();
        break;
      }
      case 3: {
        const int a = in.Int(), b = in.Int(), c = in.Int(), d = in.Int();
        mouse.SetLimits(a, b, c, d);
        limits.min_x = std::clamp(std::min(a, b), 0, tally::MouseQueue::kMaxX);
        limits.max_x = std::clamp(std::max(a, b), 0, tally::MouseQueue::kMaxX);
        limits.min_y = std::clamp(std::min(c, d), 0, tally::MouseQueue::kMaxY);
        limits.max_y = std::clamp(std::max(c, d), 0, tally::MouseQueue::kMaxY);
        break;
      }
      case 4: {
        const int x = in.Int();
        mouse.Place(x, in.Int());
        break;
      }
      case 5:
        mouse.DropChanges();
        if (mouse.ChangePending()) std::abort();
        break;
      default:
        mouse.Reset();
        limits = Limits{};
        break;
    }
    CheckPointer(mouse, limits);
  }
  return 0;
}

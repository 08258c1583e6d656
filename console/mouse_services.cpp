#include "console/mouse_services.hpp"

#include <cctype>


namespace tally {

namespace {

// Eight driver units per column in the game's 80-column mode, eight per row.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 8;

}  // namespace

void ShowPointer(KeyInput& console) {
  if (console.MousePresent()) console.Mouse().ShowPointer();
}

void HidePointer(KeyInput& console) {
  if (console.MousePresent()) console.Mouse().HidePointer();
}

void ReadMouse(KeyInput& console, int& x, int& y, int& buttons) {
  if (!console.MousePresent()) {
    x = y = buttons = 0;
    return;
  }
  console.Mouse().Read(x, y, buttons);
  buttons &= 7;
}

void PlacePointer(KeyInput& console, int x, int y) {
  if (console.MousePresent()) console.Mouse().Place(x, y);
}

void ConfinePointer(KeyInput& console, int top, int left, int bottom, int right) {
  if (!console.MousePresent()) return;
  console.Mouse().SetLimits((left - 1) * kCellWidth, (right - 1) * kCellWidth, (top - 1) * kCellHeight,
                    (bottom - 1) * kCellHeight);
}

void SetTextPointer(KeyInput& console, int foreground, int background) {
  if (!console.MousePresent()) return;
  std::uint16_t screen_mask = 0x00FF;
  std::uint16_t pointer_mask = 0x0000;
  if (foreground == -1) {
    screen_mask |= 0x0F00;
  } else if (foreground == -2) {
    screen_mask |= 0x0700;
    pointer_mask |= 0x0700;
  } else {
    pointer_mask |= static_cast<std::uint16_t>((foreground & 15) << 8);
  }
  if (background == -1) {
    screen_mask |= 0xF000;
  } else if (background == -2) {
    screen_mask |= 0x7000;
    pointer_mask |= 0x7000;
  } else {
    pointer_mask |= static_cast<std::uint16_t>((background & 7) << 12);
  }
  console.Mouse().SetTextPointer(screen_mask, pointer_mask);
}

void WaitKeyOrClick(KeyInput& console, std::string& key, int& column, int& row) {
  ShowPointer(console);
  // A button still held from an earlier click is released first.
  int buttons = 1;
  for (;;) {
    ReadMouse(console, column, row, buttons);
    if (buttons == 0) break;
    console.AwaitInput();
  }
  key.clear();
  buttons = 0;
  for (;;) {
    key = console.PollKey();
    for (char& c : key)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ReadMouse(console, column, row, buttons);
    if (buttons != 0 || !key.empty()) break;
    console.AwaitInput();
  }
  if (buttons != 0) {
    column = column / kCellWidth + 1;
    row = row / kCellHeight + 1;
  } else {
    column = 0;
    row = 0;
  }
  HidePointer(console);
}

MessageLineAnswer WaitForMessageLineAnswer(Console& console, const AnswerStrip& strip) {
  MessageLineAnswer answer;
  if (console.MousePresent()) {
    ConfinePointer(console, 25, strip.first_column, 25, strip.last_column);
    PlacePointer(console, strip.pointer_x, strip.pointer_y);
    int row = 0;
    WaitKeyOrClick(console, answer.key, answer.column, row);
    return answer;
  }
  console.PlaceCursor(25, strip.cursor_column, 1);
  answer.key.assign(1, UpperCaseKey(console.WaitKey()));
  return answer;
}

}  // namespace tally

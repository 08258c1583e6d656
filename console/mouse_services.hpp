// The mouse: detection, the pointer and its limits, and the one input
// routine the game uses wherever a key or a click may answer. Without a
// mouse every operation does nothing and WaitKeyOrClick waits for a key.
#pragma once

#include <string>

#include "console/console.hpp"

namespace tally {

// Console::ResetMouse finds out whether a mouse is there; without one every
// operation here does nothing.
void ShowPointer(KeyInput& console);
void HidePointer(KeyInput& console);
void ReadMouse(KeyInput& console, int& x, int& y, int& buttons);
void PlacePointer(KeyInput& console, int x, int y);  // driver coordinates
void ConfinePointer(KeyInput& console, int top, int left, int bottom, int right);  // text rows and columns
// -1 keeps the cell's colour, -2 inverts it, 0..15 shows that colour.
void SetTextPointer(KeyInput& console, int foreground, int background);
// The key upper-cased ("" after a click alone) and, after a click, the text
// column and row under the pointer (0 and 0 after a key alone).
void WaitKeyOrClick(KeyInput& console, std::string& key, int& column, int& row);

// Where a question on the message line (row 25) takes its answer.
struct AnswerStrip {
  int first_column = 1;  // the pointer is confined to these columns of row 25
  int last_column = 80;
  int pointer_x = 0;     // where the pointer is placed, in driver coordinates
  int pointer_y = 0;
  int cursor_column = 1;  // where the cursor waits without a mouse
};

// The key upper-cased ("" after a click alone), and the clicked column (0
// after a key alone).
struct MessageLineAnswer {
  std::string key;
  int column = 0;
};

// The answer to a question on the message line. With a mouse the pointer is
// confined to the strip's columns, placed at its pointer position, and a key
// or a click answers; without one the cursor is shown on row 25 at the
// strip's cursor column and a key answers. Without a mouse an extended key
// answers as its NUL, and its scan code is the next key.
MessageLineAnswer WaitForMessageLineAnswer(Console& console, const AnswerStrip& strip);

}  // namespace tally

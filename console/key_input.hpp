// The console's input: keys, a typed line, and whether a mouse is there and
// the mouse itself, for the mouse services and the questions of the message
// line. What only reads the player takes this part of the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.hpp"

namespace tally {

class KeyInput {
 public:
  virtual ~KeyInput() = default;

  virtual std::uint8_t WaitKey() = 0;
  // Waits for one key and takes an extended key whole, scan code and all, so
  // that nothing of it is left for the next question; gives the first byte.
  virtual std::uint8_t WaitWholeKey() = 0;
  virtual std::string PollKey() = 0;
  // A line typed at the cursor (echo, Backspace, Enter) read as one text:
  // leading blanks and tabs dropped; a text in double quotes is taken up to the
  // closing quote and may be followed only by blanks and tabs; otherwise the
  // rest of the line without trailing blanks. A comma outside quotes, or text
  // after the closing quote, refuses the line: "Redo from start" is shown on
  // the same row and the line is read again after it. A typed character that
  // has no code page 437 code is not added; `refuse` is called for it.
  virtual std::string ReadLine(const std::function<void()>& refuse = {}) = 0;
  // Sleeps until a key, a click or a move of the mouse may be there.
  virtual void AwaitInput() = 0;

  // True when a mouse is there; remembered for the mouse services.
  virtual bool ResetMouse() = 0;
  virtual bool MousePresent() const = 0;
  virtual MouseDevice& Mouse() = 0;
};

}  // namespace tally

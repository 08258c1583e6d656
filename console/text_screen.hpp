// The console's drawing and text: the cursor, the colour pair, text written
// at the cursor, and the screen's cells for drawing into directly. What only
// draws takes this part of the console and nothing more.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/platform.hpp"

namespace tally {

class TextScreen {
 public:
  virtual ~TextScreen() = default;

  virtual void SelectTextMode() = 0;

  // An omitted (nullopt) argument keeps its value; visible 0 hides the cursor.
  virtual void PlaceCursor(std::optional<int> row, std::optional<int> column = std::nullopt,
                           std::optional<int> visible = std::nullopt) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  virtual bool CursorVisible() const = 0;

  // Foreground 0..31 (16 and above blink), background 0..7.
  virtual void SetColours(int foreground, int background) = 0;
  // The attribute byte of the colour pair in force.
  virtual std::uint8_t CurrentAttribute() const = 0;

  virtual void ClearScreen() = 0;
  // Writes code page 437 text at the cursor in the pair in force. The screen
  // never scrolls: past the last cell of row 25 the cursor stays on row 25.
  virtual void WriteText(std::string_view text, bool newline = false) = 0;
  virtual void WriteNumberField(std::string_view field_template, int value) = 0;

  // The cells themselves, for drawing straight into the screen.
  virtual ScreenDevice& Cells() = 0;
};

}  // namespace tally

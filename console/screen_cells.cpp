#include "console/screen_cells.hpp"

namespace tally {

namespace {

void PutCell(ScreenDevice& screen, int row, int column, std::uint8_t code, int attribute) {
  const auto attr = static_cast<std::uint8_t>(attribute & 0xFF);
  if (attr == kKeepAttributes) {
    const CellWord old = screen.ReadCell(row, column);
    screen.WriteCell(row, column, static_cast<CellWord>((old & 0xFF00) | code));
  } else {
    screen.WriteCell(row, column, static_cast<CellWord>((attr << 8) | code));
  }
}

struct FrameGlyphs {
  std::uint8_t horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
};

FrameGlyphs GlyphsOfStyle(int style) {
  switch (style & 0xFF) {
    case 1: return {196, 179, 218, 191, 192, 217};
    case 2: return {205, 186, 201, 187, 200, 188};
    case 3: return {205, 179, 213, 184, 212, 190};
    case 4: return {196, 186, 214, 183, 211, 189};
    default: {
      const auto c = static_cast<std::uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

}  // namespace

void DrawFrame(TextScreen& console, int top, int left, int bottom, int right, int style, int attribute) {
  ScreenDevice& screen = console.Cells();
  const FrameGlyphs g = GlyphsOfStyle(style);
  PutCell(screen, top, left, g.top_left, attribute);
  for (int column = left + 1; column < right; ++column) PutCell(screen, top, column, g.horizontal, attribute);
  PutCell(screen, top, right, g.top_right, attribute);
  for (int row = top + 1; row < bottom; ++row) {
    PutCell(screen, row, left, g.vertical, attribute);
    PutCell(screen, row, right, g.vertical, attribute);
  }
  PutCell(screen, bottom, left, g.bottom_left, attribute);
  for (int column = left + 1; column < right; ++column) PutCell(screen, bottom, column, g.horizontal, attribute);
  PutCell(screen, bottom, right, g.bottom_right, attribute);
}

void FillWindow(TextScreen& console, int top, int left, int bottom, int right, int attribute) {
  ScreenDevice& screen = console.Cells();
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) PutCell(screen, row, column, ' ', attribute);
}

void WriteColouredText(TextScreen& console, std::string_view text, int attribute) {
  ScreenDevice& screen = console.Cells();
  int row = console.CursorRow();
  int column = console.CursorColumn();
  for (char c : text) {
    if (row > ScreenDevice::kRows) break;  // callers keep texts on the screen
    PutCell(screen, row, column, static_cast<std::uint8_t>(c), attribute);
    if (++column > ScreenDevice::kColumns) {
      column = 1;
      ++row;
    }
  }
}

void SaveRectangle(TextScreen& console, int top, int left, int bottom, int right, CellWord* destination) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) *destination++ = console.Cells().ReadCell(row, column);
}

void RestoreRectangle(TextScreen& console, int top, int left, int bottom, int right, const CellWord* source) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) console.Cells().WriteCell(row, column, *source++);
}

void WaitTicks(TonesAndTime& console, int count) {
  for (int k = 0; k < count; ++k) console.WaitNextTick();
}

}  // namespace tally

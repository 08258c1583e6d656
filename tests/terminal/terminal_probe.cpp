// A small program on the real terminal platform for the tmux tests: it draws
// known cells and shows what the keyboard and the mouse reported, so that
// the tests can compare the pane with what the platform was given.
//
//   terminal_probe glyphs   every code page 437 code, and every colour pair
//   terminal_probe keys     the codes of the last sixteen key bytes, on row 25
//   terminal_probe mouse    the pointer confined to columns 30-40, rows 3-5,
//                           every change of a mouse read on row 24
//   terminal_probe screens  the start-up content first; each key then
//                           switches between the key log and the start-up
//                           content
//   terminal_probe keys-until-z  the key log; the key z turns standard
//                           input into /dev/null, as if the terminal had gone
// The probe ends on the key q.
#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/terminal/terminal_platform.hpp"
#include "platform/program_end.hpp"

namespace {

using tally::CellWord;
using tally::TerminalPlatform;

void Write(TerminalPlatform& t, int row, int column, const std::string& text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= 80; ++i)
    t.Screen().WriteCell(row, column + static_cast<int>(i),
                static_cast<CellWord>(static_cast<std::uint8_t>(text[i]) | (attribute << 8)));
}

void Line(TerminalPlatform& t, int row, std::string text) {
  text.resize(80, ' ');
  Write(t, row, 1, text, 0x07);
}

void DrawGlyphs(TerminalPlatform& t) {
  for (int code = 0; code < 256; ++code)
    t.Screen().WriteCell(code / 16 + 1, code % 16 + 1, static_cast<CellWord>(code | 0x0700));
  for (int background = 0; background < 8; ++background)
    for (int foreground = 0; foreground < 16; ++foreground)
      t.Screen().WriteCell(background + 1, 20 + foreground,
                  static_cast<CellWord>('X' | ((background << 4 | foreground) << 8)));
  t.Screen().WriteCell(10, 20, static_cast<CellWord>('B' | (0x8E << 8)));
}

void Run(TerminalPlatform& t, const std::string& mode) {
  std::vector<int> keys;
  std::string reads = "M:";
  bool game_cell = false;
  if (mode == "glyphs") DrawGlyphs(t);
  if (mode == "mouse") {
    t.Reset();
    for (int row = 1; row <= 23; ++row) Write(t, row, 1, std::string(80, '.'), 0x1F);
    t.SetTextPointer(0x77FF, 0x7700);
    t.SetLimits(29 * 8, 39 * 8, 2 * 8, 4 * 8);
    t.ShowPointer();
  }
  int last_x = -1, last_y = -1, last_buttons = -1;
  const auto read_mouse = [&] {
    int x = 0, y = 0, buttons = 0;
    t.Read(x, y, buttons);
    if (x != last_x || y != last_y || buttons != last_buttons) {
      reads += ' ';
      reads += std::to_string(x);
      reads += ',';
      reads += std::to_string(y);
      reads += ',';
      reads += std::to_string(buttons);
      last_x = x;
      last_y = y;
      last_buttons = buttons;
    }
  };
  if (mode == "mouse") read_mouse();
  for (;;) {
    // The last sixteen key codes.
    std::string log = "K:";
    for (std::size_t k = keys.size() > 16 ? keys.size() - 16 : 0; k < keys.size(); ++k) {
      log += ' ';
      log += std::to_string(keys[k]);
    }
    if (mode == "keys" || mode == "keys-until-z" || mode == "glyphs" || mode == "mouse") Line(t, 25, log);
    if (mode == "mouse") Line(t, 24, reads);
    if (mode == "screens") {
      if (game_cell) {
        Line(t, 25, log);
      } else {
        for (int row = 1; row <= 25; ++row)
          for (int column = 1; column <= 80; ++column) t.Screen().WriteCell(row, column, TerminalPlatform::kStartupCell);
      }
    }
    t.AwaitInput(-1);
    if (t.KeyWaiting()) game_cell = !game_cell;
    while (t.KeyWaiting()) {
      const std::uint8_t key = t.TakeKey();
      if (key == 'q') throw tally::ProgramEnd{0};
      if (key == 'z' && mode == "keys-until-z") {
        const int nowhere = open("/dev/null", O_RDONLY);
        dup2(nowhere, STDIN_FILENO);
        close(nowhere);
      }
      keys.push_back(key);
    }
    if (mode == "mouse") read_mouse();
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::string mode = argc > 1 ? argv[1] : "glyphs";
  TerminalPlatform terminal("");
  int status = 0;
  try {
    terminal.Open();
    Run(terminal, mode);
  } catch (const tally::ProgramEnd& end) {
    status = end.status;
  } catch (const std::exception& error) {
    terminal.Restore();
    std::fprintf(stderr, "terminal_probe: %s\n", error.what());
    return 1;
  }
  terminal.Restore();
  return status;
}

// The real machine: the game's 80x25 cell screen on a terminal through
// ncursesw, the keyboard and the mouse from the terminal's input, the
// speaker through SDL2, the clock and what the display can show from the system.
//
// Drawing is batched: the cells reach the terminal whenever the program
// waits (for input, a pause, a tick or a tone), and only the cells that
// changed. The game draws on the terminal's alternate screen; whenever the
// cells hold the start-up screen again (the boss switch, the end of the
// program) the terminal shows its own screen as the shell left it, or a
// cleared screen where the terminal has no alternate screen. On a terminal
// of exactly 24 rows one of the 25 is folded away (row_fold.hpp). The
// cells, cursor and pointer are the screen model every machine keeps
// (devices/screen_model.hpp); this draws it.
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "backends/terminal/cell_look.hpp"
#include "devices/key_translation.hpp"
#include "devices/screen_and_mouse.hpp"
#include "backends/terminal/row_fold.hpp"
#include "backends/terminal/sdl_tones.hpp"
#include "devices/tone_timeline.hpp"
#include "platform/platform.hpp"

namespace tally {

class TerminalPlatform final : public ScreenAndMouse,
                               public KeyboardDevice,
                               public SpeakerDevice,
                               public ClockDevice,
                               public MachineDevice {
 public:
  static constexpr int kRows = ScreenModel::kRows;
  static constexpr int kColumns = ScreenModel::kColumns;
  // The cells at start-up: nothing the game ever writes, so that the cells
  // hold the start-up screen exactly when the game has put it back.
  static constexpr CellWord kStartupCell = 0x0700;

  explicit TerminalPlatform(std::string command_tail);
  // No mouse even where the terminal reports one (--no-mouse); before Open.
  void RefuseMouse() { mouse_refused_ = true; }
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;
  ~TerminalPlatform() override;

  // Takes over the terminal: the signal handlers, curses, the colours and
  // the mouse. Nothing is drawn until the first wait. Throws FatalError when
  // the terminal cannot be used.
  void Open();
  // Gives the terminal back as the shell left it; safe to call more than
  // once and from any state.
  void Restore();
  Platform Devices(FileDevice* files);

  // KeyboardDevice
  bool KeyWaiting() override;
  std::uint8_t TakeKey() override;
  void AwaitInput(double seconds) override;
  // MouseDevice
  bool Reset() override;
  void Read(int& x, int& y, int& buttons) override;
  // SpeakerDevice
  void StartTone(double hertz, double ticks) override;
  void StartAlertTone(double hertz, double ticks) override;
  double SecondsUntilQuiet() override;
  void Beep() override;
  // ClockDevice
  double SecondsSinceMidnight() override;
  LocalDate Today() override;
  double MonotonicSeconds() override;
  void Sleep(double seconds) override;
  void SleepUntilNextTick() override;
  // MachineDevice
  bool MonochromeDisplay() override { return monochrome_; }
  std::string CommandTail() override { return command_tail_; }

  // The game's row left out at 24 rows; 0 when every row is shown.
  int FoldedRowNow() const { return fold_row_; }

 private:
  // The steps of Open.
  void SilenceErrorOutput();
  void StartCurses();
  static std::string WhyCursesRefused(const char* type);
  void ChoosePalette();
  void StartMouse();
  void ArmEmergencyRestore();
  struct Drawn {
    std::uint32_t attributes = 0;  // curses attributes, colour pair included
    short pair = 0;
    bool hidden = false;
  };

  // Puts the cells on display (or the terminal's own screen, or the size
  // notice), drawing only what changed since the last time.
  void Flush();
  // Waits up to `seconds` (no limit when negative) for input or a signal and
  // takes in whatever came. True when a key or a mouse event arrived.
  bool Pump(double seconds, bool flush);
  void ReadInput(bool& got);
  void TakeInput(const TerminalInput& input, bool& got);
  void TakeMouseReport(const MouseReport& report, bool& got);
  void HandleSignals();
  void Suspend();
  void Hangup();

  void ShowOwnScreen();
  void ShowGameScreen();
  void UpdateSize();
  bool LargeEnough() const;
  void DrawNotice();
  void DrawCell(int index, CellWord word);
  // In the terminal's own line-drawing set and ASCII; false when the glyph
  // is to be drawn as it is.
  bool DrawPlainCell(int y, int x, std::uint8_t code, const Drawn& look);
  // The terminal row of a game row (1-based), -1 for the folded one.
  int TerminalRowOf(int row) const;
  // The game row (1-based) shown on a terminal row (0-based).
  int GameRowAt(int terminal_row) const;
  void ChooseFold();
  void SetAllMotion(bool on);
  void ClearWithoutAlternateScreen();
  void CloseIdleSpeaker(double& seconds);

  std::string command_tail_;
  DrawnCells drawn_{kStartupCell};
  int drawn_cursor_ = -2;  // -1 hidden, else the cell index shown; -2 unknown

  bool open_ = false;
  bool own_screen_ = true;  // the terminal's own screen is on display
  bool notice_shown_ = false;
  bool alternate_screen_ = true;  // the terminal keeps its own screen while the game draws
  bool game_drawn_ = false;       // the game's picture has reached the terminal since the last clear
  bool size_changed_ = false;
  int lines_ = 0, columns_ = 0;
  int top_ = 0, left_ = 0;  // where the 80x25 cells start on the terminal
  int fold_row_ = 0;        // the row folded away on 24 rows, else 0
  int fold_choice_ = 0;     // the row that would be folded
  bool cursor_hidden_own_ = false;  // the cursor was hidden over the terminal's own screen
  termios shell_modes_{};
  bool shell_modes_saved_ = false;
  termios key_modes_{};
  int saved_stderr_ = -1;

  bool utf8_locale_ = true;   // curses writes UTF-8
  bool plain_glyphs_ = false;  // frames in the line-drawing set, suits as letters
  Palette palette_ = Palette::kSixteen;
  bool monochrome_ = false;
  std::array<Drawn, 256> looks_{};

  bool mouse_refused_ = false;
  bool mouse_available_ = false;
  bool mouse_reset_ = false;  // the game has reset the mouse: its reports count
  int mouse_buttons_ = 0;  // as reported by the terminal
  bool motion_on_ = false; // motion tracking is switched on in the terminal

  std::deque<std::uint8_t> keys_;
  RawKeyDecoder raw_keys_;

  SdlTones tones_;
  ToneTimeline timeline_;
  double quiet_at_ = 0;  // monotonic time at which the queued tones end
};

}  // namespace tally

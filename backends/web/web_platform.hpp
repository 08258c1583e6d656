// The machine of the game's web page: the 80x25 cells drawn as text in the
// page, the keyboard and the mouse from the page's events, the clock from
// the page's clock, the speaker through the page's audio. The cells,
// cursor and pointer are the screen model every machine keeps
// (devices/screen_model.hpp); this draws it.
//
// The page's script (backends/web/page/tally_page.js) keeps what arrives
// from the player in a queue; the game takes it in whenever it looks for
// input or waits. Every wait gives the page back to the browser until an
// event comes or the wait is over, so that an idle game costs nothing.
// Drawing is batched as on the terminal: the cells reach the page whenever
// the game waits, and only the cells that changed.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

#include "devices/screen_and_mouse.hpp"
#include "devices/tone_timeline.hpp"
#include "platform/platform.hpp"

namespace tally {

class WebPlatform final : public ScreenAndMouse,
                          public KeyboardDevice,
                          public SpeakerDevice,
                          public ClockDevice,
                          public MachineDevice {
 public:
  // The cells before the game has drawn: the page shows a plain page of its
  // own whenever the cells hold this again (the boss switch).
  static constexpr CellWord kStartupCell = 0x0700;

  explicit WebPlatform(std::string command_tail);
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // No mouse for the game, as the terminal's --no-mouse (`?no-mouse`):
  // the game is then played by keys alone.
  void RefuseMouse() { mouse_refused_ = true; }
  Platform Devices(FileDevice* files);
  // The game is over: the last picture and the way it ended on the page.
  void Finish(int status, const std::string& failure);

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
  bool MonochromeDisplay() override { return false; }  // the page always has its colours
  std::string CommandTail() override { return command_tail_; }

 private:
  // Puts the changed cells, the cursor and the pointer on the page.
  void Flush();
  // Takes in what the page has queued; true when a key or a mouse event came.
  bool TakeEvents();
  // Gives the page back to the browser for up to `seconds` (no limit when
  // negative), or until the player does something.
  void WaitForPage(double seconds);

  // Room for a key's value as the browser reports it ("ArrowRight", "é"):
  // the longest of the keys the game takes, and more.
  static constexpr std::size_t kKeyTextSize = 64;

  std::string command_tail_;
  std::array<char, kKeyTextSize> asked_key_{};  // the key the page asks about
  DrawnCells drawn_{kStartupCell};
  int drawn_cursor_ = -2;   // the cell index shown with the cursor, -1 none, -2 not drawn yet
  int drawn_pointer_ = -2;  // likewise for the mouse pointer
  bool drawn_startup_ = false;
  bool drawn_clicks_ = false;

  std::deque<std::uint8_t> keys_;

  bool mouse_refused_ = false;
  bool mouse_reset_ = false;  // the game has reset the mouse: its events count
  bool touched_ = false;  // the last mouse event came from a touch
  int mouse_buttons_ = 0;

  ToneTimeline timeline_;
  double quiet_at_ = 0;
};

}  // namespace tally

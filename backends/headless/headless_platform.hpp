// A scripted machine for the tests: screen cells in memory, keys, clicks and
// mouse moves from a script, a virtual clock that moves only while the game
// waits, and a log of every tone, beep and tick-wait. The screen is the
// model every machine keeps (devices/screen_model.hpp) and the mouse the
// game's own queue of changes (devices/mouse_queue.hpp), so that a test
// clicks through the mouse the game ships.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "devices/screen_and_mouse.hpp"
#include "platform/platform.hpp"

namespace tally {

// Thrown when the game waits for input that the script does not hold.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the game waited for input after the script ran out") {}
};

// Thrown when the game keeps waiting for news from the mouse that it never
// reads: on a real terminal that wait would spin a core.
class GameSpins : public std::runtime_error {
 public:
  GameSpins() : std::runtime_error("the game waited again and again for a mouse change it never read") {}
};

struct ScriptItem {
  enum class Kind { kKey, kMove, kPress, kRelease, kIdle, kClickTogether };
  Kind kind = Kind::kKey;
  std::vector<std::uint8_t> bytes;  // kKey: one byte, or 0 and a scan code
  int column = 0;                   // kMove
  int row = 0;
  int buttons = 0;      // kPress
  double seconds = 0;   // kIdle: the player does nothing for this long
};

struct LogEntry {
  enum class Kind { kTone, kBeep, kTickWait };
  Kind kind = Kind::kTone;
  double hertz = 0;
  double ticks = 0;
  double at = 0;  // virtual seconds since the start
  bool operator==(const LogEntry&) const = default;
};

class HeadlessPlatform final : public ScreenAndMouse,
                               public KeyboardDevice,
                               public SpeakerDevice,
                               public ClockDevice,
                               public MachineDevice,
                               public FileDevice {
 public:
  // The cells before anything is drawn: blanks in grey on black.
  static constexpr CellWord kBlank = 0x0720;

  HeadlessPlatform();
  Platform Devices();

  // --- set-up of the machine -------------------------------------------
  void SetMousePresent(bool present) { mouse_present_ = present; }
  void SetCommandTail(std::string tail) { command_tail_ = std::move(tail); }
  void SetMonochromeDisplay(bool monochrome) { monochrome_display_ = monochrome; }
  void SetLocalTime(LocalDate date, double seconds_since_midnight);
  // The screen the game finds at start-up: a few lines of coloured text.
  void PresetStartupFixture();
  // A cell put on the screen by the test, as if drawn before.
  void WriteCell(int row, int column, CellWord word) { screen_.WriteCell(row, column, word); }
  static std::vector<CellWord> StartupFixture();

  // --- the script ----------------------------------------------------------
  HeadlessPlatform& Key(char c);
  HeadlessPlatform& Keys(const std::string& text);
  HeadlessPlatform& ExtendedKey(std::uint8_t scan_code);
  // A key as a browser reports it (its KeyboardEvent key value and the
  // BrowserKey modifiers), taken as the web page takes it: a key the game
  // does not take never reaches it.
  HeadlessPlatform& PageKey(std::string_view key, unsigned modifiers = 0);
  HeadlessPlatform& MoveTo(int column, int row);
  HeadlessPlatform& Press(int buttons = 1);
  HeadlessPlatform& Release();
  HeadlessPlatform& Click(int column, int row, int buttons = 1);  // move, press, release
  // A press and its release in one report, as terminals often deliver
  // them: both changes wait for the game's reads, one read each.
  HeadlessPlatform& ClickTogether(int column, int row, int buttons = 1);
  HeadlessPlatform& Idle(double seconds);
  bool ScriptDone() const { return script_.empty(); }
  std::size_t ScriptLeft() const { return script_.size(); }

  // --- what the game did ---------------------------------------------------
  const std::vector<LogEntry>& Log() const { return log_; }
  std::vector<LogEntry> Tones() const;
  int CountOf(LogEntry::Kind kind) const;
  void ClearLog() { log_.clear(); }
  double Now() const { return now_; }
  CellWord Cell(int row, int column) const { return screen_.ReadCell(row, column); }
  std::uint8_t CharAt(int row, int column) const { return static_cast<std::uint8_t>(Cell(row, column) & 0xFF); }
  std::uint8_t AttrAt(int row, int column) const { return static_cast<std::uint8_t>(Cell(row, column) >> 8); }
  // Row text from the first to the last column, as UTF-8 glyphs.
  std::string Text(int row, int first = 1, int last = 80) const;
  // The whole screen as UTF-8, 25 lines.
  std::string Dump() const;
  int CursorRowNow() const { return screen_.CursorRow(); }
  int CursorColumnNow() const { return screen_.CursorColumn(); }
  bool CursorShown() const { return screen_.CursorVisible(); }
  bool PointerShown() const { return screen_.PointerShown(); }
  int PointerX() const { return mouse_.X(); }
  int PointerY() const { return mouse_.Y(); }
  std::uint16_t ScreenMask() const { return screen_.ScreenMask(); }
  std::uint16_t PointerMask() const { return screen_.PointerMask(); }

  // --- files in memory -----------------------------------------------------
  struct StoredFile {
    StoredFile(std::string contents = {}, int attribute_bits = 0)  // NOLINT: {bytes, attributes}
        : bytes(std::move(contents)), attributes(attribute_bits) {}
    std::string bytes;
    int attributes = 0;
    // When not empty, what stands there in place of a regular file ("a
    // symbolic link"): every operation on it is refused.
    std::string not_regular;
  };
  std::map<std::string, StoredFile>& Files() { return files_; }
  bool directory_writable = true;     // the probe and every write fail when false
  int fail_writes_after = -1;         // a write of more than this many bytes fails (-1: never)
  std::string write_failure = "No space left on device";  // the failure of such a write
  bool reads_fail = false;            // every read of a file fails with an I/O error
  // Runs when a save has taken the lock, before it reads the file: another
  // game's save that got in just before this one.
  std::function<void()> before_update;

  // KeyboardDevice
  bool KeyWaiting() override { return !keys_.empty(); }
  std::uint8_t TakeKey() override;
  void AwaitInput(double seconds) override;
  // MouseDevice
  bool Reset() override;
  void Read(int& x, int& y, int& buttons) override;
  void DropButtonChanges() override;
  // SpeakerDevice
  void StartTone(double hertz, double ticks) override;
  double SecondsUntilQuiet() override;
  void Beep() override;
  // ClockDevice
  double SecondsSinceMidnight() override;
  LocalDate Today() override;
  double MonotonicSeconds() override { return now_; }
  void Sleep(double seconds) override;
  void SleepUntilNextTick() override;
  // MachineDevice
  bool MonochromeDisplay() override { return monochrome_display_; }
  std::string CommandTail() override { return command_tail_; }
  // FileDevice
  std::string PathOf(const std::string& name) const override { return name; }
  FileStatus CreateIfMissing(const std::string& name, std::string& error) override;
  FileStatus Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                  std::string& error) override;
  FileStatus Update(const std::string& name, int attributes,
                    const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                    std::string& error) override;
  void RemoveStaleCopies(const std::string&) override {}  // a save here never leaves one
  bool SetAttributes(const std::string& name, int attributes) override;
  bool ProbeCreateDelete(const std::string& name) override;

 private:
  static std::size_t Index(int row, int column) { return static_cast<std::size_t>((row - 1) * 80 + (column - 1)); }
  void Apply(const ScriptItem& item);
  // The script's mouse items reach the mouse once the game has reset it,
  // as a terminal's reports do.
  bool MouseCounts() const { return mouse_present_ && mouse_reset_; }
  // The cell the script last moved the mouse to; the pointer's own before.
  int ScriptColumn() const { return script_column_ != 0 ? script_column_ : mouse_.Column(); }
  int ScriptRow() const { return script_row_ != 0 ? script_row_ : mouse_.Row(); }

  std::deque<ScriptItem> script_;
  std::deque<std::uint8_t> keys_;
  std::vector<LogEntry> log_;
  double now_ = 0;
  double quiet_at_ = 0;
  LocalDate date_{1989, 12, 21};
  double midnight_offset_ = 10 * 3600;  // seconds since midnight at virtual time 0
  bool mouse_present_ = false;
  bool mouse_reset_ = false;  // the game has reset the mouse
  int script_column_ = 0, script_row_ = 0;  // 0: no move since the reset
  int unread_wakes_ = 0;  // waits that returned at once on unread changes
  std::string command_tail_;
  bool monochrome_display_ = false;
  std::map<std::string, StoredFile> files_;
};

}  // namespace tally

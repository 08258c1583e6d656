// The platform layer: what the game needs from the machine, one small
// interface per service. The console library (console, machine_settings,
// screen_cells, message_line, mouse_services, disk_services) is the only
// code that talks to the screen, keys, mouse, speaker, clock and machine;
// the score files (scores/, and the lists of records/) read and write
// through the FileDevice they are handed as an argument. The game's screens
// never touch a device.
//
// Three machines implement them: the real terminal (backends/terminal,
// ncursesw and SDL2, with the files of backends/posix), the web page
// (backends/web, with the browser's storage) and the scripted headless
// machine the tests run on (backends/headless).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tally {

using CellWord = std::uint16_t;  // character in the low byte, attribute in the high byte

// The 80x25 text screen as cells. Rows and columns are 1-based.
class ScreenDevice {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  virtual ~ScreenDevice() = default;
  virtual CellWord ReadCell(int row, int column) const = 0;
  virtual void WriteCell(int row, int column, CellWord word) = 0;
  virtual void MoveCursor(int row, int column) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
};

// Typed keys as a byte queue, oldest first. An extended key is queued as two
// bytes: 0 and then its scan code. Enter is 13, Backspace 8, Esc 27. A typed
// character that has no code page 437 code comes as an extended key of its
// own scan code, so that a question can refuse it.
class KeyboardDevice {
 public:
  static constexpr std::uint8_t kNoGlyphScanCode = 0xFF;
  virtual ~KeyboardDevice() = default;
  virtual bool KeyWaiting() = 0;        // never blocks
  virtual std::uint8_t TakeKey() = 0;   // only when KeyWaiting()
  // Blocks until some input (a key or a mouse event) has arrived or the
  // given number of seconds has passed; a negative time means no limit.
  // Returns at once while a mouse button change waits to be read.
  // This is the only place where the game waits for the player.
  virtual void AwaitInput(double seconds) = 0;
};

// The mouse, in driver coordinates: 8 per text column and 8 per text row,
// the cell at row r, column c reported as x = 8(c-1), y = 8(r-1).
class MouseDevice {
 public:
  virtual ~MouseDevice() = default;
  virtual bool Reset() = 0;  // true when a mouse is there; leaves the pointer hidden
  virtual void ShowPointer() = 0;
  virtual void HidePointer() = 0;
  // Position and buttons (bit 0 left, bit 1 right, bit 2 middle). A press
  // and its release are never reported by the same read.
  virtual void Read(int& x, int& y, int& buttons) = 0;
  // Drops the button changes not read yet: the buttons read next are the
  // mouse's own at that moment. Every wait that only a key answers calls
  // it, so that a click made meanwhile neither wakes that wait again and
  // again nor answers a later question that takes clicks.
  virtual void DropButtonChanges() = 0;
  virtual void Place(int x, int y) = 0;  // clamped into the limits
  virtual void SetLimits(int min_x, int max_x, int min_y, int max_y) = 0;
  // The pointer cell shows (cell AND screen_mask) XOR pointer_mask.
  virtual void SetTextPointer(std::uint16_t screen_mask, std::uint16_t pointer_mask) = 0;
};

// Tones are queued one after the other.
class SpeakerDevice {
 public:
  virtual ~SpeakerDevice() = default;
  virtual void StartTone(double hertz, double ticks) = 0;
  // A tone that tells the player something was refused. A machine that
  // cannot sound it rings the terminal's bell instead.
  virtual void StartAlertTone(double hertz, double ticks) { StartTone(hertz, ticks); }
  virtual double SecondsUntilQuiet() = 0;  // how long the queued tones still sound
  virtual void Beep() = 0;
};

struct LocalDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// Time. One tick of the system clock is 1/18.2065 s (0x1800B0 ticks a day).
class ClockDevice {
 public:
  static constexpr double kTicksPerSecond = 1193180.0 / 65536.0;
  virtual ~ClockDevice() = default;
  virtual double SecondsSinceMidnight() = 0;  // local time
  virtual LocalDate Today() = 0;              // local date
  virtual double MonotonicSeconds() = 0;      // for measuring pauses
  virtual void Sleep(double seconds) = 0;
  // Sleeps until the tick counter has moved on from the value it had at the
  // call: the tick-wait of the system clock.
  virtual void SleepUntilNextTick() = 0;
};

// What the machine tells the game about itself and what DOS passed on the
// command line.
class MachineDevice {
 public:
  virtual ~MachineDevice() = default;
  // True when the display shows no colours: the game then draws in its
  // monochrome scheme.
  virtual bool MonochromeDisplay() = 0;
  virtual std::string CommandTail() = 0;  // the command line after the program name
};

// How a file operation ended.
enum class FileStatus {
  kDone,
  kMissing,  // there is no file of that name
  kRefused,  // something that is no regular file has the name: a symbolic link (dangling or not), a FIFO, a
             // device, a directory; it is never followed, opened for writing, changed or replaced
  kFailed,   // the system could not do it: permissions, a full or read-only disk, an I/O error, a file too
             // large, a lock held too long by another program
};

// The bytes of a file, read piece by piece.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `buffer`: how many were read, 0 at the end of the
  // file, -1 when the read failed.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
};

// The files of the score directory (the current one unless the player named
// another). Every call reports failure instead of throwing; `error` then
// names the failure in words. Names carry no directory.
class FileDevice {
 public:
  virtual ~FileDevice() = default;
  // The name as a message to the player should give it.
  virtual std::string PathOf(const std::string& name) const = 0;
  // Creates the file, empty, when it is missing; leaves an existing file alone.
  virtual FileStatus CreateIfMissing(const std::string& name, std::string& error) = 0;
  // Hands the file's bytes to `reader` as a source; a read that fails on the
  // way makes the whole call fail.
  virtual FileStatus Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                          std::string& error) = 0;
  // Under an exclusive lock on the file, so that games saving at the same
  // time take turns: hands `update` the file's bytes as they are now (none
  // when it is missing); when it gives true, `replacement` becomes the file's
  // contents whole, with the DOS attribute bits `attributes`. The old
  // contents stay exactly as they were when anything fails.
  virtual FileStatus Update(const std::string& name, int attributes,
                            const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                            std::string& error) = 0;
  // Removes the copies of the named file that a save killed halfway left
  // behind, when no save of that file is under way. (Update does it for the
  // file it saves.)
  virtual void RemoveStaleCopies(const std::string& name) = 0;
  // DOS attribute bits: 1 read-only, 2 hidden, 4 system, 32 archive.
  virtual bool SetAttributes(const std::string& name, int attributes) = 0;
  // Creates, closes and deletes the named scratch file; true when all of it worked.
  virtual bool ProbeCreateDelete(const std::string& name) = 0;
};

// The whole machine as the console services see it.
struct Platform {
  ScreenDevice* screen = nullptr;
  KeyboardDevice* keyboard = nullptr;
  MouseDevice* mouse = nullptr;
  SpeakerDevice* speaker = nullptr;
  ClockDevice* clock = nullptr;
  MachineDevice* machine = nullptr;
  FileDevice* files = nullptr;
};

// The devices of a machine that is every device at once, its screen and its
// files apart.
template <class Machine>
Platform PlatformOf(Machine& machine, ScreenDevice& screen, FileDevice* files) {
  Platform p;
  p.screen = &screen;
  p.keyboard = &machine;
  p.mouse = &machine;
  p.speaker = &machine;
  p.clock = &machine;
  p.machine = &machine;
  p.files = files;
  return p;
}

}  // namespace tally

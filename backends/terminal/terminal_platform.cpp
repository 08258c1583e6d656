#include "backends/terminal/terminal_platform.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>

#include "backends/terminal/signal_pipe.hpp"
#include "backends/terminal/terminfo_text.hpp"
#include "platform/code_page.hpp"
#include "platform/program_end.hpp"

namespace tally {

namespace {

constexpr double kEscapeWait = 0.025;       // the rest of an escape sequence comes within this
constexpr int kSequenceReads = 64;           // reads at most that one sequence may take
constexpr double kSpeakerIdleSeconds = 0.5;  // quiet this long, the audio device is closed: it costs CPU while open

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

void WriteOut(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t done = write(STDOUT_FILENO, text, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
}

// The cursor over the terminal's own screen, where curses does not draw.
void ShowTerminalCursor(bool shown) {
  const char* sequence = tigetstr(shown ? "cnorm" : "civis");
  if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) WriteOut(sequence);
}

// The DEC terminals and their emulations by name (vt52, vt100, vt220...):
// their character set is ASCII and the line-drawing set.
bool DecTerminal(const char* type) {
  return type[0] == 'v' && type[1] == 't' && type[2] >= '0' && type[2] <= '9';
}

// The characters of the bytes 128-255 in the locale's own character set.
std::array<char32_t, 128> LocaleBytes() {
  std::array<char32_t, 128> characters{};
  for (int byte = 128; byte < 256; ++byte) {
    const wint_t wide = btowc(byte);
    characters[static_cast<std::size_t>(byte - 128)] = wide == WEOF ? 0 : static_cast<char32_t>(wide);
  }
  return characters;
}

timespec TimeSpecOf(double seconds) {
  timespec ts{};
  if (seconds <= 0) return ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  if (ts.tv_nsec >= 1000000000L) ts.tv_nsec = 999999999L;
  return ts;
}

}  // namespace

TerminalPlatform::TerminalPlatform(std::string command_tail)
    : ScreenAndMouse(kStartupCell), command_tail_(std::move(command_tail)) {}

TerminalPlatform::~TerminalPlatform() { Restore(); }

Platform TerminalPlatform::Devices(FileDevice* files) { return PlatformOf(*this, screen_, files); }

// --- taking the terminal and giving it back ---------------------------------

void TerminalPlatform::Open() {
  if (open_) return;
  InstallSignalPipe();
  if (SignalPipeFd() < 0) throw FatalError("cannot set up the signal handling");
  if (tcgetattr(STDIN_FILENO, &shell_modes_) == 0) shell_modes_saved_ = true;
  SilenceErrorOutput();
  StartCurses();
  ChoosePalette();
  StartMouse();
  lines_ = LINES;
  columns_ = COLS;
  size_changed_ = true;
  ArmEmergencyRestore();
}

// Whatever libraries print on the error output would land on the game's
// screen: it goes nowhere until the terminal is given back.
void TerminalPlatform::SilenceErrorOutput() {
  saved_stderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere >= 0) {
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
  }
}

// Curses on the terminal of TERM, in raw mode, with the game reading the
// keys itself; a terminal that cannot place the cursor is refused.
void TerminalPlatform::StartCurses() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') throw FatalError("the terminal type is not known: TERM is not set");
  // Curses writes in the locale's character set. Where that is not UTF-8,
  // or the terminal is a DEC one that shows no Unicode, the frames are drawn
  // in the terminal's own line-drawing set and the suits as letters.
  utf8_locale_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  plain_glyphs_ = !utf8_locale_ || DecTerminal(type);
  if (!utf8_locale_) raw_keys_.UseLocaleBytes(LocaleBytes());
  if (newterm(nullptr, stdout, stdin) == nullptr) throw FatalError(WhyCursesRefused(type));
  open_ = true;
  own_screen_ = false;
  const char* place = tigetstr("cup");
  if (place == nullptr || place == reinterpret_cast<char*>(-1) || *place == '\0')
    throw FatalError(std::string("the terminal type \"") + type + "\" cannot place the cursor");
  const char* alternate = tigetstr("smcup");
  alternate_screen_ = alternate != nullptr && alternate != reinterpret_cast<char*>(-1) && *alternate != '\0';
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // The keypad's and the mouse's reports are decoded by the game, which
  // reads the terminal itself; curses never reads it, nor looks ahead at
  // it while it draws.
  keypad(stdscr, TRUE);
  typeahead(-1);
  leaveok(stdscr, FALSE);
}

// Curses takes the size from COLUMNS and LINES when they are set, and
// refuses a size it cannot hold: that, not the type, is then what failed.
std::string TerminalPlatform::WhyCursesRefused(const char* type) {
  std::string size;
  for (const char* name : {"COLUMNS", "LINES"}) {
    if (!Set(name)) continue;
    if (!size.empty()) size += ' ';
    size.append(name).append("=").append(std::getenv(name));
  }
  if (!size.empty() && size.size() <= 64) return "the terminal size in the environment (" + size + ") cannot be used";
  if (!size.empty()) return "the terminal size in the environment (COLUMNS, LINES) cannot be used";
  return std::string("the terminal type \"") + type + "\" is not known";
}

// Colours: with 256, the ones nearest to the VGA display's (unless the
// player keeps the terminal's own palette); sixteen where the terminal has
// them, bright as bold with eight, none at all with fewer or when the
// player asks for none. Then the look of each of the 256 attribute bytes.
void TerminalPlatform::ChoosePalette() {
  const int colours = tigetnum("colors");
  monochrome_ = Set("NO_COLOR") || colours < 8;
  palette_ = Palette::kNone;
  if (!monochrome_ && has_colors() && start_color() == OK) {
    if (COLORS >= 256 && COLOR_PAIRS >= 129 && !Set("TMOSAICS_OWN_PALETTE")) {
      palette_ = Palette::kVga256;
    } else if (COLORS >= 16 && COLOR_PAIRS >= 129) {
      palette_ = Palette::kSixteen;
    } else if (COLOR_PAIRS >= 64) {
      palette_ = Palette::kEight;
    }
  }
  if (palette_ == Palette::kNone) monochrome_ = true;
  for (int attribute = 0; attribute < 256; ++attribute) {
    const CellLook look = LookOf(static_cast<std::uint8_t>(attribute), palette_);
    const int pair = PairOf(look, palette_);
    if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(look.foreground), static_cast<short>(look.background));
    attr_t attributes = A_NORMAL;
    if (look.bold) attributes |= A_BOLD;
    if (look.blink) attributes |= A_BLINK;
    if (look.reverse) attributes |= A_REVERSE;
    if (look.underline) attributes |= A_UNDERLINE;
    looks_[static_cast<std::size_t>(attribute)] = {static_cast<std::uint32_t>(attributes), static_cast<short>(pair), look.hidden};
  }
}

// The mouse: the terminal must be able to report it, and the player may
// switch it off.
void TerminalPlatform::StartMouse() {
  const char* report = tigetstr("kmous");
  const bool reports = report != nullptr && report != reinterpret_cast<char*>(-1) && *report != '\0';
  if (reports && !mouse_refused_ && !Set("TMOSAICS_NO_MOUSE")) {
    const mmask_t got = mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);
    mouse_available_ = got != 0 && has_mouse();
    if (!mouse_available_) mousemask(0, nullptr);
  }
}

// Should the program fault, the terminal is put back as far as a signal
// handler can: the mouse reports off, plain text, the cursor shown, the
// terminal's own screen, the shell's modes.
void TerminalPlatform::ArmEmergencyRestore() {
  std::string emergency = mouse_available_ ? "\033[?1006l\033[?1003l\033[?1002l\033[?1000l" : "";
  emergency += CapabilityText("sgr0") + CapabilityText("cnorm");
  emergency += alternate_screen_ ? CapabilityText("rmcup") : CapabilityText("clear");
  ArmFaultRestore(shell_modes_saved_ ? &shell_modes_ : nullptr, emergency);
}

void TerminalPlatform::Restore() {
  DisarmFaultRestore();
  if (open_) {
    open_ = false;
    if (own_screen_) {
      if (shell_modes_saved_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes_);
      if (cursor_hidden_own_) ShowTerminalCursor(true);
      cursor_hidden_own_ = false;
    } else {
      SetAllMotion(false);
      endwin();
      ClearWithoutAlternateScreen();
    }
  }
  tones_.Close();
  if (saved_stderr_ >= 0) {
    dup2(saved_stderr_, STDERR_FILENO);
    close(saved_stderr_);
    saved_stderr_ = -1;
  }
}

void TerminalPlatform::ClearWithoutAlternateScreen() {
  // Without an alternate screen the game draws over the terminal's own
  // screen, which cannot come back: it is cleared instead, so that the
  // shell is never left under the game's last picture.
  if (alternate_screen_ || !game_drawn_) return;
  game_drawn_ = false;
  WriteOut(CapabilityText("clear").c_str());
}

void TerminalPlatform::SetAllMotion(bool on) {
  if (!mouse_available_ || motion_on_ == on) return;
  // Curses asks only for clicks; motion tracking is switched on by hand.
  WriteOut(on ? "\033[?1003h" : "\033[?1003l");
  motion_on_ = on;
}

// --- the screen --------------------------------------------------------------

bool TerminalPlatform::LargeEnough() const { return lines_ >= kRows - 1 && columns_ >= kColumns; }

int TerminalPlatform::TerminalRowOf(int row) const {
  if (fold_row_ == 0) return top_ + row - 1;
  if (row == fold_row_) return -1;
  return row < fold_row_ ? row - 1 : row - 2;
}

int TerminalPlatform::GameRowAt(int terminal_row) const {
  int row = terminal_row - top_ + 1;
  if (fold_row_ != 0 && row >= fold_row_) ++row;
  return row;
}

void TerminalPlatform::ChooseFold() {
  // The choice is kept up at every size, so that the row folded at 24 rows
  // does not depend on what sizes the window had meanwhile.
  fold_choice_ = FoldedRow(screen_.AllCells(), fold_choice_);
  const int fold = lines_ < kRows ? fold_choice_ : 0;
  if (fold == fold_row_) return;
  fold_row_ = fold;
  // Every row moves: the whole screen is drawn anew, the terminal cleared.
  drawn_.Forget();
  clearok(curscr, TRUE);
}

void TerminalPlatform::UpdateSize() {
  size_changed_ = false;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  lines_ = LINES;
  columns_ = COLS;
  top_ = std::max(0, (lines_ - kRows) / 2);
  left_ = std::max(0, (columns_ - kColumns) / 2);
  drawn_.Forget();
  notice_shown_ = false;
  clearok(curscr, TRUE);
}

void TerminalPlatform::DrawCell(int index, CellWord word) {
  const Drawn& look = looks_[word >> 8];
  const int y = TerminalRowOf(index / kColumns + 1);
  if (y < 0) return;
  const int x = left_ + index % kColumns;
  const auto code = static_cast<std::uint8_t>(word & 0xFF);
  if (plain_glyphs_ && DrawPlainCell(y, x, look.hidden ? std::uint8_t{' '} : code, look)) return;
  wchar_t text[2] = {look.hidden ? L' ' : static_cast<wchar_t>(GlyphOf(code)), L'\0'};
  cchar_t cell;
  setcchar(&cell, text, static_cast<attr_t>(look.attributes), look.pair, nullptr);
  mvwadd_wch(stdscr, y, x, &cell);  // ERR at the terminal's last cell is harmless
}

namespace {

chtype LineDrawingCharacter(LineDrawing line) {
  switch (line) {
    case LineDrawing::kHorizontal: return ACS_HLINE;
    case LineDrawing::kVertical: return ACS_VLINE;
    case LineDrawing::kUpperLeft: return ACS_ULCORNER;
    case LineDrawing::kUpperRight: return ACS_URCORNER;
    case LineDrawing::kLowerLeft: return ACS_LLCORNER;
    case LineDrawing::kLowerRight: return ACS_LRCORNER;
    case LineDrawing::kTeeRight: return ACS_LTEE;
    case LineDrawing::kTeeLeft: return ACS_RTEE;
    case LineDrawing::kTeeDown: return ACS_TTEE;
    case LineDrawing::kTeeUp: return ACS_BTEE;
    case LineDrawing::kCross: return ACS_PLUS;
    case LineDrawing::kShade: return ACS_CKBOARD;
    case LineDrawing::kBlock: return ACS_BLOCK;
    case LineDrawing::kNone: break;
  }
  return ' ';
}

}  // namespace

bool TerminalPlatform::DrawPlainCell(int y, int x, std::uint8_t code, const Drawn& look) {
  const PlainGlyph glyph = PlainGlyphOf(code);
  // A glyph the locale's own character set has (é in Latin-1, say) is
  // drawn as it is.
  if (glyph.locale_may_have && !utf8_locale_ && wctob(static_cast<wint_t>(GlyphOf(code))) != EOF) return false;
  const chtype character =
      glyph.line != LineDrawing::kNone ? LineDrawingCharacter(glyph.line) : static_cast<unsigned char>(glyph.text);
  mvwaddch(stdscr, y, x, character | static_cast<chtype>(look.attributes) | static_cast<chtype>(COLOR_PAIR(look.pair)));
  return true;
}

void TerminalPlatform::DrawNotice() {
  wattrset(stdscr, A_NORMAL);
  werase(stdscr);
  // Short lines, so that the notice fits even a narrow window.
  const std::string lines[] = {
      "Tally Mosaics needs 80x24 or more;",
      "this terminal is " + std::to_string(columns_) + "x" + std::to_string(lines_) + ".",
      "Please enlarge it.",
      "Press Q to quit",
  };
  const int count = static_cast<int>(std::size(lines));
  const int row = std::max(0, (lines_ - count) / 2);
  for (int k = 0; k < count && row + k < lines_; ++k) {
    const std::string& line = lines[k];
    const int column = std::max(0, (columns_ - static_cast<int>(line.size())) / 2);
    mvwaddnstr(stdscr, row + k, column, line.c_str(), std::max(0, columns_ - column));
  }
  curs_set(0);
  drawn_cursor_ = -2;
  wnoutrefresh(stdscr);
  doupdate();
  game_drawn_ = true;
  SetAllMotion(true);
  notice_shown_ = true;
  drawn_.Forget();
}

void TerminalPlatform::ShowOwnScreen() {
  SetAllMotion(false);
  def_prog_mode();
  endwin();
  ClearWithoutAlternateScreen();
  own_screen_ = true;
  drawn_cursor_ = -2;  // the shell's screen has its own cursor
  // The game's cursor stays hidden over it when the game hid it (the boss
  // switch), until the game shows its own screen again.
  cursor_hidden_own_ = !screen_.CursorVisible();
  if (cursor_hidden_own_) ShowTerminalCursor(false);
  // Keys are read straight from the terminal meanwhile: reading them through
  // curses would bring the game's screen back.
  tcgetattr(STDIN_FILENO, &shell_modes_);
  shell_modes_saved_ = true;
  key_modes_ = shell_modes_;
  key_modes_.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  key_modes_.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  key_modes_.c_cc[VMIN] = 1;
  key_modes_.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &key_modes_);
}

void TerminalPlatform::ShowGameScreen() {
  tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes_);
  cursor_hidden_own_ = false;  // curses sets the cursor again with the next update
  own_screen_ = false;
  size_changed_ = true;  // the size may have changed meanwhile; everything is drawn again
}

void TerminalPlatform::Flush() {
  if (!open_) return;
  if (screen_.HoldsStartup()) {
    if (!own_screen_) ShowOwnScreen();
    return;
  }
  if (own_screen_) ShowGameScreen();
  if (size_changed_) UpdateSize();
  if (!LargeEnough()) {
    if (!notice_shown_) DrawNotice();
    return;
  }
  ChooseFold();
  bool any = false;
  if (!drawn_.Valid()) {
    wattrset(stdscr, A_NORMAL);
    werase(stdscr);
    any = true;
  }
  const int pointer = PointerIndex(mouse_reset_);
  for (int index = 0; index < ScreenModel::kCells; ++index) {
    const CellWord word = screen_.Shown(index, pointer);
    if (!drawn_.Stale(index, word)) continue;
    DrawCell(index, word);
    drawn_.Record(index, word);
    any = true;
  }
  drawn_.MarkValid();
  // A cursor on the folded row is not shown.
  const int cursor_row = screen_.CursorRow();
  const int cursor = TerminalRowOf(cursor_row) >= 0 ? screen_.CursorIndex() : -1;
  if (any || cursor != drawn_cursor_) {
    if ((cursor < 0) != (drawn_cursor_ < 0) || drawn_cursor_ == -2) curs_set(cursor < 0 ? 0 : 1);
    if (cursor >= 0) wmove(stdscr, TerminalRowOf(cursor_row), left_ + screen_.CursorColumn() - 1);
    drawn_cursor_ = cursor;
    wnoutrefresh(stdscr);
    doupdate();
    game_drawn_ = true;
    // The first screen is up: the speaker gets ready meanwhile.
    tones_.Prepare();
  }
  SetAllMotion(true);
}

// --- waiting and input -------------------------------------------------------

bool TerminalPlatform::Pump(double seconds, bool flush) {
  if (flush) Flush();
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalPipeFd(), POLLIN, 0}};
  const timespec timeout = TimeSpecOf(seconds);
  const int ready = ppoll(fds, 2, seconds < 0 ? nullptr : &timeout, nullptr);
  bool got = false;
  if (ready <= 0) return false;
  // A terminal that has gone reports its input as ready too, with nothing
  // in it: the hang-up comes first.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) Hangup();
  if (fds[0].revents & POLLIN) ReadInput(got);
  if (fds[1].revents & POLLIN) HandleSignals();
  return got;
}

void TerminalPlatform::Hangup() { throw ProgramEnd{128 + SIGHUP}; }

// Keys and mouse reports are read straight from the terminal and decoded
// by the game's own decoder, also while curses draws: curses would pass an
// escape sequence it does not know on byte by byte, and wrap the numbers of
// a mouse report far off the screen round onto it.
void TerminalPlatform::ReadInput(bool& got) {
  char bytes[256];
  const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
  // Input ready and nothing to read: the end of the input (the terminal has
  // gone, or standard input is /dev/null or a file).
  if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) Hangup();
  if (count > 0) raw_keys_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)));
  while (auto input = raw_keys_.NextInput(false)) TakeInput(*input, got);
  // The rest of a sequence comes within moments; a sequence still
  // unfinished when nothing more comes stands for what it starts with (a
  // lone Esc is the Esc key). However long the sequence, the wait is
  // bounded.
  for (int reads = 0; raw_keys_.Unfinished() && reads < kSequenceReads; ++reads) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const timespec wait = TimeSpecOf(kEscapeWait);
    if (ppoll(&fd, 1, &wait, nullptr) <= 0 || !(fd.revents & POLLIN)) break;
    const ssize_t more = read(STDIN_FILENO, bytes, sizeof bytes);
    if (more <= 0) break;
    raw_keys_.Feed(std::string_view(bytes, static_cast<std::size_t>(more)));
    while (auto input = raw_keys_.NextInput(false)) TakeInput(*input, got);
  }
  while (auto input = raw_keys_.NextInput(true)) TakeInput(*input, got);
}

void TerminalPlatform::TakeInput(const TerminalInput& input, bool& got) {
  if (input.mouse) {
    TakeMouseReport(*input.mouse, got);
    return;
  }
  switch (input.key.kind) {
    case KeyMeaning::Kind::kNothing:
      return;
    case KeyMeaning::Kind::kInterrupt:
      throw ProgramEnd{128 + SIGINT};
    case KeyMeaning::Kind::kSuspend:
      Suspend();
      return;
    case KeyMeaning::Kind::kKey:
      break;
  }
  // While the size notice stands in for the game, its keys are not the
  // game's; Q leaves.
  if (!own_screen_ && !LargeEnough()) {
    if (input.key.bytes == "q" || input.key.bytes == "Q") throw ProgramEnd{0};
    return;
  }
  for (char byte : input.key.bytes) keys_.push_back(static_cast<std::uint8_t>(byte));
  got = true;
}

void TerminalPlatform::TakeMouseReport(const MouseReport& report, bool& got) {
  // Over the terminal's own screen, under the size notice, or before the
  // game has reset its mouse, reports mean nothing.
  if (!mouse_available_ || !mouse_reset_ || own_screen_ || !LargeEnough()) return;
  // A number past any terminal's size is no cell at all: the report is
  // dropped. Reports from just outside the game's cells (a larger
  // terminal) count as their nearest edge.
  if (report.column >= MouseReport::kFar || report.row >= MouseReport::kFar) return;
  const int column = std::clamp(report.column - left_, 0, 1 + kColumns);
  const int terminal_row = std::clamp(report.row - 1, -1, lines_);
  const int row = std::clamp(GameRowAt(terminal_row), 0, 1 + kRows);
  // The terminal numbers the buttons left, middle, right; the game's bits
  // are left 1, right 2, middle 4.
  static constexpr int kBits[3] = {1, 4, 2};
  switch (report.action) {
    case MouseReport::Action::kMove:
      mouse_.MovedTo(column, row);
      break;
    case MouseReport::Action::kPress: {
      const int bit = kBits[std::clamp(report.button, 0, 2)];
      mouse_buttons_ |= bit;
      mouse_.ButtonsChanged(column, row, mouse_buttons_);
      break;
    }
    case MouseReport::Action::kRelease: {
      const int up = report.button < 0 ? 7 : kBits[std::clamp(report.button, 0, 2)];
      if ((mouse_buttons_ & up) == 0) {
        mouse_.MovedTo(column, row);  // nothing was down: only the pointer moves
        break;
      }
      mouse_buttons_ &= ~up;
      mouse_.ButtonsChanged(column, row, mouse_buttons_);
      break;
    }
  }
  got = true;
}

void TerminalPlatform::HandleSignals() {
  int end = 0;
  for (int number : TakeSignals()) {
    switch (number) {
      case SIGWINCH:
        size_changed_ = true;
        break;
      case SIGCONT:
        // Continued after a stop that was not ours (SIGSTOP): the shell may
        // have changed the terminal's modes meanwhile.
        if (open_) {
          if (own_screen_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &key_modes_);
          } else {
            reset_prog_mode();
            motion_on_ = false;
          }
        }
        size_changed_ = true;
        break;
      case SIGTSTP:
        Suspend();
        break;
      default:
        if (end == 0) end = number;
        break;
    }
  }
  if (end != 0) throw ProgramEnd{128 + end};
  if (size_changed_) Flush();
}

void TerminalPlatform::Suspend() {
  if (!open_) {
    StopAsSuspended();
    return;
  }
  const bool own = own_screen_;
  if (own) {
    tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes_);
    if (cursor_hidden_own_) ShowTerminalCursor(true);  // the shell gets its cursor meanwhile
  } else {
    SetAllMotion(false);
    def_prog_mode();
    endwin();
  }
  StopAsSuspended();
  if (own) {
    tcsetattr(STDIN_FILENO, TCSANOW, &key_modes_);
    if (cursor_hidden_own_) ShowTerminalCursor(false);
  } else {
    // Curses comes back with the next update; everything is drawn again.
    size_changed_ = true;
    drawn_cursor_ = -2;
    Flush();
  }
}

bool TerminalPlatform::KeyWaiting() {
  if (keys_.empty()) Pump(0, false);
  return !keys_.empty();
}

std::uint8_t TerminalPlatform::TakeKey() {
  if (keys_.empty()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void TerminalPlatform::CloseIdleSpeaker(double& seconds) {
  if (!tones_.IsOpen()) return;
  const double now = MonotonicSeconds();
  const double idle_at = quiet_at_ + kSpeakerIdleSeconds;
  if (now >= idle_at && tones_.QueuedSeconds() <= 0) {
    tones_.Close();
    timeline_.Forget();
    return;
  }
  const double until = std::max(0.1, idle_at - now);
  if (seconds < 0 || seconds > until) seconds = until;
}

void TerminalPlatform::AwaitInput(double seconds) {
  if (mouse_.ChangePending()) {  // the next read of the mouse has news
    Flush();
    return;
  }
  const bool limited = seconds >= 0;
  const double deadline = MonotonicSeconds() + (limited ? seconds : 0);
  do {
    double wait = limited ? std::max(0.0, deadline - MonotonicSeconds()) : -1;
    CloseIdleSpeaker(wait);
    if (Pump(wait, true)) return;
  } while (!limited || MonotonicSeconds() < deadline);
}

// --- the mouse ---------------------------------------------------------------

bool TerminalPlatform::Reset() {
  ResetMouse();
  mouse_reset_ = mouse_available_;
  return mouse_available_;
}

void TerminalPlatform::Read(int& x, int& y, int& buttons) { mouse_.Read(x, y, buttons); }

// --- the speaker -------------------------------------------------------------

void TerminalPlatform::StartTone(double hertz, double ticks) {
  Flush();
  const double seconds = ticks / kTicksPerSecond;
  if (!(seconds > 0)) return;
  // The tone starts now on the timeline, however long the device takes to
  // open; without any device the timeline alone keeps the timing.
  const double now = MonotonicSeconds();
  const int rate = tones_.Ready() ? tones_.SampleRate() : 0;
  const ToneTimeline::Placement placement = timeline_.Place(now, seconds, rate);
  quiet_at_ = placement.end;
  tones_.Queue(hertz, placement.silence, placement.samples);
}

void TerminalPlatform::StartAlertTone(double hertz, double ticks) {
  StartTone(hertz, ticks);
  if (!tones_.Audible()) Beep();
}

// The timeline says when the tones end; the device's queue runs a little
// behind it so that tones that follow one another are never apart.
double TerminalPlatform::SecondsUntilQuiet() { return std::max(0.0, quiet_at_ - MonotonicSeconds()); }

void TerminalPlatform::Beep() {
  Flush();
  if (!open_ || own_screen_) {
    WriteOut("\a");
  } else {
    beep();
  }
}

// --- the clock -----------------------------------------------------------------

double TerminalPlatform::SecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + static_cast<double>(now.tv_nsec) * 1e-9;
}

LocalDate TerminalPlatform::Today() {
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

double TerminalPlatform::MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void TerminalPlatform::Sleep(double seconds) {
  const double deadline = MonotonicSeconds() + std::max(0.0, seconds);
  do {
    Pump(std::max(0.0, deadline - MonotonicSeconds()), true);
  } while (MonotonicSeconds() < deadline);
}

void TerminalPlatform::SleepUntilNextTick() {
  const auto tick = [this] { return std::floor(SecondsSinceMidnight() * kTicksPerSecond); };
  const double seen = tick();
  // A sleep that ends before the counter has moved on sleeps again.
  do {
    const double now = SecondsSinceMidnight();
    Sleep((std::floor(now * kTicksPerSecond) + 1) / kTicksPerSecond - now + 0.0002);
  } while (tick() == seen);
}

}  // namespace tally

#include "console/console_operations.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cards/game_random.hpp"

namespace tally {

namespace {

struct ConsoleState {
  Platform platform;
  int row = 1;
  int column = 1;
  bool visible = true;
  int foreground = 7;
  int background = 0;
  GameGenerator generator{0};
  std::function<double()> random_source;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

void SyncCursor() {
  auto& s = State();
  s.platform.screen->MoveCursor(s.row, s.column);
  s.platform.screen->SetCursorVisible(s.visible);
}

// Writes one character at the cursor and moves the cursor on, without ever
// scrolling the screen.
void PutCharacter(std::uint8_t code) {
  auto& s = State();
  s.platform.screen->WriteCell(s.row, s.column, static_cast<CellWord>(code | (CurrentAttribute() << 8)));
  if (s.column < ScreenDevice::kColumns) {
    ++s.column;
  } else if (s.row < ScreenDevice::kRows) {
    s.column = 1;
    ++s.row;
  }
}

void NewLine() {
  auto& s = State();
  s.column = 1;
  if (s.row < ScreenDevice::kRows) ++s.row;
}

enum class LineVerdict { kAccepted, kRefused };

LineVerdict ParseLine(const std::string& line, std::string& text) {
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos) {
    text.clear();
    return LineVerdict::kAccepted;
  }
  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string::npos) {
      text = line.substr(i + 1);
      return LineVerdict::kAccepted;
    }
    text = line.substr(i + 1, close - i - 1);
    const bool only_blanks = line.find_first_not_of(" \t", close + 1) == std::string::npos;
    return only_blanks ? LineVerdict::kAccepted : LineVerdict::kRefused;
  }
  text = line.substr(i);
  if (text.find(',') != std::string::npos) return LineVerdict::kRefused;
  const std::size_t last = text.find_last_not_of(' ');
  text.erase(last + 1);
  return LineVerdict::kAccepted;
}

// Reads the keys of one line from the cursor on, echoing them, until Enter.
std::string TypeLine(const std::function<void()>& refuse) {
  const int row = CursorRow();
  const int start = CursorColumn();
  std::string line;
  for (;;) {
    const std::uint8_t key = WaitKey();
    if (key == 0) {
      // The scan code of an extended key: no character for the line.
      if (WaitKey() == KeyboardDevice::kNoGlyphScanCode && refuse) refuse();
      continue;
    }
    if (key == kEnterKey) return line;
    if (key == kBackspaceKey) {
      if (!line.empty()) {
        line.pop_back();
        PlaceCursor(row, start + static_cast<int>(line.size()));
        WriteText(" ");
        PlaceCursor(row, start + static_cast<int>(line.size()));
      }
      continue;
    }
    const bool typable = key >= 32 || key == '\t';
    const bool room = start + static_cast<int>(line.size()) <= ScreenDevice::kColumns;
    if (!typable || !room) continue;
    line += static_cast<char>(key);
    WriteText(std::string(1, key == '\t' ? ' ' : static_cast<char>(key)));
    PlaceCursor(row, start + static_cast<int>(line.size()));
  }
}

}  // namespace

void InstallPlatform(const Platform& platform) {
  auto& s = State();
  s = ConsoleState{};
  s.platform = platform;
  SyncCursor();
}

const Platform& ThePlatform() { return State().platform; }

// The terminal is always in text mode: there is nothing to switch.
void SelectTextMode() {}

void PlaceCursor(std::optional<int> row, std::optional<int> column, std::optional<int> visible) {
  auto& s = State();
  if (row) s.row = std::clamp(*row, 1, ScreenDevice::kRows);
  if (column) s.column = std::clamp(*column, 1, ScreenDevice::kColumns);
  if (visible) s.visible = *visible != 0;
  SyncCursor();
}

int CursorRow() { return State().row; }
int CursorColumn() { return State().column; }
bool CursorVisible() { return State().visible; }

void SetColours(int foreground, int background) {
  State().foreground = foreground;
  State().background = background;
}

std::uint8_t CurrentAttribute() {
  const auto& s = State();
  return static_cast<std::uint8_t>((s.foreground & 15) | ((s.background & 7) << 4) | ((s.foreground & 16) ? 0x80 : 0));
}

void ClearScreen() {
  auto& s = State();
  const auto blank = static_cast<CellWord>(' ' | (CurrentAttribute() << 8));
  for (int row = 1; row <= ScreenDevice::kRows; ++row)
    for (int column = 1; column <= ScreenDevice::kColumns; ++column) s.platform.screen->WriteCell(row, column, blank);
  s.row = 1;
  s.column = 1;
  SyncCursor();
}

void WriteText(std::string_view text, bool newline) {
  for (char c : text) PutCharacter(static_cast<std::uint8_t>(c));
  if (newline) NewLine();
  SyncCursor();
}

void WriteNumberField(std::string_view field_template, int value) {
  const auto width = static_cast<std::size_t>(std::count(field_template.begin(), field_template.end(), '#'));
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), ' ');
  std::string suffix;
  for (char c : field_template)
    if (c != '#') suffix += c;
  WriteText(digits + suffix);
}

std::string NumberText(int value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

namespace {

// For the waits that only a key answers: the clicks made meanwhile pass.
bool KeyWaitingClicksPass() {
  const auto& p = State().platform;
  const bool waiting = p.keyboard->KeyWaiting();
  if (p.mouse != nullptr) p.mouse->DropButtonChanges();
  return waiting;
}

}  // namespace

std::uint8_t WaitKey() {
  auto& keyboard = *State().platform.keyboard;
  while (!KeyWaitingClicksPass()) keyboard.AwaitInput(-1);
  return keyboard.TakeKey();
}

std::uint8_t WaitWholeKey() {
  const std::uint8_t key = WaitKey();
  if (key == 0) WaitKey();
  return key;
}

char UpperCaseKey(std::uint8_t key) {
  const char c = static_cast<char>(key);
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string PollKey() {
  auto& keyboard = *State().platform.keyboard;
  if (!keyboard.KeyWaiting()) return {};
  std::string key(1, static_cast<char>(keyboard.TakeKey()));
  if (key[0] == '\0' && keyboard.KeyWaiting()) key += static_cast<char>(keyboard.TakeKey());
  return key;
}

std::string ReadLine(const std::function<void()>& refuse) {
  const int row = CursorRow();
  for (;;) {
    std::string text;
    if (ParseLine(TypeLine(refuse), text) == LineVerdict::kAccepted) return text;
    // No new lines on the game's screen: the refusal and the new line share the row.
    PlaceCursor(row, 1);
    WriteText(std::string(ScreenDevice::kColumns, ' '));
    PlaceCursor(row, 1);
    WriteText("Redo from start ");
  }
}

namespace {

void WaitUntilQuiet() {
  auto& p = State().platform;
  const double busy = p.speaker->SecondsUntilQuiet();
  if (busy > 0) p.clock->Sleep(busy);
}

}  // namespace

void PlayTone(double hertz, double ticks) {
  WaitUntilQuiet();
  State().platform.speaker->StartTone(hertz, ticks);
}

void PlayAlertTone(double hertz, double ticks) {
  WaitUntilQuiet();
  State().platform.speaker->StartAlertTone(hertz, ticks);
}

void RejectSound() { PlayAlertTone(550, 0.5); }

void Beep() { State().platform.speaker->Beep(); }

void PauseOrKey(double seconds) {
  auto& p = State().platform;
  const double deadline = p.clock->MonotonicSeconds() + seconds;
  while (!KeyWaitingClicksPass()) {
    const double left = deadline - p.clock->MonotonicSeconds();
    if (left <= 0) break;
    p.keyboard->AwaitInput(left);
  }
}

void WaitSeconds(double seconds) {
  if (seconds > 0) State().platform.clock->Sleep(seconds);
}

std::string TodayText() {
  const LocalDate date = State().platform.clock->Today();
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month % 100, date.day % 100, date.year % 10000);
  return text;
}

void SeedRandom() {
  SeedRandomWith(static_cast<std::uint64_t>(std::floor(State().platform.clock->SecondsSinceMidnight())));
}

void SeedRandomWith(std::uint64_t seed) { State().generator.Seed(seed); }

double RandomFraction() {
  auto& s = State();
  if (s.random_source) return s.random_source();
  return s.generator.Fraction();
}

void UseRandomSource(std::function<double()> source) { State().random_source = std::move(source); }

std::uint8_t ReadBiosByte(int offset) { return State().platform.machine->ReadBiosByte(offset); }

std::string CommandTail() {
  std::string tail = State().platform.machine->CommandTail();
  const std::size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? std::string{} : tail.substr(first);
}

}  // namespace tally

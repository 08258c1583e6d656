#include "backends/headless/headless_platform.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "devices/key_translation.hpp"
#include "platform/code_page.hpp"

namespace tally {

HeadlessPlatform::HeadlessPlatform() : ScreenAndMouse(kBlank) {}

Platform HeadlessPlatform::Devices() { return PlatformOf(*this, screen_, this); }

void HeadlessPlatform::SetLocalTime(LocalDate date, double seconds_since_midnight) {
  date_ = date;
  midnight_offset_ = seconds_since_midnight - now_;
}

std::vector<CellWord> HeadlessPlatform::StartupFixture() {
  std::vector<CellWord> cells(80 * 25, static_cast<CellWord>(0x0720));
  auto put = [&](int row, int column, const std::string& text, std::uint8_t attribute) {
    for (std::size_t i = 0; i < text.size(); ++i)
      cells[Index(row, column + static_cast<int>(i))] =
          static_cast<CellWord>(static_cast<std::uint8_t>(text[i]) | (attribute << 8));
  };
  put(1, 1, "user@desk:~/cards$ ls -l", 0x0A);
  put(2, 1, "total 12", 0x07);
  put(3, 1, "-rw-r--r-- 1 user user 212 Dec 21  1989 tmosaics.sca", 0x07);
  put(4, 1, "user@desk:~/cards$ tmosaics", 0x0A);
  put(12, 30, "quarterly report", 0x1F);
  put(25, 71, "end line", 0x4E);
  return cells;
}

void HeadlessPlatform::PresetStartupFixture() {
  const std::vector<CellWord> cells = StartupFixture();
  for (int row = 1; row <= ScreenModel::kRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column) screen_.WriteCell(row, column, cells[Index(row, column)]);
}

HeadlessPlatform& HeadlessPlatform::Key(char c) {
  ScriptItem item;
  item.bytes = {static_cast<std::uint8_t>(c)};
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Keys(const std::string& text) {
  for (char c : text) Key(c);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::ExtendedKey(std::uint8_t scan_code) {
  ScriptItem item;
  item.bytes = {0, scan_code};
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::PageKey(std::string_view key, unsigned modifiers) {
  const KeyMeaning meaning = MeaningOfBrowserKey({key, modifiers});
  if (meaning.kind != KeyMeaning::Kind::kKey) return *this;
  ScriptItem item;
  item.bytes.assign(meaning.bytes.begin(), meaning.bytes.end());
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::MoveTo(int column, int row) {
  ScriptItem item;
  item.kind = ScriptItem::Kind::kMove;
  item.column = column;
  item.row = row;
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Press(int buttons) {
  ScriptItem item;
  item.kind = ScriptItem::Kind::kPress;
  item.buttons = buttons;
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Release() {
  ScriptItem item;
  item.kind = ScriptItem::Kind::kRelease;
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Click(int column, int row, int buttons) {
  return MoveTo(column, row).Press(buttons).Release();
}

HeadlessPlatform& HeadlessPlatform::ClickTogether(int column, int row, int buttons) {
  ScriptItem item;
  item.kind = ScriptItem::Kind::kClickTogether;
  item.column = column;
  item.row = row;
  item.buttons = buttons;
  script_.push_back(item);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Idle(double seconds) {
  ScriptItem item;
  item.kind = ScriptItem::Kind::kIdle;
  item.seconds = seconds;
  script_.push_back(item);
  return *this;
}

std::vector<LogEntry> HeadlessPlatform::Tones() const {
  std::vector<LogEntry> tones;
  for (const auto& e : log_)
    if (e.kind == LogEntry::Kind::kTone) tones.push_back(e);
  return tones;
}

int HeadlessPlatform::CountOf(LogEntry::Kind kind) const {
  return static_cast<int>(std::count_if(log_.begin(), log_.end(), [&](const LogEntry& e) { return e.kind == kind; }));
}

std::string HeadlessPlatform::Text(int row, int first, int last) const {
  std::string text;
  for (int column = first; column <= last; ++column) text += Utf8Of(GlyphOf(CharAt(row, column)));
  return text;
}

std::string HeadlessPlatform::Dump() const {
  std::string out;
  for (int row = 1; row <= 25; ++row) out += Text(row) + "\n";
  return out;
}

std::uint8_t HeadlessPlatform::TakeKey() {
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void HeadlessPlatform::Apply(const ScriptItem& item) {
  switch (item.kind) {
    case ScriptItem::Kind::kKey:
      for (auto b : item.bytes) keys_.push_back(b);
      break;
    case ScriptItem::Kind::kMove:
      if (!MouseCounts()) break;
      script_column_ = item.column;
      script_row_ = item.row;
      mouse_.MovedTo(item.column, item.row);
      break;
    case ScriptItem::Kind::kPress:
      if (MouseCounts()) mouse_.ButtonsChanged(ScriptColumn(), ScriptRow(), item.buttons);
      break;
    case ScriptItem::Kind::kRelease:
      if (MouseCounts()) mouse_.ButtonsChanged(ScriptColumn(), ScriptRow(), 0);
      break;
    case ScriptItem::Kind::kIdle:
      break;
    case ScriptItem::Kind::kClickTogether:
      if (!MouseCounts()) break;
      script_column_ = item.column;
      script_row_ = item.row;
      mouse_.ButtonsChanged(item.column, item.row, item.buttons);
      mouse_.ButtonsChanged(item.column, item.row, 0);
      break;
  }
}

void HeadlessPlatform::AwaitInput(double seconds) {
  // Changes wait to be read: the wait ends at once, as on the terminal.
  // A game that never reads them would wait so for ever.
  constexpr int kSpinLimit = 1000;
  if (mouse_.ChangePending()) {
    if (++unread_wakes_ > kSpinLimit) throw GameSpins();
    return;
  }
  const bool limited = seconds >= 0;
  double left = seconds;
  while (!script_.empty() && script_.front().kind == ScriptItem::Kind::kIdle) {
    ScriptItem& idle = script_.front();
    if (limited && idle.seconds > left) {
      idle.seconds -= left;
      now_ += left;
      return;
    }
    now_ += idle.seconds;
    left -= idle.seconds;
    script_.pop_front();
  }
  if (script_.empty()) {
    if (!limited) throw ScriptExhausted();
    now_ += std::max(0.0, left);
    return;
  }
  // Mouse events only matter to a game that has a mouse; without one the
  // script's mouse items pass unseen.
  const ScriptItem item = script_.front();
  script_.pop_front();
  Apply(item);
}

bool HeadlessPlatform::Reset() {
  ResetMouse();
  script_column_ = script_row_ = 0;
  unread_wakes_ = 0;
  mouse_reset_ = true;
  return mouse_present_;
}

void HeadlessPlatform::Read(int& x, int& y, int& buttons) {
  unread_wakes_ = 0;
  mouse_.Read(x, y, buttons);
}

void HeadlessPlatform::DropButtonChanges() {
  mouse_.DropChanges();
  unread_wakes_ = 0;
}

void HeadlessPlatform::StartTone(double hertz, double ticks) {
  log_.push_back({LogEntry::Kind::kTone, hertz, ticks, now_});
  quiet_at_ = std::max(quiet_at_, now_) + ticks / kTicksPerSecond;
}

double HeadlessPlatform::SecondsUntilQuiet() { return std::max(0.0, quiet_at_ - now_); }

void HeadlessPlatform::Beep() { log_.push_back({LogEntry::Kind::kBeep, 0, 0, now_}); }

double HeadlessPlatform::SecondsSinceMidnight() { return std::fmod(midnight_offset_ + now_, 86400.0); }

LocalDate HeadlessPlatform::Today() {
  using namespace std::chrono;
  const auto days_on = static_cast<int>(std::floor((midnight_offset_ + now_) / 86400.0));
  const year_month_day start{year{date_.year}, month{static_cast<unsigned>(date_.month)},
                             day{static_cast<unsigned>(date_.day)}};
  const year_month_day today{sys_days{start} + days{days_on}};
  return {static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
          static_cast<int>(static_cast<unsigned>(today.day()))};
}

void HeadlessPlatform::Sleep(double seconds) {
  if (seconds > 0) now_ += seconds;
}

void HeadlessPlatform::SleepUntilNextTick() {
  log_.push_back({LogEntry::Kind::kTickWait, 0, 0, now_});
  const double absolute = midnight_offset_ + now_;
  const double next_tick = std::floor(absolute * kTicksPerSecond) + 1;
  now_ = (next_tick + 1e-6) / kTicksPerSecond - midnight_offset_;
}

namespace {

// The bytes of a file in memory, handed out in small pieces so that a
// reader never sees a whole file at once.
class StringSource final : public ByteSource {
 public:
  StringSource(std::string_view bytes, bool failing) : bytes_(bytes), failing_(failing) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    if (failing_) return -1;
    const std::size_t n = std::min({size, bytes_.size() - at_, std::size_t{7}});
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool failing_;
};

}  // namespace

FileStatus HeadlessPlatform::CreateIfMissing(const std::string& name, std::string& error) {
  auto found = files_.find(name);
  if (found != files_.end()) {
    if (found->second.not_regular.empty()) return FileStatus::kDone;
    error = "is " + found->second.not_regular + ", not a regular file; left alone";
    return FileStatus::kRefused;
  }
  if (!directory_writable) {
    error = "Permission denied";
    return FileStatus::kFailed;
  }
  files_[name] = StoredFile{};
  return FileStatus::kDone;
}

FileStatus HeadlessPlatform::Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                                  std::string& error) {
  auto found = files_.find(name);
  if (found == files_.end()) {
    error = "No such file or directory";
    return FileStatus::kMissing;
  }
  if (!found->second.not_regular.empty()) {
    error = "is " + found->second.not_regular + ", not a regular file; left alone";
    return FileStatus::kRefused;
  }
  StringSource source(found->second.bytes, reads_fail);
  reader(source);
  if (reads_fail) {
    error = "Input/output error";
    return FileStatus::kFailed;
  }
  return FileStatus::kDone;
}

FileStatus HeadlessPlatform::Update(const std::string& name, int attributes,
                                    const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                                    std::string& error) {
  if (before_update) before_update();
  auto found = files_.find(name);
  if (found != files_.end() && !found->second.not_regular.empty()) {
    error = "is " + found->second.not_regular + ", not a regular file; left alone";
    return FileStatus::kRefused;
  }
  // The player owns every file here: a read-only one is made normal again,
  // as the load does.
  if (!directory_writable) {
    error = "Permission denied";
    return FileStatus::kFailed;
  }
  const std::string current = found == files_.end() ? std::string() : found->second.bytes;
  StringSource source(current, reads_fail);
  std::string replacement;
  const bool replace = update(source, replacement);
  if (reads_fail) {
    error = "reading: Input/output error";
    return FileStatus::kFailed;
  }
  if (!replace) return FileStatus::kDone;
  if (fail_writes_after >= 0 && replacement.size() > static_cast<std::size_t>(fail_writes_after)) {
    error = "writing the new copy: " + write_failure;
    return FileStatus::kFailed;
  }
  files_[name] = StoredFile{replacement, attributes};
  return FileStatus::kDone;
}

bool HeadlessPlatform::SetAttributes(const std::string& name, int attributes) {
  auto found = files_.find(name);
  if (found == files_.end() || !found->second.not_regular.empty()) return false;
  found->second.attributes = attributes;
  return true;
}

bool HeadlessPlatform::ProbeCreateDelete(const std::string& name) {
  auto found = files_.find(name);
  if (!directory_writable ||
      (found != files_.end() && ((found->second.attributes & 1) || !found->second.not_regular.empty())))
    return false;
  files_.erase(name);
  return true;
}

}  // namespace tally

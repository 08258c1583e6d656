#include "backends/web/web_platform.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "devices/key_translation.hpp"
#include "devices/tone_synthesis.hpp"
#include "platform/code_page.hpp"

namespace tally {

// --- the page's side -----------------------------------------------------------
// Each of these calls the page's script (Module.tallyPage).

namespace {

// `clicks`: the game looks for clicks now (its pointer is shown, drawn or
// not), so the page knows whether a tap is a click or stands for a key.
EM_JS(void, PageDraw, (const std::uint16_t* cells, const std::uint16_t* drawn, int full, int cursor, int pointer,
                       int startup, int clicks),
      { Module.tallyPage.draw(HEAPU16, cells >> 1, drawn >> 1, full != 0, cursor, pointer, startup != 0, clicks != 0); });

// The next thing the player did: its kind (0: nothing waits) and up to three
// numbers in `values`; a key's value as the browser reports it in `text`.
EM_JS(int, PageTakeEvent, (int* values, char* text, int text_size), {
  var e = Module.tallyPage.takeEvent();
  if (!e) return 0;
  if (e[0] == 1) {
    stringToUTF8(String(e[1]), text, text_size);
    HEAP32[values >> 2] = e[2] | 0;
    return e[0];
  }
  HEAP32[values >> 2] = e[1] | 0;
  HEAP32[(values >> 2) + 1] = e[2] | 0;
  HEAP32[(values >> 2) + 2] = e[3] | 0;
  HEAP32[(values >> 2) + 3] = e[4] | 0;
  return e[0];
});

// The page asks the game, as each key comes, whether the game takes it:
// a key the game does not take stays the browser's. `text` is where the
// key's value is put for the question.
EM_JS(void, PageAskAboutKeys, (char* text, int text_size), {
  Module.tallyPage.takesKey = function(key, modifiers) {
    stringToUTF8(String(key), text, text_size);
    return Module['_TallyPageTakesKey'](text, modifiers) != 0;
  };
});

// Gives the page back to the browser until the player does something or
// `ms` milliseconds have passed (no limit when negative).
EM_ASYNC_JS(void, PageWait, (double ms, int for_input), { await Module.tallyPage.wait(ms, for_input != 0); });

EM_JS(double, PageNow, (), { return performance.now() / 1000; });

EM_JS(double, PageSecondsSinceMidnight, (), {
  var d = new Date();
  return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});

EM_JS(void, PageToday, (int* date), {
  var d = new Date();
  HEAP32[date >> 2] = d.getFullYear();
  HEAP32[(date >> 2) + 1] = d.getMonth() + 1;
  HEAP32[(date >> 2) + 2] = d.getDate();
});

// The audio's sample rate, 0 while the page may not sound yet.
EM_JS(int, PageSampleRate, (), { return Module.tallyPage.sampleRate(); });

EM_JS(void, PageQueueSamples, (const std::int16_t* samples, int count, int fresh),
      { Module.tallyPage.queueSamples(HEAP16.slice(samples >> 1, (samples >> 1) + count), fresh != 0); });

// Seconds of samples queued that the audio has not played yet.
EM_JS(double, PageAudioAhead, (), { return Module.tallyPage.audioAhead(); });

EM_JS(void, PageBell, (), { Module.tallyPage.bell(); });

// The glyph of each of the 256 character codes, as Unicode code points.
EM_JS(void, PageGlyphs, (const std::uint32_t* codes), {
  var glyphs = [];
  for (var i = 0; i < 256; ++i) glyphs.push(String.fromCodePoint(HEAPU32[(codes >> 2) + i]));
  Module.tallyPage.glyphs(glyphs);
});

EM_JS(void, PageFinish, (int status, const char* failure),
      { Module.tallyPage.finish(status, UTF8ToString(failure)); });

// What the page's script queues.
enum EventKind {
  kKey = 1,           // a key as the browser reports it: its value, the modifiers (BrowserKey's)
  kMouseMove = 4,     // the pointer over a cell: column, row, 1 when a touch moved it
  kMouseButtons = 5,  // the buttons changed: column, row, buttons, 1 when by a touch
};

KeyMeaning MeaningOfPageKey(const char* text, int modifiers) {
  return MeaningOfBrowserKey({std::string_view(text), static_cast<unsigned>(modifiers)});
}

constexpr double kEndless = -1;
constexpr std::int16_t kAmplitude = 6000;
constexpr double kStillPlaying = 0.002;  // the audio has at least this much left to play

}  // namespace

// The page's question of a key, from its keydown event.
extern "C" EMSCRIPTEN_KEEPALIVE int TallyPageTakesKey(const char* text, int modifiers) {
  return MeaningOfPageKey(text, modifiers).kind == KeyMeaning::Kind::kKey ? 1 : 0;
}

WebPlatform::WebPlatform(std::string command_tail)
    : ScreenAndMouse(kStartupCell), command_tail_(std::move(command_tail)) {
  std::array<std::uint32_t, 256> glyphs{};
  for (int code = 0; code < 256; ++code) glyphs[static_cast<std::size_t>(code)] = GlyphOf(static_cast<std::uint8_t>(code));
  PageGlyphs(glyphs.data());
  PageAskAboutKeys(asked_key_.data(), static_cast<int>(asked_key_.size()));
}

Platform WebPlatform::Devices(FileDevice* files) { return PlatformOf(*this, screen_, files); }

void WebPlatform::Finish(int status, const std::string& failure) {
  Flush();
  PageFinish(status, failure.c_str());
}

// --- the screen ------------------------------------------------------------------

void WebPlatform::Flush() {
  // The pointer's cell is drawn as a changed cell. A finger needs no
  // pointer to see where it is: after a touch the game's pointer is kept
  // where the touch left it, but not drawn, until a mouse moves it again.
  const int pointer = PointerIndex(mouse_reset_ && !touched_);
  const ScreenModel::Cells shown = screen_.AllShown(pointer);
  const bool startup = screen_.HoldsStartup();
  const int cursor = screen_.CursorIndex();
  const bool clicks = screen_.PointerShown() && mouse_reset_;
  if (drawn_.Valid() && shown == drawn_.Cells() && cursor == drawn_cursor_ && pointer == drawn_pointer_ &&
      startup == drawn_startup_ && clicks == drawn_clicks_)
    return;
  PageDraw(shown.data(), drawn_.Cells().data(), drawn_.Valid() ? 0 : 1, cursor, pointer, startup ? 1 : 0,
           clicks ? 1 : 0);
  drawn_.RecordAll(shown);
  drawn_clicks_ = clicks;
  drawn_cursor_ = cursor;
  drawn_pointer_ = pointer;
  drawn_startup_ = startup;
}

// --- input and waiting -------------------------------------------------------------

bool WebPlatform::TakeEvents() {
  bool got = false;
  int values[4] = {0, 0, 0, 0};
  std::array<char, kKeyTextSize> key_text{};
  while (const int kind = PageTakeEvent(values, key_text.data(), static_cast<int>(key_text.size()))) {
    switch (kind) {
      case kKey: {
        const KeyMeaning meaning = MeaningOfPageKey(key_text.data(), values[0]);
        if (meaning.kind != KeyMeaning::Kind::kKey) continue;
        for (char byte : meaning.bytes) keys_.push_back(static_cast<std::uint8_t>(byte));
        got = true;
        break;
      }
      case kMouseMove:
        if (!mouse_reset_) continue;
        touched_ = values[2] != 0;
        mouse_.MovedTo(values[0], values[1]);
        got = true;
        break;
      case kMouseButtons: {
        if (!mouse_reset_) continue;
        const int buttons = values[2] & 7;
        touched_ = values[3] != 0;
        // A change of more than one button comes as one change each.
        for (int bit : {1, 2, 4}) {
          if ((buttons & bit) == (mouse_buttons_ & bit)) continue;
          mouse_buttons_ ^= bit;
          mouse_.ButtonsChanged(values[0], values[1], mouse_buttons_);
        }
        got = true;
        break;
      }
      default:
        break;
    }
  }
  return got;
}

void WebPlatform::WaitForPage(double seconds) {
  Flush();
  PageWait(seconds < 0 ? kEndless : seconds * 1000, seconds < 0 ? 1 : 0);
}

bool WebPlatform::KeyWaiting() {
  if (keys_.empty()) TakeEvents();
  return !keys_.empty();
}

std::uint8_t WebPlatform::TakeKey() {
  if (keys_.empty()) return 0;
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void WebPlatform::AwaitInput(double seconds) {
  if (TakeEvents() || mouse_.ChangePending() || !keys_.empty()) {
    Flush();
    return;
  }
  const bool limited = seconds >= 0;
  const double deadline = MonotonicSeconds() + (limited ? seconds : 0);
  for (;;) {
    WaitForPage(limited ? std::max(0.0, deadline - MonotonicSeconds()) : kEndless);
    if (TakeEvents()) return;
    if (limited && MonotonicSeconds() >= deadline) return;
  }
}

// --- the mouse -----------------------------------------------------------------------

bool WebPlatform::Reset() {
  ResetMouse();
  mouse_buttons_ = 0;
  mouse_reset_ = !mouse_refused_;
  return mouse_reset_;
}

void WebPlatform::Read(int& x, int& y, int& buttons) {
  TakeEvents();
  mouse_.Read(x, y, buttons);
}


// --- the speaker -----------------------------------------------------------------------

void WebPlatform::StartTone(double hertz, double ticks) {
  Flush();
  const double seconds = ticks / kTicksPerSecond;
  if (!(seconds > 0)) return;
  // Until the player's first key or click the page may not sound: the
  // timeline alone keeps the timing meanwhile.
  const int rate = PageSampleRate();
  // A timer that woke the game a little late must not break a run of
  // tones: while the audio still plays the ones queued (it runs the lead
  // behind the timeline), the new tone goes straight behind them, as if
  // asked for on time.
  double now = MonotonicSeconds();
  const double late = now - timeline_.End();
  if (rate > 0 && late > 0 && late < ToneTimeline::kLeadSeconds && PageAudioAhead() > kStillPlaying)
    now = timeline_.End();
  const ToneTimeline::Placement placement = timeline_.Place(now, seconds, rate);
  quiet_at_ = placement.end;
  if (rate <= 0) return;
  // One block, so that the audio never gets the silence without its tone.
  std::vector<std::int16_t> block(placement.silence, 0);
  const std::vector<std::int16_t> wave = SquareWaveSamples(hertz, placement.samples, rate, kAmplitude);
  block.insert(block.end(), wave.begin(), wave.end());
  if (!block.empty()) PageQueueSamples(block.data(), static_cast<int>(block.size()), placement.fresh ? 1 : 0);
}

void WebPlatform::StartAlertTone(double hertz, double ticks) { StartTone(hertz, ticks); }

double WebPlatform::SecondsUntilQuiet() { return std::max(0.0, quiet_at_ - MonotonicSeconds()); }

void WebPlatform::Beep() {
  Flush();
  PageBell();
}

// --- the clock ---------------------------------------------------------------------------

double WebPlatform::SecondsSinceMidnight() { return PageSecondsSinceMidnight(); }

LocalDate WebPlatform::Today() {
  int date[3] = {2000, 1, 1};
  PageToday(date);
  return {date[0], date[1], date[2]};
}

double WebPlatform::MonotonicSeconds() { return PageNow(); }

void WebPlatform::Sleep(double seconds) {
  // Keys and clicks that come meanwhile are kept for the game.
  const double deadline = MonotonicSeconds() + std::max(0.0, seconds);
  do {
    WaitForPage(std::max(0.0, deadline - MonotonicSeconds()));
    TakeEvents();
  } while (MonotonicSeconds() < deadline);
}

void WebPlatform::SleepUntilNextTick() {
  const double now = SecondsSinceMidnight();
  const double next = (std::floor(now * kTicksPerSecond) + 1) / kTicksPerSecond;
  Sleep(next - now + 0.0002);
}

}  // namespace tally

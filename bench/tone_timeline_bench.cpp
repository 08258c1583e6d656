// The speaker's tones in real time, on SDL2's audio device (its silent
// driver where there is no sound card), the way the terminal plays them:
// each tone waits until the timeline says the one before has ended, then is
// queued. Figures: how long the placement melody holds the game (target:
// its 19 waits, 52.2 ms, within 1 ms for the median), whether the device ever ran out of
// samples between the melody's tones (target: never), and how long a
// shuffle with sound takes (target: within 31 ticks plus one, 1.758 s), the
// first shuffle of a run included.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "backends/terminal/sdl_tones.hpp"
#include "devices/tone_timeline.hpp"
#include "platform/platform.hpp"

namespace {

using tally::ClockDevice;

constexpr double kTick = 1 / ClockDevice::kTicksPerSecond;

double Monotonic() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void SleepFor(double seconds) {
  if (seconds <= 0) return;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<long>((seconds - static_cast<double>(ts.tv_sec)) * 1e9);
  nanosleep(&ts, nullptr);
}

// The terminal's speaker, as far as the timing goes.
struct Speaker {
  tally::SdlTones tones;
  tally::ToneTimeline timeline;
  int dry = 0;  // tones queued after the device had run out of samples

  void PlayTone(double hertz, double ticks, bool follows) {
    SleepFor(timeline.End() - Monotonic());
    // As the terminal does: the tone starts on the timeline when it is
    // asked for, however long the device takes to open.
    const double now = Monotonic();
    const int rate = tones.Ready() ? tones.SampleRate() : 0;
    if (follows && tones.QueuedSeconds() <= 0) ++dry;
    const auto placement = timeline.Place(now, ticks * kTick, rate);
    tones.Queue(hertz, placement.silence, placement.samples);
  }
};

double melody_ms = -1, shuffle_ticks = -1;
int melody_dry = -1;

void BM_PlacementMelody(benchmark::State& state) {
  Speaker speaker;
  int dry = 0;
  std::vector<double> helds;
  for (auto _ : state) {
    SleepFor(0.1);  // the last melody has long ended
    speaker.dry = 0;
    const double start = Monotonic();
    for (int hertz = 100; hertz <= 1000; hertz += 100) {
      speaker.PlayTone(hertz, 0.05, hertz > 100);
      speaker.PlayTone(20000, 0.05, true);
    }
    const double held = Monotonic() - start;
    state.SetIterationTime(held);
    helds.push_back(held);
    dry += speaker.dry;
  }
  std::sort(helds.begin(), helds.end());
  melody_ms = helds[helds.size() / 2] * 1e3;
  melody_dry = dry;
  state.counters["median_ms"] = melody_ms;
  state.counters["ran_dry"] = dry;
}
BENCHMARK(BM_PlacementMelody)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The tick counter of the system clock, from the time of day.
long TickNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long>(std::floor((static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9) / kTick));
}

void WaitTick() {
  const long seen = TickNow();
  while (TickNow() == seen) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const double t = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    SleepFor((std::floor(t / kTick) + 1) * kTick - t + 0.0002);
  }
}

// The shuffle's 156 exchanges, each with its two tones; its seconds.
double Shuffle(Speaker& speaker) {
  const double start = Monotonic();
  for (int exchange = 1; exchange <= 156; ++exchange) {
    speaker.PlayTone(200, 0.05, false);
    speaker.PlayTone(50, 0.05, true);
    if (exchange % 5 == 0) WaitTick();
  }
  return Monotonic() - start;
}

void BM_ShuffleWithSound(benchmark::State& state) {
  Speaker speaker;
  double longest = 0;
  for (auto _ : state) {
    const double took = Shuffle(speaker);
    state.SetIterationTime(took);
    longest = std::max(longest, took);
  }
  shuffle_ticks = longest / kTick;
  state.counters["longest_ticks"] = shuffle_ticks;
}
BENCHMARK(BM_ShuffleWithSound)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The first shuffle of a run, on a speaker made ready as the game makes it:
// once the first screen is up, some time before the player chooses a game.
double first_shuffle_ticks = -1;

void BM_FirstShuffleOfARun(benchmark::State& state) {
  double longest = 0;
  for (auto _ : state) {
    Speaker speaker;
    speaker.tones.Prepare();
    SleepFor(0.3);
    const double took = Shuffle(speaker);
    state.SetIterationTime(took);
    longest = std::max(longest, took);
  }
  first_shuffle_ticks = longest / kTick;
  state.counters["longest_ticks"] = first_shuffle_ticks;
}
BENCHMARK(BM_FirstShuffleOfARun)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\n");
  if (melody_ms >= 0)
    std::printf("placement melody holds the game (median of 20): %.1f ms (target %.1f ms, within 1 ms)\n", melody_ms,
                19 * 0.05 * kTick * 1e3);
  if (melody_dry >= 0) std::printf("the device ran dry between the melody's tones: %d times (target 0)\n", melody_dry);
  if (shuffle_ticks >= 0)
    std::printf("shuffle with sound (longest of 3): %.2f ticks (target at most 32)\n", shuffle_ticks);
  if (first_shuffle_ticks >= 0)
    std::printf("first shuffle of a run with sound (longest of 3): %.2f ticks (target at most 32)\n",
                first_shuffle_ticks);
  return 0;
}

// Tones on a timeline: the placement melody's samples back to back and as
// long as its tones to the sample, the game going on when the tones say so
// however late it wakes up, and the shuffle within its 31 ticks plus one.
#include "devices/tone_timeline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flow/play_screen.hpp"
#include "support/headless_game.hpp"
#include "views/game_table.hpp"

namespace tally::testing {
namespace {

constexpr int kRate = 44100;
constexpr double kTick = 1 / ClockDevice::kTicksPerSecond;

// The headless machine's clock, but every sleep ends a little late, as a
// real process wakes up late: by turns 0.1 ms, 0.4 ms and 2 ms.
class LateClock final : public ClockDevice {
 public:
  explicit LateClock(HeadlessPlatform& machine) : machine_(machine) {}
  double SecondsSinceMidnight() override { return machine_.SecondsSinceMidnight(); }
  LocalDate Today() override { return machine_.Today(); }
  double MonotonicSeconds() override { return machine_.MonotonicSeconds(); }
  void Sleep(double seconds) override { machine_.Sleep(seconds + Lateness()); }
  void SleepUntilNextTick() override {
    machine_.SleepUntilNextTick();
    machine_.Sleep(Lateness());
  }

 private:
  double Lateness() {
    static constexpr double kLate[] = {0.0001, 0.0004, 0.002};
    return kLate[turn_++ % 3];
  }
  HeadlessPlatform& machine_;
  unsigned turn_ = 0;
};

// A speaker on the timeline, as the terminal's is, that keeps what it
// queued for a device of 44.1 kHz.
class TimelineSpeaker final : public SpeakerDevice {
 public:
  explicit TimelineSpeaker(ClockDevice& clock) : clock_(clock) {}
  void StartTone(double hertz, double ticks) override {
    placements.push_back(timeline_.Place(clock_.MonotonicSeconds(), ticks * kTick, kRate));
    pitches.push_back(hertz);
  }
  double SecondsUntilQuiet() override { return std::max(0.0, timeline_.End() - clock_.MonotonicSeconds()); }
  void Beep() override {}

  std::vector<ToneTimeline::Placement> placements;
  std::vector<double> pitches;

 private:
  ClockDevice& clock_;
  ToneTimeline timeline_;
};

class TonesOnATimeline : public HeadlessGame {
 protected:
  void SetUp() override {
    Boot();
    clock = std::make_unique<LateClock>(M());
    speaker = std::make_unique<TimelineSpeaker>(*clock);
    Platform devices = M().Devices();
    devices.clock = clock.get();
    devices.speaker = speaker.get();
    console = Console(devices);
  }

  std::unique_ptr<LateClock> clock;
  std::unique_ptr<TimelineSpeaker> speaker;
};

TEST_F(TonesOnATimeline, TheMelodysSamplesFollowOneAnotherToTheSample) {
  const double start = M().Now();
  PlacementMelody(console);
  const auto& placed = speaker->placements;
  ASSERT_EQ(placed.size(), 20u);
  const double tone = 0.05 * kTick;
  // A new stream begins with the lead of silence; then not one sample
  // between the tones, and every tone's samples end where the timeline says.
  EXPECT_TRUE(placed[0].fresh);
  EXPECT_EQ(placed[0].silence, static_cast<std::size_t>(std::llround(ToneTimeline::kLeadSeconds * kRate)));
  std::size_t total = 0;
  for (std::size_t k = 0; k < placed.size(); ++k) {
    if (k > 0) {
      EXPECT_FALSE(placed[k].fresh) << "tone " << k;
      EXPECT_EQ(placed[k].silence, 0u) << "tone " << k;
    }
    EXPECT_NEAR(placed[k].start, start + static_cast<double>(k) * tone, 1e-9) << "tone " << k;
    total += placed[k].samples;
    const auto boundary = static_cast<std::size_t>(std::llround(static_cast<double>(k + 1) * tone * kRate));
    EXPECT_NEAR(static_cast<double>(total), static_cast<double>(boundary), 1.0) << "after tone " << k;
    EXPECT_EQ(speaker->pitches[k], k % 2 == 0 ? 100.0 * static_cast<double>(k / 2 + 1) : 20000.0);
  }
  EXPECT_EQ(total, static_cast<std::size_t>(std::llround(20 * tone * kRate)));  // 54.9 ms of sound
  // The game waited for nineteen tones (52 ms), late by its last wake-up only.
  EXPECT_GE(M().Now() - start, 19 * tone);
  EXPECT_LE(M().Now() - start, 19 * tone + 0.0021);
}

TEST_F(TonesOnATimeline, AToneAskedForLongAfterTheLastStartsANewStreamAtOnce) {
  console.PlayTone(550, 0.5);
  M().Sleep(0.3);
  const double asked = M().Now();
  console.PlayTone(550, 0.5);
  ASSERT_EQ(speaker->placements.size(), 2u);
  EXPECT_TRUE(speaker->placements[1].fresh);
  EXPECT_DOUBLE_EQ(speaker->placements[1].start, asked);
  EXPECT_EQ(speaker->placements[1].silence, static_cast<std::size_t>(std::llround(ToneTimeline::kLeadSeconds * kRate)));
}

class ShuffleOnATimeline : public TonesOnATimeline, public ::testing::WithParamInterface<bool> {};

TEST_P(ShuffleOnATimeline, EndsWithinThirtyOneTicksPlusOne) {
  settings.quiet = GetParam();
  game = NewGame(*BuiltInPointsSystems().WithId("american"));
  const double start = M().Now();
  ShuffleDeck(console, settings, game);
  EXPECT_LE(M().Now() - start, 32 * kTick);
  EXPECT_GE(M().Now() - start, 30 * kTick);
  EXPECT_EQ(speaker->placements.size(), settings.quiet ? 0u : 312u);
}

INSTANTIATE_TEST_SUITE_P(QuietOrNot, ShuffleOnATimeline, ::testing::Bool());

}  // namespace
}  // namespace tally::testing

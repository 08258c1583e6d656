// The speaker's tones as samples: exact lengths, the pitch, and no audible
// fold-back from the game's inaudible tones.
#include "devices/tone_synthesis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "platform/platform.hpp"

namespace tally {
namespace {

constexpr int kRate = 44100;

double Seconds(double ticks) { return ticks / ClockDevice::kTicksPerSecond; }

// The strength of one frequency in the samples (a single DFT bin, normalised).
double Strength(const std::vector<std::int16_t>& samples, double hertz) {
  std::complex<double> sum = 0;
  for (std::size_t n = 0; n < samples.size(); ++n)
    sum += static_cast<double>(samples[n]) * std::polar(1.0, -2 * std::numbers::pi * hertz * static_cast<double>(n) / kRate);
  return std::abs(sum) / static_cast<double>(samples.size());
}

int SignChanges(const std::vector<std::int16_t>& samples) {
  int changes = 0;
  for (std::size_t n = 1; n < samples.size(); ++n)
    if ((samples[n - 1] < 0) != (samples[n] < 0)) ++changes;
  return changes;
}

TEST(ToneSynthesis, EveryToneLastsItsTicksToTheSample) {
  const std::vector<std::pair<double, std::size_t>> table = {
      {0.05, 121}, {0.5, 1211}, {1, 2422}, {18.2065, 44100}, {0, 0}, {-1, 0}};
  for (const auto& [ticks, samples] : table) {
    EXPECT_EQ(SquareWave(550, Seconds(ticks), kRate, 8000).size(), samples) << ticks << " ticks";
    EXPECT_EQ(SquareWave(20000, Seconds(ticks), kRate, 8000).size(), samples) << ticks << " ticks";
  }
}

TEST(ToneSynthesis, ASquareWaveOfThePitch) {
  const auto samples = SquareWave(550, 1.0, kRate, 8000);
  EXPECT_NEAR(SignChanges(samples), 1100, 2);
  // A square wave: the fundamental and odd overtones a third as strong, no even ones.
  const double fundamental = Strength(samples, 550);
  EXPECT_GT(fundamental, 4000);
  EXPECT_NEAR(Strength(samples, 1650) / fundamental, 1.0 / 3, 0.03);
  EXPECT_LT(Strength(samples, 1100) / fundamental, 0.01);
  int peak = 0;
  for (auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_LE(peak, 8000);
}

TEST(ToneSynthesis, InaudibleTonesStayInaudible) {
  // A plain square wave of 20000 Hz sampled at 44.1 kHz folds its overtones
  // back to 15.9 kHz, 4.1 kHz and lower; the tone must keep its length but
  // carry nothing a player can hear.
  const auto high = SquareWave(20000, 0.25, kRate, 8000);
  ASSERT_EQ(high.size(), SampleCount(0.25, kRate));
  for (double audible : {4100.0, 7800.0, 11800.0, 15900.0, 1000.0})
    EXPECT_LT(Strength(high, audible), 20) << audible << " Hz";
  const auto beyond = SquareWave(30000, 0.25, kRate, 8000);
  ASSERT_EQ(beyond.size(), high.size());
  for (auto s : beyond) ASSERT_EQ(s, 0);
  for (auto s : SquareWave(0, 0.1, kRate, 8000)) ASSERT_EQ(s, 0);
}

}  // namespace
}  // namespace tally

/*
 * Makes 16-bit samples of a tone by walking a phase from 0 to 1 once per period. SquareWave turns
 * seconds into a count, and SquareWaveSamples fills that many, leaving zeros for a pitch it cannot
 * play.
 */
#include "devices/tone_synthesis.hpp"

#include <cmath>
#include <numbers>

namespace tally {

namespace {

// The correction of a band-limited step (polyBLEP) at phase t of a wave
// whose phase moves dt per sample.
double StepCorrection(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

std::size_t SampleCount(double seconds, int sample_rate) {
  // The negated test also turns away NaN.
  if (!(seconds > 0) || sample_rate <= 0) return 0;
  return static_cast<std::size_t>(std::llround(seconds * sample_rate));
}

std::vector<std::int16_t> SquareWave(double hertz, double seconds, int sample_rate, std::int16_t amplitude) {
  return SquareWaveSamples(hertz, SampleCount(seconds, sample_rate), sample_rate, amplitude);
}

std::vector<std::int16_t> SquareWaveSamples(double hertz, std::size_t count, int sample_rate, std::int16_t amplitude) {
  std::vector<std::int16_t> samples(count, 0);
  if (sample_rate <= 0) return samples;
  const double nyquist = sample_rate / 2.0;
  if (!(hertz > 0) || hertz >= nyquist) return samples;
  const double dt = hertz / sample_rate;
  // At 44100 samples a second, pitches from 7350 Hz up become sines.
  const bool pure = 3 * hertz >= nyquist;
  double phase = 0;
  for (auto& sample : samples) {
    double value;
    if (pure) {
      value = std::sin(2 * std::numbers::pi * phase);
    } else {
      value = phase < 0.5 ? 1.0 : -1.0;
      // Smooths the rise at phase 0, then the fall at 0.5, shifted half a period to reuse the same
      // curve. At phase 0 the correction is -1, so the sample is 0.
      value += StepCorrection(phase, dt);
      value -= StepCorrection(std::fmod(phase + 0.5, 1.0), dt);
    }
    sample = static_cast<std::int16_t>(std::lround(value * amplitude));
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
  }
  return samples;
}

}  // namespace tally

// The speaker's tones as samples: a square wave of the tone's pitch, as long
// as the tone to the sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tally {

// The number of samples that last `seconds` at the rate, rounded.
std::size_t SampleCount(double seconds, int sample_rate);

// A square wave of the pitch, band-limited so that no overtone folds back
// below half the sample rate: a pitch whose third overtone would not fit is
// a pure sine, and a pitch the rate cannot carry at all (the game's
// inaudible 20000 Hz rests at low rates) is silence of the same length.
std::vector<std::int16_t> SquareWave(double hertz, double seconds, int sample_rate, std::int16_t amplitude);
// The same wave, `count` samples long.
std::vector<std::int16_t> SquareWaveSamples(double hertz, std::size_t count, int sample_rate, std::int16_t amplitude);

}  // namespace tally

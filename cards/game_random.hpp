// The game's random numbers: a 64-bit Mersenne twister, each draw turned
// into a fraction in [0, 1) from its top 53 bits. The game seeds it from the
// clock; the strategy engine replays the game's deals from their seeds.
#pragma once

#include <cstdint>
#include <random>

namespace tally {

class GameGenerator {
 public:
  explicit GameGenerator(std::uint64_t seed = 0) : engine_(seed) {}
  void Seed(std::uint64_t seed) { engine_.seed(seed); }
  double Fraction() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace tally

#include "strategy/deal.hpp"

namespace tally::strategy {

namespace {

std::uint64_t Mix(std::uint64_t x) {
  x += 0x9E37'79B9'7F4A'7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58'476D'1CE4'E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D0'49BB'1331'11EBull;
  return x ^ (x >> 31);
}

}  // namespace

std::uint64_t GameSeed(std::uint64_t seed, std::uint64_t game) { return Mix(Mix(seed) ^ game); }

std::uint64_t StrategySeed(std::uint64_t seed, std::uint64_t game) {
  return Mix(Mix(seed ^ 0x5354'5241'5445'4759ull) ^ game);
}

Deal DealFromGeneratorSeed(std::uint64_t generator_seed) {
  DeckArray slots = OrderedDeck();
  GameGenerator generator(generator_seed);
  ExchangeDeckSlotsWith(slots, [&generator] { return generator.Fraction(); }, [](int) {});
  return CardsDealtFrom(slots);
}

}  // namespace tally::strategy

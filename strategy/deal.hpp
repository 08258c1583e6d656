// The 25 cards of a game, dealt by the game's own card model: the ordered
// deck, the shuffle's 156 exchanges on the game's generator, the cards off
// from slot 25 down. What this adds is the seeds of the simulator's games.
#pragma once

#include <cstdint>

#include "cards/deck.hpp"
#include "cards/game_random.hpp"

namespace tally::strategy {

using Deal = DealtCards;  // in the order the cards are dealt
using tally::GameGenerator;

// The seed of game `game` (1, 2, ...) of a run seeded with `seed`; every game
// has a generator of its own, so a game's cards do not depend on which
// games were played before it or on which thread.
std::uint64_t GameSeed(std::uint64_t seed, std::uint64_t game);

// The cards dealt by a game whose generator is seeded with `generator_seed`.
Deal DealFromGeneratorSeed(std::uint64_t generator_seed);

// The cards of game `game` of a run seeded with `seed`.
inline Deal DealGame(std::uint64_t seed, std::uint64_t game) { return DealFromGeneratorSeed(GameSeed(seed, game)); }

// A seed for a strategy's own random choices in a game, independent of the
// deal's generator.
std::uint64_t StrategySeed(std::uint64_t seed, std::uint64_t game);

}  // namespace tally::strategy

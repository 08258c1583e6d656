// The game being played: the points table it is scored by, the deck it is
// dealt from, the table the player fills and the work array of its hand
// evaluations. The game's pass owns it; the views, the coaching and the
// scoring are handed it.
#pragma once

#include "cards/deck.hpp"
#include "cards/hand_evaluation.hpp"
#include "cards/points_systems.hpp"

namespace tally {

struct Game {
  // The system of the registry the game was chosen from, which outlives it.
  const PointsSystem* system = &BuiltInPointsSystems().First();
  PointsTable points = system->points;
  DeckArray deck = OrderedDeck();  // card i in slot i before the shuffle
  TableArray table{};
  // The 25 cards in the order they are dealt, as the shuffle left them.
  DealtCards dealt{};
  // After the scoring: the sorted ranks of the last line scored.
  RankArray sorted_ranks{};
};

// A game of the points system before its shuffle: card i in slot i of the
// deck, an empty table, that system's points. The game refers to `system`,
// which must outlive it.
Game NewGame(const PointsSystem& system);

// The deck slot of the top card: the highest non-empty one of 1..25, which
// is also the turn number counting down. 0 once the deck is empty.
int TopSlot(const Game& game);
// The card on top of the deck, 0 once it is empty.
Card TopCard(const Game& game);

}  // namespace tally

#include "cards/game.hpp"

namespace tally {

Game NewGame(const PointsSystem& system) {
  Game game;
  game.system = &system;
  game.points = system.points;
  return game;
}

int TopSlot(const Game& game) {
  int slot = 25;
  while (slot >= 1 && game.deck[slot] == 0) --slot;
  return slot;
}

Card TopCard(const Game& game) {
  const int slot = TopSlot(game);
  return slot == 0 ? 0 : game.deck[slot];
}

}  // namespace tally

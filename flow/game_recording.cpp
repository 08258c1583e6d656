#include "flow/game_recording.hpp"

namespace tally {

GameRecord RecordOfGame(const Game& game) {
  GameRecord record;
  record.table = game.system->id;
  record.cards = game.dealt;
  // The cards are placed in the order dealt, so those on the table are the
  // first ones.
  for (const Card card : game.dealt) {
    int position = 0;
    for (int p = 1; p <= 25 && position == 0; ++p)
      if (card != 0 && game.table[static_cast<std::size_t>(p)] == card) position = p;
    if (position == 0) break;
    record.positions.push_back(position);
  }
  return record;
}

}  // namespace tally

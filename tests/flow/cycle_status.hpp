// The game cycle run to its end, as the program runs it.
#pragma once

#include "flow/game_cycle.hpp"
#include "platform/program_end.hpp"

namespace tally::testing {

// The status the cycle ended the program with; the last pass's game stays
// in `game`.
inline int CycleStatus(Console& console, const RunSettings& settings, Coaching& coaching, Game& game) {
  try {
    GameCycle({.console = console, .settings = settings, .coaching = &coaching, .game = &game});
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}

}  // namespace tally::testing

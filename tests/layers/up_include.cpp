// Compiled as the high scores are: the game cycle's header is a layer above
// them, so this must not compile.
#include "flow/game_cycle.hpp"

int LayerProbeUp() { return tally::ChosenScoringSystem.size() > 0; }

// Compiled with the card model alone: the game's deck and its shuffle on the
// screen are in the views, which this does not link, so this must not compile.
#include "cards/deck.hpp"
#include "views/game_table.hpp"

void LayerProbeUnlinked() { tally::ShuffleDeck(); }

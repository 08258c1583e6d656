// The deck and the table of the game being played, and their shuffle on the
// screen with its sounds and pauses.
#pragma once

#include "cards/deck.hpp"

namespace tally {

extern DeckArray DeckSlots;
extern TableArray TableSlots;

// Card i in slot i of DeckSlots and an empty TableSlots.
void ResetDeckAndTable();

// "Shuffling" on the message line, the 156 exchanges of DeckSlots with their
// tones and the tick-wait after every fifth, then the message line cleared.
void ShuffleDeck();

}  // namespace tally

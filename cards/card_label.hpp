// A card's label as the game's records and its simulator write it: the
// rank 2..10, J, Q, K or A, then the suit H, D, C or S ("10H", "QS").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/card.hpp"

namespace tally {

// "QS", "10H", "2C"; "?" for what is no card.
std::string CardLabel(Card card);

// The card of a label exactly as CardLabel writes it; nothing for any other
// text (lower case, blanks, "T" for ten and the suits' glyphs are the
// simulator's notation, not a label).
std::optional<Card> CardOfLabel(std::string_view label);

}  // namespace tally

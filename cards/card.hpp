// A card is a number 1..52; 0 marks an empty slot. Cards 1..13 are the
// hearts 2..ace, 14..26 diamonds, 27..39 clubs, 40..52 spades.
#pragma once

namespace tally {

using Card = int;

inline constexpr int kHearts = 3;    // the suit codes are also the
inline constexpr int kDiamonds = 4;  // code page 437 codes of the glyphs
inline constexpr int kClubs = 5;
inline constexpr int kSpades = 6;

constexpr int CardRank(Card card) { return (card - 1) % 13 + 2; }  // 2..14, the ace high only
constexpr int CardSuit(Card card) { return (card - 1) / 13 + 3; }  // 3..6

}  // namespace tally

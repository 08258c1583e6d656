// Poker hands classified by counting ranks and suits, from the rules of the
// game and not from its code: the oracle the tests hold the game's and the
// engine's hand evaluation to.
#pragma once

#include <array>

namespace tally::testing {

// Rank 2..14 (the ace high only) and suit 3..6 of a card 1..52.
constexpr int RankOf(int card) { return (card - 1) % 13 + 2; }
constexpr int SuitOf(int card) { return (card - 1) / 13 + 3; }

// 1 royal flush, 2 straight flush, 3 four of a kind, 4 full house, 5 flush,
// 6 straight, 7 three of a kind, 8 two pairs, 9 one pair, 10 nothing.
int HandByCounting(const std::array<int, 5>& cards);

// The cards of a full table's (positions 1..25) rows 1..5 and then columns 1..5.
std::array<std::array<int, 5>, 10> TenHands(const std::array<int, 26>& table);

}  // namespace tally::testing

// The two points tables as the chart shows them, and the score of a full
// table from them and the hand oracle: what the tests hold the game's and
// the engine's scoring to.
#pragma once

#include <array>
#include <string>

#include "support/hand_oracle.hpp"

namespace tally::testing {

// The names of the hands as the chart shows them, 15 characters each, by
// category 1..10; [0] unused.
inline const std::array<const char*, 11> kHandNamesShown = {
    "",
    "  Royal Flush  ",
    "Straight Flush ",
    "Four Of A Kind ",
    "  Full House   ",
    "     Flush     ",
    "   Straight    ",
    "Three Of A Kind",
    "   Two Pairs   ",
    "   One Pair    ",
    "    Nothing    ",
};

// By category 1..10, Royal Flush first; [0] unused.
inline constexpr std::array<int, 11> kAmericanPoints = {0, 100, 75, 50, 25, 20, 15, 10, 5, 2, 0};
inline constexpr std::array<int, 11> kEnglishPoints = {0, 30, 30, 16, 10, 5, 12, 6, 3, 1, 0};

// "E" English, anything else American.
inline int PointsOf(const std::string& system, int category) {
  return (system == "E" ? kEnglishPoints : kAmericanPoints)[static_cast<std::size_t>(category)];
}

// The sum of the points of the ten lines of a full table.
inline int TableScoreByCounting(const std::array<int, 26>& table, const std::array<int, 11>& points) {
  int total = 0;
  for (const auto& hand : TenHands(table)) total += points[static_cast<std::size_t>(HandByCounting(hand))];
  return total;
}

}  // namespace tally::testing

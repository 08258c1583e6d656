// The record of one game, as the history keeps it: which cards came in
// which order, where the player put each of them, and how it ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/deck.hpp"
#include "deals/deal_number.hpp"

namespace tally {

// The format the game writes: 2 gives the cards as their labels ("10H",
// "QS"); 1, the format before it, as their numbers 1..52. Lines of either
// are read.
inline constexpr int kRecordVersion = 2;

struct GameRecord {
  int version = kRecordVersion;  // the format of the line it was read from, or the one it will be written in
  std::string time;            // when the game ended, "2027-01-02T17:33:06Z" (UTC)
  std::string table;           // the id of its points system ("american")
  DealNumber deal = 0;
  bool daily = false;          // the deal of the day, chosen with --deal daily
  bool chosen = false;         // a deal the player chose (--deal), daily or not
  DealtCards cards{};          // the 25 cards in the order dealt
  std::vector<int> positions;  // where each card went, in the same order; fewer than 25 when abandoned
  std::optional<int> total;    // the table's score; nothing for an abandoned game
  bool hints = false;          // the coach's hints were shown
  bool entered = false;        // entered in the high scores
  std::optional<int> expert;   // the expert's total on the same cards, when the coach worked it out

  bool Finished() const { return positions.size() == 25; }
  bool operator==(const GameRecord&) const = default;
};

}  // namespace tally

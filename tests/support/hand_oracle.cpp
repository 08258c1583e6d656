/*
 * Judges a hand by how often each rank and suit occurs in it, and cuts a table into the ten lines
 * to be judged this way.
 */
#include "support/hand_oracle.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace tally::testing {

int HandByCounting(const std::array<int, 5>& cards) {
  std::map<int, int> count;
  std::map<int, int> suits;
  int low = 99, high = 0;
  for (int c : cards) {
    ++count[RankOf(c)];
    ++suits[SuitOf(c)];
    low = std::min(low, RankOf(c));
    high = std::max(high, RankOf(c));
  }
  std::vector<int> shape;
  for (const auto& [rank, n] : count) shape.push_back(n);
  // Largest count first, so a full house reads 3, 2 and two pairs read 2, 2, 1 whatever the ranks.
  std::sort(shape.rbegin(), shape.rend());
  const bool flush = suits.size() == 1;
  // Five different ranks that span 4 are consecutive. With the ace as 14 only, A 2 3 4 5 spans 12
  // and is no straight.
  const bool straight = count.size() == 5 && high - low == 4;
  if (flush && straight) return high == 14 ? 1 : 2;
  if (shape[0] == 4) return 3;
  if (shape[0] == 3 && shape[1] == 2) return 4;
  if (flush) return 5;
  if (straight) return 6;
  if (shape[0] == 3) return 7;
  if (shape[0] == 2 && shape[1] == 2) return 8;
  if (shape[0] == 2) return 9;
  return 10;
}

std::array<std::array<int, 5>, 10> TenHands(const std::array<int, 26>& table) {
  std::array<std::array<int, 5>, 10> hands{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // i = 1, j = 2 puts position 8 in the second row and, below, position 12 in the second
      // column; table[0] is not read.
      hands[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = table[static_cast<std::size_t>(5 * i + j + 1)];
      hands[static_cast<std::size_t>(5 + i)][static_cast<std::size_t>(j)] =
          table[static_cast<std::size_t>(i + 5 * j + 1)];
    }
  return hands;
}

}  // namespace tally::testing

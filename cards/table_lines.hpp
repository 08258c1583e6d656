// The ten lines of the table that are scored: the five rows, then the five
// columns, each as its five positions.
#pragma once

#include <array>

namespace tally {

inline constexpr int kTableLines = 10;

using LinePositions = std::array<int, 5>;

// Line 0..4 is row 1..5, line 5..9 column 1..5; positions in table order.
inline constexpr std::array<LinePositions, kTableLines> kLinePositions = [] {
  std::array<LinePositions, kTableLines> lines{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      lines[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = 5 * i + j + 1;
      lines[static_cast<std::size_t>(5 + i)][static_cast<std::size_t>(j)] = i + 5 * j + 1;
    }
  return lines;
}();

constexpr int RowLineOf(int position) { return (position - 1) / 5; }         // line 0..4
constexpr int ColumnLineOf(int position) { return 5 + (position - 1) % 5; }  // line 5..9

}  // namespace tally

#include "cards/table_scoring.hpp"

namespace tally {

ScoredTable ScoreTable(const TableArray& table, const PointsTable& points, RankArray* work) {
  ScoredTable scored;
  RankArray own_work{};
  RankArray& sorted_ranks = work != nullptr ? *work : own_work;
  for (std::size_t line = 0; line < kLinePositions.size(); ++line) {
    const LinePositions& at = kLinePositions[line];
    const auto card = [&](std::size_t k) { return table[static_cast<std::size_t>(at[k])]; };
    const HandCategory category = EvaluateHand(card(0), card(1), card(2), card(3), card(4), sorted_ranks);
    const int earned = points[static_cast<std::size_t>(category)];
    scored.lines[line] = ScoredLine{category, earned};
    scored.total += earned;
  }
  return scored;
}

}  // namespace tally

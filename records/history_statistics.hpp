// The statistics of the history, per points table, gathered one record at
// a time with memory that does not grow with the number of games: the
// totals are counted by value, so the median needs no list of them.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "cards/points_systems.hpp"
#include "history/game_record.hpp"

namespace tally::records {

struct TableStatistics {
  std::string table;
  long played = 0;    // every record, abandoned games too
  long finished = 0;  // those with a total; the figures below are of these
  long entered = 0;
  double total_sum = 0;
  int best = 0;
  std::map<int, long> totals;        // how many games made each total
  std::array<int, 20> last{};        // the last 20 totals, oldest overwritten
  int last_count = 0;
  int last_next = 0;
  long with_expert = 0;              // finished games whose expert total is known
  double expert_sum = 0;
  double own_sum_with_expert = 0;    // the player's totals on those same deals
  long daily_played = 0;             // games on the deal of the day, abandoned ones too
  long daily_finished = 0;
  int daily_best = 0;                // the best total of those finished, on the deal
  DealNumber daily_best_deal = 0;

  double Mean() const { return finished > 0 ? total_sum / static_cast<double>(finished) : 0; }
  double Median() const;
  double LastMean() const;
  double EnteredShare() const { return finished > 0 ? static_cast<double>(entered) / static_cast<double>(finished) : 0; }
};

class HistoryStatistics {
 public:
  // `systems` names the tables and orders them.
  explicit HistoryStatistics(const PointsSystems& systems = BuiltInPointsSystems()) : systems_(&systems) {}
  // `expert`: the expert's total on the record's deal when known (the
  // record's own, or one worked out later).
  void Add(const GameRecord& record, std::optional<int> expert);
  // The systems' tables in the registry's order (American, English), then
  // any other table in the order seen.
  const std::vector<TableStatistics>& Tables() const;
  const PointsSystems& Systems() const { return *systems_; }

 private:
  const PointsSystems* systems_;
  // In the order seen until they are asked for, then in their order; each
  // found by its name, so that many tables cost no more than many games.
  mutable std::vector<TableStatistics> tables_;
  mutable std::unordered_map<std::string, std::size_t> index_;
  mutable bool ordered_ = true;
};

// The statistics as text, one block per table; "No games in the history
// yet." when there are none. Written a table at a time, or as one text.
void WriteStatistics(std::ostream& out, const HistoryStatistics& statistics);
std::string StatisticsText(const HistoryStatistics& statistics);

}  // namespace tally::records

// The expert's totals worked out after the games (tmosaics --stats
// --expert), kept beside the history in a file of their own, one line per
// deal and points table: {"v":1,"table":"american","deal":52502,"expert":95}.
// The expert plays a deal the same way every time, so one total per deal
// and table is all there is to keep.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "cards/points_systems.hpp"
#include "deals/deal_number.hpp"
#include "history/history_reading.hpp"

namespace tally::records {

inline constexpr const char* kExpertTotalsFileName = "expert.jsonl";

std::string ExpertTotalLine(const std::string& table, DealNumber deal, int total);

class ExpertTotals {
 public:
  // The lines of the bytes; damaged ones (a total no table of its points
  // system can score, a system not among `systems`) are counted in the result.
  HistoryTally Read(ByteSource& bytes, const PointsSystems& systems = BuiltInPointsSystems());
  std::optional<int> Find(const std::string& table, DealNumber deal) const;
  void Put(const std::string& table, DealNumber deal, int total) { totals_[{table, deal}] = total; }
  std::size_t Size() const { return totals_.size(); }

 private:
  std::map<std::pair<std::string, DealNumber>, int> totals_;
};

}  // namespace tally::records

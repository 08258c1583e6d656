#include "records/expert_totals.hpp"

#include <nlohmann/json.hpp>

#include "history/record_line.hpp"

namespace tally::records {

std::string ExpertTotalLine(const std::string& table, DealNumber deal, int total) {
  return "{\"v\":1,\"table\":" + nlohmann::json(table).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         ",\"deal\":" + std::to_string(deal) + ",\"expert\":" + std::to_string(total) + "}\n";
}

HistoryTally ExpertTotals::Read(ByteSource& bytes, const PointsSystems& systems) {
  HistoryTally tally;
  ReadHistoryLines(bytes, [&](int number, std::string_view text, bool cut) {
    const nlohmann::json line = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    bool good = !line.is_discarded() && line.is_object() && line.value("v", nlohmann::json()) == 1 &&
                line.contains("table") && line["table"].is_string() && line.contains("deal") &&
                line["deal"].is_number_unsigned() && line.contains("expert") && line["expert"].is_number_integer();
    // Only a total that a table of a points table the game knows can score.
    std::string why = cut ? "cut short" : "not a line of expert totals";
    if (good) {
      const PointsSystem* system = systems.WithId(line["table"].get_ref<const std::string&>());
      const std::int64_t total = line["expert"].get<std::int64_t>();
      good = system != nullptr && total >= INT32_MIN && total <= INT32_MAX &&
             WithinTableScores(system->points, static_cast<int>(total));
      if (!good) why = "no total of a points table the game knows";
    }
    if (!good) {
      if (tally.damaged++ == 0) {
        tally.first_damaged = number;
        tally.first_damage = why;
      }
      return;
    }
    ++tally.records;
    Put(line["table"].get<std::string>(), line["deal"].get<DealNumber>(), line["expert"].get<int>());
  });
  return tally;
}

std::optional<int> ExpertTotals::Find(const std::string& table, DealNumber deal) const {
  const auto found = totals_.find({table, deal});
  if (found == totals_.end()) return std::nullopt;
  return found->second;
}

}  // namespace tally::records

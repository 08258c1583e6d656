/*
 * Turns game records into running figures per points table and prints them as aligned text blocks.
 * Add finds or creates a table's entry through index_ and updates its counts and sums, so no
 * record has to be kept. Tables sorts the entries only when they are asked for and then rebuilds
 * index_ to match, so adding and reading can alternate. WriteStatistics reads the finished figures
 * through Tables, and StatisticsText is the same output caught in a string.
 */
#include "records/history_statistics.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "records/review_report.hpp"

namespace tally::records {

namespace {

// A system's place in the registry; after them all for another table.
std::size_t TableRank(const PointsSystems& systems, const std::string& table) {
  const PointsSystem* system = systems.WithId(table);
  return system != nullptr ? static_cast<std::size_t>(systems.PlaceOf(*system)) : systems.All().size();
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

// Walks the totals from lowest to highest, which std::map guarantees, until the running count
// passes each rank. With 4 games, two of 10 and two of 20, the ranks are 1 and 2: 10 covers ranks
// 0 and 1 and becomes low, 20 covers rank 2, and the median is 15. With an odd count both ranks
// are the same. The counts in totals must add up to finished.
double TableStatistics::Median() const {
  if (finished == 0) return 0;
  // The totals at ranks (n - 1) / 2 and n / 2, counted from the lowest.
  const long low_rank = (finished - 1) / 2, high_rank = finished / 2;
  long seen = 0;
  std::optional<int> low;
  for (const auto& [total, count] : totals) {
    if (!low && seen + count > low_rank) low = total;
    if (seen + count > high_rank) return (static_cast<double>(*low) + total) / 2;
    seen += count;
  }
  return 0;
}

double TableStatistics::LastMean() const {
  if (last_count == 0) return 0;
  double sum = 0;
  // Until the ring is full its used slots are the first last_count ones, and afterwards all of
  // them are, so the place of the oldest total does not matter to the mean.
  for (int i = 0; i < last_count; ++i) sum += last[static_cast<std::size_t>(i)];
  return sum / last_count;
}

const std::vector<TableStatistics>& HistoryStatistics::Tables() const {
  if (!ordered_) {
    // The sort must be stable: tables outside the registry all share one rank, and only stability
    // keeps them in the order seen.
    std::stable_sort(tables_.begin(), tables_.end(), [this](const TableStatistics& a, const TableStatistics& b) {
      return TableRank(*systems_, a.table) < TableRank(*systems_, b.table);
    });
    // Sorting moved the entries, so the old positions are void; with a stale index Add would count
    // games for the wrong table.
    index_.clear();
    for (std::size_t i = 0; i < tables_.size(); ++i) index_.emplace(tables_[i].table, i);
    ordered_ = true;
  }
  return tables_;
}

void HistoryStatistics::Add(const GameRecord& record, std::optional<int> expert) {
  // One lookup serves both cases: a new name gets the position that the entry appended just below
  // will take.
  const auto [found, fresh] = index_.try_emplace(record.table, tables_.size());
  if (fresh) {
    tables_.emplace_back();
    tables_.back().table = record.table;
    // The order survives an append only if the new table ranks no lower than the one before it;
    // otherwise the next call of Tables sorts.
    ordered_ = ordered_ && (tables_.size() == 1 || TableRank(*systems_, tables_[tables_.size() - 2].table) <= TableRank(*systems_, record.table));
  }
  TableStatistics& table = tables_[found->second];
  ++table.played;
  if (record.daily) ++table.daily_played;
  if (!record.Finished() || !record.total) return;
  const int total = *record.total;
  // The count goes up for each finished daily game, and the first one sets the best even if its
  // total is 0 or less. A tie keeps the earlier deal.
  if (record.daily && (table.daily_finished++ == 0 || total > table.daily_best)) {
    table.daily_best = total;
    table.daily_best_deal = record.deal;
  }
  ++table.finished;
  if (record.entered) ++table.entered;
  table.total_sum += total;
  // The first total replaces the initial 0 instead of being compared with it.
  table.best = table.finished == 1 ? total : std::max(table.best, total);
  ++table.totals[total];
  // The slot after 19 is 0 again, so the 21st total overwrites the first while last_count stays at
  // 20.
  table.last[static_cast<std::size_t>(table.last_next)] = total;
  table.last_next = (table.last_next + 1) % static_cast<int>(table.last.size());
  table.last_count = std::min(table.last_count + 1, static_cast<int>(table.last.size()));
  // Both sums take in the same games only, so that the two means can be compared.
  if (expert) {
    ++table.with_expert;
    table.expert_sum += *expert;
    table.own_sum_with_expert += total;
  }
}

void WriteStatistics(std::ostream& out, const HistoryStatistics& statistics) {
  if (statistics.Tables().empty()) {
    out << "No games in the history yet.\n";
    return;
  }
  bool first = true;
  for (const TableStatistics& table : statistics.Tables()) {
    // One table at a time, so that many tables never make one long text.
    std::string text;
    // Values start 21 columns after the indent: "Finished:" has 9 characters and gets 12 spaces. A
    // label of 21 or more still gets one, and the size test keeps the unsigned subtraction from
    // wrapping.
    auto row = [&text](const std::string& label, const std::string& value) {
      text += "  " + label + std::string(label.size() < 21 ? 21 - label.size() : 1, ' ') + value + "\n";
    };
    if (!first) text += "\n";
    first = false;
    text += TableTitle(table.table, statistics.Systems()) + " points\n";
    row("Games played:", std::to_string(table.played));
    row("Finished:", std::to_string(table.finished));
    if (table.finished > 0) {
      row("Mean:", Fixed(table.Mean(), 1));
      row("Median:", Fixed(table.Median(), 1));
      row("Best:", std::to_string(table.best));
      row("Mean of the last " + std::to_string(table.last_count) + ":", Fixed(table.LastMean(), 1));
      row("Entered:", Fixed(100 * table.EnteredShare(), 0) + "% of the finished games");
      if (table.with_expert > 0) {
        const double n = static_cast<double>(table.with_expert);
        row("The expert:", Fixed(table.expert_sum / n, 1) + " on the same deals (you: " +
                               Fixed(table.own_sum_with_expert / n, 1) + ", " + std::to_string(table.with_expert) +
                               " of " + std::to_string(table.finished) + " games)");
      } else {
        row("The expert:", "not known for these deals (tmosaics --stats --expert works it out)");
      }
    }
    if (table.daily_played > 0) {
      std::string daily = std::to_string(table.daily_played) + " played";
      if (table.daily_finished > 0)
        daily += ", the best " + std::to_string(table.daily_best) + " (deal " + std::to_string(table.daily_best_deal) + ")";
      row("Deals of the day:", daily);
    }
    out << text;
  }
}

std::string StatisticsText(const HistoryStatistics& statistics) {
  std::ostringstream text;
  WriteStatistics(text, statistics);
  return text.str();
}

}  // namespace tally::records

// Many games with one strategy, on the game's own deals, and what they add
// up to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "strategy/deal.hpp"
#include "strategy/players.hpp"

namespace tally::strategy {

struct GameRecord {
  std::uint64_t game = 0;
  int score = 0;
  std::array<int, 11> hands{};  // lines of each category 1..10
};

// Plays the 25 cards of `deal` with `strategy` and scores the table.
GameRecord PlayDeal(const Strategy& strategy, const Deal& deal, const PointsTable& points, FastRandom& random,
                    Board* final_board = nullptr);

struct RunPlan {
  std::uint64_t seed = 1;
  std::uint64_t first_game = 1;
  int games = 1000;
  int threads = 0;  // 0: every core
  // Games a thread takes at a time; 0 chooses by the number of games and
  // threads (many for short games, one when there are few to share).
  int batch = 0;
  // Called now and then from the playing threads (one at a time) with the
  // games finished so far.
  std::function<void(int done)> progress;
};

struct Summary {
  int games = 0;
  double mean = 0, standard_error = 0, standard_deviation = 0;
  int min = 0, max = 0;
  double median = 0, p10 = 0, p90 = 0;
  std::array<double, 11> hands_per_game{};  // by category 1..10
};

struct HistogramBar {
  int from = 0, to = 0;  // scores from..to
  int count = 0;
};

// The running summary of many games: how many games made each score and how
// many lines of each hand were made. Its size depends on the number of
// different scores, not on the number of games, and the figures it gives
// are exact and do not depend on the order the games were added in.
class ScoreTally {
 public:
  void Add(const GameRecord& record);
  void Merge(const ScoreTally& other);

  std::int64_t Games() const { return games_; }
  // Games by score, lowest score first.
  const std::map<int, std::int64_t>& Counts() const { return counts_; }

  Summary Summarize() const;
  // The scores in about `bars` bars of one round width (1, 2, 5, 10, 20, ...).
  std::vector<HistogramBar> Histogram(int bars) const;
  // The q-quantile (0..1) of the scores, interpolating between neighbours
  // as Quantile does on the sorted scores.
  double Quantile(double q) const;

 private:
  int ScoreAt(std::int64_t index) const;  // index 0 .. Games()-1 in sorted order

  std::map<int, std::int64_t> counts_;
  std::array<std::int64_t, 11> hands_{};
  std::int64_t games_ = 0;
};

// Plays games first_game .. first_game + games - 1 of the seed and returns
// their tally. `each_game`, when given, is called with every game's record
// in game order, from one thread at a time; the games a thread may run
// ahead of it are bounded, so memory stays flat at any number of games.
// Nothing here depends on the number of threads or the batch size.
ScoreTally TallyGames(const Strategy& strategy, const PointsTable& points, const RunPlan& plan,
                      const std::function<void(const GameRecord&)>& each_game = {});

// Every record, in game order.
std::vector<GameRecord> PlayGames(const Strategy& strategy, const PointsTable& points, const RunPlan& plan);

Summary Summarize(const std::vector<GameRecord>& records);

// The q-quantile (0..1) of sorted values, interpolating between neighbours.
double Quantile(const std::vector<int>& sorted, double q);

std::vector<HistogramBar> Histogram(const std::vector<GameRecord>& records, int bars);

// The bars as text lines "  from..to count |#####", the longest `width` marks.
std::vector<std::string> HistogramText(const std::vector<HistogramBar>& bars, int width);

}  // namespace tally::strategy

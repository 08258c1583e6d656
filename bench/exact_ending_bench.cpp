// The exact ending's cost: the CPU time to value every place of the card in
// hand exactly, on tables with 4 to 7 free cells, one core. The tables are
// the expert's own, from games of seed 1 played by its values alone (no
// look-ahead), as play meets them: flush and straight draws, pairs waiting.
// Targets: a table with five free cells under 0.1 s, six under 2 s. The
// time of one table is the counter "per_table" (seconds, CPU).
//   exact_ending_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "strategy/deal.hpp"
#include "strategy/exact_ending.hpp"
#include "strategy/value_file.hpp"
#include "backends/posix/process_values.hpp"

namespace {

using namespace tally;
using namespace tally::strategy;

struct Decision {
  Board board;
  Card card = 0;
};

// The tables of games 1..count with `free` cells left, the next card in hand.
std::vector<Decision> ExpertTables(const PointsTable& points, int free, int count) {
  std::string why_not;
  const auto model = LoadStoredValues(tally::ProcessValues().Disk(), points, &why_not);
  if (!model) {
    std::fprintf(stderr, "exact_ending_bench: %s\n", why_not.c_str());
    std::exit(2);
  }
  std::vector<Decision> tables;
  for (int game = 1; game <= count; ++game) {
    const Deal deal = DealGame(1, static_cast<std::uint64_t>(game));
    Board board;
    for (int i = 0; i < 25 - free; ++i) {
      const Card card = deal[static_cast<std::size_t>(i)];
      board.See(card);
      board.Place(model->Choose(board, card), card);
    }
    const Card card = deal[static_cast<std::size_t>(25 - free)];
    board.See(card);
    tables.push_back({board, card});
  }
  return tables;
}

// Every iteration solves the same tables; the time of one table is the
// counter "per_table".
void BM_ExactEnding(benchmark::State& state, const PointsTable& points) {
  const int free = static_cast<int>(state.range(0));
  const int count = free >= 7 ? 2 : free == 6 ? 8 : 32;
  const auto tables = ExpertTables(points, free, count);
  for (auto _ : state)
    for (const Decision& decision : tables) benchmark::DoNotOptimize(ExactEndingValues(decision.board, decision.card, points));
  state.counters["per_table"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_ExactEnding, american, AmericanPoints())->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_ExactEnding, english, EnglishPoints())->DenseRange(4, 6)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

// The game's records without the full screen. Targets: a whole review of a
// game, with the coach's own look-ahead, under 2 s on one core; the
// statistics of a history of 100,000 games under 1 s, with memory that does
// not grow with the history (counter `peak_rss_growth_mb`: how far the
// process's peak resident size rose while the statistics were gathered; the
// file itself is about 40 MB).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "backends/posix/history_file.hpp"
#include "history/record_line.hpp"
#include "records/game_review.hpp"
#include "records/records_command.hpp"
#include "strategy/points.hpp"
#include "strategy/value_file.hpp"
#include "backends/posix/process_values.hpp"

namespace {

double PeakRssMegabytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

tally::GameRecord Game(std::uint64_t n) {
  tally::GameRecord record;
  record.time = "2027-01-02T17:33:06Z";
  record.table = n % 3 == 0 ? "english" : "american";
  record.deal = n * 7919;
  record.cards = tally::CardsOfDeal(record.deal);
  record.positions.resize(n % 17 == 0 ? 11 : 25);
  std::iota(record.positions.begin(), record.positions.end(), 1);
  if (record.Finished()) record.total = static_cast<int>(20 + (n * 37) % 180);
  record.entered = n % 5 == 0;
  if (n % 4 == 0) record.expert = static_cast<int>(60 + (n * 13) % 120);
  return record;
}

void WholeReview(benchmark::State& state) {
  std::string why;
  const auto model = tally::strategy::LoadStoredValues(tally::ProcessValues().Disk(), tally::strategy::AmericanPoints(), &why);
  if (!model) {
    state.SkipWithError(("no stored values: " + why).c_str());
    return;
  }
  tally::GameRecord record = Game(1);
  record.table = "american";
  for (auto _ : state) benchmark::DoNotOptimize(tally::records::ReviewGame(record, *model));
}
BENCHMARK(WholeReview)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void StatisticsOfAHundredThousandGames(benchmark::State& state) {
  char pattern[] = "/tmp/tally-history-bench-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) std::abort();
  const std::string directory = pattern;
  {
    std::ofstream file(directory + "/history.jsonl", std::ios::binary);
    for (std::uint64_t n = 1; n <= 100'000; ++n) file << tally::RecordLine(Game(n));
  }
  tally::HistoryFile history(directory, "history.jsonl");
  tally::records::RecordsSources sources;
  sources.history = &history;
  const double before = PeakRssMegabytes();
  for (auto _ : state) {
    std::ostringstream out, err;
    if (tally::records::RunStatistics(false, sources, out, err) != 0) state.SkipWithError(err.str().c_str());
    benchmark::DoNotOptimize(out.str());
  }
  state.counters["peak_rss_growth_mb"] = PeakRssMegabytes() - before;
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}
BENCHMARK(StatisticsOfAHundredThousandGames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

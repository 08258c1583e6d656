// The game's records without the full screen. Targets: a whole review of a
// game, with the coach's own look-ahead, under 2 s on one core; the
// statistics of a history of 100,000 games under 1 s; and on a history of
// 1,000,000 games (about 330 MB), `--review 1000000` (the first game, the
// expert's review included) and `--stats` each under 5 s with a peak
// resident size under 50 MB, as does `--stats` over 40,000 points tables'
// names. The long runs are made in a child process of their own, whose peak
// resident size is the counter `peak_rss_mb` (the child's getrusage, through
// wait4): what the command needs, the stored values of a review included;
// `cpu_s` is its processor time, which a busy machine does not lengthen.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <sstream>

#include "backends/posix/history_file.hpp"
#include "cards/table_scoring.hpp"
#include "coach/coach_set_up.hpp"
#include "history/record_line.hpp"
#include "records/game_review.hpp"
#include "records/history_statistics.hpp"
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

// A game as the game records it: its total is its table's score.
tally::GameRecord Game(std::uint64_t n) {
  tally::GameRecord record;
  record.time = "2027-01-02T17:33:06Z";
  record.table = n % 3 == 0 ? "english" : "american";
  record.deal = n * 7919;
  record.cards = tally::CardsOfDeal(record.deal);
  record.positions.resize(n % 17 == 0 ? 11 : 25);
  std::iota(record.positions.begin(), record.positions.end(), 1);
  record.total = tally::ScoreOfRecord(record);
  record.entered = n % 5 == 0;
  if (n % 4 == 0) record.expert = static_cast<int>(60 + (n * 13) % 120);
  return record;
}

// A directory with a history of `games` games, removed at the end.
class HistoryDirectory {
 public:
  HistoryDirectory(std::uint64_t games, const std::function<tally::GameRecord(std::uint64_t)>& game = Game) {
    char pattern[] = "/tmp/tally-history-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    directory_ = pattern;
    std::ofstream file(directory_ + "/history.jsonl", std::ios::binary);
    for (std::uint64_t n = 1; n <= games; ++n) file << tally::RecordLine(game(n));
  }
  ~HistoryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  const std::string& Path() const { return directory_; }

 private:
  std::string directory_;
};

// Runs `work` in a child process; its wall time in seconds and its peak
// resident size. A child that fails makes the benchmark fail.
void InChild(benchmark::State& state, const std::function<int()>& work) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) ::_exit(work());
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["cpu_s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the command failed");
  }
}

void WholeReview(benchmark::State& state) {
  std::string why;
  const auto model = tally::strategy::LoadStoredValues(tally::ProcessValues().Disk(), tally::strategy::AmericanPoints(), &why);
  if (!model) {
    state.SkipWithError(("no stored values: " + why).c_str());
    return;
  }
  tally::GameRecord record = Game(1);
  for (auto _ : state) benchmark::DoNotOptimize(tally::records::ReviewGame(record, *model));
}
BENCHMARK(WholeReview)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Output that goes nowhere, as a terminal or a pipe takes it: never held.
class Discard final : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

int Statistics(const std::string& directory) {
  tally::HistoryFile history(directory, "history.jsonl");
  tally::records::RecordsSources sources;
  sources.history = &history;
  Discard nowhere;
  std::ostream out(&nowhere), err(&nowhere);
  return tally::records::RunStatistics(false, sources, out, err);
}

void StatisticsOfAHundredThousandGames(benchmark::State& state) {
  const HistoryDirectory directory(100'000);
  const double before = PeakRssMegabytes();
  for (auto _ : state)
    if (Statistics(directory.Path()) != 0) state.SkipWithError("the statistics failed");
  state.counters["peak_rss_growth_mb"] = PeakRssMegabytes() - before;
}
BENCHMARK(StatisticsOfAHundredThousandGames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

const HistoryDirectory& AMillionGames() {
  static const HistoryDirectory directory(1'000'000);
  return directory;
}

void StatisticsOfAMillionGames(benchmark::State& state) {
  const std::string& path = AMillionGames().Path();
  InChild(state, [&] { return Statistics(path); });
}
BENCHMARK(StatisticsOfAMillionGames)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// tmosaics --review 1000000: the oldest of a million games, reviewed whole.
void ReviewOfTheGameAMillionBack(benchmark::State& state) {
  const std::string& path = AMillionGames().Path();
  InChild(state, [&] {
    tally::HistoryFile history(path, "history.jsonl");
    tally::records::RecordsSources sources;
    sources.history = &history;
    const tally::ProcessValues values;
    sources.values = tally::coach::CoachValues(values.Disk());
    Discard nowhere;
    std::ostream out(&nowhere), err(&nowhere);
    return tally::records::RunReview(1'000'000, false, sources, out, err);
  });
}
BENCHMARK(ReviewOfTheGameAMillionBack)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// 40,000 points tables, each named once: the command over such a history,
// and the statistics gathered straight from the records.
std::string TableName(std::uint64_t n) { return "table-" + std::to_string(n); }

void StatisticsOfFortyThousandTables(benchmark::State& state) {
  const HistoryDirectory directory(40'000, [](std::uint64_t n) {
    tally::GameRecord record = Game(n);
    record.table = TableName(n);
    return record;
  });
  InChild(state, [&] { return Statistics(directory.Path()); });
}
BENCHMARK(StatisticsOfFortyThousandTables)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void GatheringFortyThousandTables(benchmark::State& state) {
  std::vector<tally::GameRecord> records;
  for (std::uint64_t n = 1; n <= 40'000; ++n) {
    records.push_back(Game(n));
    records.back().table = TableName(n);
  }
  InChild(state, [&] {
    tally::records::HistoryStatistics statistics;
    for (const tally::GameRecord& record : records) statistics.Add(record, record.expert);
    Discard nowhere;
    std::ostream out(&nowhere);
    tally::records::WriteStatistics(out, statistics);
    return 0;
  });
}
BENCHMARK(GatheringFortyThousandTables)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

// The strategy engine's figures.
//
// Without arguments (or with Google Benchmark's own flags): how many hands
// the engine's classifier and EvaluateHand classify per second on one core,
// over the same array of random hands, far larger than the caches.
//
// With --targets: first the start-up targets, timing the simulator itself
// pinned to one core (the first advise answer, one expert game, and a table
// with three free cells that is solved exactly without values); then the
// simulator's players on games 1..2000 of seed 1 under both points tables:
// random, greedy and the expert at its default budget with its stored
// values, with their means and the CPU time per game, against the expert's
// targets (a mean of 130 American and 60 English at most 0.5 CPU-seconds a
// game). --per-game FILE writes every game's score, for paired comparisons;
// --against FILE reads such a file from an earlier run of the same seed
// (another version, or other values) and prints, for every player, the mean
// gain over it on the same deals and the standard error of that gain.
//   strategy_bench --targets [--games N] [--seed S] [--threads T] [--budget-ms M]
//                  [--sim PATH] [--per-game FILE] [--against FILE]
//                  [--no-startup | --startup-only]
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cards/hand_evaluation.hpp"
#include "strategy/board.hpp"
#include "strategy/fast_hand.hpp"
#include "strategy/players.hpp"
#include "strategy/search.hpp"
#include "strategy/simulation.hpp"
#include "strategy/value_file.hpp"
#include "backends/posix/process_values.hpp"

namespace {

using namespace tally;
using namespace tally::strategy;

// 2^25 hands of five distinct cards: 160 MB of cards.
const std::vector<PackedHand>& RandomHands() {
  static const std::vector<PackedHand> hands = [] {
    std::vector<PackedHand> made(std::size_t{1} << 25);
    FastRandom random(20240601);
    for (PackedHand& hand : made) {
      std::uint64_t used = 0;
      for (std::uint8_t& card : hand.cards) {
        std::uint32_t c = 0;
        do c = 1 + random.Below(52); while ((used >> c) & 1u);
        used |= std::uint64_t{1} << c;
        card = static_cast<std::uint8_t>(c);
      }
    }
    return made;
  }();
  return hands;
}

// Both classifiers must agree on the array, or their speeds mean nothing.
bool CheckAgreement(const std::vector<PackedHand>& hands, const std::vector<std::uint8_t>& categories) {
  for (std::size_t i = 0; i < hands.size(); i += 997) {
    const auto& c = hands[i].cards;
    if (categories[i] != EvaluateHand(c[0], c[1], c[2], c[3], c[4])) return false;
  }
  return true;
}

void BM_EngineClassifier(benchmark::State& state) {
  const auto& hands = RandomHands();
  std::vector<std::uint8_t> categories(hands.size());
  for (auto _ : state) {
    ClassifyHands(hands.data(), hands.size(), categories.data());
    benchmark::DoNotOptimize(categories.data());
    benchmark::ClobberMemory();
  }
  if (!CheckAgreement(hands, categories)) state.SkipWithError("the classifier disagrees with EvaluateHand");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(hands.size()));
  state.counters["hands_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(hands.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineClassifier)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EvaluateHandOnTheSameHands(benchmark::State& state) {
  const auto& hands = RandomHands();
  std::vector<std::uint8_t> categories(hands.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < hands.size(); ++i) {
      const auto& c = hands[i].cards;
      categories[i] = static_cast<std::uint8_t>(EvaluateHand(c[0], c[1], c[2], c[3], c[4]));
    }
    benchmark::DoNotOptimize(categories.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(hands.size()));
  state.counters["hands_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(hands.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EvaluateHandOnTheSameHands)->Unit(benchmark::kMillisecond)->MinTime(2.0);

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Line {
  std::string strategy, points;
  Summary summary;
  double play_cpu_per_game, load_cpu, wall;
  std::vector<int> scores;
};

// One run of the simulator pinned to one core: its wall time and CPU time.
struct Timing {
  double wall = 0, cpu = 0;
  int status = -1;
};

Timing RunPinned(const std::string& program, const std::vector<std::string>& args, const std::string& cache) {
  Timing timing;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    for (std::size_t c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &allowed)) {
        CPU_SET(c, &one);
        break;
      }
    sched_setaffinity(0, sizeof one, &one);
    if (!cache.empty()) setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timing.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return timing;
}

// The slowest of a few runs (the first one reads the files from disk).
Timing Slowest(const std::string& program, const std::vector<std::string>& args, const std::string& cache) {
  Timing slowest;
  for (int i = 0; i < 3; ++i) {
    const Timing timing = RunPinned(program, args, cache);
    if (i == 0 || timing.wall > slowest.wall) slowest = timing;
  }
  return slowest;
}

// The start-up targets, on the real program on one core.
void RunStartUpTargets(const std::string& program) {
  if (access(program.c_str(), X_OK) != 0) {
    std::printf("Start-up targets: %s not found (give --sim PATH)\n\n", program.c_str());
    return;
  }
  char cache_template[] = "/tmp/strategy-bench-cache-XXXXXX";
  if (mkdtemp(cache_template) == nullptr) {
    std::printf("Start-up targets: no empty cache directory could be made in /tmp (%s)\n\n", std::strerror(errno));
    return;
  }
  const std::string cache = cache_template;
  std::printf("Start-up targets (%s on one core; the slowest of three runs):\n", program.c_str());
  const Timing advise = Slowest(program, {"advise", "--table", "AS KS . . . / . . . . . / . . . . . / . . . . . / . . . . .",
                                          "--card", "QS", "--threads", "1"}, cache);
  std::printf("  first advise, two cards on the table:      %.3f s wall, %.3f s CPU (target 0.5 s: %s)\n", advise.wall,
              advise.cpu, advise.status == 0 && advise.wall < 0.5 ? "met" : "NOT MET");
  const Timing play = Slowest(program, {"play", "--strategy", "expert", "--games", "1", "--threads", "1"}, cache);
  std::printf("  play --strategy expert --games 1:          %.3f s wall, %.3f s CPU (target 1 s: %s)\n", play.wall, play.cpu,
              play.status == 0 && play.wall < 1.0 ? "met" : "NOT MET");
  // Points with no stored values and an empty cache: loading or learning
  // would take many seconds and leave a file in the cache.
  const Timing end = Slowest(program, {"advise", "--table", "AS KS QS JS 2H / 3H 3D 3C 9S 9D / 4H 4D 5C 6S 7D / 8C 8H 8D 2S 2C / 5H 6H . . .",
                                       "--card", "TS", "--points", "9,8,7,6,5,4,3,2,1,0", "--threads", "1"}, cache);
  // Six free cells, flushes drawing in every column: the largest table the
  // expert searches exactly, as the coach and advise meet it.
  const Timing six = Slowest(program, {"advise", "--table", "AS KH QD JC . / 2S 3H 4D 5C . / 9S 9H 9D 8C . / 7S 7H 6D . . / KS 3S 4S 5H .",
                                       "--card", "TS", "--points", "9,8,7,6,5,4,3,2,1,0", "--threads", "1"}, cache);
  const bool cache_untouched = access((cache + "/tmosaics").c_str(), F_OK) != 0;
  std::printf("  advise, three free cells (solved exactly): %.3f s wall, %.3f s CPU (target well under 0.1 s: %s)\n",
              end.wall, end.cpu, end.status == 0 && end.wall < 0.05 ? "met" : "NOT MET");
  std::printf("  advise, six free cells (solved exactly):   %.3f s wall, %.3f s CPU (target 0.5 s: %s; values %s)\n\n",
              six.wall, six.cpu, six.status == 0 && six.wall < 0.5 ? "met" : "NOT MET",
              cache_untouched ? "neither loaded nor learned" : "LEARNED");
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
}

// The scores of an earlier run's --per-game file, by player, points and
// game, and the seed named by its line "seed S" (files written before that
// line was added have none). Other lines are skipped.
struct EarlierScores {
  std::map<std::string, std::map<std::size_t, int>> games;
  bool has_seed = false;
  std::uint64_t seed = 0;
};

bool ReadEarlierScores(const std::string& path, EarlierScores& scores) {
  std::ifstream in(path);
  if (!in) return false;
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream fields(text);
    std::string strategy, points;
    std::size_t game = 0;
    int score = 0;
    if (fields >> strategy >> points >> game >> score) {
      scores.games[strategy + ' ' + points][game] = score;
    } else if (std::istringstream header(text); !scores.has_seed) {
      std::string word;
      std::uint64_t named = 0;
      if ((header >> word >> named) && word == "seed") {
        scores.has_seed = true;
        scores.seed = named;
      }
    }
  }
  return true;
}

// The mean gain of `line` over the earlier scores of the same games, and its
// standard error.
void PrintGain(const Line& line, const EarlierScores& earlier) {
  const auto found = earlier.games.find(line.strategy + ' ' + line.points);
  int n = 0;
  double sum = 0, squares = 0;
  if (found != earlier.games.end())
    for (std::size_t g = 0; g < line.scores.size(); ++g) {
      const auto then = found->second.find(g + 1);
      if (then == found->second.end()) continue;
      const double gain = line.scores[g] - then->second;
      sum += gain;
      squares += gain * gain;
      ++n;
    }
  if (n == 0) {
    std::printf("  %-8s %-9s no games in common\n", line.strategy.c_str(), line.points.c_str());
    return;
  }
  std::printf("  %-8s %-9s %+8.3f +- %.3f over %d games\n", line.strategy.c_str(), line.points.c_str(), sum / n,
              StandardError(sum, squares, n), n);
}

int RunTargets(int argc, char** argv) {
  int games = 2000, threads = 0;
  std::uint64_t seed = 1;
  double budget = kDefaultBudgetMs;
  std::string program;
  {
    const std::string self = argv[0];
    const std::size_t slash = self.rfind('/');
    program = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/../apps/tmosaics-sim/tmosaics-sim";
  }
  bool startup = true, play = true;
  std::string per_game, against;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--no-startup") {
      startup = false;
      continue;
    }
    if (option == "--startup-only") {
      play = false;
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "strategy_bench: %s needs a value\n", argv[i]);
      return 2;
    }
    if (option == "--games") games = std::atoi(argv[i + 1]);
    else if (option == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (option == "--threads") threads = std::atoi(argv[i + 1]);
    else if (option == "--budget-ms") budget = std::atof(argv[i + 1]);
    else if (option == "--sim") program = argv[i + 1];
    else if (option == "--per-game") per_game = argv[i + 1];
    else if (option == "--against") against = argv[i + 1];
    else {
      std::fprintf(stderr, "strategy_bench: unknown option %s\n", argv[i]);
      return 2;
    }
    ++i;
  }
  EarlierScores earlier;
  if (!against.empty() && !ReadEarlierScores(against, earlier)) {
    std::fprintf(stderr, "strategy_bench: cannot read %s\n", against.c_str());
    return 2;
  }
  if (earlier.has_seed && earlier.seed != seed) {
    std::fprintf(stderr, "strategy_bench: %s holds the games of seed %llu, not of seed %llu\n", against.c_str(),
                 static_cast<unsigned long long>(earlier.seed), static_cast<unsigned long long>(seed));
    return 2;
  }
  if (startup) RunStartUpTargets(program);
  if (!play) return 0;
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::printf("Games 1..%d of seed %llu on %d threads; expert budget %.1f ms a card, stored values\n\n", games,
              static_cast<unsigned long long>(seed), threads, budget);
  std::printf("%-8s %-9s %9s %7s %8s %14s %12s\n", "strategy", "points", "mean", "s.e.", "s.d.", "CPU ms/game", "values CPU s");
  std::vector<Line> lines;
  for (const char* points_name : {"american", "english"}) {
    PointsTable points{};
    std::string error;
    ParsePointsTable(points_name, points, error);
    for (const StrategyKind kind : {StrategyKind::Random, StrategyKind::Greedy, StrategyKind::Expert}) {
      ExpertSettings settings;
      settings.budget_ms = budget;
      const double cpu0 = ProcessCpuSeconds();
      const auto wall0 = std::chrono::steady_clock::now();
      std::string why_not;
      const tally::ProcessValues values;
      const auto strategy = MakeStrategy(kind, points, settings, StoredValuesStore(values.Disk()), why_not);
      if (!strategy) {
        std::fprintf(stderr, "strategy_bench: %s\n", why_not.c_str());
        return 1;
      }
      const double cpu1 = ProcessCpuSeconds();
      RunPlan plan;
      plan.seed = seed;
      plan.games = games;
      plan.threads = threads;
      const auto records = PlayGames(*strategy, points, plan);
      const Summary summary = Summarize(records);
      const double cpu2 = ProcessCpuSeconds();
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
      Line line{StrategyName(kind), points_name, summary, (cpu2 - cpu1) / games, cpu1 - cpu0, wall, {}};
      for (const GameRecord& record : records) line.scores.push_back(record.score);
      std::printf("%-8s %-9s %9.3f %7.3f %8.3f %14.3f %12.3f\n", line.strategy.c_str(), points_name, summary.mean,
                  summary.standard_error, summary.standard_deviation, 1000 * line.play_cpu_per_game, line.load_cpu);
      std::fflush(stdout);
      lines.push_back(line);
    }
  }
  std::printf("\nExpert targets:\n");
  for (const Line& line : lines) {
    if (line.strategy != "expert") continue;
    const double target = line.points == "american" ? 130 : 60;
    const double cpu_per_game = line.play_cpu_per_game + line.load_cpu / games;
    std::printf("  %-9s mean %.2f (target %.0f: %s), CPU %.3f s a game with the values' loading (target 0.5: %s)\n",
                line.points.c_str(), line.summary.mean, target, line.summary.mean >= target ? "met" : "NOT MET", cpu_per_game,
                cpu_per_game <= 0.5 ? "met" : "NOT MET");
  }
  if (!against.empty()) {
    std::printf("\nGain over %s on the same deals (mean +- standard error):\n", against.c_str());
    for (const Line& line : lines) PrintGain(line, earlier);
  }
  // Every game's score, for comparing two versions on the same deals.
  if (!per_game.empty()) {
    FILE* file = std::fopen(per_game.c_str(), "w");
    if (file == nullptr) {
      std::fprintf(stderr, "strategy_bench: cannot write %s\n", per_game.c_str());
      return 1;
    }
    std::fprintf(file, "seed %llu\n", static_cast<unsigned long long>(seed));
    for (const Line& line : lines)
      for (std::size_t g = 0; g < line.scores.size(); ++g)
        std::fprintf(file, "%s %s %zu %d\n", line.strategy.c_str(), line.points.c_str(), g + 1, line.scores[g]);
    std::fclose(file);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--targets") == 0) return RunTargets(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

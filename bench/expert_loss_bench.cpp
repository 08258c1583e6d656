// How far the expert is from perfect play, and what its look-ahead's budget
// buys, on the simulator's deals.
//
// --loss: the expert plays games FIRST..LAST of the seed; at its last
// placement that it does not search exactly (one free cell more than its
// exact ending takes) the exact ending values every free cell, and the
// expert's loss there is the exact value of the best cell less that of the
// cell it chose: the points it loses, on average, to perfect play over the
// last placements (every later one is exact and loses nothing).
//
// --budgets A B: the expert at A and at B milliseconds a card on the same
// deals, the mean of each, the gain of B over A paired per deal with its
// standard error, and the CPU time of a game at each.
//
// Both run on both points tables, on up to --threads threads; the figures
// do not depend on the threads.
//   expert_loss_bench --loss [--first N] [--last N] [--seed S] [--threads T]
//   expert_loss_bench --budgets A B [--first N] [--last N] [--seed S] [--threads T]
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "strategy/deal.hpp"
#include "strategy/exact_ending.hpp"
#include "strategy/parallel_for.hpp"
#include "strategy/players.hpp"
#include "strategy/search.hpp"
#include "strategy/simulation.hpp"
#include "strategy/value_file.hpp"
#include "backends/posix/process_values.hpp"

namespace {

using namespace tally;
using namespace tally::strategy;

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct MeanAndError {
  double mean = 0, error = 0;
};

MeanAndError Mean(const std::vector<double>& values) {
  double sum = 0, squares = 0;
  for (const double v : values) {
    sum += v;
    squares += v * v;
  }
  return {sum / static_cast<double>(values.size()), StandardError(sum, squares, static_cast<int>(values.size()))};
}

struct Options {
  std::uint64_t seed = 1, first = 1, last = 2000;
  int threads = 6;
  double budget_a = 0, budget_b = 0;
};

// The expert with its stored values, or the program stops.
std::unique_ptr<Strategy> Expert(const PointsTable& points, const ExpertSettings& settings) {
  std::string why_not;
  const tally::ProcessValues values;
  auto expert = MakeStrategy(StrategyKind::Expert, points, settings, StoredValuesStore(values.Disk()), why_not);
  if (expert == nullptr) {
    std::fprintf(stderr, "expert_loss_bench: %s\n", why_not.c_str());
    std::exit(2);
  }
  return expert;
}

struct GameLoss {
  int score = 0;
  double loss = 0;  // exact loss at the last placement not searched exactly
  double cpu = 0;   // the expert's own play, without the measuring
};

GameLoss PlayMeasured(const Strategy& expert, const PointsTable& points, const Options& options, std::uint64_t game) {
  const Deal deal = DealGame(options.seed, game);
  FastRandom random(StrategySeed(options.seed, game));
  GameLoss result;
  Board board;
  for (const Card card : deal) {
    board.See(card);
    const double start = ThreadCpuSeconds();
    const int chosen = expert.Choose(board, card, random);
    result.cpu += ThreadCpuSeconds() - start;
    if (board.FreeCount() == kExactFree + 1) {
      const auto values = ExactEndingValues(board, card, points);
      double best = -1e300;
      for (std::uint32_t cells = board.free; cells != 0; cells &= cells - 1)
        best = std::max(best, values[static_cast<std::size_t>(__builtin_ctz(cells))]);
      result.loss = best - values[static_cast<std::size_t>(chosen)];
    }
    board.Place(chosen, card);
  }
  result.score = TableScore(board, points);
  return result;
}

int RunLoss(const Options& options) {
  const int games = static_cast<int>(options.last - options.first + 1);
  for (const auto& [name, points] : {std::pair{"American", AmericanPoints()}, std::pair{"English", EnglishPoints()}}) {
    const ExpertSettings settings;
    const auto expert = Expert(points, settings);
    std::vector<GameLoss> losses(static_cast<std::size_t>(games));
    ParallelFor(games, options.threads, [&](int i, int) {
      losses[static_cast<std::size_t>(i)] =
          PlayMeasured(*expert, points, options, options.first + static_cast<std::uint64_t>(i));
    });
    std::vector<double> scores, lost;
    double cpu = 0;
    for (const GameLoss& loss : losses) {
      scores.push_back(loss.score);
      lost.push_back(loss.loss);
      cpu += loss.cpu;
    }
    const auto mean = Mean(scores), loss = Mean(lost);
    std::printf("%s, games %llu..%llu of seed %llu, the expert exact at %d free or fewer, %.1f ms a card:\n", name,
                static_cast<unsigned long long>(options.first), static_cast<unsigned long long>(options.last),
                static_cast<unsigned long long>(options.seed), kExactFree, settings.budget_ms);
    std::printf("  mean %.2f +- %.2f, %.3f CPU-s a game\n", mean.mean, mean.error, cpu / games);
    std::printf("  exact loss at %d free, the last %d placements, %.3f +- %.3f a game\n", kExactFree + 1, kExactFree + 1,
                loss.mean, loss.error);
    std::fflush(stdout);
  }
  return 0;
}

int RunBudgets(const Options& options) {
  const int games = static_cast<int>(options.last - options.first + 1);
  for (const auto& [name, points] : {std::pair{"American", AmericanPoints()}, std::pair{"English", EnglishPoints()}}) {
    std::vector<double> scores[2], cpu[2];
    for (int which = 0; which < 2; ++which) {
      ExpertSettings settings;
      settings.budget_ms = which == 0 ? options.budget_a : options.budget_b;
      const auto expert = Expert(points, settings);
      scores[which].resize(static_cast<std::size_t>(games));
      cpu[which].resize(static_cast<std::size_t>(games));
      ParallelFor(games, options.threads, [&](int i, int) {
        const std::uint64_t game = options.first + static_cast<std::uint64_t>(i);
        FastRandom random(StrategySeed(options.seed, game));
        const double start = ThreadCpuSeconds();
        const GameRecord record = PlayDeal(*expert, DealGame(options.seed, game), points, random);
        cpu[which][static_cast<std::size_t>(i)] = ThreadCpuSeconds() - start;
        scores[which][static_cast<std::size_t>(i)] = record.score;
      });
    }
    std::vector<double> gain(static_cast<std::size_t>(games));
    for (std::size_t i = 0; i < gain.size(); ++i) gain[i] = scores[1][i] - scores[0][i];
    const auto a = Mean(scores[0]), b = Mean(scores[1]), g = Mean(gain), ca = Mean(cpu[0]), cb = Mean(cpu[1]);
    std::printf("%s, games %llu..%llu of seed %llu: %.1f ms a card %.2f +- %.2f (%.3f CPU-s a game), "
                "%.1f ms %.2f +- %.2f (%.3f CPU-s); gain %+.2f +- %.2f paired\n",
                name, static_cast<unsigned long long>(options.first), static_cast<unsigned long long>(options.last),
                static_cast<unsigned long long>(options.seed), options.budget_a, a.mean, a.error, ca.mean,
                options.budget_b, b.mean, b.error, cb.mean, g.mean, g.error);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool loss = false, budgets = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "expert_loss_bench: %s needs a value\n", option.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (option == "--loss") loss = true;
    else if (option == "--budgets") {
      budgets = true;
      options.budget_a = std::atof(value());
      options.budget_b = std::atof(value());
    } else if (option == "--first") options.first = std::strtoull(value(), nullptr, 10);
    else if (option == "--last") options.last = std::strtoull(value(), nullptr, 10);
    else if (option == "--seed") options.seed = std::strtoull(value(), nullptr, 10);
    else if (option == "--threads") options.threads = std::atoi(value());
    else {
      std::fprintf(stderr, "expert_loss_bench: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  if (loss == budgets || options.last < options.first || options.threads < 1) {
    std::fprintf(stderr, "usage: expert_loss_bench --loss | --budgets A B [--first N] [--last N] [--seed S] [--threads T]\n");
    return 2;
  }
  return loss ? RunLoss(options) : RunBudgets(options);
}

// The three players of the simulator: a random one, a greedy one that only
// sees the hands already made, and the expert (learned values and look-ahead).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "strategy/board.hpp"
#include "strategy/points.hpp"
#include "strategy/search.hpp"
#include "strategy/value_model.hpp"
#include "strategy/values_store.hpp"

namespace tally::strategy {

enum class StrategyKind { Random, Greedy, Expert };

bool ParseStrategy(std::string_view text, StrategyKind& kind);
std::string StrategyName(StrategyKind kind);

// The expert's look-ahead per placement, in milliseconds of one core. The
// budget is turned into a fixed amount of simulated play, so a game's
// choices are the same on every machine and under any load.
inline constexpr double kDefaultBudgetMs = 18.0;
// Simulated placements a millisecond of budget: the rate of one core when
// the budget was set. The engine has grown faster since (about 2,400 a
// millisecond now), and a budget stays the same amount of play, so that
// the expert's choices stay what they were; the times printed say what it
// costs today.
inline constexpr double kPlacementsPerMs = 1000.0;
// The seed of the random choices of the expert's own play of a game's cards,
// the coach's and a numbered deal's: the same cards always give the same total.
inline constexpr std::uint64_t kExpertPlaySeed = 0x7A11'C0AC'0000'0001ull;

struct ExpertSettings {
  double budget_ms = kDefaultBudgetMs;
  int candidates = 8;
};

// Whether the expert needs its values for a decision on `board`: a table
// with few enough free cells is searched exactly without them.
inline bool ExpertNeedsValues(const Board& board) { return board.FreeCount() > kExactFree; }

class Strategy {
 public:
  virtual ~Strategy() = default;
  virtual StrategyKind Kind() const = 0;
  // The position for `card` (a free position of `board`).
  virtual int Choose(const Board& board, Card card, FastRandom& random) const = 0;
  // Every free position with the expected final score when `card` goes
  // there and the strategy plays on, best first.
  virtual std::vector<PositionEstimate> Advise(const Board& board, Card card, FastRandom& random) const = 0;
};

std::unique_ptr<Strategy> MakeRandomStrategy(const PointsTable& points);
std::unique_ptr<Strategy> MakeGreedyStrategy(const PointsTable& points);
std::unique_ptr<Strategy> MakeExpertStrategy(ValueModel model, const ExpertSettings& settings);
// The strategy of that kind; the expert with the store's values for the
// points, or nullptr (`why_not` says why) when the store has none.
std::unique_ptr<Strategy> MakeStrategy(StrategyKind kind, const PointsTable& points, const ExpertSettings& settings,
                                       const ValuesStore& store, std::string& why_not);

// The points a line's cards already make: the hand of a full line, and for a
// line still open the pairs, three or four of a kind among its cards.
int MadePoints(const Line& line, const PointsTable& points);

}  // namespace tally::strategy

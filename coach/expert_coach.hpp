// The coach over the strategy engine: the expert's hints and its own play of
// the player's cards, worked out on a thread of their own while the game
// waits for the player, so that the game never waits for the engine.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "coaching/coach.hpp"
#include "strategy/board.hpp"
#include "strategy/players.hpp"
#include "strategy/value_model.hpp"

namespace tally::coach {

struct ExpertCoachSettings {
  // The look-ahead of one hint, in milliseconds of one core (a hint weighs
  // every free cell, four times the work of one of the expert's choices).
  double hint_budget_ms = 32.0;
  // The expert's own play of the player's cards.
  double play_budget_ms = strategy::kDefaultBudgetMs;
  // Every game's play by the expert starts its random choices from this
  // seed, so the same cards always give the expert the same total.
  std::uint64_t play_seed = strategy::kExpertPlaySeed;
};

// The seed of a hint's random choices: the table and the card decide it,
// so the same question always has the same answer.
std::uint64_t HintSeed(const TableArray& table, Card card);

// The expert of one points table: its strategy for hints and the one it
// plays the player's cards with.
struct CoachExpert {
  strategy::PointsTable points{};
  std::unique_ptr<strategy::Strategy> hints;
  std::unique_ptr<strategy::Strategy> play;
};
CoachExpert MakeCoachExpert(strategy::ValueModel model, const ExpertCoachSettings& settings);

// The hint for `card` on `table`, from the hint's strategy: the same
// question always has the same answer, wherever it is worked out.
CoachHint HintOf(const strategy::Strategy& hints, const TableArray& table, Card card);

class ExpertCoach final : public Coach {
 public:
  // Values for the points tables it coaches, each model for the points it
  // was learned for; a system whose points have no values is not coached.
  explicit ExpertCoach(std::vector<strategy::ValueModel> models, const ExpertCoachSettings& settings = {});
  ~ExpertCoach() override;
  ExpertCoach(const ExpertCoach&) = delete;
  ExpertCoach& operator=(const ExpertCoach&) = delete;

  // Hint and ExpertTotal wait at most this long for an answer on its way.
  static constexpr std::chrono::milliseconds kLongestAnswer{10};

  bool Coaches(const PointsSystem& system) const override;
  void NewGame(const PointsSystem& system) override;
  void NewCard(const TableArray& table, Card card) override;
  std::optional<CoachHint> Hint() override;
  std::optional<int> ExpertTotal() override;

  // Blocks until the coach has nothing left to think about (for the tests
  // and the benchmark).
  void WaitUntilIdle();

 private:
  using Expert = CoachExpert;
  const Expert* ExpertOf(const PointsSystem& system) const;
  void Work();

  ExpertCoachSettings settings_;
  std::vector<Expert> experts_;

  std::mutex lock_;
  std::condition_variable wake_, idle_;
  bool stop_ = false;
  bool busy_ = false;
  // The game of the moment; everything below belongs to it.
  std::uint64_t game_ = 0;
  const Expert* expert_ = nullptr;
  int turn_ = 0;
  // The question of the latest turn and its answer.
  bool hint_asked_ = false;
  TableArray hint_table_{};
  Card hint_card_ = 0;
  std::optional<CoachHint> hint_;
  // The expert's own table: the cards it has still to play, in order.
  std::array<Card, 25> cards_{};
  int cards_shown_ = 0;
  int cards_played_ = 0;
  strategy::Board board_;
  strategy::FastRandom play_random_{0};

  std::thread worker_;
};

}  // namespace tally::coach

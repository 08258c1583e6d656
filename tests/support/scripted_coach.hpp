// A coach for the screen tests: the test says what it answers and how long
// it thinks (how many times the game must ask before the answer is there),
// and it notes what the game showed it. No engine behind it.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "coaching/coach.hpp"

namespace tally::testing {

class ScriptedCoach final : public Coach {
 public:
  bool Coaches(const PointsSystem& system) const override { return systems.count(system.id) != 0; }
  void NewGame(const PointsSystem& system) override {
    games.push_back(system.id);
    seen.clear();
  }
  void NewCard(const TableArray& table, Card card) override {
    seen.emplace_back(table, card);
    polls_left = polls_before_answer;
  }
  std::optional<CoachHint> Hint() override {
    ++polls;
    if (polls_left > 0) {
      --polls_left;
      return std::nullopt;
    }
    return answer ? std::optional<CoachHint>(answer(seen.back().first, seen.back().second)) : std::nullopt;
  }
  std::optional<int> ExpertTotal() override {
    ++polls;
    if (expert_polls_left > 0) {
      --expert_polls_left;
      return std::nullopt;
    }
    return expert_total;
  }

  std::set<std::string> systems{"american", "english"};  // the ids of the systems it coaches
  std::function<CoachHint(const TableArray&, Card)> answer;
  int polls_before_answer = 0;
  int expert_polls_left = 0;
  std::optional<int> expert_total;
  // What the game did.
  std::vector<std::string> games;  // the ids of the games' systems
  std::vector<std::pair<TableArray, Card>> seen;
  int polls = 0;

 private:
  int polls_left = 0;
};

}  // namespace tally::testing

// Coached games on the headless machine, with the real engine behind the
// coach: a keyboard that lets the test look at the screen and answer each
// time the game waits, and the engine run directly for the answers the
// coach must give.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "coach/expert_coach.hpp"
#include "coach/hint_words.hpp"
#include "coaching/hint_line.hpp"
#include "coaching/coach.hpp"
#include "flow/flow_screens.hpp"
#include "platform/program_end.hpp"
#include "strategy/line_description.hpp"
#include "strategy/points.hpp"
#include "strategy/simulation.hpp"
#include "strategy/value_file.hpp"
#include "support/stepped_keyboard.hpp"
#include "support/values_disk.hpp"

namespace tally::testing {

// The expert's stored values, read once per test program: the coach's
// answers are checked against the engine run directly with the same values.
inline const strategy::ValueModel& StoredModel(const std::string& system) {
  static const auto load = [](const strategy::PointsTable& points) {
    std::string why_not;
    auto model = strategy::LoadStoredValues(TestValuesDisk(), points, &why_not);
    if (!model) throw std::runtime_error("the tests need the stored values: " + why_not);
    return *model;
  };
  static const strategy::ValueModel american = load(strategy::AmericanPoints());
  static const strategy::ValueModel english = load(strategy::EnglishPoints());
  return system == "E" ? english : american;
}

class CoachedGame : public FlowGame {
 protected:
  static constexpr double kHintBudgetMs = 2;
  static constexpr double kPlayBudgetMs = 1;

  void TearDown() override {
    coaching = Coaching{};
    coach.reset();
    FlowGame::TearDown();
  }

  // A machine whose shuffle draws from the fixed sequence, the stepped
  // keyboard, and the coach (coaching the given systems) installed.
  void BootCoached(bool mouse, std::uint64_t seed, const std::set<std::string>& systems = {"A", "E"},
                   bool install = true) {
    BootStepped(mouse, seed);
    coach::ExpertCoachSettings budgets;
    budgets.hint_budget_ms = kHintBudgetMs;
    budgets.play_budget_ms = kPlayBudgetMs;
    std::vector<strategy::ValueModel> models;
    if (systems.count("A")) models.push_back(StoredModel("A"));
    if (systems.count("E")) models.push_back(StoredModel("E"));
    coach = std::make_unique<coach::ExpertCoach>(std::move(models), budgets);
    coaching = Coaching(install ? coach.get() : nullptr, install ? "The coach is here." : "");
  }



  // The whole cycle until the player declines another game; false when
  // the script ran out first.
  bool RunCycle() {
    try {
      GameCycle({.console = console, .settings = settings, .coaching = &coaching, .game = &game});
    } catch (const ProgramEnd&) {
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }

  // The card on top of the deck at this point of the test's game.
  Card TopCard() const { return so_far.dealt[25 - so_far.placed.size()]; }

  // The hint the engine gives, run directly, for the test's table and card.
  CoachHint EngineHint(const std::string& system) const {
    strategy::Board board;
    TableArray table{};
    for (int p = 1; p <= 25; ++p) {
      table[static_cast<std::size_t>(p)] = so_far.CardOn(p);
      if (so_far.CardOn(p) != 0) board.Place(p, so_far.CardOn(p));
    }
    board.See(TopCard());
    strategy::ExpertSettings expert_settings;
    expert_settings.budget_ms = kHintBudgetMs / 4;
    const auto expert = strategy::MakeExpertStrategy(StoredModel(system), expert_settings);
    strategy::FastRandom random(coach::HintSeed(table, TopCard()));
    const auto estimates = expert->Advise(board, TopCard(), random);
    const std::vector<int> tied = coach::TiedBest(estimates);
    return CoachHint{estimates.front().position, static_cast<int>(std::lround(estimates.front().expected)),
                     coach::HintReason(board, TopCard(), tied), tied};
  }

  // The cells the hint names: those as good as each other, or the one.
  static std::vector<int> HintPlaces(const CoachHint& hint) {
    return hint.tied.size() > 1 ? hint.tied : std::vector<int>{hint.position};
  }
  // The cells whose frames the hint marks: none when every free one ties.
  std::vector<int> HintMarks(const CoachHint& hint) const {
    const std::vector<int> places = HintPlaces(hint);
    if (places.size() > 1 && places.size() >= 25 - so_far.placed.size()) return {};
    return places;
  }

  // What the expert scores with the test's 25 cards, the engine run
  // directly on the deal.
  int EngineTotal(const std::string& system) const {
    strategy::Deal deal{};
    for (std::size_t t = 0; t < 25; ++t) deal[t] = so_far.dealt[25 - t];
    strategy::ExpertSettings expert_settings;
    expert_settings.budget_ms = kPlayBudgetMs;
    const auto expert = strategy::MakeExpertStrategy(StoredModel(system), expert_settings);
    strategy::FastRandom random(coach::ExpertCoachSettings{}.play_seed);
    return strategy::PlayDeal(*expert, deal, StoredModel(system).Points(), random).score;
  }

  // Whether the frame of a free cell is drawn all in the attribute.
  bool FrameIn(int position, int attribute) const {
    int column = 0, row = 0;
    CellCorner(position, column, row);
    for (int r = row; r <= row + 3; ++r)
      for (int c = column; c <= column + 4; ++c) {
        const bool edge = r == row || r == row + 3 || c == column || c == column + 4;
        if (edge && machine->AttrAt(r, c) != attribute) return false;
      }
    return true;
  }

  std::string Row(int row) const { return machine->Text(row); }
  // A text centred on a row over blanks, as the game writes its lines.
  static std::string Centred(const std::string& text) {
    const int first = 40 - static_cast<int>(text.size() / 2);
    std::string row(80, ' ');
    row.replace(static_cast<std::size_t>(first - 1), text.size(), text);
    return row;
  }
  // The hint's line: where, the total expected, and why, shortened to fit
  // the row (the shortening has tests of its own).
  std::string HintLine(const CoachHint& hint) const {
    return ::tally::HintLine(HintPlaces(hint), 25 - static_cast<int>(so_far.placed.size()), hint.expected_total, hint.why,
                             76);
  }

  std::unique_ptr<coach::ExpertCoach> coach;
};

}  // namespace tally::testing

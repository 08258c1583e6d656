// The coach of the game's web page: the game's side of the coach's engine,
// which runs in a worker of its own (coach_worker.js, coach_engine.cpp) and
// shares no memory with the game. Each question goes to the worker as a
// message; its answers come back as messages that the page's script keeps,
// and the game looks at them whenever it asks: every call returns at once,
// and the game, waiting in short steps of its own for an answer on its way,
// gives the page back to the browser meanwhile.
#pragma once

#include <bitset>
#include <optional>
#include <string>

#include "coaching/coach.hpp"

namespace tally {

// What the worker said once it had read the stored values.
struct PageCoachStart {
  // The game's points systems (BuiltInPointsSystems, in order) the coach
  // has values for.
  std::bitset<32> coached;
  std::string note;     // for the title screen
  std::string message;  // for the page's note line; empty when all is well
};

// Starts the worker's engine and waits (the page free meanwhile) until it
// has read the stored values or failed to.
PageCoachStart StartPageCoach();

class PageCoach final : public Coach {
 public:
  explicit PageCoach(const PageCoachStart& start) : coached_(start.coached) {}

  bool Coaches(const PointsSystem& system) const override;
  void NewGame(const PointsSystem& system) override;
  void NewCard(const TableArray& table, Card card) override;
  std::optional<CoachHint> Hint() override;
  std::optional<int> ExpertTotal() override;

 private:
  std::bitset<32> coached_;
};

}  // namespace tally

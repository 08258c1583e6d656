// The coach of the game's web page: the game's side of the coach's engine,
// which runs in a worker of its own (coach_worker.js, coach_engine.cpp) and
// shares no memory with the game. Each question goes to the worker as a
// message; its answers come back as messages that the page's script keeps,
// and the game looks at them whenever it asks: every call returns at once,
// and the game, waiting in short steps of its own for an answer on its way,
// gives the page back to the browser meanwhile.
#pragma once

#include <optional>
#include <string>

#include "coaching/coach.hpp"

namespace tally {

// What the worker said once it had read the stored values.
struct PageCoachStart {
  bool american = false;  // a table the coach has values for
  bool english = false;
  std::string note;     // for the title screen
  std::string message;  // for the page's note line; empty when all is well
};

// Starts the worker's engine and waits (the page free meanwhile) until it
// has read the stored values or failed to.
PageCoachStart StartPageCoach();

class PageCoach final : public Coach {
 public:
  explicit PageCoach(const PageCoachStart& start) : american_(start.american), english_(start.english) {}

  bool Coaches(ScoringSystem system) const override;
  void NewGame(ScoringSystem system) override;
  void NewCard(const TableArray& table, Card card) override;
  std::optional<CoachHint> Hint() override;
  std::optional<int> ExpertTotal() override;

 private:
  bool american_;
  bool english_;
};

}  // namespace tally

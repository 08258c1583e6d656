// The coach that `tmosaics --coach` asks for, made from the stored values of
// the two points tables: never learned on the spot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "coach/expert_coach.hpp"
#include "strategy/points.hpp"
#include "strategy/value_file.hpp"
#include "strategy/value_model.hpp"

namespace tally::coach {

struct CoachSetUp {
  std::unique_ptr<ExpertCoach> coach;  // null when neither table has values
  std::string note;     // for the title screen
  std::string message;  // for the error output before the game starts; empty when all is well
};

// Where the values come from: the values for the points, or nothing and why.
using ValuesLoader = std::function<std::optional<strategy::ValueModel>(const strategy::PointsTable&, std::string*)>;

// The stored values of the engine on `disk`; with TMOSAICS_COACH_VALUES set
// in the disk's environment, the files american.tmv and english.tmv of the
// directory it names instead. Never learns.
ValuesLoader CoachValues(strategy::ValuesDisk disk);

// What the title screen and the error output say of the values found for
// the two tables (`why_...`: the reason a table has none).
struct CoachNotes {
  std::string note;
  std::string message;
};
CoachNotes NotesOfValues(bool american, bool english, const std::string& why_american, const std::string& why_english);

CoachSetUp SetUpCoach(const ExpertCoachSettings& settings, const ValuesLoader& load);

}  // namespace tally::coach

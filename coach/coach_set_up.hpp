// The coach that `tmosaics --coach` asks for, made from the stored values of
// every points system the game offers: never learned on the spot.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cards/points_systems.hpp"
#include "coach/expert_coach.hpp"
#include "strategy/points.hpp"
#include "strategy/value_file.hpp"
#include "strategy/value_model.hpp"

namespace tally::coach {

struct CoachSetUp {
  std::unique_ptr<ExpertCoach> coach;  // null when no system has values
  std::string note;     // for the title screen
  std::string message;  // for the error output before the game starts; empty when all is well
};

// Where the values come from: the values for the points, or nothing and why.
using ValuesLoader = std::function<std::optional<strategy::ValueModel>(const strategy::PointsTable&, std::string*)>;

// The stored values on `disk`, each system's file as the disk's registry
// names it; with TMOSAICS_COACH_VALUES set in the disk's environment, the
// values files of the registry's systems in the directory it names instead.
// Never learns.
ValuesLoader CoachValues(strategy::ValuesDisk disk);

// What the title screen and the error output say of the stored values:
// the names of the systems without them, whether any system has them, and
// the reasons of the missing ones, each followed by a blank.
struct CoachNotes {
  std::string note;
  std::string message;
};
CoachNotes NotesOfValues(const std::vector<std::string>& missing, bool any_coached, const std::string& reasons);

// The coach of every system of `systems` whose points have values.
CoachSetUp SetUpCoach(const ExpertCoachSettings& settings, const ValuesLoader& load,
                      const PointsSystems& systems = BuiltInPointsSystems());

}  // namespace tally::coach

// The coach that `tmosaics --coach` asks for, made from the stored values of
// the two points tables: never learned on the spot.
#pragma once

#include <memory>
#include <string>

#include "coach/expert_coach.hpp"

namespace tally::coach {

struct CoachSetUp {
  std::unique_ptr<ExpertCoach> coach;  // null when neither table has values
  std::string note;     // for the title screen
  std::string message;  // for the error output before the game starts; empty when all is well
};

CoachSetUp SetUpCoach(const ExpertCoachSettings& settings = {});

}  // namespace tally::coach

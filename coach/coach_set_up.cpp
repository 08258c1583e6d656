#include "coach/coach_set_up.hpp"

#include <optional>

#include "strategy/points.hpp"

namespace tally::coach {

namespace {

// Development stand-in until the stored values are in the tree: a small
// model learned in a fraction of a second.
std::optional<strategy::ValueModel> StoredValues(const strategy::PointsTable& points, std::string* why_not) {
  (void)why_not;
  strategy::TrainingPlan plan;
  plan.random_games = 2000;
  plan.games = 5000;
  plan.learners = 1;
  plan.trial_games = 100;
  plan.threads = 1;
  return strategy::TrainValueModel(points, plan);
}

}  // namespace

CoachSetUp SetUpCoach(const ExpertCoachSettings& settings) {
  CoachSetUp set_up;
  std::string why_american, why_english;
  std::optional<strategy::ValueModel> american = StoredValues(strategy::AmericanPoints(), &why_american);
  std::optional<strategy::ValueModel> english = StoredValues(strategy::EnglishPoints(), &why_english);
  if (american && english) {
    set_up.note = "The coach is at your side: press H during play for a hint.";
  } else if (american || english) {
    const std::string missing = american ? "English" : "American";
    set_up.note = "The coach has no stored values for " + missing + " play: " + missing + " games go uncoached.";
    set_up.message = "--coach: no stored values for the " + missing + " points table (" +
                     (american ? why_english : why_american) + "); " + missing + " games are played without the coach";
  } else {
    set_up.note = "The coach has no stored values: the game runs without it.";
    set_up.message = "--coach: no stored values (" + why_american + "); the game runs without the coach";
  }
  if (american || english) set_up.coach = std::make_unique<ExpertCoach>(std::move(american), std::move(english), settings);
  return set_up;
}

}  // namespace tally::coach

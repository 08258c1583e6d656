#include "coach/coach_set_up.hpp"

#include <utility>

namespace tally::coach {

ValuesLoader CoachValues(strategy::ValuesDisk disk) {
  return [disk = std::move(disk)](const strategy::PointsTable& points,
                                  std::string* why_not) -> std::optional<strategy::ValueModel> {
    const std::optional<std::string> directory =
        disk.environment ? disk.environment("TMOSAICS_COACH_VALUES") : std::nullopt;
    if (!directory || directory->empty() || disk.files == nullptr) return strategy::LoadStoredValues(disk, points, why_not);
    std::string reason;
    auto model = strategy::ReadValuesFile(*disk.files, *directory + "/" + strategy::StoredValuesName(points), points, reason);
    if (!model && why_not != nullptr) *why_not = reason;
    return model;
  };
}

CoachNotes NotesOfValues(bool american, bool english, const std::string& why_american, const std::string& why_english) {
  CoachNotes said;
  if (american && english) {
    said.note = "The coach is at your side: press H during play for a hint.";
  } else if (american || english) {
    const std::string missing = american ? "English" : "American";
    said.note = "The coach has no stored values for " + missing + " play: " + missing + " games go uncoached.";
    said.message = "--coach: " + (american ? why_english : why_american) + " " + missing +
                   " games are played without the coach.";
  } else {
    said.note = "The coach has no stored values: the game runs without it.";
    said.message = "--coach: " + why_american + (why_english == why_american ? "" : " " + why_english) +
                   " The game runs without the coach.";
  }
  return said;
}

CoachSetUp SetUpCoach(const ExpertCoachSettings& settings, const ValuesLoader& load) {
  CoachSetUp set_up;
  std::string why_american, why_english;
  std::optional<strategy::ValueModel> american = load(strategy::AmericanPoints(), &why_american);
  std::optional<strategy::ValueModel> english = load(strategy::EnglishPoints(), &why_english);
  CoachNotes said = NotesOfValues(american.has_value(), english.has_value(), why_american, why_english);
  set_up.note = std::move(said.note);
  set_up.message = std::move(said.message);
  if (american || english) set_up.coach = std::make_unique<ExpertCoach>(std::move(american), std::move(english), settings);
  return set_up;
}

}  // namespace tally::coach

#include "coach/coach_set_up.hpp"

#include <utility>

namespace tally::coach {

ValuesLoader CoachValues(strategy::ValuesDisk disk) {
  return [disk = std::move(disk)](const strategy::PointsTable& points,
                                  std::string* why_not) -> std::optional<strategy::ValueModel> {
    const std::optional<std::string> directory =
        disk.environment ? disk.environment("TMOSAICS_COACH_VALUES") : std::nullopt;
    const std::string name = strategy::StoredValuesName(*disk.systems, points);
    if (!directory || directory->empty() || disk.files == nullptr || name.empty())
      return strategy::LoadStoredValues(disk, points, why_not);
    std::string reason;
    auto model = strategy::ReadValuesFile(*disk.files, *directory + "/" + name, points, reason);
    if (!model && why_not != nullptr) *why_not = reason;
    return model;
  };
}

namespace {

// "American", "American and English", "American, English and Tally".
std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

CoachNotes NotesOfValues(const std::vector<std::string>& missing, bool any_coached, const std::string& reasons) {
  CoachNotes said;
  if (missing.empty()) {
    said.note = "The coach is at your side: press H during play for a hint.";
  } else if (any_coached) {
    const std::string names = Listed(missing);
    said.note = "The coach has no stored values for " + names + " play: " + names + " games go uncoached.";
    said.message = "--coach: " + reasons + names + " games are played without the coach.";
  } else {
    said.note = "The coach has no stored values: the game runs without it.";
    said.message = "--coach: " + reasons + "The game runs without the coach.";
  }
  return said;
}

CoachSetUp SetUpCoach(const ExpertCoachSettings& settings, const ValuesLoader& load, const PointsSystems& systems) {
  CoachSetUp set_up;
  std::vector<strategy::ValueModel> models;
  std::vector<std::string> missing;
  std::string reasons;  // of the missing ones, each once
  for (const PointsSystem& system : systems.All()) {
    std::string why;
    if (std::optional<strategy::ValueModel> model = load(system.points, &why)) {
      models.push_back(std::move(*model));
      continue;
    }
    missing.push_back(system.name);
    if (!why.empty() && reasons.find(why) == std::string::npos) reasons += why + " ";
  }
  CoachNotes said = NotesOfValues(missing, !models.empty(), reasons);
  set_up.note = std::move(said.note);
  set_up.message = std::move(said.message);
  if (!models.empty()) set_up.coach = std::make_unique<ExpertCoach>(std::move(models), settings);
  return set_up;
}

}  // namespace tally::coach

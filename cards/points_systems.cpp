#include "cards/points_systems.hpp"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace tally {

namespace {

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

PointsSystems MakeBuiltIn() {
  return PointsSystems({
      {"american", "American", 'A', {{0, 100, 75, 50, 25, 20, 15, 10, 5, 2, 0}}, "tmosaics.sca", "american.tmv"},
      {"english", "English", 'E', {{0, 30, 30, 16, 10, 5, 12, 6, 3, 1, 0}}, "tmosaics.sce", "english.tmv"},
  });
}

}  // namespace

PointsSystems::PointsSystems(std::vector<PointsSystem> systems) : systems_(std::move(systems)) {
  if (systems_.empty()) throw std::invalid_argument("a registry of points systems needs one system at least");
  for (auto system = systems_.begin(); system != systems_.end(); ++system) {
    if (system->id.empty()) throw std::invalid_argument("a points system needs an id");
    const std::string named = "points system \"" + system->id + "\" ";
    if (system->menu_key == 0) throw std::invalid_argument(named + "has no menu key");
    if (Upper(system->menu_key) == kInstructionsMenuKey)
      throw std::invalid_argument(named + "cannot have the menu key " + kInstructionsMenuKey +
                                  ": the title menu opens the instructions with it");
    // What the lookups tell the systems apart by, each shared with none before.
    for (auto earlier = systems_.begin(); earlier != system; ++earlier) {
      const char* shared = SameText(earlier->id, system->id)                     ? "id"
                           : Upper(earlier->menu_key) == Upper(system->menu_key) ? "menu key"
                           : earlier->points == system->points                   ? "points"
                           : earlier->score_file == system->score_file           ? "score file"
                           : earlier->values_file == system->values_file         ? "values file"
                                                                                 : nullptr;
      if (shared != nullptr) throw std::invalid_argument(named + "has the " + shared + " of another");
    }
  }
}

const PointsSystem* PointsSystems::WithId(std::string_view id) const {
  for (const PointsSystem& system : systems_)
    if (SameText(system.id, id)) return &system;
  return nullptr;
}

const PointsSystem* PointsSystems::WithMenuKey(char key) const {
  for (const PointsSystem& system : systems_)
    if (Upper(system.menu_key) == Upper(key)) return &system;
  return nullptr;
}

const PointsSystem* PointsSystems::WithPoints(const PointsTable& points) const {
  for (const PointsSystem& system : systems_)
    if (system.points == points) return &system;
  return nullptr;
}

const PointsSystem* PointsSystems::At(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= systems_.size()) return nullptr;
  return &systems_[static_cast<std::size_t>(index)];
}

int PointsSystems::PlaceOf(const PointsSystem& system) const {
  for (std::size_t k = 0; k < systems_.size(); ++k)
    if (systems_[k] == system) return static_cast<int>(k);
  return -1;
}

const PointsSystems& BuiltInPointsSystems() {
  static const PointsSystems built_in = MakeBuiltIn();
  return built_in;
}

const PointsTable& AmericanPoints() { return BuiltInPointsSystems().All()[0].points; }
const PointsTable& EnglishPoints() { return BuiltInPointsSystems().All()[1].points; }

}  // namespace tally

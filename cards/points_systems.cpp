#include "cards/points_systems.hpp"

#include <algorithm>
#include <cctype>
#include <set>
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
  std::set<std::string> ids, keys, score_files, values_files;
  for (const PointsSystem& system : systems_) {
    std::string id;
    for (const char c : system.id) id += Upper(c);
    const bool fresh = ids.insert(id).second && keys.insert(std::string(1, Upper(system.menu_key))).second &&
                       score_files.insert(system.score_file).second && values_files.insert(system.values_file).second;
    if (!fresh || id.empty()) throw std::invalid_argument("points system \"" + system.id + "\" is not told apart from the others");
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

const PointsSystems& BuiltInPointsSystems() {
  static const PointsSystems built_in = MakeBuiltIn();
  return built_in;
}

const PointsTable& AmericanPoints() { return BuiltInPointsSystems().All()[0].points; }
const PointsTable& EnglishPoints() { return BuiltInPointsSystems().All()[1].points; }

}  // namespace tally

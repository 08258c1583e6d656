// The points systems a game can be scored by: each one's points table and
// everything the game names it by (its id in the records and on the command
// lines, its name on the screen, its key in the title menu, its score file
// and the file of the expert's values for it). The game looks a system up
// here and nowhere else; a registry is a value handed to what looks it up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cards/points_table.hpp"

namespace tally {

// The title menu's key for the instructions page, which no system may take.
inline constexpr char kInstructionsMenuKey = 'I';

struct PointsSystem {
  std::string id;           // "american": the records, --scores, --points
  std::string name;         // "American": the Scoring box's title, the lists
  char menu_key = 0;        // 'A': the title menu's key, upper case; never I
  PointsTable points{};     // by hand category
  std::string score_file;   // "tmosaics.sca"
  std::string values_file;  // "american.tmv"
  bool operator==(const PointsSystem&) const = default;
};

class PointsSystems {
 public:
  // The systems in the order the game offers them, the first the default.
  // Throws std::invalid_argument, saying why, for no system, a system
  // without an id or a menu key or with the instructions' key, or two
  // sharing an id, a menu key, their points, a score file or a values file.
  explicit PointsSystems(std::vector<PointsSystem> systems);

  const std::vector<PointsSystem>& All() const { return systems_; }
  const PointsSystem& First() const { return systems_.front(); }
  // Null when there is none.
  const PointsSystem* WithId(std::string_view id) const;  // in any case
  const PointsSystem* WithMenuKey(char key) const;        // in any case
  const PointsSystem* WithPoints(const PointsTable& points) const;
  const PointsSystem* At(int index) const;  // by place in All(), from 0
  // The system's place in All(), from 0; -1 when it is none of them.
  int PlaceOf(const PointsSystem& system) const;

 private:
  std::vector<PointsSystem> systems_;
};

// The game's own two, American and English.
const PointsSystems& BuiltInPointsSystems();

// The built-in systems' points, for what plays or measures with them.
const PointsTable& AmericanPoints();
const PointsTable& EnglishPoints();

}  // namespace tally

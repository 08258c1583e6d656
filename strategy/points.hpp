// The points a finished line earns, by hand category, for the simulator and
// the strategies: the game's own points tables, and tables of the player's.
#pragma once

#include <string>
#include <string_view>

#include "cards/points_systems.hpp"
#include "cards/points_table.hpp"

namespace tally::strategy {

using tally::AmericanPoints;
using tally::EnglishPoints;
using tally::PointsSystems;
using tally::PointsTable;

// The id of a system of `systems` ("american", "english", in any case) or ten
// comma-separated integers in category order, Royal Flush first. On failure
// returns false and says why.
bool ParsePointsTable(std::string_view text, PointsTable& points, std::string& error,
                      const PointsSystems& systems = BuiltInPointsSystems());

// The id of the system of `systems` with these points, or the ten numbers
// joined by commas.
std::string DescribePoints(const PointsTable& points, const PointsSystems& systems = BuiltInPointsSystems());

}  // namespace tally::strategy

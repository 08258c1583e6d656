// The points a finished line earns, by hand category, for the simulator and
// the strategies: the game's own points tables, and tables of the player's.
#pragma once

#include <string>
#include <string_view>

#include "cards/points_table.hpp"

namespace tally::strategy {

using tally::AmericanPoints;
using tally::EnglishPoints;
using tally::PointsTable;

// "american", "english" (any case) or ten comma-separated integers in
// category order, Royal Flush first. On failure returns false and says why.
bool ParsePointsTable(std::string_view text, PointsTable& points, std::string& error);

// "american", "english" or the ten numbers joined by commas.
std::string DescribePoints(const PointsTable& points);

}  // namespace tally::strategy

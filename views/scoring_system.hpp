// The points table of the current game and the chart in the Scoring box.
#pragma once

#include <array>
#include <string>

#include "cards/points_table.hpp"

namespace tally {

extern std::array<std::string, 11> HandNames;  // 1..10
extern PointsTable HandPoints;                 // 1..10

// "E" loads the English points, anything else the American.
void LoadScoringSystem(const std::string& choice);
void DrawScoringChart();

}  // namespace tally

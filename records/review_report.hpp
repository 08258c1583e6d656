// The review as the player reads it: text for the terminal, or one JSON
// object for other programs.
#pragma once

#include <string>

#include "cards/points_systems.hpp"
#include "history/game_record.hpp"
#include "records/game_review.hpp"

namespace tally::records {

// The final table as a 5x5 grid, every placement with its expected totals
// and loss, the sum of the losses, the three costliest placements with the
// coach's reason, and the expert's table and total.
// `systems` names the record's points system.
std::string ReviewText(const GameRecord& record, const GameReview& review,
                       const PointsSystems& systems = BuiltInPointsSystems());

// The same as one JSON object on one line, ending in a new line.
std::string ReviewJson(const GameRecord& record, const GameReview& review);

// The name of the system of `systems` the record's table names ("American");
// the table's own text, made inert, otherwise.
std::string TableTitle(const std::string& table, const PointsSystems& systems = BuiltInPointsSystems());

}  // namespace tally::records

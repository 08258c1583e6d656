// A game's record as one line of JSON, and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cards/points_systems.hpp"
#include "history/game_record.hpp"

namespace tally {

// The record as one JSON object on one line, ending in a new line:
// {"v":2,"time":"...","table":"american","deal":52502,"daily":false,
//  "chosen":false,"cards":["AH","QH",...],"positions":[...],"total":87,
//  "hints":false,"entered":true,"expert":95}. "total" and "expert" are null
// when unknown. A record read from a line of format 1 is written in that
// format again, its cards as numbers 1..52.
std::string RecordLine(const GameRecord& record);

// The record a line holds (with or without its new line). Nothing, and
// `why` says what is wrong, for a line that is no record of format 1 or 2:
// not JSON, a field missing or of the wrong kind, cards that are not 25
// different cards, positions that are not different positions 1..25, a
// points table the game does not know, a finished game whose total is not
// what its cards score on their positions (or that has none), an abandoned
// game with a total, or an expert's total beyond what any table scores.
// A record is believed only as far as its cards score. The points tables
// are those of `systems`, looked up by the record's table.
std::optional<GameRecord> ParseRecordLine(std::string_view line, std::string& why,
                                          const PointsSystems& systems = BuiltInPointsSystems());

// What the cards of a finished game score on their positions under its
// points table: the game's own scoring. Nothing for a game not finished or
// a points table the game does not know.
std::optional<int> ScoreOfRecord(const GameRecord& record, const PointsSystems& systems = BuiltInPointsSystems());

// Whether a table could score `total` under the points table: ten lines,
// each worth no less than the least and no more than the most it gives.
bool WithinTableScores(const PointsTable& points, int total);

}  // namespace tally

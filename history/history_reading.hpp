// Reading the history: one record a line, read a piece at a time so that
// memory stays small however long the file grows. A line cut short or
// damaged is skipped and counted; what it was is kept for the one note
// about it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cards/points_systems.hpp"
#include "history/game_record.hpp"
#include "platform/platform.hpp"
#include "platform/text_source.hpp"  // a history held as text, read as a file

namespace tally {

// Longer lines are no record (the longest one written is well under 1 KiB).
inline constexpr std::size_t kLongestHistoryLine = 16 * 1024;

// Every line of the bytes but blank ones, numbered from 1, without its new
// line. `cut` is true for a last line with no new line after it, and for a
// line too long to be a record (then `line` holds only its start).
void ReadHistoryLines(ByteSource& bytes,
                      const std::function<void(int number, std::string_view line, bool cut)>& each);

struct HistoryTally {
  int records = 0;
  int damaged = 0;
  int first_damaged = 0;     // its line number
  std::string first_damage;  // what is wrong with it
};

// The records of the history, oldest first, each given to `each`; the
// damaged lines are counted in the result.
// The points tables are those of `systems`.
HistoryTally ReadHistory(ByteSource& bytes, const std::function<void(const GameRecord&)>& each,
                         const PointsSystems& systems = BuiltInPointsSystems());

// The one note for the damaged lines of `file` ("" when there are none):
// "history.jsonl: 2 damaged lines skipped (line 7: not a JSON object)".
std::string DamagedLinesNote(const std::string& file, const HistoryTally& tally);

}  // namespace tally

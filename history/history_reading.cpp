#include "history/history_reading.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "history/record_line.hpp"

namespace tally {

namespace {

bool IsBlank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

}  // namespace

void ReadHistoryLines(ByteSource& bytes,
                      const std::function<void(int number, std::string_view line, bool cut)>& each) {
  std::vector<char> buffer(64 * 1024);
  std::string line;
  bool too_long = false;
  int number = 0;
  auto finish = [&](bool cut) {
    ++number;
    if (too_long || !IsBlank(line)) each(number, line, cut || too_long);
    line.clear();
    too_long = false;
  };
  for (;;) {
    const std::ptrdiff_t got = bytes.Read(buffer.data(), buffer.size());
    if (got <= 0) break;
    const char* at = buffer.data();
    const char* const end = at + got;
    while (at < end) {
      const char* const newline = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
      const char* const stop = newline != nullptr ? newline : end;
      // Only the start of an overlong line is kept: it is damaged anyway.
      const std::size_t room = kLongestHistoryLine > line.size() ? kLongestHistoryLine - line.size() : 0;
      const std::size_t piece = static_cast<std::size_t>(stop - at);
      line.append(at, std::min(piece, room));
      if (piece > room) too_long = true;
      if (newline == nullptr) break;
      finish(false);
      at = newline + 1;
    }
  }
  if (!line.empty() || too_long) finish(true);
}

HistoryTally ReadHistory(ByteSource& bytes, const std::function<void(const GameRecord&)>& each,
                         const PointsSystems& systems) {
  HistoryTally tally;
  ReadHistoryLines(bytes, [&](int number, std::string_view line, bool cut) {
    std::string why;
    std::optional<GameRecord> record;
    if (line.size() >= kLongestHistoryLine) {
      why = "too long to be a record";
    } else {
      record = ParseRecordLine(line, why, systems);
      if (!record && cut) why = "cut short";
    }
    if (!record) {
      if (tally.damaged++ == 0) {
        tally.first_damaged = number;
        tally.first_damage = why;
      }
      return;
    }
    ++tally.records;
    each(*record);
  });
  return tally;
}

std::string DamagedLinesNote(const std::string& file, const HistoryTally& tally) {
  if (tally.damaged == 0) return "";
  return file + ": " + std::to_string(tally.damaged) + (tally.damaged == 1 ? " damaged line" : " damaged lines") +
         " skipped (line " + std::to_string(tally.first_damaged) + ": " + tally.first_damage + ")";
}

}  // namespace tally

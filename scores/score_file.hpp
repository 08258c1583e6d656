// The high-score tables and their files: one small text file per points
// table in the score directory, ten records of name, date and score.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cards/numbered_array.hpp"
#include "cards/points_systems.hpp"
#include "cards/points_table.hpp"
#include "platform/platform.hpp"
#include "platform/program_end.hpp"

namespace tally {

struct HighScoreEntry {
  std::string name;  // code page 437 bytes
  std::string date;
  std::int16_t score = 0;
  bool operator==(const HighScoreEntry&) const = default;
};

using HighScoreTable = NumberedArray<HighScoreEntry, 10>;  // rank 1 first, at 0

inline constexpr std::size_t kStoredNameLength = 15;  // one more than name entry allows
inline constexpr std::size_t kStoredDateLength = 10;
inline constexpr int kHighestStoredScore = 999;

// A score file the game will not use: its records are damaged, or something
// that is no regular file has its name. The file is never changed; the game
// says so and goes on without the high scores.
class ScoreFileRefused : public FatalError {
 public:
  ScoreFileRefused(const std::string& path, const std::string& file_name, const std::string& reason)
      : FatalError(path + ": " + reason), path_(path), file_name_(file_name), reason_(reason) {}
  const std::string& Path() const { return path_; }  // as a message to the player gives it
  const std::string& FileName() const { return file_name_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string path_;
  std::string file_name_;
  std::string reason_;
};

// Makes the file normal, creates it empty when missing and reads it. A file
// that cannot be created or read gives an empty table (the save then finds
// the disk not ready); one whose records are damaged, or something that is
// no regular file in its place, is refused (ScoreFileRefused naming the file
// and the failure).
HighScoreTable LoadHighScores(FileDevice& files, const std::string& file_name);
// Reads the file afresh under a lock, so that games saving at the same time
// keep each other's entries, lets `update` change that table (false: nothing
// to change), and replaces the file with the result, read-only plus archive.
// True when saved: `table` is then what the file holds. False when the disk
// failed (full, read-only, not writable ...): the file and `table` stay as
// they were. A damaged file is refused (ScoreFileRefused) and never overwritten.
// The copies a crashed save left of the other score files of `systems` go too.
bool SaveHighScores(FileDevice& files, const PointsSystems& systems, const std::string& file_name, HighScoreTable& table,
                    const std::function<bool(HighScoreTable&)>& update);

// What a score file's bytes hold. On failure `failure` says what is wrong and
// `table` holds the records read before it.
struct ScoreFileReading {
  HighScoreTable table{};
  int records = 0;  // how many records were read (at most ten)
  bool ok = true;
  std::string failure;
};

// Reads the records of a score file from its bytes, with every rule of the
// format: the data ends at the first 0x1A byte; quoted and unquoted text
// fields; names kept to 15 and dates to 10 characters; scores above 999 made
// 999. Only the first ten records are read; anything after them is ignored
// (and not even read). A record may end in a line feed alone as well as in
// CR LF. Memory stays small however large the file.
ScoreFileReading ReadScoreRecords(ByteSource& bytes);
ScoreFileReading ReadScoreRecords(std::string_view bytes);

// The exact bytes of a score file: ten records, rank 1 first, each
// "name","date",score and CR LF; nothing else. A double quote cannot be
// stored inside a quoted field, so one in a name or date (only a hand-edited
// file can bring one in) is written as an apostrophe.
std::string ScoreRecordsText(const HighScoreTable& table);

}  // namespace tally

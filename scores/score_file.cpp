#include "scores/score_file.hpp"

#include <algorithm>
#include <vector>

#include "console/disk_services.hpp"
#include "platform/program_end.hpp"
#include "platform/text_source.hpp"

namespace tally {

namespace {

constexpr char kEndOfFileByte = 0x1A;
constexpr int kNormalAttributes = 0;
constexpr int kReadOnlyArchive = 33;  // read-only (1) plus archive (32)

// Walks the bytes of a score file field by field, as they are read: only a
// buffer and the first characters of each field are held, however large
// the file.
class RecordReader {
 public:
  explicit RecordReader(ByteSource& source) : source_(source), buffer_(kBufferSize) {}

  // The data ends at the end of the file or at the first 0x1A byte.
  bool Ended() {
    if (ended_) return true;
    if (at_ == size_) {
      const std::ptrdiff_t got = source_.Read(buffer_.data(), buffer_.size());
      if (got <= 0) {
        ended_ = true;
        return true;
      }
      at_ = 0;
      size_ = static_cast<std::size_t>(got);
    }
    if (buffer_[at_] == kEndOfFileByte) ended_ = true;
    return ended_;
  }

  // A name or a date. False when the data ended before the field began.
  bool ReadText(std::string& value, std::size_t keep) {
    SkipBlanks();
    if (Ended()) return false;
    value.clear();
    if (Next() == '"') {
      Advance();
      while (!Ended() && Next() != '"') {
        if (value.size() < keep) value += Next();
        Advance();
      }
      if (!Ended()) Advance();  // the closing quote
      SkipBlanks();
      ConsumeSeparator(false);
      return true;
    }
    // Line feeds inside are dropped, blanks and tabs in front and blanks at
    // the end removed; then the first `keep` characters are kept.
    bool started = false;
    bool more_after = false;  // a character other than a blank beyond the kept ones
    while (!Ended() && Next() != ',' && Next() != '\r') {
      const char c = Next();
      Advance();
      if (c == '\n') continue;
      if (!started && (c == ' ' || c == '\t')) continue;
      started = true;
      if (value.size() < keep)
        value += c;
      else if (c != ' ')
        more_after = true;
    }
    ConsumeSeparator(false);
    if (!more_after) value.erase(value.find_last_not_of(' ') + 1);
    return true;
  }

  enum class ScoreResult { kRead, kCutShort, kNotANumber, kOutOfRange };

  // The score, the last field of a record.
  ScoreResult ReadScore(int& value) {
    SkipBlanks();
    if (Ended()) return ScoreResult::kCutShort;
    bool first = true, negative = false, digits = false, not_a_number = false, too_large = false;
    long magnitude = 0;
    while (!Ended() && Next() != ',' && Next() != ' ' && Next() != '\r' && Next() != '\n') {
      const char c = Next();
      Advance();
      if (first && (c == '-' || c == '+')) {
        negative = c == '-';
      } else if (c < '0' || c > '9') {
        not_a_number = true;
      } else {
        digits = true;
        if (!too_large) {
          magnitude = magnitude * 10 + (c - '0');
          too_large = magnitude > 32768;
        }
      }
      first = false;
    }
    SkipBlanks();
    ConsumeSeparator(true);
    if (not_a_number || !digits) return ScoreResult::kNotANumber;
    if (too_large || magnitude > (negative ? 32768 : 32767)) return ScoreResult::kOutOfRange;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return ScoreResult::kRead;
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  char Next() const { return buffer_[at_]; }  // only when not Ended()
  void Advance() { ++at_; }

  void SkipBlanks() {
    while (!Ended() && Next() == ' ') Advance();
  }

  // One comma, or a carriage return and the line feed after it. After the
  // score a line feed alone ends the record too, so that files whose lines
  // end in a bare line feed still read record by record.
  void ConsumeSeparator(bool bare_line_feed_ends_record) {
    if (Ended()) return;
    const char c = Next();
    if (c == ',') {
      Advance();
    } else if (c == '\r') {
      Advance();
      if (!Ended() && Next() == '\n') Advance();
    } else if (c == '\n' && bare_line_feed_ends_record) {
      Advance();
    }
  }

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t at_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
};

// A byte that a quoted field cannot carry: the quote would end the field, the
// end-of-file byte would end the data.
char StorableByte(char c) {
  if (c == '"') return '\'';
  if (c == kEndOfFileByte) return ' ';
  return c;
}

void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) out += StorableByte(c);
  out += '"';
}

}  // namespace

ScoreFileReading ReadScoreRecords(std::string_view bytes) {
  TextSource source(bytes);
  return ReadScoreRecords(source);
}

ScoreFileReading ReadScoreRecords(ByteSource& source) {
  ScoreFileReading reading;
  RecordReader reader(source);
  auto fail = [&](const std::string& what) {
    reading.ok = false;
    reading.failure = "record " + std::to_string(reading.records + 1) + " " + what;
    return reading;
  };
  while (!reader.Ended() && reading.records < static_cast<int>(reading.table.size())) {
    HighScoreEntry entry;
    if (!reader.ReadText(entry.name, kStoredNameLength)) return fail("is cut short before its name");
    if (!reader.ReadText(entry.date, kStoredDateLength)) return fail("is cut short before its date");
    int score = 0;
    switch (reader.ReadScore(score)) {
      case RecordReader::ScoreResult::kRead: break;
      case RecordReader::ScoreResult::kCutShort: return fail("is cut short before its score");
      case RecordReader::ScoreResult::kNotANumber: return fail("has a score that is not a whole number");
      case RecordReader::ScoreResult::kOutOfRange: return fail("has a score outside -32768..32767");
    }
    entry.score = static_cast<std::int16_t>(std::min(score, kHighestStoredScore));
    reading.table[reading.records] = std::move(entry);
    ++reading.records;
  }
  return reading;
}

std::string ScoreRecordsText(const HighScoreTable& table) {
  std::string out;
  for (const HighScoreEntry& entry : table) {
    AppendQuoted(out, entry.name);
    out += ',';
    AppendQuoted(out, entry.date);
    out += ',';
    out += std::to_string(entry.score);
    out += "\r\n";
  }
  return out;
}

HighScoreTable LoadHighScores(FileDevice& files, const std::string& file_name) {
  // A file left read-only by the last save is made normal first, so that it
  // can be replaced by this game's save.
  SetFileAttributes(files, file_name, kNormalAttributes);
  const std::string path = files.PathOf(file_name);
  std::string error;
  // A file that cannot be created or read is not the end of the game: the
  // table starts empty, and the save tells the player (the drive warning)
  // when the file cannot be written either. Something that is no regular
  // file in its place, or a damaged file, is refused.
  const FileStatus created = files.CreateIfMissing(file_name, error);
  if (created == FileStatus::kRefused) throw ScoreFileRefused(path, file_name, error);
  if (created != FileStatus::kDone) return HighScoreTable{};
  ScoreFileReading reading;
  const FileStatus read = files.Read(file_name, [&](ByteSource& bytes) { reading = ReadScoreRecords(bytes); }, error);
  if (read == FileStatus::kRefused) throw ScoreFileRefused(path, file_name, error);
  if (read != FileStatus::kDone) return HighScoreTable{};
  if (!reading.ok) throw ScoreFileRefused(path, file_name, reading.failure);
  return reading.table;
}

bool SaveHighScores(FileDevice& files, const PointsSystems& systems, const std::string& file_name, HighScoreTable& table,
                    const std::function<bool(HighScoreTable&)>& update) {
  const std::string path = files.PathOf(file_name);
  ScoreFileReading current;
  HighScoreTable updated{};
  std::string error;
  const FileStatus status = files.Update(
      file_name, kReadOnlyArchive,
      [&](ByteSource& bytes, std::string& replacement) {
        current = ReadScoreRecords(bytes);
        if (!current.ok) return false;  // a damaged file is never overwritten
        updated = current.table;
        if (!update(updated)) return false;
        replacement = ScoreRecordsText(updated);
        return true;
      },
      error);
  // The other table's file may have copies that a crashed save left too.
  for (const PointsSystem& system : systems.All())
    if (system.score_file != file_name) files.RemoveStaleCopies(system.score_file);
  if (status == FileStatus::kRefused) throw ScoreFileRefused(path, file_name, error);
  if (status != FileStatus::kDone) return false;
  if (!current.ok) throw ScoreFileRefused(path, file_name, current.failure);
  table = updated;
  return true;
}

}  // namespace tally

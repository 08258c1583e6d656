// Feeds arbitrary bytes to the score file reader. Whatever it reads must keep
// the limits of a table, the same bytes handed over in small pieces (as a
// file is read) must read the same, and a table it reads must come back
// whole from the bytes the game would save for it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scores/score_file.hpp"

namespace {

// The bytes in pieces of 1 to 13 bytes, the sizes taken from the bytes.
class PieceSource final : public tally::ByteSource {
 public:
  explicit PieceSource(std::string_view bytes) : bytes_(bytes) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    if (at_ >= bytes_.size()) return 0;
    const std::size_t piece = 1 + static_cast<unsigned char>(bytes_[at_]) % 13;
    const std::size_t n = std::min({size, piece, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tally;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ScoreFileReading reading = ReadScoreRecords(bytes);
  PieceSource pieces(bytes);
  const ScoreFileReading in_pieces = ReadScoreRecords(pieces);
  if (in_pieces.ok != reading.ok || in_pieces.failure != reading.failure || in_pieces.records != reading.records ||
      in_pieces.table != reading.table)
    std::abort();
  if (reading.records < 0 || reading.records > 10) std::abort();
  if (reading.ok != reading.failure.empty()) std::abort();
  for (std::size_t k = 0; k < reading.table.size(); ++k) {
    const HighScoreEntry& e = reading.table[k];
    if (e.name.size() > kStoredNameLength || e.date.size() > kStoredDateLength) std::abort();
    if (e.score > kHighestStoredScore) std::abort();
    if (static_cast<int>(k) >= reading.records && !(e == HighScoreEntry{})) std::abort();
  }
  if (!reading.ok) return 0;

  HighScoreTable storable = reading.table;
  for (HighScoreEntry& e : storable) {
    std::replace(e.name.begin(), e.name.end(), '"', '\'');
    std::replace(e.date.begin(), e.date.end(), '"', '\'');
  }
  const ScoreFileReading again = ReadScoreRecords(ScoreRecordsText(reading.table));
  if (!again.ok || again.records != 10 || again.table != storable) std::abort();
  return 0;
}

// Feeds arbitrary bytes to the history's reader. The same bytes handed over
// in small pieces (as a file is read) must read the same records with the
// same damaged lines counted, no line handed on may be longer than the
// longest a record can be, and every record read must come back the same
// from the line the game would write for it. Every line that the quick
// reader of the game's own form reads must read the same through the
// library's reader of any JSON.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "history/history_reading.hpp"
#include "history/record_fields.hpp"
#include "history/record_line.hpp"

namespace {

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
  std::vector<GameRecord> whole, in_pieces;
  TextSource source(bytes);
  const HistoryTally tally = ReadHistory(source, [&](const GameRecord& record) { whole.push_back(record); });
  PieceSource pieces(bytes);
  const HistoryTally pieces_tally = ReadHistory(pieces, [&](const GameRecord& record) { in_pieces.push_back(record); });
  if (whole != in_pieces || tally.records != pieces_tally.records || tally.damaged != pieces_tally.damaged ||
      tally.first_damaged != pieces_tally.first_damaged || tally.first_damage != pieces_tally.first_damage)
    std::abort();
  if (tally.records != static_cast<int>(whole.size())) std::abort();
  TextSource again(bytes);
  ReadHistoryLines(again, [](int, std::string_view line, bool) {
    if (line.size() > kLongestHistoryLine) std::abort();
    RecordFields quick, any;
    std::size_t error_at = 0;
    if (ReadWrittenFields(line, quick) && (!ReadAnyFields(line, any, error_at) || !(any == quick))) std::abort();
  });
  for (const GameRecord& record : whole) {
    if (record.positions.size() > 25) std::abort();
    std::string why;
    const std::optional<GameRecord> back = ParseRecordLine(RecordLine(record), why);
    if (!back || *back != record) std::abort();
  }
  return 0;
}

// Feeds arbitrary bytes as the history to what tmosaics prints of it: the
// statistics (--stats), the review's refusals and the review itself as text
// and as JSON (--review, --review --json) of every record read, and the
// review of the bytes taken as a share code (--review CODE). Whatever a
// line holds, nothing printed may carry a byte a terminal acts on: a
// control character other than the new line, DEL, or a C1 control.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_reading.hpp"
#include "history/history_store.hpp"
#include "history/share_code.hpp"
#include "records/records_command.hpp"
#include "records/review_report.hpp"

namespace {

class BytesHistory final : public tally::HistoryStore {
 public:
  explicit BytesHistory(std::string_view bytes) : bytes_(bytes) {}
  std::string Path() const override { return "history.jsonl"; }
  bool Append(std::string_view, std::string& error) override {
    error = "read only";
    return false;
  }
  tally::FileStatus Read(const std::function<void(tally::ByteSource&)>& reader, std::string&) const override {
    tally::TextSource source(bytes_);
    reader(source);
    return tally::FileStatus::kDone;
  }

 private:
  std::string_view bytes_;
};

void CheckInert(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) std::abort();
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      std::abort();
  }
}

// A review of the record as the player played it, without the expert's
// search: every card where it went.
tally::records::GameReview PlainReview(const tally::GameRecord& record) {
  tally::records::GameReview review;
  for (std::size_t i = 0; i < record.positions.size(); ++i) {
    const int position = record.positions[i];
    review.table[static_cast<std::size_t>(position)] = record.cards[i];
    tally::records::ReviewedTurn turn;
    turn.turn = static_cast<int>(i) + 1;
    turn.card = record.cards[i];
    turn.played = turn.best = position;
    turn.why = "a pair";
    review.turns.push_back(turn);
  }
  review.expert_table = review.table;
  return review;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tally;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  BytesHistory history(bytes);
  records::RecordsSources sources;
  sources.history = &history;
  sources.values = [](const strategy::PointsTable&, std::string* why) -> std::optional<strategy::ValueModel> {
    if (why != nullptr) *why = "none here";
    return std::nullopt;
  };
  {
    std::ostringstream out, err;
    records::RunStatistics(false, sources, out, err);
    CheckInert(out.str());
    CheckInert(err.str());
  }
  for (const int back : {1, 2}) {
    std::ostringstream out, err;
    records::RunReview(back, false, sources, out, err);
    CheckInert(out.str());
    CheckInert(err.str());
  }
  {
    // The bytes as a share code: refused with an inert message, or a game
    // whose own code they are.
    std::ostringstream out, err;
    records::RunReviewOfCode(std::string(bytes.substr(0, 40)), false, sources, out, err);
    CheckInert(out.str());
    CheckInert(err.str());
    std::string why;
    if (const std::optional<GameRecord> shared = GameOfShareCode(bytes.substr(0, kShareCodeLength), why))
      if (ShareCode(*shared) != bytes.substr(0, kShareCodeLength)) std::abort();
  }
  TextSource source(bytes);
  ReadHistory(source, [](const GameRecord& record) {
    const records::GameReview review = PlainReview(record);
    CheckInert(records::ReviewText(record, review));
    CheckInert(records::ReviewJson(record, review));
  });
  return 0;
}

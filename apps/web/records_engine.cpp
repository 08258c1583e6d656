// The records of the web page, in a worker of their own: the terminal's
// review of a game of the page's history (--review) and its statistics
// (--stats), with the coach's engine (coach_engine.cpp) for the stored
// values a review needs. Only the records' panel loads it.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "coach_engine.hpp"
#include "history/history_reading.hpp"
#include "history/history_store.hpp"
#include "history/share_code.hpp"
#include "records/records_command.hpp"

namespace {

using tally::web::Engine;

// The page's history, as its bytes: read, never written here.
class HistoryBytes final : public tally::HistoryStore {
 public:
  HistoryBytes(const char* bytes, int size) : bytes_(bytes, static_cast<std::size_t>(std::max(0, size))) {}
  std::string Path() const override { return "the page's history"; }
  bool Append(std::string_view, std::string& error) override {
    error = "the page's history is read only here";
    return false;
  }
  tally::FileStatus Read(const std::function<void(tally::ByteSource&)>& reader, std::string&) const override {
    if (bytes_.empty()) return tally::FileStatus::kMissing;
    tally::TextSource source(bytes_);
    reader(source);
    return tally::FileStatus::kDone;
  }

 private:
  std::string bytes_;
};

// What a records command printed, or else what it said went wrong, as a
// new string for the page (which frees it).
char* Printed(int status, const std::ostringstream& out, const std::ostringstream& err) {
  const std::string text = status == 0 ? out.str() : err.str() + out.str();
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

// The stored values the engine has read, for the records' commands.
tally::coach::ValuesLoader ValuesOf(const Engine& engine) {
  return [&engine](const tally::strategy::PointsTable& points,
                   std::string* why_not) -> std::optional<tally::strategy::ValueModel> {
    for (const auto& model : engine.models)
      if (model.Points() == points) return model;
    if (why_not != nullptr) *why_not = "The page has no stored values for these points.";
    return std::nullopt;
  };
}

}  // namespace

extern "C" {

// The terminal's --review of the game `back` games back (1: the last) of
// the page's history, with the stored values read so far; its exit status,
// and the text (or what went wrong) as a new string in `text`.
EMSCRIPTEN_KEEPALIVE int coach_engine_review(Engine* engine, const char* history, int size, int back, char** text) {
  HistoryBytes store(history, size);
  tally::records::RecordsSources sources;
  sources.history = &store;
  sources.values = ValuesOf(*engine);
  std::ostringstream out, err;
  const int status = tally::records::RunReview(back, false, sources, out, err);
  *text = Printed(status, out, err);
  return status;
}

// The share code of the finished game `back` games back; "" for a game not
// finished (or none).
EMSCRIPTEN_KEEPALIVE int coach_engine_share_code(const char* history, int size, int back, char** text) {
  HistoryBytes store(history, size);
  std::vector<tally::GameRecord> games;
  std::string error;
  store.Read([&](tally::ByteSource& bytes) { tally::ReadHistory(bytes, [&](const tally::GameRecord& game) { games.push_back(game); }); },
             error);
  const std::string code = back >= 1 && static_cast<std::size_t>(back) <= games.size()
                               ? tally::ShareCode(games[games.size() - static_cast<std::size_t>(back)])
                               : std::string();
  std::ostringstream out(code), err;
  *text = Printed(0, out, err);
  return code.empty() ? 1 : 0;
}

// The terminal's --review CODE: the game a share code holds.
EMSCRIPTEN_KEEPALIVE int coach_engine_review_code(Engine* engine, const char* code, char** text) {
  tally::records::RecordsSources sources;
  sources.values = ValuesOf(*engine);
  std::ostringstream out, err;
  const int status = tally::records::RunReviewOfCode(code, false, sources, out, err);
  *text = Printed(status, out, err);
  return status;
}

// The terminal's --stats of the page's history (no values needed).
EMSCRIPTEN_KEEPALIVE int coach_engine_statistics(const char* history, int size, char** text) {
  HistoryBytes store(history, size);
  tally::records::RecordsSources sources;
  sources.history = &store;
  std::ostringstream out, err;
  const int status = tally::records::RunStatistics(false, sources, out, err);
  *text = Printed(status, out, err);
  return status;
}

}  // extern "C"

// The history of the web page: the terminal's history file, one line of
// JSON a game in the terminal's record format, kept as one file of the
// page's storage (history.jsonl) beside the score files, so that the file
// downloaded from the page is one the terminal reads, and the other way
// round. A game's line is appended under the lock between tabs, read and
// written whole: it is there, or the history is as it was.
#pragma once

#include <string>

#include "history/history_store.hpp"
#include "platform/platform.hpp"

namespace tally {

class WebHistoryStore final : public HistoryStore {
 public:
  static constexpr const char* kFileName = "history.jsonl";

  explicit WebHistoryStore(FileDevice& files) : files_(files) {}

  std::string Path() const override { return "the page's history"; }
  bool Append(std::string_view lines, std::string& error) override;
  FileStatus Read(const std::function<void(ByteSource&)>& reader, std::string& error) const override;

 private:
  FileDevice& files_;
};

}  // namespace tally

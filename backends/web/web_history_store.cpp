#include "backends/web/web_history_store.hpp"

#include <emscripten/emscripten.h>

namespace tally {

namespace {

// The page learns of each game recorded: its records' panel is a click away.
EM_JS(void, PageRecorded, (), { Module.tallyPage.recorded(); });

}  // namespace

bool WebHistoryStore::Append(std::string_view lines, std::string& error) {
  const FileStatus status = files_.Update(
      kFileName, 0,
      [&](ByteSource& current, std::string& replacement) {
        char buffer[4096];
        for (std::ptrdiff_t n; (n = current.Read(buffer, sizeof buffer)) > 0;)
          replacement.append(buffer, static_cast<std::size_t>(n));
        // A line cut short stays a line of its own.
        if (!replacement.empty() && replacement.back() != '\n') replacement += '\n';
        replacement.append(lines);
        return true;
      },
      error);
  if (status != FileStatus::kDone) return false;
  PageRecorded();
  return true;
}

FileStatus WebHistoryStore::Read(const std::function<void(ByteSource&)>& reader, std::string& error) const {
  return files_.Read(kFileName, reader, error);
}

}  // namespace tally

/*
 * Answers the command-line requests that need no full screen, by gathering their inputs and
 * handing them to the records code, whose status is returned. Scores go first: they need just the
 * score directory and return before the history is looked up. Reviews and statistics share one set
 * of sources: the history, the expert totals, the stored values and a thread count.
 */
#include "records_commands.hpp"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "backends/posix/history_file.hpp"
#include "backends/posix/posix_files.hpp"
#include "backends/posix/process_values.hpp"
#include "history/history_place.hpp"
#include "records/expert_totals.hpp"
#include "records/records_command.hpp"
#include "score_directory.hpp"

namespace tally {

int RunRecordsCommand(const CommandLine& line) {
  if (line.action == CommandLine::Action::kScores) {
    // The score directory as the game uses it.
    PosixFiles files;
    if (std::string failure; !UseScoreDirectory(files, failure)) {
      std::cerr << "tmosaics: " << failure << "\n";
      return 1;
    }
    return records::RunScores(line.scores_table, files, std::cout, std::cerr);
  }

  // The history is read wherever it is kept, even when this run would write none.
  const HistoryPlace place = LocateHistory(ProcessEnvironment, false);
  // The sources hold plain pointers to these two, so both must live until the command has
  // returned.
  std::optional<HistoryFile> history, experts;
  records::RecordsSources sources;
  const ProcessValues values;
  sources.values = coach::CoachValues(values.Disk());
  if (!place.directory.empty()) {
    history.emplace(place.directory, kHistoryFileName);
    experts.emplace(place.directory, records::kExpertTotalsFileName);
    sources.history = &*history;
    sources.expert_totals = &*experts;
  } else {
    sources.no_history = place.why_none;
  }
  sources.err_is_terminal = isatty(STDERR_FILENO) != 0;
  // hardware_concurrency gives 0 when the count is unknown; the command is then given 1.
  sources.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // A share code goes before the count of games back.
  if (line.action == CommandLine::Action::kReview && !line.review_code.empty())
    return records::RunReviewOfCode(line.review_code, line.json, sources, std::cout, std::cerr);
  if (line.action == CommandLine::Action::kReview)
    return records::RunReview(line.review_back, line.json, sources, std::cout, std::cerr);
  return records::RunStatistics(line.expert, sources, std::cout, std::cerr);
}

}  // namespace tally

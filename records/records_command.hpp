// What tmosaics does without its full screen: the expert's review of a
// recorded game (--review), the high-score lists (--scores) and the
// statistics of the history (--stats). Each prints to `out`, says what went
// wrong on `err`, and returns the program's exit status.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cards/points_systems.hpp"
#include "coach/coach_set_up.hpp"
#include "history/history_store.hpp"
#include "platform/platform.hpp"
#include "records/game_review.hpp"

namespace tally::records {

struct RecordsSources {
  HistoryStore* history = nullptr;        // null when there is no place for one
  std::string no_history;                 // why not, when null
  HistoryStore* expert_totals = nullptr;  // beside the history; may be null
  coach::ValuesLoader values;             // the expert's values; none when empty
  ReviewSettings settings;
  bool err_is_terminal = false;  // the progress of --stats --expert is shown only on a terminal
  int threads = 1;               // for --stats --expert
  const PointsSystems* systems = &BuiltInPointsSystems();  // what the records' tables name
};

// The review of the game `back` games back (1: the last one).
int RunReview(int back, bool json, const RecordsSources& sources, std::ostream& out, std::ostream& err);

// The review of the game a share code holds, whatever the history holds or
// whether there is one; a text that is no share code gets status 2.
int RunReviewOfCode(const std::string& code, bool json, const RecordsSources& sources, std::ostream& out,
                    std::ostream& err);

// The lists of the score files in `files` of the system of `systems` with the
// id `table` ("american"), or of every system (empty).
int RunScores(const std::string& table, FileDevice& files, std::ostream& out, std::ostream& err,
              const PointsSystems& systems = BuiltInPointsSystems());

// The statistics; with `expert`, the expert's totals the records lack are
// worked out first and kept.
int RunStatistics(bool expert, const RecordsSources& sources, std::ostream& out, std::ostream& err);

}  // namespace tally::records

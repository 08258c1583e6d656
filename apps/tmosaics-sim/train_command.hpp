// Learning the expert's values: the "train" command of tmosaics-sim, the
// progress shown while values are learned, and the choice of values for a
// run (stored, cached, a file the user names, or learned afresh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "platform/path_files.hpp"
#include "strategy/points.hpp"
#include "strategy/self_play.hpp"
#include "strategy/value_file.hpp"
#include "strategy/value_model.hpp"

namespace tally::strategy {

// A time of a progress line: "0:31", "12:05", "1:02:09".
std::string ClockText(double seconds);

// How learning shows its progress on the error output: not at all, one
// line redrawn in place (a terminal), or a line of its own every few
// percent (a log or a pipe, which a redrawn line would fill with carriage
// returns).
enum class ProgressStyle { kNone, kInPlace, kLog };

// "learning the values  [#####.........]  35%  0:31 left" on `err`.
class LearningProgress {
 public:
  LearningProgress(std::ostream& err, ProgressStyle style);
  void Update(std::int64_t done, std::int64_t total);
  void Finish();

 private:
  std::ostream& err_;
  ProgressStyle style_;
  double start_, last_ = -1;
  bool shown_ = false;
  std::size_t widest_ = 0;  // of the lines drawn in place: a shorter one is padded over it
  int next_percent_ = 0;    // of the lines: the share that gives the next one
};

// Learns the values for `points` with the stored values' training on
// `threads` threads (0: every core) and writes them to `out_path` through
// `files`. The same points give the same bytes on any number of threads.
// Returns the exit status (0 written, 1 the file could not be written).
int RunTrain(PathFiles& files, const PointsTable& points, const std::string& out_path, int threads, std::ostream& out,
             std::ostream& err, bool err_is_terminal);

// How long learning with `plan` takes: "about 36 CPU-minutes, some 7
// minutes on 6 threads" (`threads` 0: every core).
std::string LearningTimeText(const TrainingPlan& plan, int threads);

// What a run of the expert asks of its values.
struct ValuesRequest {
  std::string command;      // "play" or "advise", for the advice on learning
  std::string values_path;  // --values: that file or nothing
  int training_games = -1;  // --training-games: learned afresh with that many self-play games a learner
  bool learn = false;       // --learn: learned (and cached) when none are found
  int threads = 0;
};

// The values a run of the expert uses. With a values path, that file or
// nothing (nullopt, the reason on `err`: the caller exits with status 2).
// With training games the values are learned afresh. Otherwise the stored
// or cached values (`learning` is the training they were made with); when
// there are none, with `learn` values learned with `learning` (progress on
// `err` when it is a terminal) and cached, and without it nullopt, with the
// way to learn them and how long it takes said on `err`. A file refused on
// the way is said on `err`.
std::optional<ValueModel> ExpertValues(const PointsTable& points, const ValuesRequest& request, const ValuesDisk& disk,
                                       const TrainingPlan& learning, std::ostream& err, bool err_is_terminal,
                                       std::string* source = nullptr);

}  // namespace tally::strategy

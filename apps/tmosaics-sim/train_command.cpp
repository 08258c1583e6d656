#include "apps/tmosaics-sim/train_command.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>

#include "strategy/search_fit.hpp"
#include "strategy/value_file.hpp"

namespace tally::strategy {

namespace {

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string ClockText(double seconds) {
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  else std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

LearningProgress::LearningProgress(std::ostream& err, ProgressStyle style)
    : err_(err), style_(style), start_(WallSeconds()) {}

namespace {

constexpr int kPercentBetweenLines = 5;

}  // namespace

void LearningProgress::Update(std::int64_t done, std::int64_t total) {
  if (style_ == ProgressStyle::kNone || total <= 0) return;
  const double now = WallSeconds();
  const double share = std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
  const int percent = static_cast<int>(100 * share);
  const double elapsed = now - start_;
  const std::string left = done > 0 ? ClockText(elapsed * (1 - share) / share) : std::string("-:--");
  if (style_ == ProgressStyle::kLog) {
    if (percent < next_percent_) return;
    next_percent_ = (percent / kPercentBetweenLines + 1) * kPercentBetweenLines;
    err_ << "learning the values: " << percent << "% after " << ClockText(elapsed) << ", " << left << " left\n" << std::flush;
    return;
  }
  if (done < total && now - last_ < 0.2) return;
  last_ = now;
  shown_ = true;
  const int filled = static_cast<int>(30 * share);
  std::string line = "learning the values  [" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(30 - filled), '.') + "] " + std::to_string(percent) + "%  " + left +
                     " left ";
  // A shorter line than the last leaves nothing of it behind.
  widest_ = std::max(widest_, line.size());
  line.resize(widest_, ' ');
  err_ << "\r" << line << std::flush;
}

void LearningProgress::Finish() {
  if (style_ == ProgressStyle::kInPlace && shown_) err_ << "\r" << std::string(std::max<std::size_t>(widest_, 70), ' ') << "\r" << std::flush;
  shown_ = false;
}

int RunTrain(PathFiles& files, const PointsTable& points, const std::string& out_path, int threads, std::ostream& out,
             std::ostream& err, bool err_is_terminal) {
  std::string error;
  // Half an hour of learning is not spent on a file that cannot be written.
  if (!CheckValuesTarget(files, out_path, error)) {
    err << "tmosaics-sim: " << error << "\n";
    return 1;
  }
  TrainingPlan plan = StoredTrainingPlan();
  plan.threads = threads;
  LearningProgress progress(err, err_is_terminal ? ProgressStyle::kInPlace : ProgressStyle::kLog);
  plan.progress = [&progress](std::int64_t done, std::int64_t total) { progress.Update(done, total); };
  const double start = WallSeconds();
  const ValueModel model = LearnExpertValues(points, plan);
  progress.Finish();
  if (!WriteValuesFile(files, out_path, model, DescribeTraining(plan), error)) {
    err << "tmosaics-sim: " << error << "\n";
    return 1;
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", WallSeconds() - start);
  out << "Values for " << DescribePoints(points) << " points written to " << out_path << " (learned in " << seconds
      << " s; model alone scores " << GreedyMean(model, 4000, plan.seed) << " on 4000 random games)\n";
  return 0;
}

namespace {

// What learning costs on one core, measured on the stored values' training:
// a self-play game of one learner, and a placement of the look-ahead whose
// expectations the values are fitted to.
constexpr double kSelfPlayGameSeconds = 130.0 / 3'200'000;
constexpr double kLookAheadPlacementSeconds = 1640.0 / (5000.0 * 18000);

std::string MinutesText(double seconds) {
  const long minutes = std::lround(seconds / 60);
  return minutes <= 1 ? std::string("a minute") : std::to_string(minutes) + " minutes";
}

}  // namespace

std::string LearningTimeText(const TrainingPlan& plan, int threads) {
  const int cores = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const double learner = kSelfPlayGameSeconds * (static_cast<double>(plan.random_games) + plan.games + plan.trial_games);
  const double fit = kLookAheadPlacementSeconds * plan.search_games * static_cast<double>(plan.search_work);
  const int learners = std::max(1, plan.learners);
  const double cpu = learner * learners + fit;
  if (cpu < 60) return "under a CPU-minute";
  // The learners run one a thread; the fit shares out over every thread.
  const int rounds = (learners + std::min(cores, learners) - 1) / std::min(cores, learners);
  const double wall = learner * rounds + fit / cores;
  return "about " + std::to_string(std::lround(cpu / 60)) + " CPU-minutes, some " + MinutesText(wall) + " on " +
         std::to_string(cores) + (cores == 1 ? " thread" : " threads");
}

std::optional<ValueModel> ExpertValues(const PointsTable& points, const ValuesRequest& request, const ValuesDisk& disk,
                                       const TrainingPlan& learning, std::ostream& err, bool err_is_terminal,
                                       std::string* source) {
  if (!request.values_path.empty()) {
    std::string why_not;
    auto model = disk.files != nullptr ? ReadValuesFile(*disk.files, request.values_path, points, why_not) : std::nullopt;
    if (!model) err << "tmosaics-sim: " << why_not << "\n";
    else if (source != nullptr) *source = request.values_path;
    return model;
  }
  TrainingPlan plan = learning;
  plan.threads = request.threads;
  LearningProgress progress(err, err_is_terminal ? ProgressStyle::kInPlace : ProgressStyle::kNone);
  plan.progress = [&progress](std::int64_t done, std::int64_t total) { progress.Update(done, total); };
  if (request.training_games >= 0) {
    // Learning afresh with other games is self-play alone, without the
    // expert's own games (which take far longer).
    plan.games = request.training_games;
    plan.search_games = 0;
    ValueModel model = LearnExpertValues(points, plan);
    progress.Finish();
    if (source != nullptr) *source = "learned";
    return model;
  }
  ValuesSource from;
  // Each note is said when it is known: a refused file before the learning.
  std::optional<ValueModel> model =
      ValuesFor(disk, points, plan, request.learn ? Learning::kWhenMissing : Learning::kNever, &from,
                [&](const std::string& note) {
                  progress.Finish();
                  err << "tmosaics-sim: " << note << "\n" << std::flush;
                });
  progress.Finish();
  if (!model) {
    for (const std::string& note : from.notes) err << "tmosaics-sim: " << note << "\n";
    const std::string given = DescribePoints(points);
    const std::string cache = CachedValuesPath(disk.environment, points, plan);
    err << "tmosaics-sim: The expert learns its values only when asked: add --learn (\"tmosaics-sim " << request.command
        << " --learn --points " << given << " ...\") to learn them, " << LearningTimeText(plan, request.threads)
        << (cache.empty() ? std::string(", or") : ", and keep them in " + cache.substr(0, cache.rfind('/')) + " for later runs; or")
        << " write them with \"tmosaics-sim train --points " << given << " --out FILE\" and use --values FILE.\n";
    return std::nullopt;
  }
  if (source != nullptr) *source = from.learned ? "learned" : from.path;
  return model;
}

}  // namespace tally::strategy

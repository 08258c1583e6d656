#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tmosaics-sim/train_command.hpp"
#include "strategy/value_file.hpp"
#include "bounded_run.hpp"
#include "small_training.hpp"
#include "support/values_disk.hpp"

namespace tally::strategy {
namespace {

TrainingPlan TinyPlan() {
  TrainingPlan plan;
  plan.random_games = 3000;
  plan.games = 1500;
  plan.learners = 1;
  plan.trial_games = 0;
  plan.search_games = 3;
  plan.search_work = 300;
  plan.threads = 1;
  return plan;
}

const ValueModel& TinyModel() {
  static const ValueModel model = TrainValueModel(AmericanPoints(), TinyPlan());
  return model;
}

// Sets the checksum of `bytes` right after a change.
std::string Resealed(std::string bytes) {
  bytes.resize(bytes.size() - 8);
  const std::uint64_t sum = ValuesChecksum(bytes);
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>((sum >> (8 * i)) & 0xFF);
  return bytes;
}

std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) bytes.replace(at, from.size(), to);
  return bytes;
}

std::size_t DataStart(const std::string& bytes) { return bytes.find("\n\n") + 2; }

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    char name[] = "/tmp/tmosaics-values-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TemporaryDirectory() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Sets an environment variable for the life of the object.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~EnvironmentSetting() {
    if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

TEST(ValuesFile, ComesBackBitForBit) {
  const std::string bytes = EncodeValues(TinyModel(), "a test");
  std::string reason;
  const auto file = ParseValues(bytes, reason);
  ASSERT_TRUE(file) << reason;
  EXPECT_EQ(file->trained, "a test");
  EXPECT_EQ(file->points, AmericanPoints());
  const auto model = ModelFromValues(*file, AmericanPoints(), reason);
  ASSERT_TRUE(model) << reason;
  EXPECT_TRUE(SameWeights(*model, TinyModel()));
  EXPECT_EQ(EncodeValues(*model, "a test"), bytes);
}

// Every way a file can be wrong is refused with its reason, never used.
TEST(ValuesFile, RefusesWhatIsWrongWithTheReason) {
  const std::string good = EncodeValues(TinyModel(), "a test");
  const std::size_t data = DataStart(good);
  std::string nan_weight = good;
  const float nan = std::nanf("");
  std::memcpy(&nan_weight[data + 40], &nan, 4);
  std::string flipped = good;
  flipped[data + 1234] = static_cast<char>(flipped[data + 1234] ^ 0x10);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "it is empty"},
      {"another kind of file", "\x7F" "ELF\x02\x01\x01", "it is not a values file"},
      {"a later format", Replaced(good, "tmosaics-values 1\n", "tmosaics-values 2\n"), "format version 2"},
      {"a version that is no number", Replaced(good, "tmosaics-values 1\n", "tmosaics-values x\n"), "is not a number"},
      {"cut in the header", good.substr(0, 60), "cut short inside its header"},
      {"cut in the weights", good.substr(0, data + 1000), "it is cut short"},
      {"cut in the checksum", good.substr(0, good.size() - 3), "it is cut short"},
      {"a byte too many", good + "x", "1 bytes more"},
      {"a weight changed", flipped, "checksum does not match"},
      {"the points changed under the checksum", Replaced(good, "points 100,", "points 101,"), "checksum does not match"},
      {"a weight that is no number", Resealed(nan_weight), "not a finite number"},
      {"no points line", Resealed(Replaced(good, "points ", "pints ")), "does not know"},
      {"nine points", Resealed(Replaced(good, "points 100,", "points ")), "not ten integers"},
      {"a header that never ends", "tmosaics-values 1\n" + std::string(5000, 'x'), "never ends"},
      {"tables beyond any size", Resealed(Replaced(good, " 144000 ", " 99999999999 ")), "not a number up to"},
      {"the sizes of another layout", Resealed(Replaced(good, " 144000 ", " 144 ")), "bytes more"},
  };
  for (const Case& c : cases) {
    std::string reason;
    const auto file = ParseValues(c.bytes, reason);
    EXPECT_FALSE(file) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
}

TEST(ValuesFile, RefusesAnotherLayoutOrOtherPoints) {
  const std::string good = EncodeValues(TinyModel(), "");
  std::string reason;
  const auto renamed = ParseValues(Resealed(Replaced(good, "layout lines-", "layout boxes-")), reason);
  ASSERT_TRUE(renamed) << reason;
  EXPECT_FALSE(ModelFromValues(*renamed, AmericanPoints(), reason));
  EXPECT_NE(reason.find("another feature layout"), std::string::npos) << reason;
  const auto file = ParseValues(good, reason);
  ASSERT_TRUE(file);
  EXPECT_FALSE(ModelFromValues(*file, EnglishPoints(), reason));
  EXPECT_NE(reason.find("other points (american points"), std::string::npos) << reason;
  EXPECT_NE(reason.find("not english points"), std::string::npos) << reason;
}

TEST(ValuesFile, ReadingNamesTheFile) {
  TemporaryDirectory directory;
  const std::string missing = directory.Path() + "/missing.tmv";
  std::string why_not;
  EXPECT_FALSE(ReadValuesFile(TestPathFiles(), missing, AmericanPoints(), why_not));
  EXPECT_NE(why_not.find(missing), std::string::npos) << why_not;
  EXPECT_NE(why_not.find("no such file"), std::string::npos) << why_not;
  EXPECT_FALSE(ReadValuesFile(TestPathFiles(), directory.Path(), AmericanPoints(), why_not));
  EXPECT_NE(why_not.find("not a regular file"), std::string::npos) << why_not;

  const std::string path = directory.Path() + "/values.tmv";
  std::string error;
  ASSERT_TRUE(WriteValuesFile(TestPathFiles(), path, TinyModel(), "a test", error)) << error;
  const auto model = ReadValuesFile(TestPathFiles(), path, AmericanPoints(), why_not);
  ASSERT_TRUE(model) << why_not;
  EXPECT_TRUE(SameWeights(*model, TinyModel()));
  WriteBytes(path, ReadBytes(path).substr(0, 5000));
  EXPECT_FALSE(ReadValuesFile(TestPathFiles(), path, AmericanPoints(), why_not));
  EXPECT_NE(why_not.find(path + " cannot be used: it is cut short"), std::string::npos) << why_not;
}

// Whatever stands at a values path that is not a regular file is refused at
// once, by name and with what it is: a FIFO is never waited on, not even
// through a link.
TEST(ValuesFile, WhatIsNoRegularFileIsRefusedAtOnce) {
  TemporaryDirectory directory;
  const std::string fifo = directory.Path() + "/fifo.tmv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = directory.Path() + "/link.tmv";
  ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
  struct Case {
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {fifo, "it is a FIFO, not a regular file"},
      {link, "it is a FIFO, not a regular file"},
      {"/dev/null", "it is a device, not a regular file"},
      {directory.Path(), "it is a directory, not a regular file"},
  };
  for (const Case& c : cases) {
    std::string why_not;
    bool read = true;
    EXPECT_TRUE(ReturnsWithin(5, [&] { read = ReadValuesFile(TestPathFiles(), c.path, AmericanPoints(), why_not).has_value(); }, fifo))
        << c.path << " blocked the reading";
    EXPECT_FALSE(read) << c.path;
    EXPECT_NE(why_not.find("The values file " + c.path + " cannot be used: " + c.says), std::string::npos) << why_not;
  }
  struct stat status {};
  ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is left alone";
}

// A FIFO where the cache file should be: refused at once, said before the
// learning it causes begins, and never replaced (the values are learned,
// not kept).
TEST(StoredValues, ARefusedCacheFileIsSaidBeforeLearningAndLeftAlone) {
  TemporaryDirectory directory;
  const EnvironmentSetting cache("XDG_CACHE_HOME", directory.Path().c_str());
  PointsTable points{};
  std::string error;
  ASSERT_TRUE(ParsePointsTable("40,30,20,16,12,9,6,4,2,0", points, error));
  TrainingPlan plan = TinyPlan();
  const std::string path = CachedValuesPath(TestValuesDisk().environment, points, plan);
  ASSERT_EQ(::mkdir((directory.Path() + "/tmosaics").c_str(), 0700), 0);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

  std::vector<std::string> said;
  std::size_t said_when_learning_began = 0;
  bool learning = false;
  plan.progress = [&](std::int64_t, std::int64_t) {
    if (!learning) said_when_learning_began = said.size();
    learning = true;
  };
  ValuesSource source;
  EXPECT_TRUE(ReturnsWithin(
      20, [&] { ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing, &source, [&](const std::string& note) { said.push_back(note); }); }, path))
      << "the cache's FIFO blocked the run";
  EXPECT_TRUE(source.learned);
  EXPECT_TRUE(learning);
  ASSERT_GE(said_when_learning_began, 1u) << "nothing said before learning";
  EXPECT_NE(said[0].find(path + " cannot be used: it is a FIFO, not a regular file"), std::string::npos) << said[0];
  EXPECT_EQ(said, source.notes);
  ASSERT_FALSE(said.empty());
  EXPECT_NE(said.back().find("could not be kept"), std::string::npos) << said.back();
  struct stat status {};
  ASSERT_EQ(::lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode)) << "the FIFO is left alone";
}

// The cache is written as the score files are: a new copy under a name no
// other run has, renamed over the file; a copy that a killed run left
// behind goes, and a file planted where this run's copy used to go is no
// hindrance.
TEST(StoredValues, TheCacheIsWrittenWholeBesideCopiesLeftBehind) {
  TemporaryDirectory directory;
  const EnvironmentSetting cache("XDG_CACHE_HOME", directory.Path().c_str());
  PointsTable points{};
  std::string error;
  ASSERT_TRUE(ParsePointsTable("30,25,20,15,10,8,6,4,2,0", points, error));
  const TrainingPlan plan = TinyPlan();
  const std::string path = CachedValuesPath(TestValuesDisk().environment, points, plan);
  ASSERT_EQ(::mkdir((directory.Path() + "/tmosaics").c_str(), 0700), 0);
  const std::string planted = path + ".new-" + std::to_string(::getpid());
  const std::string left_behind = path + ".new-99999-0";
  WriteBytes(planted, "planted");
  WriteBytes(left_behind, std::string(1000, 'x'));

  ValuesSource source;
  const ValueModel learned = *ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing, &source);
  EXPECT_TRUE(source.learned);
  EXPECT_EQ(source.path, path);
  std::string why_not;
  const auto kept = ReadValuesFile(TestPathFiles(), path, points, why_not);
  ASSERT_TRUE(kept) << why_not;
  EXPECT_TRUE(SameWeights(*kept, learned));
  EXPECT_NE(::access(left_behind.c_str(), F_OK), 0) << "the copy a killed run left is still there";
  EXPECT_EQ(ReadBytes(planted), "planted") << "a file the cache does not own is left alone";

  ValuesSource again;
  ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing, &again);
  EXPECT_FALSE(again.learned) << "the kept values are read back, not learned again";
}

// The files in the tree are for this program's layout and the points they
// are named for, made with the training the cache would use, and play well.
TEST(StoredValues, TheBuiltInTablesHaveTheirValues) {
  const EnvironmentSetting cache("XDG_CACHE_HOME", "/nonexistent-cache");
  for (const PointsTable& points : {AmericanPoints(), EnglishPoints()}) {
    std::string why_not, path;
    const auto model = LoadStoredValues(TestValuesDisk(), points, &why_not, &path);
    ASSERT_TRUE(model) << why_not;
    EXPECT_NE(path.find(StoredValuesName(BuiltInPointsSystems(), points)), std::string::npos) << path;
    std::string reason;
    const auto file = ParseValues(ReadBytes(path), reason);
    ASSERT_TRUE(file) << reason;
    EXPECT_EQ(file->trained, DescribeTraining(StoredTrainingPlan())) << path << " was made with another training";
    const double mean = GreedyMean(*model, 400, 99);
    EXPECT_GT(mean, points == AmericanPoints() ? 100 : 40) << path;
  }
}

TEST(StoredValues, OtherPointsAreLearnedOnceAndKeptInTheCache) {
  TemporaryDirectory directory;
  const EnvironmentSetting cache("XDG_CACHE_HOME", directory.Path().c_str());
  PointsTable points{};
  std::string error;
  ASSERT_TRUE(ParsePointsTable("50,40,30,20,10,8,6,4,2,1", points, error));
  std::string why_not;
  EXPECT_FALSE(LoadStoredValues(TestValuesDisk(), points, &why_not));
  EXPECT_NE(why_not.find("not been learned yet"), std::string::npos) << why_not;

  const TrainingPlan plan = TinyPlan();
  ValuesSource first;
  const ValueModel learned = *ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing, &first);
  EXPECT_TRUE(first.learned);
  const std::string path = CachedValuesPath(TestValuesDisk().environment, points, plan);
  EXPECT_EQ(path.rfind(directory.Path() + "/tmosaics/values-", 0), 0u) << path;
  EXPECT_EQ(first.path, path);

  ValuesSource second;
  const ValueModel cached = *ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing, &second);
  EXPECT_FALSE(second.learned);
  EXPECT_EQ(second.path, path);
  EXPECT_TRUE(SameWeights(learned, cached));

  // Another plan, other points: other files.
  TrainingPlan longer = plan;
  longer.games += 1;
  EXPECT_NE(CachedValuesPath(TestValuesDisk().environment, points, longer), path);
  EXPECT_NE(CachedValuesPath(TestValuesDisk().environment, EnglishPoints(), plan), path);

  // A damaged cache file is said, learned again and replaced.
  std::string bytes = ReadBytes(path);
  bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
  WriteBytes(path, bytes);
  ValuesSource third;
  const ValueModel relearned = *ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing, &third);
  EXPECT_TRUE(third.learned);
  ASSERT_FALSE(third.notes.empty());
  EXPECT_NE(third.notes[0].find(path + " cannot be used: it is damaged"), std::string::npos) << third.notes[0];
  EXPECT_TRUE(SameWeights(relearned, learned));
  EXPECT_TRUE(ReadValuesFile(TestPathFiles(), path, points, why_not)) << why_not;
}

// The cache's place comes from the environment the store is handed, never
// from the process's own.
TEST(StoredValues, TheCacheFollowsXdgElseHome) {
  const auto lookup = [](std::optional<std::string> xdg, std::optional<std::string> home) -> Environment {
    return [xdg, home](const std::string& name) { return name == "XDG_CACHE_HOME" ? xdg : name == "HOME" ? home : std::nullopt; };
  };
  const EnvironmentSetting process_cache("XDG_CACHE_HOME", "/process/cache");
  EXPECT_EQ(CachedValuesPath(lookup("/x/cache", "/h"), AmericanPoints(), TinyPlan()).rfind("/x/cache/tmosaics/values-", 0), 0u);
  EXPECT_EQ(CachedValuesPath(lookup(std::nullopt, "/h"), AmericanPoints(), TinyPlan()).rfind("/h/.cache/tmosaics/", 0), 0u);
  // A relative XDG_CACHE_HOME is not a place to write to.
  EXPECT_EQ(CachedValuesPath(lookup("relative/cache", "/h"), AmericanPoints(), TinyPlan()).rfind("/h/.cache/tmosaics/", 0), 0u);
  EXPECT_EQ(CachedValuesPath(lookup(std::nullopt, std::nullopt), AmericanPoints(), TinyPlan()), "");
  EXPECT_EQ(CachedValuesPath(Environment{}, AmericanPoints(), TinyPlan()), "");
}

// Without leave to learn, values that are nowhere are not learned: the
// store gives none and writes nothing.
TEST(StoredValues, NothingIsLearnedUnlessAsked) {
  TemporaryDirectory directory;
  const EnvironmentSetting cache("XDG_CACHE_HOME", directory.Path().c_str());
  PointsTable points{};
  std::string error;
  ASSERT_TRUE(ParsePointsTable("60,50,40,30,20,10,5,3,2,1", points, error));
  TrainingPlan plan = TinyPlan();
  bool learned = false;
  plan.progress = [&](std::int64_t, std::int64_t) { learned = true; };
  ValuesSource source;
  std::vector<std::string> said;
  EXPECT_FALSE(ValuesFor(TestValuesDisk(), points, plan, Learning::kNever, &source,
                         [&](const std::string& note) { said.push_back(note); }));
  EXPECT_FALSE(learned);
  EXPECT_FALSE(source.learned);
  EXPECT_TRUE(said.empty()) << "notes are said only before a learning";
  EXPECT_NE(::access((directory.Path() + "/tmosaics").c_str(), F_OK), 0) << "the cache was written";
  // Asked, it learns and keeps them; then they are found without leave.
  ASSERT_TRUE(ValuesFor(TestValuesDisk(), points, plan, Learning::kWhenMissing));
  EXPECT_TRUE(learned);
  ValuesSource again;
  EXPECT_TRUE(ValuesFor(TestValuesDisk(), points, plan, Learning::kNever, &again));
  EXPECT_EQ(again.path, CachedValuesPath(TestValuesDisk().environment, points, plan));
}

TEST(StoredValues, TheCacheIsNotWrittenThroughAPlantedFile) {
  TemporaryDirectory directory;
  const EnvironmentSetting cache("XDG_CACHE_HOME", (directory.Path() + "/plain-file").c_str());
  WriteBytes(directory.Path() + "/plain-file", "not a directory");
  PointsTable points{};
  std::string error;
  ASSERT_TRUE(ParsePointsTable("9,8,7,6,5,4,3,2,1,0", points, error));
  ValuesSource source;
  ValuesFor(TestValuesDisk(), points, TinyPlan(), Learning::kWhenMissing, &source);
  EXPECT_TRUE(source.learned);
  ASSERT_FALSE(source.notes.empty());
  EXPECT_NE(source.notes.back().find("could not be kept"), std::string::npos) << source.notes.back();
  EXPECT_EQ(ReadBytes(directory.Path() + "/plain-file"), "not a directory");
}

TEST(LearningProgress, ShowsABarWithTheTimeLeftAndClearsIt) {
  std::ostringstream err;
  LearningProgress progress(err, ProgressStyle::kInPlace);
  progress.Update(0, 100);
  progress.Update(100, 100);
  progress.Finish();
  EXPECT_NE(err.str().find("learning the values  [##############################] 100%  0:00 left"), std::string::npos)
      << err.str();
  EXPECT_EQ(err.str().back(), '\r');
  std::ostringstream quiet;
  LearningProgress off(quiet, ProgressStyle::kNone);
  off.Update(50, 100);
  off.Finish();
  EXPECT_EQ(quiet.str(), "");
}

// Redrawn in place, a line shorter than the one before ("0:31 left" after
// "1:02:09 left") is padded over all of it, so nothing of the old one stays.
TEST(LearningProgress, AShorterLineLeavesNothingOfTheLongerOne) {
  std::ostringstream err;
  LearningProgress progress(err, ProgressStyle::kInPlace);
  const std::int64_t total = 100'000'000;
  progress.Update(1, total);  // just begun: little time has gone, so little is left
  ::usleep(250'000);
  progress.Update(2, total);  // a quarter of a second for one game: years left
  ::usleep(250'000);
  progress.Update(total - 1, total);  // all but done: "0:00 left"
  std::vector<std::string> lines;
  std::string text = err.str();
  for (std::size_t at = 0; (at = text.find('\r', at)) != std::string::npos; ++at)
    lines.push_back(text.substr(at + 1, text.find('\r', at + 1) - at - 1));
  ASSERT_EQ(lines.size(), 3u) << text;
  EXPECT_GT(lines[1].find(" left"), lines[2].find(" left")) << "the time left did not get shorter: " << text;
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_GE(lines[i].size(), lines[i - 1].size()) << "\"" << lines[i] << "\" leaves the end of \"" << lines[i - 1] << "\"";
}

// Not on a terminal (a log, a pipe), a line of its own every five percent,
// none in between and none twice.
TEST(LearningProgress, ALineEveryFewPercentWhenNotOnATerminal) {
  std::ostringstream err;
  LearningProgress progress(err, ProgressStyle::kLog);
  for (std::int64_t done = 0; done <= 1000; done += 7) progress.Update(done, 1000);
  progress.Update(1000, 1000);
  progress.Finish();
  const std::string text = err.str();
  EXPECT_EQ(text.find('\r'), std::string::npos) << text;
  std::vector<int> percents;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_EQ(line.rfind("learning the values: ", 0), 0u) << line;
    EXPECT_NE(line.find(" left"), std::string::npos) << line;
    percents.push_back(std::stoi(line.substr(21)));
  }
  ASSERT_EQ(percents.size(), 21u) << text;
  for (std::size_t i = 0; i < percents.size(); ++i) EXPECT_EQ(percents[i] / 5, static_cast<int>(i)) << text;
  EXPECT_EQ(percents.back(), 100);
}

}  // namespace
}  // namespace tally::strategy

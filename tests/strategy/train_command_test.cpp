#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/tmosaics-sim/sim_command.hpp"
#include "bounded_run.hpp"
#include "simulate.hpp"
#include "strategy/value_file.hpp"
#include "support/values_disk.hpp"

namespace tally::strategy {
namespace {

class ScratchCache {
 public:
  ScratchCache() {
    char name[] = "/tmp/tmosaics-cache-XXXXXX";
    path_ = ::mkdtemp(name);
    if (const char* old = std::getenv("XDG_CACHE_HOME")) old_ = old;
    ::setenv("XDG_CACHE_HOME", path_.c_str(), 1);
  }
  ~ScratchCache() {
    if (old_) ::setenv("XDG_CACHE_HOME", old_->c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    std::system(("rm -rf '" + path_ + "'").c_str());
  }
  const std::string& Path() const { return path_; }
  bool Used() const { return ::access((path_ + "/tmosaics").c_str(), F_OK) == 0; }

 private:
  std::string path_;
  std::optional<std::string> old_;
};

// A table with three free cells is searched exactly: with points that have
// no stored values and an empty cache, nothing is read or learned.
TEST(SimValues, AnEndPositionNeedsNoValues) {
  const ScratchCache cache;
  const Outcome run = Simulate({"advise", "--table", "AS KS QS JS 2H / 3H 3D 3C 9S 9D / 4H 4D 5C 6S 7D / 8C 8H 8D 2S 2C / 5H 6H . . .",
                                "--card", "TS", "--points", "9,8,7,6,5,4,3,2,1,0", "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"values\":\"none\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"samples\":0"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(cache.Used());
}

TEST(SimValues, TheBuiltInPointsUseTheStoredFiles) {
  const ScratchCache cache;
  for (const char* points : {"american", "english"}) {
    const Outcome run = Simulate({"play", "--games", "2", "--points", points, "--budget-ms", "0.5", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(points) + ".tmv\""), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  EXPECT_FALSE(cache.Used());
}

// A file named with --values is that file or nothing: exit status 2 and
// the file and the reason on the standard error.
TEST(SimValues, AFileGivenThatCannotBeUsedStopsTheProgram) {
  const ScratchCache cache;
  const std::string garbage = cache.Path() + "/garbage.tmv";
  std::ofstream(garbage) << "not values at all\n";
  std::string english;
  {
    std::string why_not;
    ASSERT_TRUE(LoadStoredValues(TestValuesDisk(), EnglishPoints(), &why_not, &english)) << why_not;
  }
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{"play", "--values", cache.Path() + "/missing.tmv"}, cache.Path() + "/missing.tmv cannot be used: there is no such file"},
      {{"play", "--values", garbage}, garbage + " cannot be used: it is not a values file"},
      {{"play", "--values", english, "--points", "american"}, english + " cannot be used: its values are for other points"},
      {{"advise", "--values", garbage, "--table", ". . . . . . . . . . . . . . . . . . . . . . . . AH", "--card", "KH"},
       garbage + " cannot be used"},
  };
  for (const Case& c : cases) {
    const Outcome run = Simulate(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("tmosaics-sim: The values file " + c.says), std::string::npos) << run.err;
  }
  // The right file is taken.
  const Outcome run = Simulate({"play", "--values", english, "--points", "english", "--games", "1", "--budget-ms", "0.5", "--json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\"values\":\"" + english + "\""), std::string::npos) << run.out;
}

// A FIFO named with --values is refused at once, never waited on.
TEST(SimValues, AFifoGivenAsValuesIsRefusedAtOnce) {
  const ScratchCache cache;
  const std::string fifo = cache.Path() + "/values.tmv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const char* command : {"play", "advise"}) {
    std::vector<std::string> args = {command, "--values", fifo};
    if (std::string(command) == "advise")
      args.insert(args.end(), {"--table", ". . . . . . . . . . . . . . . . . . . . . . . . AH", "--card", "KH"});
    else
      args.insert(args.end(), {"--games", "2"});
    Outcome run{};
    EXPECT_TRUE(ReturnsWithin(5, [&] { run = Simulate(args); }, fifo)) << command << " waited on the FIFO";
    EXPECT_EQ(run.status, 2) << command;
    EXPECT_NE(run.err.find("The values file " + fifo + " cannot be used: it is a FIFO, not a regular file"),
              std::string::npos)
        << run.err;
  }
}

// train looks at the file it is to write before it learns for half an hour:
// a directory that is not there, or anything but a regular file at the
// name, is refused at once, and what stands there is left alone.
TEST(SimValues, TrainRefusesAFileItCannotWriteBeforeLearning) {
  const ScratchCache cache;
  const std::string fifo = cache.Path() + "/fifo.tmv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string out;
    std::string says;
  };
  const Case cases[] = {
      {"/nonexistent-dir/x.tmv", "its directory /nonexistent-dir cannot be used (No such file or directory)"},
      {fifo, fifo + " is a FIFO, not a regular file; left alone"},
      {"/dev/null", "/dev/null is a device, not a regular file; left alone"},
      {cache.Path(), cache.Path() + " is a directory, not a regular file; left alone"},
      {cache.Path() + "/", "is not a file name"},
      {cache.Path() + "/..", "is not a file name"},
  };
  for (const Case& c : cases) {
    const BoundedOutcome run = RunBounded(TMOSAICS_SIM_PROGRAM, {"train", "--points", "american", "--out", c.out, "--threads", "1"}, 30);
    EXPECT_FALSE(run.timed_out) << c.out << ": still learning after 30 s";
    EXPECT_EQ(run.status, 1) << c.out;
    EXPECT_NE(run.err.find("tmosaics-sim: cannot write the values file " + c.out), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  struct stat status {};
  ASSERT_EQ(::lstat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// Points with no stored or cached values: play and advise learn nothing
// unasked. They stop at once with status 2 and say how to learn the values
// and how long it takes, on an error output that is no terminal too.
TEST(SimValues, NoValuesStopsAndSaysHowToLearnThem) {
  const ScratchCache cache;
  const std::string points = "9,8,7,6,5,4,3,2,1,0";
  const std::vector<std::string> commands[] = {
      {"play", "--games", "2", "--points", points},
      {"advise", "--table", "AS KS . . . / . . . . . / . . . . . / . . . . . / . . . . .", "--card", "QS", "--points", points},
  };
  for (const std::vector<std::string>& args : commands) {
    const BoundedOutcome run = RunBounded(TMOSAICS_SIM_PROGRAM, args, 30);
    EXPECT_FALSE(run.timed_out) << args[0] << " is learning unasked";
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("have not been learned yet"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("add --learn (\"tmosaics-sim " + args[0] + " --learn --points " + points), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(" CPU-minutes, some "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("keep them in " + cache.Path() + "/tmosaics for later runs"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"tmosaics-sim train --points " + points + " --out FILE\""), std::string::npos) << run.err;
    EXPECT_FALSE(cache.Used());
  }
}

// Asked with --learn, the values are learned (here with a tiny training),
// kept in the cache and read from there by the next run, asked or not.
TEST(SimValues, LearnLearnsOnceAndKeepsTheValues) {
  const ScratchCache cache;
  SimSurroundings with = TestSurroundings();
  with.learning.random_games = 2000;
  with.learning.games = 1000;
  with.learning.learners = 1;
  with.learning.trial_games = 0;
  with.learning.search_games = 0;
  const std::vector<std::string> play = {"play", "--games", "2", "--budget-ms", "0.5", "--points", "8,7,6,5,4,3,2,1,1,0", "--json"};
  std::vector<std::string> learn = play;
  learn.push_back("--learn");
  const Outcome first = Simulate(learn, with);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.out.find("\"values\":\"learned\""), std::string::npos) << first.out;
  EXPECT_NE(first.err.find("The values learned are kept in " + cache.Path() + "/tmosaics/values-"), std::string::npos)
      << first.err;
  EXPECT_TRUE(cache.Used());
  for (const std::vector<std::string>& args : {play, learn}) {
    const Outcome again = Simulate(args, with);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("\"values\":\"" + cache.Path() + "/tmosaics/values-"), std::string::npos) << again.out;
    EXPECT_EQ(again.err, "");
  }
  const Outcome both = Simulate({"play", "--learn", "--values", "x.tmv"}, with);
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--values excludes --learn"), std::string::npos) << both.err;
}

TEST(SimValues, TrainNeedsItsFileAndTakesOnlyItsOptions) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"train", "--points", "american"}, "train needs --out FILE"},
      {{"train", "--out", "x.tmv", "--games", "3"}, "--games does not belong to \"train\""},
      {{"train", "--out", "x.tmv", "--strategy", "greedy"}, "--strategy does not belong to \"train\""},
      {{"train", "--out="}, "--out needs a value"},
      {{"train", "--out", ""}, "--out: needs a file name"},
      {{"play", "--out", "x.tmv"}, "--out does not belong to \"play\""},
      {{"play", "--values="}, "--values needs a value"},
  };
  for (const Case& c : cases) {
    const Outcome run = Simulate(c.args);
    EXPECT_EQ(run.status, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in: " << run.err;
  }
  EXPECT_NE(Simulate({"--help"}).out.find("tmosaics-sim train --points P --out FILE"), std::string::npos);
}

}  // namespace
}  // namespace tally::strategy

// What `tmosaics --coach` says and does with some of the stored values
// missing: it never learns, it says which table goes uncoached and why.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "coach/coach_set_up.hpp"
#include "coach_fixture.hpp"
#include "support/values_disk.hpp"

namespace tally::testing {
namespace {

TEST(CoachSetUp, SaysWhatIsMissingAndCoachesTheRest) {
  struct Case {
    bool american, english;
    const char* note;
    const char* message;  // "" when all is well
  };
  for (const Case& c : {
           Case{true, true, "The coach is at your side: press H during play for a hint.", ""},
           Case{true, false, "The coach has no stored values for English play: English games go uncoached.",
                "--coach: No English values here. English games are played without the coach."},
           Case{false, true, "The coach has no stored values for American play: American games go uncoached.",
                "--coach: No American values here. American games are played without the coach."},
           Case{false, false, "The coach has no stored values: the game runs without it.",
                "--coach: No American values here. No English values here. The game runs without the coach."},
       }) {
    SCOPED_TRACE(c.note);
    int loads = 0;
    const auto load = [&](const strategy::PointsTable& points, std::string* why_not) -> std::optional<strategy::ValueModel> {
      ++loads;
      const bool american = points == strategy::AmericanPoints();
      if (american ? c.american : c.english) return StoredModel(american ? "A" : "E");
      *why_not = american ? "No American values here." : "No English values here.";
      return std::nullopt;
    };
    const coach::CoachSetUp set_up = coach::SetUpCoach({}, load);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(set_up.note, c.note);
    EXPECT_EQ(set_up.message, c.message);
    ASSERT_EQ(set_up.coach != nullptr, c.american || c.english);
    if (set_up.coach) {
      EXPECT_EQ(set_up.coach->Coaches(*BuiltInPointsSystems().WithId("american")), c.american);
      EXPECT_EQ(set_up.coach->Coaches(*BuiltInPointsSystems().WithId("english")), c.english);
    }
  }
}

// The values the coach reads: a directory named by TMOSAICS_COACH_VALUES in
// the environment it is handed stands for the stored ones; a file missing
// there is refused by name. The process's own environment is not looked at.
TEST(CoachSetUp, TheValuesDirectoryNamedByTheEnvironment) {
  const std::string directory = ::testing::TempDir() + "coach-values-none";
  ::unsetenv("TMOSAICS_COACH_VALUES");
  strategy::ValuesDisk disk = TestValuesDisk();
  disk.environment = [&directory](const std::string& name) -> std::optional<std::string> {
    if (name == "TMOSAICS_COACH_VALUES") return directory;
    return std::nullopt;
  };
  std::string why;
  EXPECT_FALSE(coach::CoachValues(disk)(strategy::AmericanPoints(), &why).has_value());
  EXPECT_NE(why.find(directory + "/american.tmv"), std::string::npos) << why;
  // Named in the process's environment alone, the directory is not used.
  ::setenv("TMOSAICS_COACH_VALUES", directory.c_str(), 1);
  disk.environment = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  why.clear();
  EXPECT_TRUE(coach::CoachValues(disk)(strategy::EnglishPoints(), &why).has_value()) << why;
  ::unsetenv("TMOSAICS_COACH_VALUES");
  why.clear();
  EXPECT_TRUE(coach::CoachValues(TestValuesDisk())(strategy::EnglishPoints(), &why).has_value()) << why;
}

// A FIFO where the coach's values should be is refused at once with the
// file and what it is: the game never waits on a blank screen for it.
TEST(CoachSetUp, AFifoForValuesIsRefusedAtOnce) {
  char name[] = "/tmp/coach-values-XXXXXX";
  const std::string directory = ::mkdtemp(name);
  const std::string fifo = directory + "/american.tmv";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::setenv("TMOSAICS_COACH_VALUES", directory.c_str(), 1);
  std::string why;
  auto reading = std::async(std::launch::async, [&] { return coach::CoachValues(TestValuesDisk())(strategy::AmericanPoints(), &why).has_value(); });
  const bool returned = reading.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // lets a stuck reader go
    if (writer >= 0) ::close(writer);
  }
  EXPECT_TRUE(returned) << "the coach waited on the FIFO";
  EXPECT_FALSE(reading.get());
  EXPECT_NE(why.find(fifo + " cannot be used: it is a FIFO, not a regular file"), std::string::npos) << why;
  ::unsetenv("TMOSAICS_COACH_VALUES");
  ::unlink(fifo.c_str());
  ::rmdir(directory.c_str());
}

}  // namespace
}  // namespace tally::testing

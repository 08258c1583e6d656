// A points system beyond the game's own two, added as one entry of a
// registry of the test's own and values learned here: a whole game played
// under it on the headless machine (chosen with its menu key, scored by its
// points, entered in its own score file, recorded under its id), the
// expert's review of that game, the coach that coaches it and nothing else,
// and the simulator's advice with its values file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cards/points_systems.hpp"
#include "cards/table_scoring.hpp"
#include "coach/coach_set_up.hpp"
#include "flow/game_cycle.hpp"
#include "history/history_reading.hpp"
#include "history/history_recorder.hpp"
#include "records/memory_history.hpp"
#include "records/records_command.hpp"
#include "records/review_report.hpp"
#include "scores/score_file.hpp"
#include "strategy/simulate.hpp"
#include "strategy/small_training.hpp"
#include "strategy/value_file.hpp"
#include "support/headless_game.hpp"
#include "support/prompts.hpp"
#include "support/values_disk.hpp"

namespace tally::testing {
namespace {

// Straights and flushes above everything else.
const PointsTable kTallyPoints = {{0, 40, 35, 8, 6, 30, 25, 4, 3, 1, 0}};

const PointsSystems& Registry() {
  static const PointsSystems systems({BuiltInPointsSystems().All()[0], BuiltInPointsSystems().All()[1],
                                      {"tally", "Tally", 'T', kTallyPoints, "tmosaics.sct", "tally.tmv"}});
  return systems;
}
const PointsSystem& Tally() { return *Registry().WithId("tally"); }

// The values of the third system, learned once.
const strategy::ValueModel& TallyValues() {
  static const strategy::ValueModel model = strategy::TrainValueModel(kTallyPoints, strategy::SmallPlan());
  return model;
}

// The folder `folder`, made if need be, holding the third system's values
// under the file name of its entry.
std::string WithTallyValues(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) ADD_FAILURE() << folder << ": " << error.message();
  std::string why;
  if (!strategy::WriteValuesFile(TestPathFiles(), folder + "/" + Tally().values_file, TallyValues(), "a test's", why))
    ADD_FAILURE() << why;
  return folder;
}
std::string TemporaryFolder(const char* what) {
  std::string name = ::testing::TempDir() + what + "-XXXXXX";
  if (::mkdtemp(name.data()) == nullptr) ADD_FAILURE() << name << ": " << std::strerror(errno);
  return name;
}

// The values store of a program installed in a folder of the test's own,
// with the registry that knows the third system: its values file lies in
// the data folder beside the program, where an installed third system's
// file is put, and nowhere else.
strategy::ValuesDisk InstalledDisk() {
  static const strategy::ValuesDisk disk = [] {
    strategy::ValuesDisk made = TestValuesDisk();
    made.systems = &Registry();
    const std::string root = TemporaryFolder("third-points-installed");
    std::filesystem::create_directory(root + "/bin");
    made.program = root + "/bin/tmosaics";
    const std::vector<std::string> folders = strategy::DataDirectories(made);
    if (folders.empty() || folders[0].rfind(root, 0) != 0) {
      ADD_FAILURE() << "no data folder beside the program";
    } else {
      WithTallyValues(folders[0]);
    }
    return made;
  }();
  return disk;
}

records::ReviewSettings QuickSettings() {
  records::ReviewSettings settings;
  settings.hint_budget_ms = 2;
  settings.play_budget_ms = 1;
  return settings;
}

class ThirdPointsSystem : public HeadlessGame {
 protected:
  void SetUp() override {
    Boot();
    settings.points_systems = &Registry();
    recording.recorder = &recorder;
  }
  // One pass of the cycle; the screen stays as the pass left it.
  PlayAgainAnswer Pass() { return GamePass({.console = console, .settings = settings, .game = &game, .recording = &recording}); }

  records::MemoryHistory store;
  HistoryRecorder recorder{&store, [] { return std::int64_t{1798911186}; }};
  GameRecording recording;
};

TEST_F(ThirdPointsSystem, AWholeGameUnderItsOwnKeyPointsFileAndId) {
  M().Key('t');
  for (int p = 1; p <= 25; ++p) M().Keys(std::to_string(p)).Key(kEnterKey);
  M().Keys("Sam\r").Key('n');
  ASSERT_EQ(Pass(), PlayAgainAnswer::kStop);
  EXPECT_TRUE(M().ScriptDone());

  ASSERT_EQ(game.system, &Tally());
  EXPECT_EQ(game.points, kTallyPoints);
  EXPECT_EQ(M().Text(8, 3, 21), "[ Scoring (Tally) ]");
  const int total = ScoreTable(game.table, kTallyPoints).total;
  const ScoreFileReading saved = ReadScoreRecords(M().Files()["tmosaics.sct"].bytes);
  ASSERT_TRUE(saved.ok);
  EXPECT_EQ(saved.table[0].name, "Sam");
  EXPECT_EQ(saved.table[0].score, total);
  EXPECT_EQ(M().Files().count("tmosaics.sca"), 0u);
  EXPECT_EQ(M().Files().count("tmosaics.sce"), 0u);

  std::vector<GameRecord> records;
  std::string error;
  // Read with the registry that knows the system: the built-in one would
  // find its table unknown and the line damaged.
  store.Read(
      [&](ByteSource& bytes) {
        ReadHistory(bytes, [&](const GameRecord& record) { records.push_back(record); }, Registry());
      },
      error);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].table, "tally");
  EXPECT_EQ(records[0].total, total);

  // The review of that game from the history, with the values of its system.
  records::RecordsSources sources;
  sources.history = &store;
  sources.values = coach::CoachValues(InstalledDisk());
  sources.settings = QuickSettings();
  sources.systems = &Registry();
  std::ostringstream out, err;
  ASSERT_EQ(records::RunReview(1, false, sources, out, err), 0) << err.str();
  EXPECT_EQ(out.str().rfind("The game of 2027-01-02T17:33:06Z, Tally points, deal ", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("Your total: " + std::to_string(total)), std::string::npos) << out.str();
  const records::GameReview review = records::ReviewGame(records[0], TallyValues(), QuickSettings());
  EXPECT_EQ(review.turns.size(), 25u);
  EXPECT_EQ(review.table, game.table);
}

// Installed beside the game's own, its values are found with theirs.
TEST(ThirdPointsSystemCoach, CoachesItWithTheStoredValues) {
  const coach::CoachSetUp set_up = coach::SetUpCoach({}, coach::CoachValues(InstalledDisk()), Registry());
  ASSERT_NE(set_up.coach, nullptr) << set_up.message;
  EXPECT_EQ(set_up.message, "");
  for (const PointsSystem& system : Registry().All()) EXPECT_TRUE(set_up.coach->Coaches(system)) << system.id;
}

// The folder TMOSAICS_COACH_VALUES names holds its values file alone.
TEST(ThirdPointsSystemCoach, CoachesItAloneWhenOnlyItHasValues) {
  const std::string folder = WithTallyValues(TemporaryFolder("third-points-coach"));
  strategy::ValuesDisk disk = TestValuesDisk();
  disk.systems = &Registry();
  disk.environment = [folder](const std::string& name) -> std::optional<std::string> {
    if (name == "TMOSAICS_COACH_VALUES") return folder;
    return std::nullopt;
  };
  const coach::CoachSetUp set_up = coach::SetUpCoach({}, coach::CoachValues(disk), Registry());
  ASSERT_NE(set_up.coach, nullptr) << set_up.message;
  EXPECT_TRUE(set_up.coach->Coaches(Tally()));
  EXPECT_FALSE(set_up.coach->Coaches(*Registry().WithId("american")));
  EXPECT_EQ(set_up.note,
            "The coach has no stored values for American and English play: American and English games go uncoached.");
  EXPECT_NE(set_up.message.find(folder + "/american.tmv"), std::string::npos) << set_up.message;
}

TEST(ThirdPointsSystemAdvice, TheSimulatorAdvisesWithItsValuesFile) {
  std::string points;
  for (int k = 1; k <= 10; ++k) points += (k > 1 ? "," : "") + std::to_string(kTallyPoints[k]);
  // Four hearts in row 1 and the five of hearts to place: the flush's cell
  // is the best one under these points. The values are the installed ones.
  strategy::SimSurroundings with = strategy::TestSurroundings();
  with.values = InstalledDisk();
  const strategy::Outcome run =
      strategy::Simulate({"advise", "--table", "2H 9H JH KH . . . . . . . . . . . . . . . . . . . . .", "--card", "5H",
                          "--points", points, "--json"},
                         with);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["positions"].size(), 21u) << run.out;
  std::set<int> advised;
  for (const auto& position : json["positions"]) {
    advised.insert(position["position"].get<int>());
    // The flush of row 1 is 30 points made at once.
    if (position["position"] == 5) {
      EXPECT_GE(position["expected"].get<double>(), 30) << run.out;
    }
  }
  // Every free position once, and the flush's cell first: the best.
  EXPECT_EQ(advised, std::set<int>({5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}));
  EXPECT_EQ(json["positions"][0]["position"], 5) << run.out;
}

// The registry names the system for the simulator's points and its words.
TEST(ThirdPointsSystemAdvice, ItsIdNamesItsPoints) {
  strategy::PointsTable points{};
  std::string error;
  ASSERT_TRUE(strategy::ParsePointsTable(" Tally ", points, error, Registry())) << error;
  EXPECT_EQ(points, kTallyPoints);
  EXPECT_EQ(strategy::DescribePoints(kTallyPoints, Registry()), "tally");
  EXPECT_FALSE(strategy::ParsePointsTable("tally", points, error));
  EXPECT_FALSE(strategy::ParsePointsTable("tally,1", points, error, Registry()));
  EXPECT_EQ(error, "points: \"tally\" is not an integer (expected \"american\", \"english\", \"tally\" or ten "
                   "comma-separated integers)");
}

}  // namespace
}  // namespace tally::testing

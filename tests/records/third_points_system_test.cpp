// A points system beyond the game's own two, added as one entry of a
// registry of the test's own and values learned here: a whole game played
// under it on the headless machine (chosen with its menu key, scored by its
// points, entered in its own score file, recorded under its id), the
// expert's review of that game, the coach that coaches it and nothing else,
// and the simulator's advice with its values file.
#include <gtest/gtest.h>
#include <unistd.h>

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

// The values of the third system, learned once, and the directory that
// holds them under the file name of its entry.
const strategy::ValueModel& TallyValues() {
  static const strategy::ValueModel model = strategy::TrainValueModel(kTallyPoints, strategy::SmallPlan());
  return model;
}
std::string ValuesDirectory() {
  static const std::string directory = [] {
    std::string name = ::testing::TempDir() + "third-points-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) return std::string();
    std::string error;
    if (!strategy::WriteValuesFile(TestPathFiles(), name + "/" + Tally().values_file, TallyValues(), "a test's", error))
      ADD_FAILURE() << error;
    return name;
  }();
  return directory;
}

// The values of a system of the registry, from its values file in the
// directory; none for the built-in systems here.
std::optional<strategy::ValueModel> LoadFromDirectory(const strategy::PointsTable& points, std::string* why) {
  const PointsSystem* system = Registry().WithPoints(points);
  std::string reason;
  auto model = strategy::ReadValuesFile(TestPathFiles(), ValuesDirectory() + "/" + system->values_file, points, reason);
  if (!model) *why = reason;
  return model;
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
  sources.values = LoadFromDirectory;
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

TEST(ThirdPointsSystemCoach, CoachesItAloneWhenOnlyItHasValues) {
  const coach::CoachSetUp set_up = coach::SetUpCoach({}, LoadFromDirectory, Registry());
  ASSERT_NE(set_up.coach, nullptr) << set_up.message;
  EXPECT_TRUE(set_up.coach->Coaches(Tally()));
  EXPECT_FALSE(set_up.coach->Coaches(*Registry().WithId("american")));
  EXPECT_EQ(set_up.note, "The coach has no stored values for American and English play: American and English games go uncoached.");
}

TEST(ThirdPointsSystemAdvice, TheSimulatorAdvisesWithItsValuesFile) {
  std::string points;
  for (int k = 1; k <= 10; ++k) points += (k > 1 ? "," : "") + std::to_string(kTallyPoints[k]);
  // Four hearts in row 1 and the five of hearts to place: the flush's cell
  // is the best one under these points.
  const strategy::Outcome run = strategy::Simulate({"advise", "--table", "2H 9H JH KH . . . . . . . . . . . . . . . . . . . . .",
                                                    "--card", "5H", "--points", points, "--values",
                                                    ValuesDirectory() + "/" + Tally().values_file, "--json"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json["positions"].size(), 21u) << run.out;
  std::set<int> advised;
  for (const auto& position : json["positions"]) {
    advised.insert(position["position"].get<int>());
    // The flush of row 1 is 30 points made at once.
    if (position["position"] == 5) EXPECT_GE(position["expected"].get<double>(), 30) << run.out;
  }
  EXPECT_EQ(advised.size(), 21u);
  EXPECT_EQ(*advised.begin(), 5);
  EXPECT_EQ(*advised.rbegin(), 25);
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

// The records the game cycle keeps on the headless machine: every game that
// reaches its 25th card or is abandoned with Q, its deal numbered so that
// the number deals the same cards again; a chosen deal dealt and kept out
// of the high scores as a hinted game is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deals/deal_number.hpp"
#include "flow/game_cycle.hpp"
#include "flow/game_recording.hpp"
#include "history/history_reading.hpp"
#include "history/history_recorder.hpp"
#include "platform/program_end.hpp"
#include "scores/score_file.hpp"
#include "support/headless_game.hpp"
#include "support/prompts.hpp"
#include "support/stepped_keyboard.hpp"

namespace tally::testing {
namespace {

class MemoryStore final : public HistoryStore {
 public:
  std::string Path() const override { return "history.jsonl"; }
  bool Append(std::string_view lines, std::string&) override {
    text += lines;
    return true;
  }
  FileStatus Read(const std::function<void(ByteSource&)>& reader, std::string&) const override {
    TextSource bytes(text);
    reader(bytes);
    return FileStatus::kDone;
  }
  std::string text;
};

std::string Centred(const std::string& text) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(40 - static_cast<int>(text.size() / 2) - 1), text.size(), text);
  return row;
}

class RecordedGames : public HeadlessGame {
 protected:
  Platform DevicesOf(HeadlessPlatform& fresh) override {
    keyboard = std::make_unique<SteppedKeyboard>(fresh);
    Platform devices = fresh.Devices();
    devices.keyboard = keyboard.get();
    return devices;
  }
  void SetUp() override {
    Boot();
    // Start-up at 14:35:02.6: the run's generator seeded with 52502.
    M().SetLocalTime(LocalDate{2027, 1, 2}, 52502.6);
    settings.clock_seed = console.SeedRandom();
    recording.recorder = &recorder;
  }

  int Run() {
    try {
      GameCycle(
          {.console = console, .settings = settings, .coaching = &coaching, .game = &game, .recording = &recording});
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }

  std::vector<GameRecord> Records() const {
    TextSource bytes(store.text);
    std::vector<GameRecord> records;
    const HistoryTally tally = ReadHistory(bytes, [&](const GameRecord& record) { records.push_back(record); });
    EXPECT_EQ(tally.damaged, 0);
    return records;
  }

  static std::vector<int> UpTo(int last) {
    std::vector<int> positions;
    for (int p = 1; p <= last; ++p) positions.push_back(p);
    return positions;
  }

  void PlaceInOrder(int count) {
    for (int p = 1; p <= count; ++p) M().Keys(std::to_string(p)).Key(kEnterKey);
  }

  std::unique_ptr<SteppedKeyboard> keyboard;
  MemoryStore store;
  HistoryRecorder recorder{&store, [] { return std::int64_t{1798911186}; }};
  GameRecording recording;
  Coaching coaching;
};

TEST_F(RecordedGames, EveryFinishedOrAbandonedGameIsRecordedWithItsDealsNumber) {
  M().Key('a');
  PlaceInOrder(25);
  M().Keys("Sam\r").Key('y');  // the first total qualifies into an empty table
  M().Key('e');
  PlaceInOrder(3);
  M().Key('q').Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());

  const std::vector<GameRecord> records = Records();
  ASSERT_EQ(records.size(), 2u) << store.text;
  // The first game is dealt from the clock's seed as it always was, and that
  // seed is its number.
  const GameRecord& first = records[0];
  EXPECT_EQ(first.deal, 52502u);
  EXPECT_EQ(first.cards, CardsOfDeal(52502));
  EXPECT_EQ(first.positions, UpTo(25));
  EXPECT_EQ(first.table, "american");
  EXPECT_EQ(first.time, "2027-01-02T17:33:06Z");
  EXPECT_FALSE(first.chosen);
  EXPECT_TRUE(first.entered);
  EXPECT_FALSE(first.hints);
  EXPECT_FALSE(first.expert.has_value());
  const ScoreFileReading saved = ReadScoreRecords(M().Files()["tmosaics.sca"].bytes);
  ASSERT_TRUE(first.total.has_value());
  EXPECT_EQ(saved.table[0].score, *first.total);

  // The second is seeded afresh with a number of its own: one day of
  // seconds further on.
  const GameRecord& second = records[1];
  EXPECT_EQ(second.deal, 52502u + 86400u);
  EXPECT_EQ(second.cards, CardsOfDeal(52502 + 86400));
  EXPECT_EQ(second.positions, UpTo(3));
  EXPECT_EQ(second.table, "english");
  EXPECT_FALSE(second.total.has_value());
  EXPECT_FALSE(second.entered);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(game.table[i + 1], second.cards[i]);
}

// A keeper of the game in progress, in memory: what was kept after each
// placement, and what it hands back to the next run.
class MemoryKeeper final : public GameKeeper {
 public:
  std::optional<KeptGame> Kept() override { return kept; }
  void Keep(const KeptGame& game) override {
    kept = game;
    ++keeps;
  }
  void Forget() override {
    kept.reset();
    ++forgets;
  }
  std::optional<KeptGame> kept;
  int keeps = 0, forgets = 0;
};

// The game in progress is kept after every placement; a run that finds one
// kept takes it up without the title screen, on its deal and points table,
// its cards where they were, and plays on; once it is over nothing is kept.
TEST_F(RecordedGames, AKeptGameIsTakenUpWhereItWas) {
  MemoryKeeper keeper;
  recording.keeper = &keeper;
  keeper.kept = KeptGame{"english", 777, false, false, {3, 1, 2}};
  PlaceInOrder(0);
  for (int p = 4; p <= 25; ++p) M().Keys(std::to_string(p)).Key(kEnterKey);
  M().Keys("Kim\r").Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  EXPECT_EQ(keeper.keeps, 22) << "one a placement of the player's";
  EXPECT_EQ(keeper.forgets, 1);
  EXPECT_FALSE(keeper.kept.has_value());
  const std::vector<GameRecord> records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].deal, 777u);
  EXPECT_EQ(records[0].cards, CardsOfDeal(777));
  EXPECT_EQ(records[0].table, "english");
  EXPECT_FALSE(records[0].chosen);
  EXPECT_TRUE(records[0].entered) << "a game taken up is entered as it would have been";
  std::vector<int> expected = {3, 1, 2};
  for (int p = 4; p <= 25; ++p) expected.push_back(p);
  EXPECT_EQ(records[0].positions, expected);
}

// Each placement is kept as it is made: a run that ends mid-game leaves
// the game as far as it went.
TEST_F(RecordedGames, EveryPlacementIsKept) {
  MemoryKeeper keeper;
  recording.keeper = &keeper;
  M().Key('a');
  PlaceInOrder(4);
  EXPECT_THROW(Run(), ScriptExhausted);  // the run ends mid-game
  ASSERT_TRUE(keeper.kept.has_value());
  EXPECT_EQ(keeper.kept->system, "american");
  EXPECT_EQ(keeper.kept->deal, 52502u);
  EXPECT_EQ(keeper.kept->positions, UpTo(4));
  EXPECT_EQ(keeper.forgets, 0);
}

// Refused in the place of the name prompt, and the refusal stays until a
// key: a player who looked away still reads why no name was asked. The
// deal's number stands on row 1 beside the heading throughout the game. The
// next game of the run is the run's own, its screens as they always were.
TEST_F(RecordedGames, AChosenDealIsDealtAndNotEntered) {
  recording.chosen_deal = 20270102;
  recording.daily = true;
  M().Key('a');
  PlaceInOrder(25);
  // Each wait with the script done: what rows 1 and 25 show, then a key.
  std::vector<std::string> first_rows, last_rows;
  std::vector<int> label_attributes;
  int waits = 0;
  keyboard->on_wait = [&] {
    first_rows.push_back(M().Text(1));
    if (waits == 0)
      for (int column = 56; column <= 79; ++column) label_attributes.push_back(M().AttrAt(1, column));
    last_rows.push_back(M().Text(25));
    if (++waits == 1) M().Key(' ');             // at the refusal: to the list
    else if (waits == 2) M().Key('y');          // play again
    else if (waits == 3) M().Key('a');          // the run's own next game
    else if (waits == 4) M().Key('q');
    else M().Key('n');
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(M().ScriptDone());
  ASSERT_GE(last_rows.size(), 5u);
  EXPECT_EQ(last_rows[0], Centred(kChosenDealRefusal));
  const std::string heading = Centred(" T A L L Y   M O S A I C S ");
  const std::string label = "Deal of the day 20270102";
  EXPECT_EQ(first_rows[0], heading.substr(0, 80 - 1 - label.size()) + label + " ");
  EXPECT_EQ(label_attributes, std::vector<int>(24, settings.colours.NormalAttribute));
  const std::vector<std::string>& paused = keyboard->paused_rows;
  EXPECT_EQ(std::find(paused.begin(), paused.end(), Centred(kChosenDealRefusal)), paused.end())
      << "the refusal went by itself after a pause";
  EXPECT_EQ(std::find(last_rows.begin(), last_rows.end(), Centred(kSeeTheScores)), last_rows.end());
  EXPECT_EQ(M().Files()["tmosaics.sca"].bytes, "") << "a chosen deal was entered";
  // The next game, on the run's own deal, has the heading alone.
  EXPECT_EQ(first_rows[3], heading) << first_rows[3];

  const std::vector<GameRecord> records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].deal, 20270102u);
  EXPECT_EQ(records[0].cards, CardsOfDeal(20270102));
  EXPECT_TRUE(records[0].chosen);
  EXPECT_TRUE(records[0].daily);
  EXPECT_FALSE(records[0].entered);
  EXPECT_TRUE(records[0].total.has_value());
  EXPECT_EQ(records[1].deal, 52502u + 86400u);
  EXPECT_FALSE(records[1].chosen);
  EXPECT_TRUE(records[1].positions.empty());
}

// Without a recorder the game is the game it always was: the same cards.
TEST_F(RecordedGames, WithoutRecordsTheFirstGameDealsTheSameCards) {
  recording.recorder = nullptr;
  M().Key('a').Key('q').Key('n');
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(game.dealt, CardsOfDeal(52502));
  EXPECT_TRUE(store.text.empty());
}

}  // namespace
}  // namespace tally::testing

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <numeric>
#include <sstream>
#include <stdexcept>

#include "coach/expert_coach.hpp"
#include "history/history_reading.hpp"
#include "history/record_line.hpp"
#include "history/share_code.hpp"
#include "records/game_review.hpp"
#include "records/records_command.hpp"
#include "records/review_report.hpp"
#include "strategy/notation.hpp"
#include "strategy/points.hpp"
#include "strategy/search.hpp"
#include "strategy/value_file.hpp"
#include "records/stored_values.hpp"
#include "records/memory_history.hpp"

namespace tally::records {
namespace {

// Quick looks ahead: the review must agree with the coach whatever they are.
ReviewSettings QuickSettings() {
  ReviewSettings settings;
  settings.hint_budget_ms = 2;
  settings.play_budget_ms = 1;
  return settings;
}

GameRecord RecordOf(DealNumber deal, std::vector<int> positions) {
  GameRecord record;
  record.time = "2027-01-02T17:33:06Z";
  record.table = "american";
  record.deal = deal;
  record.cards = CardsOfDeal(deal);
  record.positions = std::move(positions);
  if (record.Finished()) {
    TableArray table{};
    for (std::size_t i = 0; i < 25; ++i) table[static_cast<std::size_t>(record.positions[i])] = record.cards[i];
    strategy::Board board;
    for (int p = 1; p <= 25; ++p) board.Place(p, table[static_cast<std::size_t>(p)]);
    record.total = strategy::TableScore(board, strategy::AmericanPoints());
  }
  return record;
}

std::vector<int> InOrder(int count) {
  std::vector<int> positions(static_cast<std::size_t>(count));
  std::iota(positions.begin(), positions.end(), 1);
  return positions;
}

struct CoachedAnswers {
  std::vector<CoachHint> hints;
  std::optional<int> expert_total;
};

// The coach asked at every turn of the game `positions` makes with the deal.
CoachedAnswers AskTheCoach(DealNumber deal, const std::vector<int>& positions, bool follow_the_hints) {
  coach::ExpertCoach coach({AmericanValues()}, QuickSettings());
  coach.NewGame(*BuiltInPointsSystems().WithId("american"));
  const DealtCards cards = CardsOfDeal(deal);
  TableArray table{};
  CoachedAnswers answers;
  for (std::size_t i = 0; i < 25; ++i) {
    coach.NewCard(table, cards[i]);
    coach.WaitUntilIdle();
    const std::optional<CoachHint> hint = coach.Hint();
    EXPECT_TRUE(hint.has_value());
    answers.hints.push_back(hint.value_or(CoachHint{}));
    const int position = follow_the_hints ? hint->position : positions[i];
    table[static_cast<std::size_t>(position)] = cards[i];
  }
  coach.WaitUntilIdle();
  answers.expert_total = coach.ExpertTotal();
  return answers;
}

TEST(GameReview, SaysAtEveryTurnWhatTheCoachWouldHaveSaid) {
  const GameRecord record = RecordOf(52502, InOrder(25));
  const GameReview review = ReviewGame(record, AmericanValues(), QuickSettings());
  const CoachedAnswers coach = AskTheCoach(52502, record.positions, false);
  ASSERT_EQ(review.turns.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    const ReviewedTurn& turn = review.turns[i];
    EXPECT_EQ(turn.card, record.cards[i]);
    EXPECT_EQ(turn.played, record.positions[i]);
    EXPECT_EQ(turn.best, coach.hints[i].position) << "turn " << i + 1;
    EXPECT_EQ(std::lround(turn.best_expected), coach.hints[i].expected_total) << "turn " << i + 1;
    EXPECT_EQ(turn.why, coach.hints[i].why) << "turn " << i + 1;
  }
  ASSERT_TRUE(coach.expert_total.has_value());
  EXPECT_EQ(review.expert_total, *coach.expert_total);
  int placed = 0;
  for (int p = 1; p <= 25; ++p) placed += review.expert_table[static_cast<std::size_t>(p)] != 0;
  EXPECT_EQ(placed, 25);
}

TEST(GameReview, LossesAddUpAndTheCostliestAreTheLargest) {
  const GameRecord record = RecordOf(7, InOrder(25));  // every card on the first free cell: a poor game
  const GameReview review = ReviewGame(record, AmericanValues(), QuickSettings());
  double sum = 0;
  for (const ReviewedTurn& turn : review.turns) {
    EXPECT_GE(turn.loss, 0) << turn.turn;
    EXPECT_NEAR(turn.loss, turn.played == turn.best ? 0 : turn.best_expected - turn.played_expected, 1e-9);
    sum += turn.loss;
  }
  EXPECT_NEAR(review.total_loss, sum, 1e-9);
  EXPECT_GT(review.total_loss, 0);
  ASSERT_FALSE(review.costliest.empty());
  ASSERT_LE(review.costliest.size(), 3u);
  const double smallest_listed = review.turns[static_cast<std::size_t>(review.costliest.back())].loss;
  for (std::size_t k = 1; k < review.costliest.size(); ++k)
    EXPECT_GE(review.turns[static_cast<std::size_t>(review.costliest[k - 1])].loss,
              review.turns[static_cast<std::size_t>(review.costliest[k])].loss);
  for (std::size_t i = 0; i < review.turns.size(); ++i)
    if (std::find(review.costliest.begin(), review.costliest.end(), static_cast<int>(i)) == review.costliest.end()) {
      EXPECT_LE(review.turns[i].loss, smallest_listed) << "turn " << i + 1;
    }
  // The last card has one place left, and the last few are searched exactly.
  EXPECT_EQ(review.turns.back().loss, 0);
  // Turn i + 1 places a card with 25 - i cells free.
  constexpr auto exact_from = static_cast<std::size_t>(25 - strategy::kExactFree);
  for (std::size_t i = exact_from; i < 25; ++i) EXPECT_TRUE(review.turns[i].exact) << "turn " << i + 1;
  EXPECT_FALSE(review.turns[exact_from - 1].exact);
  EXPECT_FALSE(review.turns.front().exact);
  // The player's table as it was made.
  for (int p = 1; p <= 25; ++p) EXPECT_EQ(review.table[static_cast<std::size_t>(p)], record.cards[static_cast<std::size_t>(p - 1)]);
}

TEST(GameReview, AGamePlayedByTheHintsLosesNothing) {
  const CoachedAnswers coach = AskTheCoach(20270102, {}, true);
  std::vector<int> positions;
  for (const CoachHint& hint : coach.hints) positions.push_back(hint.position);
  const GameReview review = ReviewGame(RecordOf(20270102, positions), AmericanValues(), QuickSettings());
  for (const ReviewedTurn& turn : review.turns) {
    EXPECT_EQ(turn.best, turn.played) << turn.turn;
    EXPECT_EQ(turn.loss, 0) << turn.turn;
  }
  EXPECT_EQ(review.total_loss, 0);
  EXPECT_TRUE(review.costliest.empty());
  EXPECT_NE(ReviewText(RecordOf(20270102, positions), review).find("Every card went where the expert would have put it."),
            std::string::npos);
}

TEST(GameReview, AnAbandonedGameIsReviewedAsFarAsItGot) {
  const GameRecord record = RecordOf(99, {13, 1, 25});
  const GameReview review = ReviewGame(record, AmericanValues(), QuickSettings());
  ASSERT_EQ(review.turns.size(), 3u);
  int placed = 0;
  for (int p = 1; p <= 25; ++p) placed += review.table[static_cast<std::size_t>(p)] != 0;
  EXPECT_EQ(placed, 3);
  EXPECT_EQ(review.table[13], record.cards[0]);
  int expert_placed = 0;
  for (int p = 1; p <= 25; ++p) expert_placed += review.expert_table[static_cast<std::size_t>(p)] != 0;
  EXPECT_EQ(expert_placed, 25);  // the expert plays all 25 cards all the same
  const std::string text = ReviewText(record, review);
  EXPECT_NE(text.find("Abandoned after 3 of 25 cards\n"), std::string::npos) << text;
}

struct ReviewRun {
  int status;
  std::string out, err;
};

ReviewRun Review(const std::optional<std::string>& history, int back, bool json, bool with_values = true) {
  MemoryHistory store(history);
  RecordsSources sources;
  sources.history = &store;
  sources.settings = QuickSettings();
  sources.values = [with_values](const strategy::PointsTable& points,
                                 std::string* why) -> std::optional<strategy::ValueModel> {
    if (!with_values || points != strategy::AmericanPoints()) {
      if (why != nullptr) *why = "none here.";
      return std::nullopt;
    }
    return AmericanValues();
  };
  std::ostringstream out, err;
  const int status = RunReview(back, json, sources, out, err);
  return {status, out.str(), err.str()};
}

TEST(ReviewCommand, ReviewsTheGameSoManyBackAndSaysWhyWhenItCannot) {
  const GameRecord older = RecordOf(52502, InOrder(25)), last = RecordOf(7, InOrder(25));
  const std::string history = RecordLine(older) + "{\"v\":1,\"cut" + "\n" + RecordLine(last);

  const ReviewRun latest = Review(history, 1, false);
  EXPECT_EQ(latest.status, 0) << latest.err;
  const auto grid_row = [&](const GameRecord& record, int row) {
    std::string text = "  ";
    for (int i = 0; i < 5; ++i) {
      const std::string card = strategy::CardText(record.cards[static_cast<std::size_t>(row * 5 + i)]);
      text += std::string(4 - card.size(), ' ') + card;
    }
    return text + "\n";
  };
  EXPECT_EQ(latest.out.rfind("The game of 2027-01-02T17:33:06Z, American points, deal 7\nYour total: " +
                                 std::to_string(*last.total) + "\n\nYour table:\n" + grid_row(last, 0) +
                                 grid_row(last, 1) + grid_row(last, 2) + grid_row(last, 3) + grid_row(last, 4),
                             0),
            0u)
      << latest.out;
  EXPECT_EQ(latest.err, "");  // the damaged line is not among the games looked at

  const ReviewRun third = Review(history, 3, true);
  EXPECT_EQ(third.status, 0) << third.err;
  EXPECT_EQ(third.err, "tmosaics: history.jsonl: 1 damaged line skipped (line 2: cut short)\n");
  const nlohmann::json object = nlohmann::json::parse(third.out);
  EXPECT_EQ(object["game"]["deal"], 52502);
  EXPECT_EQ(object["turns"].size(), 25u);
  EXPECT_EQ(object["table"].size(), 25u);
  EXPECT_TRUE(object["expert_total"].is_number_integer());
  EXPECT_EQ(third.out.find('\n'), third.out.size() - 1);  // one object on one line

  struct Case {
    std::optional<std::string> history;
    int back;
    bool values;
    std::string err;
  };
  const Case refusals[] = {
      {std::nullopt, 1, true, "tmosaics: no games in the history yet (history.jsonl)\n"},
      {"", 1, true, "tmosaics: no games in the history yet (history.jsonl)\n"},
      {history, 4, true, "tmosaics: the history holds only 3 games\n"},
      {history, 2, true, "tmosaics: history.jsonl: line 2, the game 2 back, is damaged (cut short)\n"},
      {history, 1, false,
       "tmosaics: cannot review the game of 2027-01-02T17:33:06Z: no stored values for the American points table: "
       "none here.\n"},
  };
  for (const Case& c : refusals) {
    const ReviewRun run = Review(c.history, c.back, false, c.values);
    EXPECT_EQ(run.status, 1) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// Whether the text holds anything a terminal would act on: a control
// character (a new line aside), DEL or a C1 control in UTF-8.
bool ActsOnATerminal(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9F)
      return true;
  }
  return false;
}

// A record's time as an attacker of the player's files writes it: the
// review shows it, escaped, and never clears the screen or sets the title.
TEST(ReviewCommand, ARecordsTextsReachNoTerminalRaw) {
  GameRecord record = RecordOf(7, InOrder(25));
  record.time = "\x1b[2J\x1b]0;owned\x07\xc2\x9b" "2J";
  const std::string history = RecordLine(record);
  for (const bool json : {false, true}) {
    const ReviewRun run = Review(history, 1, json);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(ActsOnATerminal(run.out)) << run.out;
    EXPECT_FALSE(ActsOnATerminal(run.err)) << run.err;
    if (!json) {
      EXPECT_NE(run.out.find("The game of \\x1b[2J\\x1b]0;owned\\x07\\u009b2J, American"), std::string::npos)
          << run.out;
    }
  }
  const ReviewRun refused = Review(history, 1, false, false);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("cannot review the game of \\x1b[2J"), std::string::npos) << refused.err;
  EXPECT_FALSE(ActsOnATerminal(refused.err)) << refused.err;
}

// The last game's line copied with its total made 999999: the review never
// shows it, and says which line is damaged and why.
TEST(ReviewCommand, AForgedTotalIsNeverReviewed) {
  const GameRecord last = RecordOf(7, InOrder(25));
  std::string forged = RecordLine(last);
  const std::string from = "\"total\":" + std::to_string(*last.total);
  forged.replace(forged.find(from), from.size(), "\"total\":999999");
  const ReviewRun run = Review(RecordLine(last) + forged, 1, false);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tmosaics: history.jsonl: line 2, the game 1 (the last), is damaged (the total 999999 is not "
                     "what its cards score (" + std::to_string(*last.total) + "))\n");
  const ReviewRun before = Review(RecordLine(last) + forged, 2, false);
  EXPECT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find("Your total: " + std::to_string(*last.total) + "\n"), std::string::npos) << before.out;
  EXPECT_EQ(before.err, "tmosaics: history.jsonl: 1 damaged line skipped (line 2: the total 999999 is not what its "
                        "cards score (" + std::to_string(*last.total) + "))\n");
}

// A game passed on as its share code is reviewed exactly as from the
// history it came from, with no history at all.
TEST(ReviewCommand, AShareCodeIsReviewedWithoutAnyHistory) {
  std::vector<int> positions = InOrder(25);
  std::reverse(positions.begin() + 5, positions.end());
  GameRecord game = RecordOf(20270104, positions);
  game.daily = game.chosen = true;
  const std::string code = ShareCode(game);
  ASSERT_EQ(code.size(), kShareCodeLength);
  const ReviewRun from_history = Review(RecordLine(game), 1, false);
  ASSERT_EQ(from_history.status, 0) << from_history.err;

  RecordsSources sources;  // no history, no place for one
  sources.no_history = "neither XDG_STATE_HOME nor HOME is set";
  sources.settings = QuickSettings();
  sources.values = [](const strategy::PointsTable&, std::string*) -> std::optional<strategy::ValueModel> {
    return AmericanValues();
  };
  std::ostringstream out, err;
  EXPECT_EQ(RunReviewOfCode(code, false, sources, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  const std::string heading = "The game of 2027-01-02T17:33:06Z,";
  ASSERT_EQ(from_history.out.rfind(heading, 0), 0u) << from_history.out;
  EXPECT_EQ(out.str(), "The game of share code " + code + "," + from_history.out.substr(heading.size())) << out.str();
  EXPECT_NE(out.str().find("deal 20270104 (the deal of the day)\nYour total: " + std::to_string(*game.total) + "\n"),
            std::string::npos)
      << out.str();

  std::ostringstream no_out, no_err;
  std::string typo = code;
  typo[3] = typo[3] == 'A' ? 'B' : 'A';
  EXPECT_EQ(RunReviewOfCode(typo, false, sources, no_out, no_err), 2);
  EXPECT_EQ(no_out.str(), "");
  EXPECT_EQ(no_err.str(), "tmosaics: --review: \"" + typo + "\" is no share code: its check does not match (a character mistyped?)\n");
}

}  // namespace
}  // namespace tally::records

#include "records/game_review.hpp"

#include <algorithm>

#include "cards/table_scoring.hpp"
#include "coach/hint_words.hpp"

namespace tally::records {

strategy::Board ExpertPlay(const DealtCards& cards, const strategy::Strategy& play, std::uint64_t seed) {
  strategy::Board board;
  strategy::FastRandom random(seed);
  for (const Card card : cards) {
    board.See(card);
    board.Place(play.Choose(board, card, random), card);
  }
  return board;
}

GameReview ReviewGame(const GameRecord& record, const strategy::ValueModel& model, const ReviewSettings& settings) {
  const strategy::PointsTable points = model.Points();
  strategy::ExpertSettings hints;
  hints.budget_ms = settings.hint_budget_ms / 4;  // Advise weighs every cell with four times the work
  strategy::ExpertSettings play;
  play.budget_ms = settings.play_budget_ms;
  const auto adviser = strategy::MakeExpertStrategy(model, hints);
  const auto player = strategy::MakeExpertStrategy(model, play);

  GameReview review;
  strategy::Board board;
  for (std::size_t i = 0; i < record.positions.size(); ++i) {
    const Card card = record.cards[i];
    const int played = record.positions[i];
    // The hint's question exactly: the table as the player had it and the card.
    strategy::FastRandom random(coach::HintSeed(review.table, card));
    board.See(card);
    const std::vector<strategy::PositionEstimate> estimates = adviser->Advise(board, card, random);
    ReviewedTurn turn;
    turn.turn = static_cast<int>(i) + 1;
    turn.card = card;
    turn.played = played;
    const strategy::PositionEstimate& best = estimates.front();
    turn.best = best.position;
    turn.best_expected = best.expected;
    // A position the search dropped early is valued at the least it found.
    const auto mine = std::find_if(estimates.begin(), estimates.end(),
                                   [&](const strategy::PositionEstimate& e) { return e.position == played; });
    const strategy::PositionEstimate& chosen = mine != estimates.end() ? *mine : estimates.back();
    turn.played_expected = chosen.expected;
    turn.exact = best.exact && chosen.exact;
    turn.loss = played == best.position ? 0.0 : std::max(0.0, best.expected - chosen.expected);
    turn.why = coach::HintReason(board, card, coach::TiedBest(estimates));
    review.turns.push_back(turn);
    review.total_loss += turn.loss;
    board.Place(played, card);
    review.table[static_cast<std::size_t>(played)] = card;
  }

  std::vector<int> order;
  for (std::size_t i = 0; i < review.turns.size(); ++i)
    if (review.turns[i].loss > 0) order.push_back(static_cast<int>(i));
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return review.turns[static_cast<std::size_t>(a)].loss > review.turns[static_cast<std::size_t>(b)].loss;
  });
  if (order.size() > 3) order.resize(3);
  review.costliest = order;

  const strategy::Board expert = ExpertPlay(record.cards, *player, settings.play_seed);
  for (int p = 1; p <= 25; ++p) review.expert_table[static_cast<std::size_t>(p)] = expert.cells[static_cast<std::size_t>(p)];
  // Scored as the game scores a table.
  review.expert_total = ScoreTable(expert.cells, points).total;
  return review;
}

}  // namespace tally::records

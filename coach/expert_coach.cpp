#include "coach/expert_coach.hpp"

#include <cmath>

#include "coach/hint_words.hpp"

namespace tally::coach {

std::uint64_t HintSeed(const TableArray& table, Card card) {
  std::uint64_t hash = 0xCBF2'9CE4'8422'2325ull;  // FNV-1a over the cells and the card
  auto mix = [&](int value) {
    hash ^= static_cast<std::uint64_t>(value);
    hash *= 0x0000'0100'0000'01B3ull;
  };
  for (int p = 1; p <= 25; ++p) mix(table[static_cast<std::size_t>(p)]);
  mix(card);
  return hash;
}

namespace {

strategy::Board BoardOf(const TableArray& table, Card card) {
  strategy::Board board;
  for (int p = 1; p <= 25; ++p)
    if (const Card c = table[static_cast<std::size_t>(p)]; c != 0) board.Place(p, c);
  board.See(card);
  return board;
}

}  // namespace

CoachExpert MakeCoachExpert(strategy::ValueModel model, const ExpertCoachSettings& settings) {
  CoachExpert expert;
  expert.points = model.Points();
  strategy::ExpertSettings hints;
  hints.budget_ms = settings.hint_budget_ms / 4;  // Advise weighs every cell with four times the work
  strategy::ExpertSettings play;
  play.budget_ms = settings.play_budget_ms;
  expert.hints = strategy::MakeExpertStrategy(model, hints);
  expert.play = strategy::MakeExpertStrategy(std::move(model), play);
  return expert;
}

CoachHint HintOf(const strategy::Strategy& hints, const TableArray& table, Card card) {
  strategy::FastRandom random(HintSeed(table, card));
  const strategy::Board board = BoardOf(table, card);
  const auto estimates = hints.Advise(board, card, random);
  CoachHint hint;
  hint.position = estimates.front().position;
  hint.expected_total = static_cast<int>(std::lround(estimates.front().expected));
  hint.tied = TiedBest(estimates);
  hint.why = HintReason(board, card, hint.tied);
  return hint;
}

ExpertCoach::ExpertCoach(std::vector<strategy::ValueModel> models, const ExpertCoachSettings& settings)
    : settings_(settings) {
  for (strategy::ValueModel& model : models) experts_.push_back(MakeCoachExpert(std::move(model), settings_));
  worker_ = std::thread([this] { Work(); });
}

ExpertCoach::~ExpertCoach() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

const ExpertCoach::Expert* ExpertCoach::ExpertOf(const PointsSystem& system) const {
  for (const Expert& expert : experts_)
    if (expert.points == system.points) return &expert;
  return nullptr;
}

bool ExpertCoach::Coaches(const PointsSystem& system) const { return ExpertOf(system) != nullptr; }

void ExpertCoach::NewGame(const PointsSystem& system) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    ++game_;
    expert_ = ExpertOf(system);
    turn_ = 0;
    hint_asked_ = false;
    hint_.reset();
    cards_shown_ = cards_played_ = 0;
    board_ = strategy::Board{};
    play_random_ = strategy::FastRandom(settings_.play_seed);
  }
  wake_.notify_all();
}

void ExpertCoach::NewCard(const TableArray& table, Card card) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (expert_ == nullptr) return;
    ++turn_;
    hint_asked_ = true;
    hint_table_ = table;
    hint_card_ = card;
    hint_.reset();
    if (cards_shown_ < 25) cards_[static_cast<std::size_t>(cards_shown_++)] = card;
  }
  wake_.notify_all();
}

// Both answers wait a few milliseconds for the thread when it is about to
// give them, so that a game asking again and again does not spin.
std::optional<CoachHint> ExpertCoach::Hint() {
  std::unique_lock<std::mutex> guard(lock_);
  idle_.wait_for(guard, kLongestAnswer, [&] { return hint_.has_value() || turn_ == 0; });
  return hint_;
}

std::optional<int> ExpertCoach::ExpertTotal() {
  std::unique_lock<std::mutex> guard(lock_);
  if (expert_ == nullptr || cards_shown_ < 25) return std::nullopt;
  idle_.wait_for(guard, kLongestAnswer, [&] { return cards_played_ == 25; });
  if (cards_played_ < 25) return std::nullopt;
  return strategy::TableScore(board_, expert_->points);
}

void ExpertCoach::WaitUntilIdle() {
  std::unique_lock<std::mutex> guard(lock_);
  idle_.wait(guard, [&] { return !busy_ && !hint_asked_ && cards_played_ == cards_shown_; });
}

void ExpertCoach::Work() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    wake_.wait(guard, [&] { return stop_ || hint_asked_ || cards_played_ < cards_shown_; });
    if (stop_) return;
    busy_ = true;
    const std::uint64_t game = game_;
    const Expert* expert = expert_;
    // The player's question first: it is the one somebody may be waiting for.
    if (hint_asked_) {
      hint_asked_ = false;
      const int turn = turn_;
      const TableArray table = hint_table_;
      const Card card = hint_card_;
      guard.unlock();
      const CoachHint hint = HintOf(*expert->hints, table, card);
      guard.lock();
      if (game == game_ && turn == turn_) hint_ = hint;
    } else {
      // The expert's own next card, knowing only the cards dealt so far.
      const Card card = cards_[static_cast<std::size_t>(cards_played_)];
      strategy::Board board = board_;
      strategy::FastRandom random = play_random_;
      guard.unlock();
      board.See(card);
      board.Place(expert->play->Choose(board, card, random), card);
      guard.lock();
      if (game == game_) {
        board_ = board;
        play_random_ = random;
        ++cards_played_;
      }
    }
    busy_ = false;
    idle_.notify_all();
  }
}

}  // namespace tally::coach

// The coach's engine for the web page, in a worker of its own: the expert
// of the strategy engine with the stored values, answering the game's
// questions one piece of work at a time. The worker's script
// (backends/web/page/coach_worker.js) hands it the values and each message
// of the game, and between two pieces of work takes in what has come, so
// that a new card always goes before thinking about an old one.
//
// The engine answers exactly as the terminal's coach does: the same
// experts, the same seeds, the same look-ahead; only the thread differs.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cards/points_systems.hpp"

#include "coach_engine.hpp"
#include "coach/coach_set_up.hpp"
#include "coach/expert_coach.hpp"
#include "strategy/value_file.hpp"

namespace {

using tally::Card;
using tally::coach::CoachExpert;
using tally::web::Engine;


void CopyOut(const std::string& text, char* out, int size) {
  const auto count = std::min(text.size(), static_cast<std::size_t>(std::max(0, size - 1)));
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Engine* coach_engine_new() { return new Engine; }

// The game's points systems, and the stored values file of each ("" for a
// system the game does not have).
EMSCRIPTEN_KEEPALIVE int coach_engine_systems() { return static_cast<int>(tally::BuiltInPointsSystems().All().size()); }
EMSCRIPTEN_KEEPALIVE const char* coach_engine_values_file(int system) {
  const tally::PointsSystem* points = tally::BuiltInPointsSystems().At(system);
  return points != nullptr ? points->values_file.c_str() : "";
}

// Takes the values file's bytes for a system (null, with `why` saying why,
// when the page could not fetch it): 1 when they make its expert; 0, the
// reason said, when they do not or the game has no such system.
EMSCRIPTEN_KEEPALIVE int coach_engine_load(Engine* engine, int system, const char* bytes, int size, const char* why) {
  const tally::PointsSystem* known = tally::BuiltInPointsSystems().At(system);
  if (known == nullptr) {
    const std::string said = "The coach was offered values for points system " + std::to_string(system) +
                             ", but the game has " + std::to_string(tally::BuiltInPointsSystems().All().size()) +
                             " (0 to " + std::to_string(tally::BuiltInPointsSystems().All().size() - 1) + ").";
    if (engine->reasons.find(said) == std::string::npos) engine->reasons += said + " ";
    return 0;
  }
  const tally::PointsSystem& points = *known;
  std::string reason = why != nullptr ? why : "";
  if (bytes != nullptr && size >= 0) {
    if (const auto file = tally::strategy::ParseValues(std::string_view(bytes, static_cast<std::size_t>(size)), reason)) {
      if (auto model = tally::strategy::ModelFromValues(*file, points.points, reason)) {
        engine->models.push_back(*model);
        engine->experts[static_cast<std::size_t>(system)] = tally::coach::MakeCoachExpert(std::move(*model), engine->settings);
        return 1;
      }
    }
  }
  engine->missing.push_back(points.name);
  const std::string said = "The values file values/" + points.values_file + " cannot be used: " + reason + ".";
  if (engine->reasons.find(said) == std::string::npos) engine->reasons += said + " ";
  return 0;
}

// Once every system's values were offered: the title screen's note, a new
// line and the message for the page's note line into `out`; the systems it
// coaches (bit k: the k-th).
EMSCRIPTEN_KEEPALIVE int coach_engine_started(Engine* engine, char* out, int out_size) {
  int coached = 0;
  for (std::size_t k = 0; k < engine->experts.size() && k < 32; ++k)
    if (engine->experts[k]) coached |= 1 << k;
  const auto said = tally::coach::NotesOfValues(engine->missing, coached != 0, engine->reasons);
  CopyOut(said.note + "\n" + said.message, out, out_size);
  return coached;
}

// A game begins under the k-th system.
EMSCRIPTEN_KEEPALIVE void coach_engine_new_game(Engine* engine, int system) {
  const bool known = system >= 0 && static_cast<std::size_t>(system) < engine->experts.size();
  const auto* expert = known ? &engine->experts[static_cast<std::size_t>(system)] : nullptr;
  engine->expert = expert != nullptr && *expert ? &**expert : nullptr;
  engine->hint_asked = false;
  engine->cards_shown = engine->cards_played = 0;
  engine->board = tally::strategy::Board{};
  engine->play_random = tally::strategy::FastRandom(engine->settings.play_seed);
}

// The card of the next turn, and the table's 25 positions (0 for free).
EMSCRIPTEN_KEEPALIVE void coach_engine_new_card(Engine* engine, const int* table, int card) {
  if (engine->expert == nullptr) return;
  for (int p = 1; p <= 25; ++p) engine->table[static_cast<std::size_t>(p)] = table[p - 1];
  engine->card = card;
  engine->hint_asked = true;
  if (engine->cards_shown < 25) engine->cards[static_cast<std::size_t>(engine->cards_shown++)] = card;
}

// One piece of work, the player's question first: 0 when there was none,
// 1 when the hint is ready (coach_engine_hint), 2 when the expert placed
// one of its cards, 3 when it placed its last (`out[0]`: its total).
EMSCRIPTEN_KEEPALIVE int coach_engine_step(Engine* engine, int* out) {
  const CoachExpert* expert = engine->expert;
  if (expert == nullptr) return 0;
  if (engine->hint_asked) {
    engine->hint_asked = false;
    engine->hint = tally::coach::HintOf(*expert->hints, engine->table, engine->card);
    return 1;
  }
  if (engine->cards_played == engine->cards_shown) return 0;
  const Card card = engine->cards[static_cast<std::size_t>(engine->cards_played++)];
  engine->board.See(card);
  engine->board.Place(expert->play->Choose(engine->board, card, engine->play_random), card);
  if (engine->cards_played < 25) return 2;
  out[0] = tally::strategy::TableScore(engine->board, expert->points);
  return 3;
}

// The hint just worked out: position, expected total, the number of tied
// positions and up to 25 of them in `numbers`; its reason in `why`.
EMSCRIPTEN_KEEPALIVE void coach_engine_hint(Engine* engine, int* numbers, char* why, int why_size) {
  const tally::CoachHint& hint = engine->hint;
  numbers[0] = hint.position;
  numbers[1] = hint.expected_total;
  const auto tied = static_cast<int>(std::min<std::size_t>(hint.tied.size(), 25));
  numbers[2] = tied;
  for (int k = 0; k < tied; ++k) numbers[3 + k] = hint.tied[static_cast<std::size_t>(k)];
  CopyOut(hint.why, why, why_size);
}

}  // extern "C"

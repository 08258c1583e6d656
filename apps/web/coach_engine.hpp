// The state of the page's coach engine (coach_engine.cpp), which the
// records' engine (records_engine.cpp) shares: the experts made from the
// stored values, the values themselves, and the game being coached.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cards/points_systems.hpp"
#include "coach/expert_coach.hpp"
#include "strategy/board.hpp"
#include "strategy/value_model.hpp"

namespace tally::web {

using coach::CoachExpert;

struct Engine {
  coach::ExpertCoachSettings settings;
  // The expert of each of the game's systems (BuiltInPointsSystems, in
  // order), when its values came.
  std::vector<std::optional<CoachExpert>> experts{BuiltInPointsSystems().All().size()};
  std::vector<strategy::ValueModel> models;  // the same values, for the reviews
  std::vector<std::string> missing;  // the names of the systems without values
  std::string reasons;               // why, each once
  // The game of the moment.
  const CoachExpert* expert = nullptr;
  bool hint_asked = false;
  TableArray table{};
  Card card = 0;
  CoachHint hint;
  // The expert's own table: the cards it has still to play, in order.
  std::array<Card, 25> cards{};
  int cards_shown = 0;
  int cards_played = 0;
  strategy::Board board;
  strategy::FastRandom play_random{0};
};

}  // namespace tally::web

// What the game cycle keeps of each game beyond the original: its deal's
// number, the deal the player chose for the first game, and the record of
// every game that reaches its 25th card or is abandoned with Q. Nothing of
// it shows on the screen but the chosen deal's refusal of the high scores.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cards/game.hpp"
#include "deals/deal_number.hpp"
#include "history/game_record.hpp"
#include "history/history_recorder.hpp"

namespace tally {

inline constexpr const char* kChosenDealRefusal = "A chosen deal: this game is not entered.";

// A game in progress kept outside the run after every placement, so that a
// run that ends with it unfinished (the web page reloaded, a phone that
// dropped the page) can take it up again: its points system, its deal and
// the positions its cards went to so far.
struct KeptGame {
  std::string system;  // the points system's id
  DealNumber deal = 0;
  bool chosen = false;  // a deal the player chose
  bool daily = false;   // the deal of the day
  std::vector<int> positions;
};

class GameKeeper {
 public:
  virtual ~GameKeeper() = default;
  // The game kept last time and never finished, if there is one.
  virtual std::optional<KeptGame> Kept() = 0;
  virtual void Keep(const KeptGame& game) = 0;
  // The game is over (finished or abandoned): nothing is kept.
  virtual void Forget() = 0;
};

struct GameRecording {
  std::optional<DealNumber> chosen_deal;  // --deal: the first game's deal
  bool daily = false;                     // and it is the deal of the day
  HistoryRecorder* recorder = nullptr;    // null: no records kept
  int games = 0;                          // games begun so far in the run
  // The game on the chosen deal, once it has been played, the name of its
  // points system and its share code ("" unless finished): what the run
  // tells on leaving.
  std::optional<GameRecord> chosen_game;
  std::string chosen_system_name;
  std::string chosen_share_code;
  // Where the game in progress is kept, and the first game taken up from
  // it; null: none is kept (the terminal).
  GameKeeper* keeper = nullptr;
};

// The record of `game` as far as it went: its cards in the order dealt and
// the position each card placed so far went to.
GameRecord RecordOfGame(const Game& game);

}  // namespace tally

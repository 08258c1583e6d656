// The game from start-up to the end, the same under every front end: the
// coach if the player asked for one, the screen taken, start-up, the cycle
// with the chosen deal and the record of every game, and the screen given
// back on every way out. Whatever is left to tell the player comes back as
// lines for the front end to print or show once the screen is its own again.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "coach/coach_set_up.hpp"
#include "deals/deal_number.hpp"
#include "history/history_store.hpp"
#include "platform/platform.hpp"

namespace tally {

class GameKeeper;  // flow/game_recording.hpp

// What the player asked of this run.
struct RunRequests {
  bool coach = false;              // the expert's hints on the play screen
  std::optional<DealChoice> deal;  // the first game's deal: a number, or the deal of the day
  // With a mouse, positions are still typed with Enter and a click places
  // at once (the web page's way; RunSettings::typed_positions).
  bool typed_positions = false;
};

// A coach the front end brings of its own (the web page's, whose engine
// thinks in a worker): the coach, null when it coaches nothing, and what it
// says, as the expert's set-up would.
struct OwnCoach {
  Coach* coach = nullptr;
  std::string note;
  std::string message;
};

// What the front end gives the run: its machine and its stores.
struct RunParts {
  // Takes the screen, the keys and the sound for the game and gives the
  // machine's devices, its files among them; throws when the machine cannot
  // be used.
  std::function<Platform()> open;
  // Gives the machine back as it was found: after the game on every way
  // out, also when `open` failed or was never reached.
  std::function<void()> give_back = [] {};
  // One line for the player while the screen is still not the game's: what
  // the coach's set-up has to say.
  std::function<void(const std::string&)> tell = [](const std::string&) {};
  HistoryStore* history = nullptr;  // where every game's record goes; null: none is kept
  // Where the game in progress is kept after every placement, and taken up
  // from when the last run left it unfinished (the web page over a
  // reload); null: nothing is kept.
  GameKeeper* keeper = nullptr;
  std::string no_history_why;       // with no store, why there is none; empty when the player wants none
  RunRequests requests;
  // The time of the moment: the date of the deal of the day, the time of
  // each record.
  std::function<std::int64_t()> seconds_since_epoch = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
  // Where the coach the player asked for finds its stored values; needed
  // only with the coach.
  coach::ValuesLoader coach_values;
  // The coach the player asked for, set up by the front end; when empty,
  // the expert of `coach_values`.
  std::function<OwnCoach()> own_coach;
};

// How the run ended, and the lines left to tell, each without a new line.
struct RunOutcome {
  int status = 0;                // the program's exit status
  std::string failure;           // what ended the game against the player's will; empty when nothing did
  // The game on the chosen deal, once one was begun: a finished one with its
  // date, deal, points system, total, the expert's total when the coach
  // worked it out, and its share code; for the deal of the day not
  // finished, which deal the day's was.
  std::string chosen_deal_line;
  std::string history_note;      // the games the history could not keep
};

// Runs the game to its end. Every failure ends here: the machine is given
// back and the outcome says what happened; nothing is thrown.
RunOutcome RunGame(const RunParts& parts);

}  // namespace tally

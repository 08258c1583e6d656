#pragma once

#include <string>

#include "cards/game.hpp"
#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "flow/game_recording.hpp"
#include "settings/run_settings.hpp"

namespace tally {

enum class PlayAgainAnswer { kAgain, kStop };

// Who takes part in the cycle besides the console and the run's settings.
// Each one left out is the cycle's own, kept no longer than the call: no
// coach, a game nobody looks at afterwards, no chosen deal and no records,
// no name remembered from an earlier call.
struct CycleParts {
  Console& console;
  const RunSettings& settings;
  Coaching* coaching = nullptr;        // the coach's side of the game
  Game* game = nullptr;                // each pass's game; the last stays as it ended
  GameRecording* recording = nullptr;  // the deals' numbers and the records of the run
  std::string* player_name = nullptr;  // the last name entered this run; a new entry replaces it
};

// Runs passes until the player declines another game; ends through ShutDown.
[[noreturn]] void GameCycle(const CycleParts& parts);
// One pass of the cycle, the road of one game: text mode and the title
// screen with its menu (the instructions page as often as the player asks
// for it), the game of the chosen points table, its scoring and high scores
// when all 25 cards were placed, and the play-again question's answer.
// The game becomes the pass's game, fresh from NewGame when play begins.
// The pass plays game `recording.games + 1` of the run: the first game is
// dealt from the generator as start-up seeded it (the seconds since
// midnight, its deal's number), unless the player chose a deal for it;
// every later game is seeded afresh with the number of its own deal. A game
// that reaches its 25th card or is abandoned with Q is recorded. A chosen
// deal is not entered in the high scores.
PlayAgainAnswer GamePass(const CycleParts& parts);
PlayAgainAnswer PlayAgainPrompt(Console& console, const ColourSchemeRecord& colours);
// Puts the start-up screen back and ends the program (throws ProgramEnd).
[[noreturn]] void ShutDown(TextScreen& console, const RunSettings& settings);

}  // namespace tally

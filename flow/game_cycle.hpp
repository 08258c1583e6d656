#pragma once

#include <string>

namespace tally {

// The menu letter of the current game: "A" American, "E" English.
extern std::string ChosenScoringSystem;

enum class PlayAgainAnswer { kAgain, kStop };

// Runs passes until the player declines another game; ends through ShutDown.
[[noreturn]] void GameCycle();
// One pass of the cycle, the road of one game: text mode and the title
// screen with its menu (the instructions page as often as the player asks
// for it), the game of the chosen points table, its scoring and high scores
// when all 25 cards were placed, and the play-again question's answer.
PlayAgainAnswer GamePass();
PlayAgainAnswer PlayAgainPrompt();
// Puts the start-up screen back and ends the program (throws ProgramEnd).
[[noreturn]] void ShutDown();

}  // namespace tally

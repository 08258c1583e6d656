// The end of every scored game: does the total make the top ten? If so the
// player's name is read, the entry sorted in and the table saved once the
// drive can be written; then the list is shown.
#pragma once

#include <string>

#include "scores/score_file.hpp"

namespace tally {

// The last name accepted this run; empty until a total has qualified.
extern std::string PlayerName;

inline constexpr std::size_t kLongestPlayerName = 14;

// The step for a total of the game's points table ("A" American, "E" English),
// which names the score file.
void HighScoreStep(int total, const std::string& scoring_system);
// A name of 1 to 14 characters without a double quote (the score file could
// not keep one); anything else beeps and asks again.
std::string ReadPlayerName();
void InsertHighScore(HighScoreTable& table, const std::string& name, const std::string& date, int score);
// Descending by score; entries with equal scores keep their order.
void SortHighScores(HighScoreTable& table);
enum class SaveDecision { kSave, kDoNotSave };
// Probes the score directory until it can be written (save) or the player
// presses Esc at the warning (do not save).
SaveDecision ConfirmDriveReady();
// "The drive is not ready!" and the choice: true for any key (try again),
// false for Esc (go on without saving).
bool DriveWarningSaysRetry();

}  // namespace tally

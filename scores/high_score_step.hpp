// The end of every scored game: does the total make the top ten? If so the
// player's name is read, the entry sorted in and the table saved once the
// drive can be written; then the list is shown.
#pragma once

#include <functional>
#include <string>

#include "cards/points_table.hpp"
#include "console/console.hpp"
#include "platform/platform.hpp"
#include "scores/score_file.hpp"
#include "settings/run_settings.hpp"

namespace tally {

inline constexpr std::size_t kLongestPlayerName = 14;

// What the game's caller says of its entry.
struct EntryTerms {
  // False for a game that is not entered: a coached game that used hints,
  // a game on a deal the player chose. `refusal` then says why.
  bool may_enter = true;
  std::string refusal = "Hints were used: this game is not entered.";
  // The refusal stays on the message line until a key or a click, in place
  // of the pause and the message that asks for a key.
  bool refusal_stays = false;
  // Called before the drive warning takes row 24, for whatever else shows there.
  std::function<void()> free_warning_row;
};

// The step for a total of the game's points system, which names the score
// file in `files` (none: the game cannot go on, "FILE: no file system");
// `systems` is the registry it comes from. `player_name` is the last name accepted this run (empty until a total
// has qualified): a new entry's name replaces it, and the list marks the
// entries of today with that name and the total. A score file the game will
// not use (damaged, or no regular file) is named on the message line with the
// reason, and a key goes on: no entry, no list, the file left as it is.
// True when the entry was saved in the score file.
bool HighScoreStep(Console& console, FileDevice* files, const ColourSchemeRecord& colours, int total,
                   const PointsSystem& system, const PointsSystems& systems, std::string& player_name, const EntryTerms& terms = {});
// A name of 1 to 14 characters without a double quote (the score file could
// not keep one); anything else beeps and asks again.
std::string ReadPlayerName(Console& console, const ColourSchemeRecord& colours);
void InsertHighScore(HighScoreTable& table, const std::string& name, const std::string& date, int score);
// Descending by score; entries with equal scores keep their order.
void SortHighScores(HighScoreTable& table);
enum class SaveDecision { kSave, kDoNotSave };
// Probes the score directory of `files` until it can be written (save) or
// the player presses Esc at the warning (do not save); without files the
// drive is never ready.
SaveDecision ConfirmDriveReady(Console& console, FileDevice* files, const ColourSchemeRecord& colours,
                               const EntryTerms& terms = {});
// "The drive is not ready!" and the choice: true for any key (try again),
// false for Esc (go on without saving).
bool DriveWarningSaysRetry(Console& console, const ColourSchemeRecord& colours, const EntryTerms& terms = {});

}  // namespace tally

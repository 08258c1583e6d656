// The texts the game shows on its message line and in its boxes, as the
// player reads them, and the bytes of an empty score record.
#pragma once

#include <string>

namespace tally::testing {

inline const std::string kMenuQuestion = "Instructions, American play, or English play (I/A/E)?";
inline const std::string kPlacementQuestion = "Where do you want to put the top card (Position 1-25)? ";
inline const std::string kPositionTaken = "That position is already taken.";
inline const std::string kNamePrompt = "Your score is in the top 10.  Please enter your name: ";
inline const std::string kNamePlaceholders = "░░░░░░░░░░░░░░";  // fourteen, UTF-8
inline const std::string kRefusal = "Sorry, your score did not make the top 10.";
inline const std::string kSeeTheScores = "Press any key to see the high scores.";
inline const std::string kDriveNotReady = "The drive is not ready!";
inline const std::string kRetryOrEsc = "Press any key to retry, or Esc to continue without saving scores to disk.";
inline const std::string kPlayAgainQuestion = "Play Again (Y/N)?";
inline const std::string kScratchFile = "LIKE-WOW.MAN";
inline const std::string kEmptyRecord = "\"\",\"\",0\r\n";

}  // namespace tally::testing

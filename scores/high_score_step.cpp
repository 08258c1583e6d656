#include "scores/high_score_step.hpp"

#include <utility>

#include "coaching/coach.hpp"
#include "console/console_operations.hpp"
#include "console/disk_services.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "scores/high_score_list.hpp"
#include "settings/run_settings.hpp"

namespace tally {

std::string PlayerName;

namespace {

constexpr std::uint8_t kPlaceholder = 0xB0;  // light shade

// The refusal: a low tone for a score too low, none for a coached game
// that used hints.
void RefuseEntry(const std::string& why, bool tone) {
  if (tone) PlayAlertTone(100, 5);
  ShowMessageText(why, ColourScheme.NormalAttribute);
  // A key pressed now ends the pause and stays waiting: it also answers the
  // next message, which then shows only for an instant.
  PauseOrKey(2);
  ShowMessageText("Press any key to see the high scores.", ColourScheme.NormalAttribute);
  // With a mouse the pointer is clamped to the left end of the strip.
  std::string key;
  int column = 0;
  WaitForMessageLineAnswer(22, 58, 48, 25, 60, key, column);
  if (key == std::string(1, '\0')) WaitKey();  // an extended key is taken whole
}

// The save, once the drive is ready. The file is read again under its lock
// and the entry put into what it holds then, so that a game that saved in
// the meantime keeps its entry too; one that no longer makes the top ten of
// that table is not saved. A save that fails (a full disk, a read-only one,
// a file too large ...) takes the drive warning like a drive that is not
// ready: a key tries again, Esc goes on with the entry listed but unsaved.
void SaveWhenReady(const std::string& file_name, HighScoreTable& table, const std::string& name,
                   const std::string& date, int total) {
  for (;;) {
    if (ConfirmDriveReady() == SaveDecision::kDoNotSave) return;
    const bool saved = SaveHighScores(file_name, table, [&](HighScoreTable& current) {
      if (total < current.back().score) return false;
      InsertHighScore(current, name, date, total);
      return true;
    });
    if (saved || !DriveWarningSaysRetry()) return;
  }
}

}  // namespace

void HighScoreStep(int total, const std::string& scoring_system) {
  const std::string file_name = ScoreFileName(scoring_system);
  HighScoreTable table = LoadHighScores(file_name);
  if (HintsUsed()) {
    RefuseEntry("Hints were used: this game is not entered.", false);
  } else if (total < table.back().score) {
    RefuseEntry("Sorry, your score did not make the top 10.", true);
  } else {
    PlayerName = ReadPlayerName();
    const std::string date = TodayText();
    InsertHighScore(table, PlayerName, date, total);
    SaveWhenReady(file_name, table, PlayerName, date, total);
  }
  DrawHighScoreList(table, total, PlayerName);
}

std::string ReadPlayerName() {
  static const std::string prompt = "Your score is in the top 10.  Please enter your name: " +
                                    std::string(kLongestPlayerName, static_cast<char>(kPlaceholder));
  for (;;) {
    ClearMessageLine();
    SetColours(ColourScheme.HighlightForeground, ColourScheme.NormalBackground);
    WriteText(prompt);
    PlaceCursor(CursorRow(), CursorColumn() - static_cast<int>(kLongestPlayerName), 1);
    std::string name = ReadLine(RejectSound);
    const bool fits = !name.empty() && name.size() <= kLongestPlayerName;
    if (fits && name.find('"') == std::string::npos) return name;
    Beep();
  }
}

void InsertHighScore(HighScoreTable& table, const std::string& name, const std::string& date, int score) {
  table.back() = HighScoreEntry{name, date, static_cast<std::int16_t>(score)};
  SortHighScores(table);
}

void SortHighScores(HighScoreTable& table) {
  std::size_t limit = table.size();
  while (limit > 0) {
    std::size_t last = 0;
    for (std::size_t r = 1; r < limit; ++r) {
      if (table[r - 1].score < table[r].score) {
        std::swap(table[r - 1], table[r]);
        last = r;
      }
    }
    limit = last;
  }
}

SaveDecision ConfirmDriveReady() {
  for (;;) {
    if (ProbeDrive("") == -1) return SaveDecision::kSave;
    if (!DriveWarningSaysRetry()) return SaveDecision::kDoNotSave;
  }
}

bool DriveWarningSaysRetry() {
  PlayAlertTone(100, 3);
  ClearCoachRow();  // the warning needs row 24
  SetColours(ColourScheme.HighlightForeground + 15, ColourScheme.NormalBackground);
  PlaceCursor(24, 29);
  WriteText("The drive is not ready!");
  ShowMessageText("Press any key to retry, or Esc to continue without saving scores to disk.",
                  ColourScheme.HighlightAttribute);
  SetColours(ColourScheme.NormalForeground, ColourScheme.NormalBackground);
  const std::uint8_t key = WaitWholeKey();
  PlaceCursor(24, 25);
  WriteText(std::string(40, ' '));
  ClearMessageLine();
  return key != kEscKey;
}

}  // namespace tally

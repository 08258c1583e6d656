#include "scores/high_score_step.hpp"

#include <utility>

#include "console/console.hpp"
#include "console/disk_services.hpp"
#include "console/message_line.hpp"
#include "console/mouse_services.hpp"
#include "scores/high_score_list.hpp"

namespace tally {

namespace {

constexpr std::uint8_t kPlaceholder = 0xB0;  // light shade

// Waits for a key, or a click on the strip of the text centred on the
// message line.
void WaitOnCentredText(Console& console, const std::string& text) {
  const int first = CentringColumn(text.size());
  const int last = first + static_cast<int>(text.size()) - 1;
  const MessageLineAnswer answer =
      WaitForMessageLineAnswer(console, {.first_column = first,
                                         .last_column = last,
                                         .pointer_x = 8 * (first - 1),
                                         .pointer_y = 8 * (kMessageLine - 1),
                                         .cursor_column = last < 80 ? last + 1 : 80});
  if (answer.key == std::string(1, '\0')) console.WaitKey();  // an extended key is taken whole
}

// The refusal: a low tone for a score too low, none for a coached game
// that used hints; a refusal that stays waits for a key under it.
void RefuseEntry(Console& console, const ColourSchemeRecord& colours, const std::string& why, bool tone,
                 bool stays = false) {
  if (tone) console.PlayAlertTone(100, 5);
  ShowMessageText(console, colours, why, colours.NormalAttribute);
  if (stays) {
    WaitOnCentredText(console, why);  // then the list
    return;
  }
  // A key pressed now ends the pause and stays waiting: it also answers the
  // next message, which then shows only for an instant.
  console.PauseOrKey(2);
  ShowMessageText(console, colours, "Press any key to see the high scores.", colours.NormalAttribute);
  // With a mouse the pointer is clamped to the left end of the strip.
  const MessageLineAnswer answer = WaitForMessageLineAnswer(
      console, {.first_column = 22, .last_column = 58, .pointer_x = 48, .pointer_y = 25, .cursor_column = 60});
  if (answer.key == std::string(1, '\0')) console.WaitKey();  // an extended key is taken whole
}

// A score file the game will not use: the message line names it and says
// why, and a key or a click goes on. The file stays as it is, and so does
// the finished game on the screen; there is no entry and no list.
void SayScoreFileRefused(Console& console, const ColourSchemeRecord& colours, const ScoreFileRefused& refused) {
  constexpr std::size_t kRowWidth = 79;  // a text of 80 would start left of column 1 when centred
  const std::string after = ". Press any key";
  std::string text = refused.Path() + ": " + refused.Reason() + after;
  if (text.size() > kRowWidth) text = refused.FileName() + ": " + refused.Reason() + after;
  if (text.size() > kRowWidth) {
    const std::size_t fixed = refused.FileName().size() + 2 + 3 + after.size();
    const std::size_t room = fixed < kRowWidth ? kRowWidth - fixed : 0;
    text = refused.FileName() + ": " + refused.Reason().substr(0, room) + "..." + after;
  }
  console.PlayAlertTone(100, 5);
  ShowMessageText(console, colours, text, colours.NormalAttribute);
  WaitOnCentredText(console, text);
}

// The save, once the drive is ready. The file is read again under its lock
// and the entry put into what it holds then, so that a game that saved in
// the meantime keeps its entry too; one that no longer makes the top ten of
// that table is not saved. A save that fails (a full disk, a read-only one,
// a file too large ...) takes the drive warning like a drive that is not
// ready: a key tries again, Esc goes on with the entry listed but unsaved.
// The files the score files are kept in; without any the game cannot go on.
FileDevice& ScoreFiles(FileDevice* files, const std::string& file_name) {
  if (files == nullptr) throw FatalError(file_name + ": no file system");
  return *files;
}

bool SaveWhenReady(Console& console, FileDevice* files, const ColourSchemeRecord& colours, const EntryTerms& terms,
                   const PointsSystems& systems, const std::string& file_name, HighScoreTable& table,
                   const std::string& name,
                   const std::string& date, int total) {
  bool entered = false;
  for (;;) {
    if (ConfirmDriveReady(console, files, colours, terms) == SaveDecision::kDoNotSave) return false;
    const bool saved = SaveHighScores(ScoreFiles(files, file_name), systems, file_name, table, [&](HighScoreTable& current) {
      if (total < current.back().score) return false;
      InsertHighScore(current, name, date, total);
      entered = true;
      return true;
    });
    if (saved) return entered;
    entered = false;
    if (!DriveWarningSaysRetry(console, colours, terms)) return false;
  }
}

// Loads the table; the entry when the total qualifies and the game may be
// entered, else the refusal; then the list. True when the entry was saved.
bool EnterAndList(Console& console, FileDevice* files, const ColourSchemeRecord& colours, int total,
                  const PointsSystems& systems, const std::string& file_name, std::string& player_name,
                  const EntryTerms& terms) {
  bool entered = false;
  HighScoreTable table = LoadHighScores(ScoreFiles(files, file_name), file_name);
  if (!terms.may_enter) {
    RefuseEntry(console, colours, terms.refusal, false, terms.refusal_stays);
  } else if (total < table.back().score) {
    RefuseEntry(console, colours, "Sorry, your score did not make the top 10.", true);
  } else {
    player_name = ReadPlayerName(console, colours);
    const std::string date = console.TodayText();
    InsertHighScore(table, player_name, date, total);
    entered = SaveWhenReady(console, files, colours, terms, systems, file_name, table, player_name, date, total);
  }
  DrawHighScoreList(console, colours, table, total, player_name);
  return entered;
}

}  // namespace

bool HighScoreStep(Console& console, FileDevice* files, const ColourSchemeRecord& colours, int total,
                   const PointsSystem& system, const PointsSystems& systems, std::string& player_name,
                   const EntryTerms& terms) {
  const std::string& file_name = system.score_file;
  try {
    return EnterAndList(console, files, colours, total, systems, file_name, player_name, terms);
  } catch (const ScoreFileRefused& refused) {
    SayScoreFileRefused(console, colours, refused);
    return false;
  }
}

std::string ReadPlayerName(Console& console, const ColourSchemeRecord& colours) {
  static const std::string prompt = "Your score is in the top 10.  Please enter your name: " +
                                    std::string(kLongestPlayerName, static_cast<char>(kPlaceholder));
  for (;;) {
    ClearMessageLine(console, colours);
    console.SetColours(colours.HighlightForeground, colours.NormalBackground);
    console.WriteText(prompt);
    console.PlaceCursor(console.CursorRow(), console.CursorColumn() - static_cast<int>(kLongestPlayerName), 1);
    std::string name = console.ReadLine([&console] { console.RejectSound(); });
    const bool fits = !name.empty() && name.size() <= kLongestPlayerName;
    if (fits && name.find('"') == std::string::npos) return name;
    console.Beep();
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

SaveDecision ConfirmDriveReady(Console& console, FileDevice* files, const ColourSchemeRecord& colours,
                               const EntryTerms& terms) {
  for (;;) {
    if (files != nullptr && ProbeDrive(*files, "")) return SaveDecision::kSave;
    if (!DriveWarningSaysRetry(console, colours, terms)) return SaveDecision::kDoNotSave;
  }
}

bool DriveWarningSaysRetry(Console& console, const ColourSchemeRecord& colours, const EntryTerms& terms) {
  console.PlayAlertTone(100, 3);
  if (terms.free_warning_row) terms.free_warning_row();  // the warning needs row 24
  console.SetColours(colours.HighlightForeground + 15, colours.NormalBackground);
  console.PlaceCursor(24, 29);
  console.WriteText("The drive is not ready!");
  ShowMessageText(console, colours, "Press any key to retry, or Esc to continue without saving scores to disk.",
                  colours.HighlightAttribute);
  console.SetColours(colours.NormalForeground, colours.NormalBackground);
  const std::uint8_t key = console.WaitWholeKey();
  console.PlaceCursor(24, 25);
  console.WriteText(std::string(40, ' '));
  ClearMessageLine(console, colours);
  return key != kEscKey;
}

}  // namespace tally

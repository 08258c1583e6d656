// The coach: the expert at the player's side, there only when the player
// asks for it (tmosaics --coach). The game talks to it through this small
// interface; the entry point installs an implementation, and without one
// every operation below does nothing, so the game is exactly as it always
// was.
#pragma once

#include <optional>
#include <string>

#include "cards/deck.hpp"

namespace tally {

// Where the coach would put the card of the turn.
struct CoachHint {
  int position = 0;        // 1..25
  int expected_total = 0;  // the final score expected when the card goes there
  std::string why;         // a few words ("row 3: flush draw in hearts"); may be empty
};

// What a coach does for the game. Every call returns at once, or within a
// few milliseconds: the thinking happens while the game waits for the
// player, and the game asks again, in short steps of its own waits, until
// the answer is there.
class Coach {
 public:
  virtual ~Coach() = default;
  // Whether the coach can coach a game of the menu letter ("A" or "E").
  virtual bool Coaches(const std::string& system) const = 0;
  // A game of that letter begins; the coach forgets the last one.
  virtual void NewGame(const std::string& system) = 0;
  // The card of the next turn is on top of the deck and the table is as
  // the player has made it. The expert plays the same card on its own table.
  virtual void NewCard(const TableArray& table, Card card) = 0;
  // The hint for the latest card; nothing while the coach still thinks.
  virtual std::optional<CoachHint> Hint() = 0;
  // What the expert scored with this game's cards, played as they came and
  // knowing no more than the player did; nothing until it has played them all.
  virtual std::optional<int> ExpertTotal() = 0;
};

// Installed once by the entry point. `note` (may be empty) is shown on the
// title screen: what the coach can do, or why it is not there. A null coach
// with a note means that --coach was asked for but cannot coach.
void InstallCoach(Coach* coach, std::string note);

// --- what the game does with it (nothing without a coach) ---------------------

// The title screen's row 14: the note.
void ShowCoachNote();
// A game begins under the scoring system of the menu letter ("A" or "E"):
// the hint label on the Table's frame when the coach coaches it.
void CoachNewGame(const std::string& system);
// True while the game of the moment is coached.
bool Coaching();
// The turn begins: the coach sees the table and the top card.
void CoachNewCard();
// A click that asks for the hint: the label or the hint's text.
bool IsHintClick(int column, int row);
// The hint: the best cell's frame in the highlight colour and the line on
// row 24. Waits, in short steps, for the coach if it still thinks. The
// cursor and the colour pair stay as they were.
void ShowHint();
// After a card has been placed: the mark and the hint line go.
void ClearHint();
// Whether a hint was shown in this game.
bool HintsUsed();
// On the scored screen: the expert's total on row 24 and the player's
// difference to it.
void ShowExpertResult(int total);
// Row 24 blank again when something else needs it (the drive warning).
void ClearCoachRow();

}  // namespace tally

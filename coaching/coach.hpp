// The coach: the expert at the player's side, there only when the player
// asks for it (tmosaics --coach). The game talks to it through this small
// interface; the entry point hands an implementation to the game cycle, and
// without one every operation of the coaching does nothing, so the game is
// exactly as it always was.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cards/game.hpp"
#include "console/console.hpp"
#include "settings/run_settings.hpp"

namespace tally {

// Where the coach would put the card of the turn.
struct CoachHint {
  int position = 0;        // 1..25
  int expected_total = 0;  // the final score expected when the card goes there
  std::string why;         // a few words ("row 3: flush draw in hearts"); may be empty
  // The positions as good as `position` within the estimate's error, itself
  // first; empty (or itself alone) when it is the one best cell.
  std::vector<int> tied = {};
};

// What a coach does for the game. Every call returns at once, or within a
// few milliseconds: the thinking happens while the game waits for the
// player, and the game asks again, in short steps of its own waits, until
// the answer is there.
class Coach {
 public:
  virtual ~Coach() = default;
  // Whether the coach can coach a game of that points table.
  virtual bool Coaches(const PointsSystem& system) const = 0;
  // A game of that points table begins; the coach forgets the last one.
  virtual void NewGame(const PointsSystem& system) = 0;
  // The card of the next turn is on top of the deck and the table is as
  // the player has made it. The expert plays the same card on its own table.
  virtual void NewCard(const TableArray& table, Card card) = 0;
  // The hint for the latest card; nothing while the coach still thinks.
  virtual std::optional<CoachHint> Hint() = 0;
  // What the expert scored with this game's cards, played as they came and
  // knowing no more than the player did; nothing until it has played them all.
  virtual std::optional<int> ExpertTotal() = 0;
};

// What the game does with the coach over a run (nothing without one). The
// game cycle owns it; the play screen and the scoring are handed it.
class Coaching {
 public:
  // `note` (may be empty) is shown on the title screen: what the coach can
  // do, or why it is not there. A null coach with a note means that --coach
  // was asked for but cannot coach.
  explicit Coaching(Coach* coach = nullptr, std::string note = {}) : coach_(coach), note_(std::move(note)) {}

  // The title screen's row 14: the note.
  void ShowNote(TextScreen& console, const ColourSchemeRecord& colours) const;
  // A game begins under its points table: the hint label on the Table's
  // frame when the coach coaches it.
  void NewGame(TextScreen& console, const ColourSchemeRecord& colours, const PointsSystem& system);
  // True while the game of the moment is coached.
  bool Active() const { return coaching_; }
  // The turn begins: the coach sees the table and the top card.
  void NewCard(const Game& game);
  // A click that asks for the hint: the label or the hint's text.
  bool IsHintClick(int column, int row) const;
  // The hint: the best cell's frame in the highlight colour and the line on
  // row 24. Waits, in short steps, for the coach if it still thinks. The
  // cursor and the colour pair stay as they were.
  void ShowHint(Console& console, const ColourSchemeRecord& colours, const Game& game);
  // After a card has been placed: the mark and the hint line go.
  void ClearHint(TextScreen& console, const ColourSchemeRecord& colours, const Game& game);
  // Whether a hint was shown in this game.
  bool HintsUsed() const { return coaching_ && hints_used_; }
  // On the scored screen: the expert's total on row 24 and the player's
  // difference to it.
  void ShowExpertResult(Console& console, const ColourSchemeRecord& colours, int total);
  // Row 24 blank again when something else needs it (the drive warning).
  void ClearCoachRow(TextScreen& console, const ColourSchemeRecord& colours);
  // The expert's total that ShowExpertResult showed for this game, if it did.
  std::optional<int> ExpertTotalShown() const { return coaching_ ? expert_total_ : std::nullopt; }

 private:
  int ShowOnCoachRow(TextScreen& console, const ColourSchemeRecord& colours, std::string text);

  Coach* coach_ = nullptr;
  std::string note_;
  bool coaching_ = false;  // this game
  bool hints_used_ = false;
  std::vector<int> marked_;  // the positions whose frames are highlighted
  int hint_first_ = 0;     // columns of the hint line on row 24, 0 when none
  int hint_last_ = 0;
  bool row_used_ = false;  // row 24 holds a coach text
  std::optional<int> expert_total_;
};

}  // namespace tally

#include <algorithm>

#include "coaching/coach.hpp"
#include "coaching/hint_line.hpp"
#include "console/message_line.hpp"
#include "console/screen_cells.hpp"
#include "views/board_drawing.hpp"

namespace tally {

namespace {

constexpr int kNoteRow = 14;     // between the version line and the credits
constexpr int kCoachRow = 24;    // between the boxes and the message line
constexpr int kLabelRow = 23;    // the Table box's bottom line
constexpr int kLabelColumn = 66;
constexpr const char* kLabel = "[ Hint (H) ]";
constexpr std::size_t kLongestLine = 78;
constexpr double kWaitStep = 0.01;  // seconds between two looks at a coach still thinking

// Keeps the cursor where it was across the coach's own writing.
class CursorKept {
 public:
  explicit CursorKept(TextScreen& console)
      : console_(console), row_(console.CursorRow()), column_(console.CursorColumn()),
        visible_(console.CursorVisible()) {}
  ~CursorKept() { console_.PlaceCursor(row_, column_, visible_ ? 1 : 0); }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  TextScreen& console_;
  int row_, column_;
  bool visible_;
};

void DrawCellFrame(TextScreen& console, int position, int attribute) {
  int column = 0, row = 0;
  PositionCell(position, column, row);
  DrawFrame(console, row, column, row + 3, column + 4, 1, attribute);
}

bool EmptyCell(const Game& game, int position) { return game.table[position] == 0; }

}  // namespace

// A text centred on row 24 over a blank row; gives its first column.
int Coaching::ShowOnCoachRow(TextScreen& console, const ColourSchemeRecord& colours, std::string text) {
  if (text.size() > kLongestLine) text.resize(kLongestLine);
  ShowAt(console, kCoachRow, 1, std::string(80, ' '), colours.NormalAttribute);
  const int first = CentringColumn(text.size());
  ShowAt(console, kCoachRow, first, text, colours.HighlightAttribute);
  row_used_ = true;
  return first;
}

void Coaching::ShowNote(TextScreen& console, const ColourSchemeRecord& colours) const {
  if (note_.empty()) return;
  ShowCentred(console, kNoteRow, note_.size() > kLongestLine ? note_.substr(0, kLongestLine) : note_,
              colours.HighlightAttribute);
}

void Coaching::NewGame(TextScreen& console, const ColourSchemeRecord& colours, const PointsSystem& system) {
  coaching_ = coach_ != nullptr && coach_->Coaches(system);
  hints_used_ = false;
  marked_.clear();
  hint_first_ = hint_last_ = 0;
  row_used_ = false;
  expert_total_.reset();
  if (!coaching_) return;
  coach_->NewGame(system);
  CursorKept kept(console);
  ShowAt(console, kLabelRow, kLabelColumn, kLabel, colours.NormalAttribute);
}

void Coaching::NewCard(const Game& game) {
  if (!coaching_) return;
  const Card card = TopCard(game);
  if (card != 0) coach_->NewCard(game.table, card);
}

bool Coaching::IsHintClick(int column, int row) const {
  if (!coaching_) return false;
  const int label_last = kLabelColumn + static_cast<int>(std::string(kLabel).size()) - 1;
  if (row == kLabelRow) return column >= kLabelColumn && column <= label_last;
  if (row == kCoachRow) return hint_first_ != 0 && column >= hint_first_ && column <= hint_last_;
  return false;
}

void Coaching::ShowHint(Console& console, const ColourSchemeRecord& colours, const Game& game) {
  if (!coaching_) return;
  std::optional<CoachHint> hint = coach_->Hint();
  // The coach thinks while the player does; if the player was quicker the
  // game waits for it in short steps, the screen alive all the while.
  while (!hint) {
    console.WaitSeconds(kWaitStep);
    hint = coach_->Hint();
  }
  hints_used_ = true;
  CursorKept kept(console);
  // The cells as good as each other are marked together; when every free
  // cell is as good as the rest, none is.
  std::vector<int> places = hint->tied.size() > 1 ? hint->tied : std::vector<int>{hint->position};
  int free_cells = 0;
  for (int p = 1; p <= 25; ++p) free_cells += EmptyCell(game, p) ? 1 : 0;
  std::vector<int> marks = places;
  if (places.size() > 1 && static_cast<int>(places.size()) >= free_cells) marks.clear();
  for (const int p : marked_)
    if (std::find(marks.begin(), marks.end(), p) == marks.end() && EmptyCell(game, p))
      DrawCellFrame(console, p, colours.NormalAttribute);
  marked_ = marks;
  for (const int p : marked_) DrawCellFrame(console, p, colours.HighlightAttribute);
  // The hint keeps a column free at either end, so that it never reaches the
  // Table's frame below it.
  const std::string text = HintLine(places, free_cells, hint->expected_total, hint->why, kLongestLine - 2);
  hint_first_ = ShowOnCoachRow(console, colours, text);
  hint_last_ = hint_first_ + static_cast<int>(text.size()) - 1;
}

void Coaching::ClearHint(TextScreen& console, const ColourSchemeRecord& colours, const Game& game) {
  if (!coaching_) return;
  CursorKept kept(console);
  // A card on the marked cell has drawn its own frame over the mark.
  for (const int p : marked_)
    if (EmptyCell(game, p)) DrawCellFrame(console, p, colours.NormalAttribute);
  marked_.clear();
  hint_first_ = hint_last_ = 0;
  ClearCoachRow(console, colours);
}

void Coaching::ShowExpertResult(Console& console, const ColourSchemeRecord& colours, int total) {
  if (!coaching_) return;
  std::optional<int> expert = coach_->ExpertTotal();
  while (!expert) {
    console.WaitSeconds(kWaitStep);
    expert = coach_->ExpertTotal();
  }
  expert_total_ = expert;
  std::string text = "The expert scores " + std::to_string(*expert) + " with these cards";
  const int difference = *expert - total;
  if (difference > 0) {
    text += ": " + std::to_string(difference) + (difference == 1 ? " point" : " points") + " more than you.";
  } else if (difference < 0) {
    text += ": you beat it by " + std::to_string(-difference) + (difference == -1 ? " point." : " points.");
  } else {
    text += ", as you did.";
  }
  CursorKept kept(console);
  hint_first_ = hint_last_ = 0;
  ShowOnCoachRow(console, colours, text);
}

void Coaching::ClearCoachRow(TextScreen& console, const ColourSchemeRecord& colours) {
  if (!row_used_) return;
  CursorKept kept(console);
  ShowAt(console, kCoachRow, 1, std::string(80, ' '), colours.NormalAttribute);
  row_used_ = false;
}

}  // namespace tally

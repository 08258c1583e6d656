#include <algorithm>

#include "coaching/coach.hpp"
#include "console/console_operations.hpp"
#include "console/message_line.hpp"
#include "console/screen_cells.hpp"
#include "settings/run_settings.hpp"
#include "views/board_drawing.hpp"
#include "views/game_table.hpp"

namespace tally {

namespace {

constexpr int kNoteRow = 14;     // between the version line and the credits
constexpr int kCoachRow = 24;    // between the boxes and the message line
constexpr int kLabelRow = 23;    // the Table box's bottom line
constexpr int kLabelColumn = 66;
constexpr const char* kLabel = "[ Hint (H) ]";
constexpr std::size_t kLongestLine = 78;
constexpr double kWaitStep = 0.01;  // seconds between two looks at a coach still thinking

struct CoachState {
  Coach* coach = nullptr;
  std::string note;
  bool coaching = false;     // this game
  bool hints_used = false;
  int marked = 0;            // the position whose frame is highlighted, 0 for none
  int hint_first = 0;        // columns of the hint line on row 24, 0 when none
  int hint_last = 0;
  bool row_used = false;     // row 24 holds a coach text
};

CoachState& State() {
  static CoachState state;
  return state;
}

// Keeps the cursor where it was across the coach's own writing.
class CursorKept {
 public:
  CursorKept() : row_(CursorRow()), column_(CursorColumn()), visible_(CursorVisible()) {}
  ~CursorKept() { PlaceCursor(row_, column_, visible_ ? 1 : 0); }
  CursorKept(const CursorKept&) = delete;
  CursorKept& operator=(const CursorKept&) = delete;

 private:
  int row_, column_;
  bool visible_;
};

void WriteAt(int row, int column, const std::string& text, int attribute) {
  PlaceCursor(row, column, 0);
  WriteColouredText(text, attribute);
}

// A text centred on row 24 over a blank row; gives its first column.
int ShowOnCoachRow(std::string text) {
  if (text.size() > kLongestLine) text.resize(kLongestLine);
  WriteAt(kCoachRow, 1, std::string(80, ' '), ColourScheme.NormalAttribute);
  const int first = CentringColumn(text.size());
  WriteAt(kCoachRow, first, text, ColourScheme.HighlightAttribute);
  State().row_used = true;
  return first;
}

void DrawCellFrame(int position, int attribute) {
  int column = 0, row = 0;
  PositionCell(position, column, row);
  DrawFrame(row, column, row + 3, column + 4, 1, attribute);
}

Card TopCard() {
  for (int slot = 25; slot >= 1; --slot)
    if (DeckSlots[static_cast<std::size_t>(slot)] != 0) return DeckSlots[static_cast<std::size_t>(slot)];
  return 0;
}

}  // namespace

void InstallCoach(Coach* coach, std::string note) {
  State() = CoachState{};
  State().coach = coach;
  State().note = std::move(note);
}

void ShowCoachNote() {
  const std::string& note = State().note;
  if (note.empty()) return;
  ShowRow = kNoteRow;
  ShowAttribute = ColourScheme.HighlightAttribute;
  ShowText = note.size() > kLongestLine ? note.substr(0, kLongestLine) : note;
  ShowCentred();
}

void CoachNewGame(const std::string& system) {
  CoachState& s = State();
  s.coaching = s.coach != nullptr && s.coach->Coaches(system);
  s.hints_used = false;
  s.marked = 0;
  s.hint_first = s.hint_last = 0;
  s.row_used = false;
  if (!s.coaching) return;
  s.coach->NewGame(system);
  CursorKept kept;
  WriteAt(kLabelRow, kLabelColumn, kLabel, ColourScheme.NormalAttribute);
}

bool Coaching() { return State().coaching; }

void CoachNewCard() {
  if (!Coaching()) return;
  const Card card = TopCard();
  if (card != 0) State().coach->NewCard(TableSlots, card);
}

bool IsHintClick(int column, int row) {
  if (!Coaching()) return false;
  const CoachState& s = State();
  const int label_last = kLabelColumn + static_cast<int>(std::string(kLabel).size()) - 1;
  if (row == kLabelRow) return column >= kLabelColumn && column <= label_last;
  if (row == kCoachRow) return s.hint_first != 0 && column >= s.hint_first && column <= s.hint_last;
  return false;
}

void ShowHint() {
  if (!Coaching()) return;
  CoachState& s = State();
  std::optional<CoachHint> hint = s.coach->Hint();
  // The coach thinks while the player does; if the player was quicker the
  // game waits for it in short steps, the screen alive all the while.
  while (!hint) {
    WaitSeconds(kWaitStep);
    hint = s.coach->Hint();
  }
  s.hints_used = true;
  CursorKept kept;
  if (s.marked != 0 && s.marked != hint->position && TableSlots[static_cast<std::size_t>(s.marked)] == 0)
    DrawCellFrame(s.marked, ColourScheme.NormalAttribute);
  s.marked = hint->position;
  DrawCellFrame(s.marked, ColourScheme.HighlightAttribute);
  std::string text = "Hint: position " + std::to_string(hint->position) + ", expected total " +
                     std::to_string(hint->expected_total);
  if (!hint->why.empty()) {
    const std::string why = " (" + hint->why + ")";
    if (text.size() + why.size() <= kLongestLine) text += why;
  }
  s.hint_first = ShowOnCoachRow(text);
  s.hint_last = s.hint_first + static_cast<int>(text.size()) - 1;
}

void ClearHint() {
  CoachState& s = State();
  if (!s.coaching) return;
  CursorKept kept;
  // A card on the marked cell has drawn its own frame over the mark.
  if (s.marked != 0 && TableSlots[static_cast<std::size_t>(s.marked)] == 0)
    DrawCellFrame(s.marked, ColourScheme.NormalAttribute);
  s.marked = 0;
  s.hint_first = s.hint_last = 0;
  ClearCoachRow();
}

bool HintsUsed() { return State().coaching && State().hints_used; }

void ShowExpertResult(int total) {
  if (!Coaching()) return;
  CoachState& s = State();
  std::optional<int> expert = s.coach->ExpertTotal();
  while (!expert) {
    WaitSeconds(kWaitStep);
    expert = s.coach->ExpertTotal();
  }
  std::string text = "The expert scores " + std::to_string(*expert) + " with these cards";
  const int difference = *expert - total;
  if (difference > 0) {
    text += ": " + std::to_string(difference) + (difference == 1 ? " point" : " points") + " more than you.";
  } else if (difference < 0) {
    text += ": you beat it by " + std::to_string(-difference) + (difference == -1 ? " point." : " points.");
  } else {
    text += ", as you did.";
  }
  CursorKept kept;
  s.hint_first = s.hint_last = 0;
  ShowOnCoachRow(text);
}

void ClearCoachRow() {
  CoachState& s = State();
  if (!s.row_used) return;
  CursorKept kept;
  WriteAt(kCoachRow, 1, std::string(80, ' '), ColourScheme.NormalAttribute);
  s.row_used = false;
}

}  // namespace tally

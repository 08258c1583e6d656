#include "page_coach.hpp"

#include <emscripten/emscripten.h>

#include <cstdlib>

#include "cards/points_systems.hpp"

namespace tally {

namespace {

// The page's side of the worker (Module.tallyCoach in tally_page.js).

// Waits until the worker has read the values; writes the systems coached
// (bit k: the k-th of the game's systems) into `coached` and gives the
// note and the message as "note\nmessage".
EM_ASYNC_JS(char*, PageAwaitCoach, (int* coached), {
  const ready = await Module.tallyCoach.ready;
  HEAP32[coached >> 2] = ready.coached;
  return stringToNewUTF8(ready.note + '\n' + ready.message);
});

EM_JS(void, PageCoachNewGame, (int system), { Module.tallyCoach.newGame(system); });

EM_JS(void, PageCoachNewCard, (const int* table, int card),
      { Module.tallyCoach.newCard(Array.from(HEAP32.subarray(table >> 2, (table >> 2) + 25)), card); });

// The hint of the latest card when it has come: 1, with its position,
// expected total, tied count and tied positions in `numbers` and its
// reason as a new string in `why`; else 0.
EM_JS(int, PageCoachHint, (int* numbers, char** why), {
  const hint = Module.tallyCoach.hint();
  if (!hint) return 0;
  const at = numbers >> 2;
  HEAP32[at] = hint.position;
  HEAP32[at + 1] = hint.expected;
  HEAP32[at + 2] = Math.min(hint.tied.length, 25);
  for (let k = 0; k < Math.min(hint.tied.length, 25); ++k) HEAP32[at + 3 + k] = hint.tied[k];
  HEAPU32[why >> 2] = stringToNewUTF8(hint.why);
  return 1;
});

// The expert's total for this game once it has come, else -1.
EM_JS(int, PageCoachExpertTotal, (), {
  const total = Module.tallyCoach.expertTotal();
  return total === null ? -1 : total;
});

std::string TakeText(char* text) {
  std::string copy = text != nullptr ? text : "";
  free(text);
  return copy;
}

}  // namespace

PageCoachStart StartPageCoach() {
  int coached = 0;
  const std::string said = TakeText(PageAwaitCoach(&coached));
  PageCoachStart start;
  start.coached = std::bitset<32>(static_cast<unsigned>(coached));
  const auto line = said.find('\n');
  start.note = said.substr(0, line);
  if (line != std::string::npos) start.message = said.substr(line + 1);
  return start;
}

bool PageCoach::Coaches(const PointsSystem& system) const {
  const int number = BuiltInPointsSystems().PlaceOf(system);
  return number >= 0 && number < 32 && coached_[static_cast<std::size_t>(number)];
}

void PageCoach::NewGame(const PointsSystem& system) { PageCoachNewGame(BuiltInPointsSystems().PlaceOf(system)); }

void PageCoach::NewCard(const TableArray& table, Card card) {
  int cells[25];
  for (int p = 1; p <= 25; ++p) cells[p - 1] = table[static_cast<std::size_t>(p)];
  PageCoachNewCard(cells, card);
}

std::optional<CoachHint> PageCoach::Hint() {
  int numbers[28] = {};
  char* why = nullptr;
  if (PageCoachHint(numbers, &why) == 0) return std::nullopt;
  CoachHint hint;
  hint.position = numbers[0];
  hint.expected_total = numbers[1];
  for (int k = 0; k < numbers[2]; ++k) hint.tied.push_back(numbers[3 + k]);
  hint.why = TakeText(why);
  return hint;
}

std::optional<int> PageCoach::ExpertTotal() {
  const int total = PageCoachExpertTotal();
  if (total < 0) return std::nullopt;
  return total;
}

}  // namespace tally

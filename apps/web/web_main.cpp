// Tally Mosaics in a web page: the entry point. The page's script starts it
// once the page is ready; the game then runs as it does on a terminal, with
// the page's machine behind the console services and, with the coach, the
// coach's worker behind the coach, and the page says how it ended when the
// player declines another game or something fails.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "backends/web/web_history_store.hpp"
#include "cards/points_systems.hpp"
#include "backends/web/web_platform.hpp"
#include "backends/web/web_storage_files.hpp"
#include "page_coach.hpp"
#include "page_game_keeper.hpp"
#include "deals/deal_number.hpp"
#include "run/game_run.hpp"

namespace {

// What the page's address or its settings ask for: the DOS command tail
// (`?args=/Q`), the coach (`?coach`), no mouse (`?no-mouse`) and the first
// game's deal (`?deal=12345`, `?deal=daily`).
EM_JS(char*, PageCommandTail, (), { return stringToNewUTF8(Module.tallyPage.setting('args') || ""); });
EM_JS(int, PageWantsCoach, (), { return Module.tallyPage.setting('coach') !== null ? 1 : 0; });
EM_JS(int, PageRefusesMouse, (), { return Module.tallyPage.setting('no-mouse') !== null ? 1 : 0; });
EM_JS(char*, PageDeal, (), { return stringToNewUTF8(Module.tallyPage.setting('deal') || ""); });
// The points systems' score files, one a line, for the page's download and
// upload.
EM_JS(void, PageScoreFiles, (const char* names), {
  Module.tallyPage.scoreFiles(UTF8ToString(names).split('\n').filter((name) => name));
});
// This tab's name for its game in progress.
EM_JS(char*, PageTab, (), { return stringToNewUTF8(Module.tallyPage.tab()); });
EM_JS(void, PageNote, (const char* text), { Module.tallyPage.note(UTF8ToString(text)); });
// A line for the page that says the game has ended: the chosen deal's.
EM_JS(void, PageEndLine, (const char* text), { Module.tallyPage.endLine(UTF8ToString(text)); });

std::string TakeText(char* text) {
  std::string copy = text != nullptr ? text : "";
  free(text);
  return copy;
}

}  // namespace

int main() {
  std::string score_files;
  for (const tally::PointsSystem& system : tally::BuiltInPointsSystems().All()) score_files += system.score_file + "\n";
  PageScoreFiles(score_files.c_str());
  tally::WebPlatform page(TakeText(PageCommandTail()));
  if (PageRefusesMouse() != 0) page.RefuseMouse();
  tally::WebStorageFiles files;
  std::optional<tally::PageCoach> coach;  // outlives the game
  tally::WebHistoryStore history(files);
  tally::PageGameKeeper keeper(files, TakeText(PageTab()));
  tally::RunParts run;
  run.history = &history;
  run.keeper = &keeper;
  if (const std::string deal = TakeText(PageDeal()); !deal.empty()) {
    run.requests.deal = tally::ParseDealChoice(deal);
    if (!run.requests.deal) PageNote("?deal= takes a deal's number or \"daily\": this game is dealt as usual.");
  }
  run.requests.coach = PageWantsCoach() != 0;
  // A page has no start-up choice of a mouse: positions are typed with
  // Enter, and clicks and taps place at once.
  run.requests.typed_positions = true;
  run.own_coach = [&coach] {
    // The coach's engine reads its values in its worker meanwhile.
    const tally::PageCoachStart start = tally::StartPageCoach();
    if (start.coached.any()) coach.emplace(start);
    return tally::OwnCoach{coach ? &*coach : nullptr, start.note, start.message};
  };
  run.open = [&] { return page.Devices(&files); };
  run.tell = [](const std::string& text) { PageNote(text.c_str()); };
  const tally::RunOutcome outcome = tally::RunGame(run);
  if (!outcome.history_note.empty()) PageNote(outcome.history_note.c_str());
  // The chosen deal's game with its share code, as the terminal prints it.
  if (!outcome.chosen_deal_line.empty()) PageEndLine(outcome.chosen_deal_line.c_str());
  page.Finish(outcome.status, outcome.failure);
  return outcome.status;
}

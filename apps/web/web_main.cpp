// Tally Mosaics in a web page: the entry point. The page's script starts it
// once the page is ready; the game then runs as it does on a terminal, with
// the page's machine behind the console services, and the page says how it
// ended when the player declines another game or something fails.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>

#include "backends/posix/process_values.hpp"
#include "backends/web/web_platform.hpp"
#include "backends/web/web_storage_files.hpp"
#include "run/game_run.hpp"

namespace {

// What the page's address or its settings ask for: the DOS command tail
// (`?args=/Q`), the coach (`?coach`) and no mouse (`?no-mouse`).
EM_JS(char*, PageCommandTail, (), { return stringToNewUTF8(Module.tallyPage.setting('args') || ""); });
EM_JS(int, PageWantsCoach, (), { return Module.tallyPage.setting('coach') !== null ? 1 : 0; });
EM_JS(int, PageRefusesMouse, (), { return Module.tallyPage.setting('no-mouse') !== null ? 1 : 0; });
EM_JS(void, PageNote, (const char* text), { Module.tallyPage.note(UTF8ToString(text)); });

std::string TakeText(char* text) {
  std::string copy = text != nullptr ? text : "";
  free(text);
  return copy;
}

}  // namespace

int main() {
  tally::WebPlatform page(TakeText(PageCommandTail()));
  if (PageRefusesMouse() != 0) page.RefuseMouse();
  tally::WebStorageFiles files;
  // No history on the page yet: its games are not recorded.
  tally::RunParts run;
  run.requests.coach = PageWantsCoach() != 0;
  const tally::ProcessValues values;
  run.coach_values = tally::coach::CoachValues(values.Disk());
  run.open = [&] { return page.Devices(&files); };
  run.tell = [](const std::string& text) { PageNote(text.c_str()); };
  const tally::RunOutcome outcome = tally::RunGame(run);
  page.Finish(outcome.status, outcome.failure);
  return outcome.status;
}

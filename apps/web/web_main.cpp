// Tally Mosaics in a web page: the entry point. The page's script starts it
// once the page is ready; the game then runs as it does on a terminal, with
// the page's machine behind the console services and, with the coach, the
// coach's worker behind the coach, and the page says how it ended when the
// player declines another game or something fails.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "backends/web/web_platform.hpp"
#include "backends/web/web_storage_files.hpp"
#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "page_coach.hpp"
#include "platform/program_end.hpp"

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
  std::optional<tally::PageCoach> coach;
  tally::Coaching coaching;
  std::string failure;
  int status = 0;
  try {
    if (PageWantsCoach() != 0) {
      // The coach's engine reads its values in its worker meanwhile.
      const tally::PageCoachStart start = tally::StartPageCoach();
      if (!start.message.empty()) PageNote(start.message.c_str());
      if (start.american || start.english) coach.emplace(start);
      coaching = tally::Coaching(coach ? &*coach : nullptr, start.note);
    }
    tally::Console console(page.Devices(&files));
    tally::RunSettings settings = tally::StartUp(console);
    // A page has no start-up choice of a mouse: positions are typed with
    // Enter, and clicks and taps place at once.
    settings.typed_positions = true;
    tally::GameCycle({.console = console, .settings = settings, .coaching = &coaching});
  } catch (const tally::ProgramEnd& end) {
    status = end.status;
  } catch (const std::exception& error) {
    failure = error.what();
    status = 1;
  } catch (...) {
    failure = "an unexpected failure";
    status = 1;
  }
  page.Finish(status, failure);
  return status;
}

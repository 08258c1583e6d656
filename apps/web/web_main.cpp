// Tally Mosaics in a web page: the entry point. The page's script starts it
// once the page is ready; the game then runs as it does on a terminal, with
// the page's machine behind the console services, and the page says how it
// ended when the player declines another game or something fails.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <exception>
#include <string>

#include "backends/posix/process_values.hpp"
#include "backends/web/web_platform.hpp"
#include "backends/web/web_storage_files.hpp"
#include "coach/coach_set_up.hpp"
#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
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
  tally::coach::CoachSetUp coach;  // outlives the game; its thread ends with it
  tally::Coaching coaching;
  std::string failure;
  int status = 0;
  try {
    if (PageWantsCoach() != 0) {
      const tally::ProcessValues values;
      coach = tally::coach::SetUpCoach({}, tally::coach::CoachValues(values.Disk()));
      if (!coach.message.empty()) PageNote(coach.message.c_str());
      coaching = tally::Coaching(coach.coach.get(), coach.note);
    }
    tally::Console console(page.Devices(&files));
    const tally::RunSettings settings = tally::StartUp(console);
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

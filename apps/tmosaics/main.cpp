// Tally Mosaics on a terminal: the entry point. It takes the terminal,
// starts the game and gives the terminal back on every way out: the player
// declining another game, Ctrl-C, a signal, the terminal going away, or a
// failure, whose message is printed only once the terminal is the shell's
// again.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "backends/posix/history_file.hpp"
#include "backends/posix/posix_files.hpp"
#include "backends/posix/process_values.hpp"
#include "options/command_line.hpp"
#include "backends/terminal/terminal_platform.hpp"
#include "coach/coach_set_up.hpp"
#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "deals/deal_number.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "history/history_place.hpp"
#include "history/history_recorder.hpp"
#include "platform/program_end.hpp"
#include "records_commands.hpp"

namespace {

// Writes the text on the standard output: 0 when all of it got there, 1
// after saying on the standard error why it did not.
int PrintOut(const std::string& text) {
  errno = 0;
  const bool written = std::fputs(text.c_str(), stdout) >= 0;
  if (std::fflush(stdout) == 0 && written) return 0;
  const int failure = errno != 0 ? errno : EIO;
  std::fprintf(stderr, "tmosaics: writing to the standard output: %s\n", std::strerror(failure));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The terminal follows the locale: where its character set is not UTF-8
  // the frames come in the terminal's own line-drawing set.
  std::setlocale(LC_ALL, "");
  const tally::CommandLine line = tally::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case tally::CommandLine::Action::kHelp:
      return PrintOut(tally::UsageText());
    case tally::CommandLine::Action::kVersion:
      return PrintOut(tally::VersionText());
    case tally::CommandLine::Action::kUnknownOption:
      std::fputs(tally::UnknownOptionText(line.unknown).c_str(), stderr);
      return 2;
    case tally::CommandLine::Action::kBadOption:
      std::fputs(tally::BadOptionText(line.problem).c_str(), stderr);
      return 2;
    case tally::CommandLine::Action::kReview:
    case tally::CommandLine::Action::kScores:
    case tally::CommandLine::Action::kStats:
      return tally::RunRecordsCommand(line);
    case tally::CommandLine::Action::kPlay:
      break;
  }
  // --deal: the first game's deal; the deal of the day is the UTC date's.
  tally::GameRecording recording;
  tally::UtcDate today{};
  if (!line.deal.empty()) {
    const std::optional<tally::DealChoice> choice = tally::ParseDealChoice(line.deal);
    if (!choice) {
      std::fputs(tally::BadOptionText("--deal: \"" + line.deal + "\" is no deal (a number 0..18446744073709551615, or daily)")
                     .c_str(),
                 stderr);
      return 2;
    }
    today = tally::UtcDateOf(static_cast<std::int64_t>(std::time(nullptr)));
    recording.daily = choice->daily;
    recording.chosen_deal = choice->daily ? tally::DailyDealNumber(today.year, today.month, today.day) : choice->number;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("tmosaics: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  // The score files and the drive probe live in TMOSAICS_DIR, or in the
  // current directory.
  tally::PosixFiles files;
  if (const char* directory = std::getenv("TMOSAICS_DIR"); directory != nullptr && *directory != '\0') {
    std::string error;
    if (!files.UseDirectory(directory, error)) {
      std::fprintf(stderr, "tmosaics: TMOSAICS_DIR=%s: %s\n", directory, error.c_str());
      return 1;
    }
  }

  // The record of every game, in the state directory, unless the player
  // wants none; a history that cannot be written is told at the end.
  const tally::HistoryPlace place = tally::LocateHistory(tally::ProcessEnvironment, line.no_history);
  std::optional<tally::HistoryFile> history;
  if (!place.off && !place.directory.empty()) history.emplace(place.directory, tally::kHistoryFileName);
  tally::HistoryRecorder recorder(history ? &*history : nullptr,
                                  [] { return static_cast<std::int64_t>(std::time(nullptr)); },
                                  place.off ? std::string() : place.why_none);
  recording.recorder = &recorder;

  tally::coach::CoachSetUp coach;  // outlives the game; its thread ends with it
  tally::Coaching coaching;
  tally::TerminalPlatform terminal(line.tail);
  if (line.no_mouse) terminal.RefuseMouse();
  std::string failure;
  int status = 0;
  try {
    if (line.coach) {
      const tally::ProcessValues values;
      coach = tally::coach::SetUpCoach({}, tally::coach::CoachValues(values.Disk()));
      if (!coach.message.empty()) std::fprintf(stderr, "tmosaics: %s\n", coach.message.c_str());
      coaching = tally::Coaching(coach.coach.get(), coach.note);
    }
    terminal.Open();
    tally::Console console(terminal.Devices(&files));
    const tally::RunSettings settings = tally::StartUp(console);
    tally::GameCycle({.console = console, .settings = settings, .coaching = &coaching, .recording = &recording});
  } catch (const tally::ProgramEnd& end) {
    status = end.status;
  } catch (const std::exception& error) {
    failure = error.what();
    status = 1;
  } catch (...) {
    failure = "an unexpected failure";
    status = 1;
  }
  terminal.Restore();
  if (!failure.empty()) std::fprintf(stderr, "tmosaics: %s\n", failure.c_str());
  if (recording.daily && recording.games > 0)
    std::printf("The deal of the day, %04d-%02d-%02d (UTC), is deal %llu.\n", today.year, today.month, today.day,
                static_cast<unsigned long long>(*recording.chosen_deal));
  if (const std::string note = recorder.EndNote(); !note.empty()) std::fprintf(stderr, "tmosaics: %s\n", note.c_str());
  return status;
}

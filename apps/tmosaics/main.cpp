// Tally Mosaics on a terminal: the entry point. It reads the command line,
// makes the terminal, the score files and the history, and runs the game on
// them, which gives the terminal back on every way out: the player
// declining another game, Ctrl-C, a signal, the terminal going away, or a
// failure, whose message is printed only once the terminal is the shell's
// again.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "backends/posix/history_file.hpp"
#include "backends/posix/posix_files.hpp"
#include "backends/posix/process_values.hpp"
#include "backends/terminal/terminal_platform.hpp"
#include "deals/deal_number.hpp"
#include "history/history_place.hpp"
#include "options/command_line.hpp"
#include "records_commands.hpp"
#include "score_directory.hpp"
#include "run/game_run.hpp"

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
  // --deal: the first game's deal, a number or the deal of the day.
  tally::RunParts run;
  if (!line.deal.empty()) {
    run.requests.deal = tally::ParseDealChoice(line.deal);
    if (!run.requests.deal) {
      std::fputs(tally::BadOptionText("--deal: \"" + line.deal + "\" is no deal (a number 0..18446744073709551615, or daily)")
                     .c_str(),
                 stderr);
      return 2;
    }
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("tmosaics: standard input and output must be a terminal\n", stderr);
    return 2;
  }
  // The score files and the drive probe live in TMOSAICS_DIR, or in the
  // current directory.
  tally::PosixFiles files;
  if (std::string failure; !tally::UseScoreDirectory(files, failure)) {
    std::fprintf(stderr, "tmosaics: %s\n", failure.c_str());
    return 1;
  }

  // The record of every game, in the state directory, unless the player
  // wants none; a history that cannot be written is told at the end.
  const tally::HistoryPlace place = tally::LocateHistory(tally::ProcessEnvironment, line.no_history);
  std::optional<tally::HistoryFile> history;
  if (!place.off && !place.directory.empty()) history.emplace(place.directory, tally::kHistoryFileName);
  run.history = history ? &*history : nullptr;
  run.no_history_why = place.off ? std::string() : place.why_none;

  tally::TerminalPlatform terminal(line.tail);
  if (line.no_mouse) terminal.RefuseMouse();
  run.requests.coach = line.coach;
  const tally::ProcessValues values;
  run.coach_values = tally::coach::CoachValues(values.Disk());
  run.open = [&] {
    terminal.Open();
    return terminal.Devices(&files);
  };
  run.give_back = [&] { terminal.Restore(); };
  run.tell = [](const std::string& text) { std::fprintf(stderr, "tmosaics: %s\n", text.c_str()); };
  // What is left to say comes once the terminal is the shell's again.
  const tally::RunOutcome outcome = tally::RunGame(run);
  if (!outcome.failure.empty()) std::fprintf(stderr, "tmosaics: %s\n", outcome.failure.c_str());
  if (!outcome.chosen_deal_line.empty()) std::printf("%s\n", outcome.chosen_deal_line.c_str());
  if (!outcome.history_note.empty()) std::fprintf(stderr, "tmosaics: %s\n", outcome.history_note.c_str());
  return outcome.status;
}

#include "options/command_line.hpp"

#include <algorithm>
#include <functional>
#include <optional>

#include "history/inert_text.hpp"
#include "history/share_code.hpp"
#include "tally_version.hpp"

namespace tally {

namespace {

// --review's N: a whole number of one to seven digits.
bool IsGamesBack(const std::string& text) {
  return !text.empty() && text.size() <= 7 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// --scores' value: the id of one of the systems, exactly.
bool IsSystemId(const PointsSystems& systems, const std::string& text) {
  return std::any_of(systems.All().begin(), systems.All().end(), [&](const PointsSystem& system) { return system.id == text; });
}

// What may be an option's value: anything but another long option.
bool IsValue(const std::string& text) { return text.compare(0, 2, "--") != 0; }

// "american or english"; "american, english or tally".
std::string IdsOf(const PointsSystems& systems) {
  std::string ids;
  const auto& all = systems.All();
  for (std::size_t i = 0; i < all.size(); ++i)
    ids += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + all[i].id;
  return ids;
}

void Refuse(CommandLine& line, std::string problem) {
  if (line.action != CommandLine::Action::kPlay && line.action != CommandLine::Action::kReview &&
      line.action != CommandLine::Action::kScores && line.action != CommandLine::Action::kStats)
    return;
  line.action = CommandLine::Action::kBadOption;
  line.problem = std::move(problem);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const PointsSystems& systems) {
  CommandLine line;
  bool options_ended = false;
  bool first_in_tail = true;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // The argument after this one, taken as this option's value.
    auto take_next = [&](const std::function<bool(const std::string&)>& fits) -> std::optional<std::string> {
      if (at + 1 >= arguments.size() || !fits(arguments[at + 1])) return std::nullopt;
      return arguments[++at];
    };
    const bool long_option = !options_ended && argument.size() >= 2 && argument.compare(0, 2, "--") == 0;
    // -h is what a newcomer types for the help; it is taken as --help.
    const bool short_help = !options_ended && argument == "-h";
    if (short_help) {
      if (line.action == CommandLine::Action::kPlay) line.action = CommandLine::Action::kHelp;
      continue;
    }
    if (!long_option) {
      if (!first_in_tail) line.tail += ' ';
      line.tail += argument;
      first_in_tail = false;
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "--no-mouse") {
      line.no_mouse = true;
    } else if (argument == "--coach") {
      line.coach = true;
    } else if (argument == "--no-history") {
      line.no_history = true;
    } else if (argument == "--json") {
      line.json = true;
    } else if (argument == "--expert") {
      line.expert = true;
    } else if (argument == "--deal" || argument.rfind("--deal=", 0) == 0) {
      const std::optional<std::string> value =
          argument == "--deal" ? take_next([](const std::string&) { return true; }) : argument.substr(7);
      line.deal = value.value_or("");
      if (line.deal.empty()) Refuse(line, "--deal needs a deal number or daily");
    } else if (line.action != CommandLine::Action::kPlay) {
      // The first of --help, --version, an unknown option and the records'
      // actions has decided.
    } else if (argument == "--review") {
      // A number of games back, a share code, or nothing (the last game);
      // anything else is refused, never left for the tail.
      line.action = CommandLine::Action::kReview;
      if (const std::optional<std::string> value = take_next(IsValue)) {
        if (IsGamesBack(*value)) {
          line.review_back = std::stoi(*value);
          if (line.review_back < 1) Refuse(line, "--review counts games back from 1, the last one");
        } else if (LooksLikeShareCode(*value)) {
          line.review_code = *value;
        } else {
          Refuse(line, "--review takes a number of games back or a share code, not \"" + InertText(*value) + "\"");
        }
      }
    } else if (argument == "--scores") {
      line.action = CommandLine::Action::kScores;
      if (const std::optional<std::string> table = take_next(IsValue)) {
        if (IsSystemId(systems, *table)) line.scores_table = *table;
        else Refuse(line, "--scores takes " + IdsOf(systems) + ", not \"" + InertText(*table) + "\"");
      }
    } else if (argument == "--stats") {
      line.action = CommandLine::Action::kStats;
    } else if (argument == "--help") {
      line.action = CommandLine::Action::kHelp;
    } else if (argument == "--version") {
      line.action = CommandLine::Action::kVersion;
    } else {
      line.action = CommandLine::Action::kUnknownOption;
      line.unknown = argument;
    }
  }
  if (line.json && line.action != CommandLine::Action::kReview) Refuse(line, "--json goes with --review");
  if (line.expert && line.action != CommandLine::Action::kStats) Refuse(line, "--expert goes with --stats");
  return line;
}

std::string UsageText(const PointsSystems& systems) {
  // "american|english": what --scores takes.
  std::string ids;
  for (const PointsSystem& system : systems.All()) ids += (ids.empty() ? "" : "|") + system.id;
  return "Usage: tmosaics [/Q] [/M] [--no-mouse] [--coach] [--deal N|daily]\n"
         "                [--no-history]\n"
         "       tmosaics --review [N|CODE] [--json] | --scores [" + ids + "]\n"
         "       tmosaics --stats [--expert] | --help | --version\n"
         "Tally Mosaics: a one-deck poker solitaire on an 80x25 (or 80x24) terminal.\n"
         "\n"
         "Switches (anywhere on the command line, in either case; other text is ignored):\n"
         "  /Q            quiet: no shuffle sounds and no placement melody\n"
         "  /M            monochrome colours\n"
         "\n"
         "Options:\n"
         "  --no-mouse    play with the keys alone, as TMOSAICS_NO_MOUSE does\n"
         "  --coach       the expert at your side: H for a hint, its own total at the end\n"
         "  --deal N      play deal N first (the records give every game's number);\n"
         "                --deal daily: the deal of the day, the same for everyone (UTC).\n"
         "                A chosen deal is not entered in the high scores\n"
         "  --no-history  keep no record of this run's games, as TMOSAICS_HISTORY=off\n"
         "  --review [N]  the expert's review of the game N back (default 1, the last),\n"
         "                without the full screen; --json: as one JSON object;\n"
         "  --review CODE the game of a share code (printed on leaving a chosen deal)\n"
         "  --scores [" + ids + "]  print the high-score lists and exit\n"
         "  --stats       the statistics of your games; --expert first works out the\n"
         "                expert's totals the records lack, and keeps them\n"
         "  -h, --help    show this help and exit\n"
         "  --version     show the version and exit\n"
         "\n"
         "Environment:\n"
         "  TMOSAICS_DIR          the directory of the score files (default: the current)\n"
         "  TMOSAICS_NO_MOUSE     any non-empty value: no mouse, as --no-mouse\n"
         "  TMOSAICS_OWN_PALETTE  any non-empty value: the terminal's own sixteen colours\n"
         "                        rather than the 256-colour ones nearest to the VGA's\n"
         "  TMOSAICS_COACH_VALUES with --coach: a directory holding american.tmv and\n"
         "                        english.tmv, read in place of the stored values\n"
         "  XDG_STATE_HOME        the history lives in $XDG_STATE_HOME/tmosaics\n"
         "                        (default: ~/.local/state/tmosaics)\n"
         "  TMOSAICS_HISTORY      off: no history, as --no-history\n"
         "  NO_COLOR              any non-empty value: monochrome colours\n"
         "  SDL_AUDIODRIVER       the audio driver SDL2 should use\n"
         "\n"
         "Files:\n"
         "  tmosaics.sca, tmosaics.sce  the American and the English high scores\n"
         "  LIKE-WOW.MAN                a scratch file: can the directory be written?\n"
         "  history.jsonl               the record of every game (in the state directory)\n"
         "  expert.jsonl                the expert's totals of --stats --expert, beside it\n"
         "\n"
         "Keys:\n"
         "  I, A, E       title screen: instructions, American play, English play\n"
         "  1-25, Enter   each turn: the position of the top card; Backspace corrects.\n"
         "                With a mouse the keys 1-9 place the card at once and 10-25 are\n"
         "                clicked; --no-mouse types every position\n"
         "  H             with --coach: a hint for the top card\n"
         "  Q             abandon the game\n"
         "  Esc           the boss switch: the terminal's own screen until a key\n"
         "  Y, N          at \"Play Again (Y/N)?\": another game, or leave\n"
         "  Ctrl-C        leave at once; Ctrl-Z suspends\n"
         "\n"
         "See tmosaics(6).\n";
}

std::string VersionText() { return std::string("tmosaics (Tally Mosaics) ") + kTallyVersion + "\n"; }

std::string BadOptionText(const std::string& problem) {
  return "tmosaics: " + problem + " (tmosaics --help lists the options)\n";
}

std::string UnknownOptionText(const std::string& option) {
  return "tmosaics: unknown option " + option + " (tmosaics --help lists the options)\n";
}

}  // namespace tally

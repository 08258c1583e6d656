// The game's command line. What DOS knew as the command tail stays exactly
// as it was: every argument that is not a long option, joined by blanks, in
// which the game finds its /Q and /M. Long options (`--name`) are this
// edition's own and never reach the tail.
#pragma once

#include <string>
#include <vector>

#include "cards/points_systems.hpp"

namespace tally {

struct CommandLine {
  // kReview, kScores and kStats print from the records without the full
  // screen; kBadOption is an option of ours given wrongly (`problem` says how).
  enum class Action { kPlay, kHelp, kVersion, kUnknownOption, kBadOption, kReview, kScores, kStats };
  Action action = Action::kPlay;
  bool no_mouse = false;     // --no-mouse
  bool coach = false;        // --coach
  bool no_history = false;   // --no-history
  std::string deal;          // --deal's value as given ("52502", "daily"); empty without it
  int review_back = 1;       // --review [N]: the game N games back
  std::string review_code;   // --review CODE: the game a share code holds, in place of one of the history
  bool json = false;         // --json, with --review
  std::string scores_table;  // --scores [ID]: a points system's id; empty for every one
  bool expert = false;       // --expert, with --stats
  std::string tail;          // the command tail the game reads
  std::string unknown;       // the first long option that is not one of ours
  std::string problem;       // for kBadOption
};

// The arguments after the program's name. The first of --help, --version,
// an unknown long option, --review, --scores and --stats decides; "--" alone
// ends the long options, and everything after it goes to the tail. The
// values of --deal, --review and --scores are taken with their option and
// never reach the tail: a value of --review that is neither a number nor a
// share code, or one of --scores that is no system's id, is refused.
// --scores takes the id of a system of `systems` as its value.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const PointsSystems& systems = BuiltInPointsSystems());

// The texts printed for --help and --version, each ending in a new line.
std::string UsageText(const PointsSystems& systems = BuiltInPointsSystems());
std::string VersionText();
// The one line for an unknown option.
std::string UnknownOptionText(const std::string& option);
// The one line for an option of ours given wrongly.
std::string BadOptionText(const std::string& problem);

}  // namespace tally

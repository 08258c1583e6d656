// The game's command line. What DOS knew as the command tail stays exactly
// as it was: every argument that is not a long option, joined by blanks, in
// which the game finds its /Q and /M. Long options (`--name`) are this
// edition's own and never reach the tail.
#pragma once

#include <string>
#include <vector>

namespace tally {

struct CommandLine {
  enum class Action { kPlay, kHelp, kVersion, kUnknownOption };
  Action action = Action::kPlay;
  bool no_mouse = false;  // --no-mouse
  bool coach = false;     // --coach
  std::string tail;       // the command tail the game reads
  std::string unknown;    // the first long option that is not one of ours
};

// The arguments after the program's name. The first of --help, --version
// or an unknown long option decides; "--" alone ends the long options, and
// everything after it goes to the tail.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The texts printed for --help and --version, each ending in a new line.
std::string UsageText();
std::string VersionText();
// The one line for an unknown option.
std::string UnknownOptionText(const std::string& option);

}  // namespace tally

// What tmosaics prints without its full screen, from the records of the
// games: --review, --scores and --stats.
#pragma once

#include "options/command_line.hpp"

namespace tally {

// Prints what the command line asks for and returns the exit status.
int RunRecordsCommand(const CommandLine& line);

}  // namespace tally

// Runs a program and collects its standard output: the command runner of the
// terminal tests and of the start-up benchmark.
#pragma once

#include <string>
#include <vector>

namespace tally::testing {

// Runs argv[0] (searched on the path) with the arguments, standard input and
// error on /dev/null, LC_ALL=C.UTF-8 and without TMUX in its environment, and
// gives back its standard output. `status` gets the exit status, -1 when the
// program did not exit normally.
std::string RunProgram(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace tally::testing

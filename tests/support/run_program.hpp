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

// What a program wrote on its standard output and error, and how it ended.
struct ProgramOutcome {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};

// Runs the program at `path` with `argv` (argv[0] the name it is given),
// standard input on /dev/null and the environment as it is, and collects
// both of its outputs.
ProgramOutcome RunCollecting(const std::string& path, const std::vector<std::string>& argv);

}  // namespace tally::testing

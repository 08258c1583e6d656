// Runs tmosaics-sim in-process for the tests: its exit status and what it
// wrote on its standard output and error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "apps/tmosaics-sim/sim_command.hpp"
#include "support/values_disk.hpp"

namespace tally::strategy {

struct Outcome {
  int status;
  std::string out, err;
};

// The simulator as its program runs it, its error output no terminal.
inline SimSurroundings TestSurroundings() {
  SimSurroundings with;
  with.values = TestValuesDisk();
  return with;
}

inline Outcome Simulate(const std::vector<std::string>& args, const SimSurroundings& with = TestSurroundings()) {
  std::ostringstream out, err;
  const int status = RunSimulator(args, out, err, with);
  return {status, out.str(), err.str()};
}

}  // namespace tally::strategy

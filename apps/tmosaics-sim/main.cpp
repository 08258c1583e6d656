// tmosaics-sim: plays Tally Mosaics with a strategy, or advises a placement.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "apps/tmosaics-sim/descriptor_output.hpp"
#include "apps/tmosaics-sim/sim_command.hpp"
#include "backends/posix/process_values.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  tally::sim::DescriptorOutput buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  const tally::ProcessValues values;
  tally::strategy::SimSurroundings with;
  with.values = values.Disk();
  with.err_is_terminal = isatty(STDERR_FILENO) != 0;
  return tally::strategy::RunSimulator(args, out, std::cerr, with);
}

#include "backends/posix/process_values.hpp"

#include <cstdlib>

namespace tally {

std::optional<std::string> ProcessVariable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

ProcessValues::ProcessValues() : disk_{&files_, ProcessVariable, ThisProgramPath()} {}

}  // namespace tally

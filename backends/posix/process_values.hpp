// The expert's values store as this process sees it: the files by path of
// a POSIX system, the process's own environment and the program's own file.
#pragma once

#include <optional>
#include <string>

#include "backends/posix/posix_path_files.hpp"
#include "strategy/value_file.hpp"

namespace tally {

// The value of an environment variable of the process, or nothing.
std::optional<std::string> ProcessVariable(const std::string& name);

class ProcessValues {
 public:
  ProcessValues();
  ProcessValues(const ProcessValues&) = delete;
  ProcessValues& operator=(const ProcessValues&) = delete;

  const strategy::ValuesDisk& Disk() const { return disk_; }

 private:
  PosixPathFiles files_;
  strategy::ValuesDisk disk_;
};

}  // namespace tally

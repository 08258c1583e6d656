// The expert's values as the programs find them: the files of this system,
// the process's environment (which a test may change while it runs) and
// the test program's own place.
#pragma once

#include "backends/posix/process_values.hpp"
#include "strategy/value_file.hpp"

namespace tally {

inline const strategy::ValuesDisk& TestValuesDisk() {
  static const ProcessValues values;
  return values.Disk();
}

inline PathFiles& TestPathFiles() { return *TestValuesDisk().files; }

}  // namespace tally

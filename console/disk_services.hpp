#pragma once

#include <string>

#include "platform/platform.hpp"

namespace tally {

// True when the scratch file "LIKE-WOW.MAN" could be created and removed in
// the current directory (or on the drive the text names).
bool ProbeDrive(FileDevice& files, const std::string& drive);
// DOS attribute bits: 1 read-only, 2 hidden, 4 system, 32 archive. A failure
// changes nothing and is not reported.
void SetFileAttributes(FileDevice& files, const std::string& file_name, int attributes);

}  // namespace tally

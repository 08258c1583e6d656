// Where the game keeps its score files and checks the drive: the directory
// TMOSAICS_DIR names, or the current one.
#pragma once

#include <string>

#include "backends/posix/posix_files.hpp"

namespace tally {

// Points `files` at the directory of TMOSAICS_DIR when it is set and not
// empty. False, with `failure` saying "TMOSAICS_DIR=DIR: why", when that
// directory cannot be used.
bool UseScoreDirectory(PosixFiles& files, std::string& failure);

}  // namespace tally

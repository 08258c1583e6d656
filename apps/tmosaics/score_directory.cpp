/*
 * Applies an environment setting to the score files' device; an unset or empty variable leaves the
 * device untouched and counts as success.
 */
#include "score_directory.hpp"

#include <cstdlib>

namespace tally {

bool UseScoreDirectory(PosixFiles& files, std::string& failure) {
  const char* directory = std::getenv("TMOSAICS_DIR");
  if (directory == nullptr || *directory == '\0') return true;
  std::string error;
  if (files.UseDirectory(directory, error)) return true;
  failure = std::string("TMOSAICS_DIR=") + directory + ": " + error;
  return false;
}

}  // namespace tally

// Files by whole paths on a POSIX system: the expert's values, read beside
// the programs or in the user's cache, and written as the score files are.
#pragma once

#include <string>

#include "platform/path_files.hpp"

namespace tally {

class PosixPathFiles final : public PathFiles {
 public:
  bool Exists(const std::string& path) override;
  PathRead ReadWhole(const std::string& path, std::size_t limit, std::string& bytes) override;
  std::string WriteFault(const std::string& path) override;
  bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) override;
  bool MakeDirectories(const std::string& path, std::string& error) override;
  std::string Resolved(const std::string& path) override;
};

// The running program's own file (/proc/self/exe), or "" when it cannot be told.
std::string ThisProgramPath();

}  // namespace tally

// Files named by whole paths, for what lives outside the score directory:
// the expert's values (stored beside the programs, or kept in the user's
// cache). Every call reports failure instead of throwing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tally {

// How a read of a whole file went.
struct PathRead {
  enum class Outcome { kRead, kMissing, kNotOpened, kNotRegular, kTooLarge, kNotRead };
  Outcome outcome = Outcome::kRead;
  std::string detail;       // the system's reason, or what stands there ("is a FIFO, not a regular file; left alone")
  std::uint64_t size = 0;   // of a file too large, when it is known (0 when it grew while read)
};

class PathFiles {
 public:
  virtual ~PathFiles() = default;
  // Whether anything at all is at `path`.
  virtual bool Exists(const std::string& path) = 0;
  // The bytes of the regular file at `path`, at most `limit` of them. What
  // is no regular file is refused at once, never waited on (a FIFO) or read
  // (a device).
  virtual PathRead ReadWhole(const std::string& path, std::size_t limit, std::string& bytes) = 0;
  // Why a file cannot be written at `path` (which names a file): "" when
  // it can be tried, else "its directory D cannot be used (...)", "its
  // directory D cannot be written (...)" or "PATH is a FIFO, not a regular
  // file; left alone".
  virtual std::string WriteFault(const std::string& path) = 0;
  // Writes `bytes` as the whole file at `path`, whole or not at all, under
  // the file's lock; copies a killed run left beside it are removed then.
  // False with `error` saying why.
  virtual bool WriteWhole(const std::string& path, const std::string& bytes, std::string& error) = 0;
  // mkdir -p with the user's own permissions for what it creates.
  virtual bool MakeDirectories(const std::string& path, std::string& error) = 0;
  // The path with its links and dot-dots resolved, or as given when it is
  // not there.
  virtual std::string Resolved(const std::string& path) = 0;
};

}  // namespace tally

// The history's files on a POSIX system: lines appended to a file of the
// history's own directory, each with one write and flushed to the disk
// before the write counts as done. The directory is made 0700 and the file
// 0600 when missing; neither is ever reached through a symbolic link, and a
// FIFO, a device or anything else that is no regular file in their place is
// left alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "history/history_store.hpp"
#include "platform/platform.hpp"

namespace tally {

class HistoryFile final : public HistoryStore {
 public:
  // The file `name` of `directory` (an absolute path).
  HistoryFile(std::string directory, std::string name);

  std::string Path() const override { return path_; }

  // Appends `line` (one or more whole lines, each ending in a new line) in
  // one write, then fsync. A file whose last line was cut short (a write
  // killed half way, a disk that filled up) first gets the new line it
  // lacks, in the same write, so that the cut line never takes the next one
  // with it. False, and `error` says why, when the line is not all on disk;
  // the file is then cut back to the length it had, so that a short write
  // (a full disk) leaves no part of a line behind. Appends of two games at
  // once take turns under a lock on the file.
  bool Append(std::string_view line, std::string& error) override;

  // Gives the file's bytes to `reader`. kMissing when there is no file (or
  // no directory).
  FileStatus Read(const std::function<void(ByteSource&)>& reader, std::string& error) const override;

 private:
  // The directory, made when missing; -1 with `error` on failure.
  int OpenDirectory(bool create, FileStatus& status, std::string& error) const;

  std::string directory_;
  std::string name_;
  std::string path_;
};

}  // namespace tally

// The files of the score directory on a POSIX system: the two score files
// and the drive probe's scratch file. The directory is the current one
// unless the player names another (TMOSAICS_DIR); it is opened once, and
// every name is looked up in it, never through a symbolic link.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace tally {

// What a file of this mode is, when it is not a regular file: "is a FIFO, not
// a regular file; left alone".
std::string WhatStandsThere(mode_t mode);

class PosixFiles final : public FileDevice {
 public:
  PosixFiles() = default;  // the current directory
  ~PosixFiles() override;
  PosixFiles(const PosixFiles&) = delete;
  PosixFiles& operator=(const PosixFiles&) = delete;

  // The files live in `path` from now on. False (error says why) when it is
  // missing or no directory.
  bool UseDirectory(const std::string& path, std::string& error);

  std::string PathOf(const std::string& name) const override;
  // Never follows a link: a dangling one creates nothing at its target.
  FileStatus CreateIfMissing(const std::string& name, std::string& error) override;
  FileStatus Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                  std::string& error) override;
  // The lock is the score file's own (flock on the file itself, never a file
  // of its own that someone else could plant or hold): anyone who may read
  // the file could hold it, so it is waited for a short while only and then
  // the save fails like a drive that is not ready. Under the lock the copies
  // that a crashed save left behind (NAME.new-PID-N, regular files only) are
  // removed, and the new copy is written beside the file, flushed, given the
  // owner and group of the file it replaces (where the process may) and the
  // mode of the attribute bits, and renamed over it, so that the file is
  // always either the old one or the new one, whole. A read-only file that
  // this process may not make normal is refused, as DOS refuses to open one
  // for writing.
  FileStatus Update(const std::string& name, int attributes,
                    const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                    std::string& error) override;
  // Only when the file's lock can be had at once; only regular files named
  // exactly NAME.new-PID-N.
  void RemoveStaleCopies(const std::string& name) override;
  // Read-only (bit 1) takes away every write permission; without it the
  // owner may write again. Archive, hidden and system mean nothing here, and
  // the set-user-ID, set-group-ID and sticky bits are always cleared. Set on
  // the opened file, never through a link.
  bool SetAttributes(const std::string& name, int attributes) override;
  // Creates, closes and deletes the scratch file without ever following a
  // symbolic link of that name: a link, or anything but a writable regular
  // file, makes the probe fail. An existing regular file is emptied (unless
  // it has other names) and removed. Another game probing the same
  // directory at the same moment (its file vanishing or made anew between
  // two calls of this one) is no failure: the probe tries again, a bounded
  // number of times.
  bool ProbeCreateDelete(const std::string& name) override;

  // --- for the tests of failing saves ---------------------------------------
  // The steps of a save that can fail: every write, the flush of the new
  // copy, its close and the rename over the old file. FailStep(n) makes the
  // nth of them from now on fail with the error number; 0 fails none.
  void FailStep(int n, int error_number = EIO) {
    fail_at_step_ = n;
    fail_with_ = error_number;
    steps_taken_ = 0;
  }
  // The most bytes one write call hands the system; small values make a
  // save take many writes.
  void SetWriteChunk(std::size_t bytes) { write_chunk_ = bytes == 0 ? 1 : bytes; }
  // How long a save waits for a lock that another program holds.
  void SetLockWait(double seconds) { lock_wait_seconds_ = seconds; }
  // --- for the tests of games probing at once ----------------------------------
  // When the probe found a scratch file there already, the moments between
  // its calls at which another game's probe may come or go: `race` is
  // called at each, so that a test can do there what the other game does.
  enum class ProbeStep { kBeforeLooking, kBeforeOpening };
  void SetProbeRace(std::function<void(ProbeStep)> race) { probe_race_ = std::move(race); }

 private:
  bool StepFails();
  FileStatus OpenRegular(const std::string& name, int flags, int& fd, std::string& error) const;
  void RemoveCopiesOf(const std::string& name) const;  // with the lock held
  // The steps of an update.
  FileStatus LockNamed(const std::string& name, int& locked_fd, std::string& error) const;
  FileStatus CreateToLock(const std::string& name, int& fd, std::string& error) const;
  bool StillNamed(const std::string& name, int fd) const;
  FileStatus MakeWritable(int fd, struct stat& status, std::string& error) const;
  FileStatus PutInPlace(const std::string& name, const std::string& replacement, const struct stat& old_status,
                        int attributes, std::string& error);
  void SyncDirectory() const;

  int directory_ = AT_FDCWD;  // until a directory is named
  std::string directory_path_;
  int fail_at_step_ = 0;
  int fail_with_ = EIO;
  int steps_taken_ = 0;
  std::size_t write_chunk_ = 1 << 16;
  double lock_wait_seconds_ = 3;
  std::function<void(ProbeStep)> probe_race_;
};

}  // namespace tally

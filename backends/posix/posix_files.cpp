#include "backends/posix/posix_files.hpp"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "backends/posix/descriptor.hpp"

namespace tally {

using posix::Descriptor;
using posix::DescriptorSource;
using posix::kOpenFlags;

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

std::string Reason(const char* doing, int error_number) {
  return std::string(doing) + ": " + std::strerror(error_number);
}

bool IsReadOnly(const struct stat& status) { return (status.st_mode & kAnyWrite) == 0; }

// The mode that the DOS attribute bits give a file of this mode: read-only
// takes every write bit, normal gives the owner one back; never a special bit.
mode_t ModeFor(mode_t mode, int attributes) {
  mode &= 0777;
  if (attributes & 1) return mode & ~kAnyWrite;
  return mode | S_IWUSR;
}

void SleepBriefly() {
  const struct timespec pause {0, 10'000'000};  // 10 ms
  ::nanosleep(&pause, nullptr);
}

double MonotonicNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// NAME.new-PID-N exactly: the copies a save writes beside the file.
bool IsCopyOf(const std::string& entry, const std::string& name) {
  const std::string prefix = name + ".new-";
  if (entry.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t at = prefix.size();
  auto digits = [&] {
    const std::size_t first = at;
    while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9') ++at;
    return at > first;
  };
  if (!digits() || at >= entry.size() || entry[at] != '-') return false;
  ++at;
  return digits() && at == entry.size();
}

}  // namespace

std::string WhatStandsThere(mode_t mode) {
  const char* what = "no regular file";
  if (S_ISLNK(mode)) what = "a symbolic link";
  if (S_ISDIR(mode)) what = "a directory";
  if (S_ISFIFO(mode)) what = "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) what = "a device";
  if (S_ISSOCK(mode)) what = "a socket";
  return std::string("is ") + what + ", not a regular file; left alone";
}

PosixFiles::~PosixFiles() {
  if (directory_ >= 0) ::close(directory_);
}

bool PosixFiles::UseDirectory(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == ENOTDIR ? "not a directory" : std::strerror(errno);
    return false;
  }
  if (directory_ >= 0) ::close(directory_);
  directory_ = fd;
  directory_path_ = path;
  return true;
}

std::string PosixFiles::PathOf(const std::string& name) const {
  if (directory_path_.empty()) return name;
  if (directory_path_.back() == '/') return directory_path_ + name;
  return directory_path_ + "/" + name;
}

bool PosixFiles::StepFails() {
  ++steps_taken_;
  if (fail_at_step_ > 0 && steps_taken_ == fail_at_step_) {
    errno = fail_with_;
    return true;
  }
  return false;
}

// Opens the named file only when it is a regular file: what is there is
// looked at first, without following a link, so that a FIFO or a device is
// never even opened; O_NOFOLLOW keeps a link put there meanwhile out.
FileStatus PosixFiles::OpenRegular(const std::string& name, int flags, int& fd, std::string& error) const {
  struct stat named {};
  if (::fstatat(directory_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    const int failure = errno;
    error = std::strerror(failure);
    return failure == ENOENT ? FileStatus::kMissing : FileStatus::kFailed;
  }
  if (!S_ISREG(named.st_mode)) {
    error = WhatStandsThere(named.st_mode);
    return FileStatus::kRefused;
  }
  fd = ::openat(directory_, name.c_str(), flags | kOpenFlags);
  if (fd < 0) {
    const int failure = errno;
    if (failure == ELOOP) {
      error = WhatStandsThere(S_IFLNK);
      return FileStatus::kRefused;
    }
    error = std::strerror(failure);
    return failure == ENOENT ? FileStatus::kMissing : FileStatus::kFailed;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    error = WhatStandsThere(opened.st_mode);
    ::close(fd);
    fd = -1;
    return FileStatus::kRefused;
  }
  return FileStatus::kDone;
}

FileStatus PosixFiles::CreateIfMissing(const std::string& name, std::string& error) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    struct stat named {};
    if (::fstatat(directory_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
      if (S_ISREG(named.st_mode)) return FileStatus::kDone;
      error = WhatStandsThere(named.st_mode);
      return FileStatus::kRefused;
    }
    if (errno != ENOENT) {
      error = std::strerror(errno);
      return FileStatus::kFailed;
    }
    // O_EXCL never follows a link, not even a dangling one.
    const int fd = ::openat(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd >= 0) {
      ::close(fd);
      return FileStatus::kDone;
    }
    if (errno != EEXIST) {
      error = std::strerror(errno);
      return FileStatus::kFailed;
    }
    // Something of that name came meanwhile: look at it again.
  }
  error = "keeps changing";
  return FileStatus::kFailed;
}

FileStatus PosixFiles::Read(const std::string& name, const std::function<void(ByteSource&)>& reader,
                            std::string& error) {
  int fd = -1;
  const FileStatus opened = OpenRegular(name, O_RDONLY, fd, error);
  if (opened != FileStatus::kDone) return opened;
  Descriptor file(fd);
  DescriptorSource source(file.get());
  reader(source);
  if (source.Failure() != 0) {
    error = std::strerror(source.Failure());
    return FileStatus::kFailed;
  }
  return FileStatus::kDone;
}

void PosixFiles::RemoveCopiesOf(const std::string& name) const {
  const int fd = ::openat(directory_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return;
  }
  std::vector<std::string> stale;
  while (const struct dirent* entry = ::readdir(listing)) {
    const std::string entry_name = entry->d_name;
    if (!IsCopyOf(entry_name, name)) continue;
    struct stat status {};
    // Only regular files: a link of that name is not removed, and nothing it
    // points to is touched.
    if (::fstatat(fd, entry_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
      stale.push_back(entry_name);
  }
  for (const std::string& entry_name : stale) ::unlinkat(fd, entry_name.c_str(), 0);
  ::closedir(listing);
}

void PosixFiles::RemoveStaleCopies(const std::string& name) {
  int fd = -1;
  std::string error;
  if (OpenRegular(name, O_RDONLY, fd, error) != FileStatus::kDone) return;
  Descriptor file(fd);
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 || !StillNamed(name, file.get())) return;
  RemoveCopiesOf(name);
}

// The lock, on the file that has the name when the lock is held: a save
// that got in first put a new file in place of the one it locked. A file
// that is missing is made (empty) to be locked.
FileStatus PosixFiles::LockNamed(const std::string& name, int& locked_fd, std::string& error) const {
  Descriptor locked;
  const double give_up_at = MonotonicNow() + lock_wait_seconds_;
  for (;;) {
    int fd = -1;
    FileStatus opened = OpenRegular(name, O_RDONLY, fd, error);
    if (opened == FileStatus::kMissing) opened = CreateToLock(name, fd, error);
    if (opened != FileStatus::kDone) return opened;
    locked.Reset(fd);
    bool held = false;
    while (!held) {
      if (::flock(locked.get(), LOCK_EX | LOCK_NB) == 0) {
        held = true;
      } else if (errno == EWOULDBLOCK || errno == EINTR) {
        if (MonotonicNow() >= give_up_at) {
          error = "locked by another program";
          return FileStatus::kFailed;
        }
        SleepBriefly();
      } else {
        break;  // a file system without locks: the rename still keeps the file whole
      }
    }
    if (StillNamed(name, locked.get())) break;
    locked.Reset();
    if (MonotonicNow() >= give_up_at) {
      error = "keeps changing";
      return FileStatus::kFailed;
    }
  }
  locked_fd = locked.Release();
  return FileStatus::kDone;
}

// A missing file made to be locked, never through a link.
FileStatus PosixFiles::CreateToLock(const std::string& name, int& fd, std::string& error) const {
  fd = ::openat(directory_, name.c_str(), O_RDONLY | O_CREAT | kOpenFlags, 0666);
  if (fd < 0) {
    const int failure = errno;
    error = failure == ELOOP ? WhatStandsThere(S_IFLNK) : std::strerror(failure);
    return failure == ELOOP ? FileStatus::kRefused : FileStatus::kFailed;
  }
  struct stat created {};
  if (::fstat(fd, &created) != 0 || !S_ISREG(created.st_mode)) {
    ::close(fd);
    fd = -1;
    error = WhatStandsThere(created.st_mode);
    return FileStatus::kRefused;
  }
  return FileStatus::kDone;
}

// Whether the open file `fd` is still the one the name gives.
bool PosixFiles::StillNamed(const std::string& name, int fd) const {
  struct stat mine {}, named {};
  return ::fstat(fd, &mine) == 0 && ::fstatat(directory_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

// A game that saved since this one's load left the file read-only again;
// it is made normal as the load did. One that this process may not make
// normal is refused, as DOS refuses to open a read-only file for writing.
FileStatus PosixFiles::MakeWritable(int fd, struct stat& status, std::string& error) const {
  if (::fstat(fd, &status) != 0) {
    error = std::strerror(errno);
    return FileStatus::kFailed;
  }
  if (IsReadOnly(status) && (::fchmod(fd, ModeFor(status.st_mode, 0)) != 0 || ::fstat(fd, &status) != 0)) {
    error = std::strerror(EACCES);
    return FileStatus::kFailed;
  }
  return FileStatus::kDone;
}

// The new copy lies beside the old file, so that the rename stays inside
// one directory and one file system: written, flushed, given the owner,
// group and mode the old file's and the attributes give, and renamed over
// the old file.
FileStatus PosixFiles::PutInPlace(const std::string& name, const std::string& replacement, const struct stat& old_status,
                                  int attributes, std::string& error) {
  std::string temporary;
  Descriptor copy;
  for (int attempt = 0; copy.get() < 0 && attempt < 100; ++attempt) {
    temporary = name + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    copy.Reset(::openat(directory_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (copy.get() < 0 && errno != EEXIST) break;
  }
  if (copy.get() < 0) {
    error = Reason("creating the new copy", errno);
    return FileStatus::kFailed;
  }
  auto give_up = [&](const char* doing, int error_number) {
    copy.Reset();
    ::unlinkat(directory_, temporary.c_str(), 0);
    error = Reason(doing, error_number);
    return FileStatus::kFailed;
  };

  const char* next = replacement.data();
  std::size_t left = replacement.size();
  while (left > 0) {
    const std::size_t chunk = left < write_chunk_ ? left : write_chunk_;
    if (StepFails()) return give_up("writing the new copy", errno);
    const ssize_t written = ::write(copy.get(), next, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return give_up("writing the new copy", errno);
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  if (StepFails() || ::fsync(copy.get()) != 0) return give_up("flushing the new copy to disk", errno);
  // The owner and group of the file it replaces, where this process may give
  // them (root may; others may at most pick a group of their own), then the
  // mode that the attribute bits give.
  if (::fchown(copy.get(), old_status.st_uid, old_status.st_gid) != 0)
    static_cast<void>(::fchown(copy.get(), static_cast<uid_t>(-1), old_status.st_gid));
  if (::fchmod(copy.get(), ModeFor(old_status.st_mode, attributes)) != 0)
    return give_up("setting the new copy's mode", errno);
  if (StepFails()) return give_up("closing the new copy", errno);
  if (::close(copy.Release()) != 0) return give_up("closing the new copy", errno);
  if (StepFails() || ::renameat(directory_, temporary.c_str(), directory_, name.c_str()) != 0)
    return give_up("putting the new copy in place", errno);
  return FileStatus::kDone;
}

// The rename itself reaches the disk with the directory. The file is whole
// either way, old or new, so a directory that cannot be flushed (some file
// systems refuse) is no reason to fail the save.
void PosixFiles::SyncDirectory() const {
  const int directory_fd = ::openat(directory_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd >= 0) {
    ::fsync(directory_fd);
    ::close(directory_fd);
  }
}

FileStatus PosixFiles::Update(const std::string& name, int attributes,
                              const std::function<bool(ByteSource& current, std::string& replacement)>& update,
                              std::string& error) {
  int fd = -1;
  if (const FileStatus locked = LockNamed(name, fd, error); locked != FileStatus::kDone) return locked;
  Descriptor locked(fd);
  struct stat old_status {};
  if (const FileStatus writable = MakeWritable(locked.get(), old_status, error); writable != FileStatus::kDone) return writable;
  // No other save of this file is under way now: what a crashed one left
  // behind goes.
  RemoveCopiesOf(name);
  // The contents as they are now, and what they become.
  std::string replacement;
  DescriptorSource current(locked.get());
  const bool replace = update(current, replacement);
  if (current.Failure() != 0) {
    error = Reason("reading", current.Failure());
    return FileStatus::kFailed;
  }
  if (!replace) return FileStatus::kDone;
  if (const FileStatus put = PutInPlace(name, replacement, old_status, attributes, error); put != FileStatus::kDone) return put;
  SyncDirectory();
  return FileStatus::kDone;
}

bool PosixFiles::SetAttributes(const std::string& name, int attributes) {
  int fd = -1;
  std::string error;
  if (OpenRegular(name, O_RDONLY, fd, error) != FileStatus::kDone) return false;
  Descriptor file(fd);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) return false;
  return ::fchmod(file.get(), ModeFor(status.st_mode, attributes)) == 0;
}

bool PosixFiles::ProbeCreateDelete(const std::string& name) {
  // Every game probes with the same name, so another game's scratch file may
  // come and go between two calls of this one: a file that vanished, or was
  // made anew, means the directory is there and someone else is writing in
  // it, and the probe tries again. A bounded number of times, with a pause
  // now and then, so that a file that never stands still ends the probe.
  constexpr int kAttempts = 200;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt >= 3) SleepBriefly();
    // O_EXCL never follows a symbolic link, not even a dangling one.
    int fd = ::openat(directory_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kOpenFlags, 0666);
    if (fd >= 0) {
      ::close(fd);
      ::unlinkat(directory_, name.c_str(), 0);
      return true;
    }
    if (errno != EEXIST) return false;

    // Something of that name is there already. Only a regular file that may
    // be written is taken over, emptied and removed.
    if (probe_race_) probe_race_(ProbeStep::kBeforeLooking);
    struct stat named {};
    if (::fstatat(directory_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;  // gone meanwhile
      return false;
    }
    if (!S_ISREG(named.st_mode) || IsReadOnly(named)) return false;
    if (probe_race_) probe_race_(ProbeStep::kBeforeOpening);
    fd = ::openat(directory_, name.c_str(), O_WRONLY | kOpenFlags);
    if (fd < 0) {
      if (errno == ENOENT) continue;  // gone meanwhile
      return false;
    }
    struct stat opened {};
    const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
    const bool same = regular && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    if (!same) {
      ::close(fd);
      if (regular) continue;  // a new one meanwhile: look at it again
      return false;
    }
    // A file with other names keeps its contents under them.
    if (opened.st_nlink == 1 && ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      return false;
    }
    ::close(fd);
    // The other game may have removed it first: either way it is gone.
    ::unlinkat(directory_, name.c_str(), 0);
    return true;
  }
  return false;
}

}  // namespace tally

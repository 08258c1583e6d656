#include "backends/posix/history_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backends/posix/descriptor.hpp"
#include "backends/posix/posix_files.hpp"

namespace tally {

using posix::Descriptor;
using posix::DescriptorSource;
using posix::kOpenFlags;

namespace {

std::string Refusal(const std::string& path, mode_t mode) {
  std::string text = path;
  text += ' ';
  text += WhatStandsThere(mode);
  return text;
}

std::string Failure(const std::string& path, int error_number) {
  std::string text = path;
  text += ": ";
  text += std::strerror(error_number);
  return text;
}

// Makes every missing directory of `path`, 0700 each. The last one is
// checked when it is opened.
bool MakeDirectories(const std::string& path, std::string& error) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

HistoryFile::HistoryFile(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {
  path_ = directory_ + (!directory_.empty() && directory_.back() == '/' ? "" : "/") + name_;
}

int HistoryFile::OpenDirectory(bool create, FileStatus& status, std::string& error) const {
  if (directory_.empty() || directory_[0] != '/') {
    error = "the history's directory is no absolute path";
    status = FileStatus::kFailed;
    return -1;
  }
  if (create && !MakeDirectories(directory_, error)) {
    status = FileStatus::kFailed;
    return -1;
  }
  const int fd = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int failure = errno;
    if (failure == ELOOP || failure == ENOTDIR) {
      struct stat named {};
      error = directory_ + " " +
              (::lstat(directory_.c_str(), &named) == 0 && S_ISLNK(named.st_mode) ? "is a symbolic link; left alone"
                                                                                   : "is no directory; left alone");
      status = FileStatus::kRefused;
    } else {
      error = directory_ + ": " + std::strerror(failure);
      status = failure == ENOENT ? FileStatus::kMissing : FileStatus::kFailed;
    }
    return -1;
  }
  status = FileStatus::kDone;
  return fd;
}

bool HistoryFile::Append(std::string_view line, std::string& error) {
  FileStatus status = FileStatus::kDone;
  const Descriptor directory(OpenDirectory(true, status, error));
  if (directory.get() < 0) return false;

  // What has the name is looked at before it is opened, so that a FIFO or a
  // device is never even opened; O_NOFOLLOW keeps out a link put there
  // meanwhile, and the opened file is looked at again.
  struct stat named {};
  if (::fstatat(directory.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0) {
    if (!S_ISREG(named.st_mode)) {
      error = Refusal(path_, named.st_mode);
      return false;
    }
  } else if (errno != ENOENT) {
    error = path_ + ": " + std::strerror(errno);
    return false;
  }
  const Descriptor file(::openat(directory.get(), name_.c_str(), O_RDWR | O_APPEND | O_CREAT | kOpenFlags, 0600));
  if (file.get() < 0) {
    error = errno == ELOOP ? Refusal(path_, S_IFLNK) : Failure(path_, errno);
    return false;
  }
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    error = Refusal(path_, opened.st_mode);
    return false;
  }

  // Games of one player that end at the same moment take turns; a lock
  // that cannot be had (a file system without locks) still leaves each
  // line whole through O_APPEND.
  static_cast<void>(::flock(file.get(), LOCK_EX));
  if (::fstat(file.get(), &opened) != 0) {
    error = Failure(path_, errno);
    return false;
  }
  const off_t old_length = opened.st_size;
  char last = '\n';
  const bool cut_before = old_length > 0 && ::pread(file.get(), &last, 1, old_length - 1) == 1 && last != '\n';
  std::string whole;
  whole.reserve(line.size() + 1);
  if (cut_before) whole.push_back('\n');
  whole.append(line.data(), line.size());
  // A write that got only part of the way, or a line that may not be on the
  // disk, is taken back: the file is cut to the length it had, so that it
  // holds whole lines only and a record said to be lost is never read back.
  auto undo = [&](std::string why) {
    static_cast<void>(::ftruncate(file.get(), old_length));
    static_cast<void>(::fsync(file.get()));
    error = std::move(why);
    return false;
  };
  for (;;) {
    const ssize_t written = ::write(file.get(), whole.data(), whole.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return undo(path_ + ": writing: " + std::strerror(errno));
    if (static_cast<std::size_t>(written) != whole.size())
      return undo(path_ + ": writing: only part of the line was written (the disk may be full)");
    break;
  }
  if (::fsync(file.get()) != 0) return undo(path_ + ": flushing to disk: " + std::strerror(errno));
  return true;
}

FileStatus HistoryFile::Read(const std::function<void(ByteSource&)>& reader, std::string& error) const {
  FileStatus status = FileStatus::kDone;
  const Descriptor directory(OpenDirectory(false, status, error));
  if (directory.get() < 0) return status;
  struct stat named {};
  if (::fstatat(directory.get(), name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
    const int failure = errno;
    error = path_ + ": " + std::strerror(failure);
    return failure == ENOENT ? FileStatus::kMissing : FileStatus::kFailed;
  }
  if (!S_ISREG(named.st_mode)) {
    error = Refusal(path_, named.st_mode);
    return FileStatus::kRefused;
  }
  const Descriptor file(::openat(directory.get(), name_.c_str(), O_RDONLY | kOpenFlags));
  if (file.get() < 0) {
    const int failure = errno;
    error = failure == ELOOP ? Refusal(path_, S_IFLNK) : Failure(path_, failure);
    return failure == ELOOP ? FileStatus::kRefused : FileStatus::kFailed;
  }
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
    error = Refusal(path_, opened.st_mode);
    return FileStatus::kRefused;
  }
  DescriptorSource source(file.get());
  reader(source);
  if (source.Failure() != 0) {
    error = path_ + ": reading: " + std::strerror(source.Failure());
    return FileStatus::kFailed;
  }
  return FileStatus::kDone;
}

}  // namespace tally

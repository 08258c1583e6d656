#include "backends/posix/posix_path_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "backends/posix/descriptor.hpp"
#include "backends/posix/posix_files.hpp"

namespace tally {

namespace {

// A path taken apart: the directory it is in and its name there.
struct PathParts {
  std::string directory, name;
};

PathParts PartsOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool PosixPathFiles::Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

PathRead PosixPathFiles::ReadWhole(const std::string& path, std::size_t limit, std::string& bytes) {
  PathRead read;
  // The open never waits (a FIFO would wait for a writer for ever) and a
  // device is never read.
  const posix::Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    read.outcome = errno == ENOENT ? PathRead::Outcome::kMissing : PathRead::Outcome::kNotOpened;
    read.detail = std::strerror(errno);
    return read;
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    read.outcome = PathRead::Outcome::kNotRead;
    read.detail = std::strerror(errno);
    return read;
  }
  if (!S_ISREG(info.st_mode)) {
    read.outcome = PathRead::Outcome::kNotRegular;
    read.detail = WhatStandsThere(info.st_mode);
    return read;
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    read.outcome = PathRead::Outcome::kTooLarge;
    read.size = static_cast<std::uint64_t>(info.st_size);
    return read;
  }
  bytes.clear();
  posix::DescriptorSource source(fd.get());
  char buffer[1 << 16];
  for (std::ptrdiff_t got = source.Read(buffer, sizeof buffer); got != 0; got = source.Read(buffer, sizeof buffer)) {
    if (got < 0) {
      read.outcome = PathRead::Outcome::kNotRead;
      read.detail = std::strerror(source.Failure());
      return read;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > limit) {
      read.outcome = PathRead::Outcome::kTooLarge;
      return read;
    }
  }
  return read;
}

std::string PosixPathFiles::WriteFault(const std::string& path) {
  const PathParts parts = PartsOf(path);
  PosixFiles files;
  std::string error;
  if (!files.UseDirectory(parts.directory, error))
    return "its directory " + parts.directory + " cannot be used (" + error + ")";
  if (::access(parts.directory.c_str(), W_OK | X_OK) != 0)
    return "its directory " + parts.directory + " cannot be written (" + std::strerror(errno) + ")";
  struct stat named {};
  if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) return path + " " + WhatStandsThere(named.st_mode);
  return {};
}

bool PosixPathFiles::WriteWhole(const std::string& path, const std::string& bytes, std::string& error) {
  const PathParts parts = PartsOf(path);
  const std::string& name = parts.name;
  PosixFiles files;
  if (!files.UseDirectory(parts.directory, error)) {
    error = "its directory " + parts.directory + " cannot be used (" + error + ")";
    return false;
  }
  struct stat before {};
  const bool existed = ::lstat(path.c_str(), &before) == 0;
  std::string reason;
  const FileStatus status = files.Update(
      name, 0,
      [&bytes](ByteSource&, std::string& replacement) {
        replacement = bytes;
        return true;
      },
      reason);
  if (status == FileStatus::kDone) return true;
  // The update makes the file to lock it; an empty one it made stays no file
  // of values.
  struct stat after {};
  if (!existed && ::lstat(path.c_str(), &after) == 0 && S_ISREG(after.st_mode) && after.st_size == 0) ::unlink(path.c_str());
  error = reason.rfind("is ", 0) == 0 ? path + " " + reason : reason;
  return false;
}

bool PosixPathFiles::MakeDirectories(const std::string& path, std::string& error) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string so_far = path.substr(0, end);
    if (!so_far.empty() && ::mkdir(so_far.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create the directory " + so_far + " (" + std::strerror(errno) + ")";
      return false;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = path + " is not a directory";
    return false;
  }
  return true;
}

std::string PosixPathFiles::Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string ThisProgramPath() {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  return std::string(self, static_cast<std::size_t>(length));
}

}  // namespace tally

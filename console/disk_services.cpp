#include "console/disk_services.hpp"

namespace tally {

namespace {

constexpr const char* kProbeFileName = "LIKE-WOW.MAN";
constexpr std::size_t kLongestFileName = 64;

}  // namespace

// The files live in the current directory; there are no drive letters here,
// so a probe of a named drive finds nothing to write to.
bool ProbeDrive(FileDevice& files, const std::string& drive) {
  if (!drive.empty()) return false;
  return files.ProbeCreateDelete(kProbeFileName);
}

void SetFileAttributes(FileDevice& files, const std::string& file_name, int attributes) {
  if (file_name.empty() || file_name.size() > kLongestFileName) return;
  files.SetAttributes(file_name, attributes & 0xFFFF);
}

}  // namespace tally

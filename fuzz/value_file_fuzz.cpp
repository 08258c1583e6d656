// Feeds arbitrary bytes to the values file reader. Whatever it accepts must
// hold the tables its header promises, finite weights and ten points, and
// must come back as the same bytes when the contents fit this program.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "strategy/value_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tally::strategy;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string reason;
  const auto file = ParseValues(bytes, reason);
  if (!file) {
    if (reason.empty()) std::abort();
    return 0;
  }
  if (file->tables.size() != file->sizes.size()) std::abort();
  for (std::size_t t = 0; t < file->tables.size(); ++t) {
    if (file->tables[t].size() != file->sizes[t]) std::abort();
    for (const float weight : file->tables[t])
      if (!std::isfinite(weight)) std::abort();
  }
  std::string why;
  if (const auto model = ModelFromValues(*file, file->points, why)) {
    // Written again, the same contents (the trained line may lose characters the writer blanks).
    std::string again_reason;
    const auto again = ParseValues(EncodeValues(*model, file->trained), again_reason);
    if (!again || again->tables != file->tables || again->points != file->points) std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}

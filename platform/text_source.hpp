// Bytes held in memory as a ByteSource: a file read back from a text kept
// elsewhere (the page's storage, a history in a test), handed out as asked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/platform.hpp"

namespace tally {

class TextSource final : public ByteSource {
 public:
  // The bytes are not copied: they must outlive the source.
  explicit TextSource(std::string_view text) : text_(text) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, text_.size());
    if (n > 0) std::memcpy(buffer, text_.data(), n);
    text_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }

 private:
  std::string_view text_;
};

}  // namespace tally

#include "history/inert_text.hpp"

#include <cstdint>
#include <cstdio>

namespace tally {

namespace {

bool Hidden(std::uint32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0xAD ||
         (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
         (code >= 0x2060 && code <= 0x2069) || code == 0xFEFF;
}

// The length of the UTF-8 sequence at `at` and its character; 0 when the
// bytes there are no UTF-8 (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Decode(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[at + k]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t least = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(k) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string InertText(std::string_view text) {
  std::string inert;
  inert.reserve(text.size());
  char escape[16];
  for (std::size_t at = 0; at < text.size();) {
    std::uint32_t code = 0;
    const std::size_t length = Decode(text, at, code);
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(static_cast<std::uint8_t>(text[at])));
      inert += escape;
      ++at;
      continue;
    }
    if (Hidden(code)) {
      if (code < 0x80) std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(code));
      else std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(code));
      inert += escape;
    } else {
      inert.append(text.substr(at, length));
    }
    at += length;
  }
  return inert;
}

}  // namespace tally

#include "backends/terminal/terminfo_text.hpp"

// Kept apart from the rest of the terminal code: the terminfo header's
// macros (columns, lines, buttons ...) would clash with its names.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace tally {

namespace {

std::string* collected = nullptr;

int Collect(int byte) {
  collected->push_back(static_cast<char>(byte));
  return byte;
}

}  // namespace

std::string CapabilityText(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1) || *value == '\0') return {};
  std::string text;
  collected = &text;
  tputs(value, 1, Collect);
  collected = nullptr;
  return text;
}

}  // namespace tally

/*
 * Joins the rows into one text, with bars that make blanks at the ends visible.
 */
#include "support/screen_dump.hpp"

namespace tally::testing {

std::string ScreenDump(const std::vector<std::string>& rows, const std::string& title) {
  std::string text = "\n" + title + ":\n";
  for (const std::string& row : rows) text += "|" + row + "|\n";
  return text;
}

}  // namespace tally::testing

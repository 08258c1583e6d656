#include <gtest/gtest.h>

#include <string>

#include "history/inert_text.hpp"

namespace tally {
namespace {

TEST(InertText, ShowsEveryControlAndHiddenCharacterEscapedAndKeepsTheRest) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"2027-01-02T17:33:06Z", "2027-01-02T17:33:06Z"},
      {"caf\xc3\xa9 \xe2\x99\xa5 \\n", "caf\xc3\xa9 \xe2\x99\xa5 \\n"},  // letters, glyphs and backslashes stay
      {"\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07"},
      {std::string("a\0b\r\n\t\x7f", 7), "a\\x00b\\x0d\\x0a\\x09\\x7f"},
      {"\xc2\x9b" "2J \xc2\x85", "\\u009b2J \\u0085"},                      // C1 controls in UTF-8
      {"\xe2\x80\xae" "evil\xe2\x81\xa6\xe2\x80\x8b\xef\xbb\xbf", "\\u202eevil\\u2066\\u200b\\ufeff"},
      {"\x9b\xff\xc0\x80\xed\xa0\x80\xe2\x99", "\\x9b\\xff\\xc0\\x80\\xed\\xa0\\x80\\xe2\\x99"},  // no UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(InertText(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace tally

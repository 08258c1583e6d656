#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cards/card_label.hpp"

namespace tally {
namespace {

TEST(CardLabel, EveryCardHasOneLabelThatReadsBack) {
  std::set<std::string> labels;
  for (Card card = 1; card <= 52; ++card) {
    const std::string label = CardLabel(card);
    labels.insert(label);
    EXPECT_EQ(CardOfLabel(label), std::optional<Card>(card)) << label;
  }
  EXPECT_EQ(labels.size(), 52u);
  EXPECT_EQ(CardLabel(1), "2H");
  EXPECT_EQ(CardLabel(9), "10H");
  EXPECT_EQ(CardLabel(13), "AH");
  EXPECT_EQ(CardLabel(14), "2D");
  EXPECT_EQ(CardLabel(38), "KC");
  EXPECT_EQ(CardLabel(51), "KS");
  EXPECT_EQ(CardLabel(0), "?");
  for (const char* text : {"", "H", "1H", "11H", "TH", "ah", "10h", "QX", " QS", "QS ", "10HH", "010H", "?"})
    EXPECT_FALSE(CardOfLabel(text).has_value()) << text;
}

}  // namespace
}  // namespace tally

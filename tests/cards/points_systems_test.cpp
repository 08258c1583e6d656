// The registry of points systems: the game's own two exactly as the menu,
// the chart and the score files have them, the lookups, and a registry that
// cannot tell its systems apart refused.
#include "cards/points_systems.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "support/points_oracle.hpp"

namespace tally::testing {
namespace {

TEST(PointsSystems, TheBuiltInOnesAreAmericanThenEnglishWithTheirFiles) {
  const auto& all = BuiltInPointsSystems().All();
  ASSERT_EQ(all.size(), 2u);
  struct Case {
    const char *id, *name;
    char key;
    const std::array<int, 11>& points;
    const char *score_file, *values_file;
  };
  const Case cases[] = {{"american", "American", 'A', kAmericanPoints, "tmosaics.sca", "american.tmv"},
                        {"english", "English", 'E', kEnglishPoints, "tmosaics.sce", "english.tmv"}};
  for (std::size_t i = 0; i < 2; ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(all[i].id, c.id);
    EXPECT_EQ(all[i].name, c.name);
    EXPECT_EQ(all[i].menu_key, c.key);
    for (int k = 0; k <= 10; ++k) EXPECT_EQ(all[i].points[k], c.points[static_cast<std::size_t>(k)]) << c.id << " " << k;
    EXPECT_EQ(all[i].score_file, c.score_file);
    EXPECT_EQ(all[i].values_file, c.values_file);
  }
  EXPECT_EQ(&BuiltInPointsSystems().First(), &all[0]);
  EXPECT_EQ(AmericanPoints(), all[0].points);
  EXPECT_EQ(EnglishPoints(), all[1].points);
}

TEST(PointsSystems, LookupsByIdKeyAndPointsInAnyCase) {
  const PointsSystems systems({
      {"american", "American", 'A', AmericanPoints(), "a.sc", "a.tmv"},
      {"tally", "Tally", 'T', {{0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}, "t.sc", "t.tmv"},
  });
  EXPECT_EQ(systems.WithId("tally"), &systems.All()[1]);
  EXPECT_EQ(systems.WithId("TALLY"), &systems.All()[1]);
  EXPECT_EQ(systems.WithId("english"), nullptr);
  EXPECT_EQ(systems.WithId(""), nullptr);
  EXPECT_EQ(systems.WithMenuKey('t'), &systems.All()[1]);
  EXPECT_EQ(systems.WithMenuKey('A'), &systems.All()[0]);
  EXPECT_EQ(systems.WithMenuKey('E'), nullptr);
  EXPECT_EQ(systems.WithPoints(systems.All()[1].points), &systems.All()[1]);
  EXPECT_EQ(systems.WithPoints(EnglishPoints()), nullptr);
  // By place in the order offered, as the page's coach names a system.
  EXPECT_EQ(systems.At(0), &systems.All()[0]);
  EXPECT_EQ(systems.At(1), &systems.All()[1]);
  for (const int outside : {2, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_EQ(systems.At(outside), nullptr) << outside;
  // And the place of a system, a copy of it too; none for another registry's.
  EXPECT_EQ(systems.PlaceOf(systems.All()[0]), 0);
  EXPECT_EQ(systems.PlaceOf(PointsSystem(systems.All()[1])), 1);
  EXPECT_EQ(systems.PlaceOf(BuiltInPointsSystems().All()[1]), -1);
}

// Every lookup finds one system: a registry whose systems share what the
// game looks them up by, or whose menu key the title menu cannot offer (I
// opens the instructions), is refused, saying why.
TEST(PointsSystems, ARegistryThatCannotTellItsSystemsApartIsRefused) {
  const PointsSystem a{"american", "American", 'A', AmericanPoints(), "a.sc", "a.tmv"};
  struct Case {
    const char* what;
    void (*change)(PointsSystem&);
    const char* refusal;  // "" when the registry is taken
  };
  const Case cases[] = {
      {"apart in everything", [](PointsSystem&) {}, ""},
      {"the same id in another case", [](PointsSystem& b) { b.id = "American"; },
       "points system \"American\" has the id of another"},
      {"no id", [](PointsSystem& b) { b.id = ""; }, "a points system needs an id"},
      {"the same menu key", [](PointsSystem& b) { b.menu_key = 'a'; },
       "points system \"tally\" has the menu key of another"},
      {"the instructions' key", [](PointsSystem& b) { b.menu_key = 'I'; },
       "points system \"tally\" cannot have the menu key I: the title menu opens the instructions with it"},
      {"the instructions' key in lower case", [](PointsSystem& b) { b.menu_key = 'i'; },
       "points system \"tally\" cannot have the menu key I: the title menu opens the instructions with it"},
      {"no menu key", [](PointsSystem& b) { b.menu_key = 0; }, "points system \"tally\" has no menu key"},
      {"the same points", [](PointsSystem& b) { b.points = AmericanPoints(); },
       "points system \"tally\" has the points of another"},
      {"the same score file", [](PointsSystem& b) { b.score_file = "a.sc"; },
       "points system \"tally\" has the score file of another"},
      {"the same values file", [](PointsSystem& b) { b.values_file = "a.tmv"; },
       "points system \"tally\" has the values file of another"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PointsSystem b{"tally", "Tally", 'T', EnglishPoints(), "t.sc", "t.tmv"};
    c.change(b);
    std::string refusal;
    try {
      const PointsSystems systems({a, b});
      EXPECT_EQ(systems.All().size(), 2u);
    } catch (const std::invalid_argument& error) {
      refusal = error.what();
    }
    EXPECT_EQ(refusal, c.refusal);
  }
  EXPECT_THROW(PointsSystems(std::vector<PointsSystem>{}), std::invalid_argument);
  // The first system is checked as the others are.
  EXPECT_THROW(PointsSystems({{"index", "Index", 'I', AmericanPoints(), "i.sc", "i.tmv"}}), std::invalid_argument);
}

}  // namespace
}  // namespace tally::testing

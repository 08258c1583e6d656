// The registry of points systems: the game's own two exactly as the menu,
// the chart and the score files have them, the lookups, and a registry that
// cannot tell its systems apart refused.
#include "cards/points_systems.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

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
}

TEST(PointsSystems, ARegistryThatCannotTellItsSystemsApartIsRefused) {
  const PointsSystem a{"american", "American", 'A', AmericanPoints(), "a.sc", "a.tmv"};
  auto with = [&](auto change) {
    PointsSystem b{"tally", "Tally", 'T', EnglishPoints(), "t.sc", "t.tmv"};
    change(b);
    return std::vector<PointsSystem>{a, b};
  };
  EXPECT_NO_THROW(PointsSystems(with([](PointsSystem&) {})));
  EXPECT_THROW(PointsSystems(std::vector<PointsSystem>{}), std::invalid_argument);
  EXPECT_THROW(PointsSystems(with([](PointsSystem& b) { b.id = "American"; })), std::invalid_argument);
  EXPECT_THROW(PointsSystems(with([](PointsSystem& b) { b.id = ""; })), std::invalid_argument);
  EXPECT_THROW(PointsSystems(with([](PointsSystem& b) { b.menu_key = 'a'; })), std::invalid_argument);
  EXPECT_THROW(PointsSystems(with([](PointsSystem& b) { b.score_file = "a.sc"; })), std::invalid_argument);
  EXPECT_THROW(PointsSystems(with([](PointsSystem& b) { b.values_file = "a.tmv"; })), std::invalid_argument);
}

}  // namespace
}  // namespace tally::testing

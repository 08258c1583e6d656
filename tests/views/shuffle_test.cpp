// The shuffle on the screen: its message, its tones and pauses, its draws.
#include "views/game_table.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "support/fixed_draws.hpp"
#include "support/headless_game.hpp"

namespace tally::testing {
namespace {

class Shuffle : public HeadlessGame {
 protected:
  void ExpectMessageLineBlank() {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(M().CharAt(25, column), ' ') << "column " << column;
      EXPECT_EQ(M().AttrAt(25, column), settings.colours.NormalAttribute) << "column " << column;
    }
  }
  // The log the shuffle must leave: two tones per exchange unless quiet, a
  // tick-wait after every fifth exchange.
  static std::vector<std::pair<LogEntry::Kind, double>> ExpectedLog(bool quiet) {
    std::vector<std::pair<LogEntry::Kind, double>> log;
    for (int k = 1; k <= 156; ++k) {
      if (!quiet) {
        log.emplace_back(LogEntry::Kind::kTone, 200);
        log.emplace_back(LogEntry::Kind::kTone, 50);
      }
      if (k % 5 == 0) log.emplace_back(LogEntry::Kind::kTickWait, 0);
    }
    return log;
  }
  static std::vector<std::pair<LogEntry::Kind, double>> Seen(const std::vector<LogEntry>& log) {
    std::vector<std::pair<LogEntry::Kind, double>> seen;
    for (const auto& e : log) {
      if (e.kind == LogEntry::Kind::kTone) {
        EXPECT_DOUBLE_EQ(e.ticks, 0.05);
      }
      seen.emplace_back(e.kind, e.kind == LogEntry::Kind::kTone ? e.hertz : 0);
    }
    return seen;
  }
};

TEST_F(Shuffle, LeavesAPermutationOfTheFiftyTwoCards) {
  for (std::uint64_t seed : {1u, 2u, 77u}) {
    console.SeedRandomWith(seed);
    game = NewGame(*BuiltInPointsSystems().WithId("american"));
    ShuffleDeck(console, settings, game);
    std::vector<int> cards(game.deck.begin() + 1, game.deck.end());
    EXPECT_NE(cards, [] {
      std::vector<int> v(52);
      std::iota(v.begin(), v.end(), 1);
      return v;
    }()) << "seed " << seed;
    std::sort(cards.begin(), cards.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(cards[static_cast<std::size_t>(i)], i + 1) << "seed " << seed;
    EXPECT_EQ(game.deck[0], 0);
  }
}

TEST_F(Shuffle, ShowsShufflingWhileItWorksAndClearsTheMessageLineAfter) {
  M().WriteCell(25, 3, 0x4F58);  // something old on the message line
  game = NewGame(*BuiltInPointsSystems().WithId("american"));
  std::string shown;
  std::vector<int> attributes;
  console.UseRandomSource([&, first = true]() mutable {
    if (first) {
      shown = M().Text(25);
      for (int column = 1; column <= 80; ++column) attributes.push_back(M().AttrAt(25, column));
      first = false;
    }
    return 0.5;
  });
  ShuffleDeck(console, settings, game);
  EXPECT_EQ(shown, std::string(35, ' ') + "Shuffling" + std::string(36, ' '));
  for (int column = 1; column <= 80; ++column) {
    const bool in_text = column >= 36 && column <= 44;
    EXPECT_EQ(attributes[static_cast<std::size_t>(column - 1)],
              in_text ? settings.colours.StatusAttribute : settings.colours.NormalAttribute)
        << "column " << column;
  }
  ExpectMessageLineBlank();
}

TEST_F(Shuffle, PlaysTwoTonesPerExchangeAndWaitsATickAfterEveryFifth) {
  game = NewGame(*BuiltInPointsSystems().WithId("american"));
  M().ClearLog();
  ShuffleDeck(console, settings, game);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTone), 312);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTickWait), 31);
  EXPECT_EQ(Seen(M().Log()), ExpectedLog(false));
}

TEST_F(Shuffle, QuietModeKeepsThePausesButMakesNoSound) {
  Boot(false, "/q");
  ASSERT_TRUE(settings.quiet);
  game = NewGame(*BuiltInPointsSystems().WithId("american"));
  M().ClearLog();
  const double start = M().Now();
  ShuffleDeck(console, settings, game);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTone), 0);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kBeep), 0);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTickWait), 31);
  EXPECT_EQ(Seen(M().Log()), ExpectedLog(true));
  // 31 tick-waits: between 30 and 31 ticks of the clock.
  const double elapsed = (M().Now() - start) * ClockDevice::kTicksPerSecond;
  EXPECT_GT(elapsed, 30 - 1e-6);
  EXPECT_LE(elapsed, 31 + 1e-6);
}

TEST_F(Shuffle, UsesTheGameRandomNumbersForItsExchanges) {
  game = NewGame(*BuiltInPointsSystems().WithId("american"));
  FixedDraws draws;
  draws.values = {DrawFor(25), DrawFor(1), DrawFor(24), DrawFor(52)};
  const auto rest = SameSlotPairs(154);
  draws.values.insert(draws.values.end(), rest.begin(), rest.end());
  draws.values.push_back(DrawFor(25));  // must not be drawn
  console.UseRandomSource(draws.Source());
  ShuffleDeck(console, settings, game);
  EXPECT_EQ(draws.used, 312u);
  EXPECT_EQ(game.deck[25], 1);
  EXPECT_EQ(game.deck[1], 25);
  EXPECT_EQ(game.deck[24], 52);
  EXPECT_EQ(game.deck[52], 24);
  for (int slot = 2; slot <= 23; ++slot) EXPECT_EQ(game.deck[static_cast<std::size_t>(slot)], slot);
  ExpectMessageLineBlank();
}

}  // namespace
}  // namespace tally::testing

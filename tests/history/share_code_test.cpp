#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "history/record_line.hpp"
#include "history/share_code.hpp"

namespace tally {
namespace {

GameRecord Finished(DealNumber deal, std::vector<int> positions, const std::string& table, bool daily) {
  GameRecord record;
  record.table = table;
  record.deal = deal;
  record.daily = daily;
  record.chosen = true;
  record.cards = CardsOfDeal(deal);
  record.positions = std::move(positions);
  record.total = ScoreOfRecord(record);
  return record;
}

// Every finished game comes back whole from its code: the deal, the points
// system, the deal of the day or not, and every position in its order.
TEST(ShareCode, HoldsTheDealTheSystemAndEveryPosition) {
  std::mt19937_64 random(20270104);
  std::vector<int> in_order(25);
  std::iota(in_order.begin(), in_order.end(), 1);
  std::vector<int> backwards(in_order.rbegin(), in_order.rend());
  std::vector<GameRecord> games = {
      Finished(0, in_order, "american", false),
      Finished(20270104, backwards, "english", true),
      Finished(18446744073709551615ull, backwards, "american", false),
  };
  for (int k = 0; k < 200; ++k) {
    std::vector<int> shuffled = in_order;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    games.push_back(Finished(random(), shuffled, k % 2 == 0 ? "american" : "english", k % 3 == 0));
  }
  for (const GameRecord& game : games) {
    const std::string code = ShareCode(game);
    ASSERT_EQ(code.size(), kShareCodeLength);
    EXPECT_LE(code.size(), 40u);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }))
        << code;
    EXPECT_TRUE(LooksLikeShareCode(code));
    std::string why;
    const std::optional<GameRecord> back = GameOfShareCode(code, why);
    ASSERT_TRUE(back.has_value()) << code << ": " << why;
    EXPECT_EQ(back->deal, game.deal);
    EXPECT_EQ(back->table, game.table);
    EXPECT_EQ(back->daily, game.daily);
    EXPECT_TRUE(back->chosen);
    EXPECT_EQ(back->positions, game.positions);
    EXPECT_EQ(back->cards, game.cards);
    EXPECT_EQ(back->total, game.total);
  }
  EXPECT_EQ(ShareCode(games[1]), ShareCode(games[1]));
  EXPECT_NE(ShareCode(games[0]), ShareCode(games[1]));
}

TEST(ShareCode, OnlyAFinishedGameOfAKnownSystemHasOne) {
  GameRecord abandoned = Finished(7, {3, 1, 2}, "american", false);
  EXPECT_EQ(ShareCode(abandoned), "");
  std::vector<int> in_order(25);
  std::iota(in_order.begin(), in_order.end(), 1);
  EXPECT_EQ(ShareCode(Finished(7, in_order, "klondike", false)), "");
}

// A code mistyped, cut short, lengthened or made up is refused with the
// reason, never read as some other game.
TEST(ShareCode, WhatIsNoCodeIsRefused) {
  std::vector<int> in_order(25);
  std::iota(in_order.begin(), in_order.end(), 1);
  const std::string code = ShareCode(Finished(52502, in_order, "english", false));
  int caught = 0, changes = 0;
  for (std::size_t at = 0; at < code.size(); ++at) {
    for (const char other : {'A', 'z', '7', '_'}) {
      if (code[at] == other) continue;
      std::string typo = code;
      typo[at] = other;
      ++changes;
      std::string why;
      if (!GameOfShareCode(typo, why).has_value()) ++caught;
    }
  }
  EXPECT_GE(caught, changes * 95 / 100) << caught << " of " << changes;  // one byte of check: 1 in 256 passes
  struct Case {
    std::string text, why;
  };
  const Case cases[] = {
      {code.substr(1), "a share code is 28 letters, digits, - and _"},
      {code + "A", "a share code is 28 letters, digits, - and _"},
      {code.substr(0, 27) + "=", "a share code is 28 letters, digits, - and _"},
      {"", "a share code is 28 letters, digits, - and _"},
      {std::string(28, '_'), "its check does not match (a character mistyped?)"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(GameOfShareCode(c.text, why).has_value()) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  // A third system's game is no game of the two built-in systems.
  const PointsSystems three({BuiltInPointsSystems().All()[0], BuiltInPointsSystems().All()[1],
                             {"tally", "Tally", 'T', {{0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}, "tmosaics.sct", "tally.tmv"}});
  GameRecord tally = Finished(52502, in_order, "tally", false);
  tally.total = ScoreOfRecord(tally, three);
  const std::string tally_code = ShareCode(tally, three);
  ASSERT_EQ(tally_code.size(), kShareCodeLength);
  std::string why;
  EXPECT_TRUE(GameOfShareCode(tally_code, why, three).has_value()) << why;
  EXPECT_FALSE(GameOfShareCode(tally_code, why).has_value());
  EXPECT_EQ(why, "its points system is not one the game knows");
}

// The format as the README and the manual give it, byte for byte: a code
// written by hand from the description reads as the game it describes.
TEST(ShareCode, IsTheDocumentedFormat) {
  std::vector<int> in_order(25);
  std::iota(in_order.begin(), in_order.end(), 1);
  EXPECT_EQ(ShareCode(Finished(20270104, in_order, "american", true)), "AAAAAAE1TBiAAAAAAAAAAAAAAACX");
  std::vector<int> backwards(in_order.rbegin(), in_order.rend());
  // The last order of all: 25! - 1, the positions from 25 down.
  const std::string last = ShareCode(Finished(1, backwards, "english", false));
  std::string why;
  const std::optional<GameRecord> back = GameOfShareCode(last, why);
  ASSERT_TRUE(back.has_value()) << why;
  EXPECT_EQ(back->positions, backwards);
  EXPECT_EQ(last.substr(0, 12), "AAAAAAAAAAEB");  // deal 1, then English (1) without the day's bit
}

}  // namespace
}  // namespace tally

/*
 * Checks the numbering of the cards, the deck and its shuffle. Cards 1 to 52 are decoded by
 * CardRank and CardSuit, whose results DescribeCard turns into a two-character label and a colour
 * that depends on the colour scheme. ExchangeDeckSlots is tested on local arrays with scripted
 * draws, so the exact exchanges can be predicted. ShuffleDeck is then run on the global DeckSlots,
 * where the tests follow its message line, tones and pauses through the simulated machine. Tests
 * that look at the log clear it just before the shuffle, so that nothing earlier is counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "cards/card.hpp"
#include "console/message_line.hpp"
#include "support/headless_game.hpp"
#include "views/card_face.hpp"
#include "views/game_table.hpp"

namespace tally::testing {
namespace {

struct CardCase {
  Card card;
  int rank;
  int suit;
  const char* label;
};

// Suits follow each other in blocks of 13 cards, with ranks running from 2 to 14 and the ace
// highest. Card 48 is the ninth of the block that starts at 40, which makes it the ten of spades.
TEST(Cards, RankSuitAndLabelOfNamedCards) {
  const CardCase cases[] = {
      {1, 2, kHearts, " 2"},    {8, 9, kHearts, " 9"},    {9, 10, kHearts, "10"},   {10, 11, kHearts, " J"},
      {11, 12, kHearts, " Q"},  {12, 13, kHearts, " K"},  {13, 14, kHearts, " A"},  {14, 2, kDiamonds, " 2"},
      {26, 14, kDiamonds, " A"}, {27, 2, kClubs, " 2"},   {39, 14, kClubs, " A"},   {40, 2, kSpades, " 2"},
      {48, 10, kSpades, "10"},  {52, 14, kSpades, " A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CardRank(c.card), c.rank) << "card " << c.card;
    EXPECT_EQ(CardSuit(c.card), c.suit) << "card " << c.card;
    std::string label;
    int colour = -1;
    // The colour is left unchecked here because it depends on the colour scheme; the CardColours
    // tests cover it.
    DescribeCard(CardRank(c.card), CardSuit(c.card), label, colour);
    EXPECT_EQ(label, c.label) << "card " << c.card;
  }
}

TEST(Cards, EveryCardIsOneRankOfOneSuitAndEachPairOccursOnce) {
  // Indexed by suit * 15 + rank. The largest index is 6 * 15 + 14 = 104, the last of the 105
  // elements, and the ASSERT checks below stop the test before a wrong rank or suit could index
  // outside.
  std::vector<int> seen(15 * 7, 0);
  for (Card card = 1; card <= 52; ++card) {
    ASSERT_GE(CardRank(card), 2);
    ASSERT_LE(CardRank(card), 14);
    ASSERT_GE(CardSuit(card), 3);
    ASSERT_LE(CardSuit(card), 6);
    ++seen[static_cast<std::size_t>(CardSuit(card) * 15 + CardRank(card))];
    std::string label;
    int colour = -1;
    DescribeCard(CardRank(card), CardSuit(card), label, colour);
    EXPECT_EQ(label.size(), 2u) << "card " << card;
  }
  for (int suit = 3; suit <= 6; ++suit)
    for (int rank = 2; rank <= 14; ++rank) EXPECT_EQ(seen[static_cast<std::size_t>(suit * 15 + rank)], 1);
}

using CardColours = HeadlessGame;

TEST_F(CardColours, RedAndBlackInColourAllSevenInMonochrome) {
  struct Expect {
    bool monochrome;
    int suit;
    int colour;
  };
  const Expect cases[] = {
      {false, kHearts, 4}, {false, kDiamonds, 4}, {false, kClubs, 0}, {false, kSpades, 0},
      {true, kHearts, 7},  {true, kDiamonds, 7},  {true, kClubs, 7},  {true, kSpades, 7},
  };
  for (const auto& c : cases) {
    ColourScheme.Monochrome = c.monochrome;
    std::string label;
    // No expected colour is -1, so a call that leaves the variable unset fails the check.
    int colour = -1;
    DescribeCard(13, c.suit, label, colour);
    EXPECT_EQ(colour, c.colour) << "monochrome " << c.monochrome << " suit " << c.suit;
  }
}

TEST_F(CardColours, TheMonochromeSwitchSelectsTheMonochromeSuitColour) {
  Boot(false, "/m");
  std::string label;
  int colour = -1;
  DescribeCard(5, kHearts, label, colour);
  EXPECT_EQ(colour, 7);
  EXPECT_EQ(label, " 5");
}

TEST(Deck, ResetPutsEveryCardInItsOwnSlotAndFreesTheTable) {
  // Filling both arrays with 9 makes sure that a slot the reset skips shows up, except deck slot
  // 9, where 9 is also the right value.
  std::fill(DeckSlots.begin(), DeckSlots.end(), 9);
  std::fill(TableSlots.begin(), TableSlots.end(), 9);
  ResetDeckAndTable();
  for (int slot = 1; slot <= 52; ++slot) EXPECT_EQ(DeckSlots[static_cast<std::size_t>(slot)], slot);
  for (int position = 1; position <= 25; ++position) EXPECT_EQ(TableSlots[static_cast<std::size_t>(position)], 0);
}

// A random source that hands out a fixed list and counts what it gave.
struct FixedDraws {
  std::vector<double> values;
  std::size_t used = 0;
  std::function<double()> Source() {
    // The returned function points back to this object, which must outlive it. Once the list is
    // used up it gives 0.0 without raising the count, so a surplus draw is noticed just when the
    // list holds a spare value.
    return [this] { return used < values.size() ? values[used++] : 0.0; };
  }
};

// The draw that picks a slot 1..52.
double DrawFor(int slot) { return (slot - 0.5) / 52.0; }

// Exchanging a slot with itself changes nothing, so these pairs fill a script up to the 156
// exchanges of a shuffle without disturbing the result of the first few.
std::vector<double> SameSlotPairs(std::size_t exchanges) {
  std::vector<double> draws;
  for (std::size_t k = 0; k < exchanges; ++k) {
    const int slot = static_cast<int>(k % 52) + 1;
    draws.push_back(DrawFor(slot));
    draws.push_back(DrawFor(slot));
  }
  return draws;
}

TEST(DeckExchanges, TwoDrawsPerExchangeInOrderAndTheBoundaryDraws) {
  DeckArray slots{};
  std::iota(slots.begin(), slots.end(), 0);
  FixedDraws draws;
  // 1 with 52 (the lowest and the highest draw), then 1 with 2, then slot 27
  // with itself; every later exchange pairs a slot with itself.
  draws.values = {0.0, std::nextafter(1.0, 0.0), DrawFor(1), DrawFor(2), 0.5, 0.5};
  const auto rest = SameSlotPairs(153);
  draws.values.insert(draws.values.end(), rest.begin(), rest.end());
  // Without this spare value the count below would stop at 312 even if more draws were made.
  draws.values.push_back(DrawFor(3));  // must not be drawn
  std::vector<int> calls;
  ExchangeDeckSlots(slots, draws.Source(), [&](int k) { calls.push_back(k); });
  EXPECT_EQ(draws.used, 312u);
  DeckArray expected{};
  std::iota(expected.begin(), expected.end(), 0);
  expected[1] = 2;
  expected[2] = 52;
  expected[52] = 1;
  EXPECT_EQ(slots, expected);
  std::vector<int> one_to_156(156);
  std::iota(one_to_156.begin(), one_to_156.end(), 1);
  EXPECT_EQ(calls, one_to_156);
}

TEST(DeckExchanges, ExchangesAreChainedAcrossTheWholeShuffle) {
  // Exchanges k and k + 1 share a slot, so their order matters.
  DeckArray slots{};
  std::iota(slots.begin(), slots.end(), 0);
  FixedDraws draws;
  for (int k = 1; k <= 156; ++k) {
    const int from = (k - 1) % 51 + 1;  // 1..51, three times over and then 1..3
    draws.values.push_back(DrawFor(from));
    draws.values.push_back(DrawFor(from + 1));
  }
  // The empty callback shows that a caller need not ask for progress.
  ExchangeDeckSlots(slots, draws.Source(), {});
  // Each run of 51 exchanges turns the deck one slot down (slot s takes the
  // card of s + 1, slot 52 the card of slot 1); three runs turn it by three,
  // then 1-2, 2-3 and 3-4 carry the card of slot 1 on to slot 4.
  DeckArray expected{};
  // After three turns slot s holds card s + 3, wrapping past 52: slot 49 holds 52 and slot 50
  // holds 1. Slots 1 to 4 hold 4, 5, 6, 7 at that point, and the last three exchanges make that 5,
  // 6, 7, 4.
  for (int s = 1; s <= 52; ++s) expected[static_cast<std::size_t>(s)] = (s + 2) % 52 + 1;
  expected[1] = 5;
  expected[2] = 6;
  expected[3] = 7;
  expected[4] = 4;
  EXPECT_EQ(slots, expected);
}

TEST(DeckExchanges, ADrawOutsideTheUnitRangeStillNamesARealSlot) {
  DeckArray slots{};
  std::iota(slots.begin(), slots.end(), 0);
  FixedDraws draws;
  // A draw of 1.0 has to end up at slot 52 and a negative one at slot 1. Slot 0 is not a card slot
  // and has to keep its value.
  draws.values = {1.0, DrawFor(5), -0.25, DrawFor(6)};
  const auto rest = SameSlotPairs(154);
  draws.values.insert(draws.values.end(), rest.begin(), rest.end());
  ExchangeDeckSlots(slots, draws.Source(), {});
  EXPECT_EQ(slots[0], 0);
  EXPECT_EQ(slots[52], 5);
  EXPECT_EQ(slots[5], 52);
  EXPECT_EQ(slots[1], 6);
  EXPECT_EQ(slots[6], 1);
}

class Shuffle : public HeadlessGame {
 protected:
  void ExpectMessageLineBlank() {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(M().CharAt(25, column), ' ') << "column " << column;
      EXPECT_EQ(M().AttrAt(25, column), ColourScheme.NormalAttribute) << "column " << column;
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
      // 156 exchanges give 31 waits, the last after exchange 155, so the log ends with the tones
      // of exchange 156, or with a wait in quiet mode.
      if (k % 5 == 0) log.emplace_back(LogEntry::Kind::kTickWait, 0);
    }
    return log;
  }
  // Reduces a log to what ExpectedLog can predict. Entries of other kinds are kept, so an
  // unexpected one makes the comparison fail; the frequency is carried over for tones and set to 0
  // for the rest.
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
    SeedRandomWith(seed);
    ResetDeckAndTable();
    ShuffleDeck();
    std::vector<int> cards(DeckSlots.begin() + 1, DeckSlots.end());
    // Compared with the sorted order before the sort below destroys the shuffled one. A shuffle
    // that did nothing would pass the permutation check alone.
    EXPECT_NE(cards, [] {
      std::vector<int> v(52);
      std::iota(v.begin(), v.end(), 1);
      return v;
    }()) << "seed " << seed;
    std::sort(cards.begin(), cards.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(cards[static_cast<std::size_t>(i)], i + 1) << "seed " << seed;
    EXPECT_EQ(DeckSlots[0], 0);
  }
}

TEST_F(Shuffle, ShowsShufflingWhileItWorksAndClearsTheMessageLineAfter) {
  M().WriteCell(25, 3, 0x4F58);  // something old on the message line
  ResetDeckAndTable();
  std::string shown;
  std::vector<int> attributes;
  // The first draw happens while the shuffle is under way, which makes the random source a
  // convenient place to look at the message line. Its constant 0.5 exchanges slot 27 with itself
  // each time.
  UseRandomSource([&, first = true]() mutable {
    if (first) {
      shown = M().Text(25);
      for (int column = 1; column <= 80; ++column) attributes.push_back(M().AttrAt(25, column));
      first = false;
    }
    return 0.5;
  });
  ShuffleDeck();
  EXPECT_EQ(shown, std::string(35, ' ') + "Shuffling" + std::string(36, ' '));
  for (int column = 1; column <= 80; ++column) {
    // The nine letters are centred on 80 columns, with 35 blanks before and 36 after, so they take
    // columns 36 to 44.
    const bool in_text = column >= 36 && column <= 44;
    EXPECT_EQ(attributes[static_cast<std::size_t>(column - 1)],
              in_text ? ColourScheme.StatusAttribute : ColourScheme.NormalAttribute)
        << "column " << column;
  }
  ExpectMessageLineBlank();
}

TEST_F(Shuffle, PlaysTwoTonesPerExchangeAndWaitsATickAfterEveryFifth) {
  ResetDeckAndTable();
  M().ClearLog();
  ShuffleDeck();
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTone), 312);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTickWait), 31);
  EXPECT_EQ(Seen(M().Log()), ExpectedLog(false));
}

TEST_F(Shuffle, QuietModeKeepsThePausesButMakesNoSound) {
  Boot(false, "/q");
  ASSERT_TRUE(QuietMode);
  ResetDeckAndTable();
  M().ClearLog();
  const double start = M().Now();
  ShuffleDeck();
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
  ResetDeckAndTable();
  FixedDraws draws;
  // The script goes in through the game's own random source, not as an argument, so the 312 draws
  // counted below prove that ShuffleDeck takes its numbers from there. It exchanges slots 25 and
  // 1, then 24 and 52.
  draws.values = {DrawFor(25), DrawFor(1), DrawFor(24), DrawFor(52)};
  const auto rest = SameSlotPairs(154);
  draws.values.insert(draws.values.end(), rest.begin(), rest.end());
  draws.values.push_back(DrawFor(25));  // must not be drawn
  UseRandomSource(draws.Source());
  ShuffleDeck();
  EXPECT_EQ(draws.used, 312u);
  EXPECT_EQ(DeckSlots[25], 1);
  EXPECT_EQ(DeckSlots[1], 25);
  EXPECT_EQ(DeckSlots[24], 52);
  EXPECT_EQ(DeckSlots[52], 24);
  for (int slot = 2; slot <= 23; ++slot) EXPECT_EQ(DeckSlots[static_cast<std::size_t>(slot)], slot);
  ExpectMessageLineBlank();
}

}  // namespace
}  // namespace tally::testing

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow_screens.hpp"
#include "views/game_table.hpp"

namespace tally::testing {
namespace {

using H = HeadlessPlatform;

std::vector<double> MelodyHertz() {
  std::vector<double> hertz;
  for (int f = 100; f <= 1000; f += 100) {
    hertz.push_back(f);
    hertz.push_back(20000);
  }
  return hertz;
}

// The tones after the shuffle's 312 (none in quiet mode).
std::vector<LogEntry> TonesAfterShuffle(const H& m, bool quiet) {
  const auto tones = m.Tones();
  const std::size_t skip = std::min<std::size_t>(quiet ? 0 : 312, tones.size());
  return {tones.begin() + static_cast<std::ptrdiff_t>(skip), tones.end()};
}

// --- the play screen as the first turn begins -----------------------------------

struct ScreenCase {
  const char* tail;
  bool mouse;
  const char* system;
};

void PrintTo(const ScreenCase& c, std::ostream* os) {
  *os << "tail '" << c.tail << "'" << (c.mouse ? " mouse " : " keys ") << c.system;
}

class FirstTurn : public FlowGame, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(FirstTurn, EveryCellOfThePlayScreen) {
  const ScreenCase& c = GetParam();
  BootFixed(c.mouse, c.tail);
  EXPECT_FALSE(RunGame(c.system).has_value());
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  EXPECT_EQ(M().CursorRowNow(), 25);
  if (c.mouse) {
    EXPECT_EQ(M().CursorColumnNow(), 67);
    EXPECT_FALSE(M().CursorShown());
    EXPECT_TRUE(M().PointerShown());
    EXPECT_EQ(M().PointerX(), 368);  // inside the cell of position 1
    EXPECT_EQ(M().PointerY(), 24);
  } else {
    EXPECT_EQ(M().CursorColumnNow(), 68);
    EXPECT_TRUE(M().CursorShown());
  }
  // One shuffle, at its pace, with its sounds unless quiet.
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTickWait), 31);
  EXPECT_EQ(Tones(200) + Tones(50), settings.quiet ? 0 : 312);
  for (int slot = 1; slot <= 52; ++slot) EXPECT_EQ(game.deck[static_cast<std::size_t>(slot)], so_far.dealt[slot]);
  for (int p = 1; p <= 25; ++p) EXPECT_EQ(game.table[static_cast<std::size_t>(p)], 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, FirstTurn,
                         ::testing::Values(ScreenCase{"", false, "A"}, ScreenCase{"", true, "E"},
                                           ScreenCase{"/M", false, "E"}, ScreenCase{"/M /Q", true, "A"}));

TEST_F(FlowGame, EachGameDealsAFreshDeckAndAnEmptyTable) {
  BootFixed();
  M().Keys("7\r");
  EXPECT_FALSE(RunGame().has_value());
  console.UseRandomSource(FixedRandom(kSeed));
  M().ClearLog();
  EXPECT_FALSE(RunGame("E").has_value());
  so_far.placed.clear();
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTickWait), 31);
}

// --- placing a card ---------------------------------------------------------------

TEST_F(FlowGame, APlacementMovesTheTopCardWithTheMelody) {
  BootFixed();
  M().Keys("7\r");
  EXPECT_FALSE(RunGame().has_value());
  so_far.placed = {7};
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  EXPECT_EQ(game.table[7], so_far.dealt[25]);
  EXPECT_EQ(game.deck[25], 0);
  EXPECT_EQ(game.deck[24], so_far.dealt[24]);

  std::vector<double> hertz;
  for (const auto& t : TonesAfterShuffle(M(), settings.quiet)) {
    hertz.push_back(t.hertz);
    EXPECT_EQ(t.ticks, 0.05);
  }
  EXPECT_EQ(hertz, MelodyHertz());
}

TEST_F(FlowGame, QuietModeSilencesTheMelodyButNotTheRejectionOrTheBeep) {
  BootFixed(false, "/q");
  M().Keys("0\r7\r7\r5\r");
  EXPECT_FALSE(RunGame().has_value());
  so_far.placed = {7, 5};
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  const auto tones = M().Tones();
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_EQ(tones[0].hertz, 550);
  EXPECT_EQ(tones[0].ticks, 0.5);
  EXPECT_EQ(Beeps(), 1);
}

TEST_F(FlowGame, PlacementMelodyIsTwentyShortTones) {
  PlacementMelody(console);
  std::vector<double> hertz;
  for (const auto& t : M().Tones()) {
    hertz.push_back(t.hertz);
    EXPECT_EQ(t.ticks, 0.05);
  }
  EXPECT_EQ(hertz, MelodyHertz());
}

TEST_F(FlowGame, QuittingOnTheFirstTurnPlacesNothing) {
  BootFixed();
  M().Key('q');
  EXPECT_EQ(RunGame(), GameOutcome::kQuit);
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  for (int slot = 1; slot <= 25; ++slot) EXPECT_NE(game.deck[static_cast<std::size_t>(slot)], 0);
  EXPECT_TRUE(TonesAfterShuffle(M(), settings.quiet).empty());
}

// --- the turn's input rules ---------------------------------------------------------

struct TurnCase {
  const char* name;
  bool mouse;
  std::function<void(H&)> script;
  std::vector<int> placed;  // where the cards went, turn by turn
  bool quit;
  int rejections;
  int beeps;
  const char* shown;  // the answer still on row 25 when the game stopped
};

void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class TurnInput : public FlowGame, public ::testing::WithParamInterface<TurnCase> {
 protected:
  // Plays the case's script on a game booted as given, then checks how the
  // game ended or waits, where the cards went, the refusals and the screen.
  void PlayTurnCase(const TurnCase& c, bool mouse, bool typed_positions) {
    BootFixed(mouse);
    settings.typed_positions = typed_positions;
    c.script(M());
    const auto outcome = RunGame();
    if (c.quit) {
      EXPECT_EQ(outcome, GameOutcome::kQuit) << c.name;
    } else {
      EXPECT_FALSE(outcome.has_value()) << c.name << ": the game should still wait for a position";
    }
    so_far.placed = c.placed;
    for (int p = 1; p <= 25; ++p)
      EXPECT_EQ(game.table[static_cast<std::size_t>(p)], so_far.CardOn(p)) << c.name << ", position " << p;
    EXPECT_EQ(Rejections(), c.rejections) << c.name;
    EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far, c.shown))) << c.name;
  }
};

TEST_P(TurnInput, DigitsClicksAndKeys) {
  const TurnCase& c = GetParam();
  PlayTurnCase(c, c.mouse, false);
  EXPECT_EQ(Beeps(), c.beeps) << c.name;
}

const TurnCase kTurnCases[] = {
    // Typed answers.
    {"7", false, [](H& m) { m.Keys("7\r"); }, {7}, false, 0, 0, ""},
    {"07", false, [](H& m) { m.Keys("07\r"); }, {7}, false, 0, 0, ""},
    {"25 then 1", false, [](H& m) { m.Keys("25\r1\r"); }, {25, 1}, false, 0, 0, ""},
    {"0", false, [](H& m) { m.Keys("0\r5\r"); }, {5}, false, 1, 0, ""},
    {"00", false, [](H& m) { m.Keys("00\r5\r"); }, {5}, false, 1, 0, ""},
    {"26", false, [](H& m) { m.Keys("26\r5\r"); }, {5}, false, 1, 0, ""},
    {"99", false, [](H& m) { m.Keys("99\r5\r"); }, {5}, false, 1, 0, ""},
    {"third digit", false, [](H& m) { m.Keys("123\r"); }, {12}, false, 1, 0, ""},
    {"Backspace after 12", false, [](H& m) { m.Keys("12\b\r"); }, {1}, false, 0, 0, ""},
    {"Backspace twice", false, [](H& m) { m.Keys("12\b\b9\r"); }, {9}, false, 0, 0, ""},
    {"Enter on empty", false, [](H& m) { m.Keys("\r5\r"); }, {5}, false, 1, 0, ""},
    {"Backspace on empty", false, [](H& m) { m.Keys("\b5\r"); }, {5}, false, 1, 0, ""},
    {"letters and signs", false, [](H& m) { m.Keys("x- +/:5\r"); }, {5}, false, 6, 0, ""},
    {"Q", false, [](H& m) { m.Key('Q'); }, {}, true, 0, 0, ""},
    {"q after digits", false, [](H& m) { m.Keys("12q"); }, {}, true, 0, 0, "12"},
    {"q on a later turn", false, [](H& m) { m.Keys("3\r4q"); }, {3}, true, 0, 0, "4"},
    {"Esc then a key", false, [](H& m) { m.Key(kEscKey).Key('x').Keys("5\r"); }, {5}, false, 0, 0, ""},
    {"digits before Esc are dropped", false, [](H& m) { m.Keys("1").Key(kEscKey).Key('x').Keys("5\r"); }, {5},
     false, 0, 0, ""},
    {"PgDn quits", false, [](H& m) { m.ExtendedKey(81); }, {}, true, 1, 0, ""},
    {"PgUp", false, [](H& m) { m.ExtendedKey(73).Keys("5\r"); }, {5}, false, 2, 0, ""},
    {"taken", false, [](H& m) { m.Keys("7\r7\r5\r"); }, {7, 5}, false, 0, 1, ""},
    {"taken, key in the pause", false, [](H& m) { m.Keys("7\r7\r").Idle(0.3).Keys("5\r"); }, {7, 5}, false, 0, 1,
     ""},
    {"taken twice", false, [](H& m) { m.Keys("7\r8\r7\r08\r9\r"); }, {7, 8, 9}, false, 0, 2, ""},
    {"clicks without a mouse", false, [](H& m) { m.Click(45, 3).Keys("3\r"); }, {3}, false, 0, 0, ""},
    {"waiting digits", false, [](H& m) { m.Keys("4"); }, {}, false, 0, 0, "4"},
    // With a mouse.
    {"key 5", true, [](H& m) { m.Key('5'); }, {5}, false, 0, 0, ""},
    {"keys 1 and 2", true, [](H& m) { m.Keys("12"); }, {1, 2}, false, 0, 0, ""},
    {"key 0 and Enter", true, [](H& m) { m.Key('0').Key(kEnterKey).Key('3'); }, {3}, false, 2, 0, ""},
    {"q with a mouse", true, [](H& m) { m.Key('q'); }, {}, true, 0, 0, ""},
    {"Esc with a mouse", true, [](H& m) { m.Key(kEscKey).Key('x').Key('4'); }, {4}, false, 0, 0, ""},
    {"PgDn with a mouse", true, [](H& m) { m.ExtendedKey(81).Key('2'); }, {2}, false, 1, 0, ""},
    {"click on a frame corner", true, [](H& m) { m.Click(59, 11); }, {13}, false, 0, 0, ""},
    {"click on the last corner", true, [](H& m) { m.Click(77, 22); }, {25}, false, 0, 0, ""},
    {"click on a number", true, [](H& m) { m.Click(53, 8); }, {7}, false, 0, 0, ""},
    {"click inside", true, [](H& m) { m.Click(68, 17); }, {19}, false, 0, 0, ""},
    {"click in a gap", true, [](H& m) { m.Click(50, 4).Click(45, 3); }, {1}, false, 1, 0, ""},
    {"clicks in every gap", true,
     [](H& m) { m.Click(51, 22).Click(57, 3).Click(64, 12).Click(72, 19).Click(76, 20); }, {25}, false, 4, 0, ""},
    {"click left of the table", true, [](H& m) { m.Click(10, 10); }, {6}, false, 0, 0, ""},
    {"click beyond the table", true, [](H& m) { m.Click(80, 25); }, {25}, false, 0, 0, ""},
    {"press without moving", true, [](H& m) { m.Press().Release(); }, {1}, false, 0, 0, ""},
    {"click on a taken cell", true, [](H& m) { m.Click(45, 3).Click(47, 5).Idle(1).Click(73, 19); }, {1, 25}, false,
     0, 1, ""},
    {"a click during the pause is lost", true, [](H& m) { m.Click(45, 3).Click(47, 5).Click(73, 19); }, {1}, false,
     0, 1, ""},
    {"taken, digit in the pause", true, [](H& m) { m.Click(45, 3).Click(45, 3).Idle(0.5).Key('9'); }, {1, 9}, false,
     0, 1, ""},
    // Presses and releases reported together, as terminals deliver them: the
    // release of the click that placed a card still waits to be read.
    {"clicks together, a taken cell", true,
     [](H& m) { m.ClickTogether(45, 3).ClickTogether(47, 5).Idle(1.5).ClickTogether(73, 19); }, {1, 25}, false, 0, 1,
     ""},
    {"clicks together, a click during the pause is lost", true,
     [](H& m) { m.ClickTogether(45, 3).ClickTogether(47, 5).ClickTogether(73, 19); }, {1}, false, 0, 1, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TurnInput, ::testing::ValuesIn(kTurnCases),
                         [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

// Typed positions with a mouse (the web page's way): the digits and Enter
// as without a mouse, a click placing at once.
class TypedWithAMouse : public TurnInput {};

TEST_P(TypedWithAMouse, DigitsAndEnterClicksAtOnce) {
  const TurnCase& c = GetParam();
  PlayTurnCase(c, true, true);
  if (!c.quit) {
    // Waiting for the next answer: the cursor after the prompt and the pointer both.
    EXPECT_TRUE(M().CursorShown()) << c.name;
    EXPECT_TRUE(M().PointerShown()) << c.name;
  }
}

const TurnCase kTypedWithAMouseCases[] = {
    {"1, 7, Enter: 17", true, [](H& m) { m.Keys("17\r"); }, {17}, false, 0, 0, ""},
    {"1 waits for more", true, [](H& m) { m.Keys("1"); }, {}, false, 0, 0, "1"},
    {"Backspace corrects", true, [](H& m) { m.Keys("12\b5\r"); }, {15}, false, 0, 0, ""},
    {"a click places at once", true, [](H& m) { m.Click(59, 11); }, {13}, false, 0, 0, ""},
    {"a click over typed digits", true, [](H& m) { m.Keys("24").Click(45, 3).Keys("9\r"); }, {1, 9}, false, 0, 0, ""},
    {"26 refused", true, [](H& m) { m.Keys("26\r5\r"); }, {5}, false, 1, 0, ""},
    {"a letter refused", true, [](H& m) { m.Keys("x5\r"); }, {5}, false, 1, 0, ""},
    {"q after digits", true, [](H& m) { m.Keys("12q"); }, {}, true, 0, 0, "12"},
    {"PgDn quits", true, [](H& m) { m.ExtendedKey(81); }, {}, true, 1, 0, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, TypedWithAMouse, ::testing::ValuesIn(kTypedWithAMouseCases),
                         [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

class Typing : public FlowGame {};

TEST_F(Typing, BackspaceErasesTheLastDigitAndLeavesTheCursorThere) {
  BootFixed();
  M().Keys("12\b");
  EXPECT_FALSE(RunGame().has_value());
  // The erased column is a blank in the colours of the typed digits.
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far, "1 ")));
  EXPECT_EQ(M().CursorRowNow(), 25);
  EXPECT_EQ(M().CursorColumnNow(), 69);
  EXPECT_TRUE(M().CursorShown());
}

TEST_F(Typing, AThirdDigitIsNotWritten) {
  BootFixed();
  M().Keys("123");
  EXPECT_FALSE(RunGame().has_value());
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far, "12")));
  EXPECT_EQ(M().CursorColumnNow(), 70);
  EXPECT_EQ(Rejections(), 1);
}

TEST_F(Typing, ReadPositionGivesTheTypedEntry) {
  for (const auto& [keys, entry] : std::vector<std::pair<std::string, std::string>>{
           {"7\r", "7"}, {"07\r", "07"}, {"123\r", "12"}, {"12\b\r", "1"}, {"4q", "Q"}, {"\x1b", "\x1b"}}) {
    M().Keys(keys);
    EXPECT_EQ(ReadPosition(console, settings, coaching, game), entry) << keys;
  }
}

TEST_F(Typing, AClickedPositionIsWrittenAfterThePrompt) {
  Boot(true);
  struct Click {
    int column, row;
    const char* entry;
  };
  const auto prompt = [&] {
    console.SetColours(settings.colours.HighlightForeground, settings.colours.NormalBackground);
    ShowMessageText(console, settings.colours, Cp437(kPlacementQuestion), settings.colours.HighlightAttribute);
    console.PlaceCursor(25, 67, 0);
  };
  for (const Click& c : {Click{50, 4, " 0"}, Click{59, 11, " 13"}, Click{45, 3, " 1"}}) {
    prompt();
    M().Click(c.column, c.row);
    EXPECT_EQ(ReadPosition(console, settings, coaching, game), c.entry);
    ExpectCells(25, 67, c.entry, settings.colours.HighlightAttribute);
    EXPECT_EQ(M().CharAt(25, 67 + static_cast<int>(std::string(c.entry).size())), ' ');
  }
  // A key is the entry as it is, upper-cased, and nothing is written.
  prompt();
  M().Key('x');
  EXPECT_EQ(ReadPosition(console, settings, coaching, game), "X");
  EXPECT_EQ(M().CharAt(25, 68), ' ');
}

TEST_F(Typing, EntryValues) {
  const std::pair<std::string, int> cases[] = {
      {"7", 7},  {"07", 7},  {" 13", 13},  {" 0", 0},   {"", 0},   {"Q", 0},
      {"X", 0},  {"25", 25}, {"99", 99},   {"  4", 4},  {"1A", 1}, {std::string("\0I", 2), 0}};
  for (const auto& [entry, value] : cases) EXPECT_EQ(EntryValue(entry), value) << "'" << entry << "'";
}

// --- a taken position -----------------------------------------------------------------

class TakenPosition : public FlowGame, public ::testing::WithParamInterface<bool> {};

TEST_P(TakenPosition, MessageBeepAndAOneSecondPauseThenTheSameCardAgain) {
  const bool mouse = GetParam();
  BootWatched(mouse);
  if (mouse)
    M().Click(52, 7).Click(56, 10);
  else
    M().Keys("6\r6\r");
  EXPECT_FALSE(RunGame().has_value());
  ASSERT_EQ(watcher->pauses.size(), 1u);
  const auto& pause = watcher->pauses[0];
  EXPECT_EQ(pause.row25, std::string(24, ' ') + kPositionTaken + std::string(25, ' '));
  for (int attribute : pause.attributes) EXPECT_EQ(attribute, settings.colours.NormalAttribute);
  const auto& log = M().Log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, LogEntry::Kind::kBeep);
  EXPECT_DOUBLE_EQ(log.back().at, pause.at);
  EXPECT_NEAR(M().Now() - pause.at, 1.0, 1e-9);
  so_far.placed = {mouse ? 7 : 6};
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
}

TEST_P(TakenPosition, AKeyDuringThePauseEndsItAndAnswersTheNextPrompt) {
  const bool mouse = GetParam();
  BootWatched(mouse);
  if (mouse)
    M().Key('6').Key('6').Idle(0.3).Key('9');
  else
    M().Keys("6\r6\r").Idle(0.3).Keys("9\r");
  EXPECT_FALSE(RunGame().has_value());
  ASSERT_EQ(watcher->pauses.size(), 1u);
  so_far.placed = {6, 9};
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  const auto after = TonesAfterShuffle(M(), settings.quiet);
  ASSERT_EQ(after.size(), 40u);
  EXPECT_NEAR(after[20].at - watcher->pauses[0].at, 0.3, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(KeysAndMouse, TakenPosition, ::testing::Bool());

// --- the boss switch --------------------------------------------------------------------

class Boss : public FlowGame, public ::testing::WithParamInterface<bool> {
 protected:
  void Start() { BootFixed(GetParam()); }
  void Place7() {
    if (GetParam())
      M().Key('7');
    else
      M().Keys("7\r");
  }
  void ExpectStartupScreen() {
    const auto fixture = HeadlessPlatform::StartupFixture();
    int wrong = 0;
    for (int k = 0; k < 2000; ++k) wrong += M().Cell(k / 80 + 1, k % 80 + 1) != fixture[static_cast<std::size_t>(k)];
    EXPECT_EQ(wrong, 0) << M().Dump();
    EXPECT_FALSE(M().CursorShown());
    EXPECT_FALSE(M().PointerShown());
  }
  std::vector<CellWord> Cells() const {
    std::vector<CellWord> cells;
    for (int k = 0; k < 2000; ++k) cells.push_back(machine->Cell(k / 80 + 1, k % 80 + 1));
    return cells;
  }
};

TEST_P(Boss, ShowsTheStartUpScreenUntilAKey) {
  Start();
  Place7();
  M().Key(kEscKey);
  EXPECT_FALSE(RunGame().has_value());
  ExpectStartupScreen();
}

TEST_P(Boss, AClickDoesNotEndIt) {
  Start();
  Place7();
  M().Key(kEscKey).Click(45, 3).Click(60, 20);
  EXPECT_FALSE(RunGame().has_value());
  ExpectStartupScreen();
  EXPECT_EQ(Rejections(), 0);
}

TEST_P(Boss, GivesTheGameScreenBackExactly) {
  Start();
  Place7();
  EXPECT_FALSE(RunGame().has_value());
  const auto before = Cells();
  const int row = M().CursorRowNow(), column = M().CursorColumnNow();
  const bool shown = M().CursorShown();

  for (const char* typed : {"", "1"}) {
    Start();
    Place7();
    if (!GetParam()) M().Keys(typed);
    M().Key(kEscKey).Click(50, 12).Key('x');
    EXPECT_FALSE(RunGame().has_value());
    EXPECT_EQ(Cells(), before) << "typed '" << typed << "'\n" << M().Dump();
    EXPECT_EQ(M().CursorRowNow(), row);
    EXPECT_EQ(M().CursorColumnNow(), column);
    EXPECT_EQ(M().CursorShown(), shown);
    EXPECT_EQ(Rejections(), 0);
  }
}

TEST_P(Boss, TheGameGoesOnWithTheSameTopCard) {
  Start();
  Place7();
  M().Key(kEscKey).Key(' ');
  if (GetParam())
    M().Key('5');
  else
    M().Keys("5\r");
  EXPECT_FALSE(RunGame().has_value());
  so_far.placed = {7, 5};
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
}

TEST_P(Boss, AnExtendedKeyEndsItWhole) {
  Start();
  // PgDn's scan code is the letter Q: it must not quit the game afterwards.
  M().Key(kEscKey).ExtendedKey(81);
  if (GetParam())
    M().Key('5');
  else
    M().Keys("5\r");
  EXPECT_FALSE(RunGame().has_value());
  so_far.placed = {5};
  EXPECT_TRUE(SameScreen(M(), PlayScreenModel(settings.colours, so_far)));
  EXPECT_EQ(Rejections(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeysAndMouse, Boss, ::testing::Bool());

}  // namespace
}  // namespace tally::testing

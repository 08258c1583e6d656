#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/mouse_services.hpp"
#include "flow_screens.hpp"

namespace tally::testing {
namespace {

// --- the title screen ----------------------------------------------------------

struct LogoCard {
  int column;
  const char* letter;
  bool raised;
};

// The logo from its card shapes: four rows per card, top, letter, blank,
// bottom, every other card one row higher. Each row's pieces run from the
// first to the last card that has a piece there.
void PutLogoBand(ExpectedScreen& e, int first_row, const std::vector<LogoCard>& cards, int attribute) {
  for (int row = first_row; row <= first_row + 4; ++row) {
    int first = 0, last = 0;
    std::vector<std::pair<int, std::string>> pieces;
    for (const auto& card : cards) {
      const int piece = row - first_row - (card.raised ? 0 : 1);
      if (piece < 0 || piece > 3) continue;
      const std::string shapes[4] = {"┌───┐", std::string("│ ") + card.letter + " │", "│   │", "└───┘"};
      pieces.emplace_back(card.column, shapes[piece]);
      if (first == 0) first = card.column;
      last = card.column + 4;
    }
    e.Put(row, first, std::string(static_cast<std::size_t>(last - first + 1), ' '), attribute);
    for (const auto& [column, text] : pieces) e.Put(row, column, text, attribute);
  }
}

// A centred line the game chose itself: present, and centred on its row.
void PutOwnCentredLine(ExpectedScreen& e, const HeadlessPlatform& m, int row, int first, int last, int attribute) {
  int begin = first;
  while (begin <= last && m.CharAt(row, begin) == ' ') ++begin;
  int end = last;
  while (end >= begin && m.CharAt(row, end) == ' ') --end;
  ASSERT_LE(begin, end) << "row " << row << " is empty";
  const std::string text = m.Text(row, begin, end);
  const int length = end - begin + 1;
  EXPECT_EQ(begin, 40 - length / 2) << "row " << row << " is not centred: " << text;
  e.Put(row, 40 - length / 2, text, attribute);
}

ExpectedScreen TitleScreenModel(const ColourSchemeRecord& s, const HeadlessPlatform& m) {
  ExpectedScreen e(s.NormalAttribute);
  const int bright = s.HighlightAttribute;
  PutLogoBand(e, 1, {{28, "T", true}, {33, "A", false}, {38, "L", true}, {43, "L", false}, {48, "Y", true}}, bright);
  PutLogoBand(e, 6,
              {{23, "M", false},
               {28, "O", true},
               {33, "S", false},
               {38, "A", true},
               {43, "I", false},
               {48, "C", true},
               {53, "S", false}},
              bright);
  e.Put(12, 31, "A Game Of Solitaire", bright);
  e.Put(13, 34, "Version 1.23", bright);
  for (int row = 15; row <= 18; ++row) PutOwnCentredLine(e, m, row, 1, 80, s.NormalAttribute);
  e.Frame(19, 1, 24, 80, 4, bright);
  for (int row = 20; row <= 23; ++row) PutOwnCentredLine(e, m, row, 2, 79, s.NormalAttribute);
  return e;
}

// The menu's answer as the test names it: the chosen system's id, or
// "instructions".
std::string ChosenId(const PointsSystem* system) { return system != nullptr ? system->id : "instructions"; }

class TitleScreen : public FlowGame {
 protected:
  void Draw() {
    console.SetColours(settings.colours.NormalForeground, settings.colours.NormalBackground);
    console.ClearScreen();
    DrawTitleScreen(console, settings.colours);
  }
  std::optional<std::string> Menu() {
    try {
      return ChosenId(TitleMenu(console, settings));
    } catch (const ScriptExhausted&) {
      return std::nullopt;
    }
  }
};

class TitleScreenSchemes : public TitleScreen, public ::testing::WithParamInterface<const char*> {};

TEST_P(TitleScreenSchemes, EveryCellOfTheTitleScreen) {
  Boot(false, GetParam());
  Draw();
  EXPECT_TRUE(SameScreen(M(), TitleScreenModel(settings.colours, M())));
}

TEST_P(TitleScreenSchemes, MenuQuestionOnRowTwentyFiveWithTheCursorAfterIt) {
  Boot(false, GetParam());
  Draw();
  ExpectedScreen e = TitleScreenModel(settings.colours, M());
  e.Put(25, 14, "Instructions, American play, or English play (I/A/E)?", settings.colours.NormalAttribute);
  EXPECT_FALSE(Menu().has_value());
  EXPECT_TRUE(SameScreen(M(), e));
  EXPECT_EQ(M().CharAt(25, 60), 'I');
  EXPECT_EQ(M().CharAt(25, 62), 'A');
  EXPECT_EQ(M().CharAt(25, 64), 'E');
  EXPECT_EQ(M().CursorRowNow(), 25);
  EXPECT_EQ(M().CursorColumnNow(), 68);
  EXPECT_TRUE(M().CursorShown());
}

INSTANTIATE_TEST_SUITE_P(ColourAndMonochrome, TitleScreenSchemes, ::testing::Values("", "/M"));

TEST_F(TitleScreen, CreditsAndNoticeSpeakOfThisGame) {
  Draw();
  std::string all;
  for (int row = 15; row <= 23; ++row) all += M().Text(row) + "\n";
  EXPECT_NE(all.find("Tally Mosaics"), std::string::npos) << all;
}

// --- the menu's decisions --------------------------------------------------------

struct MenuCase {
  const char* name;
  bool mouse;
  std::function<void(HeadlessPlatform&)> script;
  const char* choice;  // the id of the system chosen, or "instructions"
  int rejections;
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuDecisions : public TitleScreen, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuDecisions, KeysAndClicksInTheirOrder) {
  const MenuCase& c = GetParam();
  Boot(c.mouse);
  Draw();
  c.script(M());
  const auto choice = Menu();
  ASSERT_TRUE(choice.has_value()) << c.name << ": the menu was still waiting";
  EXPECT_EQ(*choice, c.choice) << c.name;
  EXPECT_EQ(Rejections(), c.rejections) << c.name;
  EXPECT_EQ(M().Text(25, 14, 66), "Instructions, American play, or English play (I/A/E)?") << c.name;
}

using H = HeadlessPlatform;
const MenuCase kMenuCases[] = {
    {"A", false, [](H& m) { m.Key('A'); }, "american", 0},
    {"a", false, [](H& m) { m.Key('a'); }, "american", 0},
    {"E", false, [](H& m) { m.Key('E'); }, "english", 0},
    {"e", false, [](H& m) { m.Key('e'); }, "english", 0},
    {"I", false, [](H& m) { m.Key('I'); }, "instructions", 0},
    {"i", false, [](H& m) { m.Key('i'); }, "instructions", 0},
    {"other keys", false, [](H& m) { m.Key(kEnterKey).Key(kEscKey).Key('Q').Key('5').Key('/').Key('e'); },
     "english", 5},
    {"PgUp", false, [](H& m) { m.ExtendedKey(73); }, "instructions", 1},
    {"PgDn", false, [](H& m) { m.ExtendedKey(81).Key('a'); }, "american", 2},
    {"clicks without a mouse", false, [](H& m) { m.Click(62, 25).Key('e'); }, "english", 0},
    {"click A", true, [](H& m) { m.Click(62, 25); }, "american", 0},
    {"click E", true, [](H& m) { m.Click(64, 25); }, "english", 0},
    {"click I", true, [](H& m) { m.Click(60, 25); }, "instructions", 0},
    {"slashes", true, [](H& m) { m.Click(61, 25).Click(63, 25).Click(62, 25); }, "american", 2},
    {"keys with a mouse", true, [](H& m) { m.Key('x').Key('e'); }, "english", 1},
    {"i with a mouse", true, [](H& m) { m.Key('i'); }, "instructions", 0},
    {"PgUp with a mouse", true, [](H& m) { m.ExtendedKey(73).Key('a'); }, "american", 1},
    {"press where the pointer was put", true, [](H& m) { m.Press().Release(); }, "instructions", 0},
    {"beyond E", true, [](H& m) { m.Click(75, 25); }, "english", 0},
    {"far from the menu", true, [](H& m) { m.Click(10, 3); }, "instructions", 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, MenuDecisions, ::testing::ValuesIn(kMenuCases),
                         [](const auto& param_info) { return "case" + std::to_string(param_info.index); });

TEST_F(TitleScreen, MenuChoiceNamesTheScoringSystem) {
  Draw();
  M().Key('e');
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "english");
  M().Key('i');
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "instructions");
  M().Key('a');
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "american");
}

// The menu takes the keys of the systems it is given: a third one by its key
// alone (the question, unchanged, shows no letter of it to click), while the
// letters of the question still choose their own systems.
TEST_F(TitleScreen, TheMenuTakesTheKeysOfItsSystems) {
  Boot(true);
  const PointsSystems three({BuiltInPointsSystems().All()[0], BuiltInPointsSystems().All()[1],
                             {"tally", "Tally", 'T', {{0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}}, "tmosaics.sct", "tally.tmv"}});
  Draw();
  M().Key('t').Key('i');
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "instructions") << "T is no key of the game's own two";
  EXPECT_EQ(Rejections(), 1);
  settings.points_systems = &three;
  M().Key('t').Click(64, 25).Click(62, 25).Key('i');
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "tally");
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "english");
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "american");
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "instructions");
  EXPECT_EQ(Rejections(), 1);
  EXPECT_EQ(M().Text(25, 14, 66), "Instructions, American play, or English play (I/A/E)?");
}

TEST_F(TitleScreen, WithAMouseThePointerIsAnInverseBlockConfinedToTheLetters) {
  Boot(true);
  Draw();
  SetTextPointer(console, -1, -1);
  EXPECT_FALSE(Menu().has_value());
  EXPECT_EQ(M().ScreenMask(), 0x77FF);
  EXPECT_EQ(M().PointerMask(), 0x7700);
  EXPECT_TRUE(M().PointerShown());
  EXPECT_EQ(M().PointerX(), 8 * 59);  // column 60
  EXPECT_EQ(M().PointerY(), 8 * 24);  // row 25
}

TEST_F(TitleScreen, AfterARejectionThePointerIsSetUpAnew) {
  Boot(true);
  Draw();
  M().Click(63, 25);
  EXPECT_FALSE(Menu().has_value());
  EXPECT_EQ(Rejections(), 1);
  EXPECT_EQ(M().PointerX(), 8 * 59);
  EXPECT_EQ(M().PointerY(), 8 * 24);
}

// --- the instructions page --------------------------------------------------------

const char* const kInstructionRows[25] = {
    nullptr,
    nullptr,
    nullptr,
    "Tally Mosaics is a one-deck solitaire in which 25 cards are drawn from the",
    "deck one by one, and placed to best advantage on a table of five rows of",
    "five cards each.  The object is to make as high a score as possible in the",
    "ten poker hands formed by the five rows and five columns.  For your",
    "convenience, a chart is displayed in the 'Scoring' box which shows the",
    "points given for each possible poker hand.",
    nullptr,
    "There are two scoring methods: the American system, which is based on the",
    "relative likelihood of the hands in regular poker, and the English system,",
    "which is based on the the relative difficulty of forming the hands in Tally",
    "Mosaics.  You may choose the scoring method from the main screen.",
    nullptr,
    "During play, you are shown 25 cards (the deck), of which only the top card",
    "is visible.  On the right side of the screen is the table of possible card",
    "positions (1-25).  If you are using a mouse, position the cursor over the",
    "desired card position and press either mouse button.  If you don't have a",
    "mouse, type a number from 1 to 25 and press Enter.  You may also press 'Q'",
    "to quit, or press Esc (the 'boss switch') to bring up a (hopefully) safe",
    "screen.  Press any key to return to the game.",
    nullptr,
    nullptr,
};

ExpectedScreen InstructionsModel(const ColourSchemeRecord& s) {
  ExpectedScreen e(s.NormalAttribute);
  e.Frame(1, 1, 24, 80, 1, s.NormalAttribute);
  e.Put(1, 27, " T A L L Y   M O S A I C S ", s.HeadingAttribute);
  for (int row = 1; row < 25; ++row)
    if (kInstructionRows[row] != nullptr) e.Put(row, 3, kInstructionRows[row], s.NormalAttribute);
  e.Put(25, 32, "Press any key ...", s.NormalAttribute);
  return e;
}

class Instructions : public TitleScreen {
 protected:
  bool Show() {
    try {
      ShowInstructions(console, settings.colours);
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
};

TEST_F(Instructions, EveryCellOfThePageInBothSchemes) {
  for (const char* tail : {"", "/M"}) {
    Boot(false, tail);
    Draw();
    EXPECT_FALSE(Show());
    EXPECT_TRUE(SameScreen(M(), InstructionsModel(settings.colours))) << tail;
    EXPECT_EQ(M().CursorRowNow(), 25);
    EXPECT_EQ(M().CursorColumnNow(), 50);
    EXPECT_TRUE(M().CursorShown());
  }
}

TEST_F(Instructions, AnyKeyLeavesThePage) {
  for (char key : {'x', kEscKey, kEnterKey, 'A', ' '}) {
    M().Key(key);
    EXPECT_TRUE(Show()) << int{key};
    EXPECT_TRUE(M().ScriptDone());
  }
  EXPECT_EQ(Rejections(), 0);
}

TEST_F(Instructions, AnExtendedKeyLeavesThePageWhole) {
  // F7 and Ins have the scan codes of the letters A and R; neither may
  // answer the menu that follows.
  M().ExtendedKey(65).Key('e');
  EXPECT_TRUE(Show());
  Draw();
  EXPECT_EQ(ChosenId(TitleMenu(console, settings)), "english");
  EXPECT_EQ(Rejections(), 0);
}

TEST_F(Instructions, WithAMouseAKeyOrAClickLeavesThePage) {
  Boot(true);
  M().Click(10, 10);
  EXPECT_TRUE(Show());
  EXPECT_EQ(M().PointerY(), 8 * 24);  // confined to row 25 ...
  EXPECT_EQ(M().PointerX(), 8 * 31);  // ... columns 32 to 48
  M().Key('z');
  EXPECT_TRUE(Show());
  EXPECT_FALSE(Show());
  EXPECT_EQ(M().PointerX(), 8 * 31);  // placed on column 32 of row 25
  EXPECT_EQ(M().PointerY(), 8 * 24);
  EXPECT_TRUE(SameScreen(M(), InstructionsModel(settings.colours)));
}

TEST_F(Instructions, TheTitleScreenComesBackWholeAfterThePage) {
  BootFixed();
  M().Key('i').Key('q');
  EXPECT_FALSE(RunPass().has_value());
  ExpectedScreen e = TitleScreenModel(settings.colours, M());
  e.Put(25, 14, "Instructions, American play, or English play (I/A/E)?", settings.colours.NormalAttribute);
  EXPECT_TRUE(SameScreen(M(), e));
}

}  // namespace
}  // namespace tally::testing

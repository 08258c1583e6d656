// The end of a scored game on the headless machine: qualifying or not, the
// name entry, the drive check and the save, up to the list.
#include <gtest/gtest.h>

#include "high_score_screen.hpp"
#include "platform/code_page.hpp"
#include "platform/program_end.hpp"

namespace tally::testing {
namespace {

// The prompt is 54 characters long, so the name starts in column 55, and the 14 placeholders end
// in column 68.
const std::string kPrompt = "Your score is in the top 10.  Please enter your name: ";
// One placeholder for each character a name may have. In UTF-8 each takes three bytes, which is
// why substr below counts in threes.
const std::string kPlaceholders = "░░░░░░░░░░░░░░";
const std::string kSorry = "Sorry, your score did not make the top 10.";
const std::string kPressAnyKey = "Press any key to see the high scores.";
const std::string kNotReady = "The drive is not ready!";
const std::string kRetry = "Press any key to retry, or Esc to continue without saving scores to disk.";

using HighScoreStepTest = HighScoreScreen;

// --- qualifying and the name entry --------------------------------------------

TEST_F(HighScoreStepTest, AQualifyingTotalIsEnteredSortedInAndSaved) {
  HighScoreTable table{};
  table[0] = Entry("Ann", "12-01-1989", 100);
  table[1] = Entry("Bob", "12-02-1989", 50);
  table[2] = Entry("Cy", "12-03-1989", 20);
  Store("tmosaics.sca", table);
  M().Keys("Sam\r");
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);

  // The prompt as the player first saw it.
  ASSERT_FALSE(keyboard->moments.empty());
  const Moment& asked = keyboard->moments.front();
  EXPECT_EQ(asked.row25, kPrompt + kPlaceholders + Spaces(12));
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(asked.attributes25[static_cast<std::size_t>(c - 1)], c <= 68 ? 0x31 : 0x30) << "column " << c;
  EXPECT_EQ(asked.cursor_row, 25);
  EXPECT_EQ(asked.cursor_column, 55);
  EXPECT_TRUE(asked.cursor_shown);
  // What was typed went over the placeholders in the prompt's colours.
  ExpectCells(25, 55, "Sam" + kPlaceholders.substr(0, 11 * 3), 0x31);

  EXPECT_EQ(player_name, "Sam");
  HighScoreTable expected = table;
  expected[3] = expected[2];
  expected[2] = expected[1];
  expected[1] = Entry("Sam", "12-21-1989", 60);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(expected));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33);
  EXPECT_EQ(M().Files().count("tmosaics.sce"), 0u);
  EXPECT_TRUE(M().Log().empty()) << "no tone and no beep on the way";
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{2});
  EXPECT_TRUE(M().ScriptDone());
}

TEST_F(HighScoreStepTest, TheEnglishTableHasItsOwnFile) {
  scoring_system = BuiltInPointsSystems().WithId("english");
  Store("tmosaics.sca", FullTable());
  M().Keys("Eve\r");
  HighScoreStep(console, Drive(), settings.colours, 3, *scoring_system, *settings.points_systems, player_name);
  HighScoreTable expected{};
  expected[0] = Entry("Eve", "12-21-1989", 3);
  EXPECT_EQ(Stored("tmosaics.sce"), ScoreRecordsText(expected));
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(FullTable()));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33) << "the other table's file is not touched";
}

TEST_F(HighScoreStepTest, AQuotedNameKeepsItsLeadingBlanksAndComma) {
  M().Keys("  \"  Smith, J\"  \r");
  HighScoreStep(console, Drive(), settings.colours, 42, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(player_name, "  Smith, J");
  EXPECT_EQ(Stored("tmosaics.sca").substr(0, 30), "\"  Smith, J\",\"12-21-1989\",42\r\n");
  EXPECT_EQ(LoadHighScores(*console.Devices().files, "tmosaics.sca")[0].name, "  Smith, J");
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kBeep), 0);
  ExpectCells(12, 3, " 1.   Smith, J", ListAttribute(true));
}

struct NameCase {
  const char* typed;
  const char* name;  // null when refused
};

class NameEntry : public HighScoreScreen, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameEntry, AcceptsOneTo14CharactersWithoutQuotes) {
  const NameCase& c = GetParam();
  const bool accepted = c.name != nullptr;
  M().Keys(std::string(c.typed) + "\r");
  if (!accepted) M().Keys("Pat\r");
  EXPECT_EQ(ReadPlayerName(console, settings.colours), accepted ? std::string(c.name) : "Pat");
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kBeep), accepted ? 0 : 1);
  // A refused name gets the whole prompt drawn again.
  EXPECT_EQ(WaitsShowing(kPrompt + kPlaceholders), accepted ? 1 : 2);
  EXPECT_TRUE(M().ScriptDone());
}

// Length is judged after the quotes and outer blanks are gone: "ABCDEFGHIJKLM " in quotes is 16
// characters typed but a name of 14. Blanks alone are refused when bare, yet count as a name after
// an opening quote, even one that is never closed. A quote inside an unquoted name is refused. The
// \x89 is a single byte, and the escape ends at the apostrophe because that is no hex digit.
INSTANTIATE_TEST_SUITE_P(Names, NameEntry,
                         ::testing::Values(NameCase{"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
                                           NameCase{"ABCDEFGHIJKLMNO", nullptr}, NameCase{"Q", "Q"},
                                           NameCase{"  Q  ", "Q"}, NameCase{"", nullptr}, NameCase{"    ", nullptr},
                                           NameCase{"\t \t", nullptr}, NameCase{"\"\"", nullptr},
                                           NameCase{"\"ABCDEFGHIJKLMNO\"", nullptr},
                                           NameCase{"\"ABCDEFGHIJKLM \"", "ABCDEFGHIJKLM "},
                                           NameCase{"\"   ", "   "}, NameCase{"Sam\"s", nullptr},
                                           NameCase{"Zo\x89's", "Zo\x89's"}));

TEST_F(HighScoreStepTest, ACommaOutsideQuotesAsksForTheLineAgainWithoutABeep) {
  M().Keys("Smith, J\rPat\r");
  EXPECT_EQ(ReadPlayerName(console, settings.colours), "Pat");
  EXPECT_NE(FirstWaitShowing("Redo from start"), nullptr);
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kBeep), 0);
}

TEST_F(HighScoreStepTest, TheNameEntryBeepsInQuietModeToo) {
  settings.quiet = true;
  M().Keys("\rPat\r");
  EXPECT_EQ(ReadPlayerName(console, settings.colours), "Pat");
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kBeep), 1);
}

// --- ranks ----------------------------------------------------------------------

TEST_F(HighScoreStepTest, ATotalEqualToTheTenthTakesTheTenthPlace) {
  Store("tmosaics.sca", FullTable());
  M().Keys("Tie\r");
  HighScoreStep(console, Drive(), settings.colours, 10, *scoring_system, *settings.points_systems, player_name);
  HighScoreTable expected = FullTable();
  expected[9] = Entry("Tie", "12-21-1989", 10);
  EXPECT_EQ(StoredTable("tmosaics.sca"), expected);
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{10});
}

TEST_F(HighScoreStepTest, ANewEntryGoesBelowEveryOlderOneWithItsScore) {
  HighScoreTable table = FullTable();
  table[3] = Entry("A", "01-01-1990", 70);  // ranks 3 and 4 both score 70 now
  table[8] = Entry("C", "01-01-1990", 10);  // ranks 9 and 10 both score 10
  Store("tmosaics.sca", table);
  M().Keys("New\r");
  HighScoreStep(console, Drive(), settings.colours, 70, *scoring_system, *settings.points_systems, player_name);
  HighScoreTable expected = table;
  // 100 90 70(P3) 70(A) 70(New) 60 50 40 30 10(C); P10 is dropped.
  for (int k = 9; k > 4; --k) expected[k] = expected[k - 1];
  expected[4] = Entry("New", "12-21-1989", 70);
  EXPECT_EQ(StoredTable("tmosaics.sca"), expected);
  EXPECT_EQ(StoredTable("tmosaics.sca")[9].name, "C");
}

TEST_F(HighScoreStepTest, ATotalOfNothingIntoEmptyEntriesStaysTenth) {
  M().Keys("Zed\r");
  HighScoreStep(console, Drive(), settings.colours, 0, *scoring_system, *settings.points_systems, player_name);
  HighScoreTable expected{};
  expected[9] = Entry("Zed", "12-21-1989", 0);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(expected));
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{10});
  ExpectCells(21, 3, "10. Zed", ListAttribute(true));
}

TEST_F(HighScoreStepTest, AnyTotalAboveNothingPassesTheEmptyEntries) {
  HighScoreTable table{};
  table[0] = Entry("Ann", "12-01-1989", 100);
  table[1] = Entry("Bob", "12-02-1989", 50);
  Store("tmosaics.sca", table);
  M().Keys("Low\r");
  HighScoreStep(console, Drive(), settings.colours, 1, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(StoredTable("tmosaics.sca")[2], Entry("Low", "12-21-1989", 1));
  EXPECT_EQ(StoredTable("tmosaics.sca")[3], HighScoreEntry{});
}

TEST(SortHighScores, SortsATableLoadedOutOfOrderAndKeepsTiesInOrder) {
  HighScoreTable table{};
  const int scores[10] = {5, 50, 5, 500, -3, 50, 0, 7, 50, 0};
  // Each entry is named by its starting place, a to j, so the joined names show where everything
  // went. The three 50s must come out as b, f, i, the 5s as a, c and the 0s as g, j; the negative
  // score goes last.
  for (int k = 0; k < 10; ++k) table[k] = Entry(std::string(1, static_cast<char>('a' + k)), "d", scores[k]);
  SortHighScores(table);
  std::string order;
  for (const auto& e : table) order += e.name;
  EXPECT_EQ(order, "dbfihacgje");
}

TEST(InsertHighScore, ReplacesTheTenthAndSorts) {
  HighScoreTable table = FullTable();
  // P10 is replaced before the sort and the other nine each move down one place, so index 9 ends
  // up with P9 and its 20.
  InsertHighScore(table, "Top", "12-21-1989", 500);
  EXPECT_EQ(table[0], Entry("Top", "12-21-1989", 500));
  EXPECT_EQ(table[9].name, "P9");
  for (int k = 1; k < 10; ++k) EXPECT_EQ(table[k].score, 100 - 10 * (k - 1));
}

// --- the refusal path -------------------------------------------------------------

TEST_F(HighScoreStepTest, ALowerTotalIsRefusedAndNothingIsSaved) {
  settings.quiet = true;  // the refusal's tone sounds all the same
  player_name = "Earlier";
  Store("tmosaics.sca", FullTable(), 33);
  M().Idle(2.5).Key('x');
  const double start = M().Now();
  HighScoreStep(console, Drive(), settings.colours, 9, *scoring_system, *settings.points_systems, player_name);

  ASSERT_EQ(M().Tones().size(), 1u);
  EXPECT_EQ(M().Tones()[0].hertz, 100);
  EXPECT_EQ(M().Tones()[0].ticks, 5);
  const Moment* sorry = FirstWaitShowing(kSorry);
  ASSERT_NE(sorry, nullptr);
  EXPECT_EQ(sorry->row25, Spaces(18) + kSorry + Spaces(20));
  EXPECT_EQ(sorry->attributes25, std::vector<int>(80, 0x30));
  const Moment* press = FirstWaitShowing(kPressAnyKey);
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->row25, Spaces(21) + kPressAnyKey + Spaces(22));
  EXPECT_NEAR(press->at - start, 2.0, 0.3) << "the message follows a two-second pause";
  EXPECT_EQ(press->cursor_row, 25);
  EXPECT_EQ(press->cursor_column, 60);
  EXPECT_TRUE(press->cursor_shown);

  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(FullTable()));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 0) << "the load made it normal";
  EXPECT_EQ(player_name, "Earlier");
  EXPECT_TRUE(BlinkingRanks().empty());
  EXPECT_TRUE(M().ScriptDone());
}

TEST_F(HighScoreStepTest, AKeyDuringThePauseAlsoAnswersTheWait) {
  Store("tmosaics.sca", FullTable());
  M().Idle(0.5).Key('k');
  const double start = M().Now();
  HighScoreStep(console, Drive(), settings.colours, 9, *scoring_system, *settings.points_systems, player_name);
  EXPECT_LT(M().Now() - start, 1.0);
  EXPECT_EQ(FirstWaitShowing(kPressAnyKey), nullptr) << "the message shows only for an instant";
  EXPECT_TRUE(M().ScriptDone());
  EXPECT_EQ(M().Text(25), Spaces(21) + kPressAnyKey + Spaces(22));
}

TEST_F(HighScoreStepTest, AnExtendedKeyAtTheRefusalIsTakenWhole) {
  Store("tmosaics.sca", FullTable());
  M().Idle(3).ExtendedKey(0x48);
  HighScoreStep(console, Drive(), settings.colours, 9, *scoring_system, *settings.points_systems, player_name);
  EXPECT_FALSE(M().KeyWaiting()) << "no scan code is left for the next question";
}

TEST_F(HighScoreStepTest, WithAMouseAClickOnTheMessageGoesOn) {
  Reboot(true);
  Store("tmosaics.sca", FullTable());
  M().Idle(3).Click(10, 3);  // the driver keeps the pointer on the strip
  HighScoreStep(console, Drive(), settings.colours, 9, *scoring_system, *settings.points_systems, player_name);
  const Moment* press = FirstWaitShowing(kPressAnyKey);
  ASSERT_NE(press, nullptr);
  EXPECT_EQ(press->pointer_x, 8 * 21) << "the left end of the strip, column 22";
  EXPECT_EQ(press->pointer_y, 8 * 24);
  EXPECT_EQ(M().PointerX(), 8 * 21);
  EXPECT_EQ(M().PointerY(), 8 * 24);
  EXPECT_EQ(M().ScriptLeft(), 1u) << "only the button's release is still to come";
  EXPECT_FALSE(M().PointerShown());
}

TEST_F(HighScoreStepTest, WithAMouseAKeyGoesOnToo) {
  Reboot(true);
  Store("tmosaics.sca", FullTable());
  M().Idle(3).Key(' ');
  HighScoreStep(console, Drive(), settings.colours, 9, *scoring_system, *settings.points_systems, player_name);
  EXPECT_TRUE(M().ScriptDone());
}

// --- the drive check --------------------------------------------------------------

TEST_F(HighScoreStepTest, ADriveNotReadyIsProbedAgainAfterAKeyAndThenSaved) {
  Store("tmosaics.sca", HighScoreTable{}, 0);
  M().directory_writable = false;
  int warnings = 0;
  keyboard->before_wait = [&](const Moment& m) {
    if (m.row24.find(kNotReady) != std::string::npos && ++warnings == 2) M().directory_writable = true;
  };
  M().Keys("Sam\r").Key('r').Key('r');
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);

  const Moment* warning = FirstWaitShowing(kNotReady, 24);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->row24, Spaces(28) + kNotReady + Spaces(29));
  for (int c = 29; c <= 51; ++c) EXPECT_EQ(warning->attributes24[static_cast<std::size_t>(c - 1)], 0xB0) << "blinking, column " << c;
  EXPECT_EQ(warning->row25, Spaces(3) + kRetry + Spaces(4));
  for (int c = 1; c <= 80; ++c)
    EXPECT_EQ(warning->attributes25[static_cast<std::size_t>(c - 1)], c >= 4 && c <= 76 ? 0x31 : 0x30) << "column " << c;

  const auto tones = M().Tones();
  ASSERT_EQ(tones.size(), 2u);
  for (const auto& tone : tones) {
    EXPECT_EQ(tone.hertz, 100);
    EXPECT_EQ(tone.ticks, 3);
  }
  HighScoreTable expected{};
  expected[0] = Entry("Sam", "12-21-1989", 60);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(expected));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33);
  // The warning is gone: row 24 blank, the message line cleared.
  EXPECT_EQ(M().Text(24), Spaces(80));
  for (int c = 25; c <= 64; ++c) EXPECT_EQ(M().AttrAt(24, c), 0x30);
  EXPECT_EQ(M().Text(25), Spaces(80));
  EXPECT_TRUE(M().ScriptDone()) << "once ready, saved without a further key";
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{1});
}

TEST_F(HighScoreStepTest, EscAtTheWarningListsTheEntryButLeavesTheFile) {
  Store("tmosaics.sca", FullTable(), 33);
  M().directory_writable = false;
  M().Keys("Sam\r").Key(kEscKey);
  HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(FullTable()));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 0);
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{5});
  ExpectCells(16, 3, " 5. Sam", ListAttribute(true));
  EXPECT_EQ(player_name, "Sam");

  // At the next game end the table comes from the file again.
  M().Idle(3).Key('x');
  HighScoreStep(console, Drive(), settings.colours, 5, *scoring_system, *settings.points_systems, player_name);
  EXPECT_TRUE(BlinkingRanks().empty());
  ExpectCells(16, 3, " 5. P5", ListAttribute(false));
}

TEST_F(HighScoreStepTest, TheWarningWaitsForAKeyEvenWithAMouse) {
  Reboot(true);
  Store("tmosaics.sca", FullTable(), 0);
  M().directory_writable = false;
  M().Keys("Sam\r").Click(40, 25).Click(10, 24).Key(kEscKey);
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(M().Tones().size(), 1u) << "a click is no answer to the warning";
  EXPECT_TRUE(M().ScriptDone());
}

TEST_F(HighScoreStepTest, AnExtendedKeyAtTheWarningRetriesOnce) {
  Store("tmosaics.sca", FullTable(), 0);
  M().directory_writable = false;
  M().Keys("Sam\r").ExtendedKey(0x1B).Key(kEscKey);  // a scan code of 27 is not Esc
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(M().Tones().size(), 2u);
  EXPECT_TRUE(M().ScriptDone());
}

TEST_F(HighScoreStepTest, TheWarningBlinksInTheMonochromeSchemeToo) {
  Reboot(false, "/M");
  M().directory_writable = false;
  M().Files()["tmosaics.sca"] = {"", 0};
  M().Keys("Sam\r").Key(kEscKey);
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);
  const Moment* warning = FirstWaitShowing(kNotReady, 24);
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->attributes24[28], 0x8E);  // colour 30: blinking 14 on black
  EXPECT_EQ(warning->attributes25[3], 0x0F);
  EXPECT_EQ(warning->attributes25[2], 0x07);
}

TEST_F(HighScoreStepTest, AnEntryMadeBeforeMidnightNoLongerBlinksAfterIt) {
  M().SetLocalTime({1989, 12, 31}, 86400 - 30);
  Store("tmosaics.sca", HighScoreTable{}, 0);
  M().directory_writable = false;
  M().Keys("Sam\r").Idle(60).Key(kEscKey);
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(console.TodayText(), "01-01-1990");
  ExpectCells(12, 3, " 1. Sam", ListAttribute(false));
  ExpectCells(12, 23, "12-31-1989", ListAttribute(false));
}

// The score files are the ones the step is handed, whatever the console's
// machine holds; without any the game cannot go on.
TEST_F(HighScoreStepTest, TheScoresGoToTheFilesTheStepIsHanded) {
  HeadlessPlatform other;
  other.Files()["tmosaics.sca"] = {ScoreRecordsText(FullTable()), 33};
  Store("tmosaics.sca", HighScoreTable{}, 33);
  M().directory_writable = false;  // the console's own would take the warning
  M().Keys("Sam\r");
  EXPECT_TRUE(
      HighScoreStep(console, &other, settings.colours, 95, *scoring_system, *settings.points_systems, player_name));
  HighScoreTable expected = FullTable();
  InsertHighScore(expected, "Sam", "12-21-1989", 95);
  EXPECT_EQ(other.Files()["tmosaics.sca"].bytes, ScoreRecordsText(expected));
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(HighScoreTable{}));
  EXPECT_EQ(FirstWaitShowing(kNotReady, 24), nullptr);
  EXPECT_TRUE(M().ScriptDone());

  try {
    HighScoreStep(console, nullptr, settings.colours, 95, *scoring_system, *settings.points_systems, player_name);
    ADD_FAILURE() << "the step went on without files";
  } catch (const FatalError& failure) {
    EXPECT_STREQ(failure.what(), "tmosaics.sca: no file system");
  }
}

// --- saves that fail, and saves that meet another game's ---------------------------

// A score file that cannot be created (a directory the player may not
// write) no longer ends the game after 25 cards: the entry is taken, the
// drive warning offers a retry, and after Esc the list shows the entry.
TEST_F(HighScoreStepTest, AScoreFileThatCannotBeCreatedTakesTheWarning) {
  M().directory_writable = false;
  M().Keys("Sam\r").Key(kEscKey);
  HighScoreStep(console, Drive(), settings.colours, 60, *scoring_system, *settings.points_systems, player_name);
  ASSERT_NE(FirstWaitShowing(kNotReady, 24), nullptr);
  EXPECT_TRUE(M().Files().empty());
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{1});
  ExpectCells(12, 3, " 1. Sam", ListAttribute(true));
  EXPECT_TRUE(M().ScriptDone());
}

// A disk that takes the probe's empty file but not the save (full, over
// quota, an I/O error, a file too large): the same warning; a key tries the
// probe and the save again, Esc goes on with the entry listed, unsaved, and
// the old file exactly as it was.
TEST_F(HighScoreStepTest, ASaveThatFailsTakesTheWarningAndAKeyTriesAgain) {
  for (const char* failure : {"No space left on device", "Disk quota exceeded", "Input/output error",
                              "File too large", "Read-only file system"}) {
    SCOPED_TRACE(failure);
    Reboot(false);
    Store("tmosaics.sca", FullTable(), 33);
    M().fail_writes_after = 10;
    M().write_failure = failure;
    M().Keys("Sam\r").Key('r').Key(kEscKey);
    HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
    EXPECT_EQ(M().Tones().size(), 2u) << "the warning twice";
    EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(FullTable()));
    EXPECT_EQ(BlinkingRanks(), std::vector<int>{5});
    ExpectCells(16, 3, " 5. Sam", ListAttribute(true));
    ExpectCells(17, 3, " 6. P5", ListAttribute(false));
    EXPECT_EQ(M().Text(24), Spaces(80));
    EXPECT_TRUE(M().ScriptDone());
  }

  // Once the disk has room again, the retry saves without a further key.
  Reboot(false);
  Store("tmosaics.sca", FullTable(), 33);
  M().fail_writes_after = 10;
  keyboard->before_wait = [&](const Moment& m) {
    if (m.row24.find(kNotReady) != std::string::npos) M().fail_writes_after = -1;
  };
  M().Keys("Sam\r").Key('r');
  HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(StoredTable("tmosaics.sca")[4], Entry("Sam", "12-21-1989", 65));
  EXPECT_EQ(M().Files()["tmosaics.sca"].attributes, 33);
  EXPECT_TRUE(M().ScriptDone());
}

// Another game saved between this one's load and its save: the save reads
// the file again and puts the entry into what it holds, so both are kept
// and the list shows the file as saved.
TEST_F(HighScoreStepTest, AGameThatSavedMeanwhileKeepsItsEntry) {
  Store("tmosaics.sca", FullTable(), 33);
  M().before_update = [&] {
    HighScoreTable other = FullTable();
    other[9] = other[8];
    other[8] = other[7];
    other[7] = Entry("Other", "12-21-1989", 35);
    Store("tmosaics.sca", other, 33);
  };
  M().Keys("Sam\r");
  HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
  const HighScoreTable saved = StoredTable("tmosaics.sca");
  EXPECT_EQ(saved[4], Entry("Sam", "12-21-1989", 65));
  EXPECT_EQ(saved[8], Entry("Other", "12-21-1989", 35));
  EXPECT_EQ(saved[9], Entry("P8", "01-01-1990", 30));
  ExpectCells(20, 3, " 9. Other", ListAttribute(false));
  ExpectCells(21, 3, "10. P8", ListAttribute(false));
  EXPECT_EQ(BlinkingRanks(), std::vector<int>{5});

  // When the other game's entries leave this total out of the top ten, the
  // file keeps them all and the list shows it as it is.
  Reboot(false);
  Store("tmosaics.sca", FullTable(), 33);
  HighScoreTable better = FullTable();
  for (auto& entry : better) entry.score = static_cast<std::int16_t>(entry.score + 100);
  M().before_update = [&] { Store("tmosaics.sca", better, 33); };
  M().Keys("Sam\r");
  HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
  EXPECT_EQ(Stored("tmosaics.sca"), ScoreRecordsText(better));
  EXPECT_TRUE(BlinkingRanks().empty());
  ExpectCells(21, 3, "10. P10", ListAttribute(false));
}

// --- a score file the game will not use ---------------------------------------

struct RefusedCase {
  const char* what;
  HeadlessPlatform::StoredFile file;
  std::string not_regular;  // what stands there in place of a regular file
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.what; }

class RefusedScoreFile : public HighScoreScreen, public ::testing::WithParamInterface<RefusedCase> {};

// The finished game is not thrown away for a file it cannot use: the message
// line names the file and says why, a key goes on, and the file is never
// changed. There is no name entry and no list, whatever the total.
TEST_P(RefusedScoreFile, IsNamedOnTheMessageLineAndKeptAsItIs) {
  const RefusedCase& c = GetParam();
  HeadlessPlatform::StoredFile file = c.file;
  file.not_regular = c.not_regular;
  M().Files()["tmosaics.sca"] = file;
  M().Keys("x");
  HighScoreStep(console, Drive(), settings.colours, 400, *scoring_system, *settings.points_systems, player_name);

  const std::string message = std::string(c.message) + ". Press any key";
  ASSERT_LE(message.size(), 79u);
  const Moment* shown = FirstWaitShowing(message);
  ASSERT_NE(shown, nullptr) << "row 25: " << keyboard->moments.back().row25;
  const int first = CentringColumn(message.size());
  EXPECT_EQ(shown->row25, Spaces(static_cast<std::size_t>(first - 1)) + message +
                              Spaces(static_cast<std::size_t>(80 - first + 1) - message.size()));
  EXPECT_EQ(keyboard->moments.size(), 1u) << "one key goes on: no name entry";
  EXPECT_EQ(M().CountOf(LogEntry::Kind::kTone), 1) << "the refusal's low tone";
  EXPECT_TRUE(player_name.empty());
  EXPECT_EQ(M().Files()["tmosaics.sca"].bytes, c.file.bytes);
  // The Scoring box as the scoring of the game left it: no list over it.
  for (int row = 9; row <= 22; ++row) ExpectCells(row, 2, std::string(38, '#'), 0x31);
  EXPECT_TRUE(M().ScriptDone());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedScoreFile,
    ::testing::Values(
        RefusedCase{"a score out of range", {"\"Evil\",\"12-21-1989\",40000\r\n", 0}, "",
                    "tmosaics.sca: record 1 has a score outside -32768..32767"},
        RefusedCase{"a record cut short", {"\"Sam\",\"d\",1\r\n\"Ann\",", 33}, "",
                    "tmosaics.sca: record 2 is cut short before its date"},
        RefusedCase{"a symbolic link in its place", {"", 0}, "a symbolic link",
                    "tmosaics.sca: is a symbolic link, not a regular file; left alone"}));

// A file damaged between the load and the save is refused, not overwritten,
// and the game goes on from the message line.
TEST_F(HighScoreStepTest, AFileDamagedBeforeTheSaveIsRefusedAndKept) {
  Store("tmosaics.sca", FullTable(), 33);
  M().before_update = [&] { M().Files()["tmosaics.sca"] = {"\"Sam\",\"d\",40000\r\n", 0}; };
  M().Keys("Sam\r");
  M().Keys("x");
  HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
  EXPECT_NE(FirstWaitShowing("tmosaics.sca: record 1 has a score outside -32768..32767. Press any key"), nullptr);
  EXPECT_EQ(Stored("tmosaics.sca"), "\"Sam\",\"d\",40000\r\n");
  // The Scoring box as the scoring of the game left it: no list over it.
  for (int row = 9; row <= 22; ++row) ExpectCells(row, 2, std::string(38, '#'), 0x31);
  EXPECT_TRUE(M().ScriptDone());
}

// A reason too long for the message line is cut, the file's name kept whole.
TEST_F(HighScoreStepTest, ARefusalTooLongForTheMessageLineIsCutToFit) {
  M().Files()["tmosaics.sca"] = {"", 0};
  M().Files()["tmosaics.sca"].not_regular = "something that is no regular file " + std::string(100, 'z');
  M().Keys("x");
  HighScoreStep(console, Drive(), settings.colours, 65, *scoring_system, *settings.points_systems, player_name);
  ASSERT_EQ(keyboard->moments.size(), 1u);
  const std::string& row = keyboard->moments.front().row25;
  EXPECT_EQ(row.substr(0, 51), "tmosaics.sca: is something that is no regular file ");
  EXPECT_EQ(row.substr(80 - 19), ".... Press any key ");
}

}  // namespace
}  // namespace tally::testing

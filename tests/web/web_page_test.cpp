// The game's web page in headless Chromium: whole games by keys and by
// clicks, every screen read from the page's cells (the characters and
// the colours the page shows) and compared with the screen models of the
// headless tests and with the headless machine given the same input; the
// boss switch's plain page; a saved list that outlives a reload; the drive
// warning when the browser refuses storage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "devices/tone_timeline.hpp"
#include "cards/game_random.hpp"
#include "coaching/coach.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "flow_screens.hpp"
#include "page_session.hpp"
#include "deals/deal_number.hpp"
#include "flow/game_recording.hpp"
#include "history/record_line.hpp"
#include "history/share_code.hpp"
#include "scores/score_file.hpp"
#include "strategy/notation.hpp"

namespace tally::testing {
namespace {

// The page's clock stands at 10:00:00 on the game's first look at it, so
// the game seeds its shuffles with 36000, as the headless machine does
// from the same time of day.
constexpr double kStartTime = 10 * 3600;
constexpr std::uint64_t kSeed = 36000;

// What the player does, to the page and to the headless machine alike.
struct Step {
  enum class Kind { kKey, kText, kClick, kKeyEvent };
  Kind kind = Kind::kKey;
  std::string text;  // kKey: the DOM name of the key; kText: the characters; kKeyEvent: the key's value
  std::vector<std::uint8_t> bytes;  // kKeyEvent: what the game's keyboard gets for it
  int column = 0, row = 0;
};

// The keys by their DOM names; the headless machine takes them as the page
// does, through the game's table of key meanings.
Step Key(const std::string& name) { return {Step::Kind::kKey, name, {}}; }
Step Text(const std::string& text) { return {Step::Kind::kText, text, {}}; }
Step Click(int column, int row) { return {Step::Kind::kClick, "", {}, column, row}; }
// A key the driver's keyboard does not have, as the page's keydown event
// gives it, and the bytes the game must get for it.
Step KeyEvent(const std::string& value, std::vector<std::uint8_t> bytes) {
  return {Step::Kind::kKeyEvent, value, std::move(bytes)};
}

void Apply(HeadlessPlatform& m, const Step& step) {
  switch (step.kind) {
    case Step::Kind::kKey:
      m.PageKey(step.text);
      break;
    case Step::Kind::kKeyEvent:
      // Stated here rather than decoded, so that the page's decoding of
      // these keys is checked against what the game must get.
      if (step.bytes.size() == 2) m.ExtendedKey(step.bytes[1]);
      else m.Key(static_cast<char>(step.bytes[0]));
      break;
    case Step::Kind::kText:
      m.Keys(step.text);
      break;
    case Step::Kind::kClick:
      m.Click(step.column, step.row);
      break;
  }
}

void Apply(PageSession& page, const Step& step) {
  switch (step.kind) {
    case Step::Kind::kKey: page.Press(step.text); break;
    case Step::Kind::kText: page.Type(step.text); break;
    case Step::Kind::kClick: page.Click(step.column, step.row); break;
    case Step::Kind::kKeyEvent: page.KeyDown(step.text); break;
  }
}

// The headless machine given the same input from the same time of day,
// with the page's mouse or without it, until it waits for more.
struct Twin {
  std::unique_ptr<HeadlessPlatform> machine;
  std::array<CellWord, 2000> shown{};  // as a display shows them: the pointer drawn
  int pointer = -1;
};

Twin RunTwin(const std::vector<Step>& steps, bool mouse, const std::map<std::string, std::string>& files = {},
             bool writable = true) {
  Twin twin;
  twin.machine = std::make_unique<HeadlessPlatform>();
  HeadlessPlatform& m = *twin.machine;
  m.SetMousePresent(mouse);
  m.SetLocalTime({1989, 12, 21}, kStartTime);
  for (const auto& [name, bytes] : files) m.Files()[name] = HeadlessPlatform::StoredFile(bytes);
  m.directory_writable = writable;
  for (const Step& step : steps) Apply(m, step);
  Console console(m.Devices());
  Coaching coaching;
  try {
    RunSettings settings = StartUp(console);
    settings.typed_positions = true;  // as the page plays
    GameCycle({.console = console, .settings = settings, .coaching = &coaching});
  } catch (const ScriptExhausted&) {
  }
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) twin.shown[static_cast<std::size_t>((row - 1) * 80 + column - 1)] = m.Cell(row, column);
  if (m.PointerShown()) {
    twin.pointer = (m.PointerY() / 8) * 80 + m.PointerX() / 8;
    CellWord& cell = twin.shown[static_cast<std::size_t>(twin.pointer)];
    cell = static_cast<CellWord>((cell & m.ScreenMask()) ^ m.PointerMask());
  }
  return twin;
}

std::string Describe(std::uint8_t code, std::uint8_t attribute) {
  char text[64];
  std::snprintf(text, sizeof text, "'%s' attr 0x%02X", Utf8Of(GlyphOf(code)).c_str(), attribute);
  return text;
}

std::string PageText(const PageScreen& page) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    text += "|";
    for (int column = 1; column <= 80; ++column) text += Utf8Of(GlyphOf(page.At(row, column).code));
    text += "|\n";
  }
  return text;
}

// Every cell of the page against the headless machine's display, the
// pointer where the headless machine draws it.
::testing::AssertionResult SameAsTwin(const PageScreen& page, const Twin& twin) {
  int wrong = 0;
  std::string report;
  for (int i = 0; i < 2000; ++i) {
    const CellWord want = twin.shown[static_cast<std::size_t>(i)];
    const PageCell& got = page.cells[static_cast<std::size_t>(i)];
    if (got.code == (want & 0xFF) && got.attribute == (want >> 8)) continue;
    if (++wrong <= 12)
      report += "\n  row " + std::to_string(i / 80 + 1) + " column " + std::to_string(i % 80 + 1) + ": " +
                Describe(got.code, got.attribute) + ", expected " +
                Describe(static_cast<std::uint8_t>(want & 0xFF), static_cast<std::uint8_t>(want >> 8));
  }
  if (page.pointer != twin.pointer)
    report += "\n  the pointer at cell " + std::to_string(page.pointer) + ", expected " + std::to_string(twin.pointer);
  if (wrong == 0 && page.pointer == twin.pointer) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " cells differ:" << report << "\nthe page:\n" << PageText(page)
                                       << "the headless machine:\n" << twin.machine->Dump();
}

// Every cell but the pointer's against a screen model.
::testing::AssertionResult SameAsModel(const PageScreen& page, const ExpectedScreen& model) {
  int wrong = 0;
  std::string report;
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if ((row - 1) * 80 + column - 1 == page.pointer) continue;
      const PageCell& got = page.At(row, column);
      if (got.code == model.CharAt(row, column) && got.attribute == model.AttrAt(row, column)) continue;
      if (++wrong <= 12)
        report += "\n  row " + std::to_string(row) + " column " + std::to_string(column) + ": " +
                  Describe(got.code, got.attribute) + ", expected " +
                  Describe(model.CharAt(row, column), model.AttrAt(row, column));
    }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " cells differ:" << report << "\nthe page:\n" << PageText(page);
}

// The deck after the game's own shuffle from the seed: 156 exchanges.
DeckArray DealOfSeed(std::uint64_t seed) {
  DeckArray slots{};
  for (int i = 1; i <= 52; ++i) slots[i] = i;
  GameGenerator generator(seed);
  for (int k = 0; k < 156; ++k) {
    const auto i = static_cast<int>(std::floor(generator.Fraction() * 52) + 1);
    const auto j = static_cast<int>(std::floor(generator.Fraction() * 52) + 1);
    std::swap(slots[i], slots[j]);
  }
  return slots;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A position for every turn, each free one once: 1, 8, 15, 22, 4, ...
int PositionOfTurn(int turn) { return 7 * turn % 25 + 1; }

class WebPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<PageSession>(TALLY_WEB_PAGE_DIR, TALLY_WEB_DRIVER_DIR, TALLY_WEB_SCRIPT);
  }
  static void TearDownTestSuite() { session_.reset(); }

  PageSession& Page() { return *session_; }

  // Does the step on the page and on the headless machine and compares.
  void Do(const Step& step, const char* what) {
    Apply(Page(), step);
    steps_.push_back(step);
    CheckTwin(what);
  }
  // Does the steps on both without comparing.
  void Play(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      Apply(Page(), step);
      steps_.push_back(step);
    }
  }
  // The 25 turns of PositionOfTurn, typed.
  void TypeAllTurns() {
    for (int turn = 0; turn < 25; ++turn) Play({Text(std::to_string(PositionOfTurn(turn))), Key("Enter")});
  }
  // A value of the page's script, as text.
  std::string PageValue(const std::string& expression) {
    std::string json = Page().Evaluate("String(" + expression + ")");
    if (json.size() >= 2 && json.front() == '"') json = json.substr(1, json.size() - 2);
    return json;
  }
  std::string RowText(const PageScreen& screen, int row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += static_cast<char>(screen.At(row, column).code);
    return text;
  }
  void CheckTwin(const char* what) {
    EXPECT_TRUE(SameAsTwin(Page().Screen(), RunTwin(steps_, mouse_, files_, writable_))) << what;
  }

  static std::unique_ptr<PageSession> session_;
  std::vector<Step> steps_;
  std::map<std::string, std::string> files_;
  bool writable_ = true;
  bool mouse_ = false;
};

std::unique_ptr<PageSession> WebPage::session_;

// With a mouse the game places cards by clicks alone: a game by keys is
// played without it, as on a terminal with --no-mouse.
constexpr const char* kNoMouse = "?no-mouse";

// The page as it opens, a mouse there: every position typed, digit by
// digit, and Enter (1, 7, Enter puts the card on 17).
TEST_F(WebPage, WholeGameByKeysIsSavedAndOutlivesAReload) {
  mouse_ = true;
  Page().Open();
  CheckTwin("the title");
  EXPECT_FALSE(Page().PlainPageShown());

  GameSoFar game;
  game.dealt = DealOfSeed(kSeed);
  Do(Key("a"), "American play");
  EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, game))) << "the first turn";

  for (int turn = 0; turn < 25; ++turn) {
    if (turn == 6) {
      // The boss switch: a plain page until a key, then the game as it was.
      Do(Key("Escape"), "the boss switch");
      EXPECT_TRUE(Page().PlainPageShown());
      Do(Key("k"), "back from the boss switch");
      EXPECT_FALSE(Page().PlainPageShown());
      EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, game))) << "back at turn " << turn;
    }
    const int position = PositionOfTurn(turn);
    Apply(Page(), Text(std::to_string(position)));
    steps_.push_back(Text(std::to_string(position)));
    Do(Key("Enter"), "a card placed");
    game.placed.push_back(position);
    if (turn < 24) {
      EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, game))) << "after turn " << turn;
    }
  }

  // The scored table, and the name prompt of an empty list.
  GameSoFar full = game;
  ExpectedScreen scored = PlayScreenModel(kColourValues, full);
  std::array<int, 26> table{};
  for (int p = 1; p <= 25; ++p) table[static_cast<std::size_t>(p)] = full.CardOn(p);
  const int total = AddScoredBox(scored, kColourValues, "A", table);
  scored.Put(25, 1, std::string(80, ' '), kColourValues.NormalAttribute);
  scored.Put(25, 1, kNamePrompt + kNamePlaceholders, kColourValues.HighlightAttribute);
  const PageScreen at_prompt = Page().Screen();
  EXPECT_TRUE(SameAsModel(at_prompt, scored)) << "the scored table";

  Apply(Page(), Text("Web"));
  steps_.push_back(Text("Web"));
  Do(Key("Enter"), "the list with the new entry");

  // The page keeps the file the headless machine's game writes, byte for byte.
  std::string stored;
  ASSERT_TRUE(Page().StoredFile("tmosaics.sca", stored));
  const Twin twin = RunTwin(steps_, true);
  EXPECT_EQ(stored, twin.machine->Files()["tmosaics.sca"].bytes);
  const ScoreFileReading reading = ReadScoreRecords(stored);
  ASSERT_TRUE(reading.ok);
  EXPECT_EQ(reading.table[0].name, "Web");
  EXPECT_EQ(reading.table[0].score, total);

  // A reload starts the game afresh on the same storage: the list is there
  // and the next game's entry goes in beside it.
  Page().Reload();
  steps_.clear();
  files_ = {{"tmosaics.sca", stored}};
  CheckTwin("the title after the reload");
  std::string after;
  ASSERT_TRUE(Page().StoredFile("tmosaics.sca", after));
  EXPECT_EQ(after, stored);
}

TEST_F(WebPage, WholeGameByClicks) {
  mouse_ = true;
  Page().Open();
  Do(Key("a"), "American play");
  // The cards go on the table by clicks inside the cells, last cell first.
  for (int position = 25; position >= 1; --position) {
    int column = 0, row = 0;
    CellCorner(position, column, row);
    Do(Click(column + 2, row + 1), "a card placed by a click");
  }
  Apply(Page(), Text("Mouse"));
  steps_.push_back(Text("Mouse"));
  Do(Key("Enter"), "the list with the new entry");
  std::string stored;
  ASSERT_TRUE(Page().StoredFile("tmosaics.sca", stored));
  EXPECT_EQ(stored, RunTwin(steps_, true).machine->Files()["tmosaics.sca"].bytes);

  // No more games: the page says the game has ended, not the plain page.
  Page().Press("n");
  EXPECT_EQ(PageValue("document.body.dataset.ended"), "0");
  EXPECT_EQ(PageValue("document.getElementById('ended').hidden"), "false");
  EXPECT_FALSE(Page().PlainPageShown());
}

TEST_F(WebPage, RefusedStorageTakesTheDriveWarning) {
  writable_ = false;
  Page().Open(true, kNoMouse);
  CheckTwin("the title");
  Play({Key("a")});
  TypeAllTurns();
  Play({Text("Web")});
  Do(Key("Enter"), "the drive warning");
  const PageScreen warning = Page().Screen();
  std::string row24;
  for (int column = 29; column < 29 + static_cast<int>(kDriveNotReady.size()); ++column)
    row24 += static_cast<char>(warning.At(24, column).code);
  EXPECT_EQ(row24, kDriveNotReady);
  Do(Key("Enter"), "the warning again after a retry");
  Do(Key("Escape"), "the list, not saved");
  std::string stored;
  EXPECT_FALSE(Page().StoredFile("tmosaics.sca", stored));
}

// Keys as the terminal gives them: the extended keys as a NUL and a scan
// code, a character without a code page 437 code as the key every question
// refuses, the other characters by their code page 437 codes, which go into
// the score file as the game writes them.
TEST_F(WebPage, KeysAsTheTerminalGivesThem) {
  Page().Open(false, kNoMouse);
  // The keys the game does not take stay the browser's: Ctrl-R reloads, Alt-F4
  // closes, Shift alone types nothing. They are neither kept from the browser
  // nor queued for the game.
  EXPECT_EQ(PageValue("(() => { const sent = tallyPage.counts().sent;"
                      " const kept = [['r', {ctrlKey: true}], ['c', {metaKey: true}], ['F4', {altKey: true}],"
                      " ['Shift', {shiftKey: true}], ['AudioVolumeUp', {}], ['Dead', {}]].map(([key, held]) => {"
                      " const e = new KeyboardEvent('keydown', {key, cancelable: true, ...held});"
                      " window.dispatchEvent(e); return e.defaultPrevented; });"
                      " return kept.join(' ') + ' ' + (tallyPage.counts().sent - sent); })()"),
            "false false false false false false 0");
  CheckTwin("the title, as before those keys");
  Do(Key("A"), "American play, by the capital");
  // (Page Down is left out: its scan code is a Q, which ends the game, as
  // on the PC.)
  for (const Step& key : {Key("ArrowUp"), Key("F1"), Key("F12"), Key("Home"), Key("Delete"), Key("Tab"), Key("x"),
                          KeyEvent("€", {0, KeyboardDevice::kNoGlyphScanCode})})
    Do(key, ("refused at the placement question: " + key.text).c_str());
  Do(Key("1"), "a digit");
  Do(Key("Backspace"), "taken back");
  TypeAllTurns();
  CheckTwin("at the name prompt");
  Play({Text("B"), KeyEvent("é", {130}), KeyEvent("ß", {225})});
  Do(Key("Enter"), "the list with the name");
  std::string stored;
  ASSERT_TRUE(Page().StoredFile("tmosaics.sca", stored)) << PageText(Page().Screen());
  EXPECT_EQ(stored.substr(0, 6), "\"B\x82\xE1\",");
  EXPECT_EQ(stored, RunTwin(steps_, false).machine->Files()["tmosaics.sca"].bytes);
}

struct ToneBlock {
  long start = 0, length = 0;
  bool fresh = false;
};

// The page's last tone blocks queued: where each starts in its stream, its
// length in samples, and whether it began a stream of its own.
std::vector<ToneBlock> ToneBlocks(const std::string& listed) {
  std::vector<ToneBlock> blocks;
  std::istringstream words(listed);
  std::string word;
  while (words >> word) {
    ToneBlock b;
    std::sscanf(word.c_str(), "%ld,%ld", &b.start, &b.length);
    b.fresh = word.find("true") != std::string::npos;
    blocks.push_back(b);
  }
  return blocks;
}

// The melody as one stream: a fresh first block with the lead, the other
// nineteen each right behind the one before, every tone 0.05 ticks long.
bool OneStream(const std::vector<ToneBlock>& melody, long lead, double tone) {
  if (melody.size() != 20u || !melody[0].fresh || melody[0].start != 0) return false;
  if (std::abs(static_cast<double>(melody[0].length - lead) - tone) > 1.0) return false;
  for (std::size_t k = 1; k < melody.size(); ++k)
    if (melody[k].fresh || melody[k].start != melody[k - 1].start + melody[k - 1].length ||
        std::abs(static_cast<double>(melody[k].length) - tone) > 1.0)
      return false;
  return true;
}

// The page may not sound before the player's first key or click; after it
// the tones reach the page's audio on the terminal's timeline: the melody of
// a placed card is twenty tones of 0.05 ticks, one stream of samples back to
// back, ending one tick to the sample after its first began. The page's
// timers are the browser's, and a machine busy elsewhere can make one late
// enough to start a second stream: the melody gets three chances, each on a
// freshly loaded page, and the last is checked in every detail.
TEST_F(WebPage, SoundWaitsForThePlayerAndTheMelodyIsOneStream) {
  constexpr int kChances = 3;
  for (int chance = 1; chance <= kChances; ++chance) {
    Page().Open(false, kNoMouse);
    EXPECT_EQ(PageValue("tallyPage.counts().audio"), "none");
    Page().Press("a");
    EXPECT_EQ(PageValue("tallyPage.counts().audio"), "running");
    const double rate = std::stod(PageValue("tallyPage.counts().rate"));
    ASSERT_GT(rate, 0);
    Page().Type("1");
    Page().Press("Enter");
    const std::string queued = PageValue("tallyPage.counts().toneBlocks.slice(-24).map((b) => b.join(',')).join(' ')");
    SCOPED_TRACE("the last blocks queued: " + queued);
    const std::vector<ToneBlock> melody =
        ToneBlocks(PageValue("tallyPage.counts().toneBlocks.slice(-20).map((b) => b.join(',')).join(' ')"));
    const long lead = std::lround(ToneTimeline::kLeadSeconds * rate);
    const double tone = 0.05 / ClockDevice::kTicksPerSecond * rate;
    if (chance < kChances && !OneStream(melody, lead, tone)) continue;
    ASSERT_EQ(melody.size(), 20u);
    EXPECT_TRUE(melody[0].fresh) << "the melody starts a stream of its own";
    EXPECT_EQ(melody[0].start, 0);
    EXPECT_NEAR(static_cast<double>(melody[0].length - lead), tone, 1.0);
    for (std::size_t k = 1; k < melody.size(); ++k) {
      EXPECT_FALSE(melody[k].fresh) << "tone " << k;
      EXPECT_EQ(melody[k].start, melody[k - 1].start + melody[k - 1].length) << "tone " << k;
      EXPECT_NEAR(static_cast<double>(melody[k].length), tone, 1.0) << "tone " << k << ": no silence before it";
    }
    const long end = melody.back().start + melody.back().length;
    EXPECT_EQ(end - lead, std::lround(rate / ClockDevice::kTicksPerSecond));
    return;
  }
}

// The coach in the page (?coach): the engine compiled in, its stored values
// fetched from the page's server; its hint names a free cell and marks it.
TEST_F(WebPage, CoachGivesHintsInThePage) {
  Page().Open(false, "?coach&no-mouse");
  EXPECT_EQ(PageValue("document.getElementById('note').textContent"), "") << "the values were found";
  const PageScreen title = Page().Screen();
  bool noted = false;
  for (int row = 1; row <= 25; ++row)
    noted = noted || RowText(title, row).find("press H during play for a hint") != std::string::npos;
  EXPECT_TRUE(noted) << PageText(title);
  Page().Press("a");
  Page().Type("1");
  Page().Press("Enter");
  Page().Press("h");
  const PageScreen hinted = Page().Screen();
  // "Hint: position 7, expected total 131 (...)", or the cells that tie:
  // "Hint: positions 3, 4 or 5, expected total 129". Every cell named is
  // free and marked.
  const std::string line = RowText(hinted, 24);
  const std::size_t named = line.find("Hint: position");
  const std::size_t expected = line.find(", expected total ");
  ASSERT_NE(named, std::string::npos) << PageText(hinted);
  ASSERT_NE(expected, std::string::npos) << PageText(hinted);
  EXPECT_GE(std::atoi(line.c_str() + expected + 17), 0);
  std::vector<int> positions;
  for (std::size_t k = named; k < expected; ++k)
    if (std::isdigit(static_cast<unsigned char>(line[k])) && !std::isdigit(static_cast<unsigned char>(line[k - 1])))
      positions.push_back(std::atoi(line.c_str() + k));
  ASSERT_FALSE(positions.empty()) << line;
  for (const int position : positions) {
    EXPECT_GE(position, 2) << line;
    EXPECT_LE(position, 25) << line;
    int column = 0, row = 0;
    CellCorner(position, column, row);
    EXPECT_EQ(hinted.At(row, column).attribute, kColourValues.HighlightAttribute)
        << "the hinted cell " << position << " is marked";
  }
}

// The score files move between the page and the terminal: a file uploaded
// is kept byte for byte and read by the game as its own; the download gives
// it back the same.
TEST_F(WebPage, ScoreFilesUploadedAndDownloaded) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tally-web-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "down");
  HighScoreTable table{};
  for (int k = 0; k < 10; ++k) table[static_cast<std::size_t>(k)] = {"P" + std::to_string(k + 1), "01-01-1990", static_cast<std::int16_t>(100 - 10 * k)};
  const std::string bytes = ScoreRecordsText(table);
  { std::ofstream(folder / "tmosaics.sca", std::ios::binary) << bytes; }

  { std::ofstream(folder / "scores.txt", std::ios::binary) << bytes; }

  Page().Open(false, kNoMouse);
  // The score files are the points systems' own, named by the game.
  EXPECT_EQ(Page().Upload({(folder / "scores.txt").string()}), "Only tmosaics.sca and tmosaics.sce are score files.");
  EXPECT_EQ(Page().Upload({(folder / "tmosaics.sca").string()}), "Kept tmosaics.sca.");
  std::string stored;
  ASSERT_TRUE(Page().StoredFile("tmosaics.sca", stored));
  EXPECT_EQ(stored, bytes);

  Page().Download((folder / "down").string());
  std::string downloaded;
  for (int wait = 0; wait < 200 && downloaded.empty(); ++wait) {
    std::ifstream in(folder / "down" / "tmosaics.sca", std::ios::binary);
    downloaded.assign(std::istreambuf_iterator<char>(in), {});
    if (downloaded.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(downloaded, bytes);

  // Eight points do not make this list: the game says so and shows it.
  files_ = {{"tmosaics.sca", bytes}};
  Play({Key("a")});
  TypeAllTurns();
  CheckTwin("the refusal");
  EXPECT_NE(RowText(Page().Screen(), 25).find(kSeeTheScores), std::string::npos) << PageText(Page().Screen());
  Do(Key("Enter"), "the uploaded list");
  std::filesystem::remove_all(folder);
}

// A phone, upright: the whole game by taps, the name typed on the phone's
// keyboard (text only, no key codes) after a tap on the prompt, the drive
// warning answered by taps, and no pointer drawn over what a finger
// touched. On its side the screen fills the height.
TEST_F(WebPage, PhoneByTapsWithTheNameTypedAsText) {
  Page().Open(true, "", true);
  const auto screen = Page().Box("#screen");
  EXPECT_NEAR(screen[2], 390, 1) << "upright, the screen keeps the full width";
  // The heading row stays whole in sight, whatever takes the focus.
  const auto row_one_in_sight = [&](const char* when) {
    const auto row = Page().Box("#screen>.r");
    EXPECT_GE(row[1], 0) << when;
    EXPECT_NEAR(row[3], screen[3] / 25, 0.01) << when;
    EXPECT_LE(row[1] + row[3], 844) << when;
    EXPECT_EQ(PageValue("String(window.scrollY)"), "0") << when;
  };
  row_one_in_sight("the title");
  Page().Tap(62, 25);  // the A of the menu
  row_one_in_sight("the game");
  EXPECT_NE(RowText(Page().Screen(), 25).find("Position 1-25"), std::string::npos) << PageText(Page().Screen());
  for (int position = 25; position >= 1; --position) {
    int column = 0, row = 0;
    CellCorner(position, column, row);
    Page().Tap(column + 2, row + 1);
    if (position == 25) {
      const PageScreen after = Page().Screen();
      EXPECT_EQ(after.pointer, -1) << "no pointer after a touch";
      EXPECT_EQ(after.At(row + 1, column + 2).attribute, kColourValues.NormalAttribute) << PageText(after);
    }
  }
  const PageScreen prompt = Page().Screen();
  ASSERT_NE(RowText(prompt, 25).find("Please enter your name"), std::string::npos) << PageText(prompt);
  Page().Tap(70, 25);
  EXPECT_EQ(PageValue("document.activeElement.id"), "keyboard") << "the phone's keyboard is up";
  row_one_in_sight("the name prompt, the phone's keyboard up");
  Page().Input("Tapx");
  row_one_in_sight("the name prompt, a name typed");
  Page().Press("Backspace");
  EXPECT_NE(RowText(Page().Screen(), 25).find("Tap"), std::string::npos) << PageText(Page().Screen());
  EXPECT_EQ(RowText(Page().Screen(), 25).find("Tapx"), std::string::npos) << PageText(Page().Screen());
  Page().Press("Enter");  // a phone's keyboard sends its Enter as a key
  // The browser refuses storage: the drive warning, a tap on its message
  // line to retry, the page's Esc to go on without saving.
  ASSERT_NE(RowText(Page().Screen(), 24).find(kDriveNotReady), std::string::npos) << PageText(Page().Screen());
  Page().Tap(40, 25);
  ASSERT_NE(RowText(Page().Screen(), 24).find(kDriveNotReady), std::string::npos) << "retried: " << PageText(Page().Screen());
  Page().TapKey("Escape");
  const PageScreen list = Page().Screen();
  EXPECT_EQ(RowText(list, 24).find(kDriveNotReady), std::string::npos) << PageText(list);
  bool listed = false;
  for (int row = 1; row <= 25; ++row) listed = listed || RowText(list, row).find("Tap ") != std::string::npos;
  EXPECT_TRUE(listed) << PageText(list);

  // Another game, abandoned by the page's Q.
  Page().Tap(44, 25);  // the Y of "Play Again (Y/N)?"
  Page().Tap(62, 25);  // American play
  Page().TapKey("q");
  const PageScreen abandoned = Page().Screen();
  EXPECT_NE(RowText(abandoned, 25).find("Play Again"), std::string::npos) << PageText(abandoned);

  // On its side the screen fills the height, its controls below it.
  Page().SetViewport(844, 390);
  const auto turned = Page().Box("#screen");
  const auto controls = Page().Box("#controls");
  EXPECT_GT(turned[3], 390 - 2 * 40) << "the screen fills the height";
  EXPECT_LE(controls[1] + controls[3], 390 + 1) << "the controls stay in sight";
}

// The history of a game played on the page: one line in the terminal's
// record format, read back as the terminal reads its history.
std::vector<GameRecord> PageHistory(PageSession& page) {
  std::vector<GameRecord> records;
  std::string bytes;
  if (!page.StoredFile("history.jsonl", bytes)) return records;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    std::string why;
    if (auto record = ParseRecordLine(line, why)) records.push_back(*record);
    else ADD_FAILURE() << why << ": " << line;
  }
  return records;
}

// ?deal=N deals exactly the terminal's cards of deal N (12345 starts 3H 8S
// 10C), ?deal=daily the deal of the day by the page's clock; a chosen deal
// is not entered, and every game goes into the page's history as the
// terminal records it.
TEST_F(WebPage, ChosenDealsAreTheTerminalsAndEveryGameIsRecorded) {
  const DealtCards cards = CardsOfDeal(12345);
  using strategy::CardText;
  ASSERT_EQ(CardText(cards[0]) + " " + CardText(cards[1]) + " " + CardText(cards[2]), "3H 8S 10C");
  Page().Open(false, "?deal=12345");
  GameSoFar game;
  game.dealt = DealOfSeed(12345);
  Page().Press("a");
  // The chosen deal's number beside the heading.
  const auto model = [](const GameSoFar& so_far, const std::string& label) {
    ExpectedScreen screen = PlayScreenModel(kColourValues, so_far);
    screen.Put(1, 80 - static_cast<int>(label.size()), label, kColourValues.NormalAttribute);
    return screen;
  };
  for (int turn = 0; turn < 3; ++turn) {
    EXPECT_TRUE(SameAsModel(Page().Screen(), model(game, "Deal 12345"))) << "turn " << turn;
    Page().Type(std::to_string(PositionOfTurn(turn)));
    Page().Press("Enter");
    game.placed.push_back(PositionOfTurn(turn));
  }
  for (int turn = 3; turn < 25; ++turn) {
    Page().Type(std::to_string(PositionOfTurn(turn)));
    Page().Press("Enter");
  }
  // The refusal waits for a key; then the list, and the record.
  EXPECT_NE(RowText(Page().Screen(), 25).find(kChosenDealRefusal), std::string::npos) << PageText(Page().Screen());
  Page().Press("Enter");
  const std::vector<GameRecord> records = PageHistory(Page());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].deal, 12345u);
  EXPECT_TRUE(records[0].chosen);
  EXPECT_FALSE(records[0].daily);
  EXPECT_EQ(records[0].cards, cards);
  ASSERT_EQ(records[0].positions.size(), 25u);
  for (int turn = 0; turn < 25; ++turn) EXPECT_EQ(records[0].positions[static_cast<std::size_t>(turn)], PositionOfTurn(turn));
  EXPECT_TRUE(records[0].total.has_value());
  EXPECT_FALSE(records[0].entered);
  // No more games: the page gives the chosen deal's line with its share
  // code, as the terminal prints it on leaving.
  Page().Press("n");
  const std::string line = PageValue("document.getElementById('ended-line').textContent");
  EXPECT_NE(line.find(ShareCode(records[0])), std::string::npos) << line;
  EXPECT_NE(line.find("12345"), std::string::npos) << line;

  // The deal of the day: the page's clock stands at 21 December 1989.
  std::tm local{};
  local.tm_year = 89;
  local.tm_mon = 11;
  local.tm_mday = 21;
  local.tm_hour = 10;
  local.tm_isdst = -1;
  const UtcDate today = UtcDateOf(static_cast<std::int64_t>(std::mktime(&local)));
  const DealNumber daily = DailyDealNumber(today.year, today.month, today.day);
  Page().Open(false, "?deal=daily");
  GameSoFar day;
  day.system = "E";
  day.dealt = DealOfSeed(daily);
  Page().Press("e");
  EXPECT_TRUE(SameAsModel(Page().Screen(), model(day, "Deal of the day " + std::to_string(daily)))) << daily;
  Page().Press("q");
  const std::vector<GameRecord> abandoned = PageHistory(Page());
  ASSERT_EQ(abandoned.size(), 1u);
  EXPECT_EQ(abandoned[0].deal, daily);
  EXPECT_TRUE(abandoned[0].daily);
  EXPECT_EQ(abandoned[0].table, "english");
  EXPECT_TRUE(abandoned[0].positions.empty());
}

// After a finished game the page's control "Review" opens the records'
// panel: the terminal's review of the game (tmosaics --review on the same
// history, byte for byte), and its statistics.
TEST_F(WebPage, ReviewAfterAGameIsTheTerminals) {
  Page().Open(false, kNoMouse);
  EXPECT_EQ(PageValue("document.getElementById('review').hidden"), "true") << "no game yet";
  Play({Key("a")});
  TypeAllTurns();
  Play({Text("Rev"), Key("Enter")});
  ASSERT_EQ(PageValue("document.getElementById('review').hidden"), "false");
  const auto panel = [&](const std::string& state) {
    return Page().Evaluate("new Promise((done) => { const wait = () => document.getElementById('records').dataset.state === '" +
                           state + "' ? done(document.getElementById('records-text').textContent) : setTimeout(wait, 20); wait(); })");
  };
  Page().Evaluate("document.getElementById('review').click()");
  const std::string reviewed = panel("reviewed");
  const std::string share_line = PageValue("document.getElementById('share-line').textContent");
  Page().Evaluate("document.getElementById('records-statistics').click()");
  const std::string counted = panel("statistics");

  // The terminal's own, on the page's history.
  std::string history;
  ASSERT_TRUE(Page().StoredFile("history.jsonl", history));
  const std::filesystem::path state = std::filesystem::temp_directory_path() / ("tally-web-state-" + std::to_string(getpid()));
  std::filesystem::create_directories(state / "tmosaics");
  { std::ofstream(state / "tmosaics" / "history.jsonl", std::ios::binary) << history; }
  const auto terminal = [&](const std::string& option) {
    const std::string command = "XDG_STATE_HOME='" + state.string() + "' '" + TALLY_TMOSAICS_BINARY + "' " + option;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  };
  const std::string expected_review = terminal("--review");
  const std::string expected_stats = terminal("--stats");
  // The game's share code, and the review of a code typed into the panel.
  const std::vector<GameRecord> games = PageHistory(Page());
  ASSERT_EQ(games.size(), 1u);
  const std::string code = ShareCode(games[0]);
  ASSERT_EQ(code.size(), kShareCodeLength);
  EXPECT_EQ(share_line, "Share code: " + code);
  Page().Evaluate("document.getElementById('share-code').value = '" + code + "'");
  Page().Evaluate("document.getElementById('share-review').click()");
  const std::string code_reviewed = panel("reviewed");
  const std::string expected_code_review = terminal("--review " + code);
  ASSERT_NE(expected_review.find("Expected points lost"), std::string::npos) << expected_review;
  // The page's text comes back as JSON: its new lines escaped.
  const auto json = [](std::string text) {
    std::string escaped = "\"";
    for (const char c : text) escaped += c == '\n' ? std::string("\\n") : c == '"' ? std::string("\\\"") : std::string(1, c);
    return escaped + "\"";
  };
  EXPECT_EQ(reviewed, json(expected_review));
  EXPECT_EQ(counted, json(expected_stats));

  // The history goes out as the terminal's file, and one comes in: the
  // panel then lists and reviews its games.
  const std::filesystem::path down = state / "down";
  std::filesystem::create_directories(down);
  Page().Download(down.string(), "#history-download");
  std::string downloaded;
  for (int wait = 0; wait < 200 && downloaded.empty(); ++wait) {
    downloaded = FileBytes(down / "history.jsonl");
    if (downloaded.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(downloaded, history);
  GameRecord other = games[0];
  other.deal = 777;
  other.cards = CardsOfDeal(777);
  other.total = std::nullopt;
  other.positions.resize(3);
  { std::ofstream(state / "other.jsonl", std::ios::binary) << history << RecordLine(other) << "\n"; }
  Page().UploadTo("#history-upload", (state / "other.jsonl").string());
  EXPECT_EQ(Page().Evaluate("new Promise((done) => { const wait = () => document.getElementById('records-game')"
                            ".options.length === 2 ? done(true) : setTimeout(wait, 20); wait(); })"),
            "true");
  std::string uploaded;
  ASSERT_TRUE(Page().StoredFile("history.jsonl", uploaded));
  EXPECT_EQ(uploaded, history + RecordLine(other) + "\n");
  ASSERT_NE(expected_code_review.find("Expected points lost"), std::string::npos) << expected_code_review;
  EXPECT_EQ(code_reviewed, json(expected_code_review));
  std::filesystem::remove_all(state);
}

// A game in progress survives a reload: the next load takes it up at the
// same turn, its deal, points table and cards as they were (here the run's
// second game, whose deal a fresh run would not deal); a finished game is
// not brought back.
TEST_F(WebPage, AReloadAfterFiveCardsTakesTheGameUp) {
  Page().Open(false, kNoMouse);
  Play({Key("a")});
  TypeAllTurns();
  Play({Text("One"), Key("Enter"), Key("y"), Key("e")});
  GameSoFar game;
  game.system = "E";
  game.dealt = DealOfSeed(RunDealNumber(kSeed, 2));
  for (int turn = 0; turn < 5; ++turn) {
    Play({Text(std::to_string(PositionOfTurn(turn))), Key("Enter")});
    game.placed.push_back(PositionOfTurn(turn));
  }
  EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, game))) << "before the reload";
  Page().Reload();
  EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, game))) << "taken up after the reload";
  for (int turn = 5; turn < 25; ++turn) {
    Play({Text(std::to_string(PositionOfTurn(turn))), Key("Enter")});
    game.placed.push_back(PositionOfTurn(turn));
    if (turn == 5) {
      EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, game))) << "played on";
    }
  }
  Play({Text("Two"), Key("Enter")});
  const std::vector<GameRecord> records = PageHistory(Page());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].deal, RunDealNumber(kSeed, 2));
  EXPECT_EQ(records[1].table, "english");
  EXPECT_FALSE(records[1].chosen);
  ASSERT_EQ(records[1].positions.size(), 25u);
  for (int turn = 0; turn < 25; ++turn) EXPECT_EQ(records[1].positions[static_cast<std::size_t>(turn)], PositionOfTurn(turn));

  // Finished, it is not brought back: the next load is the title screen.
  Page().Reload();
  EXPECT_NE(RowText(Page().Screen(), 25).find("Instructions, American play, or English play"), std::string::npos)
      << PageText(Page().Screen());
}

// The game in progress belongs to the tab that plays it: a second tab of
// the page opens on the title, and its own game in progress leaves the
// first tab's as it was; each tab's reload takes up its own game.
TEST_F(WebPage, EachTabKeepsItsOwnGameInProgress) {
  Page().Open(false, kNoMouse);
  GameSoFar first;
  first.system = "A";
  first.dealt = DealOfSeed(RunDealNumber(kSeed, 1));
  Play({Key("a")});
  for (int turn = 0; turn < 5; ++turn) {
    Play({Text(std::to_string(PositionOfTurn(turn))), Key("Enter")});
    first.placed.push_back(PositionOfTurn(turn));
  }
  ASSERT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, first))) << "the first tab's game";

  Page().OpenTab(kNoMouse);
  Page().SwitchTab(1);
  ASSERT_NE(RowText(Page().Screen(), 25).find("Instructions, American play, or English play"), std::string::npos)
      << "a second tab opens on the title: " << PageText(Page().Screen());
  Page().Press("e");
  for (int turn = 0; turn < 3; ++turn) {
    Page().Type(std::to_string(26 - PositionOfTurn(turn)));
    Page().Press("Enter");
  }
  const PageScreen second = Page().Screen();
  EXPECT_NE(RowText(second, 25).find("Position 1-25"), std::string::npos) << PageText(second);

  Page().SwitchTab(0);
  Page().Reload();
  EXPECT_TRUE(SameAsModel(Page().Screen(), PlayScreenModel(kColourValues, first)))
      << "the first tab takes up its own game: " << PageText(Page().Screen());
  Page().SwitchTab(1);
  Page().Reload();
  const PageScreen again = Page().Screen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowText(again, row), RowText(second, row)) << "the second tab's game, row " << row;
}

// Two tabs of the page whose games end at the same moment save at once:
// each read and write of the list is made under the lock between tabs, so
// both entries are kept.
TEST_F(WebPage, TwoTabsSavingAtOnceBothKeepTheirEntries) {
  Page().Open(false, kNoMouse);
  Page().OpenTab(kNoMouse);
  for (int tab = 0; tab < 2; ++tab) {
    Page().SwitchTab(tab);
    Page().Press("a");
    for (int turn = 0; turn < 25; ++turn) {
      Page().Type(std::to_string(PositionOfTurn(turn)));
      Page().Press("Enter");
    }
    Page().Type(tab == 0 ? "First" : "Second");
  }
  Page().PressTogether("Enter");
  std::string stored;
  ASSERT_TRUE(Page().StoredFile("tmosaics.sca", stored));
  const ScoreFileReading reading = ReadScoreRecords(stored);
  ASSERT_TRUE(reading.ok);
  std::vector<std::string> names;
  for (const auto& entry : reading.table)
    if (entry.score > 0) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second"}));
}

// The screen's text, as a copy and a screen reader get it, is its 25 rows
// of 80 characters, the same as the cells show.
TEST_F(WebPage, TextReadsAsRows) {
  Page().Open(false, kNoMouse);
  Play({Key("a"), Text("13"), Key("Enter")});
  const PageScreen screen = Page().Screen();
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) {
    std::string text;
    for (int column = 1; column <= 80; ++column) text += Utf8Of(GlyphOf(screen.At(row, column).code));
    rows.push_back(text);
  }
  std::vector<std::string> copied;
  std::istringstream lines(PageValue("(window.getSelection().selectAllChildren(document.getElementById('screen')), "
                                     "window.getSelection().toString().split('\\n').join('|'))"));
  for (std::string line; std::getline(lines, line, '|');) copied.push_back(line);
  EXPECT_EQ(copied, rows);
  EXPECT_EQ(Page().ReadableLines(), rows);
}

// After one visit the page loads and plays with the network off; the
// service worker keeps its files.
TEST_F(WebPage, PlaysOfflineAfterOneVisit) {
  Page().Open(false, kNoMouse);
  ASSERT_EQ(Page().Evaluate("new Promise((done) => { if (navigator.serviceWorker.controller) done(true); "
                            "else navigator.serviceWorker.oncontrollerchange = () => done(true); })"),
            "true");
  Page().SetOffline(true);
  Page().Reload();
  steps_.clear();
  CheckTwin("the title offline");
  Do(Key("a"), "American play offline");
  Play({Text("7")});
  Do(Key("Enter"), "a card placed offline");
  Page().SetOffline(false);
}

// An update of the site is picked up on the next visit, though the
// service worker keeps the last one's files: the page comes from the server
// whenever it answers, and names the files it fetches by their versions.
TEST_F(WebPage, AnUpdateIsPickedUpOnTheNextVisit) {
  const std::filesystem::path copy = std::filesystem::temp_directory_path() / ("tally-web-site-" + std::to_string(getpid()));
  std::filesystem::remove_all(copy);
  std::filesystem::copy(TALLY_WEB_PAGE_DIR, copy, std::filesystem::copy_options::recursive);
  Child server({"bash", "-c", "exec python3 -u -m http.server 0 --bind 127.0.0.1 --directory \"$0\" 2>/dev/null", copy.string()});
  const std::string url = ServedAt(server);
  Page().OpenAt(url + "/?no-mouse");
  ASSERT_EQ(Page().Evaluate("new Promise((done) => { if (navigator.serviceWorker.controller) done(true); "
                            "else navigator.serviceWorker.oncontrollerchange = () => done(true); })"),
            "true");
  EXPECT_EQ(PageValue("document.getElementById('plain').textContent.trim()"), "Notes\\n  Nothing new today.");
  // The next version: another page, and a service worker of its own.
  const auto rewrite = [&](const char* name, const std::string& from, const std::string& to) {
    std::string text = FileBytes(copy / name);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << name;
    text.replace(at, from.size(), to);
    std::ofstream(copy / name, std::ios::binary | std::ios::trunc) << text;
    // The server dates its files to the second: the update comes later than
    // the visit, as updates do.
    std::filesystem::last_write_time(copy / name, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  };
  rewrite("index.html", "Nothing new today.", "Something new today.");
  rewrite("sw.js", "const VERSION = '", "const VERSION = 'next-");
  Page().Reload();
  EXPECT_EQ(PageValue("document.getElementById('plain').textContent.trim()"), "Notes\\n  Something new today.");
  std::filesystem::remove_all(copy);
}

// Opened from a file rather than a server, the page cannot fetch its
// WebAssembly: it says so in one line, and how to serve it.
TEST_F(WebPage, OpenedFromAFileThePageSaysHowToServeIt) {
  Page().OpenAt("file://" + std::string(TALLY_WEB_PAGE_DIR) + "/index.html");
  EXPECT_EQ(PageValue("document.body.dataset.ended"), "1");
  const std::string said = PageValue("document.getElementById('ended-text').textContent");
  EXPECT_NE(said.find("must be opened from a web server"), std::string::npos) << said;
  EXPECT_NE(said.find("bash scripts/web.sh"), std::string::npos) << said;
  EXPECT_EQ(said.find('\n'), std::string::npos) << said;
}

// The site folder holds exactly the files to upload; the coach's values are
// the stored ones, compressed; every file the page fetches is named with a
// version, so that an update is fetched anew.
TEST(WebSite, HoldsExactlyThePageAndNamesItsFilesWithVersions) {
  const std::filesystem::path site = TALLY_WEB_PAGE_DIR;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site))
    if (!entry.is_directory()) files.push_back(std::filesystem::relative(entry.path(), site).string());
  std::sort(files.begin(), files.end());
  const std::vector<std::string> expected = {
      "coach_engine.js", "coach_engine.wasm", "coach_worker.js", "icons/icon-192.png", "icons/icon-512.png",
      "index.html", "manifest.webmanifest", "records_engine.js", "records_engine.wasm", "sw.js", "tally_page.css",
      "tally_page.js", "tally_storage.js",
      "tmosaics.js", "tmosaics.wasm", "values/american.tmv.gz", "values/english.tmv.gz"};
  EXPECT_EQ(files, expected);

  for (const char* name : {"american.tmv", "english.tmv"}) {
    const std::string unpacked = ::testing::TempDir() + "/tally-site-" + name;
    const std::string command = "gzip -dc '" + (site / "values" / (std::string(name) + ".gz")).string() + "' > '" + unpacked + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(FileBytes(unpacked), FileBytes(std::filesystem::path(TALLY_SOURCE_DIR) / "data" / name)) << name;
    std::filesystem::remove(unpacked);
  }

  const std::string page = FileBytes(site / "index.html");
  const std::string worker = FileBytes(site / "sw.js");
  for (const char* name : {"tally_page.css", "tally_page.js", "tmosaics.js", "tmosaics.wasm", "coach_worker.js",
                           "coach_engine.js", "coach_engine.wasm", "records_engine.js", "values/american.tmv.gz",
                           "icons/icon-192.png"}) {
    const std::string versioned = "\"" + std::string(name) + "?v=";
    EXPECT_NE(page.find(versioned), std::string::npos) << name << " is named with its version in the page";
    EXPECT_NE(worker.find(versioned), std::string::npos) << name << " is named with its version in the service worker";
  }
  EXPECT_EQ(page.find('@'), std::string::npos) << "every name of the page is filled in";

  // Installable: the manifest's name, start and display, and its two icons
  // of the sizes it gives.
  const std::string manifest = FileBytes(site / "manifest.webmanifest");
  for (const char* field : {"\"name\": \"Tally Mosaics\"", "\"start_url\": \"./\"", "\"display\": \"standalone\"",
                            "\"sizes\": \"192x192\"", "\"sizes\": \"512x512\"", "icons/icon-192.png?v=",
                            "icons/icon-512.png?v="})
    EXPECT_NE(manifest.find(field), std::string::npos) << field << " in " << manifest;
  for (const int size : {192, 512}) {
    const std::string png = FileBytes(site / "icons" / ("icon-" + std::to_string(size) + ".png"));
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto word = [&](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(word(16), size) << "width";
    EXPECT_EQ(word(20), size) << "height";
  }
  EXPECT_EQ(worker.find('@'), std::string::npos) << "every name of the service worker is filled in";
}

}  // namespace
}  // namespace tally::testing

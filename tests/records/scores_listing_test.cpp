/*
 * Runs the score listing against real files in a temporary directory and checks its exit status,
 * both output streams and the files afterwards. The fixture gives each test an empty directory of
 * its own; the test fills it as its case needs, lists one table or both, and compares. The files
 * are looked at again because a listing must neither create nor change them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/posix/posix_files.hpp"
#include "records/records_command.hpp"
#include "scores/score_file.hpp"

namespace tally::records {
namespace {

namespace fs = std::filesystem;

class ScoresListing : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/tmosaics-scores-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root = name;
    std::string error;
    ASSERT_TRUE(files.UseDirectory(root.string(), error)) << error;
  }
  void TearDown() override { fs::remove_all(root); }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // listing reads it.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  static std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Both streams are emptied first, so a second call in one test is compared with its own output
  // alone. An empty table name lists both tables.
  int List(const std::string& table) {
    out.str("");
    err.str("");
    return RunScores(table, files, out, err);
  }

  fs::path root;
  PosixFiles files;
  std::ostringstream out, err;
};

TEST_F(ScoresListing, MissingFilesHaveNoScoresYetAndAreNotCreated) {
  EXPECT_EQ(List(""), 0);
  EXPECT_EQ(out.str(), "American high scores (" + (root / "tmosaics.sca").string() + "): no scores yet\n\n" +
                           "English high scores (" + (root / "tmosaics.sce").string() + "): no scores yet\n");
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(ScoresListing, ListsTheEntriesInTheGamesColumnsAndLeavesTheFileAsItWas) {
  HighScoreTable table{};
  table[0] = {"Sam", "12-21-1989", 187};
  // The literal is split because b and e are hex digits that \x81 would take in. In the list ü is
  // two bytes but one column: nine glyphs get six spaces to fill the fifteen of the name.
  table[1] = {"\x81" "ber Anna", "01-02-2027", 7};  // a name in code page 437: ü
  table[2] = {"Fifteen letters", "01-02-2027", -3};
  Write("tmosaics.sce", ScoreRecordsText(table));
  ::chmod((root / "tmosaics.sce").c_str(), 0444);  // read-only, as a save leaves it
  EXPECT_EQ(List("english"), 0);
  std::string expected = "English high scores (";
  expected += (root / "tmosaics.sce").string();
  expected += ")\n"
              " 1. Sam             12-21-1989  187\n"
              " 2. über Anna       01-02-2027    7\n"
              " 3. Fifteen letters 01-02-2027   -3\n";
  for (int rank = 4; rank <= 10; ++rank)
    expected += std::string(rank < 10 ? " " : "") + std::to_string(rank) + ".                               0\n";
  EXPECT_EQ(out.str(), expected);
  EXPECT_EQ(Contents(root / "tmosaics.sce"), ScoreRecordsText(table));
  struct stat status {};
  ASSERT_EQ(::stat((root / "tmosaics.sce").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0444u);
  EXPECT_FALSE(fs::exists(root / "tmosaics.sca"));
}

// A name or a date with escape codes in it, as an editor can leave them:
// the list shows their code page 437 glyphs, never the codes themselves.
TEST_F(ScoresListing, NamesWithControlBytesReachNoTerminalRaw) {
  HighScoreTable table{};
  table[0] = {"\x1b]0;owned\x07", "\x1b[2J", 5};
  // Joined at run time because the 2 would otherwise belong to the \x9b escape. On an 8-bit
  // terminal 0x9B alone opens a control sequence, and with 2J it clears the screen.
  table[1] = {std::string("a\x7f\x9b") + "2J", "01-02-2027", 4};
  Write("tmosaics.sca", ScoreRecordsText(table));
  EXPECT_EQ(List("american"), 0) << err.str();
  // Without the cast a signed char would make the UTF-8 bytes from 0x80 up negative, and so less
  // than 0x20.
  for (const char byte : out.str())
    EXPECT_FALSE((static_cast<unsigned char>(byte) < 0x20 && byte != '\n') || byte == 0x7F) << out.str();
  EXPECT_NE(out.str().find(" 1. \u2190]0;owned\u2022"), std::string::npos) << out.str();
}

TEST_F(ScoresListing, ADamagedFileIsNamedWithTheReasonAndNeverChanged) {
  // The first record lacks its score; the second has 70000, more than 16 bits can hold.
  for (const std::string& bytes : {std::string("\"Sam\",\"12-21-1989\""), std::string("\"Sam\",\"12-21-1989\",70000\r\n")}) {
    Write("tmosaics.sca", bytes);
    EXPECT_EQ(List(""), 1) << bytes;
    const std::string path = (root / "tmosaics.sca").string();
    EXPECT_EQ(err.str().rfind("tmosaics: " + path + ": damaged: ", 0), 0u) << err.str();
    // The first newline is also the last byte: the message is a single line.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << err.str();
    // The other list is still shown.
    EXPECT_NE(out.str().find("English high scores"), std::string::npos);
    EXPECT_EQ(Contents(root / "tmosaics.sca"), bytes);
  }
}

TEST_F(ScoresListing, SomethingElseInPlaceOfAFileIsRefused) {
  // The link's target does not exist, so writing through the link would create it.
  fs::create_symlink(root / "elsewhere", root / "tmosaics.sca");
  EXPECT_EQ(List("american"), 1);
  EXPECT_NE(err.str().find("symbolic link"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(root / "elsewhere"));
  EXPECT_EQ(List("spanish"), 2);
  EXPECT_EQ(err.str(), "tmosaics: --scores: \"spanish\" is neither american nor english\n");
}

}  // namespace
}  // namespace tally::records

// Reading and writing score files: the reading rules over small fixture
// files, the exact bytes of a save, damaged files, and a randomized check of
// the reader over noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/program_end.hpp"
#include "scores/score_file.hpp"
#include "support/headless_game.hpp"

namespace tally::testing {
namespace {

using namespace std::string_literals;

const std::string kEmptyRecord = "\"\",\"\",0\r\n";

HighScoreEntry Entry(std::string name, std::string date, int score) {
  return {std::move(name), std::move(date), static_cast<std::int16_t>(score)};
}

struct ReadCase {
  const char* what;
  std::string bytes;
  std::vector<HighScoreEntry> expected;  // the first entries; the rest must be empty
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.what; }

class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, GiveTheseEntries) {
  const ReadCase& c = GetParam();
  const ScoreFileReading reading = ReadScoreRecords(c.bytes);
  ASSERT_TRUE(reading.ok) << reading.failure;
  HighScoreTable expected{};
  std::copy(c.expected.begin(), c.expected.end(), expected.begin());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(reading.table[k].name, expected[k].name) << "rank " << k + 1;
    EXPECT_EQ(reading.table[k].date, expected[k].date) << "rank " << k + 1;
    EXPECT_EQ(reading.table[k].score, expected[k].score) << "rank " << k + 1;
  }
}

std::string Records(int count) {
  std::string out;
  for (int k = 1; k <= count; ++k) out += "\"P" + std::to_string(k) + "\",\"01-02-1990\"," + std::to_string(k) + "\r\n";
  return out;
}

std::vector<HighScoreEntry> Entries(int count) {
  std::vector<HighScoreEntry> out;
  for (int k = 1; k <= count; ++k) {
    std::string name = "P";
    name += std::to_string(k);
    out.push_back(Entry(name, "01-02-1990", k));
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadingRules,
    ::testing::Values(
        ReadCase{"no bytes at all", "", {}},
        ReadCase{"a saved record", "\"Sam\",\"12-21-1989\",87\r\n", {Entry("Sam", "12-21-1989", 87)}},
        ReadCase{"ten empty records as saved", [] {
                   std::string s;
                   for (int k = 0; k < 10; ++k) s += kEmptyRecord;
                   return s;
                 }(),
                 {}},
        ReadCase{"fields without quotes", "Sam,12-21-1989,87\r\n", {Entry("Sam", "12-21-1989", 87)}},
        ReadCase{"a comma inside quotes", "\"Smith, J\",\"12-21-1989\",5\r\n", {Entry("Smith, J", "12-21-1989", 5)}},
        ReadCase{"CR LF inside quotes", "\"a\r\nb\",\"d\",1\r\n", {Entry("a\r\nb", "d", 1)}},
        ReadCase{"blanks around quoted fields and the score",
                 "   \"Sam\"   ,  \"12-21-1989\" ,   87   \r\n",
                 {Entry("Sam", "12-21-1989", 87)}},
        ReadCase{"blanks inside quotes are kept", "\"  Sam \",\" d\",1\r\n", {Entry("  Sam ", " d", 1)}},
        ReadCase{"leading blanks and tabs and trailing blanks of unquoted fields go",
                 " \t Sam  ,\t 12-21-1989 ,7\r\n",
                 {Entry("Sam", "12-21-1989", 7)}},
        ReadCase{"a trailing tab of an unquoted field stays", "Sam\t,d,1\r\n", {Entry("Sam\t", "d", 1)}},
        ReadCase{"line feeds inside an unquoted field are dropped", "Sa\nm,1\n2-21,3\r\n", {Entry("Sam", "12-21", 3)}},
        ReadCase{"the data ends at 0x1A", "\"Sam\",\"d\",87\r\n\x1A\"Ann\",\"e\",50\r\n", {Entry("Sam", "d", 87)}},
        ReadCase{"0x1A in place of the line end", "\"Sam\",\"d\",87\x1Agarbage,,,", {Entry("Sam", "d", 87)}},
        ReadCase{"no line end after the last score", "\"Sam\",\"d\",87\r\n\"Ann\",\"e\",50",
                 {Entry("Sam", "d", 87), Entry("Ann", "e", 50)}},
        ReadCase{"a carriage return alone ends a record", "\"Sam\",\"d\",87\r\"Ann\",\"e\",50\r",
                 {Entry("Sam", "d", 87), Entry("Ann", "e", 50)}},
        ReadCase{"a line feed alone ends a record", "\"Sam\",\"d\",87\n\"Ann\",\"e\",50\nBo,f,3\n",
                 {Entry("Sam", "d", 87), Entry("Ann", "e", 50), Entry("Bo", "f", 3)}},
        ReadCase{"a comma after the score", "\"Sam\",\"d\",87 ,\"Ann\",\"e\",50",
                 {Entry("Sam", "d", 87), Entry("Ann", "e", 50)}},
        ReadCase{"a name of 20 characters keeps 15", "\"ABCDEFGHIJKLMNOPQRST\",\"d\",1\r\n",
                 {Entry("ABCDEFGHIJKLMNO", "d", 1)}},
        ReadCase{"an unquoted name of 20 keeps 15 after trimming", "   ABCDEFGHIJKLMNOPQRST   ,d,1\r\n",
                 {Entry("ABCDEFGHIJKLMNO", "d", 1)}},
        ReadCase{"a date of 12 characters keeps 10", "\"Sam\",\"12-21-198999\",1\r\n",
                 {Entry("Sam", "12-21-1989", 1)}},
        ReadCase{"a huge name keeps 15", "\"" + std::string(1 << 20, 'x') + "\",\"d\",1\r\n",
                 {Entry(std::string(15, 'x'), "d", 1)}},
        ReadCase{"scores: capped at 999, negative ones kept, a plus sign allowed",
                 "a,d,1500\r\nb,d,-3\r\nc,d,999\r\nd,d,32767\r\ne,d,-32768\r\nf,d,+5\r\ng,d,0\r\nh,d,-0\r\n",
                 {Entry("a", "d", 999), Entry("b", "d", -3), Entry("c", "d", 999), Entry("d", "d", 999),
                  Entry("e", "d", -32768), Entry("f", "d", 5), Entry("g", "d", 0), Entry("h", "d", 0)}},
        ReadCase{"four records give ranks 1 to 4 in file order, unsorted",
                 "\"A\",\"d\",5\r\n\"B\",\"d\",50\r\n\"C\",\"d\",5\r\n\"D\",\"d\",500\r\n",
                 {Entry("A", "d", 5), Entry("B", "d", 50), Entry("C", "d", 5), Entry("D", "d", 500)}},
        ReadCase{"ten records", Records(10), Entries(10)},
        ReadCase{"records after the tenth are ignored", Records(12), Entries(10)},
        ReadCase{"even damaged ones", Records(10) + "\"cut short", Entries(10)},
        ReadCase{"code page bytes are kept as they are", "\"\xB0\x81\xE1\",\"d\",2\r\n", {Entry("\xB0\x81\xE1", "d", 2)}},
        ReadCase{"text after a closing quote starts the next field", "\"Sam,\"d\",1\r\n",
                 {Entry("Sam,", "d\"", 1)}}),
    [](const ::testing::TestParamInfo<ReadCase>& param_info) { return "case" + std::to_string(param_info.index); });

struct DamagedCase {
  const char* what;
  std::string bytes;
  std::string failure;
};

std::ostream& operator<<(std::ostream& out, const DamagedCase& c) { return out << c.what; }

class DamagedFiles : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFiles, FailWithAClearReason) {
  const ScoreFileReading reading = ReadScoreRecords(GetParam().bytes);
  EXPECT_FALSE(reading.ok);
  EXPECT_EQ(reading.failure, GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFiles,
    ::testing::Values(
        DamagedCase{"name only", "\"Sam\"", "record 1 is cut short before its date"},
        DamagedCase{"no score", "\"Sam\",\"d\"", "record 1 is cut short before its score"},
        DamagedCase{"no score, blanks", "\"Sam\",\"d\",   ", "record 1 is cut short before its score"},
        DamagedCase{"cut at 0x1A", "\"Sam\",\x1A\"d\",1\r\n", "record 1 is cut short before its date"},
        DamagedCase{"second record cut short", "\"Sam\",\"d\",1\r\n\"Ann\",", "record 2 is cut short before its date"},
        DamagedCase{"a blank line after the last record", "\"Sam\",\"d\",1\r\n\r\n",
                    "record 2 is cut short before its date"},
        DamagedCase{"a quote that never closes takes the rest", "\"Sam,d,1\r\n",
                    "record 1 is cut short before its date"},
        DamagedCase{"only blanks", "   ", "record 1 is cut short before its name"},
        DamagedCase{"a score of 40000", "\"Sam\",\"d\",40000\r\n", "record 1 has a score outside -32768..32767"},
        DamagedCase{"a score of 32768", "a,d,32768\r\n", "record 1 has a score outside -32768..32767"},
        DamagedCase{"a score of -32769", "a,d,-32769\r\n", "record 1 has a score outside -32768..32767"},
        DamagedCase{"a huge score field", "a,d," + std::string(100000, '9') + "\r\n",
                    "record 1 has a score outside -32768..32767"},
        DamagedCase{"letters in the score", "a,d,1\r\nb,d,8x7\r\n", "record 2 has a score that is not a whole number"},
        DamagedCase{"an empty score", "a,d,\r\n", "record 1 has a score that is not a whole number"},
        DamagedCase{"a sign alone", "a,d,-\r\n", "record 1 has a score that is not a whole number"},
        DamagedCase{"a decimal point", "a,d,8.5\r\n", "record 1 has a score that is not a whole number"},
        DamagedCase{"a tab after the score", "a,d,85\t\r\n", "record 1 has a score that is not a whole number"},
        DamagedCase{"binary noise", "\x01\xFF\x00\x7F,\x80\x90,\xC3\xA9\r\n"s,
                    "record 1 has a score that is not a whole number"}),
    [](const ::testing::TestParamInfo<DamagedCase>& param_info) { return "case" + std::to_string(param_info.index); });

TEST(ScoreRecordsText, WritesTenRecordsAndNothingElse) {
  HighScoreTable table{};
  table[0] = Entry("Sam", "12-21-1989", 87);
  std::string expected = "\"Sam\",\"12-21-1989\",87\r\n";
  EXPECT_EQ(expected.size(), 23u);  // 21 characters and the line end
  for (int k = 0; k < 9; ++k) expected += kEmptyRecord;
  EXPECT_EQ(ScoreRecordsText(table), expected);
}

TEST(ScoreRecordsText, WritesScoresPlainAndNamesUnchanged) {
  HighScoreTable table{};
  table[0] = Entry("  a, b", "d", -3);
  table[1] = Entry("\xB0\t", "", 0);
  table[2] = Entry("x", "y", 999);
  table[3] = Entry("x", "y", -32768);
  const std::string expected =
      "\"  a, b\",\"d\",-3\r\n"
      "\"\xB0\t\",\"\",0\r\n"
      "\"x\",\"y\",999\r\n"
      "\"x\",\"y\",-32768\r\n";
  EXPECT_EQ(ScoreRecordsText(table).substr(0, expected.size()), expected);
}

TEST(ScoreRecordsText, ReplacesWhatAQuotedFieldCannotHold) {
  HighScoreTable table{};
  table[0] = Entry("Sam\"s", "1\x1A" "2", 4);
  const std::string expected = "\"Sam's\",\"1 2\",4\r\n";
  EXPECT_EQ(ScoreRecordsText(table).substr(0, expected.size()), expected);
  // Read back, every later record stays in its place.
  const ScoreFileReading reading = ReadScoreRecords(ScoreRecordsText(table));
  ASSERT_TRUE(reading.ok) << reading.failure;
  EXPECT_EQ(reading.records, 10);
  EXPECT_EQ(reading.table[0], Entry("Sam's", "1 2", 4));
}

TEST(ScoreRecordsText, ReadsBackAsTheSameTable) {
  HighScoreTable table{};
  table[0] = Entry("ABCDEFGHIJKLMN", "12-21-1989", 999);
  table[1] = Entry("  Smith, J", "12-21-1989", 120);
  table[2] = Entry("O'Neil\t", "01-01-1990", 120);
  table[3] = Entry("line\r\nbreak", "01-01-1990", 5);
  table[4] = Entry(" ", "x", 0);
  table[5] = Entry("\xDB\xB0\x01", "02-29-1992", -7);
  table[9] = Entry("last", "12-31-1999", -32768);
  const ScoreFileReading reading = ReadScoreRecords(ScoreRecordsText(table));
  ASSERT_TRUE(reading.ok) << reading.failure;
  EXPECT_EQ(reading.records, 10);
  EXPECT_EQ(reading.table, table);
}

TEST(ScoreFileName, OneFilePerPointsTable) {
  EXPECT_EQ(BuiltInPointsSystems().WithId("american")->score_file, "tmosaics.sca");
  EXPECT_EQ(BuiltInPointsSystems().WithId("english")->score_file, "tmosaics.sce");
}

// --- the reader over noise, with a fixed seed ---------------------------------

std::string NoisyFile(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "\"", ",", "\r", "\n", "\r\n", " ", "\t", "\x1A", "-", "+", "0", "7", "999", "1500", "32767", "40000",
      "Sam", "12-21-1989", "\"Sam\",\"12-21-1989\",87\r\n", "\xB0", "\xFF", std::string(1, '\0'), "x"};
  std::uniform_int_distribution<int> count(0, 60);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size());
  std::uniform_int_distribution<int> byte(0, 255);
  std::string out;
  for (int n = count(random); n > 0; --n) {
    const std::size_t k = pick(random);
    out += k == pieces.size() ? std::string(1, static_cast<char>(byte(random))) : pieces[k];
  }
  return out;
}

// What the reader must always give, whatever the bytes.
void ExpectSaneReading(const ScoreFileReading& reading, const std::string& bytes) {
  ASSERT_GE(reading.records, 0);
  ASSERT_LE(reading.records, 10);
  EXPECT_EQ(reading.ok, reading.failure.empty());
  if (!reading.ok) {
    EXPECT_EQ(reading.failure.rfind("record " + std::to_string(reading.records + 1) + " ", 0), 0u);
  }
  for (std::size_t k = 0; k < reading.table.size(); ++k) {
    const HighScoreEntry& e = reading.table[k];
    EXPECT_LE(e.name.size(), kStoredNameLength);
    EXPECT_LE(e.date.size(), kStoredDateLength);
    EXPECT_LE(e.score, kHighestStoredScore);
    if (static_cast<int>(k) >= reading.records) {
      EXPECT_EQ(e, HighScoreEntry{}) << "rank " << k + 1;
    }
    EXPECT_EQ(e.name.find('\x1A'), std::string::npos);
  }
  if (::testing::Test::HasFailure()) ADD_FAILURE() << "bytes: " << ::testing::PrintToString(bytes);
}

TEST(ReadingNoise, NeverGoesWrong) {
  std::mt19937 random(20240611);
  int readable = 0;
  for (int round = 0; round < 20000 && !::testing::Test::HasFailure(); ++round) {
    const std::string bytes = NoisyFile(random);
    const ScoreFileReading reading = ReadScoreRecords(bytes);
    ExpectSaneReading(reading, bytes);
    // Whatever follows a 0x1A byte changes nothing.
    const ScoreFileReading padded = ReadScoreRecords(bytes + "\x1A" + NoisyFile(random));
    EXPECT_EQ(padded.table, reading.table);
    EXPECT_EQ(padded.failure, reading.failure);
    if (!reading.ok) continue;
    ++readable;
    // A table read from any file survives a save and a load, the quotes that
    // only a hand-made file can bring turned into apostrophes.
    HighScoreTable storable = reading.table;
    for (auto& e : storable) {
      std::replace(e.name.begin(), e.name.end(), '"', '\'');
      std::replace(e.date.begin(), e.date.end(), '"', '\'');
    }
    const ScoreFileReading again = ReadScoreRecords(ScoreRecordsText(reading.table));
    ASSERT_TRUE(again.ok) << again.failure;
    EXPECT_EQ(again.table, storable) << ::testing::PrintToString(bytes);
  }
  // The noise is made to hit both outcomes often.
  EXPECT_GT(readable, 1000);
  EXPECT_LT(readable, 19000);
}

TEST(ReadingNoise, EveryStorableTableComesBack) {
  std::mt19937 random(1989);
  std::uniform_int_distribution<int> length(0, 15);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> score(-32768, 999);
  for (int round = 0; round < 2000; ++round) {
    HighScoreTable table{};
    for (auto& e : table) {
      for (int n = length(random); n > 0; --n) {
        char c = static_cast<char>(byte(random));
        if (c == '"' || c == '\x1A') c = '*';
        e.name += c;
      }
      e.date = e.name.substr(0, std::min<std::size_t>(10, e.name.size()));
      e.score = static_cast<std::int16_t>(score(random));
    }
    const ScoreFileReading reading = ReadScoreRecords(ScoreRecordsText(table));
    ASSERT_TRUE(reading.ok) << reading.failure;
    ASSERT_EQ(reading.table, table) << "round " << round;
  }
}

// --- loading and saving through the machine's files --------------------------

class ScoreFiles : public HeadlessGame {
 protected:
  std::map<std::string, HeadlessPlatform::StoredFile>& Files() { return M().Files(); }
  // Saves the table whatever the file held.
  bool SaveTable(const std::string& file_name, const HighScoreTable& wanted) {
    HighScoreTable table{};
    return SaveHighScores(*console.Devices().files, BuiltInPointsSystems(), file_name, table, [&](HighScoreTable& current) {
      current = wanted;
      return true;
    });
  }
  static std::string FatalMessage(const std::function<void()>& work) {
    try {
      work();
    } catch (const FatalError& failure) {
      return failure.what();
    }
    return "no failure";
  }
};

TEST_F(ScoreFiles, LoadWithoutAFileCreatesAnEmptyNormalOne) {
  EXPECT_EQ(LoadHighScores(*console.Devices().files, "tmosaics.sca"), HighScoreTable{});
  ASSERT_EQ(Files().count("tmosaics.sca"), 1u);
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, "");
  EXPECT_EQ(Files()["tmosaics.sca"].attributes, 0);
  EXPECT_EQ(Files().count("tmosaics.sce"), 0u);
}

TEST_F(ScoreFiles, LoadMakesASavedFileNormalAndKeepsItsBytes) {
  const std::string bytes = "\"Sam\",\"12-21-1989\",87\r\n\"Ann\",\"12-20-1989\",50\r\n";
  Files()["tmosaics.sce"] = {bytes, 33};
  const HighScoreTable table = LoadHighScores(*console.Devices().files, "tmosaics.sce");
  EXPECT_EQ(table[0], Entry("Sam", "12-21-1989", 87));
  EXPECT_EQ(table[1], Entry("Ann", "12-20-1989", 50));
  EXPECT_EQ(table[2], HighScoreEntry{});
  EXPECT_EQ(Files()["tmosaics.sce"].attributes, 0);
  EXPECT_EQ(Files()["tmosaics.sce"].bytes, bytes);
}

TEST_F(ScoreFiles, SaveWritesTheRecordsAndLeavesTheFileReadOnlyArchive) {
  LoadHighScores(*console.Devices().files, "tmosaics.sca");
  HighScoreTable table{};
  table[0] = Entry("Sam", "12-21-1989", 87);
  ASSERT_TRUE(SaveTable("tmosaics.sca", table));
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, ScoreRecordsText(table));
  EXPECT_EQ(Files()["tmosaics.sca"].attributes, 33);
  // The next game end reads it back and makes it normal again.
  EXPECT_EQ(LoadHighScores(*console.Devices().files, "tmosaics.sca"), table);
  EXPECT_EQ(Files()["tmosaics.sca"].attributes, 0);
}

TEST_F(ScoreFiles, DamagedFilesAreRefusedNamingFileAndFailure) {
  Files()["tmosaics.sca"] = {"\"Sam\",\"d\",40000\r\n", 33};
  try {
    LoadHighScores(*console.Devices().files, "tmosaics.sca");
    ADD_FAILURE() << "no failure";
  } catch (const ScoreFileRefused& refused) {
    EXPECT_STREQ(refused.what(), "tmosaics.sca: record 1 has a score outside -32768..32767");
    EXPECT_EQ(refused.FileName(), "tmosaics.sca");
    EXPECT_EQ(refused.Reason(), "record 1 has a score outside -32768..32767");
  }
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, "\"Sam\",\"d\",40000\r\n");
}

// A directory that cannot be written is no reason to end the game: the
// table starts empty and the save tells the player (the drive warning).
TEST_F(ScoreFiles, AFileThatCannotBeCreatedOrReadLoadsAnEmptyTable) {
  M().directory_writable = false;
  EXPECT_EQ(LoadHighScores(*console.Devices().files, "tmosaics.sce"), HighScoreTable{});
  EXPECT_TRUE(Files().empty());
  M().directory_writable = true;
  Files()["tmosaics.sca"] = {"\"Sam\",\"12-21-1989\",87\r\n", 33};
  M().reads_fail = true;
  EXPECT_EQ(LoadHighScores(*console.Devices().files, "tmosaics.sca"), HighScoreTable{});
  EXPECT_FALSE(SaveTable("tmosaics.sca", HighScoreTable{}));
  M().reads_fail = false;
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, "\"Sam\",\"12-21-1989\",87\r\n");
}

TEST_F(ScoreFiles, AFailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string old_bytes = ScoreRecordsText(HighScoreTable{});
  Files()["tmosaics.sca"] = {old_bytes, 0};
  HighScoreTable table{};
  table[0] = Entry("Sam", "12-21-1989", 87);
  M().fail_writes_after = 10;
  EXPECT_FALSE(SaveTable("tmosaics.sca", table));
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, old_bytes);
  EXPECT_EQ(Files()["tmosaics.sca"].attributes, 0);
}

TEST_F(ScoreFiles, WhatIsNoRegularFileIsRefusedNamingTheFile) {
  Files()["tmosaics.sca"] = {"", 0};
  Files()["tmosaics.sca"].not_regular = "a symbolic link";
  const std::string message = "tmosaics.sca: is a symbolic link, not a regular file; left alone";
  EXPECT_EQ(FatalMessage([this] { LoadHighScores(*console.Devices().files, "tmosaics.sca"); }), message);
  EXPECT_EQ(FatalMessage([this] { SaveTable("tmosaics.sca", HighScoreTable{}); }), message);
}

// The save reads the file again and hands `update` what it holds now.
TEST_F(ScoreFiles, TheSaveUpdatesWhatTheFileHoldsAtThatMoment) {
  LoadHighScores(*console.Devices().files, "tmosaics.sca");
  M().before_update = [&] { Files()["tmosaics.sca"] = {"\"Other\",\"12-21-1989\",50\r\n", 33}; };
  HighScoreTable table{};
  table[0] = Entry("Stale", "01-01-1990", 1);
  ASSERT_TRUE(SaveHighScores(*console.Devices().files, BuiltInPointsSystems(), "tmosaics.sca", table, [](HighScoreTable& current) {
    EXPECT_EQ(current[0], Entry("Other", "12-21-1989", 50));
    current[1] = Entry("Sam", "12-21-1989", 40);
    return true;
  }));
  EXPECT_EQ(table[0], Entry("Other", "12-21-1989", 50));
  EXPECT_EQ(table[1], Entry("Sam", "12-21-1989", 40));
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, ScoreRecordsText(table));
  EXPECT_EQ(Files()["tmosaics.sca"].attributes, 33);

  // Nothing to change: the file stays as it is.
  M().before_update = nullptr;
  const std::string before = Files()["tmosaics.sca"].bytes;
  Files()["tmosaics.sca"].attributes = 0;
  ASSERT_TRUE(SaveHighScores(*console.Devices().files, BuiltInPointsSystems(), "tmosaics.sca", table, [](HighScoreTable&) { return false; }));
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, before);
  EXPECT_EQ(Files()["tmosaics.sca"].attributes, 0);

  // A file damaged meanwhile is refused and never overwritten.
  Files()["tmosaics.sca"] = {"\"Sam\",\"d\",40000\r\n", 0};
  EXPECT_EQ(FatalMessage([this] { SaveTable("tmosaics.sca", HighScoreTable{}); }),
            "tmosaics.sca: record 1 has a score outside -32768..32767");
  EXPECT_EQ(Files()["tmosaics.sca"].bytes, "\"Sam\",\"d\",40000\r\n");
}

// The reader takes its bytes piece by piece and stops after ten records:
// a source of endless records is never read to its end, and one endless
// field is read with a few bytes of memory into the usual refusal.
class EndlessSource final : public ByteSource {
 public:
  EndlessSource(std::string start, std::string repeat, std::size_t total)
      : start_(std::move(start)), repeat_(std::move(repeat)), total_(total) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    std::size_t n = 0;
    while (n < size && given_ < total_) {
      buffer[n++] = given_ < start_.size() ? start_[given_] : repeat_[(given_ - start_.size()) % repeat_.size()];
      ++given_;
    }
    return static_cast<std::ptrdiff_t>(n);
  }
  std::size_t Given() const { return given_; }

 private:
  std::string start_, repeat_;
  std::size_t total_;
  std::size_t given_ = 0;
};

TEST(ReadingAStream, StopsAfterTenRecordsAndKeepsOnlyWhatItNeeds) {
  EndlessSource records("", "\"Sam\",\"12-21-1989\",87\r\n", std::size_t{1} << 40);
  const ScoreFileReading ten = ReadScoreRecords(records);
  ASSERT_TRUE(ten.ok) << ten.failure;
  EXPECT_EQ(ten.records, 10);
  EXPECT_EQ(ten.table[9], Entry("Sam", "12-21-1989", 87));
  EXPECT_LE(records.Given(), std::size_t{1} << 16) << "one buffer at most";

  struct Case {
    const char* what;
    std::string start, repeat;
    std::string failure;
    HighScoreEntry first;
  };
  const std::vector<Case> cases = {
      {"an endless quoted name", "\"", "x", "record 1 is cut short before its date", {}},
      {"an endless unquoted name", "", "ab \n", "record 1 is cut short before its date", {}},
      {"an endless date", "Sam,\"", "1", "record 1 is cut short before its score", {}},
      {"an endless score", "Sam,d,", "9", "record 1 has a score outside -32768..32767", {}},
      {"endless blanks", "Sam,d,", " ", "record 1 is cut short before its score", {}},
      {"an endless second record", "Sam,d,1\r\n", "y", "record 2 is cut short before its date",
       Entry("Sam", "d", 1)},
  };
  for (const Case& c : cases) {
    EndlessSource source(c.start, c.repeat, 50u << 20);
    const ScoreFileReading reading = ReadScoreRecords(source);
    EXPECT_FALSE(reading.ok) << c.what;
    EXPECT_EQ(reading.failure, c.failure) << c.what;
    EXPECT_EQ(reading.table[0], c.first) << c.what;
  }
  // The first 15 characters of a long name are kept, and its trailing blanks
  // go only when nothing but blanks follows them.
  EXPECT_EQ(ReadScoreRecords("abcdefghijklm   xyz,d,1\r\n").table[0].name, "abcdefghijklm  ");
  EXPECT_EQ(ReadScoreRecords("abcdefghijklm            ,d,1\r\n").table[0].name, "abcdefghijklm");
  EXPECT_EQ(ReadScoreRecords(" \tab\t ,d,1\r\n").table[0].name, "ab\t");
}

}  // namespace
}  // namespace tally::testing

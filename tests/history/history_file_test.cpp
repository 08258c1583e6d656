#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "backends/posix/history_file.hpp"
#include "history/history_reading.hpp"
#include "history/record_line.hpp"

namespace tally {
namespace {

namespace fs = std::filesystem;

class HistoryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tmosaics-history-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root = name;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  static GameRecord Game(int n) {
    GameRecord record;
    record.time = "2027-01-02T17:33:06Z";
    record.table = "american";
    record.deal = static_cast<DealNumber>(n);
    record.cards = CardsOfDeal(record.deal);
    for (int p = 1; p <= 25; ++p) record.positions.push_back(p);
    record.total = ScoreOfRecord(record);
    return record;
  }

  static std::string Contents(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static HistoryTally ReadBack(const HistoryFile& file, int& records) {
    HistoryTally tally;
    std::string error;
    records = 0;
    EXPECT_EQ(file.Read([&](ByteSource& bytes) { tally = ReadHistory(bytes, [&](const GameRecord&) { ++records; }); },
                        error),
              FileStatus::kDone)
        << error;
    return tally;
  }

  fs::path root;
};

TEST_F(HistoryFileTest, MakesTheDirectoriesForTheOwnerAloneAndAppendsWholeLines) {
  const mode_t old_mask = ::umask(022);
  const fs::path directory = root / "state" / "tmosaics";
  HistoryFile file(directory.string(), "history.jsonl");
  std::string error;
  ASSERT_TRUE(file.Append(RecordLine(Game(1)), error)) << error;
  ASSERT_TRUE(file.Append(RecordLine(Game(2)), error)) << error;
  ::umask(old_mask);

  struct stat status {};
  ASSERT_EQ(::stat(directory.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((root / "state").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((directory / "history.jsonl").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(Contents(directory / "history.jsonl"), RecordLine(Game(1)) + RecordLine(Game(2)));
  EXPECT_EQ(file.Path(), (directory / "history.jsonl").string());
}

TEST_F(HistoryFileTest, NoFileYetIsMissingNotAFailure) {
  HistoryFile file((root / "nothing" / "tmosaics").string(), "history.jsonl");
  std::string error;
  EXPECT_EQ(file.Read([](ByteSource&) { FAIL() << "nothing to read"; }, error), FileStatus::kMissing);
  EXPECT_FALSE(fs::exists(root / "nothing"));  // reading makes nothing
}

// A cut last line (a write killed half way) gets its new line before the
// next record, so that only the cut one is lost.
TEST_F(HistoryFileTest, AfterACutLineTheNextRecordStartsALineOfItsOwn) {
  const std::string line = RecordLine(Game(1));
  { std::ofstream(root / "history.jsonl", std::ios::binary) << line << line.substr(0, 30); }
  HistoryFile file(root.string(), "history.jsonl");
  std::string error;
  ASSERT_TRUE(file.Append(RecordLine(Game(2)), error)) << error;
  int records = 0;
  const HistoryTally tally = ReadBack(file, records);
  EXPECT_EQ(records, 2);
  EXPECT_EQ(tally.damaged, 1);
  EXPECT_EQ(tally.first_damaged, 2);
}

// A write that stops part of the way (a full disk, here the file-size
// limit of the process) is undone: the file goes back to the length it had,
// so the history holds whole lines only, and the append says it failed.
TEST_F(HistoryFileTest, AShortAppendIsCutBackToTheOldLength) {
  const std::string line = RecordLine(Game(1));
  struct Case {
    const char* what;
    std::string before;  // the file's bytes before the append
  };
  const Case cases[] = {
      {"whole lines", line},
      {"a cut last line", line + line.substr(0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = root / "history.jsonl";
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << c.before; }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlim_t room = static_cast<rlim_t>(c.before.size() + 40);
      const struct rlimit limit {room, room};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
      HistoryFile file(root.string(), "history.jsonl");
      std::string error;
      if (file.Append(RecordLine(Game(2)), error)) ::_exit(11);
      if (error.find("only part of the line was written") == std::string::npos) ::_exit(12);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Contents(path), c.before);
  }
  // With room again the next record is whole and readable.
  HistoryFile file(root.string(), "history.jsonl");
  std::string error;
  ASSERT_TRUE(file.Append(RecordLine(Game(3)), error)) << error;
  int records = 0;
  const HistoryTally tally = ReadBack(file, records);
  EXPECT_EQ(records, 2);
  EXPECT_EQ(tally.damaged, 1);  // the cut line that was there before
}

TEST_F(HistoryFileTest, NeverWritesThroughALinkAFifoOrADirectory) {
  const fs::path target = root / "target";
  { std::ofstream(target) << "precious\n"; }
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"link", [&](const fs::path& at) { fs::create_symlink(target, at); }},
      {"dangling link", [&](const fs::path& at) { fs::create_symlink(root / "nowhere", at); }},
      {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
      {"directory", [](const fs::path& at) { fs::create_directory(at); }},
  };
  for (const Case& c : cases) {
    const fs::path directory = root / (std::string("d-") + c.what);
    fs::create_directory(directory);
    c.plant(directory / "history.jsonl");
    HistoryFile file(directory.string(), "history.jsonl");
    std::string error;
    EXPECT_FALSE(file.Append(RecordLine(Game(1)), error)) << c.what;
    EXPECT_NE(error.find("left alone"), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(file.Read([](ByteSource&) {}, error), FileStatus::kRefused) << c.what;
  }
  EXPECT_EQ(Contents(target), "precious\n");
  EXPECT_FALSE(fs::exists(root / "nowhere"));

  // The history's own directory as a link is refused too.
  fs::create_directory(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", root / "linked");
  HistoryFile linked((root / "linked").string(), "history.jsonl");
  std::string error;
  EXPECT_FALSE(linked.Append(RecordLine(Game(1)), error));
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
}

TEST_F(HistoryFileTest, ADirectoryThatCannotBeMadeIsAFailureWithItsReason) {
  { std::ofstream(root / "plain") << "a file\n"; }
  HistoryFile file((root / "plain" / "tmosaics").string(), "history.jsonl");
  std::string error;
  EXPECT_FALSE(file.Append(RecordLine(Game(1)), error));
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
  EXPECT_EQ(Contents(root / "plain"), "a file\n");
}

// A program killed at any moment, here in the middle of writing one record
// after another, leaves a history whose every line is whole.
TEST_F(HistoryFileTest, AKillWhileWritingLeavesEveryLineWhole) {
  const fs::path directory = root / "tmosaics";
  for (int round = 0; round < 3; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      HistoryFile file(directory.string(), "history.jsonl");
      std::string error;
      for (int n = 0;; ++n)
        if (!file.Append(RecordLine(Game(n)), error)) ::_exit(3);
    }
    // Let it write a good many lines, then kill it wherever it is.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < give_up &&
           (!fs::exists(directory / "history.jsonl") || fs::file_size(directory / "history.jsonl") < 20000u * static_cast<unsigned>(round + 1)))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
  }
  HistoryFile file(directory.string(), "history.jsonl");
  int records = 0;
  const HistoryTally tally = ReadBack(file, records);
  EXPECT_GT(records, 20);
  EXPECT_EQ(tally.damaged, 0) << DamagedLinesNote("history", tally);
}

}  // namespace
}  // namespace tally

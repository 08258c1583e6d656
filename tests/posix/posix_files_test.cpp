// The score files and the drive probe on a real file system, each test in a
// fresh temporary directory that is also the current one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "backends/posix/posix_files.hpp"
#include "console/console.hpp"
#include "console/disk_services.hpp"
#include "platform/program_end.hpp"
#include "scores/score_file.hpp"

namespace tally::testing {
namespace {

namespace fs = std::filesystem;

// The console the score files are read and written through; each test puts
// it on its machine.
Console& TheConsole() {
  static Console console;
  return console;
}

class PosixDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    old_umask_ = ::umask(022);
    old_directory_ = fs::current_path();
    char pattern[] = "/tmp/tally-scores-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
    fs::current_path(directory_);
    Platform platform = machine_.Devices();
    platform.files = &files_;
    TheConsole() = Console(platform);
  }

  void TearDown() override {
    fs::current_path(old_directory_);
    ::chmod(directory_.c_str(), 0755);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
    ::umask(old_umask_);
  }

  static void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    {
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    ASSERT_EQ(::chmod(name.c_str(), mode), 0);
  }

  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static mode_t ModeOf(const std::string& name) {
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) return static_cast<mode_t>(-1);
    return status.st_mode & 07777;
  }

  static bool Exists(const std::string& name) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0;
  }

  // Every name in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Runs the work in a child process as an ordinary user (root writes
  // everywhere) and gives its exit status.
  static int AsOrdinaryUser(const std::function<int()>& work) { return InChild(work, true); }
  // Runs the work in a child process, of the same user unless asked.
  static int InChild(const std::function<int()>& work, bool as_ordinary_user = false) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (as_ordinary_user && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
      ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
  }

  // The whole file through the device, or its failure.
  FileStatus ReadAll(const std::string& name, std::string& bytes, std::string& error) {
    bytes.clear();
    return files_.Read(
        name,
        [&](ByteSource& source) {
          char buffer[100];
          for (std::ptrdiff_t got; (got = source.Read(buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(got));
        },
        error);
  }

  // Replaces the contents whatever they were, keeping the file normal.
  FileStatus Replace(const std::string& name, const std::string& bytes, std::string& error, int attributes = 0) {
    return files_.Update(
        name, attributes,
        [&](ByteSource&, std::string& replacement) {
          replacement = bytes;
          return true;
        },
        error);
  }

  HeadlessPlatform machine_;
  PosixFiles files_;
  std::string directory_;
  fs::path old_directory_;
  mode_t old_umask_ = 022;
};

using PosixFileDevice = PosixDirectory;

TEST_F(PosixFileDevice, CreateIfMissingMakesAnEmptyFileAndLeavesAnOldOneAlone) {
  std::string error;
  ASSERT_EQ(files_.CreateIfMissing("tmosaics.sca", error), FileStatus::kDone) << error;
  EXPECT_EQ(Contents("tmosaics.sca"), "");
  EXPECT_EQ(ModeOf("tmosaics.sca"), 0644u);
  Put("tmosaics.sce", "kept\x1A", 0600);
  ASSERT_EQ(files_.CreateIfMissing("tmosaics.sce", error), FileStatus::kDone) << error;
  EXPECT_EQ(Contents("tmosaics.sce"), "kept\x1A");
  EXPECT_EQ(ModeOf("tmosaics.sce"), 0600u);
}

TEST_F(PosixFileDevice, ReadGivesEveryByteAndRefusesWhatIsNoFile) {
  const std::string bytes("a\0b\r\n\x1A\xFF", 7);
  Put("tmosaics.sca", bytes);
  std::string read, error;
  ASSERT_EQ(ReadAll("tmosaics.sca", read, error), FileStatus::kDone) << error;
  EXPECT_EQ(read, bytes);

  EXPECT_EQ(ReadAll("missing", read, error), FileStatus::kMissing);
  EXPECT_EQ(error, "No such file or directory");
  ASSERT_EQ(::mkdir("folder", 0755), 0);
  EXPECT_EQ(ReadAll("folder", read, error), FileStatus::kRefused);
  EXPECT_EQ(error, "is a directory, not a regular file; left alone");
  // A FIFO neither hangs the game nor counts as a file.
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  EXPECT_EQ(ReadAll("pipe", read, error), FileStatus::kRefused);
  EXPECT_EQ(error, "is a FIFO, not a regular file; left alone");
  EXPECT_EQ(files_.CreateIfMissing("pipe", error), FileStatus::kRefused);
}

TEST_F(PosixFileDevice, UpdateWritesANewFileAndLeavesNoCopyBehind) {
  std::string error;
  ASSERT_EQ(Replace("tmosaics.sca", "first", error), FileStatus::kDone) << error;
  EXPECT_EQ(Contents("tmosaics.sca"), "first");
  EXPECT_EQ(ModeOf("tmosaics.sca"), 0644u);
  ASSERT_EQ(::chmod("tmosaics.sca", 0640), 0);
  ASSERT_EQ(Replace("tmosaics.sca", "second, longer", error), FileStatus::kDone) << error;
  EXPECT_EQ(Contents("tmosaics.sca"), "second, longer");
  EXPECT_EQ(ModeOf("tmosaics.sca"), 0640u);  // the permissions of the file it replaced
  ASSERT_EQ(Replace("tmosaics.sca", "", error, 33), FileStatus::kDone) << error;
  EXPECT_EQ(ModeOf("tmosaics.sca"), 0440u);  // read-only
  ASSERT_EQ(::chmod("tmosaics.sca", 0640), 0);
  ASSERT_EQ(Replace("tmosaics.sca", "", error), FileStatus::kDone) << error;
  EXPECT_EQ(Contents("tmosaics.sca"), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"});
}

// A read-only file is made normal by whoever may (a game that saved since
// this one loaded left it read-only); one the player may not make normal is
// refused, as DOS refuses to open it for writing.
TEST_F(PosixFileDevice, UpdateRefusesAReadOnlyFileThatCannotBeMadeNormal) {
  Put("tmosaics.sca", "old", 0444);
  std::string error;
  ASSERT_EQ(Replace("tmosaics.sca", "mine", error), FileStatus::kDone) << error;
  EXPECT_EQ(Contents("tmosaics.sca"), "mine");
  EXPECT_EQ(ModeOf("tmosaics.sca"), 0644u);

  Put("tmosaics.sca", "old", 0444);
  ASSERT_EQ(::chmod(directory_.c_str(), 0777), 0);
  const int status = AsOrdinaryUser([this] {
    std::string failure;
    if (Replace("tmosaics.sca", "new", failure) != FileStatus::kFailed) return 1;
    return failure == "Permission denied" ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents("tmosaics.sca"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"});
}

TEST_F(PosixFileDevice, ASaveInterruptedAtAnyStepKeepsTheOldFile) {
  const std::string old_bytes = "\"Old\",\"01-01-1990\",5\r\n";
  const std::string new_bytes(200, 'n');
  files_.SetWriteChunk(16);  // 13 writes, then flush, close and rename
  int failures = 0;
  for (int step = 1;; ++step) {
    Put("tmosaics.sca", old_bytes, 0644);
    files_.FailStep(step);
    std::string error;
    const bool saved = Replace("tmosaics.sca", new_bytes, error) == FileStatus::kDone;
    if (saved) {
      EXPECT_EQ(Contents("tmosaics.sca"), new_bytes);
      break;
    }
    ++failures;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents("tmosaics.sca"), old_bytes) << "step " << step << ": " << error;
    EXPECT_EQ(ModeOf("tmosaics.sca"), 0644u);
    EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"}) << "step " << step;
    ASSERT_LT(step, 100);
  }
  EXPECT_EQ(failures, 13 + 3);
  files_.FailStep(0);
}

TEST_F(PosixFileDevice, ReadOnlyTakesEveryWriteBitAndNormalGivesTheOwnerOneBack) {
  Put("f", "x", 0664);
  EXPECT_TRUE(files_.SetAttributes("f", 33));
  EXPECT_EQ(ModeOf("f"), 0444u);
  EXPECT_TRUE(files_.SetAttributes("f", 0));
  EXPECT_EQ(ModeOf("f"), 0644u);
  // Hidden, system and archive have nothing to change.
  for (int bits : {2, 4, 32, 38}) {
    EXPECT_TRUE(files_.SetAttributes("f", bits));
    EXPECT_EQ(ModeOf("f"), 0644u) << bits;
  }
  EXPECT_TRUE(files_.SetAttributes("f", 1));
  EXPECT_EQ(ModeOf("f"), 0444u);
  EXPECT_EQ(Contents("f"), "x");
  EXPECT_FALSE(files_.SetAttributes("missing", 0));
  EXPECT_FALSE(Exists("missing"));
}

TEST_F(PosixFileDevice, TheProbeLeavesNothingBehind) {
  EXPECT_TRUE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_TRUE(Names().empty());
}

TEST_F(PosixFileDevice, TheProbeEmptiesAndRemovesAnOldScratchFile) {
  Put("LIKE-WOW.MAN", "left over", 0644);
  EXPECT_TRUE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_TRUE(Names().empty());
}

TEST_F(PosixFileDevice, TheProbeFailsOnAReadOnlyScratchFile) {
  Put("LIKE-WOW.MAN", "mine", 0444);
  EXPECT_FALSE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_EQ(Contents("LIKE-WOW.MAN"), "mine");
}

TEST_F(PosixFileDevice, TheProbeNeverFollowsALink) {
  Put("precious", "do not empty me", 0644);
  ASSERT_EQ(::symlink("precious", "LIKE-WOW.MAN"), 0);
  EXPECT_FALSE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_EQ(Contents("precious"), "do not empty me");
  EXPECT_TRUE(Exists("LIKE-WOW.MAN"));

  // A dangling link creates nothing at its target either.
  ASSERT_EQ(::unlink("LIKE-WOW.MAN"), 0);
  ASSERT_EQ(::symlink("nowhere", "LIKE-WOW.MAN"), 0);
  EXPECT_FALSE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_FALSE(Exists("nowhere"));
}

TEST_F(PosixFileDevice, TheProbeKeepsTheContentsOfAFileWithOtherNames) {
  Put("precious", "shared", 0644);
  ASSERT_EQ(::link("precious", "LIKE-WOW.MAN"), 0);
  EXPECT_TRUE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_FALSE(Exists("LIKE-WOW.MAN"));
  EXPECT_EQ(Contents("precious"), "shared");
}

TEST_F(PosixFileDevice, TheProbeFailsOnWhatIsNoRegularFile) {
  ASSERT_EQ(::mkdir("LIKE-WOW.MAN", 0755), 0);
  EXPECT_FALSE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  ASSERT_EQ(::rmdir("LIKE-WOW.MAN"), 0);
  ASSERT_EQ(::mkfifo("LIKE-WOW.MAN", 0644), 0);
  EXPECT_FALSE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));  // and does not hang
  EXPECT_TRUE(Exists("LIKE-WOW.MAN"));
}

// Another game probing the same directory at the same moment: its scratch
// file is there when this probe creates its own (EEXIST), and is gone, or
// is a new one, by the time this probe looks at it or opens it. The
// directory can be written all the same, and the probe says so.
TEST_F(PosixFileDevice, AnotherGamesProbeComingAndGoingIsNoFailure) {
  struct Case {
    const char* what;
    PosixFiles::ProbeStep step;
    bool again;  // the other game makes its file anew after removing it
  };
  const Case cases[] = {
      {"gone before it is looked at", PosixFiles::ProbeStep::kBeforeLooking, false},
      {"gone before it is opened", PosixFiles::ProbeStep::kBeforeOpening, false},
      {"a new one before it is opened", PosixFiles::ProbeStep::kBeforeOpening, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("LIKE-WOW.MAN", "", 0644);
    int races = 0;
    files_.SetProbeRace([&](PosixFiles::ProbeStep step) {
      if (step != c.step || races++ > 0) return;
      if (c.again) {  // a file of its own in place of the old one
        Put("other", "", 0644);
        ASSERT_EQ(::rename("other", "LIKE-WOW.MAN"), 0);
      } else {
        ASSERT_EQ(::unlink("LIKE-WOW.MAN"), 0);
      }
    });
    EXPECT_TRUE(ProbeDrive(*TheConsole().Devices().files, ""));
    EXPECT_EQ(races, c.again ? 2 : 1);
    EXPECT_TRUE(Names().empty());
  }
  // Through the disk services as the save calls them.
  Put("LIKE-WOW.MAN", "", 0644);
  files_.SetProbeRace([](PosixFiles::ProbeStep step) {
    if (step == PosixFiles::ProbeStep::kBeforeLooking) ::unlink("LIKE-WOW.MAN");
  });
  EXPECT_TRUE(ProbeDrive(*TheConsole().Devices().files, ""));
}

// A scratch file that changes under every look, for ever, is no endless
// loop: the probe gives up after a while and says the drive is not ready.
TEST_F(PosixFileDevice, AScratchFileThatNeverStandsStillEndsTheProbe) {
  Put("LIKE-WOW.MAN", "", 0644);
  int races = 0;
  files_.SetProbeRace([&](PosixFiles::ProbeStep step) {
    if (step != PosixFiles::ProbeStep::kBeforeOpening) return;
    ++races;
    Put("other", "", 0644);
    ASSERT_EQ(::rename("other", "LIKE-WOW.MAN"), 0);
  });
  EXPECT_FALSE(files_.ProbeCreateDelete("LIKE-WOW.MAN"));
  EXPECT_GT(races, 1);
  EXPECT_LT(races, 1000);
}

TEST_F(PosixFileDevice, ADirectoryThatCannotBeWrittenFailsTheProbeAndTheSave) {
  Put("tmosaics.sca", "old", 0644);
  ASSERT_EQ(::chmod(directory_.c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown("tmosaics.sca", 65534, 65534), 0) << "the file is the ordinary user's";
  }
  const int status = AsOrdinaryUser([this] {
    std::string error;
    if (files_.ProbeCreateDelete("LIKE-WOW.MAN")) return 1;
    if (Replace("tmosaics.sca", "new", error) != FileStatus::kFailed) return 2;
    if (error.find("Permission denied") == std::string::npos) return 3;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents("tmosaics.sca"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"});
}

// --- the disk services and the score files over these files -------------------

using DiskServices = PosixDirectory;

TEST_F(DiskServices, ProbeDriveAnswersWhetherTheDirectoryCanBeWritten) {
  EXPECT_TRUE(ProbeDrive(*TheConsole().Devices().files, ""));
  EXPECT_FALSE(Exists("LIKE-WOW.MAN"));
  // There are no drive letters to probe here.
  EXPECT_FALSE(ProbeDrive(*TheConsole().Devices().files, "A"));
  ASSERT_EQ(::symlink("elsewhere", "LIKE-WOW.MAN"), 0);
  EXPECT_FALSE(ProbeDrive(*TheConsole().Devices().files, ""));
}

TEST_F(DiskServices, SetFileAttributesTakesNamesOfOneTo64Characters) {
  const std::string longest(64, 'n');
  const std::string too_long(65, 'n');
  Put(longest, "", 0644);
  Put(too_long, "", 0644);
  SetFileAttributes(*TheConsole().Devices().files, longest, 33);
  SetFileAttributes(*TheConsole().Devices().files, too_long, 33);
  SetFileAttributes(*TheConsole().Devices().files, "", 33);
  SetFileAttributes(*TheConsole().Devices().files, "missing", 33);
  EXPECT_EQ(ModeOf(longest), 0444u);
  EXPECT_EQ(ModeOf(too_long), 0644u);
  EXPECT_FALSE(Exists("missing"));
}

// Saves the table whatever the file held.
bool SaveTable(const std::string& file_name, const HighScoreTable& wanted) {
  HighScoreTable table{};
  return SaveHighScores(*TheConsole().Devices().files, BuiltInPointsSystems(), file_name, table, [&](HighScoreTable& current) {
    current = wanted;
    return true;
  });
}

// Saves one entry into what the file holds, as a game end does.
bool SaveEntry(const std::string& file_name, const HighScoreEntry& entry, HighScoreTable* saved = nullptr) {
  HighScoreTable table{};
  const bool done = SaveHighScores(*TheConsole().Devices().files, BuiltInPointsSystems(), file_name, table, [&](HighScoreTable& current) {
    if (entry.score < current.back().score) return false;
    current.back() = entry;
    std::stable_sort(current.begin(), current.end(),
                     [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.score > b.score; });
    return true;
  });
  if (saved != nullptr) *saved = table;
  return done;
}

std::string FatalMessage(const std::function<void()>& work) {
  try {
    work();
  } catch (const FatalError& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST_F(DiskServices, ScoreFilesKeepTheirBytesAndModesOnDisk) {
  HighScoreTable table = LoadHighScores(*TheConsole().Devices().files, "tmosaics.sce");
  EXPECT_EQ(table, HighScoreTable{});
  EXPECT_EQ(Contents("tmosaics.sce"), "");
  EXPECT_EQ(ModeOf("tmosaics.sce"), 0644u);

  table[0] = {"Sam", "12-21-1989", 87};
  ASSERT_TRUE(SaveTable("tmosaics.sce", table));
  std::string expected = "\"Sam\",\"12-21-1989\",87\r\n";
  for (int k = 0; k < 9; ++k) expected += "\"\",\"\",0\r\n";
  EXPECT_EQ(Contents("tmosaics.sce"), expected);
  EXPECT_EQ(ModeOf("tmosaics.sce"), 0444u);

  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sce"), table);
  EXPECT_EQ(ModeOf("tmosaics.sce"), 0644u);
  EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sce"});
}

// Every way a save can fail on the disk leaves the old file byte for byte,
// no copy beside it, and reports the failure instead of ending the game.
TEST_F(DiskServices, ASaveThatFailsForAnyReasonKeepsTheOldFileAndSaysSo) {
  const std::string old_bytes = "\"Old\",\"01-01-1990\",5\r\n";
  for (int error_number : {ENOSPC, EDQUOT, EIO, EFBIG, EROFS, EACCES}) {
    for (int step : {1, 2, 3, 4}) {  // the write, the flush, the close, the rename
      Put("tmosaics.sca", old_bytes, 0644);
      files_.FailStep(step, error_number);
      EXPECT_FALSE(SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4})) << error_number << " at step " << step;
      files_.FailStep(0);
      EXPECT_EQ(Contents("tmosaics.sca"), old_bytes) << error_number << " at step " << step;
      EXPECT_EQ(ModeOf("tmosaics.sca"), 0644u);
      EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"}) << error_number << " at step " << step;
    }
  }
  std::string error;
  files_.FailStep(1, ENOSPC);
  EXPECT_EQ(Replace("tmosaics.sca", "new", error), FileStatus::kFailed);
  EXPECT_EQ(error, "writing the new copy: No space left on device");
  files_.FailStep(0);
}

// A small file system of its own, filled up: the probe still passes (an
// empty file needs no room), the save does not.
TEST_F(DiskServices, AFullFileSystemFailsTheSaveAndKeepsTheOldFile) {
  const std::string mount_point = directory_ + "/small";
  ASSERT_EQ(::mkdir(mount_point.c_str(), 0755), 0);
  if (::system(("mount -t tmpfs -o size=8k,nr_inodes=64 tmpfs " + mount_point + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no tmpfs may be mounted here (the injected ENOSPC above stands in)";
  struct Unmount {
    std::string at;
    ~Unmount() { static_cast<void>(::system(("umount " + at).c_str())); }
  } unmount{mount_point};
  PosixFiles small;
  std::string error;
  ASSERT_TRUE(small.UseDirectory(mount_point, error)) << error;
  Platform platform = machine_.Devices();
  platform.files = &small;
  TheConsole() = Console(platform);

  const std::string old_bytes = "\"Old\",\"01-01-1990\",5\r\n";
  Put(mount_point + "/tmosaics.sca", old_bytes, 0644);
  {
    std::ofstream filler(mount_point + "/filler", std::ios::binary);
    const std::string block(1024, 'x');
    for (int k = 0; k < 64 && filler; ++k) filler << block;
  }
  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca")[0].name, "Old");
  EXPECT_TRUE(ProbeDrive(*TheConsole().Devices().files, ""));
  EXPECT_FALSE(SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4}));
  EXPECT_EQ(Contents(mount_point + "/tmosaics.sca"), old_bytes);
  EXPECT_FALSE(Exists(mount_point + "/tmosaics.sca.new-" + std::to_string(::getpid()) + "-0"));

  ASSERT_EQ(::unlink((mount_point + "/filler").c_str()), 0);
  HighScoreTable saved{};
  EXPECT_TRUE(SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4}, &saved));
  EXPECT_EQ(saved[1].name, "New");
  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca")[1].name, "New");
}

// Past the size limit of the process (prlimit --fsize) the write fails with
// EFBIG once SIGXFSZ is ignored.
TEST_F(DiskServices, AFileTooLargeForTheLimitFailsTheSave) {
  const std::string old_bytes = "\"Old\",\"01-01-1990\",5\r\n";
  Put("tmosaics.sca", old_bytes, 0644);
  const int status = InChild([this] {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit {16, 16};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    std::string error;
    if (Replace("tmosaics.sca", std::string(100, 'x'), error) != FileStatus::kFailed) return 11;
    if (error != "writing the new copy: File too large") return 12;
    if (SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4})) return 13;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents("tmosaics.sca"), old_bytes);
  EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"});
}

// A directory the player may not write (root ignores permissions, so the
// work runs as an ordinary user): no score file can be created, the load
// gives an empty table instead of ending the game, the save fails, and
// nothing appears in the directory.
TEST_F(DiskServices, AScoreFileThatCannotBeCreatedLoadsEmptyAndFailsTheSave) {
  ASSERT_EQ(::chmod(directory_.c_str(), 0555), 0);
  const int status = AsOrdinaryUser([] {
    try {
      if (!(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca") == HighScoreTable{})) return 1;
      if (ProbeDrive(*TheConsole().Devices().files, "")) return 2;
      if (SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4})) return 3;
    } catch (const FatalError&) {
      return 4;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Names().empty());
}

// A file that cannot be read: the same.
TEST_F(DiskServices, AScoreFileThatCannotBeOpenedLoadsEmptyAndFailsTheSave) {
  Put("tmosaics.sca", "\"Old\",\"01-01-1990\",5\r\n", 0600);
  ASSERT_EQ(::chmod(directory_.c_str(), 0755), 0);
  const int status = AsOrdinaryUser([] {
    try {
      if (!(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca") == HighScoreTable{})) return 1;
      if (SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4})) return 3;
    } catch (const FatalError&) {
      return 4;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Contents("tmosaics.sca"), "\"Old\",\"01-01-1990\",5\r\n");
}

// Whatever stands in place of a score file is refused with a clear message
// and left exactly as it is, and nothing it leads to is created, changed or
// read.
TEST_F(DiskServices, WhatIsNoRegularFileIsRefusedAndNothingBeyondItIsTouched) {
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a link to a read-only file", [] { ASSERT_EQ(::symlink("target", "tmosaics.sca"), 0); },
       "tmosaics.sca: is a symbolic link, not a regular file; left alone"},
      {"a dangling link", [] { ASSERT_EQ(::symlink("nowhere/made", "tmosaics.sca"), 0); },
       "tmosaics.sca: is a symbolic link, not a regular file; left alone"},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("tmosaics.sca", 0644), 0); },
       "tmosaics.sca: is a FIFO, not a regular file; left alone"},
      {"a directory", [] { ASSERT_EQ(::mkdir("tmosaics.sca", 0755), 0); },
       "tmosaics.sca: is a directory, not a regular file; left alone"},
      {"a link to a device", [] { ASSERT_EQ(::symlink("/dev/null", "tmosaics.sca"), 0); },
       "tmosaics.sca: is a symbolic link, not a regular file; left alone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("target", "\"Mine\",\"01-01-1990\",5\r\n", 0444);
    c.make();
    const std::vector<std::string> before = Names();
    EXPECT_EQ(FatalMessage([] { LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca"); }), c.message);
    EXPECT_EQ(FatalMessage([] { SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4}); }), c.message);
    SetFileAttributes(*TheConsole().Devices().files, "tmosaics.sca", 0);
    SetFileAttributes(*TheConsole().Devices().files, "tmosaics.sca", 33);
    EXPECT_EQ(Names(), before) << "nothing created";
    EXPECT_FALSE(Exists("nowhere"));
    EXPECT_EQ(ModeOf("target"), 0444u) << "the link's target keeps its mode";
    EXPECT_EQ(Contents("target"), "\"Mine\",\"01-01-1990\",5\r\n");
    fs::remove_all("tmosaics.sca");
  }
  // A real device node, where root may make one.
  if (::geteuid() == 0 && ::mknod("tmosaics.sca", S_IFCHR | 0600, makedev(1, 3)) == 0) {
    EXPECT_EQ(FatalMessage([] { LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca"); }),
              "tmosaics.sca: is a device, not a regular file; left alone");
    EXPECT_EQ(FatalMessage([] { SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4}); }),
              "tmosaics.sca: is a device, not a regular file; left alone");
    SetFileAttributes(*TheConsole().Devices().files, "tmosaics.sca", 0);
    EXPECT_EQ(ModeOf("tmosaics.sca"), 0600u);
  }
}

// Two games that loaded the same table save at the same moment: each save
// reads the file again under the lock and both entries are kept.
TEST_F(DiskServices, GamesSavingAtOnceKeepEveryEntry) {
  constexpr int kGames = 4;
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    Put("tmosaics.sca", "\"Old\",\"01-01-1990\",5\r\n", 0444);
    int loaded[2], go[2];
    ASSERT_EQ(::pipe(loaded), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> games;
    for (int k = 0; k < kGames; ++k) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(loaded[0]);
        ::close(go[1]);
        int code = 0;
        try {
          const HighScoreTable table = LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca");
          if (table[0].name != "Old") code = 1;
          char byte = 'x';
          if (::write(loaded[1], &byte, 1) != 1) code = 2;
          if (::read(go[0], &byte, 1) != 0) code = 3;  // all start saving together
          std::string name = "G";
          name += std::to_string(k);
          if (!SaveEntry("tmosaics.sca", {name, "12-21-1989", static_cast<std::int16_t>(10 + k)})) code = 4;
        } catch (...) {
          code = 5;
        }
        ::_exit(code);
      }
      games.push_back(child);
    }
    ::close(loaded[1]);
    ::close(go[0]);
    char byte;
    for (int k = 0; k < kGames; ++k) ASSERT_EQ(::read(loaded[0], &byte, 1), 1);
    ::close(go[1]);
    for (pid_t game : games) {
      int status = 0;
      ::waitpid(game, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    ::close(loaded[0]);
    const HighScoreTable table = LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca");
    for (int k = 0; k < kGames; ++k) {
      std::string name = "G";
      name += std::to_string(kGames - 1 - k);
      EXPECT_EQ(table[static_cast<std::size_t>(k)].name, name);
    }
    EXPECT_EQ(table[kGames].name, "Old");
    EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"});
  }
}

// A lock that another program keeps: the save waits a little, then fails
// like a drive that is not ready; nothing hangs and nothing is lost.
TEST_F(DiskServices, ALockHeldElsewhereFailsTheSaveAfterAShortWait) {
  Put("tmosaics.sca", "\"Old\",\"01-01-1990\",5\r\n", 0644);
  const int holder = ::open("tmosaics.sca", O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  files_.SetLockWait(0.2);
  std::string error;
  EXPECT_EQ(Replace("tmosaics.sca", "new", error), FileStatus::kFailed);
  EXPECT_EQ(error, "locked by another program");
  EXPECT_EQ(Contents("tmosaics.sca"), "\"Old\",\"01-01-1990\",5\r\n");
  ::close(holder);
  EXPECT_EQ(Replace("tmosaics.sca", "new", error), FileStatus::kDone) << error;
}

// Root saving in another user's directory leaves the file that user's, and
// no save ever leaves a set-user-ID, set-group-ID or sticky bit.
TEST_F(DiskServices, ASaveKeepsTheOwnerAndGroupAndNoSpecialBits) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_EQ(::chmod(directory_.c_str(), 0777), 0);
  Put("tmosaics.sca", "\"Old\",\"01-01-1990\",5\r\n", 06777);
  ASSERT_EQ(::chown("tmosaics.sca", 65534, 65534), 0);
  ASSERT_EQ(::chmod("tmosaics.sca", 06777), 0);
  LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca");
  EXPECT_EQ(ModeOf("tmosaics.sca"), 0777u) << "normal, no special bits";
  ASSERT_TRUE(SaveEntry("tmosaics.sca", {"Root", "12-21-1989", 9}));
  struct stat saved {};
  ASSERT_EQ(::lstat("tmosaics.sca", &saved), 0);
  EXPECT_EQ(saved.st_uid, 65534u);
  EXPECT_EQ(saved.st_gid, 65534u);
  EXPECT_EQ(saved.st_mode & 07777, 0555u) << "read-only, exactly";

  // The owner's next game can use it again.
  const int status = AsOrdinaryUser([] {
    try {
      if (LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca")[0].name != "Root") return 1;
      if (!SaveEntry("tmosaics.sca", {"Owner", "12-21-1989", 20})) return 2;
    } catch (...) {
      return 3;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca")[0].name, "Owner");
}

// The copies that a save killed halfway leaves behind: never read as a
// score file, and gone after the next save; only regular files of exactly
// that pattern are removed.
TEST_F(DiskServices, CopiesLeftByACrashedSaveGoAtTheNextSave) {
  const std::string records = "\"Ghost\",\"01-01-1990\",900\r\n";
  Put("tmosaics.sca.new-4242-0", records, 0644);
  Put("tmosaics.sca.new-1-17", records, 0600);
  Put("precious", "keep", 0644);
  ASSERT_EQ(::symlink("precious", "tmosaics.sca.new-12-3"), 0);
  ASSERT_EQ(::mkdir("tmosaics.sca.new-5-5", 0755), 0);
  for (const char* other : {"tmosaics.sca.new-12-3x", "tmosaics.sca.new--3", "tmosaics.sca.new-12",
                            "xtmosaics.sca.new-1-1", "tmosaics.sca.new-1-1.bak"})
    Put(other, "other", 0644);

  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca"), HighScoreTable{}) << "a copy is never taken for the file";
  ASSERT_TRUE(SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"precious", "tmosaics.sca", "tmosaics.sca.new--3",
                                               "tmosaics.sca.new-1-1.bak", "tmosaics.sca.new-12",
                                               "tmosaics.sca.new-12-3", "tmosaics.sca.new-12-3x",
                                               "tmosaics.sca.new-5-5", "xtmosaics.sca.new-1-1"}));
  EXPECT_EQ(Contents("precious"), "keep");
  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca")[0].name, "New");

  // The other table's copies go at the same save, unless a save of that
  // file is under way (its lock is held) or there is no such file.
  Put("tmosaics.sce.new-77-0", records, 0644);
  Put("tmosaics.sce", "", 0644);
  const int holder = ::open("tmosaics.sce", O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  ASSERT_TRUE(SaveEntry("tmosaics.sca", {"Next", "12-21-1989", 3}));
  EXPECT_TRUE(Exists("tmosaics.sce.new-77-0")) << "a save of it may be under way";
  ::close(holder);
  ASSERT_TRUE(SaveEntry("tmosaics.sca", {"Next", "12-21-1989", 3}));
  EXPECT_FALSE(Exists("tmosaics.sce.new-77-0"));
  EXPECT_TRUE(Exists("tmosaics.sce"));
}

// A file far too large for a score file is read as a stream: memory stays
// small, and the reading rules decide (ten records read and the rest never
// looked at, or the usual refusal naming the file).
TEST_F(DiskServices, AHugeFileIsReadWithLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space limit does not suit AddressSanitizer";
#else
  constexpr off_t kSize = 300 << 20;
  const int status = InChild([] {
    // Room for what the process holds now and 64 MB more.
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64 << 20);
    const struct rlimit limit {room, room};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return 10;
    // Nothing but zero bytes: the first name runs to the end of the data.
    int fd = ::open("tmosaics.sca", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::ftruncate(fd, kSize) != 0) return 11;
    ::close(fd);
    const std::string message = FatalMessage([] { LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca"); });
    if (message != "tmosaics.sca: record 1 is cut short before its date") return 12;
    // Ten good records, then the zeros.
    std::string ten;
    for (int k = 0; k < 10; ++k)
      ten += "\"P" + std::to_string(k) + "\",\"01-01-1990\"," + std::to_string(90 - k) + "\r\n";
    fd = ::open("tmosaics.sca", O_WRONLY);
    if (fd < 0 || ::write(fd, ten.data(), ten.size()) != static_cast<ssize_t>(ten.size())) return 13;
    ::close(fd);
    try {
      const HighScoreTable table = LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca");
      if (table[0].name != "P0" || table[9].score != 81) return 14;
    } catch (...) {
      return 15;
    }
    return 0;
  });
  EXPECT_EQ(status, 0);
#endif
}

// TMOSAICS_DIR: the files and the probe live in the named directory, and
// messages name the file with it.
TEST_F(DiskServices, TheNamedDirectoryHoldsTheFilesAndTheProbe) {
  PosixFiles elsewhere;
  std::string error;
  EXPECT_FALSE(elsewhere.UseDirectory(directory_ + "/missing", error));
  EXPECT_EQ(error, "No such file or directory");
  Put("plain", "", 0644);
  EXPECT_FALSE(elsewhere.UseDirectory(directory_ + "/plain", error));
  EXPECT_EQ(error, "not a directory");

  ASSERT_EQ(::mkdir("scores", 0755), 0);
  ASSERT_TRUE(elsewhere.UseDirectory(directory_ + "/scores", error)) << error;
  EXPECT_EQ(elsewhere.PathOf("tmosaics.sca"), directory_ + "/scores/tmosaics.sca");
  Platform platform = machine_.Devices();
  platform.files = &elsewhere;
  TheConsole() = Console(platform);
  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sce"), HighScoreTable{});
  EXPECT_TRUE(ProbeDrive(*TheConsole().Devices().files, ""));
  ASSERT_TRUE(SaveEntry("tmosaics.sce", {"Sam", "12-21-1989", 87}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"plain", "scores"})) << "nothing in the current directory";
  EXPECT_EQ(LoadHighScores(*TheConsole().Devices().files, "tmosaics.sce")[0].name, "Sam");
  EXPECT_EQ(ModeOf("scores/tmosaics.sce"), 0644u);

  Put("scores/tmosaics.sca", "\"Sam\",\"d\",40000\r\n", 0644);
  EXPECT_EQ(FatalMessage([] { LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca"); }),
            directory_ + "/scores/tmosaics.sca: record 1 has a score outside -32768..32767");
}

TEST_F(DiskServices, ADamagedFileIsRefusedAtTheSaveTooAndNeverOverwritten) {
  Put("tmosaics.sca", "\"Old\",\"01-01-1990\",5\r\n", 0644);
  LoadHighScores(*TheConsole().Devices().files, "tmosaics.sca");
  Put("tmosaics.sca", "\"Sam\",\"d\",40000\r\n", 0644);  // another program's doing
  EXPECT_EQ(FatalMessage([] { SaveEntry("tmosaics.sca", {"New", "12-21-1989", 4}); }),
            "tmosaics.sca: record 1 has a score outside -32768..32767");
  EXPECT_EQ(Contents("tmosaics.sca"), "\"Sam\",\"d\",40000\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"tmosaics.sca"});
}

}  // namespace
}  // namespace tally::testing

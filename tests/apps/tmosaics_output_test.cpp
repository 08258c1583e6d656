// What tmosaics prints without taking the terminal: --help and --version,
// and what it says when that text cannot be written.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tally::testing {
namespace {

struct Outcome {
  int status = -1;  // the exit status; -1 when the program did not exit
  std::string err;
};

// Runs the game with its standard output on the named device and collects
// its standard error.
Outcome RunWithOutputOn(const std::string& device, const std::vector<std::string>& arguments) {
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(device.c_str(), O_WRONLY);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>("tmosaics")};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(TMOSAICS_BINARY, argv.data());
    _exit(127);
  }
  close(err[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t got; (got = read(err[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    outcome.err.append(buffer, static_cast<std::size_t>(got));
  }
  close(err[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  return outcome;
}

TEST(TmosaicsOutput, HelpAndVersionOnAFullDeviceSayWhyAndFail) {
  for (const char* option : {"--help", "--version"}) {
    const Outcome full = RunWithOutputOn("/dev/full", {option});
    EXPECT_EQ(full.status, 1) << option;
    EXPECT_EQ(full.err, "tmosaics: writing to the standard output: No space left on device\n") << option;
  }
}

TEST(TmosaicsOutput, HelpAndVersionThatArriveSucceedQuietly) {
  for (const char* option : {"--help", "--version"}) {
    const Outcome written = RunWithOutputOn("/dev/null", {option});
    EXPECT_EQ(written.status, 0) << option;
    EXPECT_EQ(written.err, "") << option;
  }
}

// The records' options refuse what they do not understand, as --deal does:
// status 2 and the value named, never the last game or both lists instead.
TEST(TmosaicsOutput, ValuesTheRecordsOptionsDoNotTakeAreRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{"--review", "abc"}, "tmosaics: --review takes a number of games back or a share code, not \"abc\" (tmosaics --help lists the options)\n"},
      {{"--scores", "foo"}, "tmosaics: --scores takes american or english, not \"foo\" (tmosaics --help lists the options)\n"},
      {{"--deal", "x"}, "tmosaics: --deal: \"x\" is no deal (a number 0..18446744073709551615, or daily) (tmosaics --help lists the options)\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = RunWithOutputOn("/dev/null", c.arguments);
    EXPECT_EQ(run.status, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
}  // namespace tally::testing

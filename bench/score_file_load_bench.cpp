// Loading score files from a real directory: a saved file of ten records,
// and a 300 MB file (sparse, all zero bytes: its first name runs to the end
// and the load refuses it). The reader holds a buffer and a few characters,
// never the file: the counter `peak_rss_growth_mb` is how far the process's
// peak resident size rose over the runs. Target: under 4 MB for the 300 MB
// file (the whole file held would be 300 MB and more).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backends/headless/headless_platform.hpp"
#include "backends/posix/posix_files.hpp"
#include "console/console.hpp"
#include "platform/program_end.hpp"
#include "scores/score_file.hpp"

namespace {

double PeakRssMegabytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A fresh directory holding the file, the files service installed on it.
class ScoreDirectory {
 public:
  explicit ScoreDirectory(off_t sparse_size, const std::string& bytes) {
    char pattern[] = "/tmp/tally-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path_ = pattern;
    std::string error;
    if (!files_.UseDirectory(path_, error)) std::abort();
    const std::string file = path_ + "/tmosaics.sca";
    { std::ofstream(file, std::ios::binary) << bytes; }
    if (sparse_size > 0 && ::truncate(file.c_str(), sparse_size) != 0) std::abort();
    tally::Platform platform = machine_.Devices();
    platform.files = &files_;
    console_ = tally::Console(platform);
  }
  tally::Console& Console() { return console_; }
  ~ScoreDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
  tally::HeadlessPlatform machine_;  // the screen and the rest, which a load does not use
  tally::PosixFiles files_;
  tally::Console console_;
};

void LoadASavedFile(benchmark::State& state) {
  std::string ten;
  for (int k = 0; k < 10; ++k)
    ten += "\"Player " + std::to_string(k) + "\",\"12-21-1989\"," + std::to_string(90 - k) + "\r\n";
  ScoreDirectory directory(0, ten);
  for (auto _ : state) benchmark::DoNotOptimize(tally::LoadHighScores(*directory.Console().Devices().files, "tmosaics.sca"));
}
BENCHMARK(LoadASavedFile);

void LoadA300MegabyteFile(benchmark::State& state) {
  ScoreDirectory directory(off_t{300} << 20, "");
  const double before = PeakRssMegabytes();
  for (auto _ : state) {
    try {
      tally::LoadHighScores(*directory.Console().Devices().files, "tmosaics.sca");
      state.SkipWithError("the zero bytes were taken for a table");
    } catch (const tally::FatalError&) {
    }
  }
  state.counters["peak_rss_growth_mb"] = PeakRssMegabytes() - before;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (std::int64_t{300} << 20));
}
BENCHMARK(LoadA300MegabyteFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

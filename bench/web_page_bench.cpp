// The game's web page in headless Chromium (the browser tests' site folder,
// built by their set-up: ctest -L web), served by Python's plain server:
// the time from the page's start to the title screen, the bytes a first
// visit transfers with and without the coach, the processor time of a page
// that waits for the player, the shuffle and the placement melody timed in
// the page against the game's ticks, and the coach's hint at every turn.
// With TALLY_WEB_SHOTS=FOLDER it also leaves screenshots there: the title
// and a scored table on a desktop, the title, a game and the name entry on
// a phone.
#include <benchmark/benchmark.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <functional>
#include <thread>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "coaching/coach.hpp"
#include "console/console.hpp"
#include "flow/game_cycle.hpp"
#include "flow/start_up.hpp"
#include "page_session.hpp"

namespace {

constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

// The site folder measured: the browser tests' own, or another build's
// (TALLY_WEB_SITE=FOLDER: a page built with TALLY_WEB_SIMD=OFF, say).
std::string SiteFolder() {
  const char* other = std::getenv("TALLY_WEB_SITE");
  return other != nullptr && *other != '\0' ? other : TALLY_WEB_PAGE_DIR;
}

// The browser and its page, started when a benchmark first needs them
// (the page's size needs no browser), owned by main.
class Pages {
 public:
  tally::testing::PageSession& operator()() {
    if (!session_) session_ = std::make_unique<tally::testing::PageSession>(SiteFolder(), TALLY_WEB_DRIVER_DIR, TALLY_WEB_SCRIPT);
    return *session_;
  }

 private:
  std::unique_ptr<tally::testing::PageSession> session_;
};

double Number(const std::string& json, const std::string& field) {
  const auto at = json.find("\\\"" + field + "\\\":");
  if (at == std::string::npos) return -1;
  return std::atof(json.c_str() + at + field.size() + 5);
}

std::string Counts(Pages& pages) { return pages().Evaluate("JSON.stringify(tallyPage.counts())"); }

// The processor seconds of a process and of every process below it.
double TreeSeconds(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // pid, parent
  std::vector<std::pair<pid_t, double>> times;
  const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    const auto close = text.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    std::string state;
    long long parent = 0, skip = 0, user = 0, system = 0;
    rest >> state >> parent;
    for (int k = 0; k < 9; ++k) rest >> skip;
    rest >> user >> system;
    const pid_t pid = std::stoi(name);
    parents.emplace_back(pid, static_cast<pid_t>(parent));
    times.emplace_back(pid, static_cast<double>(user + system) / tick);
  }
  std::vector<pid_t> tree{root};
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : parents)
      if (std::find(tree.begin(), tree.end(), parent) != tree.end() && std::find(tree.begin(), tree.end(), pid) == tree.end()) {
        tree.push_back(pid);
        grew = true;
      }
  }
  double seconds = 0;
  for (const auto& [pid, t] : times)
    if (std::find(tree.begin(), tree.end(), pid) != tree.end()) seconds += t;
  return seconds;
}

// From a fresh page's start (the browser's navigation) to the title screen
// waiting for the player, on the page's own clock, over ten loads in fresh
// browser contexts. Target: under 300 ms.
void BM_PageLoadToTitle(benchmark::State& state, Pages& pages) {
  for (auto _ : state) {
    std::vector<double> loads;
    for (int k = 0; k < 10; ++k) {
      pages().Open();
      loads.push_back(Number(Counts(pages), "title"));
    }
    std::sort(loads.begin(), loads.end());
    state.counters["min_ms"] = loads.front();
    state.counters["median_ms"] = (loads[4] + loads[5]) / 2;
    state.counters["max_ms"] = loads.back();
    state.SetIterationTime(state.counters["median_ms"] / 1000);
  }
}

// The same for a player coming back: the page reloaded in the same browser,
// its files in the browser's cache (revalidated with the server).
void BM_PageReloadToTitle(benchmark::State& state, Pages& pages) {
  for (auto _ : state) {
    pages().Open();
    std::vector<double> loads;
    for (int k = 0; k < 10; ++k) {
      pages().Reload();
      loads.push_back(Number(Counts(pages), "title"));
    }
    std::sort(loads.begin(), loads.end());
    state.counters["min_ms"] = loads.front();
    state.counters["median_ms"] = (loads[4] + loads[5]) / 2;
    state.counters["max_ms"] = loads.back();
    state.SetIterationTime(state.counters["median_ms"] / 1000);
  }
}

// The bytes a first visit transfers from the plain server (which does not
// compress) up to the title screen waiting for a key: without the coach,
// and with it (its engine and the compressed values, fetched by its
// worker). Targets: under 0.8 MB and under 1.2 MB.
void BM_PageBytes(benchmark::State& state, Pages& pages) {
  for (auto _ : state) {
    pages().Open();
    state.counters["without_coach_MB"] = static_cast<double>(pages().Transferred()) / 1e6;
    pages().Open(false, "?coach");
    // The worker's own fetches do not reach the page's resource timing: its
    // engine and the values count by their sizes (the server sends them
    // whole).
    std::uintmax_t worker = 0;
    const std::filesystem::path site = SiteFolder();
    for (const char* name : {"coach_engine.js", "coach_engine.wasm"}) worker += std::filesystem::file_size(site / name);
    for (const auto& entry : std::filesystem::directory_iterator(site / "values")) worker += entry.file_size();
    state.counters["with_coach_MB"] = static_cast<double>(static_cast<std::uintmax_t>(pages().Transferred()) + worker) / 1e6;
  }
}

// The title screen waiting for a key for five seconds: the share of one
// core the page's thread and the whole browser use. Target: under 1%.
void BM_IdlePage(benchmark::State& state, Pages& pages) {
  pages().Open();
  for (auto _ : state) {
    double busy0 = 0, clock0 = 0, busy1 = 0, clock1 = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pages().Metrics(busy0, clock0);
    const double tree0 = TreeSeconds(pages().DriverPid());
    const auto wall0 = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    pages().Metrics(busy1, clock1);
    const double tree1 = TreeSeconds(pages().DriverPid());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.counters["page_thread_percent"] = 100 * (busy1 - busy0) / (clock1 - clock0);
    state.counters["browser_percent"] = 100 * (tree1 - tree0) / wall;
  }
}

// The same on the headless machine, whose clock moves only while the game
// waits: the game's own figure, in ticks, from the start of play at the
// given time of day to the question after the keys.
double HeadlessTicks(const std::string& keys, double start) {
  tally::HeadlessPlatform machine;
  machine.SetLocalTime({1989, 12, 21}, start);
  machine.Keys(keys);
  tally::Console console(machine.Devices());
  tally::Coaching coaching;
  double began = -1;
  try {
    const tally::RunSettings settings = tally::StartUp(console);
    began = machine.Now();
    tally::GameCycle({.console = console, .settings = settings, .coaching = &coaching});
  } catch (const tally::ScriptExhausted&) {
  }
  return (machine.Now() - began) * kTicksPerSecond;
}

// The shuffle (from the key that starts American play to the first
// question) and the melody of a placed card (from Enter to the next
// question), in ticks of the game's clock on the page's clock, beside the
// headless machine's figures for the same keys (the shuffle's tick waits
// depend on where in a tick it starts: the mean over starting times).
void BM_ShuffleAndMelody(benchmark::State& state, Pages& pages) {
  double shuffle_reference = 0, melody_reference = 0;
  for (int k = 0; k < 20; ++k) {
    const double start = 36000 + k / 20.0 / kTicksPerSecond;
    const double shuffled = HeadlessTicks("a", start);
    shuffle_reference += shuffled / 20;
    melody_reference += (HeadlessTicks("a1\r", start) - shuffled) / 20;
  }
  for (auto _ : state) {
    pages().Open(false, "?no-mouse");
    pages().Press("a");
    const std::string shuffled = Counts(pages);
    const double shuffle = (Number(shuffled, "inputWait") - Number(shuffled, "lastEvent")) / 1000 * kTicksPerSecond;
    pages().Type("1");
    pages().Press("Enter");
    const std::string placed = Counts(pages);
    const double melody = (Number(placed, "inputWait") - Number(placed, "lastEvent")) / 1000 * kTicksPerSecond;
    state.counters["shuffle_ticks"] = shuffle;
    state.counters["melody_ticks"] = melody;
    state.counters["headless_shuffle_ticks"] = shuffle_reference;
    state.counters["headless_melody_ticks"] = melody_reference;
    state.SetIterationTime((shuffle + melody) / kTicksPerSecond);
  }
}

// The coach in the page (?coach): from the H key to the hint on the screen,
// the page waiting for the player again, at every one of the 25 turns of a
// coached game, the last six solved exactly (the coach thinks about each
// card in its worker while the player looks at it; the player here asks at
// once). Target: under 200 ms.
void BM_CoachHint(benchmark::State& state, Pages& pages) {
  for (auto _ : state) {
    pages().Open(false, "?coach&no-mouse");
    pages().Press("a");
    std::vector<double> hints, exact;
    for (int turn = 0; turn < 25; ++turn) {
      pages().Press("h");
      const std::string hinted = Counts(pages);
      const double ms = Number(hinted, "inputWait") - Number(hinted, "lastEvent");
      hints.push_back(ms);
      if (turn >= 19) exact.push_back(ms);
      pages().Type(std::to_string(7 * turn % 25 + 1));
      pages().Press("Enter");
    }
    std::sort(hints.begin(), hints.end());
    state.counters["median_ms"] = hints[hints.size() / 2];
    state.counters["max_ms"] = hints.back();
    state.counters["exact_six_max_ms"] = *std::max_element(exact.begin(), exact.end());
    state.counters["exact_six_first_ms"] = exact.front();
    state.SetIterationTime(hints.back() / 1000);
  }
}

// The coach's own thinking in its worker, without the page's waits: a
// hint for the first card on the table of six free cells (solved exactly),
// worked out afresh a few times in the worker, the mean.
void BM_CoachExactSolveInWorker(benchmark::State& state, Pages& pages) {
  for (auto _ : state) {
    pages().Open(false, "?coach&no-mouse");
    pages().Press("a");
    for (int turn = 0; turn < 19; ++turn) {
      pages().Type(std::to_string(7 * turn % 25 + 1));
      pages().Press("Enter");
    }
    // The worker is idle now; the same question five times, timed there.
    const std::string timed = pages().Evaluate(
        "new Promise((done) => { const c = Module.tallyCoach; const times = []; let left = 5; const ask = () => {"
        " const t0 = performance.now(); c.newCard(c.lastTable, c.lastCard); const poll = () => c.latestHint ? (times.push(performance.now() - t0),"
        " --left ? ask() : done(times.reduce((a, b) => a + b) / times.length)) : setTimeout(poll, 1); poll(); }; ask(); })");
    state.counters["exact_six_ms"] = std::atof(timed.c_str());
    state.SetIterationTime(std::atof(timed.c_str()) / 1000);
  }
}

// Screenshots of the title and of a scored table for the documentation.
void BM_Screenshots(benchmark::State& state, Pages& pages) {
  const char* folder = std::getenv("TALLY_WEB_SHOTS");
  for (auto _ : state) {
    if (folder == nullptr) continue;
    pages().Open(false, "?no-mouse");
    pages().Screenshot(std::string(folder) + "/web-title.png");
    pages().Press("a");
    for (int turn = 0; turn < 25; ++turn) {
      pages().Type(std::to_string(7 * turn % 25 + 1));
      pages().Press("Enter");
    }
    pages().Screenshot(std::string(folder) + "/web-scored-table.png");
    // A phone, upright: the title, a game under way, the name entry with
    // the phone's keyboard's text in it.
    pages().Open(false, "", true);
    pages().Screenshot(std::string(folder) + "/phone-title.png");
    pages().Tap(62, 25);
    for (int turn = 0; turn < 25; ++turn) {
      const int position = 7 * turn % 25 + 1;
      const int column = 45 + 7 * ((position - 1) % 5), row = 3 + 4 * ((position - 1) / 5);
      pages().Tap(column + 2, row + 1);
      if (turn == 12) pages().Screenshot(std::string(folder) + "/phone-game.png");
    }
    pages().Tap(70, 25);
    pages().Input("Ann");
    pages().Screenshot(std::string(folder) + "/phone-name-entry.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Pages pages;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RegisterBenchmark("BM_PageLoadToTitle", BM_PageLoadToTitle, std::ref(pages))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PageReloadToTitle", BM_PageReloadToTitle, std::ref(pages))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_PageBytes", BM_PageBytes, std::ref(pages))->Iterations(1);
  benchmark::RegisterBenchmark("BM_IdlePage", BM_IdlePage, std::ref(pages))->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ShuffleAndMelody", BM_ShuffleAndMelody, std::ref(pages))->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CoachHint", BM_CoachHint, std::ref(pages))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_CoachExactSolveInWorker", BM_CoachExactSolveInWorker, std::ref(pages))->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Screenshots", BM_Screenshots, std::ref(pages))->Iterations(1)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

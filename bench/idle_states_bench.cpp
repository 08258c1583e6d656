// The CPU time the real binary uses while it waits, in every state where it
// waits for the player: the menu, the instructions page, a turn, the boss
// switch, the name prompt, the drive warning and the play-again prompt.
// Each is measured over 10 s in tmux, with and without a mouse, once after a
// key and once after a click made in that state (an input that is refused,
// or the one that led there where every input answers). Target: 0.01 s of
// CPU or less in each 10 s.
//
// The measurement starts 0.3 s after the input (unless told otherwise), so
// that it covers the tone of a refusal, the audio device kept open after
// it, and the rest of the wait.
//
// Needs the tmosaics binary beside the bench directory and tmux on the path.
//   idle_states_bench [seconds per state [seconds left alone before each]]
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.hpp"

namespace {

constexpr double kTarget = 0.01;
double settle_seconds = 0.3;

std::string GameBinary() {
  if (const char* given = std::getenv("TMOSAICS_BINARY")) return given;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tmosaics").string();
}

// Commands run as the tests run them.
std::string Run(const std::vector<std::string>& argv) { return tally::testing::RunProgram(argv); }

// The CPU time of the process's threads over a span, in seconds, from the
// scheduler's nanosecond counts. The threads are sampled every 20 ms, so
// that a thread that starts and ends meanwhile (the audio device's, opened
// for a tone) is counted too, up to its last 20 ms.
double CpuOverSpan(int pid, double seconds) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::map<std::string, std::pair<double, double>> seen;  // first and last count of each thread
  const auto sample = [&](bool first) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream in(entry.path() / "schedstat");
      unsigned long long on_cpu = 0;
      if (!(in >> on_cpu)) continue;
      const double now = static_cast<double>(on_cpu) * 1e-9;
      auto found = seen.find(entry.path().filename());
      if (found == seen.end()) {
        seen[entry.path().filename()] = {first ? now : 0.0, now};  // a thread started meanwhile counts from 0
      } else {
        found->second.second = now;
      }
    }
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  sample(true);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    sample(false);
  }
  double total = 0;
  for (const auto& [id, counts] : seen) total += counts.second - counts.first;
  return total;
}

std::string X10(int code, int column, int row) {
  char bytes[7] = {'\x1b', '[', 'M', static_cast<char>(32 + code), static_cast<char>(32 + column),
                   static_cast<char>(32 + row), 0};
  return bytes;
}

// One game in a private tmux server.
class Game {
 public:
  Game(const std::string& name, bool mouse) : server_("tmosaics-idle-" + std::to_string(getpid()) + "-" + name) {
    directory_ = (std::filesystem::temp_directory_path() / server_).string();
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    // A directory in the way of the scratch file: the drive is "not ready".
    std::filesystem::create_directories(directory_ + "/LIKE-WOW.MAN");
    std::vector<std::string> args = {"start-server", ";", "set-option", "-g", "default-terminal", "tmux-256color",
                                     ";", "set-option", "-g", "escape-time", "0", ";", "new-session", "-d", "-s",
                                     "main", "-x", "80", "-y", "25", "-c", directory_, "-e", "LANG=C.UTF-8"};
    if (!mouse) {
      args.push_back("-e");
      args.push_back("TMOSAICS_NO_MOUSE=1");
    }
    args.push_back("exec " + GameBinary() + " /Q");
    Tmux(args);
  }
  ~Game() {
    const std::string socket = Tmux({"display-message", "-p", "#{socket_path}"});
    Tmux({"kill-server"});
    if (!socket.empty()) unlink(socket.substr(0, socket.find('\n')).c_str());
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string Tmux(std::vector<std::string> args) {
    std::vector<std::string> argv = {"tmux", "-u", "-L", server_, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    return Run(argv);
  }
  std::string Screen() { return Tmux({"capture-pane", "-p", "-t", "main"}); }
  bool WaitFor(const std::function<bool(const std::string&)>& condition, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition(Screen())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  bool WaitForText(const std::string& text, double seconds = 30) {
    return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, seconds);
  }
  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "main"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
  }
  void Bytes(const std::string& bytes) { Tmux({"send-keys", "-t", "main", "-l", bytes}); }
  void Click(int column, int row) { Bytes(X10(0, column, row) + X10(3, column, row)); }
  int Pid() { return std::atoi(Tmux({"display-message", "-p", "-t", "main", "#{pane_pid}"}).c_str()); }

 private:
  std::string server_;
  std::string directory_;
};

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

struct Figure {
  std::string state;
  double cpu = -1;
};

struct Variant {
  bool mouse;
  bool click;  // the input made in each state is a click (else a key)
  std::vector<Figure> figures;
  std::string failure;
};

void Walk(Variant& v, double seconds) {
  const std::string name = std::string(v.mouse ? "mouse" : "keys") + (v.click ? "-click" : "-key");
  Game game(name, v.mouse);
  const auto fail = [&](const std::string& what) {
    v.failure = what + "\n" + game.Screen();
    return;
  };
  const auto measure = [&](const std::string& state) {
    std::this_thread::sleep_for(std::chrono::duration<double>(settle_seconds));
    v.figures.push_back({state, CpuOverSpan(game.Pid(), seconds)});
  };
  // An input the state refuses (or passes by), and the one that leads into
  // a state; without a mouse the click comes after the key and counts for
  // nothing.
  const auto refuse = [&](const std::string& key, int column, int row) {
    v.click ? game.Click(column, row) : game.Keys({key});
  };
  const auto enter = [&](const std::string& key, int column, int row) {
    v.click && v.mouse ? game.Click(column, row) : game.Keys({key});
    if (v.click && !v.mouse) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      game.Click(column, row);
    }
  };
  const std::string menu = "(I/A/E)?";
  if (!game.WaitForText(menu)) return fail("no menu");
  const std::string screen = game.Screen();
  const std::string menu_row = screen.substr(screen.rfind('\n', screen.size() - 2) + 1);
  const int i_column = static_cast<int>(menu_row.find("(I/A/E)")) + 2;  // 1-based column of the I

  // The menu: a refused key, or a click on the slash after the I.
  refuse("x", i_column + 1, 25);
  measure("menu");
  // The instructions page, opened by the I.
  enter("i", i_column, 25);
  if (!game.WaitForText("Press any key")) return fail("no instructions page");
  measure("instructions page");
  game.Keys({"Space"});
  if (!game.WaitForText(menu)) return fail("no menu after the instructions");
  enter("a", i_column + 2, 25);
  const std::string placement = "Position 1-25)?";
  if (!game.WaitForText(placement)) return fail("no first turn");
  // A turn: a refused key, or a click in a gap between two cells.
  refuse("x", 57, 12);
  measure("turn");
  // The boss switch, by Esc; the click is made while the shell's screen shows.
  game.Keys({"Escape"});
  if (!game.WaitFor([&](const std::string& s) { return s.find(placement) == std::string::npos; }))
    return fail("no boss switch");
  if (v.click) game.Click(20, 10);
  measure("boss switch");
  game.Keys({"k"});
  if (!game.WaitForText(placement)) return fail("no turn after the boss switch");
  for (int position = 1; position <= 25; ++position) {
    if (v.mouse) {
      game.Click(45 + 7 * ((position - 1) % 5) + 1, 3 + 4 * ((position - 1) / 5) + 1);
    } else {
      game.Keys({std::to_string(position), "Enter"});
    }
    const bool placed = game.WaitFor([&](const std::string& s) {
      return Count(s, "╔") == position && (position == 25 || s.find(placement) != std::string::npos);
    });
    if (!placed) return fail("card " + std::to_string(position) + " not placed");
  }
  if (!game.WaitForText("Please enter your name:")) return fail("no name prompt");
  refuse("x", 30, 10);
  measure("name prompt");
  game.Keys({"BSpace"});
  game.Bytes("Tester");
  game.Keys({"Enter"});
  if (!game.WaitForText("The drive is not ready!")) return fail("no drive warning");
  // Any key retries, and the warning comes again.
  refuse("x", 44, 25);
  measure("drive warning");
  game.Keys({"Escape"});
  if (!game.WaitForText("Play Again (Y/N)?")) return fail("no play-again prompt");
  // A refused key, or a click on the slash.
  refuse("x", 45, 25);
  measure("play-again prompt");
  game.Keys({"n"});
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10;
  if (argc > 2) settle_seconds = std::atof(argv[2]);
  if (Run({"tmux", "-V"}).empty()) {
    std::fprintf(stderr, "idle_states_bench: tmux is not installed\n");
    return 1;
  }
  std::vector<Variant> variants = {{true, false, {}, {}}, {true, true, {}, {}}, {false, false, {}, {}},
                                   {false, true, {}, {}}};
  std::vector<std::future<void>> runs;
  for (Variant& v : variants) runs.push_back(std::async(std::launch::async, [&v, seconds] { Walk(v, seconds); }));
  for (auto& run : runs) run.get();

  std::printf("CPU seconds over %.0f s of waiting, %.2f s after the input (target %.2f s or less)\n\n", seconds,
              settle_seconds, kTarget);
  std::printf("%-20s %14s %14s %14s %14s\n", "state", "mouse, key", "mouse, click", "no mouse, key",
              "no mouse, click");
  bool all_met = true;
  const std::vector<std::string> states = {"menu",        "instructions page", "turn",
                                           "boss switch", "name prompt",       "drive warning",
                                           "play-again prompt"};
  for (const std::string& state : states) {
    std::printf("%-20s", state.c_str());
    for (const Variant& v : variants) {
      double cpu = -1;
      for (const Figure& f : v.figures)
        if (f.state == state) cpu = f.cpu;
      if (cpu < 0) {
        std::printf(" %14s", "-");
        all_met = false;
      } else {
        std::printf(" %14.6f", cpu);
        all_met = all_met && cpu <= kTarget * seconds / 10;
      }
    }
    std::printf("\n");
  }
  for (const Variant& v : variants)
    if (!v.failure.empty())
      std::printf("\n%s, %s: %s\n", v.mouse ? "mouse" : "no mouse", v.click ? "click" : "key", v.failure.c_str());
  std::printf("\n%s\n", all_met ? "every state within the target" : "NOT every state within the target");
  return all_met ? 0 : 1;
}

#include "backends/terminal/signal_pipe.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tally {

namespace {

int pipe_fds[2] = {-1, -1};
// Every signal that would end the process at once, leaving the terminal
// raw and on the game's screen: they end the game at its next wait
// instead, once the terminal has been given back.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,   SIGUSR1,   SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGPWR,  SIGSTKFLT, SIGIO,
                            SIGTSTP, SIGCONT, SIGWINCH};
// The signals of a fault (or sent as if there had been one): the program
// cannot go on, so their handler puts the terminal back itself and then
// lets the default action end the process.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};

// What the fault handler does to the terminal; only what is safe in a
// signal handler: a write and tcsetattr.
struct EmergencyRestore {
  volatile sig_atomic_t armed = 0;
  termios modes{};
  bool have_modes = false;
  char bytes[512] = {};
  std::size_t length = 0;
} emergency;

void OnFault(int number) {
  if (emergency.armed) {
    emergency.armed = 0;
    std::size_t done = 0;
    while (done < emergency.length) {
      const ssize_t written = write(STDOUT_FILENO, emergency.bytes + done, emergency.length - done);
      if (written <= 0) break;
      done += static_cast<std::size_t>(written);
    }
    if (emergency.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &emergency.modes);
  }
  signal(number, SIG_DFL);
  raise(number);  // delivered on return from the handler
}

void OnSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(pipe_fds[1], &byte, 1);
  errno = saved;
}

void Handle(int number) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, nullptr);
}

}  // namespace

void InstallSignalPipe() {
  if (pipe_fds[0] < 0) {
    if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
      pipe_fds[0] = pipe_fds[1] = -1;
      return;
    }
  }
  for (int number : kSignals) Handle(number);
  // The real-time signals end the process too.
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) Handle(number);
  for (int number : kFaultSignals) {
    struct sigaction action {};
    action.sa_handler = OnFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    sigaction(number, &action, nullptr);
  }
  // A write beyond the file size limit fails (EFBIG) instead of ending the
  // program half-way through a save.
  signal(SIGXFSZ, SIG_IGN);
}

int SignalPipeFd() { return pipe_fds[0]; }

void ArmFaultRestore(const termios* modes, std::string_view bytes) {
  emergency.armed = 0;
  emergency.have_modes = modes != nullptr;
  if (modes != nullptr) emergency.modes = *modes;
  emergency.length = std::min(bytes.size(), sizeof emergency.bytes);
  std::memcpy(emergency.bytes, bytes.data(), emergency.length);
  emergency.armed = 1;
}

void DisarmFaultRestore() { emergency.armed = 0; }

std::vector<int> TakeSignals() {
  std::vector<int> numbers;
  if (pipe_fds[0] < 0) return numbers;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t got = read(pipe_fds[0], bytes, sizeof bytes);
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) numbers.push_back(bytes[i]);
  }
  return numbers;
}

void StopAsSuspended() {
  signal(SIGTSTP, SIG_DFL);
  sigset_t just_stop;
  sigemptyset(&just_stop);
  sigaddset(&just_stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &just_stop, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  Handle(SIGTSTP);
}

}  // namespace tally

#include "console/terminal/signal_pipe.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace tally {

namespace {

int pipe_fds[2] = {-1, -1};
// Every signal that would end the process at once, leaving the terminal
// raw and on the game's screen: they end the game at its next wait
// instead, once the terminal has been given back. The signals of faults in
// the program itself (SIGSEGV and the like) keep their default action.
constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,   SIGUSR1,   SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH};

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
  // A write beyond the file size limit fails (EFBIG) instead of ending the
  // program half-way through a save.
  signal(SIGXFSZ, SIG_IGN);
}

void RemoveSignalPipe() {
  for (int number : kSignals) signal(number, SIG_DFL);
  signal(SIGXFSZ, SIG_DFL);
}

int SignalPipeFd() { return pipe_fds[0]; }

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

// The signals the program answers (end, stop, continue, a new window size)
// reach its waits through a pipe: the handlers only write the signal's
// number into it, and the wait that finds it there acts on it.
#pragma once

#include <termios.h>

#include <string_view>
#include <vector>

namespace tally {

// Creates the pipe and installs the handlers for SIGTSTP, SIGCONT, SIGWINCH
// and every signal whose default action ends the process without a fault
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGPIPE, SIGPWR, SIGSTKFLT, SIGIO and the real-time
// signals); SIGXFSZ is ignored. The signals of a fault (SIGSEGV, SIGBUS,
// SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS) keep their default action, after
// the restore armed below. Called before curses starts, so that curses
// leaves these signals to us.
void InstallSignalPipe();
// The end of the pipe to wait on; -1 before InstallSignalPipe.
int SignalPipeFd();
// What a fault signal does before it ends the process, while the game has
// the terminal: writes the bytes to standard output and puts back the
// terminal modes (when given).
void ArmFaultRestore(const termios* modes, std::string_view bytes);
void DisarmFaultRestore();
// The signals that arrived since the last call, oldest first.
std::vector<int> TakeSignals();
// Stops the process as SIGTSTP's default action does, and returns once it
// has been continued, with the handler in place again.
void StopAsSuspended();

}  // namespace tally

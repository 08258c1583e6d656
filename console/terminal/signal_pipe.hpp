// The signals the program answers (end, stop, continue, a new window size)
// reach its waits through a pipe: the handlers only write the signal's
// number into it, and the wait that finds it there acts on it.
#pragma once

#include <vector>

namespace tally {

// Creates the pipe and installs the handlers for SIGTSTP, SIGCONT, SIGWINCH
// and every signal whose default action ends the process without a fault
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF, SIGXCPU, SIGPIPE); SIGXFSZ is ignored. Called before curses
// starts, so that curses leaves these signals to us.
void InstallSignalPipe();
// Puts the default actions back.
void RemoveSignalPipe();
// The end of the pipe to wait on; -1 before InstallSignalPipe.
int SignalPipeFd();
// The signals that arrived since the last call, oldest first.
std::vector<int> TakeSignals();
// Stops the process as SIGTSTP's default action does, and returns once it
// has been continued, with the handler in place again.
void StopAsSuspended();

}  // namespace tally

// The two ways the program ends from deep inside a wait: a fatal failure
// (a file that cannot be read or written) and the normal end after the
// player has declined another game. Both unwind to the entry point, which
// gives the terminal back before anything is printed.
#pragma once

#include <stdexcept>
#include <string>

namespace tally {

// Ends the program with a message naming the failure; exit status 1.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the program with the given status after the screen has been put back.
struct ProgramEnd {
  int status = 0;
};

}  // namespace tally

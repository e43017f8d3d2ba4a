// How a run ends itself. A fatal condition anywhere below the driver writes
// its lines to the standard error stream and throws fatal_error; the entry
// point catches it and ends with its code, after the run's frames have closed
// their files (a harness or a test catches it the same way).
#ifndef KREVIN_PROCESS_H
#define KREVIN_PROCESS_H

#include <ostream>

struct fatal_error
{
  int code;  // the exit code: 2 for a scanner failure, 1 for every other
  explicit fatal_error(int exit_code) : code(exit_code) {}
};

// The stream for a note that is neither a warning nor an error (progress,
// counts): to, or nowhere once krevin_set_quiet(true) is called.
std::ostream& krevin_note(std::ostream& to);
void krevin_set_quiet(bool quiet);

#endif

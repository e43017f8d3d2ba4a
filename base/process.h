// The one way the program ends itself. Fatal conditions anywhere below the
// driver call krevin_exit, so the log is flushed first and a fuzzing build
// can catch the exit instead of losing the process.
#ifndef KREVIN_PROCESS_H
#define KREVIN_PROCESS_H

#include <ostream>

[[noreturn]] void krevin_exit(int code);

// Stream flushed (with std::cerr and std::cout) before the process ends.
void krevin_set_log(std::ostream* log);

// The stream for a note that is neither a warning nor an error (progress,
// counts): to, or nowhere once krevin_set_quiet(true) is called.
std::ostream& krevin_note(std::ostream& to);
void krevin_set_quiet(bool quiet);

#endif

#include "base/process.h"

#include <cstdlib>
#include <iostream>

static std::ostream* krevin_log = nullptr;

void krevin_set_log(std::ostream* log) { krevin_log = log; }

static bool notes_off = false;

void krevin_set_quiet(bool quiet) { notes_off = quiet; }

std::ostream& krevin_note(std::ostream& to)
{
  static std::ostream nowhere(nullptr);  // no buffer: whatever is written goes nowhere
  return notes_off ? nowhere : to;
}

void krevin_exit(int code)
{
  if (krevin_log) krevin_log->flush();
  std::cout.flush();
  std::cerr.flush();
  std::exit(code);
}

/*
 * Ends the process after flushing the optional log stream, then standard output and error.
 */
#include "base/process.h"

#include <cstdlib>
#include <iostream>

static std::ostream* krevin_log = nullptr;

void krevin_set_log(std::ostream* log) { krevin_log = log; }

void krevin_exit(int code)
{
  if (krevin_log) krevin_log->flush();
  std::cout.flush();
  std::cerr.flush();
  std::exit(code);
}

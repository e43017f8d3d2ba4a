#include "base/process.h"

static bool notes_off = false;

void krevin_set_quiet(bool quiet) { notes_off = quiet; }

std::ostream& krevin_note(std::ostream& to)
{
  static std::ostream nowhere(nullptr);  // no buffer: whatever is written goes nowhere
  return notes_off ? nowhere : to;
}

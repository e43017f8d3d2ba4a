// Message boxes: the only way the driver talks to the user.
#ifndef KREVIN_FORMSPP_H
#define KREVIN_FORMSPP_H

#include "base/Stringpp.h"

// Shows text literally in a modal message box and returns when it is closed.
// Without a display the same text goes to standard error with a line end.
void fl_show_Smessages(const String& text);

// The same for an answer the user asked for (help, version): without a
// display it goes to standard output, where a pager or a pipe can take it.
void fl_show_answer(const String& text);

#endif

// Message boxes: the only way the driver talks to the user.
#ifndef KREVIN_FORMSPP_H
#define KREVIN_FORMSPP_H

#include "base/Stringpp.h"

// Shows text literally in a modal message box and returns when it is closed.
// Without a display, or when no one is there to close it (standard input,
// standard error or the stream the text would go to is not a terminal, or
// fl_no_boxes was called), the same text goes to standard error with a line
// end.
void fl_show_Smessages(const String& text);

// The same for an answer the user asked for (help, version): without a box
// it goes to standard output, where a pager or a pipe can take it.
void fl_show_answer(const String& text);

// From now on every text goes to its stream, never to a box.
void fl_no_boxes();

#endif

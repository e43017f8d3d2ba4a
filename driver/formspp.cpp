#include "formspp.h"

#include <FL/fl_ask.H>
#include <X11/Xlib.h>

#include <iostream>

// FLTK aborts the process when it cannot open a display; ask X first so that
// the tool stays usable in terminals, scripts and CI.
static bool display_available()
{
  Display* d = XOpenDisplay(nullptr);
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

void fl_show_Smessages(const String& text)
{
  if (!display_available()) {
    std::cerr << text << std::endl;
    return;
  }
  char* s = Stoa(text);
  fl_message("%s", s);  // never a format: a "%" in a file name stays as typed
  delete[] s;
}

#include "driver/formspp.h"

#include <FL/fl_ask.H>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <iostream>

// FLTK and X are loaded only when a box is to be shown: linked in, their two
// dozen libraries cost every run over 3 MiB before any work, and a run that
// succeeds shows no box.

// FLTK aborts the process when it cannot open a display; ask X first so that
// the tool stays usable in terminals, scripts and CI.
static bool display_available()
{
  void* x11 = dlopen(KREVIN_X11_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  auto open_display = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
  auto close_display = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
  if (!open_display || !close_display) return false;
  Display* d = open_display(nullptr);
  if (!d) return false;
  close_display(d);
  return true;
}

// fl_message of FLTK 1.3, by its C++ symbol; null when the library is missing.
static decltype(&fl_message) load_fl_message()
{
  void* fltk = dlopen(KREVIN_FLTK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!fltk) return nullptr;
  return reinterpret_cast<decltype(&fl_message)>(dlsym(fltk, "_Z10fl_messagePKcz"));
}

// In a box when one can be shown, otherwise on the given stream.
static void show_text(const String& text, std::ostream& fallback)
{
  decltype(&fl_message) message = display_available() ? load_fl_message() : nullptr;
  if (!message) {
    fallback << text << std::endl;
    return;
  }
  char* s = Stoa(text);
  message("%s", s);  // never a format: a "%" in a file name stays as typed
  delete[] s;
}

void fl_show_Smessages(const String& text) { show_text(text, std::cerr); }

void fl_show_answer(const String& text) { show_text(text, std::cout); }

#include "driver/formspp.h"

#include <FL/fl_ask.H>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <unistd.h>

#include <clocale>
#include <iostream>

// FLTK and X are loaded only when a box is to be shown: linked in, their two
// dozen libraries cost every run memory and time before any work
// (bench/NOTES.md), and a run that succeeds shows no box.

// X's calls this file makes; null members when libX11 is missing.
struct x_calls
{
  decltype(&XOpenDisplay) open_display = nullptr;
  decltype(&XCloseDisplay) close_display = nullptr;
  decltype(&XSetErrorHandler) set_error_handler = nullptr;
  decltype(&XSetLocaleModifiers) set_locale_modifiers = nullptr;
};

static x_calls load_x()
{
  x_calls x;
  void* x11 = dlopen(KREVIN_X11_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!x11) return x;
  x.open_display = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
  x.close_display = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(x11, "XCloseDisplay"));
  x.set_error_handler = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(x11, "XSetErrorHandler"));
  x.set_locale_modifiers = reinterpret_cast<decltype(&XSetLocaleModifiers)>(dlsym(x11, "XSetLocaleModifiers"));
  if (!x.open_display || !x.close_display || !x.set_error_handler || !x.set_locale_modifiers) x = x_calls();
  return x;
}

// FLTK 1.3's calls, by their C++ symbols; null members when the library is
// missing.
struct fltk_calls
{
  decltype(&fl_message) message = nullptr;
  void (*open_display)(Display*) = nullptr;
};

static fltk_calls load_fltk()
{
  fltk_calls fltk;
  void* library = dlopen(KREVIN_FLTK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (!library) return fltk;
  fltk.message = reinterpret_cast<decltype(&fl_message)>(dlsym(library, "_Z10fl_messagePKcz"));
  fltk.open_display = reinterpret_cast<void (*)(Display*)>(dlsym(library, "_Z15fl_open_displayP9_XDisplay"));
  if (!fltk.message || !fltk.open_display) fltk = fltk_calls();
  return fltk;
}

// A protocol error in a box is no reason to end the run; FLTK's own handler
// only warns too.
static int ignore_x_error(Display*, XErrorEvent*) { return 0; }

// fl_message on a display this process has opened, or null when there is
// none. Left to open its own, FLTK ends the process when it cannot, even a
// moment after the display answered: the display is opened here, once, and
// handed to FLTK with the settings FLTK would have made before opening it.
static decltype(&fl_message) box_on_a_display()
{
  static const decltype(&fl_message) message = []() -> decltype(&fl_message) {
    x_calls x = load_x();
    if (!x.open_display) return nullptr;
    Display* display = x.open_display(nullptr);
    if (!display) return nullptr;
    fltk_calls fltk = load_fltk();
    if (!fltk.message) {
      x.close_display(display);
      return nullptr;
    }
    std::setlocale(LC_CTYPE, "");
    x.set_locale_modifiers("@im=");
    x.set_error_handler(ignore_x_error);
    fltk.open_display(display);
    return fltk.message;
  }();
  return message;
}

static bool boxes_off = false;

void fl_no_boxes() { boxes_off = true; }

// A box waits for a click: it is for a person at a terminal, who would also
// read the text where it would go instead. A pipe, a file or a job without
// one (make, CI, a pager) gets the text on its stream.
static bool someone_can_answer(int fallback_descriptor)
{
  return !boxes_off && isatty(STDIN_FILENO) && isatty(STDERR_FILENO) && isatty(fallback_descriptor);
}

// In a box when one can be shown, otherwise on the given stream.
static void show_text(const String& text, std::ostream& fallback, int fallback_descriptor)
{
  decltype(&fl_message) message = someone_can_answer(fallback_descriptor) ? box_on_a_display() : nullptr;
  if (!message) {
    fallback << text << std::endl;
    return;
  }
  char* s = Stoa(text);
  message("%s", s);  // never a format: a "%" in a file name stays as typed
  delete[] s;
}

void fl_show_Smessages(const String& text) { show_text(text, std::cerr, STDERR_FILENO); }

void fl_show_answer(const String& text) { show_text(text, std::cout, STDOUT_FILENO); }

// Preloaded into krevin by the command-line tests: every XOpenDisplay that
// goes through the global scope fails, as one does when the server drops a
// connection. krevin opens its display through its own handle on libX11,
// which this does not cover, so only a second connection (FLTK's) is refused.
extern "C" void* XOpenDisplay(const char*) { return nullptr; }

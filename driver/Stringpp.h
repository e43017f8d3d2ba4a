// String helpers shared by every module.
#ifndef KREVIN_STRINGPP_H
#define KREVIN_STRINGPP_H

#include <list>
#include <string>

typedef std::string String;

// Newly allocated, zero-terminated copy of s; the caller releases it with delete[].
char* Stoa(const String& s);

// Exact membership of a string in a list of strings.
bool item_in(const String& s, const std::list<String>& l);

// Every occurrence of pattern (never empty) replaced, left to right, without overlap.
String substitute_string(const String& source, const String& pattern, const String& replacement);

// Every "_" written "\_".
String latex_String_filter(const String& s);

#endif

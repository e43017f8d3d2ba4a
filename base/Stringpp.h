// String helpers shared by every module.
#ifndef KREVIN_STRINGPP_H
#define KREVIN_STRINGPP_H

#include <list>
#include <ostream>
#include <string>

typedef std::string String;

// Newly allocated, zero-terminated copy of s; the caller releases it with delete[].
char* Stoa(const String& s);

// Exact membership of a string in a list of strings.
bool item_in(const String& s, const std::list<String>& l);

// Every occurrence of pattern (never empty) replaced, left to right, without overlap.
String substitute_string(const String& source, const String& pattern, const String& replacement);

// Writers gather their lines in text and hand them to the stream in large
// pieces (a stream call per line costs more than the line): write_text_when_large
// writes and empties text once it holds 64 KiB, write_text whatever it holds.
void write_text(std::ostream& out, String& text);
void write_text_when_large(std::ostream& out, String& text);

// A set written to a diagnostic stream: "{", the members in the set's order
// separated by ",", "}" ("{}" when empty).
template <class Members>
void write_set(std::ostream& out, const Members& members)
{
  out << '{';
  bool first = true;
  for (const auto& m : members) {
    if (!first) out << ',';
    out << m;
    first = false;
  }
  out << '}';
}

// Every "_" written "\_".
String latex_String_filter(const String& s);

#endif

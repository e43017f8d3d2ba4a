#include "base/Stringpp.h"

#include <cstring>

char* Stoa(const String& s)
{
  char* a = new char[s.length() + 1];
  std::memcpy(a, s.c_str(), s.length() + 1);
  return a;
}

void write_text(std::ostream& out, String& text)
{
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

void write_text_when_large(std::ostream& out, String& text)
{
  if (text.size() >= (1u << 16)) write_text(out, text);
}

bool item_in(const String& s, const std::list<String>& l)
{
  // Signal names of a circuit tend to share their length and their first
  // characters: the last character settles most comparisons before memcmp.
  const size_t n = s.size();
  for (const String& x : l)
    if (x.size() == n && (n == 0 || x[n - 1] == s[n - 1]) && x == s) return true;
  return false;
}

String substitute_string(const String& source, const String& pattern, const String& replacement)
{
  // An empty pattern matches nowhere: the source comes back as it is.
  if (pattern.empty()) return source;
  // Leftmost matches, none overlapping: the text between them is copied
  // whole rather than a character at a time.
  String result;
  result.reserve(source.size());
  size_t i = 0;
  for (size_t at = source.find(pattern); at != String::npos; at = source.find(pattern, i)) {
    result.append(source, i, at - i);
    result += replacement;
    i = at + pattern.size();
  }
  result.append(source, i, String::npos);
  return result;
}

String latex_String_filter(const String& s)
{
  return substitute_string(s, "_", "\\_");
}

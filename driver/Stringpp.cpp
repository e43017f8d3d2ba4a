/*
 * Stateless string helpers; the LaTeX filter is the general substitution run with a fixed pattern.
 */
#include "Stringpp.h"

#include <cstring>

char* Stoa(const String& s)
{
  char* a = new char[s.length() + 1];
  // The length plus one takes in the terminating zero.
  std::memcpy(a, s.c_str(), s.length() + 1);
  return a;
}

bool item_in(const String& s, const std::list<String>& l)
{
  for (const String& x : l)
    if (x == s) return true;
  return false;
}

String substitute_string(const String& source, const String& pattern, const String& replacement)
{
  String result;
  size_t i = 0;
  while (i < source.size()) {
    if (source.compare(i, pattern.size(), pattern) == 0 && i + pattern.size() <= source.size()) {
      result += replacement;
      // With pattern "aa", "aaa" gives one replacement, then "a"; an empty pattern would leave i
      // unmoved and the loop endless.
      i += pattern.size();
    } else {
      result += source[i];
      i += 1;
    }
  }
  return result;
}

String latex_String_filter(const String& s)
{
  return substitute_string(s, "_", "\\_");
}

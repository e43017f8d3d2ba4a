// What the renderers share: how a variable is written, and the line buffer of
// the node-array renderers.
#ifndef KREVIN_BDD_RENDER_H
#define KREVIN_BDD_RENDER_H

#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>

#include "base/Stringpp.h"

// What a renderer writes for a variable, in three parts: what goes before,
// the name or its spelling, what goes after.
struct written_name
{
  std::string_view before, name, after;
};

// A file's spelling of the variables, which the renderers write in place of
// their names while it is in force (bddpp_manager::spelling).
class variable_spelling
{
public:
  virtual ~variable_spelling() = default;
  // What is written for the variable id called name.
  virtual written_name written(int32_t id, const String& name) const = 0;
};

// One line gathered in a local buffer and appended to the text at once:
// appending its twenty short pieces one by one costs a call and a check each.
class line_builder
{
public:
  explicit line_builder(String& text) : text(text), used(0) {}
  line_builder(const line_builder&) = delete;
  line_builder& operator=(const line_builder&) = delete;

  line_builder& operator<<(std::string_view s)
  {
    if (s.empty()) return *this;  // may have no data at all (a name's missing prefix)
    if (used + s.size() > sizeof buffer) {
      flush();
      if (s.size() > sizeof buffer) {
        text.append(s.data(), s.size());
        return *this;
      }
    }
    std::memcpy(buffer + used, s.data(), s.size());
    used += s.size();
    return *this;
  }
  line_builder& operator<<(const written_name& w) { return *this << w.before << w.name << w.after; }
  line_builder& operator<<(int32_t v)
  {
    if (used + 16 > sizeof buffer) flush();
    used = static_cast<size_t>(std::to_chars(buffer + used, buffer + sizeof buffer, v).ptr - buffer);
    return *this;
  }
  // Appends what is gathered to the text; to be called once the line is done.
  void flush()
  {
    text.append(buffer, used);
    used = 0;
  }

private:
  String& text;
  char buffer[256];
  size_t used;
};

void Chars(char c, int count, std::ostream& os);

#endif

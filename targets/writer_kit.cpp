/*
 * Builds text in a string before it reaches a stream. Name lists go through the header's
 * write_names template, which may flush early, and the remainder is written here. Template filling
 * and line wrapping make one forward pass over their input, copying the stretches between break
 * points.
 */
#include "targets/writer_kit.h"

#include <algorithm>
#include <utility>

String module_name(const String& base)
{
  String::size_type slash = base.rfind('/');
  return slash == String::npos ? base : base.substr(slash + 1);
}

bool equation_complete(const Bddexpression& e)
{
  return e.wood && e.wood->manager && e.bdd_var.manager && e.bdd_var.root && e.bdd_exp.manager && e.bdd_exp.root;
}

void write_names(std::ostream& out, names_of names, std::string_view separator)
{
  String text;
  write_names(out, text, names, separator, [](const String& n) -> const String& { return n; });
  write_text(out, text);
}

void write_template(std::ostream& out, std::string_view text, std::initializer_list<fill> fills)
{
  String filled;
  size_t from = 0;
  for (size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at + 1)) {
    // The first matching key wins, so a key that begins another must come after it.
    for (const fill& f : fills) {
      if (text.compare(at + 1, f.first.size(), f.first) != 0) continue;
      filled.append(text, from, at - from);
      filled.append(f.second);
      from = at + 1 + f.first.size();
      break;
    }
  }
  filled.append(text, from, std::string_view::npos);
  out << filled;
}

void write_names(std::ostream& out, names_of names, std::string_view separator, const signal_spelling& sp)
{
  String text;
  write_names(out, text, names, separator, sp);
  write_text(out, text);
}

void append_wrapped(String& out, std::string_view head, std::string_view text, std::string_view tail,
                    std::string_view indent, size_t width, std::initializer_list<std::string_view> operators)
{
  // Width is measured from here, so head must start a line.
  size_t line_start = out.size();
  out += head;
  size_t from = 0;
  while (from < text.size()) {
    // The next piece: up to the next operator after the first character.
    size_t next = text.size();
    // Searching from + 1 skips the operator opening this piece: "a or b and c" splits into "a", "
    // or b", " and c".
    for (std::string_view op : operators) next = std::min(next, text.find(op, from + 1));
    std::string_view piece = text.substr(from, next - from);
    const size_t ending = next == text.size() ? tail.size() : 0;
    // The first piece stays beside head, however long.
    if (from > 0 && out.size() - line_start + piece.size() + ending > width) {
      out += '\n';
      line_start = out.size();
      out += indent;
      piece.remove_prefix(1);  // the blank before the operator
    }
    out += piece;
    from = next;
  }
  out += tail;
}

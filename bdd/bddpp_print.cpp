// Renderers: functions as sums of products in given operator texts, as one
// assignment per node for the node-array targets, and the diagnostic dumps.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "bdd/bddpp.h"

// ---- sums of products

namespace {

// Operator texts of a formula, measured once.
struct sop_texts
{
  // These are views and own no characters: the texts they are built from must stay alive while the
  // struct is in use.
  std::string_view or_op, and_op, not_open, not_close, prefix, suffix;
};

// Operators are a few bytes, and a formula has millions of them on a large
// model: those go in byte by byte, which costs no call, where appending a
// piece costs a call and a copy.
void put(String& s, std::string_view piece)
{
  if (piece.size() <= 4)
    for (char c : piece) s.push_back(c);
  else
    s.append(piece);
}

}  // namespace

// Appends one literal of a product, in m's names; `first` tells whether one
// came before. Most operator texts and affixes are empty or short:
// appending nothing is skipped.
static void append_literal(const bddpp_manager* m, String& s, bool& first, int32_t id, bool positive,
                           const sop_texts& t)
{
  if (!first) put(s, t.and_op);
  first = false;
  if (!positive && !t.not_open.empty()) put(s, t.not_open);
  if (!t.prefix.empty()) put(s, t.prefix);
  m->append_name(s, id);
  if (!t.suffix.empty()) put(s, t.suffix);
  if (!positive && !t.not_close.empty()) put(s, t.not_close);
}

// Appends the text of the cube (link, n) of the manager whose terminal is
// given, in m's names: its literals lie on its one path, top variable first,
// which is the order of the variables, so the path gives them in the order
// of a full literal array.
static void append_product(const bddpp_manager* m, String& s, const bdd_node* terminal, int link, const bdd_node* n,
                           const sop_texts& t)
{
  if (n == terminal) {
    s += link == 1 ? '1' : '0';
    return;
  }
  bool first = true;
  for_each_cube_literal(terminal, link, n,
                        [&](const bdd_node* k, bool positive) { append_literal(m, s, first, k->var_id, positive, t); });
}

void bddpp_manager::Print_sop(const char* or_op, const char* and_op, const char* not_open,
                              const char* not_close, std::ostream& os, bdd f, int method)
{
  const String s = Print_sop_to_String_pref_suff(or_op, and_op, not_open, not_close, f, "", "", method);
  // This is unformatted output, so a width or fill set on the stream does not alter the formula.
  os.write(s.data(), static_cast<std::streamsize>(s.size()));
}

String bddpp_manager::Print_sop_to_String(const char* or_op, const char* and_op, const char* not_open,
                                          const char* not_close, bdd f, int method)
{
  return Print_sop_to_String_pref_suff(or_op, and_op, not_open, not_close, f, "", "", method);
}

String bddpp_manager::Print_sop_to_String_pref_suff(const char* or_op, const char* and_op,
                                                    const char* not_open, const char* not_close, bdd f,
                                                    const char* prefix, const char* suffix, int method)
{
  String s;
  append_sop(s, or_op, and_op, not_open, not_close, f, prefix, suffix, method);
  return s;
}

void bddpp_manager::append_sop(String& s, const char* or_op, const char* and_op, const char* not_open,
                               const char* not_close, bdd f, int method)
{
  append_sop(s, or_op, and_op, not_open, not_close, f, "", "", method);
}

void bddpp_manager::append_sop(String& s, const char* or_op, const char* and_op, const char* not_open,
                               const char* not_close, bdd f, const char* prefix, const char* suffix, int method)
{
  const sop_texts t{or_op, and_op, not_open, not_close, prefix, suffix};
  // The kept cover, read in place; the same products as a list from Bdd_sop.
  // Where numbers show, the cover is that of the function's copy in the
  // scratch manager.
  const bool own = f.manager == this && f.root;
  // The path cover is read off the diagram, product by product.
  if (own && (method < 1 || method > 3)) {
    size_t count = 0;
    path_cover_products(f, [&](const std::vector<cube_literal>& literals) {
      if (count++ > 0) put(s, t.or_op);
      if (literals.empty()) s += '1';
      bool first = true;
      for (const cube_literal& l : literals) append_literal(this, s, first, id_of_index[l.index], l.positive, t);
    });
    if (count == 0) s += '0';
    return;
  }
  bddpp_manager* covers = numbers_shown && own ? nullptr : this;
  bdd g = f;
  const int32_t* cover = nullptr;
  if (covers) {
    cover = covers->cover_of(g, method);
  } else if (method == 1) {
    // Method 1 reads f where it is, and keeps its products as literals.
    cover = scratch_manager().method_1_cover_of(*this, f);
    const int n = *cover++;
    if (n < 1) s += '0';
    for (int i = 0; i < n; i++) {
      if (i > 0) put(s, t.or_op);
      const int32_t count = *cover++;
      if (count <= 0) s += count == 0 ? '1' : '0';
      bool first = true;
      for (int32_t k = 0; k < count; k++, cover++)
        append_literal(this, s, first, id_of_index[*cover / 2], (*cover & 1) != 0, t);
    }
    return;
  } else {
    g = in_scratch(f);
    covers = cover_scratch.get();
    cover = covers->cover_of(g, method);
  }
  if (cover) {
    const int n = cover[0];
    if (n < 1) {
      s += '0';
      return;
    }
    for (int i = 0; i < n; i++) {
      if (i > 0) put(s, t.or_op);
      const int32_t p = cover[2 + i];
      append_product(this, s, covers->terminal, p < 0 ? -1 : 1, covers->node_by_number(p < 0 ? -p : p), t);
    }
    return;
  }
  std::vector<bdd> products;
  int n = Bdd_sop(f, products, method);
  if (n < 1) {
    s += '0';
    return;
  }
  s += Print_product_to_String_pref_suff(and_op, not_open, not_close, products[0], prefix, suffix);
  for (int i = 1; i < n; i++) {
    s += or_op;
    s += Print_product_to_String_pref_suff(and_op, not_open, not_close, products[i], prefix, suffix);
  }
}

String bddpp_manager::Print_product_to_String_pref_suff(const char* and_op, const char* not_open,
                                                        const char* not_close, bdd p,
                                                        const char* prefix, const char* suffix)
{
  if (p == Bdd_zero()) return "0";
  if (p == Bdd_one()) return "1";
  if (p.root == nullptr) {
    // Not a cube of this manager: the literal walk reports it and finds no literal.
    std::vector<int> values(nb_vars > 0 ? nb_vars : 1);
    Bdd_to_literals(p, values.data());
    return "";
  }
  String s;
  append_product(this, s, terminal, p.link, p.root, sop_texts{"", and_op, not_open, not_close, prefix, suffix});
  return s;
}

// ---- node arrays

void bddpp_manager::Print_node_for_eval(const String& or_op, const String& and_op, const String& not_open,
                                        const String& not_close, const String& var_prefix,
                                        const String& var_suffix, const String& false_const,
                                        const String& terminator, const String& array_name,
                                        std::ostream& os, bdd_node* n)
{
  String text;
  append_node_for_eval(text, or_op, and_op, not_open, not_close, var_prefix, var_suffix, false_const, terminator,
                       array_name, n);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The lines are appended to one text, written by the caller at once:
// inserting a dozen pieces per node into a stream costs more.
void bddpp_manager::append_node_for_eval(String& line, const String& or_op, const String& and_op,
                                         const String& not_open, const String& not_close,
                                         const String& var_prefix, const String& var_suffix,
                                         const String& false_const, const String& terminator,
                                         const String& array_name, bdd_node* n)
{
  if (n == nullptr || n->mark) return;
  n->mark = true;

  if (n == terminal) {
    line_builder b(line);
    b << "   " << array_name << "[" << n->number << "]= " << not_open << false_const << not_close << terminator
      << "\n";
    b.flush();
    return;
  }
  const written_name name = name_written(n->var_id);
  if (is_variable_node(n, terminal)) {
    line_builder b(line);
    b << "  " << array_name << "[" << n->number << "]= " << var_prefix << name << var_suffix << terminator << "\n";
    b.flush();
    return;
  }

  if (n->then_node)
    append_node_for_eval(line, or_op, and_op, not_open, not_close, var_prefix, var_suffix, false_const,
                         terminator, array_name, n->then_node);
  if (n->else_node)
    append_node_for_eval(line, or_op, and_op, not_open, not_close, var_prefix, var_suffix, false_const,
                         terminator, array_name, n->else_node);

  line_builder b(line);
  b << "  " << array_name << "[" << n->number << "]= ";
  b << var_prefix << name << var_suffix << and_op << array_name << "[" << n->then_node->number << "]";
  b << or_op;
  b << not_open << var_prefix << name << var_suffix << not_close << and_op;
  if (n->else_link == 1)
    b << array_name << "[" << n->else_node->number << "]";
  else
    b << not_open << array_name << "[" << n->else_node->number << "]" << not_close;
  b << terminator << "\n";
  b.flush();
}

// ---- diagnostics

void bddpp_manager::Print_bdd_structure(std::ostream& os, bdd f)
{
  Bdd_clear_marks(f.root);
  Bdd_incremental_id(f.root, 0);
  // The printing below takes a set mark to mean "already printed", so the marks have to be clear
  // again once the nodes are numbered. Printing then leaves its own marks set.
  Bdd_clear_marks(f.root);
  if (f.link == 1)
    Print_bdd_structure_loc(os, 0, f.root);
  else {
    os << "not(" << std::endl;
    Print_bdd_structure_loc(os, 5, f.root);
    os << "   )" << std::endl;
  }
}

void bddpp_manager::Print_bdd_structure_loc(std::ostream& os, int indent, bdd_node* n)
{
  Chars(' ', indent, os);
  if (n->mark) {
    os << "already found node: " << n->visit_number << std::endl;
    return;
  }
  if (n == terminal) {
    os << "1" << " (node: " << n->visit_number << ",index: " << n->var_index() << ")" << std::endl;
    return;
  }
  const std::string_view name = name_written(n->var_id).name;
  if (is_variable_node(n, terminal)) {
    os << name << " (node: " << n->visit_number << ",index: " << n->var_index() << ")" << std::endl;
    return;
  }
  n->mark = true;
  os << "if " << name << " (node: " << n->visit_number << ",index: " << n->var_index() << ")"
     << std::endl;
  Print_bdd_structure_loc(os, indent + 2, n->then_node);
  Chars(' ', indent, os);
  os << "else (not " << name << ")" << std::endl;
  if (n->else_link == 1)
    Print_bdd_structure_loc(os, indent + 2, n->else_node);
  else {
    Chars(' ', indent + 2, os);
    os << "not(" << std::endl;
    Print_bdd_structure_loc(os, indent + 6, n->else_node);
    Chars(' ', indent + 2, os);
    os << "   )" << std::endl;
  }
}

void Chars(char c, int count, std::ostream& os)
{
  for (int i = 0; i < count; i++) os << c;
}

// Has to cope with a handle that is not valid, since Bdd_sop prints one in its error message: the
// pointers are shown as addresses, and the node is read only when there is one.
std::ostream& operator<<(std::ostream& os, const bdd& f)
{
  os << "adr manager= " << static_cast<const void*>(f.manager) << ", link type =" << f.link
     << ", adr node= " << static_cast<const void*>(f.root) << ", ";
  if (f.root != nullptr) os << "node signature: " << f.root->signature();
  return os;
}

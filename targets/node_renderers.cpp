// Renderers of one language each: the VHDL node array (one concurrent
// assignment per node) and the ESTEREL signal expression of a formula.
#include <ostream>
#include <string>

#include "targets/node_renderers.h"

// Collects all the lines in one string through append_node_for_eval_vhdl, then writes them to the
// stream in a single call. Marks stay set afterwards, so a later call for a graph that shares
// nodes with this one writes just the nodes not yet assigned.
void Print_node_for_eval_VHDL(bddpp_manager& m, const String& var_prefix, const String& var_suffix,
                              const String& array_name, std::ostream& os, bdd_node* n)
{
  String text;
  append_node_for_eval_vhdl(m, text, var_prefix, var_suffix, array_name, n);
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void append_node_for_eval_vhdl(bddpp_manager& m, String& line, const String& var_prefix, const String& var_suffix,
                               const String& array_name, bdd_node* n)
{
  if (n == nullptr || n->mark) return;
  // Set before the descent, so a node reached along several paths gets one assignment; a second
  // concurrent driver for the same element would conflict in VHDL.
  n->mark = true;

  if (n == m.terminal) {
    line_builder b(line);
    b << "      " << array_name << "(" << n->number << ") <= '1';\n";
    b.flush();
    return;
  }
  const written_name name = m.name_written(n->var_id);
  // A variable's own node is the variable itself, so it is copied directly and its children are
  // not visited.
  if (is_variable_node(n, m.terminal)) {
    line_builder b(line);
    b << "      " << array_name << "(" << n->number << ") <= " << var_prefix << name << var_suffix << ";\n";
    b.flush();
    return;
  }

  if (n->then_node) append_node_for_eval_vhdl(m, line, var_prefix, var_suffix, array_name, n->then_node);
  if (n->else_node) append_node_for_eval_vhdl(m, line, var_prefix, var_suffix, array_name, n->else_node);

  // The builder is made after both recursive calls, since they append their own lines to the same
  // text. With array T, empty prefix and suffix, node 7 on x, children 3 and 4 and a complemented
  // else link, the line reads: T(7) <= (x and T(3)) or (not x and not T(4));
  line_builder b(line);
  b << "      " << array_name << "(" << n->number << ") <= (";
  b << var_prefix << name << var_suffix << " and " << array_name << "(" << n->then_node->number << ")) or (not ";
  b << var_prefix << name << var_suffix << " and ";
  if (n->else_link != 1) b << "not ";
  b << array_name << "(" << n->else_node->number << "));\n";
  b.flush();
}

// Each variable has exactly one variable node, so the input renderers go
// straight to it instead of searching the unique table.
void Print_node_for_eval_VHDL_input(bddpp_manager& m, const String& var_prefix, const String& var_suffix,
                                    const String& array_name, std::ostream& os, const String& name)
{
  if (m.unique_map == nullptr) return;
  long index = m.Index_var_by_name(name);
  if (index < 0 || index >= m.nb_vars) return;
  // The lookup gives an index, while var_nodes goes by id, hence the conversion.
  int32_t id = m.id_of_index[index];
  bdd_node* n = m.var_nodes[id];
  // Keeps a later append_node_for_eval_vhdl from assigning this element again.
  n->mark = true;
  String written;
  m.append_name(written, id);
  os << "      " << array_name << "(" << n->number << ") <= " << var_prefix << written << var_suffix << ";" << '\n';
}

// Leaves the node's mark as it was, so this does not change which nodes a later walk writes.
void Print_node_for_eval_VHDL_reset_input(bddpp_manager& m, const String& array_name, std::ostream& os,
                                          const String& name)
{
  if (m.unique_map == nullptr) return;
  long index = m.Index_var_by_name(name);
  if (index < 0 || index >= m.nb_vars) return;
  bdd_node* n = m.var_nodes[m.id_of_index[index]];
  os << "      " << array_name << "(" << n->number << ") <= '0';" << '\n';
}

String vhdl_node_name(const bdd& f, const String& array_name)
{
  String s;
  // The complement sits on the link, not the node: root 12 with link -1 in array T gives "not
  // T(12)".
  if (f.link == -1) s += "not ";
  s += array_name;
  s += "(";
  s += std::to_string(f.root->number);
  s += ")";
  return s;
}

String Print_sop_to_ESTEREL_String(bddpp_manager& m, bdd f, int method)
{
  String s;
  append_esterel_sop(m, s, f, method);
  return s;
}

void append_esterel_sop(bddpp_manager& m, String& s, bdd f, int method)
{
  // ESTEREL's tick is present at every instant, so it serves as the constant true.
  if (f == m.Bdd_zero())
    s += "not tick";
  else if (f == m.Bdd_one())
    s += "tick";
  else
    m.append_sop(s, " or ", " and ", "not ", "", f, method);
}

// Graphviz target (".dot"): the diagram that all equations share, drawn as
// BDD packages draw theirs. Node nK is entry K of the C target's node
// array; one node per diagram node, labelled with its variable; then edges
// solid, else edges dashed, a complemented edge ends in a small circle; the
// one terminal (true) is a box, false being the complemented edge to it; one
// root per equation, labelled with the signal it defines.
#include <string>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/writer_kit.h"

namespace {

// ---- spelling: every name goes through dot_string

// A DOT quoted string: labels show it as written. Signal names are
// identifiers ("@" included); the module name comes from a file name, and a
// line end in it stays out of the head comment.
String dot_string(const String& s)
{
  String q = "\"";
  for (char c : s) {
    if (c == '\n') {
      q += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

String node_id(const bdd_node* n) { return "n" + std::to_string(n->number); }

// ---- the diagram: equations and the nodes they reach

struct dot_diagram
{
  bddpp_manager* manager = nullptr;
  std::vector<const Bddexpression*> equations;  // evaluation order, each with both members
  std::vector<std::vector<const bdd_node*>> by_index;  // reached nodes per variable index, in walk order
  bool terminal_reached = false;
};

// Every node reached from the equations' right members, once: depth first,
// then before else, equations in evaluation order (as the C target meets
// them). An explicit stack, for diagrams deeper than the call stack.
dot_diagram collect_diagram(Bddexpressionwood* wood)
{
  dot_diagram d;
  if (!wood || !wood->manager) return d;
  d.manager = wood->manager;
  bddpp_manager& m = *d.manager;
  d.by_index.resize(static_cast<size_t>(m.nb_vars));
  std::vector<bool> seen(static_cast<size_t>(m.Bdd_total_size()), false);
  std::vector<const bdd_node*> stack;
  for (long i : wood->evaluation_order()) {
    if (i < 0 || i >= wood->nb_bdd_vars || !wood->exp_table[i]) continue;
    const Bddexpression* e = wood->exp_table[i];
    if (!e->bdd_var.root || !e->bdd_exp.root) continue;
    d.equations.push_back(e);
    stack.push_back(e->bdd_exp.root);
    while (!stack.empty()) {
      const bdd_node* n = stack.back();
      stack.pop_back();
      if (seen[static_cast<size_t>(n->number)]) continue;
      seen[static_cast<size_t>(n->number)] = true;
      if (n == m.terminal) {
        d.terminal_reached = true;
        continue;
      }
      d.by_index[static_cast<size_t>(n->var_index())].push_back(n);
      stack.push_back(n->else_node);
      stack.push_back(n->then_node);
    }
  }
  return d;
}

String edge(const String& from, const bdd_node* to, bool dashed, bool complemented)
{
  String line = "  " + from + " -> " + node_id(to);
  if (dashed || complemented) {
    line += " [";
    if (dashed) line += "style=dashed";
    if (dashed && complemented) line += ", ";
    if (complemented) line += "dir=forward, arrowhead=odot";
    line += "]";
  }
  return line + ";\n";
}

String root_id(const Bddexpression* e) { return "r" + std::to_string(e->bdd_var.root->var_id); }

// ---- sections of the file

class dot_writer
{
public:
  dot_writer(std::ostream& out, const dot_diagram& d) : out(out), d(d) {}

  void head(const String& module)
  {
    text += "// " + dot_string(module) + ": the shared BDD of " + std::to_string(d.equations.size()) +
            " equation(s), written by krevin\n";
    text += "// node nK is entry K of the C target's node array; then edges solid, else edges dashed,\n";
    text += "// a complemented edge ends in a circle; the box is the terminal, true\n";
    text += "digraph " + dot_string(module) + " {\n";
    text += "  edge [dir=none];\n";
  }

  void roots()
  {
    if (d.equations.empty()) return;
    text += "  { rank=source; node [shape=plaintext];\n";
    for (const Bddexpression* e : d.equations) {
      String spare;
      text += "    " + root_id(e) + " [label=" + dot_string(d.manager->name_ref_by_bdd(e->bdd_var, spare)) +
              "];\n";
      write_text_when_large(out, text);
    }
    text += "  }\n";
  }

  // One rank per variable, the top of the order first, each held in its
  // place by an invisible level node (vI for the variable of index I), the
  // levels chained from top to bottom; the terminal below all.
  void nodes()
  {
    String above;
    for (size_t index = 0; index < d.by_index.size(); index++) {
      if (d.by_index[index].empty()) continue;
      const String level = "v" + std::to_string(index);
      const String label = dot_string(d.manager->Name_var_by_index(static_cast<long>(index)));
      text += "  { rank=same; " + level + " [style=invis];\n";
      for (const bdd_node* n : d.by_index[index]) {
        text += "    " + node_id(n) + " [label=" + label + ", xlabel=\"" + std::to_string(n->number) + "\"];\n";
        write_text_when_large(out, text);
      }
      text += "  }\n";
      if (!above.empty()) text += "  " + above + " -> " + level + " [style=invis];\n";
      above = level;
    }
    if (d.terminal_reached)
      text += "  { rank=sink; " + node_id(d.manager->terminal) + " [shape=box, label=\"1\"]; }\n";
  }

  void edges()
  {
    for (const Bddexpression* e : d.equations)
      text += edge(root_id(e), e->bdd_exp.root, false, e->bdd_exp.link_type() == -1);
    for (const auto& rank : d.by_index)
      for (const bdd_node* n : rank) {
        text += edge(node_id(n), n->then_node, false, false);
        text += edge(node_id(n), n->else_node, true, n->else_link == -1);
        write_text_when_large(out, text);
      }
  }

  void tail()
  {
    text += "}\n";
    write_text(out, text);
  }

private:
  std::ostream& out;
  const dot_diagram& d;
  String text;
};

}  // namespace

void b_automaton::DOT_put(std::ostream& out, int level, const String& name)
{
  (void)level;  // a picture of the diagram, not of a cover
  const dot_diagram d = collect_diagram(wood);
  dot_writer w(out, d);
  w.head(module_name(name));
  w.roots();
  w.nodes();
  w.edges();
  w.tail();
}

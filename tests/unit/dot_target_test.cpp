// The Graphviz target: the drawing that Graphviz makes of it holds exactly the
// shared diagram, with the node numbers of the C target's node array.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/testutil.h"

namespace {

// ---- the diagram as the C target writes it

struct diagram_node
{
  std::string var;   // "" for the terminal
  int then_ = 0, else_ = 0;
  bool else_complemented = false;
};

struct root
{
  int node = 0;            // 0 when the equation is a plain copy of a variable
  std::string copied_var;  // that variable
  bool complemented = false;
};

struct diagram
{
  std::map<int, diagram_node> nodes;
  std::map<std::string, root> roots;
};

// Reads the node lines and the equations of the automaton function: in
//   A[k]= P v && A[t] || !P v && A[e];   A[k]= P v;   A[1]= !0;
//   T= A[k];   T= !A[k];   T= P v;   (T: "*P o" for an output, "P o" otherwise)
diagram diagram_of_c(const std::string& source, const std::string& module)
{
  const std::string a = module + "_def_node", p = module + "_";
  const std::regex node(" +" + a + R"(\[(\d+)\]= )" + p + R"((\w+) && )" + a + R"(\[(\d+)\] \|\| !)" + p +
                        R"(\w+ && (!?))" + a + R"(\[(\d+)\];)");
  const std::regex variable(" +" + a + R"(\[(\d+)\]= )" + p + R"((\w+);)");
  const std::regex terminal(" +" + a + R"(\[1\]= !0;)");
  const std::regex equation(R"( +\*?)" + p + R"((\w+)= (!?))" + a + R"(\[(\d+)\];)");
  const std::regex copy(R"( +\*?)" + p + R"((\w+)= )" + p + R"((\w+);)");
  diagram d;
  bool in_function = false;
  std::istringstream lines(source);
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    if (line == "  /* internal definitions */") {
      in_function = true;
      continue;
    }
    if (in_function && (line == "  /* internal transitions */" || line == "}")) break;
    if (!in_function) continue;
    if (std::regex_match(line, m, node))
      d.nodes[std::stoi(m[1])] = {m[2], std::stoi(m[3]), std::stoi(m[5]), m[4] == "!"};
    else if (std::regex_match(line, m, variable))
      d.nodes[std::stoi(m[1])] = {m[2], 1, 1, true};
    else if (std::regex_match(line, m, terminal))
      d.nodes[1] = {"", 0, 0, false};
    else if (std::regex_match(line, m, equation))
      d.roots[m[1]] = {std::stoi(m[3]), "", m[2] == "!"};
    else if (std::regex_match(line, m, copy))
      d.roots[m[1]] = {0, m[2], false};
    else
      EXPECT_EQ(line, "") << "a line of the C target that the test does not read";
  }
  return d;
}

// ---- the drawing, read back from Graphviz's SVG

struct drawn_edge
{
  std::string to;
  bool dashed = false, circle = false;
  bool operator==(const drawn_edge& o) const { return to == o.to && dashed == o.dashed && circle == o.circle; }
};

struct drawing
{
  std::map<std::string, std::vector<std::string>> texts;     // by node name: its texts, label first
  std::map<std::string, std::vector<drawn_edge>> edges_from;  // by node name, drawn edges only
  std::map<std::string, std::string> height;                  // by node name: the y of its shape
};

std::string xml_text(std::string s)
{
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#45;", "-"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& e : entities)
    for (size_t at = s.find(e.first); at != std::string::npos; at = s.find(e.first, at + 1))
      s.replace(at, std::string(e.first).size(), e.second);
  return s;
}

// Between the first open and the next close after from, or "".
std::string between(const std::string& s, const std::string& open, const std::string& close, size_t from = 0)
{
  size_t a = s.find(open, from);
  if (a == std::string::npos) return "";
  a += open.size();
  size_t b = s.find(close, a);
  return b == std::string::npos ? "" : s.substr(a, b - a);
}

// Graphviz writes each node and edge as a group: its title (the name, or
// "from->to"), then its shapes; an invisible one is left out or empty.
drawing read_svg(const std::string& svg)
{
  drawing g;
  for (size_t at = svg.find("<g id=\""); at != std::string::npos; at = svg.find("<g id=\"", at + 1)) {
    const size_t end = svg.find("</g>", at);
    const std::string group = svg.substr(at, end - at), tag = group.substr(0, group.find('>'));
    const bool node = tag.find("class=\"node\"") != std::string::npos;
    if (!node && tag.find("class=\"edge\"") == std::string::npos) continue;
    const std::string title = xml_text(between(group, "<title>", "</title>"));
    const std::string shapes = group.substr(group.find("</title>"));
    const bool drawn = shapes.find('<', 1) != std::string::npos;
    if (node && drawn) {
      g.height[title] = between(shapes, " cy=\"", "\"");
      std::vector<std::string>& texts = g.texts[title];
      for (size_t t = shapes.find("<text"); t != std::string::npos; t = shapes.find("<text", t + 1))
        texts.push_back(xml_text(between(shapes, ">", "</text>", t)));
    } else if (drawn) {
      const size_t arrow = title.find("->");
      g.edges_from[title.substr(0, arrow)].push_back({title.substr(arrow + 2),
                                                      shapes.find("stroke-dasharray") != std::string::npos,
                                                      shapes.find("<ellipse") != std::string::npos});
    }
  }
  return g;
}

// ---- the check: every node, edge and root of the diagram drawn, nothing else

std::string n(int k) { return "n" + std::to_string(k); }

void expect_drawn(const diagram& d, const drawing& g, const std::string& what)
{
  std::set<std::string> expected_nodes;
  auto expect_node = [&](int k, const diagram_node& x) {
    expected_nodes.insert(n(k));
    auto texts = g.texts.find(n(k));
    ASSERT_NE(texts, g.texts.end()) << what << ": " << n(k);
    auto edges = g.edges_from.find(n(k));
    if (k == 1) {
      EXPECT_EQ(texts->second, std::vector<std::string>{"1"}) << what;
      EXPECT_EQ(edges, g.edges_from.end()) << what;
      return;
    }
    EXPECT_EQ(texts->second, (std::vector<std::string>{x.var, std::to_string(k)})) << what << ": " << n(k);
    ASSERT_NE(edges, g.edges_from.end()) << what << ": " << n(k);
    ASSERT_EQ(edges->second.size(), 2u) << what << ": " << n(k);
    const drawn_edge& t = edges->second[0].dashed ? edges->second[1] : edges->second[0];
    const drawn_edge& e = edges->second[0].dashed ? edges->second[0] : edges->second[1];
    EXPECT_EQ(t.to, n(x.then_)) << what << ": then edge of " << n(k);
    EXPECT_FALSE(t.dashed || t.circle) << what << ": then edge of " << n(k);
    EXPECT_EQ(e.to, n(x.else_)) << what << ": else edge of " << n(k);
    EXPECT_TRUE(e.dashed) << what << ": else edge of " << n(k);
    EXPECT_EQ(e.circle, x.else_complemented) << what << ": else edge of " << n(k);
  };
  for (const auto& [k, x] : d.nodes) expect_node(k, x);
  if (!d.nodes.empty() || !d.roots.empty()) expect_node(1, {});  // every diagram ends at the terminal

  std::set<std::string> roots_drawn;
  for (const auto& [name, texts] : g.texts)
    if (name[0] == 'r') roots_drawn.insert(texts.at(0));
  std::set<std::string> roots_expected;
  for (const auto& [name, r] : d.roots) roots_expected.insert(name);
  EXPECT_EQ(roots_drawn, roots_expected) << what;
  for (const auto& [name, texts] : g.texts) {
    if (name[0] != 'r') continue;
    const auto r = d.roots.find(texts.at(0));
    if (r == d.roots.end()) continue;
    auto edges = g.edges_from.find(name);
    ASSERT_NE(edges, g.edges_from.end()) << what << ": root " << r->first;
    ASSERT_EQ(edges->second.size(), 1u) << what << ": root " << r->first;
    const drawn_edge& e = edges->second[0];
    EXPECT_FALSE(e.dashed) << what;
    EXPECT_EQ(e.circle, r->second.complemented) << what << ": root " << r->first;
    if (r->second.node != 0) {
      EXPECT_EQ(e.to, n(r->second.node)) << what << ": root " << r->first;
    } else {
      // A plain copy: C reads the variable itself, the drawing shows its node.
      const int k = std::stoi(e.to.substr(1));
      expect_node(k, {r->second.copied_var, 1, 1, true});
    }
  }
  std::set<std::string> drawn_nodes;
  for (const auto& [name, texts] : g.texts)
    if (name[0] != 'r') drawn_nodes.insert(name);
  EXPECT_EQ(drawn_nodes, expected_nodes) << what;
  std::set<std::string> edge_sources;
  for (const auto& [from, edges] : g.edges_from) edge_sources.insert(from);
  for (const std::string& from : edge_sources)
    EXPECT_TRUE(expected_nodes.count(from) || g.texts.count(from)) << what << ": edge from " << from;
}

bool have_graphviz() { return run_command("command -v dot").exit_code == 0; }

// The bundled example and fixtures of every shape (constants, shared nodes,
// no inputs, no outputs, no equations): written with -c and -dot in one run,
// all drawn by one call of Graphviz.
TEST(DotTarget, GraphvizDrawsTheDiagramOfTheCTarget)
{
  if (!have_graphviz()) GTEST_SKIP() << "Graphviz (dot) missing";
  const std::string fixtures = KREVIN_FIXTURES;
  const std::vector<std::pair<std::string, std::string>> models = {
      {"counter", std::string(KREVIN_SOURCE_DIR) + "/examples/counter.blif"},
      {"comb", fixtures + "/comb.blif"},
      {"consts", fixtures + "/consts.blif"},
      {"dontcare", fixtures + "/dontcare.blif"},
      {"shared", fixtures + "/shared.blif"},
      {"sharednext", fixtures + "/sharednext.blif"},
      {"noinputs", fixtures + "/noinputs.blif"},
      {"nooutputs", fixtures + "/nooutputs.blif"},
      {"systemc_noeq", fixtures + "/systemc_noeq.blif"},
      {"vhdl_seq", fixtures + "/vhdl_seq.blif"},
  };
  std::string dir = make_temp_dir("dot");
  std::string drawn_files;
  for (const auto& [base, path] : models) {
    write_file(dir + "/" + base + ".blif", read_file(path));
    run_result r = run_krevin({base, "-c", "-dot"}, dir);
    ASSERT_EQ(r.exit_code, 0) << base << ": " << r.err;
    drawn_files += " " + base + ".dot";
  }
  run_result r = run_command("dot -Tsvg -O" + drawn_files, dir);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const auto& [base, path] : models) {
    const diagram d = diagram_of_c(read_file(dir + "/" + base + ".c"), base);
    const drawing g = read_svg(read_file(dir + "/" + base + ".dot.svg"));
    expect_drawn(d, g, base);
    if (base == "counter") {
      EXPECT_EQ(d.roots.size(), 9u);
      EXPECT_EQ(d.nodes.size(), 10u);
      // The README's picture (scripts/picture.sh) shows this same graph.
      const drawing readme = read_svg(read_file(std::string(KREVIN_SOURCE_DIR) + "/docs/counter.svg"));
      EXPECT_EQ(readme.texts, g.texts) << "docs/counter.svg is out of date: sh scripts/picture.sh";
      EXPECT_EQ(readme.edges_from, g.edges_from) << "docs/counter.svg is out of date: sh scripts/picture.sh";
    }
    // One row per variable, as packages draw their diagrams.
    std::map<std::string, std::set<std::string>> rows;
    for (const auto& [name, texts] : g.texts)
      if (name[0] == 'n' && name != "n1") rows[g.height.at(name)].insert(texts.at(0));
    std::set<std::string> variables;
    for (const auto& [y, labels] : rows) {
      EXPECT_EQ(labels.size(), 1u) << base << ": row at " << y;
      EXPECT_TRUE(variables.insert(*labels.begin()).second) << base << ": two rows of " << *labels.begin();
    }
  }
  run_command("rm -rf " + shell_quote(dir));
}

// Names are shown as they are written: the signal names are identifiers,
// the module name comes from a file name (where a backslash or a line end
// must not break the file).
TEST(DotTarget, NamesAreShownAsWritten)
{
  if (!have_graphviz()) GTEST_SKIP() << "Graphviz (dot) missing";
  std::string dir = make_temp_dir("dotnames");
  for (const std::string base : {"it's \"odd\" & caf\xc3\xa9", "back\\slash\nand line\\"}) {
    write_file(dir + "/" + base + ".blif", ".model m\n.inputs x@y _z\n.outputs o@1\n.names x@y _z o@1\n10 1\n.end\n");
    run_result r = run_krevin({base, "-dot"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = run_command("dot -Tsvg " + shell_quote(base + ".dot"), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    if (base.find('\\') == std::string::npos) EXPECT_EQ(xml_text(between(r.out, "<title>", "</title>")), base);
    std::set<std::string> labels;
    for (const auto& [name, texts] : read_svg(r.out).texts) labels.insert(texts.at(0));
    EXPECT_EQ(labels, (std::set<std::string>{"o@1", "x@y", "_z", "1"})) << base;
  }
  run_command("rm -rf " + shell_quote(dir));
}

}  // namespace

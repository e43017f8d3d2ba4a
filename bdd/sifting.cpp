// Sifting in BuDDy (bdd/buddy.h). BuDDy is a process-wide package: it is
// started for each step of one search and stopped at its end.
#include "bdd/sifting.h"

#include "bdd/buddy.h"

#include <algorithm>
#include <numeric>

namespace {

// The most nodes BuDDy may hold (about 20 bytes each): a search that needs
// more gives up, and the caller keeps the order it started from.
const int max_nodes = 4000000;

// A build stops once the node table has grown past this share of its limit
// (it grows when a collection leaves less than a fifth of it free). Close
// to the limit each new node would cost a collection of the whole table;
// one more row (the disjunction with one cube) at most about doubles the
// nodes in use, so the last half of the table is headroom.
int table_limit(int most) { return most / 2; }

// Each pass of sifting moves every variable once to its best place; the
// next pass starts from there. The gains shrink fast (bench/NOTES.md).
const int max_passes = 8;

// A pass costs about the square of the variables sifted, so only those of
// the covers that reordering can shrink are, and at most this many of them.
const size_t max_sifted = 1000;

bool failed = false;

void start_buddy(int nb_vars)
{
  buddy::settings s;
  s.max_nodes = max_nodes;
  failed = !buddy::start(nb_vars, s);
}

// The cover's function, its columns read through var (BuDDy's variables);
// failed once the table grows past table.
buddy::ref cover_function(const sifting_cover& c, const std::vector<int>& var, int table)
{
  buddy::ref f = buddy::constant(false);
  for (std::string_view row : c.rows) {
    failed = failed || buddy::table_size() > table;
    buddy::ref cube = buddy::constant(true);
    for (size_t k = 0; k < row.size() && k < c.columns.size() && !failed; k++) {
      if (row[k] == '1') cube = cube & buddy::variable(var[c.columns[k]]);
      else if (row[k] == '0') cube = cube & buddy::negated_variable(var[c.columns[k]]);
      failed = buddy::failed();
    }
    if (failed) return buddy::constant(false);
    f = f | cube;
  }
  failed = buddy::failed();
  return c.complemented ? !f : f;
}

long live_nodes(const std::vector<buddy::ref>& roots) { return buddy::node_count(roots); }

// The covers whose diagrams have more than two nodes a column, largest
// first, as long as their variables stay within max_sifted; the others gain
// little from any order. They are built from the starting order, sifted
// whenever the node table fills up (a cover that explodes in that order
// would otherwise end the search). Their node count in all is added to
// *nodes.
std::vector<size_t> covers_to_sift(int nb_vars, int fixed, const std::vector<sifting_cover>& covers, long* nodes)
{
  std::vector<int> same(static_cast<size_t>(nb_vars));
  std::iota(same.begin(), same.end(), 0);
  std::vector<std::pair<int, size_t>> large;  // nodes, cover
  start_buddy(nb_vars);
  if (!failed) {
    for (int v = fixed; v < nb_vars; v++) buddy::free_to_move(v);
    buddy::sift_while_building(true);
  }
  for (size_t i = 0; i < covers.size() && !failed; i++) {
    const int n = buddy::node_count(cover_function(covers[i], same, table_limit(max_nodes)));
    if (n > 2 * static_cast<int>(covers[i].columns.size())) large.emplace_back(n, i);
  }
  buddy::stop();
  if (failed) return {};
  std::stable_sort(large.begin(), large.end(), [](auto& a, auto& b) { return a.first > b.first; });
  std::vector<size_t> chosen;
  std::vector<bool> seen(static_cast<size_t>(nb_vars));
  size_t vars = 0;
  for (const auto& l : large) {
    size_t added = 0;
    for (int v : covers[l.second].columns) added += !seen[v];
    if (vars + added > max_sifted) continue;
    for (int v : covers[l.second].columns) seen[v] = true;
    vars += added;
    chosen.push_back(l.second);
    *nodes += l.first;
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace

long cover_nodes(int nb_vars, const std::vector<sifting_cover>& covers, long most)
{
  if (nb_vars <= 0 || buddy::running()) return -1;
  std::vector<int> same(static_cast<size_t>(nb_vars));
  std::iota(same.begin(), same.end(), 0);
  buddy::settings s;
  s.nodes = 10000;
  s.max_nodes = static_cast<int>(std::min<long>(std::max<long>(2 * most, 4 * s.nodes), max_nodes));
  if (!buddy::start(nb_vars, s)) return -1;
  failed = false;
  long nodes = -1;
  {
    std::vector<buddy::ref> roots;
    roots.reserve(covers.size());
    for (size_t i = 0; i < covers.size() && !failed; i++)
      roots.push_back(cover_function(covers[i], same, table_limit(s.max_nodes)));
    if (!failed) nodes = live_nodes(roots);
  }
  buddy::stop();
  return failed ? -1 : nodes;
}

bool sift_variable_order(int nb_vars, int fixed, const std::vector<sifting_cover>& covers, sifting_result& result)
{
  result = sifting_result();
  if (nb_vars <= 0 || buddy::running()) return false;
  result.order.resize(static_cast<size_t>(nb_vars));
  std::iota(result.order.begin(), result.order.end(), 0);
  const std::vector<size_t> chosen = covers_to_sift(nb_vars, fixed, covers, &result.nodes_before);
  if (failed) {
    result = sifting_result();
    return false;
  }

  // The variables of the chosen covers, in the starting order, become
  // BuDDy's 0, 1, ...: the fixed ones first, each other one in a block of its
  // own (a fixed variable is in no block, so sifting never moves it).
  std::vector<bool> used(static_cast<size_t>(nb_vars));
  for (size_t i : chosen)
    for (int v : covers[i].columns) used[v] = true;
  std::vector<int> var(static_cast<size_t>(nb_vars), -1), position;
  int top = 0;  // fixed variables among them
  for (int v = 0; v < nb_vars; v++)
    if (used[v]) {
      var[v] = static_cast<int>(position.size());
      position.push_back(v);
      top += v < fixed;
    }
  const int nb_used = static_cast<int>(position.size());
  if (nb_used == top) return true;
  start_buddy(nb_used);
  for (int v = top; v < nb_used; v++) buddy::free_to_move(v);
  // Covers that explode in the starting order are sifted while they are
  // built (each time the node table fills up).
  buddy::sift_while_building(true);
  std::vector<buddy::ref> roots;
  roots.reserve(chosen.size());
  for (size_t i : chosen) {
    roots.push_back(cover_function(covers[i], var, table_limit(max_nodes)));
    if (failed) break;
  }
  buddy::sift_while_building(false);
  result.nodes_after = live_nodes(roots);
  for (int pass = 0; pass < max_passes && !failed; pass++) {
    buddy::sift();
    failed = buddy::failed();
    const long nodes = live_nodes(roots);
    if (nodes >= result.nodes_after) break;
    result.nodes_after = nodes;
  }
  // The sifted variables take the places that they held among all, in the
  // order found; the others keep theirs.
  std::vector<int> sifted;
  for (int level = top; level < nb_used; level++) sifted.push_back(position[buddy::variable_at(level)]);
  for (int level = 0; level < top; level++) failed = failed || buddy::variable_at(level) != level;
  roots.clear();
  buddy::stop();
  if (failed) {
    result = sifting_result();
    return false;
  }
  for (int p = 0, k = 0; p < nb_vars; p++)
    if (used[p] && p >= fixed) result.order[p] = sifted[k++];
  return true;
}

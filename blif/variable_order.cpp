// The variable orders tried when the diagrams pass the node budget in the
// declared one: orders read off the covers of the model's text, and the
// order that sifting finds from them (bdd/sifting.h).
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/view_set.h"
#include "bdd/sifting.h"
#include "blif/blif_lines.h"
#include "blif/parse_blif.h"

namespace {

// For each name read by the .names blocks of the model, how many rows give it
// a value (0 or 1): the rows the pre-parse takes, of blocks up to .exdc or
// .end. Views into the text.
view_map<long> row_value_counts(std::string_view text)
{
  view_map<long> counts;
  const std::string_view* columns = nullptr;  // the input names of the current block
  size_t nb_columns = 0;
  blif_model_line m;
  for (blif_model_walker lines(text); lines.next(m);) {
    const blif_line& l = m.line;
    if (m.place == blif_place::body) {
      if (m.directive == blif_directive::exdc) break;
      columns = l.words.begin() + 1;
      nb_columns = l.words.size() >= 2 ? l.words.size() - 2 : 0;
      continue;
    }
    if (m.place == blif_place::end) break;
    if (m.place != blif_place::row || l.words.size() != 2 || l.words[0].size() != nb_columns) continue;
    bool row = true;
    for (std::string_view w : l.words)
      for (char c : w) row = row && !(blif_is_printable(c) && c != '0' && c != '1' && c != '-');
    if (!row) continue;
    for (size_t k = 0; k < nb_columns; k++)
      if (l.words[0][k] != '-') counts[columns[k]]++;
  }
  return counts;
}

}  // namespace

std::vector<String> class_blif_parser::most_valued_first() const
{
  const b_autom_dec& d = *declaration;
  const view_map<long> row_values = row_value_counts(text);
  struct ranked
  {
    long values;
    size_t place;
    const String* name;
    bool operator<(const ranked& o) const { return values != o.values ? values > o.values : place < o.place; }
  };
  std::vector<ranked> names;
  auto add = [&](const String* group, int count) {
    for (int i = 0; i < count; i++) {
      const long* found = row_values.find(group[i]);
      names.push_back(ranked{found ? *found : 0, names.size(), &group[i]});
    }
  };
  add(d.input_names, d.nb_inputs);
  add(d.output_names, d.nb_outputs);
  add(d.local_names, d.nb_locals);
  std::sort(names.begin(), names.end());
  std::vector<String> order;
  order.reserve(names.size());
  for (const ranked& r : names) order.push_back(*r.name);
  return order;
}

namespace {

// The .names blocks of the model's text as covers over the positions of
// their names; a block with a name out of `position` is left out.
std::vector<sifting_cover> model_covers(std::string_view text,
                                        const std::unordered_map<std::string_view, int>& position)
{
  std::vector<sifting_cover> covers;
  sifting_cover* open = nullptr;  // the block whose rows come
  blif_model_line m;
  for (blif_model_walker lines(text); lines.next(m);) {
    const blif_line& l = m.line;
    if (m.place == blif_place::row) {
      // A row without its output column gives the value 1.
      if (open && l.words.size() <= 2 && l.words[0].size() == open->columns.size()) {
        open->rows.push_back(l.words[0]);
        open->complemented = l.words.size() == 2 && l.words[1] == "0";
      }
      continue;
    }
    if (m.place == blif_place::end || (m.place == blif_place::body && m.directive == blif_directive::exdc)) break;
    if (m.place != blif_place::body) continue;
    open = nullptr;
    if (m.directive != blif_directive::names || l.words.size() < 3) continue;
    sifting_cover c;
    for (size_t k = 1; k + 1 < l.words.size(); k++) {
      auto found = position.find(l.words[k]);
      if (found == position.end()) break;
      c.columns.push_back(found->second);
    }
    if (c.columns.size() + 2 != l.words.size()) continue;
    covers.push_back(std::move(c));
    open = &covers.back();
  }
  return covers;
}

}  // namespace

namespace {

// The variables in the order the manager would give them, the registers and
// next-state signals first, then the names of order: a name met twice is one
// variable.
struct variable_positions
{
  std::unordered_map<std::string_view, int> position;
  std::vector<const String*> name_at;
  int fixed = 0;  // the registers and next-state signals

  variable_positions(const b_autom_dec& d, const std::vector<String>& order)
  {
    for (int i = 0; i < d.nb_state_vars; i++) place(d.state_var_names[i]);
    for (int i = 0; i < d.nb_state_vars; i++) place(d.next_state_var_names[i]);
    fixed = static_cast<int>(name_at.size());
    for (const String& name : order) place(name);
  }
  void place(const String& name)
  {
    if (position.emplace(name, static_cast<int>(name_at.size())).second) name_at.push_back(&name);
  }
  int size() const { return static_cast<int>(name_at.size()); }
};

}  // namespace

bool class_blif_parser::sifted_order(std::vector<String>& order) const
{
  const variable_positions v(*declaration, order);
  sifting_result found;
  if (!sift_variable_order(v.size(), v.fixed, model_covers(text, v.position), found)) return false;
  std::vector<String> sifted;
  sifted.reserve(static_cast<size_t>(v.size() - v.fixed));
  for (int p : found.order)
    if (p >= v.fixed) sifted.push_back(*v.name_at[static_cast<size_t>(p)]);
  order.swap(sifted);
  return true;
}

long class_blif_parser::diagram_nodes(const std::vector<String>& order, long most) const
{
  const variable_positions v(*declaration, order);
  return cover_nodes(v.size(), model_covers(text, v.position), most);
}

bool class_blif_parser::network_order_first(std::vector<String>& order) const
{
  std::vector<String> network = network_order();
  // Counted past this, an order is no start worth having: the count of a
  // cover costs about its rows times its nodes.
  const long most = 100000;
  const long network_nodes = diagram_nodes(network, most);
  const long valued_nodes = diagram_nodes(order, network_nodes < 0 ? most : network_nodes);
  if (valued_nodes >= 0 && (network_nodes < 0 || valued_nodes <= network_nodes)) return false;
  order.swap(network);
  return true;
}

namespace {

// A .names block of the model's text: its names, output last, and the input
// part of its rows. Views into the lines.
struct text_block
{
  blif_words names;
  std::vector<std::string_view> rows;
};

std::vector<text_block> text_blocks(const std::vector<blif_line>& lines)
{
  std::vector<text_block> blocks;
  bool open = false;
  blif_model_line m;
  for (blif_model_walker walk(lines); walk.next(m);) {
    const blif_line& l = m.line;
    if (m.place == blif_place::row) {
      if (open && l.words.size() <= 2 && l.words[0].size() + 1 == blocks.back().names.size())
        blocks.back().rows.push_back(l.words[0]);
      continue;
    }
    if (m.place == blif_place::end || (m.place == blif_place::body && m.directive == blif_directive::exdc)) break;
    if (m.place != blif_place::body) continue;
    open = false;
    if (m.directive != blif_directive::names || l.words.size() < 2) continue;
    blocks.push_back(text_block{blif_words{l.words.begin() + 1, l.words.size() - 1}, {}});
    open = true;
  }
  return blocks;
}

// The input columns of a block, those its rows test first, depth first over
// the rows: a column is followed by the other columns of the rows that test
// it (rows and columns in their order), and so on, before the next row's.
// The others come last.
std::vector<size_t> columns_as_tested(const text_block& b)
{
  const size_t n = b.names.size() - 1;
  std::vector<std::vector<size_t>> rows_of(n);  // the rows that test a column
  for (size_t r = 0; r < b.rows.size(); r++)
    for (size_t k = 0; k < n; k++)
      if (b.rows[r][k] != '-') rows_of[k].push_back(r);
  std::vector<size_t> columns;
  std::vector<bool> taken(n), row_done(b.rows.size());
  std::vector<size_t> stack;  // columns whose rows are still to be followed
  auto take = [&](size_t k) {
    if (taken[k]) return;
    taken[k] = true;
    columns.push_back(k);
    stack.push_back(k);
    while (!stack.empty()) {
      const size_t c = stack.back();
      stack.pop_back();
      for (size_t r : rows_of[c]) {
        if (row_done[r]) continue;
        row_done[r] = true;
        for (size_t j = 0; j < n; j++)
          if (b.rows[r][j] != '-' && !taken[j]) {
            taken[j] = true;
            columns.push_back(j);
            stack.push_back(j);
          }
      }
    }
  };
  for (std::string_view row : b.rows)
    for (size_t k = 0; k < n; k++)
      if (row[k] != '-') take(k);
  for (size_t k = 0; k < n; k++)
    if (!taken[k]) columns.push_back(k);
  return columns;
}

}  // namespace

std::vector<String> class_blif_parser::network_order() const
{
  const b_autom_dec& d = *declaration;
  const blif_line_list lines = blif_lines(text);
  const std::vector<text_block> blocks = text_blocks(lines.lines);
  view_map<size_t> block_after;  // of a name: 1 + the block that defines it (the last one), or 0
  for (size_t b = 0; b < blocks.size(); b++) block_after[blocks[b].names.back()] = b + 1;
  // The names to place, by their place in the declaration (the registers and
  // next-state signals stay on top: they have none).
  std::vector<const String*> names;
  view_map<size_t> place_after;  // 1 + the name's place in names
  auto add = [&](const String* group, int count) {
    for (int i = 0; i < count; i++)
      if (place_after.emplace(group[i], names.size() + 1).second) names.push_back(&group[i]);
  };
  for (int i = 0; i < d.nb_state_vars; i++) place_after.emplace(d.state_var_names[i], 0);
  for (int i = 0; i < d.nb_state_vars; i++) place_after.emplace(d.next_state_var_names[i], 0);
  add(d.input_names, d.nb_inputs);
  add(d.output_names, d.nb_outputs);
  add(d.local_names, d.nb_locals);
  std::vector<bool> placed(names.size());
  std::vector<String> order;
  order.reserve(names.size());
  auto place = [&](std::string_view name) {
    const size_t* after = place_after.find(name);
    if (!after || *after == 0 || placed[*after - 1]) return;
    placed[*after - 1] = true;
    order.push_back(*names[*after - 1]);
  };

  // Depth first from each root: a block's tested names are placed together,
  // then the blocks that define them are visited in that order.
  struct frame
  {
    std::vector<size_t> columns;
    size_t block, next;
  };
  std::vector<bool> visited(blocks.size());
  std::vector<frame> stack;
  auto visit = [&](std::string_view name) {
    const size_t* after = block_after.find(name);
    if (!after || *after == 0 || visited[*after - 1]) return;
    const size_t b = *after - 1;
    visited[b] = true;
    stack.push_back(frame{columns_as_tested(blocks[b]), b, 0});
    for (size_t k : stack.back().columns) place(blocks[b].names[k]);
  };
  auto walk_from = [&](std::string_view root) {
    visit(root);
    while (!stack.empty()) {
      frame& f = stack.back();
      if (f.next == f.columns.size()) {
        stack.pop_back();
        continue;
      }
      visit(blocks[f.block].names[f.columns[f.next++]]);
    }
    place(root);
  };
  for (int i = 0; i < d.nb_state_vars; i++) walk_from(d.next_state_var_names[i]);
  for (int i = 0; i < d.nb_outputs; i++) walk_from(d.output_names[i]);
  for (const text_block& b : blocks) walk_from(b.names.back());
  for (const String* name : names) place(*name);
  return order;
}

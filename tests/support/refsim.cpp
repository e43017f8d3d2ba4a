/*
 * Turns BLIF text into a model and evaluates that model one clock step at a time. The parser first
 * folds the text into logical lines of words, then attaches each row to the latest .names block.
 * The simulator holds the model by reference, so the model has to outlive it. A step puts inputs
 * and register values into last, lets an evaluator fill in the other signals there by recursion,
 * and loads the registers at the end, so value() keeps answering from last until the next step.
 */
#include "tests/support/refsim.h"

#include <random>
#include <set>
#include <sstream>

namespace {

// Comments removed and backslash continuations joined; one entry per logical line.
std::vector<std::vector<std::string>> logical_lines(const std::string& text)
{
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> current;
  bool continued = false;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    // The comment goes before the backslash is looked for, so a backslash inside a comment does
    // not continue the line.
    std::string::size_type hash = raw.find('#');
    if (hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    std::string word;
    while (words >> word) w.push_back(word);
    // The stream yields no empty words, so back() has a character to look at. Splitting has
    // dropped trailing blanks: "b\" and "b \" both continue the line and both leave "b".
    bool continues = !w.empty() && w.back().back() == '\\';
    if (continues) w.back().pop_back();
    if (continues && w.back().empty()) w.pop_back();
    // A lone backslash inside a line is skipped like a blank.
    std::vector<std::string> kept;
    for (const std::string& x : w)
      if (x != "\\") kept.push_back(x);
    // The collected words are stored once a line arrives that does not continue them. Empty
    // collections are skipped, so every entry has at least one word, and parse_blif_model relies
    // on that when it reads line[0].
    if (!continued) {
      if (!current.empty()) lines.push_back(current);
      current.clear();
    }
    current.insert(current.end(), kept.begin(), kept.end());
    continued = continues;
  }
  if (!current.empty()) lines.push_back(current);
  return lines;
}

// Directives of the published benchmark files that carry no logic.
const std::set<std::string>& no_logic_directives()
{
  static const std::set<std::string> d = {".wire_load_slope", ".default_input_arrival", ".default_output_required",
                                          ".input_arrival", ".output_required", ".clock", ".area", ".delay"};
  return d;
}

bool is_row_word(const std::string& w)
{
  for (char c : w)
    if (c != '0' && c != '1' && c != '-') return false;
  return !w.empty();
}

}  // namespace

// On failure the model may hold the name, signals and latches read so far, but no covers, since
// these are copied in after the last check.
bool parse_blif_model(const std::string& text, blif_model& model, std::string& error)
{
  model = blif_model();
  bool seen_model = false, seen_end = false;
  // Points into covers, which may move its elements when it grows. It is cleared at every
  // directive and set again right after each push_back, so it never outlives a move.
  blif_cover* open_cover = nullptr;
  std::vector<blif_cover> covers;
  for (const std::vector<std::string>& line : logical_lines(text)) {
    const std::string& head = line[0];
    if (seen_end) {
      error = "text after .end";
      return false;
    }
    if (head[0] != '.') {
      if (!open_cover) {
        error = "row outside a .names block: " + head;
        return false;
      }
      // Joining the words drops the blank before the output column: for ".names a b o" the row "11
      // 1" becomes "111". A row may have fewer characters than there are names, but not more.
      std::string row;
      for (const std::string& w : line) {
        if (!is_row_word(w)) {
          error = "bad row value: " + w;
          return false;
        }
        row += w;
      }
      if (row.size() > open_cover->names.size()) {
        error = "row longer than the names of " + open_cover->names.back();
        return false;
      }
      open_cover->rows.push_back(row);
      continue;
    }
    open_cover = nullptr;
    std::vector<std::string> args(line.begin() + 1, line.end());
    if (head == ".model") {
      if (seen_model || args.size() != 1) {
        error = "bad .model";
        return false;
      }
      seen_model = true;
      model.name = args[0];
    } else if (!seen_model) {
      // Tested before the other directives, so even .end or a skipped timing directive is refused
      // ahead of .model.
      error = head + " before .model";
      return false;
    } else if (head == ".inputs") {
      model.inputs.insert(model.inputs.end(), args.begin(), args.end());
    } else if (head == ".outputs") {
      model.outputs.insert(model.outputs.end(), args.begin(), args.end());
    } else if (head == ".names") {
      if (args.empty()) {
        error = ".names without names";
        return false;
      }
      covers.push_back(blif_cover());
      covers.back().names = args;
      open_cover = &covers.back();
    } else if (head == ".latch") {
      // ".latch rn r 1" gives next-state signal rn, register r and initial value 1. Lines with a
      // type and clock, or with another initial value, are refused.
      if (args.size() != 3 || (args[2] != "0" && args[2] != "1")) {
        error = "unsupported .latch line";
        return false;
      }
      model.latches.push_back(blif_latch{args[0], args[1], args[2] == "1" ? 1 : 0});
    } else if (head == ".end") {
      seen_end = true;
    } else if (no_logic_directives().count(head)) {
      continue;  // timing and library data of published files
    } else {
      error = "unsupported directive " + head;
      return false;
    }
  }
  if (!seen_end) {
    error = "no .end";
    return false;
  }
  // eval_cover inverts a whole cover as soon as it sees one OFF row, so a cover must be of one
  // kind. A row without an output character counts as ON.
  for (const blif_cover& c : covers) {
    int on = 0, off = 0;
    for (const std::string& r : c.rows) {
      if (r.size() == c.names.size() && r.back() == '0') off++;
      else on++;
    }
    if (on && off) {
      error = "cover of " + c.names.back() + " mixes ON and OFF rows";
      return false;
    }
  }
  model.covers = covers;
  return true;
}

ref_simulator::ref_simulator(const blif_model& model) : model(model) { reset(); }

// Leaves last alone, so value() still reports the step before the reset.
void ref_simulator::reset()
{
  registers.clear();
  for (const blif_latch& l : model.latches) registers[l.reg] = l.init;
}

namespace {

// Computes signals on demand, which lets covers stand in any order in the file. values refers to
// the simulator's last map, so each stored result also serves value().
struct evaluator
{
  std::map<std::string, const blif_cover*> cover_of;
  std::map<std::string, int>& values;
  std::set<std::string> busy;

  explicit evaluator(std::map<std::string, int>& values) : values(values) {}

  // A signal nothing defines reads 0; so does one caught in a combinational cycle.
  int eval(const std::string& name)
  {
    // Inputs and registers are in values before evaluation starts, so a cover that drives the same
    // name never replaces them.
    auto known = values.find(name);
    if (known != values.end()) return known->second;
    auto c = cover_of.find(name);
    // This 0 is not stored. With a = not b and b = not a, asking for a first reads the inner a as
    // 0, stores b = 1 and then a = 0; asking for b first gives the opposite.
    if (c == cover_of.end() || busy.count(name)) return 0;
    busy.insert(name);
    int v = eval_cover(*c->second);
    busy.erase(name);
    values[name] = v;
    return v;
  }

  // An ON cover is 1 when some row matches, an OFF cover is 0 then: with the single row "11 0" the
  // output is 0 for inputs 1 1 and 1 otherwise. A block without inputs has nothing to mismatch, so
  // the row "1" gives constant 1 and "0" constant 0.
  int eval_cover(const blif_cover& c)
  {
    size_t n = c.names.size();
    bool any = false, off_set = false;
    for (const std::string& row : c.rows) {
      if (row.size() == n && row[n - 1] == '0') off_set = true;
      bool match = true;
      for (size_t i = 0; i + 1 < n && i < row.size() && match; i++) {
        if (row[i] == '-') continue;
        if (eval(c.names[i]) != (row[i] == '1' ? 1 : 0)) match = false;
      }
      if (match) any = true;
    }
    if (c.rows.empty()) return 0;
    return off_set ? !any : any;
  }
};

}  // namespace

signal_values ref_simulator::step(const signal_values& inputs)
{
  last.clear();
  for (const std::string& i : model.inputs) {
    auto v = inputs.find(i);
    // An input absent from the map reads 0, and any nonzero value counts as 1.
    last[i] = v != inputs.end() && v->second ? 1 : 0;
  }
  for (const auto& r : registers)
    if (!last.count(r.first)) last[r.first] = r.second;

  evaluator ev(last);
  // Assignment by output name makes the last cover of a signal win.
  for (const blif_cover& c : model.covers) ev.cover_of[c.names.back()] = &c;
  for (const blif_cover& c : model.covers) {
    for (const std::string& n : c.names) ev.eval(n);
  }
  signal_values outputs;
  for (const std::string& o : model.outputs) outputs[o] = ev.eval(o);
  std::map<std::string, int> next;
  // Next values come from last, which still holds the old register values, so registers that load
  // one another shift by one place per step.
  for (const blif_latch& l : model.latches) next[l.reg] = ev.eval(l.next);
  for (const auto& r : next) registers[r.first] = r.second;
  return outputs;
}

// Gives -1 for a name without a stored value: before the first step, or when nothing defines the
// signal.
int ref_simulator::value(const std::string& name) const
{
  auto v = last.find(name);
  return v == last.end() ? -1 : v->second;
}

std::vector<signal_values> random_stimuli(const blif_model& model, int steps, unsigned seed)
{
  std::mt19937 gen(seed);
  std::vector<signal_values> result;
  for (int s = 0; s < steps; s++) {
    signal_values v;
    // The generator's sequence is fixed by the C++ standard. One number is drawn per input in file
    // order, so reordering the inputs changes the stimuli for the same seed.
    for (const std::string& i : model.inputs) v[i] = (gen() >> 16) & 1;
    result.push_back(v);
  }
  return result;
}

sim_plan make_plan(const blif_model& model, int steps, unsigned seed)
{
  sim_plan plan;
  plan.steps = random_stimuli(model, steps, seed);
  // Steps count from 0: ten steps get their reset before step 5.
  plan.reset_before.insert(steps / 2);
  return plan;
}

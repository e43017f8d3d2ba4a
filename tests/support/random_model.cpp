/*
 * Builds the text of a random BLIF model from a seed and a set of options. It first draws distinct
 * names, then decides what loads each register, then gives the remaining signals covers that read
 * only inputs, registers and signals defined earlier, which keeps the logic free of loops until
 * the cycles option adds one. The finished blocks and latches are written last, possibly shuffled.
 * All choices come from one random stream, so adding, removing or moving a draw changes the models
 * that existing seeds produce.
 */
#include "tests/support/random_model.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <set>
#include <sstream>

namespace {

// Keywords of the target languages and names the generated files use
// themselves; every one a BLIF identifier.
const char* const kAwkwardStatic[] = {
    // VHDL
    "in", "out", "signal", "begin", "end", "entity", "architecture", "process", "is", "port", "type", "downto",
    "of", "use", "library", "array", "when", "case", "select", "bit", "std_logic", "ieee", "work", "SIGNAL",
    "Signal", "bEGIN", "std",
    // C, C++, C#
    "int", "class", "void", "return", "this", "new", "static", "char", "double", "float", "long", "unsigned",
    "auto", "register", "volatile", "goto", "sizeof", "struct", "union", "enum", "typedef", "extern", "public",
    "private", "string", "object", "base", "using", "System", "Console", "main", "value", "bool", "true", "false",
    "if", "else", "and", "or", "not", "const", "namespace", "operator", "template", "delete", "friend",
    "__arglist",
    // LUSTRE, ESTEREL, MIRAL
    "node", "var", "let", "tel", "returns", "pre", "fby", "assert", "module", "emit", "loop", "present", "then",
    "tick", "each", "every", "await", "run", "input", "output", "Input", "Output", "local", "Mealy", "Machine",
    "Register", "my_pre", "S", "preS", "abort", "pause", "halt", "nothing", "sustain", "trap", "exit",
    // SystemC and the names the targets add
    "sc_in", "sc_out", "sc_signal", "sensitive", "reset", "clk", "Reset", "CLK", "React", "Next", "Automaton",
    "Reset_Inputs", "Reset_Outputs", "Reset_Registers", "Reset_Automaton",
    // characters and the rules on "_"
    "x__y", "_lead", "trail_", "__", "_", "a@b", "@at", "new_n54_", "signal_", "d@",
    // what the C target and the LUSTRE node add
    "def_node", "automaton", "reset_automaton", "useless",
    // the punctuation of published names, digits alone, names that meet
    // once mapped
    "a[3]", "a(3)", "a.3", "a_3", "a_3_", "v3.0", "G1(3)", "<o>", "x*", "b{1}", "$abc$12", "p/q", "n:1", "1", "42",
    "n_1", "_1",
    // characters LaTeX reserves
    "a\\b", "x^2", "a~b", "50%", "a&b", "c}", "{d"};

// A plain name: always ends with a digit, so it is no keyword of any target
// and never equals a name a target adds.
std::string plain_name(std::mt19937& gen)
{
  static const char lower[] = "abcdefghijkmnpqstuvwxyz";
  static const char upper[] = "ABCDEFGHJKLMNPQSTUVWXYZ";
  // Callers pass the array size less one, which keeps the terminating zero out of the draw.
  auto pick = [&](const char* set, size_t n) { return set[gen() % n]; };
  std::string s;
  switch (gen() % 4) {
    case 0: s = std::string(1, pick(lower, sizeof lower - 1)); break;
    case 1: s = std::string(1, pick(lower, sizeof lower - 1)) + pick(lower, sizeof lower - 1); break;
    case 2: s = std::string(1, pick(upper, sizeof upper - 1)) + pick(lower, sizeof lower - 1); break;
    default:
      s = std::string(1, pick(lower, sizeof lower - 1)) + "_" + pick(lower, sizeof lower - 1);
      break;
  }
  return s + std::to_string(gen() % 40);
}

std::string lower_case(std::string s)
{
  // The cast matters because std::tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// One .names cover. The columns of a row follow the order of fanin, and a block without rows is
// the constant 0.
struct block
{
  std::vector<std::string> fanin;
  std::string out;
  std::vector<std::string> rows;  // each a whole line
};

// Holds the state of a single model: names and lists pile up in the members and are not cleared,
// so run is meant to be called once per object.
class generator
{
public:
  // Unsigned arithmetic wraps, so large seeds are fine too.
  generator(unsigned seed, const random_model_options& o) : gen(seed * 2654435761u + 12345u), opt(o) {}

  random_model run(unsigned seed);

private:
  std::mt19937 gen;
  random_model_options opt;
  // used holds exact spellings and used_folded their lower-case forms; take fills both together.
  std::set<std::string> used, used_folded;
  std::vector<std::string> inputs, outputs, registers;
  std::vector<std::string> awkward;
  std::string module;

  // Gives 0 to n - 1. For n of zero or less it returns 0 without consuming a random number.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(gen() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  // Reserves a name, or returns false if it is taken. The folded form is recorded even when
  // fold_case is false, so after "Signal" is taken, "signal" is still accepted without folding but
  // refused with it.
  bool take(const std::string& s, bool fold_case)
  {
    if (used.count(s)) return false;
    if (fold_case && used_folded.count(lower_case(s))) return false;
    used.insert(s);
    used_folded.insert(lower_case(s));
    return true;
  }

  // Returns a name not used before and reserves it. Awkward names are compared by exact spelling,
  // so two signals may differ only in letter case; plain names must differ in more than case.
  std::string fresh()
  {
    if (opt.awkward_names && chance(40)) {
      std::vector<std::string> pool = awkward_name_pool(module);
      // The pool is rebuilt on each awkward draw because these entries depend on the signals named
      // so far: an input "a3" adds "P_a3", a register "b7" adds "b7next".
      for (const std::string& i : inputs) pool.push_back("P_" + i);
      for (const std::string& o : outputs) pool.push_back("GS_" + o);
      for (const std::string& r : registers) pool.push_back(r + "next");
      for (const std::string& u : used) {
        std::string t = u;
        for (char& c : t) {
          // Only the first letter is flipped, so "a_3" gives "A_3". A name without letters comes
          // out unchanged and take will refuse it.
          if (std::isalpha(static_cast<unsigned char>(c))) {
            c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                             : static_cast<char>(std::toupper(c));
            break;
          }
        }
        pool.push_back(t);  // equal up to letter case
      }
      // The pool contains names already in use, so the tries are limited; after 20 refusals a
      // plain name is used instead.
      for (int tries = 0; tries < 20; tries++) {
        const std::string& s = pool[gen() % pool.size()];
        if (take(s, false)) {
          awkward.push_back(s);
          return s;
        }
      }
    }
    for (;;) {
      std::string s = plain_name(gen);
      if (take(s, true)) return s;
    }
  }

  std::string row_values(size_t k)
  {
    std::string r;
    for (size_t i = 0; i < k; i++) {
      int v = below(10);
      // Out of ten draws, four give 1, four give 0 and two give a don't-care.
      r += v < 4 ? '1' : v < 8 ? '0' : '-';
    }
    return r;
  }

  // Writes a random cover for out that reads signals from pool. The caller must pass only signals
  // that may be read without closing a loop; an empty pool forces a constant.
  block make_block(const std::string& out, const std::vector<std::string>& pool)
  {
    block b;
    b.out = out;
    int k = below(std::min<int>(opt.max_fanin, static_cast<int>(pool.size())) + 1);
    for (int i = 0; i < k; i++) {
      // Recent signals more often, so that equations stack up in levels.
      size_t n = pool.size();
      // With ten signals in the pool, half of the picks fall on indices 7 to 9 and the others
      // anywhere from 0 to 9. The test on n keeps the subtraction from going below zero.
      size_t index = chance(50) && n > 3 ? n - 1 - static_cast<size_t>(below(3)) : static_cast<size_t>(below(int(n)));
      b.fanin.push_back(pool[index]);
    }
    if (k >= 2 && chance(5)) b.fanin[1] = b.fanin[0];  // one name in two columns
    if (k == 0) {
      // Without inputs there are three spellings of a constant: no row at all and a "0" row both
      // mean 0, a "1" row means 1.
      int c = below(3);
      if (c == 1) b.rows.push_back("1");
      if (c == 2) b.rows.push_back("0");
      return b;
    }
    // Chosen once for the whole block, since a BLIF cover lists either its ON-set or its OFF-set
    // and must not mix the two. The odd row forms below are used only in ON-set blocks.
    bool off = chance(30);
    int nrows = below(opt.max_rows + 1);
    for (int r = 0; r < nrows; r++) {
      std::string values = row_values(static_cast<size_t>(k));
      if (!off && chance(5)) {
        b.rows.push_back(values);  // no output value: counts as 1
        continue;
      }
      if (!off && chance(4) && k > 1) {
        b.rows.push_back(values.substr(0, static_cast<size_t>(k - 1)));  // a row that stops early
        continue;
      }
      char o = off ? '0' : (chance(5) ? '-' : '1');
      if (chance(10)) {
        // Puts blanks between the input values as well, so "101 1" becomes "1 0 1 1".
        std::string spaced;
        for (char c : values) spaced += std::string(1, c) + " ";
        b.rows.push_back(spaced + o);
      } else {
        b.rows.push_back(values + " " + o);
      }
    }
    // A row of don't-cares matches all inputs, so the function becomes constant although the block
    // still names its inputs: for two inputs, "-- 1".
    if (nrows > 0 && chance(8)) b.rows.push_back(std::string(static_cast<size_t>(k), '-') + (off ? " 0" : " 1"));
    return b;
  }
};

// Takes the names by value because it shuffles them; the caller's list keeps its order. A break
// uses the BLIF continuation, a backslash at the end of the line, and comes only between names.
std::string name_line(const std::string& directive, std::vector<std::string> names, std::mt19937& gen)
{
  std::shuffle(names.begin(), names.end(), gen);
  std::string line = directive;
  for (size_t i = 0; i < names.size(); i++) {
    if (i > 0 && gen() % 5 == 0) line += " \\\n";
    line += " " + names[i];
  }
  return line + "\n";
}

// The seed given here only names the model and its heading comment; the random stream was seeded
// by the constructor. The order of the stages matters, as later ones draw from the lists filled by
// earlier ones.
random_model generator::run(unsigned seed)
{
  random_model result;
  module = "rnd" + std::to_string(seed);
  if (opt.awkward_names && chance(15)) {
    static const char* const modules[] = {"signal", "node", "module", "class", "begin", "process", "int", "var"};
    module = modules[below(8)];
  }
  // Reserved before any signal is named, so no signal can be spelled like the module.
  take(module, true);
  result.name = module;

  int ni = below(opt.max_inputs + 1), no = below(opt.max_outputs + 1), nr = below(opt.max_registers + 1);
  int nl = below(opt.max_locals + 1);
  for (int i = 0; i < ni; i++) inputs.push_back(fresh());
  for (int i = 0; i < no; i++) outputs.push_back(fresh());
  std::vector<int> inits;
  for (int i = 0; i < nr; i++) {
    registers.push_back(fresh());
    inits.push_back(below(2));
  }

  // What each register is loaded from.
  std::vector<std::string> next(static_cast<size_t>(nr));
  // Signals that need a cover: locals, outputs and the next-state signals made just for a
  // register. Names reused as a next state are not added again, which would define them twice.
  std::vector<std::string> to_define;
  for (int i = 0; i < nl; i++) to_define.push_back(fresh());
  std::vector<std::string> locals = to_define;
  for (const std::string& o : outputs) to_define.push_back(o);
  for (int i = 0; i < nr; i++) {
    // Kinds 1 to 5 reuse an existing signal, and a kind whose list is empty falls through to a new
    // one. Kind 3 can pick the register itself, which then holds its value; kind 4 makes two
    // registers share a next state.
    int kind = opt.role_overlaps ? below(8) : 0;
    if (kind == 1 && ni > 0) next[i] = inputs[below(ni)];
    else if (kind == 2 && no > 0) next[i] = outputs[below(no)];
    else if (kind == 3) next[i] = registers[below(nr)];
    else if (kind == 4 && i > 0) next[i] = next[below(i)];
    else if (kind == 5 && nl > 0) next[i] = locals[below(nl)];
    else {
      next[i] = fresh();
      to_define.push_back(next[i]);
    }
  }
  // The shuffled order is the definition order, so locals can also read outputs and next-state
  // signals.
  std::shuffle(to_define.begin(), to_define.end(), gen);

  // Registers can be read from the start: a path back to them passes through a latch, so it is no
  // combinational loop.
  std::vector<std::string> pool = inputs;
  pool.insert(pool.end(), registers.begin(), registers.end());
  std::vector<block> blocks;
  for (const std::string& s : to_define) {
    if (!blocks.empty() && chance(15)) {
      // The same function under another name: one BDD for two equations.
      block copy = blocks[static_cast<size_t>(below(int(blocks.size())))];
      // The copied inputs were defined before the original block, hence also before this one, and
      // no loop arises.
      copy.out = s;
      blocks.push_back(copy);
    } else {
      blocks.push_back(make_block(s, pool));
    }
    // Added only after its own block is built, so a block cannot read itself.
    pool.push_back(s);
  }

  if (opt.cycles) {
    std::string c1 = fresh(), c2 = fresh();
    std::string x = pool.empty() ? c1 : pool[static_cast<size_t>(below(int(pool.size())))];
    if (chance(30)) {
      blocks.push_back(block{{c1, x}, c1, {"1- 1", "-1 1"}});  // reads itself
    } else {
      // Two signals that read each other: c1 is c2 or x, and c2 is c1 exclusive-or x.
      blocks.push_back(block{{c2, x}, c1, {"1- 1", "-1 1"}});
      blocks.push_back(block{{c1, x}, c2, {"10 1", "01 1"}});
    }
    // Something downstream of the cycle.
    if (!blocks.empty()) {
      block& reader = blocks[static_cast<size_t>(below(int(blocks.size())))];
      if (reader.out != c1 && reader.out != c2) {
        reader.fanin.push_back(c1);
        // The new input needs a column in the existing rows too, so "10 1" becomes "10- 1" and a
        // row without output value such as "10" becomes "10-".
        for (std::string& r : reader.rows) {
          std::string::size_type blank = r.find(' ');
          if (blank == std::string::npos) r += "-";
          else r.insert(blank, "-");
        }
        // Makes the block depend on the cycle: with three inputs now, the row "--1 1" gives 1
        // whenever c1 is 1.
        reader.rows.push_back(std::string(reader.fanin.size() - 1, '-') + "1 1");
        // An OFF-set block would now mix rows; make it all ON.
        for (std::string& r : reader.rows)
          if (!r.empty() && r.back() == '0' && r.size() > reader.fanin.size()) r.back() = '1';
      }
    }
  }

  std::ostringstream text;
  text << "# random model, seed " << seed << "\n";
  text << ".model " << module << "\n";
  if (ni > 0) text << name_line(".inputs", inputs, gen);
  if (no > 0) text << name_line(".outputs", outputs, gen);

  // An item keeps a .names line together with its rows, so shuffling the items cannot separate
  // them. After a shuffle a signal may be read before the place where it is defined.
  std::vector<std::string> items;
  for (const block& b : blocks) {
    std::string item = ".names";
    for (const std::string& f : b.fanin) item += " " + f;
    item += " " + b.out + "\n";
    for (const std::string& r : b.rows) item += r + "\n";
    items.push_back(item);
  }
  for (int i = 0; i < nr; i++)
    items.push_back(".latch " + next[static_cast<size_t>(i)] + " " + registers[static_cast<size_t>(i)] + " " +
                    std::to_string(inits[static_cast<size_t>(i)]) + "\n");
  if (chance(50)) std::shuffle(items.begin(), items.end(), gen);
  for (const std::string& item : items) {
    // A directive inside a comment, which a reader of the text has to skip.
    if (chance(5)) text << "# .names " << module << " comment\n";
    text << item;
  }
  text << ".end\n";
  result.blif = text.str();
  // Lists only signals drawn from the awkward pool; an awkward module name is not among them.
  result.awkward = awkward;
  return result;
}

}  // namespace

std::vector<std::string> awkward_name_pool(const std::string& module_name)
{
  std::vector<std::string> pool(std::begin(kAwkwardStatic), std::end(kAwkwardStatic));
  const std::string& m = module_name;
  // For a module "rnd7" this adds "rnd7_node", "array_rnd7_node" and so on. The bare module name
  // is in the pool too, but run has reserved it, so it is refused there.
  for (const std::string& s : {m, m + "_node", "array_" + m + "_node", m + "_def_node", m + "_a", m + "_thread",
                               m + "_H", m + "_automaton", m + "_reset_automaton"})
    pool.push_back(s);
  return pool;
}

// The same seed and options repeat the same model with the same standard library; std::shuffle may
// order items differently in another one.
random_model make_random_model(unsigned seed, const random_model_options& options)
{
  generator g(seed, options);
  return g.run(seed);
}

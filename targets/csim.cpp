// Simulation model in C: a state struct, input and output structs, and a
// reset and a step function over them, every equation as straight-line
// bitwise code of its sum of products on a lane type, so that one step
// simulates as many independent stimuli as the lane has bits (64, or one).
#include <algorithm>
#include <climits>
#include <iostream>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "automaton/b_automaton.h"
#include "targets/naming.h"
#include "targets/writer_kit.h"

namespace {

// Besides C++'s reserved words (the header is read by C and C++ alike), C's
// restrict and the names the included headers define, some as macros.
const char* const c_and_header_names[] = {
    "restrict",
    "int8_t", "int16_t", "int32_t", "int64_t", "uint8_t", "uint16_t", "uint32_t", "uint64_t", "size_t", "memset",
    "NULL", "INT8_MIN", "INT16_MIN", "INT32_MIN", "INT64_MIN", "INT8_MAX", "INT16_MAX", "INT32_MAX", "INT64_MAX",
    "UINT8_MAX", "UINT16_MAX", "UINT32_MAX", "UINT64_MAX", "INT8_C", "INT16_C", "INT32_C", "INT64_C", "UINT8_C",
    "UINT16_C", "UINT32_C", "UINT64_C", "INTMAX_C", "UINTMAX_C", "SIZE_MAX", "PTRDIFF_MIN", "PTRDIFF_MAX",
    "INTPTR_MIN", "INTPTR_MAX", "UINTPTR_MAX", "INTMAX_MIN", "INTMAX_MAX", "UINTMAX_MAX", "SIG_ATOMIC_MIN",
    "SIG_ATOMIC_MAX", "WCHAR_MIN", "WCHAR_MAX", "WINT_MIN", "WINT_MAX"};

const std::unordered_set<String> csim_keywords = [] {
  std::unordered_set<String> words(cpp_keywords().begin(), cpp_keywords().end());
  words.insert(std::begin(c_and_header_names), std::end(c_and_header_names));
  return words;
}();

// The equations of one step go into functions of at most this many
// equations each: the compiler's time on one function grows faster than its
// length, and the locals of a part bound the stack the step takes (8192
// lanes, 64 KB, at most).
const int equations_per_part = 8192;

// The longest expression written into its one reader in place of a local.
const size_t inlined_length = 160;

// Names every file declares whatever the model.
const char* const fixed_names[] = {"krevin_lane",         "krevin_empty",    "KREVIN_SIM_LANES",
                                   "KREVIN_SIM_ALL",      "KREVIN_SIM_LANE_DEFINED",
                                   "KREVIN_SIM_RESTRICT", "KREVIN_SIM_PART", "s", "in", "out"};

naming_rules csim_module_rules()
{
  naming_rules rules;
  rules.keywords = &csim_keywords;
  for (const char* n : fixed_names) rules.added.insert(n);
  return rules;
}

// The names the file adds for a module: its types, functions and guard.
struct module_names
{
  String inputs, outputs, state, reset, step, guard;
  explicit module_names(const String& m)
      : inputs(m + "_inputs"), outputs(m + "_outputs"), state(m + "_state"), reset(m + "_reset"),
        step(m + "_step"), guard(m + "_SIM_H")
  {
  }
};

// Where a signal's value lives during a step. A value computed and read within one part function is a local variable
// of it: the compiler keeps it in a register, where a field of the state
// would be stored and loaded (and would cost the compiler's alias analysis
// much time). The stack it takes is bounded by the part's length.
enum class home { input, output, state, local };

struct csim_writer
{
  b_automaton& a;
  std::ostream& source;
  std::ostream& header;
  const int level;
  bddpp_manager* m;
  const String module;  // spelled
  const String file;    // the last component of the files' base name
  const module_names names;
  int equation_count = 0;  // complete equations
  int part_count = 0;
  renamings renamed;
  std::vector<home> home_of;        // by variable id
  std::vector<int32_t> same_as;     // by variable id: the variable a copy reads, or -1
  std::vector<bool> negated;        // by variable id: the copy is the complement
  // By variable id: a local that one equation of its part reads, whose
  // expression is written into that equation when it is short.
  std::vector<bool> single_reader;
  std::vector<int32_t> in_register;   // by variable id: the register a next state is computed into, or -1
  std::vector<bool> loaded_in_place;  // by register
  std::vector<bool> is_register;    // by variable id
  std::vector<int32_t> temporaries;  // variable ids held in the state besides the registers, in evaluation order
  std::vector<int> load_order;        // registers, in the order they load
  std::vector<bool> held;             // by register: loads a value held before the loads
  std::vector<String> held_names;     // the state fields that hold them

  csim_writer(b_automaton& a, std::ostream& source, std::ostream& header, int level, const String& module,
              const String& file)
      : a(a), source(source), header(header), level(level), m(a.wood->manager), module(module), file(file),
        names(module)
  {
  }

  // The one place a signal gets its spelling in this file.
  const String& spelled_name(const String& signal) const { return spelled(renamed, signal); }
  int32_t resolved(int32_t id) const
  {
    return same_as[static_cast<size_t>(id)] >= 0 ? same_as[static_cast<size_t>(id)] : id;
  }
  // How the step reads or writes a variable.
  String place(int32_t id) const;

  void spell(const String& base_module);
  void find_homes();
  void order_loads(const std::vector<long>& next);
  void load_in_place(const std::vector<long>& defined, const std::vector<long>& next);
  void header_file();
  void port_struct(const String& type, const String* names, int count, const std::vector<int>& order);
  void state_struct();
  void source_head();
  void reset_function();
  void step_function();
  String parameters() const;
};

void csim_writer::spell(const String& base_module)
{
  naming_rules rules = csim_module_rules();
  for (const String* n : {&names.inputs, &names.outputs, &names.state, &names.reset, &names.step, &names.guard})
    rules.added.insert(*n);
  // Part functions and staging fields are numbered; they are added names too.
  for (int r = 0; r < a.nb_state_vars; r++) rules.added.insert("krevin_held" + std::to_string(r));
  const int parts = (equation_count + equations_per_part - 1) / equations_per_part;
  for (int k = 0; k < parts; k++) rules.added.insert(names.step + std::to_string(k));
  renamed = spell_names(rules, signal_names(a));
  write_renamings(header, base_module, module, renamed, "//");
  write_renamings(source, base_module, module, renamed, "//");
}

String csim_writer::place(int32_t id) const
{
  if (in_register[static_cast<size_t>(id)] >= 0) return place(in_register[static_cast<size_t>(id)]);
  if (same_as[static_cast<size_t>(id)] >= 0)
    return (negated[static_cast<size_t>(id)] ? "~" : "") + place(same_as[static_cast<size_t>(id)]);
  const String& n = spelled_name(m->var_names[id]);
  switch (home_of[static_cast<size_t>(id)]) {
    case home::input: return "in->" + n;
    case home::output: return "out->" + n;
    case home::local: return n;
    default: return "s->" + n;
  }
}

void csim_writer::find_homes()
{
  const size_t count = static_cast<size_t>(m->nb_vars);
  home_of.assign(count, home::state);
  same_as.assign(count, -1);
  negated.assign(count, false);
  single_reader.assign(count, false);
  const std::vector<bool> input = variables_named(m, names_of{a.input_names, a.nb_inputs});
  const std::vector<bool> output = variables_named(m, names_of{a.output_names, a.nb_outputs});
  is_register = variables_named(m, names_of{a.state_var_names, a.nb_state_vars});
  std::vector<bool> listed(count);
  for (size_t id = 0; id < count; id++) {
    if (input[id]) home_of[id] = home::input;
    else if (output[id]) home_of[id] = home::output;
    listed[id] = input[id] || output[id] || is_register[id];
  }
  std::vector<bool> next_state(count);
  const std::vector<long> next = indices_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  for (long index : next)
    if (index >= 0) next_state[static_cast<size_t>(m->id_of_index[index])] = true;
  // The part of each equation, by the index of its variable.
  std::vector<int> part(static_cast<size_t>(a.wood->nb_bdd_vars), -1);
  std::vector<long> defined;  // indices, in evaluation order
  for (long index : a.wood->evaluation_order()) {
    Bddexpression* e = index >= 0 && index < a.wood->nb_bdd_vars ? a.wood->exp_table[index] : nullptr;
    if (!e || !equation_complete(*e) || e->bdd_var.root->var_id < 0 || e->bdd_var.root->var_id >= m->nb_vars)
      continue;
    const size_t id = static_cast<size_t>(e->bdd_var.root->var_id);
    // A copy or a complement into a value of the step is no statement: its
    // readers read the value (whose equation came before), or its
    // complement, in its place.
    const bool copy = m->Bdd_is_var(e->bdd_exp), complement = !copy && m->Bdd_is_negvar(e->bdd_exp);
    if (!listed[id] && (copy || complement)) {
      const size_t v = static_cast<size_t>(e->bdd_exp.root->var_id);
      same_as[id] = same_as[v] >= 0 ? same_as[v] : static_cast<int32_t>(v);
      negated[id] = complement != (same_as[v] >= 0 && negated[v]);
      listed[id] = true;
      continue;
    }
    part[static_cast<size_t>(index)] = equation_count++ / equations_per_part;
    defined.push_back(index);
  }
  // What the register loads read stays in the state.
  for (long index : next)
    if (index >= 0) {
      const int32_t id = m->id_of_index[index];
      next_state[static_cast<size_t>(resolved(id))] = true;
    }
  for (long index : defined) {
    const size_t id = static_cast<size_t>(m->id_of_index[index]);
    if (listed[id]) continue;
    listed[id] = true;
    const int own = part[static_cast<size_t>(index)];
    bool local = !next_state[id] && !a.wood->readers(index).empty();
    for (long reader : a.wood->readers(index))
      if (reader == index || part[static_cast<size_t>(reader)] != own) local = false;
    if (local) {
      home_of[id] = home::local;
      single_reader[id] = a.wood->readers(index).size() == 1;
    } else {
      temporaries.push_back(static_cast<int32_t>(id));
    }
  }
  load_in_place(defined, next);
  // Signals no equation defines read 0 (reset clears the state).
  for (size_t id = 0; id < count; id++)
    if (!listed[id]) temporaries.push_back(static_cast<int32_t>(id));
  order_loads(next);
}

// Registers that load another register's value (shift registers, rings)
// load it before that one is loaded: each register after every register
// that reads it. Only a ring needs one of its values held in a field of its
// own, read by the register that loads it.
void csim_writer::order_loads(const std::vector<long>& next)
{
  const size_t count = static_cast<size_t>(a.nb_state_vars);
  std::vector<int> position(static_cast<size_t>(m->nb_vars), -1);  // by id of a register
  const std::vector<long> register_index = indices_named(m, names_of{a.state_var_names, a.nb_state_vars});
  for (size_t r = 0; r < count; r++)
    if (register_index[r] >= 0) position[static_cast<size_t>(m->id_of_index[register_index[r]])] = static_cast<int>(r);
  std::vector<int> source(count, -1);  // the register whose value r loads
  std::vector<int> waiting(count, 0);  // readers of r not yet loaded
  for (size_t r = 0; r < count; r++) {
    if (next[r] < 0) continue;
    source[r] = position[static_cast<size_t>(resolved(m->id_of_index[next[r]]))];
    if (source[r] >= 0) waiting[static_cast<size_t>(source[r])]++;
  }
  held.assign(count, false);
  std::vector<bool> loaded(count, false);
  std::vector<size_t> ready;
  for (size_t r = count; r-- > 0;)  // taken from the back: in register order where nothing binds
    if (waiting[r] == 0) ready.push_back(r);
  size_t ring = 0;  // where to look for a register of a ring
  while (load_order.size() < count) {
    if (ready.empty()) {
      // Every register left is on a ring: one takes its value from a field.
      while (loaded[ring]) ring++;
      held[ring] = true;
      held_names.push_back("krevin_held" + std::to_string(ring));
      const size_t s = static_cast<size_t>(source[ring]);
      if (--waiting[s] == 0) ready.push_back(s);
      if (waiting[ring] == 0 && std::find(ready.begin(), ready.end(), ring) == ready.end()) ready.push_back(ring);
      continue;
    }
    const size_t r = ready.back();
    ready.pop_back();
    if (loaded[r]) continue;
    loaded[r] = true;
    load_order.push_back(static_cast<int>(r));
    if (source[r] >= 0 && !held[r] && --waiting[static_cast<size_t>(source[r])] == 0)
      ready.push_back(static_cast<size_t>(source[r]));
  }
}

// A next state computed after the last read of its register is computed
// into the register itself: no field of its own, no load at the end. The
// last read counts the register's copies and complements, and a short
// expression written into its reader is read where that reader is.
void csim_writer::load_in_place(const std::vector<long>& defined, const std::vector<long>& next)
{
  const size_t count = static_cast<size_t>(m->nb_vars);
  in_register.assign(count, -1);
  loaded_in_place.assign(static_cast<size_t>(a.nb_state_vars), false);
  std::vector<long> at(count, -1);  // by id: where the equation's value is read
  for (size_t k = defined.size(); k-- > 0;) {
    const long index = defined[k];
    const size_t id = static_cast<size_t>(m->id_of_index[index]);
    at[id] = static_cast<long>(k);
    if (single_reader[id]) at[id] = at[static_cast<size_t>(m->id_of_index[*a.wood->readers(index).begin()])];
  }
  std::vector<long> last_read(count, -1);  // by id of a register
  auto read_at = [&](size_t register_id, long index) {
    for (long reader : a.wood->readers(index)) {
      const size_t id = static_cast<size_t>(m->id_of_index[reader]);
      if (same_as[id] >= 0) continue;  // a copy: its readers are the register's own
      last_read[register_id] = std::max(last_read[register_id], at[id] < 0 ? LONG_MAX : at[id]);
    }
  };
  for (size_t id = 0; id < count; id++) {
    if (is_register[id]) read_at(id, m->index_of_id[id]);
    if (same_as[id] >= 0 && is_register[static_cast<size_t>(same_as[id])])
      read_at(static_cast<size_t>(same_as[id]), m->index_of_id[id]);
  }
  std::vector<int> loads(count);  // by id: how many registers load it
  std::vector<bool> held_source(count);
  for (int r = 0; r < a.nb_state_vars; r++)
    if (next[r] >= 0) {
      const int32_t id = m->id_of_index[next[r]];
      loads[static_cast<size_t>(resolved(id))]++;
      if (is_register[static_cast<size_t>(resolved(id))]) held_source[static_cast<size_t>(resolved(id))] = true;
    }
  const std::vector<long> register_index = indices_named(m, names_of{a.state_var_names, a.nb_state_vars});
  for (int r = 0; r < a.nb_state_vars; r++) {
    if (next[r] < 0 || register_index[r] < 0) continue;
    const int32_t id = m->id_of_index[next[r]];
    const size_t x = static_cast<size_t>(resolved(id));
    const size_t reg = static_cast<size_t>(m->id_of_index[register_index[r]]);
    if (negated[static_cast<size_t>(id)] || home_of[x] != home::state || is_register[x] || loads[x] != 1 ||
        held_source[reg] || at[x] < 0 || last_read[reg] > at[x])
      continue;
    in_register[x] = static_cast<int32_t>(reg);
    loaded_in_place[static_cast<size_t>(r)] = true;
  }
  temporaries.erase(std::remove_if(temporaries.begin(), temporaries.end(),
                                   [&](int32_t id) { return in_register[static_cast<size_t>(id)] >= 0; }),
                    temporaries.end());
}

String csim_writer::parameters() const
{
  return names.state + " *s, const " + names.inputs + " *in, " + names.outputs + " *out";
}

void csim_writer::header_file()
{
  write_template(header, R"(// Simulation model of $module, written by krevin
// Bit i of every field belongs to stimulus i. Build it and its users with the same
// KREVIN_SIM_LANES: 64 (the default, uint64_t lanes) or 1 (uint32_t lanes,
// bit 0 only; outputs and registers are 0 or 1).
#ifndef $guard
#define $guard

#include <stdint.h>

#ifndef KREVIN_SIM_LANES
#define KREVIN_SIM_LANES 64
#endif
#ifndef KREVIN_SIM_LANE_DEFINED
#define KREVIN_SIM_LANE_DEFINED
#if KREVIN_SIM_LANES == 64
typedef uint64_t krevin_lane;
#define KREVIN_SIM_ALL ((krevin_lane)-1)
#elif KREVIN_SIM_LANES == 1
typedef uint32_t krevin_lane;
#define KREVIN_SIM_ALL ((krevin_lane)1)
#else
#error "KREVIN_SIM_LANES must be 64 or 1"
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

)",
                 {{"module", module}, {"guard", names.guard}});
  port_struct(names.inputs, a.input_names, a.nb_inputs, a.input_order);
  port_struct(names.outputs, a.output_names, a.nb_outputs, a.output_order);
  state_struct();
  write_template(header, R"(// Registers to their initial values, every other value to 0.
void $reset($state *s);
// One step: the outputs from the inputs and the registers, then the
// registers load their next states.
void $step($parameters);

#ifdef __cplusplus
}
#endif

#endif
)",
                 {{"reset", names.reset}, {"state", names.state}, {"step", names.step}, {"parameters", parameters()}});
}

void csim_writer::port_struct(const String& type, const String* ports, int count, const std::vector<int>& order)
{
  String text = "typedef struct " + type + " {\n";
  for (int k = 0; k < count; k++) {
    const int i = order.size() == static_cast<size_t>(count) ? order[static_cast<size_t>(k)] : k;
    text += "  krevin_lane " + spelled_name(ports[i]) + ";\n";
  }
  if (count == 0) text += "  krevin_lane krevin_empty;\n";
  text += "} " + type + ";\n\n";
  write_text(header, text);
}

void csim_writer::state_struct()
{
  String text = "typedef struct " + names.state + " {\n";
  for (int r = 0; r < a.nb_state_vars; r++) {
    if (r == 0) text += "  // registers\n";
    text += "  krevin_lane " + spelled_name(a.state_var_names[r]) + ";\n";
  }
  if (!temporaries.empty() || !held_names.empty()) text += "  // values of the last step\n";
  for (int32_t id : temporaries) {
    text += "  krevin_lane " + spelled_name(m->var_names[id]) + ";\n";
    write_text_when_large(header, text);
  }
  for (const String& n : held_names) text += "  krevin_lane " + n + ";\n";
  if (a.nb_state_vars == 0 && temporaries.empty() && held_names.empty()) text += "  krevin_lane krevin_empty;\n";
  text += "} " + names.state + ";\n\n";
  write_text(header, text);
}

void csim_writer::source_head()
{
  write_template(source, R"(// Simulation model of $module, written by krevin
#include <string.h>

#include "$file_sim.h"

#ifdef __cplusplus
#define KREVIN_SIM_RESTRICT __restrict
#else
#define KREVIN_SIM_RESTRICT restrict
#endif
// The parts stay functions of their own: one function of every equation
// would cost the compiler far more time.
#if defined(__GNUC__)
#define KREVIN_SIM_PART static __attribute__((noinline))
#else
#define KREVIN_SIM_PART static
#endif

)",
                 {{"module", module}, {"file", file}});
}

void csim_writer::reset_function()
{
  String text = "void " + names.reset + "(" + names.state + " *s)\n{\n  memset(s, 0, sizeof *s);\n";
  for (int r = 0; r < a.nb_state_vars; r++)
    if (a.initial_values[r] == 1) text += "  s->" + spelled_name(a.state_var_names[r]) + " = KREVIN_SIM_ALL;\n";
  text += "}\n\n";
  write_text(source, text);
}

// A value as an output or a register takes it: in the one-lane form the
// complements set the bits above bit 0, which these must not show (in the
// 64-lane form the mask is all ones, and no code).
String all_lanes(const String& value)
{
  if (value == "0" || value == "KREVIN_SIM_ALL") return value;
  if (value.find(") | (") != String::npos) return "(" + value + ") & KREVIN_SIM_ALL";
  return value + " & KREVIN_SIM_ALL";
}

// The equations in evaluation order, in part functions of a bounded length,
// then the step that calls the parts and loads the registers.
void csim_writer::step_function()
{
  const String restricted = names.state + " *KREVIN_SIM_RESTRICT s, const " + names.inputs +
                            " *KREVIN_SIM_RESTRICT in, " + names.outputs + " *KREVIN_SIM_RESTRICT out";
  {
    respelling places(m);
    for (int32_t id = 0; id < m->nb_vars; id++) places[id] = place(id);
    int written = 0;
    String value, body;
    bool uses[3] = {};  // s, in, out
    // A part's head is written once its body tells which parameters it uses.
    auto close_part = [&](String& text) {
      text += "KREVIN_SIM_PART void " + names.step + std::to_string((written - 1) / equations_per_part) + "(" +
              restricted + ")\n{\n";
      const char* const parameter[] = {"s", "in", "out"};
      for (int k = 0; k < 3; k++)
        if (!uses[k]) text += "  (void)" + String(parameter[k]) + ";\n";
      text += body;
      text += "}\n\n";
      body.clear();
      uses[0] = uses[1] = uses[2] = false;
    };
    write_equations(source, *a.wood, [&](Bddexpression& e, String& text) {
      if (!equation_complete(e) || e.bdd_var.root->var_id < 0 || e.bdd_var.root->var_id >= m->nb_vars ||
          same_as[static_cast<size_t>(e.bdd_var.root->var_id)] >= 0)
        return;
      if (written > 0 && written % equations_per_part == 0) close_part(text);
      written++;
      const bdd& f = e.bdd_exp;
      const int32_t id = e.bdd_var.root->var_id;
      value.clear();
      if (f.root == m->terminal) {
        value += f.link_type() == 1 ? "KREVIN_SIM_ALL" : "0";
      } else if (m->Bdd_is_var(f)) {
        value += display_name(m, f.root->var_id);
      } else {
        value += '(';
        m->append_sop(value, ") | (", " & ", "~", "", f, level);
        value += ')';
      }
      if (single_reader[static_cast<size_t>(id)] && value.size() <= inlined_length) {
        places[id] = "(" + value + ")";
        return;
      }
      const size_t start = body.size();
      body += home_of[static_cast<size_t>(id)] == home::local ? "  const krevin_lane " : "  ";
      body += place(id);
      body += " = ";
      body += home_of[static_cast<size_t>(id)] == home::output || in_register[static_cast<size_t>(id)] >= 0
                  ? all_lanes(value)
                  : value;
      body += ";\n";
      // Places are "s->", "in->" and "out->" fields; no local is followed by "->".
      const std::string_view equation(body.data() + start, body.size() - start);
      if (equation.find("s->") != std::string_view::npos) uses[0] = true;
      if (equation.find("in->") != std::string_view::npos) uses[1] = true;
      if (equation.find("out->") != std::string_view::npos) uses[2] = true;
    });
    if (written > 0) {
      String text;
      close_part(text);
      write_text(source, text);
    }
    part_count = (written + equations_per_part - 1) / equations_per_part;
  }
  String text = "void " + names.step + "(" + restricted + ")\n{\n";
  if (part_count == 0) text += "  (void)s;\n  (void)in;\n  (void)out;\n";
  for (int k = 0; k < part_count; k++) text += "  " + names.step + std::to_string(k) + "(s, in, out);\n";
  if (a.nb_state_vars > 0) text += "  // the registers load their next states\n";
  const std::vector<long> next = indices_named(m, names_of{a.next_state_var_names, a.nb_state_vars});
  auto next_place = [&](int r) {
    return next[r] >= 0 ? place(m->id_of_index[next[r]]) : String("0");
  };
  for (int r = 0; r < a.nb_state_vars; r++)
    if (held[static_cast<size_t>(r)]) text += "  s->krevin_held" + std::to_string(r) + " = " + next_place(r) + ";\n";
  for (int r : load_order) {
    if (loaded_in_place[static_cast<size_t>(r)]) continue;
    const String value = held[static_cast<size_t>(r)] ? "s->krevin_held" + std::to_string(r) : next_place(r);
    text += "  s->" + spelled_name(a.state_var_names[r]) + " = " + all_lanes(value) + ";\n";
    write_text_when_large(source, text);
  }
  text += "}\n";
  write_text(source, text);
}

}  // namespace

void b_automaton::CSIM_put(std::ostream& source, std::ostream& header, int level, const String& name)
{
  const String module = module_name(name);
  const String spelled_module = spelled(spell_names(csim_module_rules(), {module}), module);
  csim_writer file(*this, source, header, level, spelled_module, module);
  file.find_homes();
  file.spell(module);
  file.header_file();
  file.source_head();
  file.reset_function();
  file.step_function();
}

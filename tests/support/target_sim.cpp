/*
 * Prepares simulation runs as text: loads a model, writes a plan as a script, plays the script on
 * the reference simulator and finds the first line where two answers part. Scripts and answers
 * carry no names, so the sorted signal lists in sim_model alone tell which character belongs to
 * which signal.
 */
#include "tests/support/target_sim.h"

#include <set>
#include <sstream>

#include "tests/support/testutil.h"

bool load_sim_model(const std::string& blif_path, const std::string& base, sim_model& m, std::string& error)
{
  m = sim_model();
  m.base = base;
  if (!file_exists(blif_path)) {
    error = "no file " + blif_path;
    return false;
  }
  if (!parse_blif_model(read_file(blif_path), m.model, error)) return false;
  // The sets sort the names and drop repetitions; m.model keeps the file order.
  std::set<std::string> in(m.model.inputs.begin(), m.model.inputs.end());
  std::set<std::string> out(m.model.outputs.begin(), m.model.outputs.end());
  m.inputs.assign(in.begin(), in.end());
  m.outputs.assign(out.begin(), out.end());
  return true;
}

// Each step of the plan must hold a value for every input, or at() throws. With inputs a and b, a
// reset before step 0 and a=1, b=0 there, the script starts "R\n10\n".
std::string stimulus_script(const sim_model& m, const sim_plan& plan)
{
  std::string script;
  for (size_t s = 0; s < plan.steps.size(); s++) {
    if (plan.reset_before.count(static_cast<int>(s))) script += "R\n";
    for (const std::string& i : m.inputs) script += plan.steps[s].at(i) ? '1' : '0';
    script += '\n';
  }
  return script;
}

std::string expected_answers(const sim_model& m, const std::string& script)
{
  ref_simulator sim(m.model);
  sim.reset();
  std::istringstream in(script);
  std::string line, answers;
  while (std::getline(in, line)) {
    if (line == "R") {
      sim.reset();
      answers += "R\n";
      continue;
    }
    signal_values inputs;
    // A line shorter than the input list leaves the remaining inputs out, and the simulator reads
    // them as 0. For a model without inputs each step is an empty line, which still clocks the
    // registers.
    for (size_t k = 0; k < m.inputs.size() && k < line.size(); k++) inputs[m.inputs[k]] = line[k] == '1';
    signal_values outputs = sim.step(inputs);
    for (const std::string& o : m.outputs) answers += outputs.at(o) ? '1' : '0';
    answers += '\n';
  }
  return answers;
}

std::string first_difference(const std::string& expected, const std::string& actual)
{
  std::istringstream e(expected), a(actual);
  std::string le, la;
  for (int step = 1;; step++) {
    // Both texts advance in every round, so lines stay paired. getline drops the line end, so a
    // missing final newline is not a difference, while an extra line is reported against "<end>".
    bool have_e = static_cast<bool>(std::getline(e, le));
    bool have_a = static_cast<bool>(std::getline(a, la));
    if (!have_e && !have_a) return "";
    if (have_e != have_a || le != la) {
      std::ostringstream msg;
      msg << "line " << step << ": expected \"" << (have_e ? le : "<end>") << "\", got \""
          << (have_a ? la : "<end>") << "\"";
      return msg.str();
    }
  }
}


// The extern declarations in the header give these const lists external linkage; without them each
// would be private to this file. They are filled at program start, so static initialisers
// elsewhere cannot count on their contents.
const std::vector<std::string> kSimulatedFixtures = {
    "comb",       "consts",   "counter",   "dontcare",  "init01",     "layout_plain", "layout_tools",
    "locals",     "noinputs", "nooutputs", "offset",    "regout",     "regisout",   "shared",       "sharednext",
    "shift",      "vhdl_comb", "vhdl_noin", "vhdl_noout", "vhdl_seq", "vhdl_shift"};

const std::vector<std::string> kSimulatedBenchmarks = {"s27", "bbtas", "dk27", "shiftreg", "lion"};

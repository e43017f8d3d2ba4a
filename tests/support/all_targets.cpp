/*
 * Runs the program once on a BLIF model with every target and turns what it leaves behind into
 * test verdicts. run_every_target has to come first: it writes the input, runs the program and
 * fills the target_run that the checks read. expect_clean_run then judges the exit code and
 * streams, and formula_file_fault reads one formula file back into an automaton and compares it
 * with the model, keeping the first error it meets. expect_simulations_agree works on batches of
 * models instead and reports what the simulators find as non-fatal failures, so later batches
 * still run.
 */
#include "tests/support/all_targets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>

const std::vector<std::string> kEveryTarget = {"-lustre", "-esterel", "-mi", "-c",   "-cs",
                                               "-vhdl",   "-systemc", "-doc", "-latex", "-verilog",
                                               "-vhdl-rtl"};

const formula_target kFormulaTargets[6] = {formula_target::doc,     formula_target::latex, formula_target::lustre,
                                           formula_target::esterel, formula_target::miral, formula_target::systemc};

scratch_dir::scratch_dir(const std::string& tag) : path(make_temp_dir(tag)) {}

scratch_dir::~scratch_dir()
{
  // HasFailure speaks for the running test and counts failed expectations as well as assertions.
  // The object must therefore live inside the test body and outlive the checks: a failure recorded
  // after its end finds the files already deleted.
  if (!::testing::Test::HasFailure()) run_command("rm -rf " + shell_quote(path));
  else std::cerr << "files kept in " << path << std::endl;
}

int env_int(const char* name, int fallback)
{
  const char* v = std::getenv(name);
  // Unset and empty both give the fallback, but text that is no number gives 0, because atoi
  // reports no error.
  return v && *v ? std::atoi(v) : fallback;
}

bool big_circuit(const std::string& name)
{
  static const std::set<std::string> big = {"s13207", "s15850", "s35932", "s38417", "s38584"};
  return big.count(name) > 0;
}

bool big_circuits_wanted()
{
  const char* v = std::getenv("KREVIN_BIG_CIRCUITS");
  // Empty and "0" mean no; any other text, even "no", means yes.
  return v && *v && std::string(v) != "0";
}

int local_count(const blif_model& m)
{
  std::set<std::string> others(m.inputs.begin(), m.inputs.end());
  others.insert(m.outputs.begin(), m.outputs.end());
  for (const blif_latch& l : m.latches) {
    others.insert(l.reg);
    others.insert(l.next);
  }
  // A set, because a local shows up both in the block that defines it and in those that read it.
  // With input a, output o and a latch from d to q, the blocks {a, t}, {t, q, d} and {q, o} leave
  // only t, so the count is 1.
  std::set<std::string> locals;
  for (const blif_cover& c : m.covers)
    for (const std::string& n : c.names)
      if (!others.count(n)) locals.insert(n);
  return static_cast<int>(locals.size());
}

target_run run_every_target(const std::string& blif, const blif_model& model, const std::string& dir,
                            const std::string& base, int level, const std::string& label, int steps,
                            bool awaited_and_bac)
{
  target_run r;
  r.label = label;
  r.awaited_and_bac = awaited_and_bac;
  write_file(dir + "/" + base + ".blif", blif);
  std::vector<std::string> args{base};
  if (awaited_and_bac) args.insert(args.end(), {"-bac", "-awaited"});
  args.insert(args.end(), kEveryTarget.begin(), kEveryTarget.end());
  args.push_back("-O" + std::to_string(level));
  r.run = run_krevin(args, dir);
  r.files.dir = dir;
  r.files.base = base;
  r.files.label = label;
  r.files.model = model;
  // The last argument depends on the level alone (1002 at level 2), so a repeated run asks for the
  // same plan.
  r.files.plan = make_plan(model, steps, 1000 + static_cast<unsigned>(level));
  return r;
}

namespace {

// The file's names given back as the model writes them.
void rename_back(file_automaton& a, const std::map<std::string, std::string>& renamed)
{
  // Turned round to go from the file's spelling to the model's. The "module " entry names the
  // module and not a signal, so it must not take part.
  std::map<std::string, std::string> back;
  for (const auto& r : renamed)
    if (r.first != "module ") back[r.second] = r.first;
  if (back.empty()) return;
  auto name = [&](std::string& n) { n = spelled_as(back, n); };
  // A std::function because the lambda calls itself for the operands, which a plain auto lambda
  // cannot do by name.
  std::function<void(formula_tree&)> tree = [&](formula_tree& f) {
    if (f.kind == formula_tree::variable) name(f.name);
    for (formula_tree& p : f.parts) tree(p);
  };
  for (std::string& n : a.inputs) name(n);
  for (std::string& n : a.outputs) name(n);
  for (std::string& n : a.declared) name(n);
  for (file_register& r : a.registers) name(r.name), name(r.next);
  for (file_equation& e : a.equations) {
    name(e.name);
    for (formula_tree& f : e.readings) tree(f);
  }
}

// SystemC computes an output that other equations read into a member of its
// own ("o_value = ...;" then "o = o_value;"): the member stands for the output.
void fold_held_outputs(file_automaton& a, const std::vector<std::string>& names)
{
  // The names come in the file's spellings, so this has to run before rename_back changes the
  // equations.
  const std::set<std::string> signals(names.begin(), names.end());
  std::map<std::string, std::string> output_of;  // member -> output
  std::vector<file_equation> kept;
  for (const file_equation& e : a.equations) {
    // Only a bare copy counts, and only from a name that is no signal of the model: a real signal
    // called o_value keeps its equation. From "o_value = a & b; o = o_value; p = !o_value;" the
    // copy is dropped, and the rest becomes "o = a & b; p = !o;".
    const bool copy = e.readings.size() == 1 && e.readings[0].kind == formula_tree::variable &&
                      e.readings[0].name.rfind(e.name + "_value", 0) == 0 && !signals.count(e.readings[0].name) &&
                      signals.count(e.name);
    if (copy)
      output_of[e.readings[0].name] = e.name;
    else
      kept.push_back(e);
  }
  if (output_of.empty()) return;
  std::function<void(formula_tree&)> tree = [&](formula_tree& f) {
    if (f.kind == formula_tree::variable) f.name = spelled_as(output_of, f.name);
    for (formula_tree& p : f.parts) tree(p);
  };
  for (file_equation& e : kept) {
    e.name = spelled_as(output_of, e.name);
    for (formula_tree& f : e.readings) tree(f);
  }
  a.equations = kept;
  // A register may load its next value from the member, whose equation now bears the output's
  // name.
  for (file_register& r : a.registers) r.next = spelled_as(output_of, r.next);
}

}  // namespace

std::string formula_file_fault(const target_run& r, formula_target t)
{
  const std::string stem = r.files.dir + "/" + r.files.base;
  std::string file, header;
  switch (t) {
    case formula_target::doc: file = ".doc"; break;
    case formula_target::latex: file = ".tex"; break;
    case formula_target::lustre: file = ".lus"; break;
    case formula_target::esterel: file = ".strl"; break;
    case formula_target::miral: file = ".mi"; break;
    case formula_target::systemc: file = "_sc.cc", header = "_sc.h"; break;
  }
  // The file names every signal it renames at its head.
  const char* comment = t == formula_target::esterel ? "%"
                        : t == formula_target::lustre || t == formula_target::miral ? "--"
                        : t == formula_target::systemc ? "//"
                                                       : "";
  const std::string text = read_file(stem + file);
  // The doc and latex files have no comment marker here, so they are read whole and with no
  // renamings.
  const std::map<std::string, std::string> renamed = *comment ? head_renamings(text, comment) : std::map<std::string, std::string>();
  std::vector<std::string> names = model_names(r.files.model);
  // The reader meets the file's spellings, so the model's names are translated before it starts
  // and the automaton is translated back afterwards.
  for (std::string& n : names) n = spelled_as(renamed, n);
  file_automaton a;
  const std::string header_text = header.empty() ? "" : after_head_renamings(read_file(stem + header), comment);
  std::string error = read_formula_file(t, *comment ? after_head_renamings(text, comment) : text, header_text, names, a);
  // The synchronous languages also declare every signal once (under the
  // file's spellings) and define each before it is read.
  const bool synchronous = t == formula_target::lustre || t == formula_target::esterel || t == formula_target::miral;
  if (error.empty() && synchronous) error = declaration_faults(a);
  if (t == formula_target::systemc) fold_held_outputs(a, names);
  // From here on the automaton is compared with the model and needs its names. After a read error
  // this still runs, but no later check looks at the result.
  rename_back(a, renamed);
  if (error.empty()) error = check_formula_file(a, r.files.model, r.files.plan.steps);
  if (error.empty() && synchronous) error = file_order_fault(a, r.files.model, r.files.plan.steps);
  return error.empty() ? "" : stem + file + ": " + error;
}

void expect_clean_run(const target_run& r, const std::string& extra_err)
{
  std::string lustre_line = "nb_var locale detecte: " + std::to_string(local_count(r.files.model)) + "\n";
  EXPECT_EQ(r.run.exit_code, 0) << r.label << "\n" << r.run.err;
  EXPECT_EQ(r.run.out, lustre_line) << r.label;
  std::string awaited_and_bac = r.awaited_and_bac ? "A REVOIR ...\nto do !\n" : "";
  // The whole stream is compared, so the order counts too: the parser's line, the two option
  // messages, the count of locals, then the extra lines.
  EXPECT_EQ(without_row_warnings(r.run.err), "parsing terminated ...\n" + awaited_and_bac + lustre_line + extra_err)
      << r.label;
  if (r.awaited_and_bac) {
    EXPECT_TRUE(file_exists(r.files.dir + "/" + r.files.base + ".ba")) << r.label;
    EXPECT_EQ(read_file(r.files.dir + "/" + r.files.base + ".ba"), "") << r.label;
  }
}

const char* code_target_name(code_target t)
{
  switch (t) {
    case code_target::c: return "C";
    case code_target::csharp: return "C#";
    case code_target::vhdl: return "VHDL";
    case code_target::systemc: return "SystemC";
    case code_target::verilog: return "Verilog";
    case code_target::vhdl_rtl: return "VHDL-RTL";
  }
  return "?";
}

// Presence alone decides: even an empty value or "0" turns simulation off, unlike in
// big_circuits_wanted.
bool simulation_wanted() { return !std::getenv("KREVIN_NO_SIMULATION"); }

void expect_simulations_agree(code_target t, const std::string& dir, const std::vector<batch_model>& models)
{
  if (!simulation_wanted()) return;
  int b = 0;
  for (const std::vector<batch_model>& batch : separate_batches(models, 200)) {
    std::string sub = dir + "/" + code_target_name(t) + std::to_string(b++);
    // The display name also names the directory, so batch 0 of "C#" goes to "Cs0".
    for (char& c : sub)
      if (c == '#') c = 's';
    run_command("mkdir -p " + shell_quote(sub));
    batch_outcome o;
    switch (t) {
      case code_target::c: o = run_c_batch(sub, batch, true); break;
      case code_target::csharp: o = run_csharp_batch(sub, batch); break;
      case code_target::vhdl: o = run_vhdl_batch(sub, batch); break;
      case code_target::systemc: o = run_systemc_batch(sub, batch); break;
      case code_target::verilog: o = run_verilog_batch(sub, batch); break;
      case code_target::vhdl_rtl: o = run_vhdl_rtl_batch(sub, batch); break;
    }
    // A runner that sets an error returns before comparing, so an error comes without mismatches;
    // diagnostics gathered before it are still reported.
    EXPECT_EQ(o.error, "") << code_target_name(t);
    for (const std::string& d : o.diagnostics) ADD_FAILURE() << code_target_name(t) << " diagnostic: " << d;
    for (const std::string& m : o.mismatches) ADD_FAILURE() << code_target_name(t) << ": " << m;
  }
}

/*
 * Builds a driver or bench around a batch of generated modules for each code target, compiles and
 * runs it with the outside tools, and compares what it prints with the reference simulation. The
 * programs share one protocol: a line "k=bits" for each reset and each step, where k is the
 * model's place in the batch and the bits are its outputs in sorted name order. Compile and run
 * failures go to the outcome's error and end the runner; otherwise compare_all fills the
 * mismatches. The C and C# drivers follow each model's own script, while the VHDL, SystemC and
 * Verilog benches share one clock and take the step count and resets from the first model.
 */
#include "tests/support/batch_sim.h"

#include <map>
#include <set>
#include <sstream>

#include "tests/support/testutil.h"

namespace {

std::string path_of(const batch_model& m, const std::string& suffix) { return m.dir + "/" + m.base + suffix; }

// The module's name in a written file: the base name, unless the file's head
// lists it renamed.
std::string module_in(const batch_model& m, const std::string& suffix)
{
  const std::map<std::string, std::string> renamed = head_renamings(read_file(path_of(m, suffix)), "//");
  // The key ends in a blank, as head_renamings gives it; without the blank the lookup would miss
  // and the base name would be used.
  auto module = renamed.find("module ");
  return module == renamed.end() ? m.base : module->second;
}

// "k=bits" lines of a program's output, by model.
std::map<size_t, std::vector<std::string>> lines_by_model(const std::string& output)
{
  std::map<size_t, std::vector<std::string>> lines;
  std::istringstream in(output);
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::string::size_type eq = l.find('=');
    // The tools may print lines of their own among the results. Whatever does not start with
    // digits and "=" is passed over.
    if (eq == std::string::npos || eq == 0) continue;
    bool digits = true;
    for (size_t i = 0; i < eq; i++)
      if (l[i] < '0' || l[i] > '9') digits = false;
    if (!digits) continue;
    // The "=" stays in front: "12=01" is stored as "=01" under 12. A model without outputs thus
    // still gives one "=" per reset or step, and its lines can be counted.
    lines[std::stoul(l.substr(0, eq))].push_back(l.substr(eq));
  }
  return lines;
}

void compare_all(const std::vector<batch_model>& models, const std::string& output, batch_outcome& outcome)
{
  std::map<size_t, std::vector<std::string>> got = lines_by_model(output);
  for (size_t k = 0; k < models.size(); k++) {
    std::vector<std::string> expected = expected_lines(models[k].model, models[k].plan);
    // A model that printed nothing gets an empty list here, so its first expected line is reported
    // against "<end>".
    const std::vector<std::string>& actual = got[k];
    for (size_t i = 0; i < expected.size() || i < actual.size(); i++) {
      std::string e = i < expected.size() ? expected[i] : "<end>";
      std::string a = i < actual.size() ? actual[i] : "<end>";
      if (e != a) {
        outcome.mismatches.push_back(models[k].label + ": line " + std::to_string(i) + " expected " + e + ", got " + a);
        break;
      }
    }
  }
}

// A step's inputs as '0'/'1' in ascending byte-wise order of the input names.
std::string step_bits(const batch_model& m, size_t s)
{
  // Position i here is input i in every driver, so the generated ports and parameters must follow
  // the same sorted order. Inputs b = 0 and a = 1 give "10". A plan step that lacks an input
  // throws from at().
  std::string bits;
  for (const std::string& i : sorted_names(m.model.inputs)) bits += m.plan.steps[s].at(i) ? '1' : '0';
  return bits;
}

// The steps of a plan with "R" where a reset comes.
std::vector<std::string> script_of(const batch_model& m)
{
  // Three steps with a reset before step 1 give bits, "R", bits, bits. A model without inputs has
  // empty strings for its steps, which the drivers still tell from "R".
  std::vector<std::string> script;
  for (size_t s = 0; s < m.plan.steps.size(); s++) {
    if (m.plan.reset_before.count(static_cast<int>(s))) script.push_back("R");
    script.push_back(step_bits(m, s));
  }
  return script;
}

std::string c_string_list(const std::vector<std::string>& items)
{
  std::string s;
  // The comma after the last item is wanted: the C driver puts its closing 0 right behind it.
  // Nothing is escaped, which suits items made of 0, 1 and R.
  for (const std::string& i : items) s += "\"" + i + "\", ";
  return s;
}

// gcc's diagnostics that the C template draws by design: the "x && A[t] ||
// !x && A[e]" lines, a node array no equation uses, and a local that the
// model defines but never reads.
bool expected_c_diagnostic(const std::string& line)
{
  // Errors are never expected; only the warnings below can be let through.
  if (line.find("warning:") == std::string::npos) return false;
  if (line.find("[-Wparentheses]") != std::string::npos) return true;
  if (line.find("set but not used [-Wunused-but-set-variable]") != std::string::npos) return true;
  // The quotes around the name follow the locale.
  return line.find("warning: unused variable") != std::string::npos &&
         line.find("_def_node") != std::string::npos && line.find("[-Wunused-variable]") != std::string::npos;
}

std::string first_line_with(const std::string& text, const std::string& prefix)
{
  std::istringstream in(text);
  std::string l;
  // The prefix must stand at the start of the line, so an indented or commented mention does not
  // match. Callers see a missing line as an empty string and check for it before cutting out the
  // name.
  while (std::getline(in, l))
    if (l.compare(0, prefix.size(), prefix) == 0) return l;
  return "";
}

}  // namespace

std::vector<std::vector<batch_model>> separate_batches(const std::vector<batch_model>& models, size_t max_size)
{
  // First fit: a model goes into the first batch that has room and no model of the same base name,
  // because two modules of one name would clash in a single program. Bases a, b, a give {a, b} and
  // {a}; with max_size 2, bases a, b, c give {a, b} and {c}. names[b] holds the base names of
  // batches[b], so the two vectors must grow together.
  std::vector<std::vector<batch_model>> batches;
  std::vector<std::set<std::string>> names;
  for (const batch_model& m : models) {
    size_t b = 0;
    while (b < batches.size() && (names[b].count(m.base) || batches[b].size() >= max_size)) b++;
    if (b == batches.size()) {
      batches.emplace_back();
      names.emplace_back();
    }
    batches[b].push_back(m);
    names[b].insert(m.base);
  }
  return batches;
}

batch_outcome run_c_batch(const std::string& work_dir, const std::vector<batch_model>& models, bool optimise)
{
  batch_outcome outcome;
  std::ostringstream d;
  d << "#include <stdio.h>\n";
  // The compiler takes these paths from work_dir, while module_in reads them from the test's own
  // directory. A model's dir must hold in both places, which in practice means an absolute path.
  for (const batch_model& m : models) d << "#include \"" << path_of(m, ".h") << "\"\n";
  // Prints X for anything but 0 and 1, which includes the 7 put into each output before a step: an
  // output that the step leaves unwritten shows up as a mismatch.
  d << "static char bit(int v) { return v == 0 ? '0' : v == 1 ? '1' : 'X'; }\n";
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    size_t ni = sorted_names(m.model.inputs).size(), no = sorted_names(m.model.outputs).size();
    const std::string module = module_in(m, ".h");
    std::string zero_args, step_args;
    // Builds the argument lists, inputs first and then outputs. Two inputs and one output give "0,
    // 0, &o[0]" for the reset and "s[0] == '1', s[1] == '1', &o[0]" for a step.
    for (size_t i = 0; i < ni; i++) {
      zero_args += std::string(zero_args.empty() ? "" : ", ") + "0";
      step_args += std::string(step_args.empty() ? "" : ", ") + "s[" + std::to_string(i) + "] == '1'";
    }
    for (size_t j = 0; j < no; j++) {
      zero_args += std::string(zero_args.empty() ? "" : ", ") + "&o[" + std::to_string(j) + "]";
      step_args += std::string(step_args.empty() ? "" : ", ") + "&o[" + std::to_string(j) + "]";
    }
    // One function per model. The array has at least one element because C has no empty arrays,
    // and the 0 after the script ends its loop. The line for a reset is printed as fixed zeros and
    // not from o, so only the steps show what the reset did to the registers.
    d << "static void run_" << k << "(void)\n{\n"
      << "  static const char *const script[] = {" << c_string_list(script_of(m)) << "0};\n"
      << "  int o[" << (no ? no : 1) << "];\n  size_t i, j;\n  (void)o;\n"
      << "  " << module << "_reset_automaton(" << zero_args << ");\n"
      << "  printf(\"" << k << "=" << std::string(no, '0') << "\\n\");\n"
      << "  for (i = 0; script[i]; i++) {\n    const char *s = script[i];\n    (void)s;\n"
      << "    if (s[0] == 'R') {\n      " << module << "_reset_automaton(" << zero_args << ");\n"
      << "      printf(\"" << k << "=" << std::string(no, '0') << "\\n\");\n      continue;\n    }\n"
      << "    for (j = 0; j < " << no << "; j++) o[j] = 7;\n"
      << "    " << module << "_automaton(" << step_args << ");\n"
      << "    printf(\"" << k << "=\");\n"
      << "    for (j = 0; j < " << no << "; j++) putchar(bit(o[j]));\n"
      << "    putchar('\\n');\n  }\n}\n";
  }
  d << "int main(void)\n{\n";
  for (size_t k = 0; k < models.size(); k++) d << "  run_" << k << "();\n";
  d << "  return 0;\n}\n";
  write_file(work_dir + "/driver.c", d.str());

  std::string cmd = std::string("gcc -std=c99 -Wall -fdiagnostics-plain-output ") + (optimise ? "-O1 " : "-O0 ") +
                    "-o sim driver.c";
  for (const batch_model& m : models) cmd += " " + shell_quote(path_of(m, ".c"));
  run_result cc = run_command(cmd, work_dir);
  std::istringstream diag(cc.err);
  std::string line;
  while (std::getline(diag, line)) {
    // Notes and source excerpts are skipped, as are lines that mention the driver: only the
    // generated code is judged. This comes before the exit code is looked at, so a failed compile
    // still hands over its diagnostics.
    bool diagnostic = line.find("warning:") != std::string::npos || line.find("error:") != std::string::npos;
    if (diagnostic && !expected_c_diagnostic(line) && line.find("driver.c") == std::string::npos)
      outcome.diagnostics.push_back(line);
  }
  if (cc.exit_code != 0) {
    outcome.error = "gcc failed: " + cc.err.substr(0, 4000);
    return outcome;
  }
  run_result run = run_command("./sim", work_dir);
  if (run.exit_code != 0) {
    outcome.error = "C simulation exited with " + std::to_string(run.exit_code) + ": " + run.err.substr(0, 2000);
    return outcome;
  }
  compare_all(models, run.out, outcome);
  return outcome;
}

batch_outcome run_csharp_batch(const std::string& work_dir, const std::vector<batch_model>& models)
{
  batch_outcome outcome;
  std::ostringstream d;
  d << "using System;\n\npublic static class KrevinDriver\n{\n";
  d << "  static char Bit(bool v) { return v ? '1' : '0'; }\n";
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    std::vector<std::string> ins = sorted_names(m.model.inputs), outs = sorted_names(m.model.outputs);
    // The class names the fields it renames at its head.
    const std::map<std::string, std::string> renamed = head_renamings(read_file(path_of(m, ".cs")), "//");
    // Sorted by the model's names first and respelled afterwards. Sorting the file's spellings
    // could change the order, and input i would no longer match bit i of the script.
    for (std::string& n : ins) n = spelled_as(renamed, n);
    for (std::string& n : outs) n = spelled_as(renamed, n);
    // One statement that prints all outputs of model k, used after construction, after a reset and
    // after a step.
    std::string show = "    Console.WriteLine(\"" + std::to_string(k) + "=\"";
    for (const std::string& o : outs) show += " + Bit(m.@GS_" + o + ")";
    show += ");\n";
    d << "  static void Run" << k << "()\n  {\n";
    d << "    string[] script = {";
    for (const std::string& s : script_of(m)) d << "\"" << s << "\", ";
    d << "};\n";
    // Spelled out: a class may be called var.
    const std::string module = module_in(m, ".cs");
    // The constructor serves as the reset: the outputs of a fresh object are the first line, and
    // "R" in the script replaces the object with a new one. The "@" lets a class bear the name of
    // a C# keyword.
    d << "    @" << module << " m = new @" << module << "();\n" << show;
    d << "    foreach (string s in script) {\n";
    d << "      if (s == \"R\") {\n        m = new @" << module << "();\n  " << show << "        continue;\n      }\n";
    for (size_t i = 0; i < ins.size(); i++) d << "      m.@P_" << ins[i] << " = s[" << i << "] == '1';\n";
    d << "      m.Automaton();\n  " << show << "    }\n  }\n";
  }
  d << "  public static void Main()\n  {\n";
  for (size_t k = 0; k < models.size(); k++) d << "    Run" << k << "();\n";
  d << "  }\n}\n";
  write_file(work_dir + "/driver.cs", d.str());

  std::string cmd = "mcs -nologo -out:sim.exe driver.cs";
  for (const batch_model& m : models) cmd += " " + shell_quote(path_of(m, ".cs"));
  run_result cc = run_command(cmd, work_dir);
  if (cc.exit_code != 0) {
    // Both streams go into the message, so it does not matter on which one the compiler reports.
    outcome.error = "mcs failed: " + (cc.out + cc.err).substr(0, 4000);
    return outcome;
  }
  run_result run = run_command("mono sim.exe", work_dir);
  if (run.exit_code != 0) {
    outcome.error = "C# simulation exited with " + std::to_string(run.exit_code) + ": " + run.err.substr(0, 2000);
    return outcome;
  }
  compare_all(models, run.out, outcome);
  return outcome;
}

namespace {

// The VHDL bench of both VHDL targets: the entity of "-vhdl" assigns its
// outputs on the falling clock edge, the synthesizable one (rtl) computes
// them from the inputs and registers, as the Verilog module does.
batch_outcome vhdl_batch(const std::string& work_dir, const std::vector<batch_model>& models, const char* extension,
                         bool rtl)
{
  batch_outcome outcome;
  std::ostringstream b;
  b << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\n\n";
  b << "entity krevin_batch_tb is\nend krevin_batch_tb;\n\narchitecture sim of krevin_batch_tb is\n";
  b << "  signal tb_reset, tb_clk : std_logic := '0';\n";
  std::vector<std::string> entities;
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    std::string vhdl = read_file(path_of(m, extension));
    std::string head = first_line_with(vhdl, "entity ");
    // "entity " and " is" take 10 characters, so 11 is the shortest line with a name in it.
    // "entity ab is" has 12, and the cut below takes 2 characters from position 7.
    if (head.size() < 11 || head.compare(head.size() - 3, 3, " is") != 0) {
      outcome.error = m.label + ": no entity line in " + path_of(m, extension);
      return outcome;
    }
    entities.push_back(head.substr(7, head.size() - 10));
    // The bench numbers its signals by model and port (m3_i0), so names of different models cannot
    // clash and none has to be a valid VHDL name.
    for (size_t i = 0; i < sorted_names(m.model.inputs).size(); i++)
      b << "  signal m" << k << "_i" << i << " : std_logic := '0';\n";
    for (size_t j = 0; j < sorted_names(m.model.outputs).size(); j++) b << "  signal m" << k << "_o" << j << " : std_logic;\n";
  }
  // Undefined and undriven values print as X and so differ from any expected 0 or 1.
  b << "  function bit_char(v : std_logic) return character is\n  begin\n"
       "    case v is\n      when '0' => return '0';\n      when '1' => return '1';\n"
       "      when others => return 'X';\n    end case;\n  end function;\n";
  b << "begin\n";
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    // Ports are bound by position: inputs, reset, clock, outputs. A changed port order in the
    // generated entity would connect the wrong signals.
    b << "  dut" << k << " : entity work." << entities[k] << " port map (";
    for (size_t i = 0; i < sorted_names(m.model.inputs).size(); i++) b << "m" << k << "_i" << i << ", ";
    b << "tb_reset, tb_clk";
    for (size_t j = 0; j < sorted_names(m.model.outputs).size(); j++) b << ", m" << k << "_o" << j;
    b << ");\n";
  }
  b << "  process\n    variable l : line;\n    procedure show is\n    begin\n";
  for (size_t k = 0; k < models.size(); k++) {
    // The type has to be spelled out: write also takes a bit_vector, and a bare literal would be
    // ambiguous.
    b << "      write(l, string'(\"" << k << "=\"));\n";
    for (size_t j = 0; j < sorted_names(models[k].model.outputs).size(); j++)
      b << "      write(l, bit_char(m" << k << "_o" << j << "));\n";
    b << "      writeline(output, l);\n";
  }
  b << "    end procedure;\n";
  // Two nanoseconds after the rising edge every input turns over: the
  // entities work on the values that edge sampled. The outputs of the
  // synthesizable entity are printed before the edge; after a reset, its
  // line is the plan's mark of the reset (all 0).
  if (rtl) {
    b << "    procedure rise is\n    begin\n      wait for 10 ns;\n      show;\n      tb_clk <= '1';\n"
         "      wait for 2 ns;\n    end procedure;\n";
    b << "    procedure fall is\n    begin\n      wait for 8 ns;\n      tb_clk <= '0';\n    end procedure;\n";
    b << "    procedure reset is\n    begin\n      tb_reset <= '0';\n      wait for 10 ns;\n";
    for (size_t k = 0; k < models.size(); k++)
      b << "      write(l, string'(\"" << k << "=" << std::string(sorted_names(models[k].model.outputs).size(), '0')
        << "\"));\n      writeline(output, l);\n";
    b << "      tb_reset <= '1';\n    end procedure;\n";
  } else {
    // These procedures call show, so they must come after its declaration in the process.
    b << vhdl_bench_clocking();
  }
  b << "  begin\n    reset;\n";
  // All models move together on one clock. The others need at least as many steps as the first,
  // since step_bits does not check the index, and resets at the same places, or their lines will
  // not match their own plans.
  size_t steps = models.empty() ? 0 : models[0].plan.steps.size();
  for (size_t s = 0; s < steps; s++) {
    if (models[0].plan.reset_before.count(static_cast<int>(s))) b << "    reset;\n";
    // The first pass sets the step's inputs and raises the clock, the second sets their opposites
    // and lowers it. Bits "10" are driven as '1', '0' and then as '0', '1', so an entity that read
    // its inputs after the rising edge would give wrong results.
    for (int turned = 0; turned < 2; turned++) {
      for (size_t k = 0; k < models.size(); k++) {
        std::string bits = step_bits(models[k], s);
        for (size_t i = 0; i < bits.size(); i++)
          b << "    m" << k << "_i" << i << " <= '" << ((bits[i] == '1') != (turned == 1) ? '1' : '0') << "';\n";
      }
      b << (turned ? "    fall;\n" : "    rise;\n");
    }
  }
  // The process that drives the clock stops here for good; with no events left, the simulation
  // ends by itself.
  b << "    wait;\n  end process;\nend sim;\n";
  write_file(work_dir + "/tb.vhd", b.str());

  std::string cmd = "ghdl -a --std=93";
  // The models come before the bench, because the entities it instantiates from work must already
  // be analysed.
  for (const batch_model& m : models) cmd += " " + shell_quote(path_of(m, extension));
  cmd += " tb.vhd";
  run_result a = run_command(cmd, work_dir);
  if (a.exit_code != 0) {
    outcome.error = "ghdl analysis failed: " + (a.out + a.err).substr(0, 4000);
    return outcome;
  }
  run_result run = run_command("ghdl --elab-run --std=93 krevin_batch_tb", work_dir);
  if (run.exit_code != 0) {
    outcome.error = "ghdl run failed: " + (run.out + run.err).substr(0, 4000);
    return outcome;
  }
  compare_all(models, run.out, outcome);
  return outcome;
}

}  // namespace

batch_outcome run_vhdl_batch(const std::string& work_dir, const std::vector<batch_model>& models)
{
  return vhdl_batch(work_dir, models, ".vhd", false);
}

batch_outcome run_vhdl_rtl_batch(const std::string& work_dir, const std::vector<batch_model>& models)
{
  return vhdl_batch(work_dir, models, "_rtl.vhd", true);
}

batch_outcome run_systemc_batch(const std::string& work_dir, const std::vector<batch_model>& models)
{
  batch_outcome outcome;
  std::ostringstream u;
  u << "#include <systemc.h>\n#include <iostream>\n";
  std::vector<std::string> modules;
  std::vector<std::vector<std::string>> ins(models.size()), outs(models.size());
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    std::string header = read_file(path_of(m, "_sc.h"));
    std::string head = first_line_with(header, "SC_MODULE(");
    // "SC_MODULE(" and ")" take 11 characters, so 12 leaves room for a name of one.
    if (head.size() < 12 || head.back() != ')') {
      outcome.error = m.label + ": no SC_MODULE line in " + path_of(m, "_sc.h");
      return outcome;
    }
    modules.push_back(head.substr(10, head.size() - 11));
    // Ports in declaration order: the inputs, reset, clk, then the outputs.
    std::istringstream in(header);
    std::string l;
    while (std::getline(in, l)) {
      // Expects one port per line with the semicolon right after the name and nothing behind it:
      // "sc_in<bool> ab;" gives "ab". The names come from the header, so they are already in the
      // file's spelling.
      std::string::size_type p = l.find("sc_in<bool> "), q = l.find("sc_out<bool> ");
      if (p != std::string::npos) ins[k].push_back(l.substr(p + 12, l.size() - p - 13));
      if (q != std::string::npos) outs[k].push_back(l.substr(q + 13, l.size() - q - 14));
    }
    // The 2 stands for reset and clk. The check also keeps the size less 2 below from wrapping
    // round.
    if (ins[k].size() != sorted_names(m.model.inputs).size() + 2 || outs[k].size() != sorted_names(m.model.outputs).size()) {
      outcome.error = m.label + ": unexpected ports in " + path_of(m, "_sc.h");
      return outcome;
    }
    // The sources are included and not compiled apart, so the bench and its modules form one
    // translation unit.
    u << "#include \"" << path_of(m, "_sc.cc") << "\"\n";
  }
  u << "\nint sc_main(int, char*[])\n{\n";
  u << "  sc_signal<bool> reset, clk;\n";
  for (size_t k = 0; k < models.size(); k++) {
    size_t ni = ins[k].size() - 2;
    for (size_t i = 0; i < ni; i++) u << "  sc_signal<bool> m" << k << "_i" << i << ";\n";
    for (size_t j = 0; j < outs[k].size(); j++) u << "  sc_signal<bool> m" << k << "_o" << j << ";\n";
    u << "  " << modules[k] << " dut" << k << "(\"dut" << k << "\");\n";
    // Each port in parentheses: a port may bear the name of a function-like
    // macro of the C library (assert).
    for (size_t i = 0; i < ni; i++) u << "  (dut" << k << "." << ins[k][i] << ")(m" << k << "_i" << i << ");\n";
    // Reset and clock are the last two inputs declared, at ni and ni + 1.
    u << "  (dut" << k << "." << ins[k][ni] << ")(reset);\n";
    u << "  (dut" << k << "." << ins[k][ni + 1] << ")(clk);\n";
    for (size_t j = 0; j < outs[k].size(); j++)
      u << "  (dut" << k << "." << outs[k][j] << ")(m" << k << "_o" << j << ");\n";
  }
  u << "  auto show = [&]() {\n";
  for (size_t k = 0; k < models.size(); k++) {
    u << "    std::cout << \"" << k << "=\"";
    for (size_t j = 0; j < outs[k].size(); j++) u << " << (m" << k << "_o" << j << ".read() ? '1' : '0')";
    u << " << '\\n';\n";
  }
  u << "  };\n";
  // Reset is active high here, unlike in the VHDL and Verilog benches. The outputs are printed
  // while it is still held, so this line shows what the module really does on reset.
  u << "  auto do_reset = [&]() {\n    reset = true;\n    sc_start(1, SC_NS);\n    show();\n    reset = false;\n"
       "    sc_start(1, SC_NS);\n  };\n";
  // The first nanosecond lets the new inputs settle, since a written sc_signal changes only once
  // the simulation advances. The outputs are printed one nanosecond after the rising edge, with
  // the clock still high.
  u << "  auto step = [&]() {\n    sc_start(1, SC_NS);\n    clk = true;\n    sc_start(1, SC_NS);\n    show();\n"
       "    clk = false;\n    sc_start(1, SC_NS);\n  };\n";
  u << "  do_reset();\n";
  size_t steps = models.empty() ? 0 : models[0].plan.steps.size();
  for (size_t s = 0; s < steps; s++) {
    if (models[0].plan.reset_before.count(static_cast<int>(s))) u << "  do_reset();\n";
    for (size_t k = 0; k < models.size(); k++) {
      std::string bits = step_bits(models[k], s);
      for (size_t i = 0; i < bits.size(); i++) u << "  m" << k << "_i" << i << " = " << (bits[i] == '1' ? "true" : "false") << ";\n";
    }
    u << "  step();\n";
  }
  u << "  return 0;\n}\n";
  write_file(work_dir + "/bench_sc.cc", u.str());

  // Warnings are switched off, so this target reports no diagnostics.
  run_result cc = run_command("g++ -std=c++17 -O0 -w -o sim bench_sc.cc -lsystemc", work_dir);
  if (cc.exit_code != 0) {
    outcome.error = "g++ (SystemC) failed: " + cc.err.substr(0, 4000);
    return outcome;
  }
  run_result run = run_command("SC_COPYRIGHT_MESSAGE=DISABLE ./sim", work_dir);
  if (run.exit_code != 0) {
    outcome.error = "SystemC simulation exited with " + std::to_string(run.exit_code) + ": " + run.err.substr(0, 2000);
    return outcome;
  }
  compare_all(models, run.out, outcome);
  return outcome;
}

batch_outcome run_verilog_batch(const std::string& work_dir, const std::vector<batch_model>& models)
{
  batch_outcome outcome;
  std::ostringstream b;
  b << "`timescale 1ns/1ns\nmodule krevin_batch_tb;\n  reg tb_reset = 1'b1, tb_clk = 1'b0;\n";
  std::vector<std::string> modules;
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    std::string head = first_line_with(read_file(path_of(m, ".v")), "module ");
    std::string::size_type paren = head.find('(');
    // A missing module line gives an empty string and ends here too. In "module foo(" the
    // parenthesis is at 10, so 3 characters from position 7 are the name.
    if (paren == std::string::npos) {
      outcome.error = m.label + ": no module line in " + path_of(m, ".v");
      return outcome;
    }
    modules.push_back(head.substr(7, paren - 7));
    for (size_t i = 0; i < sorted_names(m.model.inputs).size(); i++) b << "  reg m" << k << "_i" << i << " = 1'b0;\n";
    for (size_t j = 0; j < sorted_names(m.model.outputs).size(); j++) b << "  wire m" << k << "_o" << j << ";\n";
  }
  // Ports by position: the inputs, reset, clk, then the outputs.
  for (size_t k = 0; k < models.size(); k++) {
    const batch_model& m = models[k];
    b << "  " << modules[k] << " dut" << k << "(";
    for (size_t i = 0; i < sorted_names(m.model.inputs).size(); i++) b << "m" << k << "_i" << i << ", ";
    b << "tb_reset, tb_clk";
    for (size_t j = 0; j < sorted_names(m.model.outputs).size(); j++) b << ", m" << k << "_o" << j;
    b << ");\n";
  }
  b << "  task show;\n  begin\n";
  for (size_t k = 0; k < models.size(); k++) {
    size_t n = sorted_names(models[k].model.outputs).size();
    // One "%b" per output; an unknown or floating one prints as x or z and becomes a mismatch.
    // Without outputs only "k=" is printed.
    b << "    $display(\"" << k << "=";
    for (size_t j = 0; j < n; j++) b << "%b";
    b << "\"";
    for (size_t j = 0; j < n; j++) b << ", m" << k << "_o" << j;
    b << ");\n";
  }
  b << "  end\n  endtask\n";
  // The outputs are combinational: the line after a reset is the plan's mark
  // of the reset (all 0), and the registers' reset values show in the steps.
  b << "  task reset;\n  begin\n    tb_reset = 1'b0;\n    #1;\n    tb_reset = 1'b1;\n    #1;\n";
  for (size_t k = 0; k < models.size(); k++)
    b << "    $display(\"" << k << "=" << std::string(sorted_names(models[k].model.outputs).size(), '0') << "\");\n";
  b << "  end\n  endtask\n";
  // A step: the inputs settle, the outputs are printed, then the clock rises.
  b << "  task step;\n  begin\n    #1;\n    show;\n    tb_clk = 1'b1;\n    #1;\n    tb_clk = 1'b0;\n  end\n  endtask\n";
  b << "  initial begin\n    reset;\n";
  // As in the VHDL bench, the first model's plan sets the steps and resets of the whole batch.
  size_t steps = models.empty() ? 0 : models[0].plan.steps.size();
  for (size_t s = 0; s < steps; s++) {
    if (models[0].plan.reset_before.count(static_cast<int>(s))) b << "    reset;\n";
    for (size_t k = 0; k < models.size(); k++) {
      std::string bits = step_bits(models[k], s);
      for (size_t i = 0; i < bits.size(); i++) b << "    m" << k << "_i" << i << " = 1'b" << bits[i] << ";\n";
    }
    b << "    step;\n";
  }
  b << "    $finish;\n  end\nendmodule\n";
  write_file(work_dir + "/tb.v", b.str());

  std::string cmd = "iverilog -g2001 -Wall -o sim.vvp tb.v";
  for (const batch_model& m : models) cmd += " " + shell_quote(path_of(m, ".v"));
  run_result cc = run_command(cmd, work_dir);
  if (cc.exit_code != 0) {
    outcome.error = "iverilog failed: " + (cc.out + cc.err).substr(0, 4000);
    return outcome;
  }
  // Warnings about the generated modules (not the bench's timescale).
  std::istringstream warnings(cc.out + cc.err);
  std::string l;
  // Whatever else the compiler prints counts as a diagnostic, so a warning in a generated module
  // fails the test even when the compile succeeds.
  while (std::getline(warnings, l))
    if (!l.empty() && l.find("timescale") == std::string::npos) outcome.diagnostics.push_back(l);
  // With -n a $stop ends the run instead of waiting at a prompt.
  run_result run = run_command("vvp -n sim.vvp", work_dir);
  if (run.exit_code != 0) {
    outcome.error = "vvp exited with " + std::to_string(run.exit_code) + ": " + run.err.substr(0, 2000);
    return outcome;
  }
  compare_all(models, run.out, outcome);
  return outcome;
}

std::string vhdl_bench_clocking()
{
  // For an entity that assigns its outputs on the falling edge: show comes 10 ns after that edge,
  // at the end of fall. A step takes 30 ns, 12 in rise and 18 in fall, and the caller may change
  // the inputs between the two. Reset is active low, and its line is printed while it is held. The
  // text relies on tb_clk, tb_reset and show being declared by the bench around it.
  return "    procedure rise is\n    begin\n      wait for 10 ns;\n      tb_clk <= '1';\n      wait for 2 ns;\n"
         "    end procedure;\n"
         "    procedure fall is\n    begin\n      wait for 8 ns;\n      tb_clk <= '0';\n      wait for 10 ns;\n"
         "      show;\n    end procedure;\n"
         "    procedure reset is\n    begin\n"
         "      tb_reset <= '0';\n      wait for 10 ns;\n      show;\n      tb_reset <= '1';\n    end procedure;\n";
}

// The VHDL target: the text of the template, the spelling of names VHDL does
// not take as they are, and the generated entity analysed, elaborated and run
// with GHDL against the reference simulator.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/batch_sim.h"
#include "tests/support/hdl_sim.h"
#include "targets/vhdl_names.h"
#include "targets/writer_kit.h"
#include "tests/support/testutil.h"

namespace {

// A scratch directory removed with its files at the end of the test.
struct scratch
{
  std::string path;
  explicit scratch(const std::string& tag) : path(make_temp_dir(tag)) {}
  ~scratch() { run_command("rm -rf " + shell_quote(path)); }
  operator const std::string&() const { return path; }
};

// Copies a BLIF file to dir/base.blif and runs the program with -vhdl.
std::string generate_vhdl(const std::string& dir, const std::string& blif, const std::string& base)
{
  write_file(dir + "/" + base + ".blif", read_file(blif));
  run_result r = run_krevin({base, "-vhdl"}, dir);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return read_file(dir + "/" + base + ".vhd");
}

char vhdl_bit(int v)
{
  return v ? '1' : '0';
}

// A bench that drives the entity through its ports in declaration order
// (inputs, reset, clk, outputs). Reset is held low first; then each step sets
// the inputs, gives a rising and a falling clock edge and prints the outputs,
// which the falling edge has assigned from this step's inputs and the state.
// Two nanoseconds after the rising edge every input turns over: the entity
// works on the values that edge sampled.
std::string vhdl_bench(const blif_model& model, const std::string& entity, const sim_plan& plan)
{
  std::vector<std::string> inputs = sorted_names(model.inputs), outputs = sorted_names(model.outputs);
  std::ostringstream b;
  b << "library ieee;\nuse ieee.std_logic_1164.all;\nuse std.textio.all;\n\n";
  b << "entity krevin_tb is\nend krevin_tb;\n\n";
  b << "architecture sim of krevin_tb is\n";
  b << "  signal tb_reset, tb_clk : std_logic := '0';\n";
  for (size_t i = 0; i < inputs.size(); i++) b << "  signal tb_i" << i << " : std_logic := '0';\n";
  for (size_t k = 0; k < outputs.size(); k++) b << "  signal tb_o" << k << " : std_logic;\n";
  b << "  function bit_char(v : std_logic) return character is\n  begin\n"
       "    case v is\n      when '0' => return '0';\n      when '1' => return '1';\n"
       "      when others => return 'X';\n    end case;\n  end function;\n";
  b << "begin\n";
  b << "  dut : entity work." << entity << " port map (";
  for (size_t i = 0; i < inputs.size(); i++) b << "tb_i" << i << ", ";
  b << "tb_reset, tb_clk";
  for (size_t k = 0; k < outputs.size(); k++) b << ", tb_o" << k;
  b << ");\n";
  b << "  process\n    variable l : line;\n";
  b << "    procedure show is\n    begin\n      write(l, character'('='));\n";
  for (size_t k = 0; k < outputs.size(); k++) b << "      write(l, bit_char(tb_o" << k << "));\n";
  b << "      writeline(output, l);\n    end procedure;\n";
  b << vhdl_bench_clocking();
  b << "  begin\n    reset;\n";
  for (size_t s = 0; s < plan.steps.size(); s++) {
    if (plan.reset_before.count(static_cast<int>(s))) b << "    reset;\n";
    for (int turned = 0; turned < 2; turned++) {
      b << "   ";
      for (size_t i = 0; i < inputs.size(); i++)
        b << " tb_i" << i << " <= '" << vhdl_bit(plan.steps[s].at(inputs[i]) != turned) << "';";
      b << (turned ? " fall;\n" : " rise;\n");
    }
  }
  b << "    wait;\n  end process;\nend sim;\n";
  return b.str();
}

// Analyses the files under one standard into a work library of its own.
run_result ghdl_analyse(const std::string& dir, const std::string& std_name, const std::vector<std::string>& files)
{
  std::string work = "work" + std_name;
  std::string cmd = "mkdir -p " + work + " && ghdl -a --std=" + std_name + " --workdir=" + work;
  for (const std::string& f : files) cmd += " " + shell_quote(f);
  return run_command(cmd, dir);
}

run_result ghdl_run(const std::string& dir, const std::string& std_name)
{
  return run_command("ghdl --elab-run --std=" + std_name + " --workdir=work" + std_name + " krevin_tb", dir);
}

// The block of concurrent assignments: every node is computed by exactly one
// assignment, and input nodes, which the process latches, by none.
void expect_each_node_once(const std::string& vhdl, const std::string& node_array)
{
  std::string::size_type start = vhdl.find("-- actualisation\n");
  ASSERT_NE(start, std::string::npos);
  std::string process = vhdl.substr(0, start), block = vhdl.substr(start);
  std::regex assign("\n +" + std::regex_replace(node_array, std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)") +
                    R"(\((\d+)\) <= )");
  std::map<std::string, int> count;
  for (std::sregex_iterator it(block.begin(), block.end(), assign), end; it != end; ++it) count[(*it)[1]]++;
  std::set<std::string> latched;
  std::string::size_type rising = process.find("clk='1') then");
  std::string::size_type falling = process.find("clk='0') then");
  ASSERT_NE(rising, std::string::npos);
  std::string latch = process.substr(rising, falling - rising);
  for (std::sregex_iterator it(latch.begin(), latch.end(), assign), end; it != end; ++it) latched.insert((*it)[1]);
  for (const auto& c : count) {
    EXPECT_EQ(c.second, 1) << "node " << c.first << " assigned " << c.second << " times";
    EXPECT_EQ(latched.count(c.first), 0u) << "input node " << c.first << " also computed";
  }
}

struct sim_case
{
  const char* fixture;
  const char* base;  // base name given to the program; the fixture's own name when null
  const char* entity;
};

// Every model: my own vhdl_* and the C target's table.
const sim_case sim_cases[] = {
    {"vhdl_comb", nullptr, nullptr},
    {"vhdl_seq", nullptr, nullptr},
    {"vhdl_noin", nullptr, nullptr},
    {"vhdl_noout", nullptr, nullptr},
    {"vhdl_outread", nullptr, nullptr},
    {"vhdl_shift", nullptr, nullptr},
    {"vhdl_names", nullptr, nullptr},
    {"comb", nullptr, nullptr},
    {"consts", nullptr, nullptr},
    {"counter", nullptr, nullptr},
    {"dontcare", nullptr, nullptr},
    {"init01", nullptr, nullptr},
    {"locals", nullptr, nullptr},
    {"noinputs", nullptr, nullptr},
    {"nooutputs", nullptr, nullptr},
    {"offset", nullptr, nullptr},
    {"regout", nullptr, nullptr},
    {"shared", nullptr, "\\shared\\"},  // a reserved word
    {"sharednext", nullptr, nullptr},
    {"shift", nullptr, nullptr},
    // base names VHDL does not take as identifiers
    {"vhdl_seq", "process", "\\process\\"},
    {"vhdl_comb", "my-model", "\\my-model\\"},
};

class VhdlSimulation : public ::testing::TestWithParam<sim_case>
{
};

TEST_P(VhdlSimulation, BehavesAsTheModel)
{
  const sim_case& c = GetParam();
  std::string base = c.base ? c.base : c.fixture;
  std::string entity = c.entity ? c.entity : base;
  scratch dir("vhdl-sim");
  blif_model model = load_model(fixture_path(c.fixture));
  std::string vhdl = generate_vhdl(dir, fixture_path(c.fixture), base);
  ASSERT_FALSE(vhdl.empty());
  EXPECT_NE(vhdl.find("entity " + entity + " is\n"), std::string::npos);
  expect_each_node_once(vhdl, vhdl_identifier(base + "_node"));

  sim_plan plan = make_plan(model, 40, 7);
  write_file(dir.path + "/tb.vhd", vhdl_bench(model, entity, plan));
  // Strict VHDL-93 rejects reading an output port; 2008 would accept it.
  run_result a93 = ghdl_analyse(dir, "93", {base + ".vhd", "tb.vhd"});
  ASSERT_EQ(a93.exit_code, 0) << a93.err << a93.out;
  run_result a08 = ghdl_analyse(dir, "08", {base + ".vhd"});
  EXPECT_EQ(a08.exit_code, 0) << a08.err << a08.out;
  run_result run = ghdl_run(dir, "93");
  ASSERT_EQ(run.exit_code, 0) << run.err << run.out;
  EXPECT_EQ(printed_lines(run.out), expected_lines(model, plan)) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Models, VhdlSimulation, ::testing::ValuesIn(sim_cases),
                         [](const ::testing::TestParamInfo<sim_case>& info) {
                           std::string n = std::string(info.param.fixture) + (info.param.base ? "_as_" : "") +
                                           (info.param.base ? info.param.base : "");
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// The file of a small model, checked by hand against the template: sorted
// ports, the declared signals, reset, rising and falling branches, and the
// concurrent block in evaluation order (z, t, n, y), each node written once,
// inputs read from the entries the rising edge sampled them into.
const char gold_blif[] = ".model gold\n.inputs b a\n.outputs y z\n.latch n r 1\n"
                         ".names a b t\n11 1\n.names t r y\n1- 1\n-1 1\n.names a z\n0 1\n.names t n\n1 1\n.end\n";

const char gold_vhdl[] = R"(-- VHDL generation from gold

LIBRARY ieee;
USE ieee.std_logic_1164.all;
entity gold is
  port(a, b,  reset, clk: in std_logic;
       y, z: out std_logic);
end gold;

architecture gold_a of gold is
TYPE array_gold_node IS ARRAY (11 downto 0) OF std_logic ;
signal r : std_logic;
signal n : std_logic;
signal t : std_logic;
signal gold_node : array_gold_node;

begin
-- state and output computation
process (reset,clk)
begin
  if (reset = '0') then 
    y <= '0';
    z <= '0';
      r <= '1';
      gold_node(4) <= '0';
      gold_node(5) <= '0';
  elsif ( clk'event and clk='1') then 
      gold_node(4) <= a;
      gold_node(5) <= b;
  elsif ( clk'event and clk='0') then 
      y <= gold_node(10);
      z <= not gold_node(4);
      r <= n;
   end if;
end process;

-- actualisation
      -- final output evaluation of z in process
      gold_node(1) <= '1';
      gold_node(9) <= (gold_node(4) and gold_node(5)) or (not gold_node(4) and not gold_node(1));
      t <= gold_node(9);
      n <= t;
      gold_node(8) <= t;
      gold_node(10) <= (r and gold_node(1)) or (not r and gold_node(8));
      -- final output evaluation of y in process
end gold_a;

)";

// The writers find the indices of the automaton's names by comparing each
// with the variable after the one before it; any other order, a name met
// twice and a name of no variable must still find what a look-up finds.
TEST(WriterKit, IndicesNamedFindWhatALookUpFinds)
{
  bddpp_manager m;
  const std::vector<String> declared = {"r0", "r1", "n0", "i0", "o0", "o1"};
  for (const String& n : declared) m.New_var_last(n);
  const std::vector<String> names = {"r0", "r1", "o0", "o0", "x", "n0", "i0", "r0", "o1", ""};
  const std::vector<long> found = indices_named(&m, names);
  ASSERT_EQ(found.size(), names.size());
  for (size_t k = 0; k < names.size(); k++) EXPECT_EQ(found[k], m.Index_var_by_name(names[k])) << names[k];
  EXPECT_EQ(found, (std::vector<long>{0, 1, 4, 4, -1, 2, 3, 0, 5, -1}));
  EXPECT_EQ(indices_named(nullptr, names), std::vector<long>(names.size(), -1));
}

TEST(VhdlText, SmallModelByteForByte)
{
  scratch dir("vhdl-gold");
  write_file(dir.path + "/gold.blif", gold_blif);
  run_result r = run_krevin({"gold", "-vhdl", "-O2"}, dir);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(dir.path + "/gold.vhd"), gold_vhdl);
}

// The same automaton built in the program's own order (the reader's), so that
// the writer can be called with other levels and initial values.
b_automaton* build_gold(int initial_value)
{
  std::list<String> regs{"r"}, nexts{"n"};
  std::set<String> ins{"a", "b"}, outs{"y", "z"}, locs{"t"};
  b_autom_dec* d = new b_autom_dec(regs, nexts, ins, outs, locs);
  bddpp_manager* m = d->manager_associe();
  Bddexpressionwood* w = d->wood_associee();
  bdd a = m->Bdd_var_by_name("a"), b = m->Bdd_var_by_name("b"), r = m->Bdd_var_by_name("r");
  bdd t = m->Bdd_var_by_name("t");
  new Bddexpression(w, t, m->Bdd_and(a, b), 0, 0);
  new Bddexpression(w, m->Bdd_var_by_name("y"), m->Bdd_or(t, r), 0, 0);
  new Bddexpression(w, m->Bdd_var_by_name("z"), m->Bdd_not(a), 0, 0);
  new Bddexpression(w, m->Bdd_var_by_name("n"), t, 0, 0);
  int init[] = {initial_value};
  b_automaton* aut = new b_automaton(d, init, m->Bdd_one(), m->Bdd_zero());
  aut->sort();
  return aut;
}

TEST(VhdlText, LevelZeroWritesBitWithoutLibrary)
{
  std::ostringstream out;
  build_gold(1)->VHDL_put(out, 0, "gold");
  std::string expected = std::regex_replace(gold_vhdl, std::regex("std_logic"), "bit");
  expected = std::regex_replace(expected, std::regex("LIBRARY ieee;\nUSE ieee.bit_1164.all;\n"), "");
  EXPECT_EQ(out.str(), expected);
}

TEST(VhdlText, OnlyInitialValueOneResetsToOne)
{
  for (int v : {0, 2, -1}) {
    std::ostringstream out;
    build_gold(v)->VHDL_put(out, 1, "gold");
    EXPECT_NE(out.str().find("\n      r <= '0';\n"), std::string::npos) << v;
  }
}

// The node renderer marks nodes, so the writer must clear marks itself: a
// second call writes the same text.
TEST(VhdlText, SecondCallWritesTheSameText)
{
  b_automaton* aut = build_gold(1);
  std::ostringstream first, second;
  aut->VHDL_put(first, 1, "gold");
  aut->VHDL_put(second, 1, "gold");
  EXPECT_EQ(first.str(), gold_vhdl);
  EXPECT_EQ(second.str(), gold_vhdl);
  EXPECT_EQ(aut->manager_associe()->spelling, nullptr);
}

// A respelling changes entries and puts back what it found: no table when
// there was none, and a name's wrap even when the name itself was respelt
// meanwhile.
TEST(VhdlText, RespellingPutsBackWhatItFound)
{
  b_automaton* aut = build_gold(1);
  bddpp_manager* m = aut->manager_associe();
  {
    respelling patch(m);
    patch[0] = "changed";
    EXPECT_EQ(display_name(m, 0), "changed");
  }
  EXPECT_EQ(m->spelling, nullptr);
  name_spellings table;
  table.wrap_open = "\\";
  table.wrap_close = "\\";
  table.wrap(0);
  respelling wrapped(m, table);
  const String name = m->var_names[0];
  m->var_names[0] = "renamed";
  {
    respelling patch(m);
    EXPECT_EQ(patch[0], "\\renamed\\");
    patch[0] = "x";
  }
  m->var_names[0] = name;
  EXPECT_EQ(m->spelling, &wrapped);
  String written;
  m->append_name(written, 0);
  EXPECT_EQ(written, "\\" + name + "\\");
}

TEST(VhdlText, PortListsWithoutInputsOrOutputs)
{
  scratch dir("vhdl-ports");
  std::string noin = generate_vhdl(dir, fixture_path("vhdl_noin"), "vhdl_noin");
  EXPECT_NE(noin.find("\n  port( reset, clk: in std_logic;\n       q0, q1: out std_logic);\n"), std::string::npos)
      << noin;
  // The template closes an empty output list with "     );" after a ";".
  std::string noout = generate_vhdl(dir, fixture_path("vhdl_noout"), "vhdl_noout");
  EXPECT_NE(noout.find("\n  port(a, b,  reset, clk: in std_logic\n     );\nend vhdl_noout;\n"), std::string::npos)
      << noout;
  EXPECT_NE(noout.find("  if (reset = '0') then \n      r <= '0';\n"), std::string::npos) << noout;
  EXPECT_NE(noout.find("  elsif ( clk'event and clk='0') then \n      r <= n;\n   end if;\n"), std::string::npos)
      << noout;
  // Without registers or locals only the node array is declared.
  std::string comb = generate_vhdl(dir, fixture_path("comb"), "comb");
  EXPECT_NE(comb.find(" OF std_logic ;\nsignal comb_node : array_comb_node;\n\nbegin\n"), std::string::npos) << comb;
}

// An output defined by a single variable still gets its node and is assigned
// from it in the process; any other such equation is a direct assignment.
TEST(VhdlText, SingleVariableEquations)
{
  scratch dir("vhdl-single");
  std::string v = generate_vhdl(dir.path, fixture_path("vhdl_seq"), "vhdl_seq");
  EXPECT_NE(v.find("\n      q <= vhdl_seq_node(2);\n      r0 <= n0;\n      r1 <= n1;\n      r2 <= n2;\n   end if;\n"),
            std::string::npos)
      << v;
  // An input is read as the rising edge sampled it.
  EXPECT_NE(v.find("\n      n2 <= vhdl_seq_node(9);\n      vhdl_seq_node(2) <= r0;\n      -- final output evaluation of q in process\n"),
            std::string::npos)
      << v;
  // Input nodes are latched on the rising edge and nowhere else.
  EXPECT_NE(v.find("  elsif ( clk'event and clk='1') then \n      vhdl_seq_node(8) <= en;\n"
                   "      vhdl_seq_node(9) <= x;\n  elsif ( clk'event and clk='0') then \n"),
            std::string::npos)
      << v;
}

TEST(VhdlText, OutputsReadBackReadTheirNode)
{
  scratch dir("vhdl-outread");
  std::string v = generate_vhdl(dir, fixture_path("vhdl_outread"), "vhdl_outread");
  // o1 = a and b is node k; o2 reads it, l = not o1 reads it as a single
  // variable, n = o2 likewise, and o3 reads o4 = not b in parentheses.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(v, m, std::regex(R"(\n      o1 <= (vhdl_outread_node\(\d+\));\n)")));
  std::string o1 = m[1];
  EXPECT_NE(v.find("<= " + o1 + ";\n"), std::string::npos);
  EXPECT_NE(v.find("      n <= (not vhdl_outread_node("), std::string::npos) << v;
  EXPECT_NE(v.find(" <= ((not vhdl_outread_node(5)) and vhdl_outread_node(10)) or "
                   "(not (not vhdl_outread_node(5)) and not vhdl_outread_node(1));\n"),
            std::string::npos)
      << v;
  for (const char* port : {"o1", "o2", "o3", "o4"}) {
    EXPECT_EQ(v.find(std::string("(") + port + " and"), std::string::npos) << port;
    EXPECT_EQ(v.find(std::string("<= ") + port + ";"), std::string::npos) << port;
  }
}

TEST(VhdlText, DirectoryPartNamesFilesNotTheEntity)
{
  scratch dir("vhdl-dir");
  run_command("mkdir sub", dir);
  write_file(dir.path + "/sub/vhdl_seq.blif", read_file(fixture_path("vhdl_seq")));
  run_result r = run_krevin({"sub/vhdl_seq", "-vhdl"}, dir);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string v = read_file(dir.path + "/sub/vhdl_seq.vhd");
  EXPECT_EQ(v.find("sub/"), std::string::npos);
  EXPECT_NE(v.find("entity vhdl_seq is\n"), std::string::npos);
  EXPECT_NE(v.find("architecture vhdl_seq_a of vhdl_seq is\nTYPE array_vhdl_seq_node IS"), std::string::npos);
  run_result a = ghdl_analyse(dir, "93", {"sub/vhdl_seq.vhd"});
  EXPECT_EQ(a.exit_code, 0) << a.err;
}

TEST(VhdlNames, SpellingOfEachKindOfName)
{
  struct row
  {
    const char* name;
    const char* spelled;
  };
  const row rows[] = {
      {"a", "a"},
      {"new_n54_", "\\new_n54_\\"},  // trailing underscore
      {"_a", "\\_a\\"},              // leading underscore
      {"b__c", "\\b__c\\"},          // doubled underscore
      {"x@y", "\\x@y\\"},            // not a VHDL character
      {"@", "\\@\\"},
      {"Data", "\\Data\\"},  // equal to data in another case
      {"data", "\\data\\"},
      {"in", "\\in\\"},  // reserved words, in any case
      {"Signal", "\\Signal\\"},
      {"vunit", "\\vunit\\"},  // reserved since 2008
      {"RESET", "\\RESET\\"},  // names the file adds
      {"clk", "\\clk\\"},
      {"m_node", "\\m_node\\"},
      {"ARRAY_M_NODE", "\\ARRAY_M_NODE\\"},
      {"m", "\\m\\"},
      {"m_a", "\\m_a\\"},
      {"std_logic", "\\std_logic\\"},
      {"bit", "\\bit\\"},
      {"pi0", "pi0"},
      {"a_b1", "a_b1"},
      {"ab_", "\\ab_\\"},
      {"back\\slash", "\\back\\\\slash\\"},
  };
  std::vector<String> names;
  for (const row& r : rows) names.push_back(r.name);
  std::set<String> added = {"reset", "clk", "m_node", "array_m_node", "m", "m_a", "std_logic", "bit"};
  const name_spellings spelled = vhdl_spellings(names, static_cast<int>(names.size()), added);
  for (size_t i = 0; i < names.size(); i++) {
    const int32_t id = static_cast<int32_t>(i);
    const String* own = spelled.find(id);
    const String written = own ? *own : spelled.wrapped(id) ? spelled.wrap_open + names[i] + spelled.wrap_close : names[i];
    EXPECT_EQ(written, rows[i].spelled) << rows[i].name;
  }
}

TEST(VhdlNames, EscapedNamesInTheFile)
{
  scratch dir("vhdl-names");
  std::string v = generate_vhdl(dir, fixture_path("vhdl_names"), "vhdl_names");
  EXPECT_NE(v.find("  port(\\Data\\, \\_a\\, \\b__c\\, \\data\\, \\in\\, \\x@y\\,  reset, clk: in std_logic;\n"
                   "       \\RESET\\, \\out_\\, \\signal\\: out std_logic);\n"),
            std::string::npos)
      << v;
  for (const char* s : {"\\clk\\", "\\vhdl_names_node\\", "\\new_n1_\\", "\\end\\", "\\Vhdl_Names_A\\",
                        "\\array_vhdl_names_node\\", "\\std_logic\\"})
    EXPECT_NE(v.find(std::string("signal ") + s + " : std_logic;\n"), std::string::npos) << s;
  EXPECT_NE(v.find("signal vhdl_names_node : array_vhdl_names_node;\n"), std::string::npos);
  EXPECT_NE(v.find("      \\clk\\ <= \\new_n1_\\;\n"), std::string::npos) << v;
}

// Every shared benchmark circuit: its VHDL analyses (the circuits are full of
// locals such as new_n54_); a few also run against the reference simulator.
TEST(VhdlBenchmarks, EveryCircuitAnalyses)
{
  scratch dir("vhdl-bench");
  // Two circuits at a time; each failure leaves its name and messages.
  write_file(dir.path + "/one.sh",
             "b=$(basename \"$1\" .blif); mkdir \"w_$b\" && cp \"$1\" \"w_$b/$b.blif\" && cd \"w_$b\" &&\n"
             "  " + shell_quote(KREVIN_BIN) + " \"$b\" -vhdl >/dev/null 2>&1 &&\n"
             "  test -s \"$b.vhd\" && ghdl -a --std=93 \"$b.vhd\" >ghdl.txt 2>&1 &&\n"
             "  cd .. && rm -rf \"w_$b\" && echo \"ok $b\" || { echo \"FAILED $b\"; head -c 2000 ghdl.txt; }\n");
  run_result r = run_command("ls " + shell_quote(KREVIN_BENCHMARKS) + "/*.blif | xargs -P 2 -n 1 sh one.sh", dir);
  EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
  int count = 0;
  for (std::string::size_type p = r.out.find("ok "); p != std::string::npos; p = r.out.find("ok ", p + 1)) count++;
  EXPECT_GT(count, 60) << r.out << r.err;
}

class VhdlBenchmarkSimulation : public ::testing::TestWithParam<const char*>
{
};

TEST_P(VhdlBenchmarkSimulation, BehavesAsTheModel)
{
  std::string base = GetParam();
  std::string blif = std::string(KREVIN_BENCHMARKS) + "/" + base + ".blif";
  scratch dir("vhdl-bsim");
  blif_model model = load_model(blif);
  std::string vhdl = generate_vhdl(dir, blif, base);
  sim_plan plan = make_plan(model, 60, 11);
  write_file(dir.path + "/tb.vhd", vhdl_bench(model, base, plan));
  run_result a = ghdl_analyse(dir, "93", {base + ".vhd", "tb.vhd"});
  ASSERT_EQ(a.exit_code, 0) << a.err;
  run_result run = ghdl_run(dir, "93");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(printed_lines(run.out), expected_lines(model, plan));
}

// s344 and s349 read outputs back; bbara and dk16 are state machines.
INSTANTIATE_TEST_SUITE_P(Circuits, VhdlBenchmarkSimulation,
                         ::testing::Values("s27", "s344", "s349", "bbara", "dk16", "s1196"));

}  // namespace

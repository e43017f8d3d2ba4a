// Names a target language does not take as they are: keywords, names a
// target adds itself, punctuation, the rules on "_", names equal up to
// letter case. Every target writes its files and stays correct: VHDL spells
// such names as extended identifiers, the others rename them and list the
// renamings at the head of the file.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <sstream>

#include "automaton/b_automaton.h"
#include "tests/support/all_targets.h"
#include "tests/support/random_model.h"

namespace {

// Suffixes appended to the base name of the model: base m with "_sc.cc" gives m_sc.cc. The first
// suffix must be the file whose head lists the renamings, as both tests below read files[0] for
// them.
struct target_files
{
  std::vector<std::string> files;
};

// The key is the target's name throughout this file: kFormulaOf, kCodeOf and kReserved are looked
// up with the same strings. A key misspelt in one of them would drop that check without a failure,
// since a missing entry means the check does not apply.
const std::map<std::string, target_files> kTargets = {
    {"C", {{".c", ".h"}}},
    {"C#", {{".cs"}}},
    {"VHDL", {{".vhd"}}},
    {"SystemC", {{"_sc.cc", "_sc.h"}}},
    {"LUSTRE", {{".lus"}}},
    {"ESTEREL", {{".strl"}}},
    {"MIRAL", {{".mi"}}},
    {"doc", {{".doc"}}},
    {"LaTeX", {{".tex"}}},
    {"VHDL-RTL", {{"_rtl.vhd"}}},
};

// Targets whose formulas are read back from the text and judged against the model. Together with
// kCodeOf each entry of kTargets is judged at least one way; SystemC is in both maps.
const std::map<std::string, formula_target> kFormulaOf = {
    {"doc", formula_target::doc},         {"LaTeX", formula_target::latex}, {"LUSTRE", formula_target::lustre},
    {"ESTEREL", formula_target::esterel}, {"MIRAL", formula_target::miral}, {"SystemC", formula_target::systemc},
};

// Targets whose files are run in simulation. Their runs are collected first and simulated
// together, one batch per target, at the end of each test.
const std::map<std::string, code_target> kCodeOf = {
    {"C", code_target::c}, {"C#", code_target::csharp}, {"VHDL", code_target::vhdl}, {"SystemC", code_target::systemc},
    {"VHDL-RTL", code_target::vhdl_rtl}};

// Words no LUSTRE, ESTEREL or MIRAL file can use as a name, as the judges
// here know them (kept apart from the writers' own lists).
const std::map<std::string, std::set<std::string>> kReserved = {
    {"LUSTRE", {"and", "assert", "bool", "const", "else", "false", "fby", "if", "int", "let", "node", "not", "or",
                "pre", "real", "returns", "tel", "then", "true", "type", "var", "when", "xor", "current", "function",
                "useless"}},
    {"ESTEREL", {"abort", "and", "await", "do", "each", "else", "emit", "end", "every", "halt", "if", "in", "input",
                 "loop", "module", "not", "nothing", "or", "output", "pause", "present", "run", "signal", "sustain",
                 "then", "tick", "trap", "var", "when", "exit", "pre", "watching"}},
    {"MIRAL", {"and", "or", "not", "module", "end", "local", "Input", "Output", "Register", "Mealy", "Machine"}},
};

// The first character must be a letter, so "_a" and "3" fail while "n__a" passes; the empty name
// fails as well. The casts are needed because isalpha and isalnum are undefined for negative char
// values.
bool letters_digits_underscores(const std::string& n)
{
  if (n.empty() || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Walks the whole tree and keeps the names of its variable nodes; the set absorbs repeats. Names
// carried by nodes of another kind are ignored, so an operator is not taken for a signal.
void variables_of(const formula_tree& f, std::set<std::string>& names)
{
  if (f.kind == formula_tree::variable) names.insert(f.name);
  for (const formula_tree& p : f.parts) variables_of(p, names);
}

// The names that a written LUSTRE, ESTEREL or MIRAL file uses, each one the
// language can take.
std::string reserved_name_used(const std::string& target, const target_run& r)
{
  // Targets without a list return "" at once, which lets the callers ask for any target.
  auto reserved = kReserved.find(target);
  if (reserved == kReserved.end()) return "";
  // The two conditional chains end in MIRAL for whatever is left. That holds because kReserved has
  // just these three keys; a fourth one needs its own branch in both.
  formula_target t = target == "LUSTRE" ? formula_target::lustre
                     : target == "ESTEREL" ? formula_target::esterel
                                           : formula_target::miral;
  const char* ext = target == "LUSTRE" ? ".lus" : target == "ESTEREL" ? ".strl" : ".mi";
  const std::string text = read_file(r.files.dir + "/" + r.files.base + ext);
  // Maps a name of the model to its spelling in the file, as listed in the comment lines at the
  // head. ESTEREL comments start with "%", those of LUSTRE and MIRAL with "--".
  const std::map<std::string, std::string> renamed = head_renamings(text, target == "ESTEREL" ? "%" : "--");
  std::vector<std::string> known = model_names(r.files.model);
  // The reader meets the written spellings, so the model's names are translated before they are
  // handed over: with "tel is written tel_" at the head, the known name becomes tel_.
  for (std::string& n : known) n = spelled_as(renamed, n);
  file_automaton a;
  // A file that cannot be read is reported through the same string as a bad name, so an empty
  // result means both that the file was read and that its names are allowed.
  std::string error = read_formula_file(t, after_head_renamings(text, target == "ESTEREL" ? "%" : "--"), "", known, a);
  if (!error.empty()) return error;
  std::set<std::string> names(a.inputs.begin(), a.inputs.end());
  names.insert(a.outputs.begin(), a.outputs.end());
  // The module's own renaming is kept under the key "module ", with its final space, apart from
  // any signal's name. Without that entry the module is named after the file.
  names.insert(renamed.count("module ") ? renamed.at("module ") : r.files.base);
  for (const file_register& reg : a.registers) names.insert({reg.name, reg.next});
  for (const file_equation& e : a.equations) {
    names.insert(e.name);
    // The names used inside the right-hand sides are collected too, taken from the first reading
    // of the formula; an equation may come without any, hence the test.
    if (!e.readings.empty()) variables_of(e.readings[0], names);
  }
  for (const std::string& n : names) {
    // The node takes an input named useless only when it has no other.
    if (n == "useless" && !a.inputs.empty()) continue;
    // Compared with the written spelling and with letter case kept: "Input" is reserved for MIRAL,
    // "input" is not in its list.
    if (reserved->second.count(n)) return n + " is reserved";
    // MIRAL is exempt because it keeps "@" and a leading "_": a@b and _c are written there
    // unchanged, as the "MIRAL names of old" row below expects.
    if (target != "MIRAL" && !letters_digits_underscores(n)) return n + " is no identifier";
  }
  return "";
}

TEST(AwkwardNames, EveryTargetIsWrittenAndCorrect)
{
  scratch_dir work("names");
  // Filled during the loop and simulated after it, so each seed writes into a directory of its own
  // and none is removed inside the loop.
  std::map<std::string, std::vector<batch_model>> to_simulate;
  std::map<std::string, int> renamed_files;
  random_model_options options;
  options.awkward_names = true;
  // By default seeds 1 to 60 are run. To repeat one failing seed, say 17, set KREVIN_FIRST_SEED to
  // 17 and KREVIN_AWKWARD_SEEDS to 1.
  unsigned seeds = static_cast<unsigned>(env_int("KREVIN_AWKWARD_SEEDS", 60));
  unsigned first = static_cast<unsigned>(env_int("KREVIN_FIRST_SEED", 1));
  for (unsigned seed = first; seed < first + seeds; seed++) {
    random_model rm = make_random_model(seed, options);
    blif_model model;
    std::string error;
    // A model that this reader cannot parse ends the test, as there would be nothing to judge the
    // written files against.
    ASSERT_TRUE(parse_blif_model(rm.blif, model, error)) << seed << ": " << error << "\n" << rm.blif;
    std::string dir = work.path + "/s" + std::to_string(seed);
    run_command("mkdir -p " + shell_quote(dir));
    std::string label = "awkward seed " + std::to_string(seed);
    target_run r = run_every_target(rm.blif, model, dir, rm.name, static_cast<int>(seed % 3), label);

    expect_clean_run(r);
    for (const auto& t : kTargets) {
      for (const std::string& f : t.second.files) EXPECT_NE(read_file(dir + "/" + rm.name + f), "") << label << " " << f;
      // Holds the whole text of the target's first file, not its first line, and hides the seed
      // number of the same name outside this loop.
      const std::string first = read_file(dir + "/" + rm.name + t.second.files[0]);
      // The comment mark must be the target's own or no renaming would be found. The two VHDL
      // targets are left out: they spell awkward names as extended identifiers rather than listing
      // renamings.
      if (t.first != "VHDL" && t.first != "VHDL-RTL" && head_renamings(first, t.first == "ESTEREL" ? "%" : t.first == "LUSTRE" || t.first == "MIRAL" ? "--" : "//").size())
        renamed_files[t.first]++;
      auto formula = kFormulaOf.find(t.first);
      if (formula != kFormulaOf.end())
        EXPECT_EQ(formula_file_fault(r, formula->second), "") << label << " (" << t.first << ")\n" << rm.blif;
      if (kCodeOf.count(t.first)) to_simulate[t.first].push_back(r.files);
      // Asked for every target; those without a list in kReserved answer "".
      EXPECT_EQ(reserved_name_used(t.first, r), "") << label << " (" << t.first << ")";
    }
  }
  for (const auto& s : to_simulate) expect_simulations_agree(kCodeOf.at(s.first), work.path, s.second);
  // Not a vacuous pass: the names make the targets rename.
  for (const auto& t : kTargets) std::cout << t.first << ": " << renamed_files[t.first] << " files renaming\n";
  // The division is between integers: with 60 seeds more than 10 SystemC files must rename, with
  // fewer than 6 seeds at least one.
  EXPECT_GT(renamed_files["SystemC"], static_cast<int>(seeds) / 6);
}

}  // namespace

namespace {

struct name_case
{
  const char* what;
  // Names the written files and the module. The module takes its name from here and not from the
  // .model line: "my-model" with ".model m" inside gives "module my-model is written my_model".
  const char* base;
  const char* blif;
  // Selects which target's file is examined. It is not passed to krevin by the test, which has
  // every target written for each row.
  const char* option;
  const char* renaming;  // the first line of the file; "" when it renames nothing
};

// One rule of one target per row: the file written, renaming as given, and
// then judged like any other file.
const name_case name_cases[] = {
    // C: every name carries the module prefix, so keywords are no clash.
    {"C keywords", "m", ".model m\n.inputs int if\n.outputs return\n.latch if while 1\n.names int while return\n11 1\n.end\n",
     "-c", ""},
    {"C @", "m", ".model m\n.inputs a@b\n.outputs o\n.names a@b o\n1 1\n.end\n", "-c",
     "// a@b is written a_b"},
    {"C function", "m", ".model m\n.inputs a\n.outputs automaton\n.names a automaton\n1 1\n.end\n", "-c",
     "// automaton is written automaton_"},
    {"C node array", "m", ".model m\n.inputs a\n.outputs o\n.names a def_node\n0 1\n.names def_node o\n1 1\n.end\n", "-c",
     "// def_node is written def_node_"},
    {"C companion", "m", ".model m\n.inputs a\n.outputs o\n.latch a r 0\n.latch o rnext 0\n.names r a o\n11 1\n.end\n", "-c",
     "// rnext is written rnext_"},
    {"C module", "my-model", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-c",
     "// module my-model is written my_model"},
    // C#: inputs and outputs are fields of their own name.
    {"C# keyword port", "m", ".model m\n.inputs case\n.outputs o\n.names case o\n1 1\n.end\n", "-cs",
     "// case is written case_"},
    {"C# await", "m", ".model m\n.inputs await\n.outputs o\n.names await o\n1 1\n.end\n", "-cs",
     "// await is written await_"},
    {"C# keyword register", "m", ".model m\n.inputs a\n.outputs o\n.latch a int 1\n.names int o\n0 1\n.end\n", "-cs", ""},
    {"C# value", "m", ".model m\n.inputs value\n.outputs o\n.names value o\n1 1\n.end\n", "-cs",
     "// value is written value_"},
    {"C# property", "m", ".model m\n.inputs a P_a\n.outputs o\n.names a P_a o\n11 1\n.end\n", "-cs",
     "// a is written a_"},
    {"C# method", "m", ".model m\n.inputs a\n.outputs React\n.names a React\n1 1\n.end\n", "-cs",
     "// React is written React_"},
    {"C# class", "m", ".model m\n.inputs m\n.outputs o\n.names m o\n1 1\n.end\n", "-cs",
     "// m is written m_"},
    {"C# module keyword", "class", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-cs",
     "// module class is written class_"},
    {"C# node array", "m", ".model m\n.inputs a\n.outputs o\n.names a def_node\n0 1\n.names def_node o\n1 1\n.end\n",
     "-cs", "// def_node is written def_node_"},
    {"C# port named like the node array", "m", ".model m\n.inputs m_def_node\n.outputs o\n.names m_def_node o\n0 1\n.end\n",
     "-cs", "// m_def_node is written m_def_node_"},
    {"C# output named like the node array", "m", ".model m\n.inputs a\n.outputs m_def_node\n.names a m_def_node\n0 1\n.end\n",
     "-cs", "// m_def_node is written m_def_node_"},
    {"C# local named like the node array", "m", ".model m\n.inputs a\n.outputs o\n.names a m_def_node\n0 1\n.names m_def_node o\n1 1\n.end\n",
     "-cs", ""},
    // The documentation writes names as they are, operator words included;
    // its formulas still read one way only.
    {"doc operator words", "m", ".model m\n.inputs a b c d\n.outputs o\n.latch not and 0\n.names a b c d and or\n00001 1\n00010 1\n00100 1\n00111 1\n01000 1\n01011 1\n01101 1\n01110 1\n10000 1\n10011 1\n10101 1\n10110 1\n11001 1\n11010 1\n11100 1\n11111 1\n"
     ".names or and not\n10 1\n01 1\n.names or o\n1 1\n.end\n", "-doc", ""},
    // LUSTRE, ESTEREL: every name as it is.
    {"LUSTRE keyword", "m", ".model m\n.inputs a\n.outputs o\n.names a tel\n1 1\n.names tel o\n1 1\n.end\n", "-lustre",
     "-- tel is written tel_"},
    {"LUSTRE underscore", "m", ".model m\n.inputs _a\n.outputs o\n.names _a o\n1 1\n.end\n", "-lustre",
     "-- _a is written n__a"},
    {"LUSTRE useless", "m", ".model m\n.outputs useless\n.names useless\n1\n.end\n", "-lustre",
     "-- useless is written useless_"},
    {"LUSTRE useless beside inputs", "m", ".model m\n.inputs a\n.outputs useless\n.names a useless\n1 1\n.end\n",
     "-lustre", ""},
    {"LUSTRE module", "node", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-lustre",
     "-- module node is written node_"},
    {"LUSTRE trailing underscores", "m", ".model m\n.inputs a\n.outputs o\n.names a new_n1_\n0 1\n.names new_n1_ o\n1 1\n.end\n",
     "-lustre", ""},
    {"ESTEREL tick", "m", ".model m\n.inputs a\n.outputs tick\n.names a tick\n1 1\n.end\n", "-esterel",
     "% tick is written tick_"},
    {"ESTEREL @", "m", ".model m\n.inputs a\n.outputs o@\n.names a o@\n1 1\n.end\n", "-esterel",
     "% o@ is written o_"},
    {"ESTEREL my_pre", "my_pre", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-esterel",
     "% module my_pre is written my_pre_"},
    {"ESTEREL formal names", "m", ".model m\n.inputs a\n.outputs S\n.latch a preS 0\n.names preS S\n1 1\n.end\n", "-esterel", ""},
    // MIRAL: its own words, and the punctuation the reader has taken only
    // since names may be any printable word; "@" and a leading "_" stay.
    {"MIRAL operator", "m", ".model m\n.inputs a\n.outputs or\n.names a or\n1 1\n.end\n", "-mi",
     "-- or is written or_"},
    {"MIRAL names of old", "m", ".model m\n.inputs a@b _c @d\n.outputs o\n.names a@b _c @d o\n111 1\n.end\n", "-mi",
     ""},
    {"MIRAL punctuation", "m", ".model m\n.inputs a@b a[1]\n.outputs o\n.names a@b a[1] o\n11 1\n.end\n", "-mi",
     "-- a[1] is written a_1_"},
    // The punctuation of published names, names that meet once mapped, and
    // digits alone.
    {"C punctuation", "m", ".model m\n.inputs a[3] a(3) a.3 3 a_3_\n.outputs <o>\n.names a[3] a(3) a.3 3 a_3_ <o>\n11111 1\n.end\n",
     "-c", "// 3 is written n_3"},
    {"SystemC port names", "m", ".model m\n.inputs clk reset $x\n.outputs m_thread\n.names clk reset $x m_thread\n111 1\n.end\n",
     "-systemc", "// $x is written _x"},
    {"C# names equal up to case", "m", ".model m\n.inputs A a b{1} b/1\n.outputs o*\n.names A a b{1} b/1 o*\n1111 1\n.end\n",
     "-cs", "// b/1 is written b_1"},
};

TEST(NameRules, EachTargetRenamesWhatItsLanguageRequires)
{
  scratch_dir work("name-rules");
  std::map<std::string, std::vector<batch_model>> to_simulate;
  // Numbers the directories, since the labels in c.what hold spaces and characters such as "#" and
  // "@".
  int k = 0;
  for (const name_case& c : name_cases) {
    SCOPED_TRACE(c.what);
    std::string dir = work.path + "/c" + std::to_string(k++);
    run_command("mkdir -p " + shell_quote(dir));
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(c.blif, model, error)) << error;
    // All targets are written and expect_clean_run looks at the run as a whole, so a row about one
    // language also has to get through the other writers.
    target_run r = run_every_target(c.blif, model, dir, c.base, 0, std::string(c.what));
    expect_clean_run(r);
    // Turns the option into a key of kTargets. Whatever is not listed falls through to MIRAL, so a
    // row with a new option needs a branch here, or the wrong file would be examined.
    std::string target = c.option == std::string("-c")     ? "C"
                         : c.option == std::string("-cs")  ? "C#"
                         : c.option == std::string("-systemc") ? "SystemC"
                         : c.option == std::string("-lustre") ? "LUSTRE"
                         : c.option == std::string("-esterel") ? "ESTEREL"
                         : c.option == std::string("-doc")     ? "doc"
                                                               : "MIRAL";
    const std::string text = read_file(dir + "/" + std::string(c.base) + kTargets.at(target).files[0]);
    const std::string first = text.substr(0, text.find('\n'));
    // A non-empty renaming must be the very first line; further renamings below it are not
    // compared. An empty one demands that no renaming is listed at all: the counts for the three
    // comment marks are added, so the row need not say which mark its target uses.
    if (*c.renaming)
      EXPECT_EQ(first, c.renaming);
    else
      EXPECT_EQ(head_renamings(text, "//").size() + head_renamings(text, "--").size() + head_renamings(text, "%").size(), 0u) << first;
    if (kFormulaOf.count(target)) {
      EXPECT_EQ(formula_file_fault(r, kFormulaOf.at(target)), "");
      EXPECT_EQ(reserved_name_used(target, r), "");
    }
    if (kCodeOf.count(target)) to_simulate[target].push_back(r.files);
  }
  for (const auto& s : to_simulate) expect_simulations_agree(kCodeOf.at(s.first), work.path, s.second);
}

}  // namespace

namespace {

// Searched as a set of single characters; the doubled backslash is one backslash. It decides which
// names of the pool are taken first.
const char* const kLatexTrouble = "_@$%&#{}\\^~";

// The LaTeX document of a model whose every name is awkward still builds.
TEST(AwkwardNames, LatexDocumentBuilds)
{
  if (run_command("command -v pdflatex").exit_code != 0) GTEST_SKIP() << "no pdflatex";
  std::vector<std::string> pool = awkward_name_pool("doc");
  std::string inputs, body;
  // Names with "_", "@" and the characters LaTeX reserves first: they are
  // what LaTeX could stumble on.
  std::vector<std::string> names;
  // All names with such a character are taken, with no upper limit. "doc" is left out since it is
  // the model's own name.
  for (const std::string& n : pool)
    if (n.find_first_of(kLatexTrouble) != std::string::npos && n != "doc") names.push_back(n);
  // Fills up with ordinary awkward names until there are 60; adds nothing when the first pass
  // already found that many.
  for (const std::string& n : pool)
    if (names.size() < 60 && n.find_first_of(kLatexTrouble) == std::string::npos && n != "doc") names.push_back(n);
  // The positions fix the roles: names 0 to 9 are inputs, 10 and 11 outputs, and those from 12 on
  // internal signals. The pool must therefore yield at least 12 names.
  for (size_t i = 0; i < 10; i++) inputs += " " + names[i];
  std::string outputs = " " + names[10] + " " + names[11];
  // A chain through every other name, registers among them.
  std::string previous = names[0];
  // Each signal is driven once, from the signal before it, so there is no cycle. Every fifth is a
  // register (15, 20, 25 and so on); the others are "previous AND NOT an input", where i % 10
  // stays within the ten inputs. For i = 12 that is names[0] AND NOT names[2].
  for (size_t i = 12; i < names.size(); i++) {
    if (i % 5 == 0) {
      body += ".latch " + previous + " " + names[i] + " 1\n";
    } else {
      body += ".names " + previous + " " + names[i % 10] + " " + names[i] + "\n10 1\n";
    }
    previous = names[i];
  }
  // The end of the chain drives the first output, which makes it depend on the names in between;
  // the second output is the inverse of names[1].
  body += ".names " + previous + " " + names[10] + "\n1 1\n.names " + names[1] + " " + names[11] + "\n0 1\n";
  std::string blif = ".model doc\n.inputs" + inputs + "\n.outputs" + outputs + "\n" + body + ".end\n";
  scratch_dir work("latex-names");
  write_file(work.path + "/doc.blif", blif);
  run_result r = run_krevin({"doc", "-latex", "-O2"}, work.path);
  ASSERT_EQ(r.exit_code, 0) << r.err << blif;
  // nonstopmode keeps pdflatex from waiting for an answer at the terminal, and halt-on-error turns
  // the first error into a failing exit code.
  run_result tex = run_command("pdflatex -interaction=nonstopmode -halt-on-error doc.tex", work.path);
  // Prints the last 3,000 characters, where the error stands; the size test keeps the unsigned
  // subtraction from wrapping on a shorter output.
  EXPECT_EQ(tex.exit_code, 0) << tex.out.substr(tex.out.size() > 3000 ? tex.out.size() - 3000 : 0) << "\n" << blif;
}

}  // namespace

// Every writer spells names for its own file and leaves the model as read:
// the automaton's names, the manager's names, its look-up by name and its
// renderers' table are the same after each writer, and each writer's text
// the same on a second call.
TEST(AwkwardNames, WritersLeaveTheModelsNamesAsRead)
{
  // The lists pair by position: register "int" has the next state "n[0]", and "q.1" has "intnext".
  // The latter has the form of the companion name that C derives from a register, like rnext for r
  // in the "C companion" row.
  std::list<String> regs{"int", "q.1"}, nexts{"n[0]", "intnext"};
  std::set<String> ins{"a.b", "reset", "value"}, outs{"y$", "not"}, locs{"t t", "NULL"};
  b_autom_dec* d = new b_autom_dec(regs, nexts, ins, outs, locs);
  bddpp_manager* m = d->manager_associe();
  Bddexpressionwood* w = d->wood_associee();
  auto v = [&](const char* n) { return m->Bdd_var_by_name(n); };
  // The pointers are dropped; the equations reach the automaton through w. They read: "t t" = a.b
  // AND int, NULL = reset XOR q.1, y$ = "t t" OR value, not = NOT NULL, n[0] = y$, intnext = not
  // AND int. Each local and output is defined before another equation uses it.
  new Bddexpression(w, v("t t"), m->Bdd_and(v("a.b"), v("int")), 0, 0);
  new Bddexpression(w, v("NULL"), m->Bdd_xor(v("reset"), v("q.1")), 0, 0);
  new Bddexpression(w, v("y$"), m->Bdd_or(v("t t"), v("value")), 0, 0);
  new Bddexpression(w, v("not"), m->Bdd_not(v("NULL")), 0, 0);
  new Bddexpression(w, v("n[0]"), v("y$"), 0, 0);
  new Bddexpression(w, v("intnext"), m->Bdd_and(v("not"), v("int")), 0, 0);
  int init[] = {1, 0};
  b_automaton* a = new b_automaton(d, init, m->Bdd_one(), m->Bdd_zero());
  a->sort();
  // Copies of the strings, not pointers into the manager, so a name changed in place shows up as a
  // difference. They are taken after sort(), which leaves the writers as the only calls between
  // the copy and the comparison.
  const std::vector<String> names_before(m->var_names.begin(), m->var_names.begin() + m->nb_vars);
  auto names_of_group = [](const String* g, int n) { return std::vector<String>(g, g + n); };
  // Registers and next states are two arrays of the same length, nb_state_vars. The automaton
  // holds these names apart from the manager's, so they need a check of their own.
  const auto inputs = names_of_group(a->input_names, a->nb_inputs), outputs = names_of_group(a->output_names, a->nb_outputs),
             registers = names_of_group(a->state_var_names, a->nb_state_vars),
             next_states = names_of_group(a->next_state_var_names, a->nb_state_vars),
             locals = names_of_group(a->local_names, a->nb_locals);
  using one_file = std::function<void(std::ostream&)>;
  // Takes the second stream that the C and SystemC writers ask for. It gathers the text of all
  // their calls and is not compared.
  std::ostringstream spare;
  // Gives every writer the same one-stream form so that one loop can run them all. They share the
  // automaton a, so whatever one writer changed would be seen by the next; that is why the state
  // is checked after each of them.
  const std::map<std::string, one_file> writers = {
      {"C", [&](std::ostream& o) { a->C_put(o, spare, 1, "m"); }},
      {"C#", [&](std::ostream& o) { a->CSHARP_put(o, 1, "m"); }},
      {"VHDL", [&](std::ostream& o) { a->VHDL_put(o, 1, "m"); }},
      {"SystemC", [&](std::ostream& o) { a->SYSTEMC_put(o, spare, 1, "m"); }},
      {"LUSTRE", [&](std::ostream& o) { a->LUSTRE_put(o, 1, "m"); }},
      {"ESTEREL", [&](std::ostream& o) { a->ESTEREL_put(o, 1, "m"); }},
      {"MIRAL", [&](std::ostream& o) { a->MI_put(o, 1, "m"); }},
      {"LaTeX", [&](std::ostream& o) { a->LATEX_put(o, 1, "m"); }},
      {"Verilog", [&](std::ostream& o) { a->VERILOG_put(o, 1, "m"); }},
      {"VHDL-RTL", [&](std::ostream& o) { a->VHDL_RTL_put(o, 1, "m"); }},
  };
  for (const auto& writer : writers) {
    std::ostringstream first, second;
    writer.second(first);
    // The second call starts from what the first one left behind, so a name or table altered on
    // the way would change this text.
    writer.second(second);
    EXPECT_EQ(first.str(), second.str()) << writer.first;
    // Shows that these writers did rename a.b, without which finding the model's names unchanged
    // would prove little. The text starts after the comment mark, so it fits "//", "--" and "%"
    // alike. The four targets excluded are not expected to list this renaming.
    if (writer.first != "VHDL" && writer.first != "LaTeX" && writer.first != "Verilog" && writer.first != "VHDL-RTL")
      EXPECT_NE(first.str().find(" a.b is written a_b"), std::string::npos) << writer.first;
    EXPECT_EQ(std::vector<String>(m->var_names.begin(), m->var_names.begin() + m->nb_vars), names_before)
        << writer.first;
    // The look-up must still find each name as read and lead to the variable's current index; the
    // names alone could be intact while the table behind the look-up holds written spellings.
    for (int32_t id = 0; id < m->nb_vars; id++)
      EXPECT_EQ(m->Index_var_by_name(names_before[id]), m->index_of_id[id]) << writer.first;
    // A writer has to reset this pointer before it returns, or the manager would still refer to
    // the spellings of a file that is finished.
    EXPECT_EQ(m->spelling, nullptr) << writer.first;
    EXPECT_EQ(names_of_group(a->input_names, a->nb_inputs), inputs) << writer.first;
    EXPECT_EQ(names_of_group(a->output_names, a->nb_outputs), outputs) << writer.first;
    EXPECT_EQ(names_of_group(a->state_var_names, a->nb_state_vars), registers) << writer.first;
    EXPECT_EQ(names_of_group(a->next_state_var_names, a->nb_state_vars), next_states) << writer.first;
    EXPECT_EQ(names_of_group(a->local_names, a->nb_locals), locals) << writer.first;
  }
}

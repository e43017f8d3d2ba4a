// Names a target language does not take as they are: keywords, names a
// target adds itself, "@", the rules on "_", names equal up to letter case.
// Every target either stays correct (VHDL spells them as extended
// identifiers) or writes nothing and says which name it refuses.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "tests/support/all_targets.h"
#include "tests/support/random_model.h"

namespace {

struct target_files
{
  const char* refusal;  // how the target's refusal starts on the error stream
  std::vector<std::string> files;
};

const std::map<std::string, target_files> kTargets = {
    {"C", {"C target not written: ", {".c", ".h"}}},
    {"C#", {"C# target not written: ", {".cs"}}},
    {"VHDL", {"VHDL target not written: ", {".vhd"}}},
    {"SystemC", {"SystemC target not written: ", {"_sc.cc", "_sc.h"}}},
    {"LUSTRE", {"LUSTRE target not written: ", {".lus"}}},
    {"ESTEREL", {"ESTEREL target not written: ", {".strl"}}},
    {"MIRAL", {"MIRAL target not written: ", {".mi"}}},
    {"doc", {"doc target not written: ", {".doc"}}},
    {"LaTeX", {"LaTeX target not written: ", {".tex"}}},
};

const std::map<std::string, formula_target> kFormulaOf = {
    {"doc", formula_target::doc},         {"LaTeX", formula_target::latex}, {"LUSTRE", formula_target::lustre},
    {"ESTEREL", formula_target::esterel}, {"MIRAL", formula_target::miral}, {"SystemC", formula_target::systemc},
};

const std::map<std::string, code_target> kCodeOf = {
    {"C", code_target::c}, {"C#", code_target::csharp}, {"VHDL", code_target::vhdl}, {"SystemC", code_target::systemc}};

// The line of the error stream that starts with prefix, or "".
std::string line_starting(const std::string& text, const std::string& prefix)
{
  std::string::size_type at = text.find(prefix);
  if (at == std::string::npos || (at > 0 && text[at - 1] != '\n')) return "";
  return text.substr(at, text.find('\n', at) - at);
}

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

bool letters_digits_underscores(const std::string& n)
{
  if (n.empty() || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  for (char c : n)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

void variables_of(const formula_tree& f, std::set<std::string>& names)
{
  if (f.kind == formula_tree::variable) names.insert(f.name);
  for (const formula_tree& p : f.parts) variables_of(p, names);
}

// The names that a written LUSTRE, ESTEREL or MIRAL file uses, each one the
// language can take.
std::string reserved_name_used(const std::string& target, const target_run& r)
{
  auto reserved = kReserved.find(target);
  if (reserved == kReserved.end()) return "";
  formula_target t = target == "LUSTRE" ? formula_target::lustre
                     : target == "ESTEREL" ? formula_target::esterel
                                           : formula_target::miral;
  const char* ext = target == "LUSTRE" ? ".lus" : target == "ESTEREL" ? ".strl" : ".mi";
  file_automaton a;
  std::string error = read_formula_file(t, read_file(r.files.dir + "/" + r.files.base + ext), "",
                                        model_names(r.files.model), a);
  if (!error.empty()) return error;
  std::set<std::string> names(a.inputs.begin(), a.inputs.end());
  names.insert(a.outputs.begin(), a.outputs.end());
  names.insert(r.files.base);
  for (const file_register& reg : a.registers) names.insert({reg.name, reg.next});
  for (const file_equation& e : a.equations) {
    names.insert(e.name);
    if (!e.readings.empty()) variables_of(e.readings[0], names);
  }
  for (const std::string& n : names) {
    // The node takes an input named useless only when it has no other.
    if (n == "useless" && !a.inputs.empty()) continue;
    if (reserved->second.count(n)) return n + " is reserved";
    if (target != "MIRAL" && !letters_digits_underscores(n)) return n + " is no identifier";
  }
  return "";
}

// Whether the refusal names one of the names (whole word).
bool names_one_of(const std::string& line, const std::vector<std::string>& names)
{
  for (const std::string& n : names) {
    std::string::size_type at = line.find(" " + n + " ");
    if (at != std::string::npos) return true;
  }
  return false;
}

TEST(AwkwardNames, EveryTargetIsCorrectOrRefusesNamingTheName)
{
  scratch_dir work("names");
  std::map<std::string, std::vector<batch_model>> to_simulate;
  std::map<std::string, int> refused, written;
  random_model_options options;
  options.awkward_names = true;
  unsigned seeds = static_cast<unsigned>(env_int("KREVIN_AWKWARD_SEEDS", 60));
  unsigned first = static_cast<unsigned>(env_int("KREVIN_FIRST_SEED", 1));
  for (unsigned seed = first; seed < first + seeds; seed++) {
    random_model rm = make_random_model(seed, options);
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(rm.blif, model, error)) << seed << ": " << error << "\n" << rm.blif;
    std::string dir = work.path + "/s" + std::to_string(seed);
    run_command("mkdir -p " + shell_quote(dir));
    std::string label = "awkward seed " + std::to_string(seed);
    target_run r = run_every_target(rm.blif, model, dir, rm.name, static_cast<int>(seed % 3), label);
    std::vector<std::string> names = model_names(model);
    names.push_back(rm.name);

    std::string lustre_line = "nb_var locale detecte: " + std::to_string(local_count(model)) + "\n";
    EXPECT_EQ(r.run.exit_code, 0) << label << "\n" << r.run.err;
    std::string rest = r.run.err;
    bool lustre_refused = !line_starting(rest, kTargets.at("LUSTRE").refusal).empty();
    EXPECT_EQ(r.run.out, lustre_refused ? "" : lustre_line) << label;
    for (const std::string& fixed : {std::string("parsing terminated ...\n"), lustre_refused ? "" : lustre_line}) {
      if (fixed.empty()) continue;
      std::string::size_type at = rest.find(fixed);
      EXPECT_NE(at, std::string::npos) << label << ": no line " << fixed;
      if (at != std::string::npos) rest.erase(at, fixed.size());
    }
    for (const auto& t : kTargets) {
      std::string refusal = line_starting(rest, t.second.refusal);
      if (!refusal.empty()) {
        refused[t.first]++;
        rest.erase(rest.find(refusal), refusal.size() + 1);
        EXPECT_TRUE(names_one_of(refusal, names)) << label << ": " << refusal;
        for (const std::string& f : t.second.files) EXPECT_EQ(read_file(dir + "/" + rm.name + f), "") << label << " " << f;
        continue;
      }
      written[t.first]++;
      auto formula = kFormulaOf.find(t.first);
      if (formula != kFormulaOf.end())
        EXPECT_EQ(formula_file_fault(r, formula->second), "") << label << " (" << t.first << ")\n" << rm.blif;
      if (kCodeOf.count(t.first)) to_simulate[t.first].push_back(r.files);
      EXPECT_EQ(reserved_name_used(t.first, r), "") << label << " (" << t.first << ")";
    }
    EXPECT_EQ(rest, "") << label << ": lines no target explains";
  }
  for (const auto& s : to_simulate) expect_simulations_agree(kCodeOf.at(s.first), work.path, s.second);
  // Not a vacuous pass: the names make some targets refuse, and others write.
  for (const auto& t : kTargets) std::cout << t.first << ": " << written[t.first] << " written, " << refused[t.first] << " refused\n";
  EXPECT_GT(written["VHDL"], static_cast<int>(seeds) * 5 / 6);
  EXPECT_GT(refused["SystemC"], static_cast<int>(seeds) / 6);
}

}  // namespace

namespace {

struct name_case
{
  const char* what;
  const char* base;
  const char* blif;
  const char* option;
  const char* refusal;  // the whole line on the error stream; "" when the target writes its file
};

// One rule of one target per row: refused with the line given, or written
// and then judged like any other file.
const name_case name_cases[] = {
    // C: every name carries the module prefix, so keywords are no clash.
    {"C keywords", "m", ".model m\n.inputs int if\n.outputs return\n.latch if while 1\n.names int while return\n11 1\n.end\n",
     "-c", ""},
    {"C @", "m", ".model m\n.inputs a@b\n.outputs o\n.names a@b o\n1 1\n.end\n", "-c",
     "C target not written: the signal name a@b is not a C identifier"},
    {"C function", "m", ".model m\n.inputs a\n.outputs automaton\n.names a automaton\n1 1\n.end\n", "-c",
     "C target not written: the signal name automaton is a name the C target uses itself"},
    {"C node array", "m", ".model m\n.inputs a\n.outputs o\n.names a def_node\n0 1\n.names def_node o\n1 1\n.end\n", "-c",
     "C target not written: the signal name def_node is a name the C target uses itself"},
    {"C companion", "m", ".model m\n.inputs a\n.outputs o\n.latch a r 0\n.latch o rnext 0\n.names r a o\n11 1\n.end\n", "-c",
     "C target not written: the signal name rnext is a name the C target uses itself (the companion of register r)"},
    {"C module", "my-model", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-c",
     "C target not written: the module name my-model is not a C identifier"},
    // C#: inputs and outputs are fields of their own name.
    {"C# keyword port", "m", ".model m\n.inputs case\n.outputs o\n.names case o\n1 1\n.end\n", "-cs",
     "C# target not written: the signal name case is a C# keyword"},
    {"C# await", "m", ".model m\n.inputs await\n.outputs o\n.names await o\n1 1\n.end\n", "-cs",
     "C# target not written: the signal name await is a C# keyword"},
    {"C# keyword register", "m", ".model m\n.inputs a\n.outputs o\n.latch a int 1\n.names int o\n0 1\n.end\n", "-cs", ""},
    {"C# value", "m", ".model m\n.inputs value\n.outputs o\n.names value o\n1 1\n.end\n", "-cs",
     "C# target not written: the signal name value is the argument of the class's property setters"},
    {"C# property", "m", ".model m\n.inputs a P_a\n.outputs o\n.names a P_a o\n11 1\n.end\n", "-cs",
     "C# target not written: the signal name a is a name the C# target uses itself (P_a)"},
    {"C# method", "m", ".model m\n.inputs a\n.outputs React\n.names a React\n1 1\n.end\n", "-cs",
     "C# target not written: the signal name React is a name the C# target uses itself (React)"},
    {"C# class", "m", ".model m\n.inputs m\n.outputs o\n.names m o\n1 1\n.end\n", "-cs",
     "C# target not written: the signal name m is a name the C# target uses itself (m)"},
    {"C# module keyword", "class", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-cs",
     "C# target not written: the module name class is a C# keyword"},
    {"C# node array", "m", ".model m\n.inputs a\n.outputs o\n.names a def_node\n0 1\n.names def_node o\n1 1\n.end\n",
     "-cs", "C# target not written: the signal name def_node is a name the C# target uses itself"},
    {"C# port named like the node array", "m", ".model m\n.inputs m_def_node\n.outputs o\n.names m_def_node o\n0 1\n.end\n",
     "-cs", "C# target not written: the signal name m_def_node is a name the C# target uses itself"},
    {"C# output named like the node array", "m", ".model m\n.inputs a\n.outputs m_def_node\n.names a m_def_node\n0 1\n.end\n",
     "-cs", "C# target not written: the signal name m_def_node is a name the C# target uses itself"},
    {"C# local named like the node array", "m", ".model m\n.inputs a\n.outputs o\n.names a m_def_node\n0 1\n.names m_def_node o\n1 1\n.end\n",
     "-cs", ""},
    // The documentation writes names as they are, operator words included;
    // its formulas still read one way only.
    {"doc operator words", "m", ".model m\n.inputs a b c d\n.outputs o\n.latch not and 0\n.names a b c d and or\n00001 1\n00010 1\n00100 1\n00111 1\n01000 1\n01011 1\n01101 1\n01110 1\n10000 1\n10011 1\n10101 1\n10110 1\n11001 1\n11010 1\n11100 1\n11111 1\n"
     ".names or and not\n10 1\n01 1\n.names or o\n1 1\n.end\n", "-doc", ""},
    // LUSTRE, ESTEREL: every name as it is.
    {"LUSTRE keyword", "m", ".model m\n.inputs a\n.outputs o\n.names a tel\n1 1\n.names tel o\n1 1\n.end\n", "-lustre",
     "LUSTRE target not written: the signal name tel is a LUSTRE keyword"},
    {"LUSTRE underscore", "m", ".model m\n.inputs _a\n.outputs o\n.names _a o\n1 1\n.end\n", "-lustre",
     "LUSTRE target not written: the signal name _a is not a LUSTRE identifier"},
    {"LUSTRE useless", "m", ".model m\n.outputs useless\n.names useless\n1\n.end\n", "-lustre",
     "LUSTRE target not written: the signal name useless is a name the LUSTRE target uses itself"},
    {"LUSTRE useless beside inputs", "m", ".model m\n.inputs a\n.outputs useless\n.names a useless\n1 1\n.end\n",
     "-lustre", ""},
    {"LUSTRE module", "node", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-lustre",
     "LUSTRE target not written: the module name node is a LUSTRE keyword"},
    {"LUSTRE trailing underscores", "m", ".model m\n.inputs a\n.outputs o\n.names a new_n1_\n0 1\n.names new_n1_ o\n1 1\n.end\n",
     "-lustre", ""},
    {"ESTEREL tick", "m", ".model m\n.inputs a\n.outputs tick\n.names a tick\n1 1\n.end\n", "-esterel",
     "ESTEREL target not written: the signal name tick is an ESTEREL keyword"},
    {"ESTEREL @", "m", ".model m\n.inputs a\n.outputs o@\n.names a o@\n1 1\n.end\n", "-esterel",
     "ESTEREL target not written: the signal name o@ is not an ESTEREL identifier"},
    {"ESTEREL my_pre", "my_pre", ".model m\n.inputs a\n.outputs o\n.names a o\n1 1\n.end\n", "-esterel",
     "ESTEREL target not written: the module name my_pre is a name the ESTEREL target uses itself"},
    {"ESTEREL formal names", "m", ".model m\n.inputs a\n.outputs S\n.latch a preS 0\n.names preS S\n1 1\n.end\n", "-esterel", ""},
    // MIRAL: only its own words.
    {"MIRAL operator", "m", ".model m\n.inputs a\n.outputs or\n.names a or\n1 1\n.end\n", "-mi",
     "MIRAL target not written: the signal name or is a word of the MIRAL module itself"},
    {"MIRAL other names", "m", ".model m\n.inputs a@b _c\n.outputs o\n.names a@b _c o\n11 1\n.end\n", "-mi", ""},
};

TEST(NameRules, EachTargetWritesOrRefusesAsItsLanguageRequires)
{
  scratch_dir work("name-rules");
  std::map<std::string, std::vector<batch_model>> to_simulate;
  int k = 0;
  for (const name_case& c : name_cases) {
    SCOPED_TRACE(c.what);
    std::string dir = work.path + "/c" + std::to_string(k++);
    run_command("mkdir -p " + shell_quote(dir));
    blif_model model;
    std::string error;
    ASSERT_TRUE(parse_blif_model(c.blif, model, error)) << error;
    target_run r = run_every_target(c.blif, model, dir, c.base, 0, std::string(c.what));
    EXPECT_EQ(r.run.exit_code, 0) << r.run.err;
    std::string target = c.option == std::string("-c")     ? "C"
                         : c.option == std::string("-cs")  ? "C#"
                         : c.option == std::string("-lustre") ? "LUSTRE"
                         : c.option == std::string("-esterel") ? "ESTEREL"
                         : c.option == std::string("-doc")     ? "doc"
                                                               : "MIRAL";
    std::string line = line_starting(r.run.err, kTargets.at(target).refusal);
    EXPECT_EQ(line, c.refusal);
    std::string file = std::string(c.base) + kTargets.at(target).files[0];
    if (*c.refusal) {
      EXPECT_EQ(read_file(dir + "/" + file), "");
      continue;
    }
    EXPECT_NE(read_file(dir + "/" + file), "");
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

// The LaTeX document of a model whose every name is awkward still builds.
TEST(AwkwardNames, LatexDocumentBuilds)
{
  if (run_command("command -v pdflatex").exit_code != 0) GTEST_SKIP() << "no pdflatex";
  std::vector<std::string> pool = awkward_name_pool("doc");
  std::string inputs, body;
  // Names with "_" and "@" first: they are what LaTeX could stumble on.
  std::vector<std::string> names;
  for (const std::string& n : pool)
    if (n.find_first_of("_@") != std::string::npos && n != "doc") names.push_back(n);
  for (const std::string& n : pool)
    if (names.size() < 60 && n.find_first_of("_@") == std::string::npos && n != "doc") names.push_back(n);
  for (size_t i = 0; i < 10; i++) inputs += " " + names[i];
  std::string outputs = " " + names[10] + " " + names[11];
  // A chain through every other name, registers among them.
  std::string previous = names[0];
  for (size_t i = 12; i < names.size(); i++) {
    if (i % 5 == 0) {
      body += ".latch " + previous + " " + names[i] + " 1\n";
    } else {
      body += ".names " + previous + " " + names[i % 10] + " " + names[i] + "\n10 1\n";
    }
    previous = names[i];
  }
  body += ".names " + previous + " " + names[10] + "\n1 1\n.names " + names[1] + " " + names[11] + "\n0 1\n";
  std::string blif = ".model doc\n.inputs" + inputs + "\n.outputs" + outputs + "\n" + body + ".end\n";
  scratch_dir work("latex-names");
  write_file(work.path + "/doc.blif", blif);
  run_result r = run_krevin({"doc", "-latex", "-O2"}, work.path);
  ASSERT_EQ(r.exit_code, 0) << r.err << blif;
  run_result tex = run_command("pdflatex -interaction=nonstopmode -halt-on-error doc.tex", work.path);
  EXPECT_EQ(tex.exit_code, 0) << tex.out.substr(tex.out.size() > 3000 ? tex.out.size() - 3000 : 0) << "\n" << blif;
}

}  // namespace

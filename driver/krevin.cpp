// Entry of the program: the command line, the derived file names, then the
// run from the BLIF file to the generated files.
#include "driver/krevin.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <signal.h>

#include "automaton/b_automaton.h"
#include "blif/lex_blif.h"
#include "blif/parse_blif.h"
#include "base/Stringpp.h"
#include "driver/formspp.h"
#include "driver/model_checks.h"
#include "driver/heap.h"
#include "driver/output_file.h"
#include "base/process.h"

static const String version = "1.0.0";

static const String missing_name_text =
    "missing input filename in parameter !\n\nsyntax :\n\n"
    "   krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-mi] [-c] [-cs] [-systemc] [-vhdl] [-doc] [-latex]"
    " [-dot] [-verilog] [-csim]"
    "\n\n\n   or krevin -v\n\n   or krevin -h";

static const String help_banner = "        krevin: target generation from blif\n        version ";

static const String help_usage =
    "\n\n"
    "   syntax:\n"
    "\n"
    "         krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-c] [-cs] [-vhdl] [-systemc] [-doc] [-latex]"
    " [-dot] [-verilog] [-csim]\n"
    "\n"
    "\n"
    "         or krevin -v\n"
    "\n"
    "         or krevin -h\n"
    "\n"
    "   options:\n"
    "\n"
    "      -h, --help : this help\n"
    "\n"
    "      -v, --version : version\n"
    "\n"
    "      -Ox : optimisation level of the genereted code (x=0: no, x=2: better)\n"
    "\n"
    "      -O3 : irredundant sums of products, in a time bounded by the size of the diagrams\n"
    "\n"
    "      -awaited : export the awaited inputs\n"
    "\n"
    "      -bac : generate a ba file of boolean equations for the BAC analyser\n"
    "\n"
    "      -lustre : generate a LUSTRE node with an equivalent behavior\n"
    "\n"
    "      -esterel : genere an ESTEREL module with an equivalent behavior\n"
    "\n"
    "      -mi : generate a MIRAL module with an equivalent behavior\n"
    "\n"
    "      -c : generate a c function with include\n"
    "\n"
    "      -cs : generate a CSharp file\n"
    "\n"
    "      -vhdl : generate a vhdl file\n"
    "\n"
    "      -systemc : generate a SystemC file with include\n"
    "\n"
    "      -doc : generate an human readable file\n"
    "\n"
    "      -latex : generate a doc file in latex format\n"
    "\n"
    "      -dot : generate a graphviz drawing of the shared BDD\n"
    "\n"
    "      -verilog : generate a synthesizable Verilog module\n"
    "\n"
    "      -csim : generate a C simulation model of 64 stimuli per step";

// Target switches in the order in which options are compared and targets written.
enum target_switch { t_awaited, t_bac, t_lustre, t_esterel, t_mi, t_c, t_cs, t_vhdl, t_systemc, t_doc, t_latex,
                     t_dot, t_verilog, t_csim, nb_switches };

static const char* const switch_options[nb_switches] = {"-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c",
                                                        "-cs", "-vhdl", "-systemc", "-doc", "-latex", "-dot",
                                                        "-verilog", "-csim"};

// Optimisation levels: "-O" followed by the level.
static const int nb_levels = 4;
static const char* const level_options[nb_levels] = {"-O0", "-O1", "-O2", "-O3"};

struct run_settings
{
  String base;
  bool on[nb_switches] = {};
  bool no_target = true;  // no switch but "-awaited" given
  int level = 0;
  String blif_name, log_name;
};

// The targets in the order in which they are written: the switch, the
// extensions of the files (source before header), the writer of one file or
// of two, and the level the writer gets when it is not the run's.
using one_file_writer = void (b_automaton::*)(std::ostream&, int, const String&);
using two_file_writer = void (b_automaton::*)(std::ostream&, std::ostream&, int, const String&);

struct target
{
  target_switch option;
  const char* extensions[2];
  one_file_writer write_one;
  two_file_writer write_two;
  int fixed_level;  // -1: the run's level
};

static const target targets[] = {
    {t_bac, {".ba"}, &b_automaton::BAC_put, nullptr, -1},
    {t_lustre, {".lus"}, &b_automaton::LUSTRE_put, nullptr, -1},
    {t_esterel, {".strl"}, &b_automaton::ESTEREL_put, nullptr, -1},
    {t_mi, {".mi"}, &b_automaton::MI_put, nullptr, -1},
    {t_c, {".c", ".h"}, nullptr, &b_automaton::C_put, -1},
    {t_cs, {".cs"}, &b_automaton::CSHARP_put, nullptr, -1},
    {t_vhdl, {".vhd"}, &b_automaton::VHDL_put, nullptr, 1},  // always std_logic
    {t_systemc, {"_sc.cc", "_sc.h"}, nullptr, &b_automaton::SYSTEMC_put, -1},
    {t_doc, {".doc"}, &b_automaton::DOC_put, nullptr, -1},
    {t_latex, {".tex"}, &b_automaton::LATEX_put, nullptr, -1},
    {t_dot, {".dot"}, &b_automaton::DOT_put, nullptr, -1},
    {t_verilog, {".v"}, &b_automaton::VERILOG_put, nullptr, -1},
    {t_csim, {"_sim.c", "_sim.h"}, nullptr, &b_automaton::CSIM_put, 3},  // irredundant covers
};

// The output files of the run, while their writers run. A fatal error ends
// the process through std::exit, which calls flush_outputs: each file then
// holds what its writer wrote before the error.
static output_file* held_outputs[2];

static void flush_outputs()
{
  for (output_file* o : held_outputs)
    if (o && o->is_open()) o->flush();
}

// A run stopped by a signal leaves each file as emptying it at open would
// have: what reached it, and nothing of its old text after that.
static void cut_outputs_and_stop(int signal_number)
{
  for (output_file* o : held_outputs)
    if (o) o->cut();
  raise(signal_number);  // the default action, restored as the handler ran
}

static void cut_outputs_on_signals()
{
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction before;
    if (sigaction(s, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;  // ignored stays ignored
    struct sigaction cut = {};
    cut.sa_handler = cut_outputs_and_stop;
    cut.sa_flags = SA_RESETHAND;
    sigemptyset(&cut.sa_mask);
    sigaction(s, &cut, nullptr);
  }
}

// Forgets the files when the run's frame goes (a harness may unwind it
// instead of ending the process).
struct held_outputs_guard
{
  explicit held_outputs_guard(output_file (&files)[2])
  {
    static bool registered = false;
    if (!registered) {
      registered = std::atexit(flush_outputs) == 0;
      cut_outputs_on_signals();
    }
    held_outputs[0] = &files[0];
    held_outputs[1] = &files[1];
  }
  ~held_outputs_guard() { held_outputs[0] = held_outputs[1] = nullptr; }
};

// Closes the file; a file never created or not fully written is remembered.
static void close_output(output_file& o, const String& file_name, std::list<String>& failed)
{
  if (!o.close()) failed.push_back(file_name);
}

// The most nodes the build under the declared variable order may make
// before another order is tried. A blow-up is a diagram far larger than the
// text it comes from, so the budget grows with the file: 500,000 nodes, or
// four per byte of the file when that is more. Every benchmark circuit
// needs less than a third of that (alu4 at most, 42,507 nodes for 13,949
// bytes; s38417 and its scaled copies about 0.035 per byte), and a build
// that explodes reaches 500,000 in about 3 s. The environment variable
// KREVIN_NODE_BUDGET sets another (tests use a tiny one).
static int32_t build_node_budget(std::uintmax_t input_bytes)
{
  const std::uintmax_t per_byte = 4;
  int32_t budget = 500000;
  if (input_bytes > static_cast<std::uintmax_t>(INT32_MAX) / per_byte)
    budget = INT32_MAX - 1;
  else if (per_byte * input_bytes > static_cast<std::uintmax_t>(budget))
    budget = static_cast<int32_t>(per_byte * input_bytes);
  if (const char* set = std::getenv("KREVIN_NODE_BUDGET")) {
    const long long wanted = std::atoll(set);
    if (wanted > 0 && wanted < INT32_MAX) budget = static_cast<int32_t>(wanted);
  }
  return budget;
}

// Parses the model. When its diagrams pass the node budget in the declared
// variable order, the build is dropped and done again, with no budget, in
// the order that sifting finds for the covers of the file (or, should the
// search give up, in an order where the names the rows test most come first).
static int build_model(class_blif_parser& parser, std::ifstream& input, std::fstream& log, const run_settings& rs,
                       std::uintmax_t input_bytes)
{
  bddpp_manager* m = parser.declaration ? parser.declaration->manager_associe() : nullptr;
  if (m) m->node_budget = build_node_budget(input_bytes);
  int32_t budget = 0;
  try {
    const int result = parser.parse(log, 0);
    if (m) m->node_budget = INT32_MAX;
    return result;
  } catch (const bdd_node_budget_passed& passed) {
    budget = passed.budget;
  }
  // The text for the search, from the file still open (it may be gone by name).
  input.clear();
  input.seekg(0);
  parser.reload_text(input);
  std::vector<String> order = parser.most_valued_first();
  const bool sifted = parser.sifted_order(order);
  std::cerr << "WARNING: " << parser.file_prefix() << "the diagrams passed " << budget
            << " nodes in the declared variable order: built again "
            << (sifted ? "in the order found by sifting" : "with the names the rows test most first") << std::endl;
  parser.declaration->renew_manager(order);
  // The log and the scan start over from the top of the file.
  log.close();
  log.open(rs.log_name.c_str(), std::ios::out | std::ios::trunc);
  input.clear();
  input.seekg(0);
  lex_blif_reset_modes();
  parser.scanner = new blifFlexLexer(&input, &log);
  parser.scanner->yyrestart(&input);
  return parser.parse(log, 0);
}

static int run(const run_settings& rs)
{
  std::ifstream input(rs.blif_name.c_str(), std::ios::in);
  std::fstream log(rs.log_name.c_str(), std::ios::out | std::ios::trunc);
  krevin_set_log(&log);
  if (!input.is_open()) {
    fl_show_Smessages("file " + rs.blif_name + " not found");
    log.close();
    krevin_exit(1);
  }
  std::error_code no_size;
  const std::uintmax_t input_bytes = std::filesystem::file_size(rs.blif_name, no_size);
  if (!no_size) krevin_heap_expect(input_bytes);

  class_blif_parser parser;
  parser.scanner = new blifFlexLexer(&input, &log);
  parser.preparse(rs.blif_name.c_str());
  parser.scanner->yyrestart(&input);
  if (build_model(parser, input, log, rs, no_size ? 0 : input_bytes) != 0) {
    fl_show_Smessages("parsing error in file " + rs.blif_name);
    input.close();
    log.close();
    // A file that does not parse is a failure, whatever the old exit status said.
    krevin_exit(1);
  }
  parser.release_text();

  b_automaton* a = parser.automaton;
  // A model that no target can write soundly stops here, before any file.
  if (!check_signal_roles(*a, std::cerr)) {
    std::cerr << "checking of blif file failed ! aborting ..." << std::endl;
    input.close();
    log.close();
    krevin_exit(1);
  }
  // The computed results of building the model, or of one target, are of
  // little use to the next step, and a large model's table is a megabyte:
  // the ordering and each target start without one.
  auto forget_results = [a] {
    if (a->wood) a->wood->manager->Bdd_forget_results();
  };
  forget_results();
  if (rs.on[t_awaited]) a->export_awaited_inputs();
  warn_combinational_cycles(*a, a->sort(), std::cerr);
  if (a->wood) a->wood->keep_evaluation_order();
  if (rs.no_target)
    std::cerr << "no target option given: only the log " << rs.log_name
              << " is written (krevin -h lists the targets)" << std::endl;

  output_file files[2];
  held_outputs_guard held(files);
  std::list<String> failed;
  for (const target& t : targets) {
    if (!rs.on[t.option]) continue;
    forget_results();
    const int count = t.write_two ? 2 : 1;
    const int level = t.fixed_level >= 0 ? t.fixed_level : rs.level;
    for (int k = 0; k < count; k++) files[k].open(rs.base + t.extensions[k]);
    if (t.write_two)
      (a->*t.write_two)(files[0].stream(), files[1].stream(), level, rs.base);
    else
      (a->*t.write_one)(files[0].stream(), level, rs.base);
    for (int k = 0; k < count; k++) close_output(files[k], rs.base + t.extensions[k], failed);
  }

  input.close();
  log.close();
  if (!failed.empty()) {
    // A target that could not be written must not pass as success.
    String text = "cannot write file(s):";
    for (const String& f : failed) text += "\n" + f;
    fl_show_Smessages(text);
    krevin_exit(1);
  }
  krevin_exit(0);
}

static String unknown_option_text(const String& arg)
{
  return "`" + arg + "' unknown option: try krevin -h to known the list ...";
}

static bool is_option(const String& arg)
{
  for (const char* o : switch_options)
    if (arg == o) return true;
  for (const char* o : level_options)
    if (arg == o) return true;
  return false;
}

static bool file_exists(const String& name)
{
  std::error_code unknown;
  return std::filesystem::exists(name.c_str(), unknown);
}

// The base name the first argument means: as typed, unless it is a file
// named with its ".blif" and the plain concatenation names no file.
static String model_base(const String& first)
{
  static const String blif = ".blif";
  const bool has_extension =
      first.size() > blif.size() && first.compare(first.size() - blif.size(), blif.size(), blif) == 0;
  if (has_extension && !file_exists(first + blif) && file_exists(first))
    return first.substr(0, first.size() - blif.size());
  return first;
}

int krevin_main(int argc, char** argv)
{
  if (argc <= 1) {
    fl_show_Smessages(missing_name_text);
    krevin_exit(1);
  }
  const String first = argv[1];
  if (first == "-h" || first == "--help") {
    fl_show_answer(help_banner + version + help_usage);
    krevin_exit(0);
  }
  if (first == "-v" || first == "--version") {
    fl_show_answer("krevin : version  " + version);
    krevin_exit(0);
  }
  const String base = model_base(first);
  // An option in the place of the base name, mistyped or misplaced, is told
  // apart from a model whose name starts with "-" before any file is made.
  if (base[0] == '-' && !file_exists(base + ".blif")) {
    fl_show_Smessages(is_option(first) ? missing_name_text : unknown_option_text(first));
    krevin_exit(1);
  }

  run_settings rs;
  rs.base = base;
  rs.blif_name = base + ".blif";
  rs.log_name = base + ".log";

  rs.level = 0;
  for (int i = 2; i < argc; i++) {
    String arg = argv[i];
    bool known = false;
    for (int s = 0; s < nb_switches && !known; s++)
      if (arg == switch_options[s]) {
        rs.on[s] = true;
        known = true;
        if (s != t_awaited) rs.no_target = false;
      }
    for (int l = 0; l < nb_levels && !known; l++)
      if (arg == level_options[l]) {
        rs.level = l;
        known = true;
      }
    if (!known) {
      fl_show_Smessages(unknown_option_text(arg));
      krevin_exit(1);
    }
  }
  return run(rs);
}

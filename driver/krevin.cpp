// Entry of the program: the command line, the derived file names, then the
// run from the BLIF file to the generated files.
#include "driver/krevin.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "automaton/b_automaton.h"
#include "blif/genlib.h"
#include "blif/lex_blif.h"
#include "blif/parse_blif.h"
#include "base/Stringpp.h"
#include "driver/formspp.h"
#include "driver/model_checks.h"
#include "driver/heap.h"
#include "driver/output_file.h"
#include "driver/run_stats.h"
#include "base/process.h"

static const String version = "1.0.0";

// The commit a build from a git checkout was configured at, with its date.
#ifdef KREVIN_COMMIT
static const String version_text = "krevin : version  " + version + "\nbuilt from commit " KREVIN_COMMIT;
#else
static const String version_text = "krevin : version  " + version;
#endif

static const String missing_name_text =
    "missing input filename in parameter !\n\nsyntax :\n\n"
    "   krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-mi] [-c] [-cs] [-systemc] [-vhdl] [-doc] [-latex]"
    " [-dot] [-verilog] [-vhdl-rtl] [-csim]"
    "\n\n\n   or krevin -v\n\n   or krevin -h";

static const String help_banner = "        krevin: target generation from blif\n        version ";

static const String help_usage =
    "\n\n"
    "   syntax:\n"
    "\n"
    "         krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-c] [-cs] [-vhdl] [-systemc] [-doc] [-latex]"
    " [-dot] [-verilog] [-vhdl-rtl] [-csim] [-o DIR] [-q] [--stats] [--batch]\n"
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
    "      -vhdl-rtl : generate a synthesizable VHDL entity (best with -O3)\n"
    "\n"
    "      -csim : generate a C simulation model of 64 stimuli per step\n"
    "\n"
    "      --top MODEL : read the model MODEL of the file (default: the model that no other instantiates)\n"
    "\n"
    "      --cells FILE : read the .gate lines of the model with the cells of the genlib library FILE\n"
    "\n"
    "      --memory-limit SIZE : memory the run may take, in bytes or with K, M or G (0: no limit;"
    " default: 3/4 of the memory available)\n"
    "\n"
    "      -o DIR, --output-dir DIR : write every file, the log included, into DIR (made if missing),"
    " named from the last part of the base name\n"
    "\n"
    "      -q, --quiet : nothing on standard output or error but warnings and errors\n"
    "\n"
    "      --stats : counts of the model read, one per line on standard output\n"
    "\n"
    "      --batch : never a message box: help and version on standard output, errors on standard error";

// Target switches in the order in which options are compared and targets written.
enum target_switch { t_awaited, t_bac, t_lustre, t_esterel, t_mi, t_c, t_cs, t_vhdl, t_systemc, t_doc, t_latex,
                     t_dot, t_verilog, t_vhdl_rtl, t_csim, nb_switches };

static const char* const switch_options[nb_switches] = {"-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c",
                                                        "-cs", "-vhdl", "-systemc", "-doc", "-latex", "-dot",
                                                        "-verilog", "-vhdl-rtl", "-csim"};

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
  String top;  // --top MODEL
  String cells_name;  // the genlib library of .gate lines; "" for none
  String output_dir;  // "": next to the input
  String stem;        // of every file written: the base, or DIR and the base's last part
  bool stats = false;
  String log_path;  // where the log is written while the run lasts
  long long memory_limit = -1;  // bytes, 0 for none; -1: the default
};

// The targets in the order in which they are written: the switch, the
// extensions of the files (source before header), the writer of one file or
// of two, and the level the writer gets when it is not the run's.
using one_file_writer = void (b_automaton::*)(std::ostream&, int, const String&);
using two_file_writer = void (b_automaton::*)(std::ostream&, std::ostream&, int, const String&);

// A target with its own head line (start, end: the module name stands
// between them) writes over a file of its name only when krevin wrote it:
// its name may be the user's own source (top.v next to top.blif).
struct own_head
{
  const char* start = nullptr;  // null: any file of the name is written over
  const char* end = nullptr;
};

struct target
{
  target_switch option;
  const char* extensions[2];
  one_file_writer write_one;
  two_file_writer write_two;
  int fixed_level;  // -1: the run's level
  own_head head = {};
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
    {t_verilog, {".v"}, &b_automaton::VERILOG_put, nullptr, -1,
     {"// Verilog generation from ", ", written by krevin"}},
    {t_vhdl_rtl, {"_rtl.vhd"}, &b_automaton::VHDL_RTL_put, nullptr, -1,
     {"-- Synthesizable VHDL generation from ", ", written by krevin"}},
    {t_csim, {"_sim.c", "_sim.h"}, nullptr, &b_automaton::CSIM_put, 3,  // irredundant covers
     {"// Simulation model of ", ", written by krevin"}},
};

// The targets that write sums of products at the run's level, whose size
// --stats tells.
static bool writes_covers(target_switch s)
{
  return s == t_lustre || s == t_esterel || s == t_mi || s == t_doc || s == t_latex || s == t_verilog || s == t_vhdl_rtl;
}

// The log, the record of the run: written like the targets' files, and put
// in its place however the run ends (unless a signal ends it), as long as
// everything written reached it. A log that cannot be created is no error
// (the run goes on without one).
struct run_log
{
  file_replacement file;
  std::fstream stream;
  bool created = false;

  explicit run_log(const String& name)
  {
    const int fd = file.begin(name);
    if (fd >= 0) ::close(fd);
    stream.open(file.path().c_str(), std::ios::out | std::ios::trunc);
    created = stream.is_open();
  }
  ~run_log() { finish(); }
  // False when the log was created but could not be written whole; the
  // previous log then stays.
  bool finish()
  {
    if (stream.is_open()) stream.close();
    if (stream.fail()) {
      file.abandon();
      return !created;
    }
    return file.commit(-1);
  }
};

// Closes the file; a file never created or not fully written is remembered.
static void close_output(output_file& o, const String& file_name, std::list<String>& failed)
{
  if (!o.close()) failed.push_back(file_name);
}

// The most nodes the build under the declared variable order may make
// before another order is tried. A blow-up is a diagram far larger than the
// text it comes from, so the budget grows with the file: 500,000 nodes, or
// four per byte of the file when that is more: every benchmark circuit
// needs far less, and a build that explodes reaches it in seconds
// (bench/NOTES.md). The environment variable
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
// the order that sifting finds for the covers of the file, starting from the
// network's order (the literals of each row next to each other) or from the
// names the rows test most first, whichever needs fewer nodes; should the
// search give up, in that starting order.
static int build_model(class_blif_parser& parser, std::ifstream& input, std::fstream& log, const run_settings& rs,
                       std::uintmax_t input_bytes, bool& rebuilt)
{
  rebuilt = false;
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
  const bool by_network = parser.network_order_first(order);
  const bool sifted = parser.sifted_order(order);
  std::cerr << "WARNING: " << parser.file_prefix() << "the diagrams passed " << budget
            << " nodes in the declared variable order: built again "
            << (sifted ? "in the order found by sifting"
                : by_network ? "with the names of each row next to each other"
                             : "with the names the rows test most first")
            << std::endl;
  parser.declaration->renew_manager(order);
  rebuilt = true;
  // The log and the scan start over from the top of the file.
  log.close();
  log.open(rs.log_path.c_str(), std::ios::out | std::ios::trunc);
  input.clear();
  input.seekg(0);
  lex_blif_reset_modes();
  parser.scanner = new blifFlexLexer(&input, &log);
  parser.scanner->yyrestart(&input);
  return parser.parse(log, 0);
}

// Why the input cannot be read, "" when it can. A missing file is told
// apart: it has a message of its own. The reader reads the file more than
// once, so only a regular file will do; nothing here waits on a pipe.
static String unreadable_input(const String& name, bool& missing)
{
  missing = false;
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) {
    missing = errno == ENOENT || errno == ENOTDIR;
    return std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return "";
}

// Whether the file of a target with its own head line may be written: it
// is not there, or holds nothing, or is no regular file (a device, or a
// directory that fails as it always did), or starts with the head line.
static bool may_write_over(const String& name, const own_head& head)
{
  if (!head.start) return true;
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (!S_ISREG(st.st_mode) || st.st_size == 0) return true;
  std::ifstream file(name.c_str(), std::ios::in | std::ios::binary);
  String line;
  if (!std::getline(file, line) || file.eof()) return false;  // unreadable, or no whole first line
  const String start = head.start, end = head.end;
  return line.size() >= start.size() + end.size() && line.compare(0, start.size(), start) == 0 &&
         line.compare(line.size() - end.size(), end.size(), end) == 0;
}

// A directory for the outputs, made if missing; "" or why it cannot be had.
static String make_output_dir(const String& dir)
{
  std::error_code failed;
  std::filesystem::create_directories(dir.c_str(), failed);
  if (std::filesystem::is_directory(dir.c_str())) return "";
  return failed ? failed.message() : std::strerror(ENOTDIR);
}

// What the run is doing, for the message of a run out of memory.
static String run_stage;

static unsigned long long memory_budget = 0;

// The run ran out of memory (new threw std::bad_alloc): the message, with
// the budget lifted so that it can be shown.
static int out_of_memory()
{
  krevin_lift_memory_budget();
  if (memory_budget != 0)
    fl_show_Smessages("memory limit of " + memory_size_text(memory_budget) + " reached while " + run_stage +
                      ": the run stops (--memory-limit SIZE sets another limit, 0 for none)");
  else
    fl_show_Smessages("out of memory while " + run_stage + ": the system gives the run no more");
  return 1;
}

// The cell library of --cells, read before any file is made: 0, or the
// exit code of a library that is missing or malformed (1) or that cannot be
// read (2), as for the model's file.
static int read_cell_library(const String& name, std::vector<genlib_cell>& cells)
{
  bool missing = false;
  const String unreadable = unreadable_input(name, missing);
  if (missing) {
    fl_show_Smessages("cell library " + name + " not found");
    return 1;
  }
  if (!unreadable.empty()) {
    fl_show_Smessages("cell library " + name + " cannot be read: " + unreadable);
    return 2;
  }
  std::string message;
  switch (read_genlib(name, cells, message)) {
    case genlib_status::read: return 0;
    case genlib_status::missing: fl_show_Smessages("cell library " + name + " not found"); return 1;
    case genlib_status::unreadable: fl_show_Smessages("cell library " + name + " cannot be read"); return 2;
    case genlib_status::malformed:
      std::cerr << "PARSING ERROR: " << message << std::endl;
      fl_show_Smessages("parsing error in cell library " + name);
      return 1;
  }
  return 1;
}

static int run(run_settings rs)
{
  run_stage = "reading " + rs.blif_name;
  memory_budget = krevin_set_memory_budget(rs.memory_limit >= 0 ? static_cast<unsigned long long>(rs.memory_limit)
                                                                : krevin_default_memory_budget());
  // The library lives with the reader, until the process ends.
  static std::vector<genlib_cell> cells;
  if (!rs.cells_name.empty()) {
    run_stage = "reading " + rs.cells_name;
    if (const int code = read_cell_library(rs.cells_name, cells)) return code;
    run_stage = "reading " + rs.blif_name;
  }
  if (!rs.output_dir.empty()) {
    const String why = make_output_dir(rs.output_dir);
    if (!why.empty()) {
      fl_show_Smessages("cannot make the output directory " + rs.output_dir + ": " + why);
      return 1;
    }
  }
  remove_temporaries_on_signals();
  run_log written_log(rs.log_name);
  std::fstream& log = written_log.stream;
  rs.log_path = written_log.file.path();
  bool missing = false;
  const String unreadable = unreadable_input(rs.blif_name, missing);
  if (missing) {
    fl_show_Smessages("file " + rs.blif_name + " not found");
    log.close();
    return 1;
  }
  if (!unreadable.empty()) {
    fl_show_Smessages("file " + rs.blif_name + " cannot be read: " + unreadable);
    log.close();
    return 2;
  }
  std::ifstream input(rs.blif_name.c_str(), std::ios::in);
  if (!input.is_open()) {
    fl_show_Smessages("file " + rs.blif_name + " cannot be read: " + std::strerror(errno));
    log.close();
    return 2;
  }
  std::error_code no_size;
  const std::uintmax_t input_bytes = std::filesystem::file_size(rs.blif_name, no_size);
  if (!no_size) krevin_heap_expect(input_bytes);

  // The reader and its model live until the process ends, as after any run.
  class_blif_parser& parser = *new class_blif_parser;
  if (!rs.cells_name.empty()) parser.cell_library = &cells;
  parser.scanner = new blifFlexLexer(&input, &log);
  parser.top_model = rs.top;
  parser.preparse(rs.blif_name.c_str());
  parser.scanner->yyrestart(&input);
  run_stage = "building the diagrams of " + rs.blif_name;
  bool rebuilt = false;
  if (build_model(parser, input, log, rs, no_size ? 0 : input_bytes, rebuilt) != 0) {
    fl_show_Smessages("parsing error in file " + rs.blif_name);
    input.close();
    log.close();
    // A file that does not parse is a failure, whatever the old exit status said.
    return 1;
  }
  parser.release_text();

  b_automaton* a = parser.automaton;
  // The computed results of building the model, or of one target, are of
  // little use to the next step, and a large model's table is a megabyte:
  // the ordering and each target start without one.
  auto forget_results = [a] {
    if (a->wood) a->wood->manager->forget_results();
  };
  forget_results();
  run_stage = "ordering the equations of " + rs.blif_name;
  if (rs.on[t_awaited]) a->export_awaited_inputs();
  warn_combinational_cycles(*a, a->sort(), std::cerr, &log);
  if (a->wood) a->wood->keep_evaluation_order();
  if (rs.no_target && written_log.created)
    krevin_note(std::cerr) << "no target option given: only the log " << rs.log_name
                           << " is written (krevin -h lists the targets)" << std::endl;
  else if (rs.no_target)
    krevin_note(std::cerr) << "no target option given: nothing is written (krevin -h lists the targets)" << std::endl;

  output_file files[2];
  std::list<String> failed, refused;
  bool covers_written = false;
  for (const target& t : targets) {
    if (!rs.on[t.option]) continue;
    const int count = t.write_two ? 2 : 1;
    bool ours = true;
    for (int k = 0; k < count; k++)
      if (!may_write_over(rs.stem + t.extensions[k], t.head)) {
        refused.push_back(rs.stem + t.extensions[k]);
        ours = false;
      }
    if (!ours) continue;
    forget_results();
    const int level = t.fixed_level >= 0 ? t.fixed_level : rs.level;
    run_stage = "writing " + rs.stem + t.extensions[0] + " from " + rs.blif_name;
    for (int k = 0; k < count; k++) files[k].open(rs.stem + t.extensions[k]);
    if (t.write_two)
      (a->*t.write_two)(files[0].stream(), files[1].stream(), level, rs.base);
    else
      (a->*t.write_one)(files[0].stream(), level, rs.base);
    for (int k = 0; k < count; k++) close_output(files[k], rs.stem + t.extensions[k], failed);
    covers_written = covers_written || writes_covers(t.option);
  }
  // After the targets, whose node numbers counting the covers again must not move.
  if (rs.stats) write_run_stats(std::cout, *a, parser.model_name, rebuilt, covers_written ? rs.level : -1);

  input.close();
  if (!written_log.finish()) failed.push_back(rs.log_name);
  // A target refused or not written must not pass as success.
  String text;
  for (const String& f : refused)
    text += (text.empty() ? "" : "\n") + String("refusing to write over ") + f +
            ": krevin did not write it (-o DIR writes the outputs into DIR)";
  if (!failed.empty()) text += (text.empty() ? "" : "\n") + String("cannot write file(s):");
  for (const String& f : failed) text += "\n" + f;
  if (!text.empty()) {
    fl_show_Smessages(text);
    return 1;
  }
  return 0;
}

static String unknown_option_text(const String& arg)
{
  return "`" + arg + "' unknown option: try krevin -h to known the list ...";
}

// Options of the run that are no target.
static bool takes_directory(const String& arg) { return arg == "-o" || arg == "--output-dir"; }
static bool is_quiet(const String& arg) { return arg == "-q" || arg == "--quiet"; }
// Options followed by a value of their own.
static bool takes_value(const String& arg)
{
  return takes_directory(arg) || arg == "--top" || arg == "--cells" || arg == "--memory-limit";
}

static bool is_option(const String& arg)
{
  for (const char* o : switch_options)
    if (arg == o) return true;
  for (const char* o : level_options)
    if (arg == o) return true;
  return takes_value(arg) || is_quiet(arg) || arg == "--stats" || arg == "--batch";
}

// The file name stem in dir: the base name's last part.
static String stem_in(const String& dir, const String& base)
{
  const String last = base.substr(base.rfind('/') + 1);
  return dir.back() == '/' ? dir + last : dir + "/" + last;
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

static int command_line(int argc, char** argv)
{
  // Before anything is shown: with --batch, nothing ever waits for a click.
  for (int i = 1; i < argc; i++) {
    if (takes_value(argv[i])) i++;
    else if (String(argv[i]) == "--batch") fl_no_boxes();
  }
  if (argc <= 1) {
    fl_show_Smessages(missing_name_text);
    return 1;
  }
  const String first = argv[1];
  if (first == "-h" || first == "--help") {
    fl_show_answer(help_banner + version + help_usage);
    return 0;
  }
  if (first == "-v" || first == "--version") {
    fl_show_answer(version_text);
    return 0;
  }
  const String base = model_base(first);
  // An option in the place of the base name, mistyped or misplaced, is told
  // apart from a model whose name starts with "-" before any file is made.
  if (base[0] == '-' && !file_exists(base + ".blif")) {
    fl_show_Smessages(is_option(first) ? missing_name_text : unknown_option_text(first));
    return 1;
  }

  run_settings rs;
  rs.base = base;
  rs.blif_name = base + ".blif";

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
    if (!known && arg == "--top") {
      if (i + 1 == argc) {
        fl_show_Smessages("`--top' needs the name of a model of the file: try krevin -h to known the list ...");
        return 1;
      }
      rs.top = argv[++i];
      known = true;
    }
    if (!known && arg == "--cells") {
      if (i + 1 == argc) {
        fl_show_Smessages("`--cells' needs the name of a genlib cell library: try krevin -h to known the list ...");
        return 1;
      }
      rs.cells_name = argv[++i];
      known = true;
    }
    if (!known && arg == "--memory-limit") {
      if (i + 1 == argc || !parse_memory_size(argv[i + 1], rs.memory_limit)) {
        fl_show_Smessages("--memory-limit takes a size: a number of bytes, or of K, M or G (512M, 4G), 0 for none");
        return 1;
      }
      i++;
      known = true;
    }
    if (!known && takes_directory(arg)) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        fl_show_Smessages("option " + arg + " needs a directory: try krevin -h to known the list ...");
        return 1;
      }
      rs.output_dir = argv[++i];
      known = true;
    }
    if (!known && is_quiet(arg)) {
      krevin_set_quiet(true);
      known = true;
    }
    if (!known && arg == "--stats") rs.stats = known = true;
    if (!known && arg == "--batch") known = true;
    if (!known) {
      fl_show_Smessages(unknown_option_text(arg));
      return 1;
    }
  }
  rs.stem = rs.output_dir.empty() ? rs.base : stem_in(rs.output_dir, rs.base);
  rs.log_name = rs.stem + ".log";
  return run(rs);
}

int krevin_main(int argc, char** argv)
{
  try {
    return command_line(argc, argv);
  } catch (const fatal_error& e) {
    return e.code;
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

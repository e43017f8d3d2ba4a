// Entry of the program: the command line, the derived file names, then the
// run from the BLIF file to the generated files.
#include "krevin.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "../automaton/b_automaton.h"
#include "../blif/lex_blif.h"
#include "../blif/parse_blif.h"
#include "Stringpp.h"
#include "formspp.h"
#include "model_checks.h"
#include "heap.h"
#include "process.h"

static const String version = "1.0.0";

static const String missing_name_text =
    "missing input filename in parameter !\n\nsyntax :\n\n"
    "   krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-mi] [-c] [-cs] [-systemc] [-vhdl] [-doc] [-latex]"
    "\n\n\n   or krevin -v\n\n   or krevin -h";

static const String help_banner = "        krevin: target generation from blif\n        version ";

static const String help_usage =
    "\n\n"
    "   syntax:\n"
    "\n"
    "         krevin <filename> [-awaited] [-bac] [-lustre] [-esterel] [-c] [-cs] [-vhdl] [-systemc] [-doc] [-latex]\n"
    "\n"
    "\n"
    "         or krevin -v\n"
    "\n"
    "         or krevin -h\n"
    "\n"
    "   options:\n"
    "\n"
    "      -h : this help\n"
    "\n"
    "      -v : version\n"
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
    "      -latex : generate a doc file in latex format";

// Target switches in the order in which options are compared and targets written.
enum target_switch { t_awaited, t_bac, t_lustre, t_esterel, t_mi, t_c, t_cs, t_vhdl, t_systemc, t_doc, t_latex,
                     nb_switches };

static const char* const switch_options[nb_switches] = {"-awaited", "-bac", "-lustre", "-esterel", "-mi", "-c",
                                                        "-cs", "-vhdl", "-systemc", "-doc", "-latex"};

struct run_settings
{
  String base;
  bool on[nb_switches] = {};
  int level = 0;
  String blif_name, log_name;
  String ba_name, lus_name, strl_name, mi_name, c_name, h_name, cs_name, vhd_name, sc_cc_name, sc_h_name,
      doc_name, tex_name;
};

// An output file. Writers end their lines with '\n', so what they write
// reaches the file in blocks of the stream's buffer, larger than the default.
struct output_file
{
  std::ofstream file;
  char buffer[1 << 16];
};

// The output files of the run, while their writers run. A fatal error ends
// the process through std::exit, which calls flush_outputs: each file then
// holds what its writer wrote before the error.
static output_file* held_outputs[3];

static void flush_outputs()
{
  for (output_file* o : held_outputs)
    if (o && o->file.is_open()) o->file.flush();
}

// Forgets the files when the run's frame goes (a harness may unwind it
// instead of ending the process).
struct held_outputs_guard
{
  held_outputs_guard(output_file& a, output_file& b, output_file& c)
  {
    static bool registered = false;
    if (!registered) registered = std::atexit(flush_outputs) == 0;
    held_outputs[0] = &a;
    held_outputs[1] = &b;
    held_outputs[2] = &c;
  }
  ~held_outputs_guard() { held_outputs[0] = held_outputs[1] = held_outputs[2] = nullptr; }
};

// Opens one output file on a stream that starts in the good state.
static void open_output(output_file& o, const String& file_name)
{
  o.file.clear();
  o.file.rdbuf()->pubsetbuf(o.buffer, sizeof o.buffer);
  o.file.open(file_name.c_str(), std::ios::out | std::ios::trunc);
}

// Closes the file; a file never created or not fully written is remembered.
static void close_output(output_file& o, const String& file_name, std::list<String>& failed)
{
  std::ofstream& s = o.file;
  bool ok = s.is_open() && !s.fail();
  if (s.is_open()) {
    s.close();
    if (s.fail()) ok = false;
  }
  if (!ok) failed.push_back(file_name);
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
  if (parser.parse(log, 0) != 0) {
    fl_show_Smessages("parsing error in file " + rs.blif_name);
    input.close();
    log.close();
    // A file that does not parse is a failure, whatever the old exit status said.
    krevin_exit(1);
  }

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

  output_file single, source, header;
  held_outputs_guard held(single, source, header);
  std::list<String> failed;
  const String& m = rs.base;
  if (rs.on[t_bac]) {
    forget_results();
    open_output(single, rs.ba_name);
    a->BAC_put(single.file, rs.level, m);
    close_output(single, rs.ba_name, failed);
  }
  if (rs.on[t_lustre]) {
    forget_results();
    open_output(single, rs.lus_name);
    a->LUSTRE_put(single.file, rs.level, m);
    close_output(single, rs.lus_name, failed);
  }
  if (rs.on[t_esterel]) {
    forget_results();
    open_output(single, rs.strl_name);
    a->ESTEREL_put(single.file, rs.level, m);
    close_output(single, rs.strl_name, failed);
  }
  if (rs.on[t_mi]) {
    forget_results();
    open_output(single, rs.mi_name);
    a->MI_put(single.file, rs.level, m);
    close_output(single, rs.mi_name, failed);
  }
  if (rs.on[t_c]) {
    forget_results();
    open_output(source, rs.c_name);
    open_output(header, rs.h_name);
    a->C_put(source.file, header.file, rs.level, m);
    close_output(source, rs.c_name, failed);
    close_output(header, rs.h_name, failed);
  }
  if (rs.on[t_cs]) {
    forget_results();
    open_output(source, rs.cs_name);
    a->CSHARP_put(source.file, rs.level, m);
    close_output(source, rs.cs_name, failed);
  }
  if (rs.on[t_vhdl]) {
    forget_results();
    open_output(single, rs.vhd_name);
    a->VHDL_put(single.file, 1, m);  // VHDL is always written with std_logic
    close_output(single, rs.vhd_name, failed);
  }
  if (rs.on[t_systemc]) {
    forget_results();
    open_output(source, rs.sc_cc_name);
    open_output(header, rs.sc_h_name);
    a->SYSTEMC_put(source.file, header.file, rs.level, m);
    close_output(source, rs.sc_cc_name, failed);
    close_output(header, rs.sc_h_name, failed);
  }
  if (rs.on[t_doc]) {
    forget_results();
    open_output(single, rs.doc_name);
    a->DOC_put(single.file, rs.level, m);
    close_output(single, rs.doc_name, failed);
  }
  if (rs.on[t_latex]) {
    forget_results();
    open_output(single, rs.tex_name);
    a->LATEX_put(single.file, rs.level, m);
    close_output(single, rs.tex_name, failed);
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

int krevin_main(int argc, char** argv)
{
  if (argc <= 1) {
    fl_show_Smessages(missing_name_text);
    krevin_exit(1);
  }
  String first = argv[1];
  if (first == "-h") {
    fl_show_Smessages(help_banner + version + help_usage);
    krevin_exit(0);
  }
  if (first == "-v") {
    fl_show_Smessages("krevin : version  " + version);
    krevin_exit(0);
  }

  run_settings rs;
  rs.base = first;
  rs.blif_name = first + ".blif";
  rs.log_name = first + ".log";
  rs.ba_name = first + ".ba";
  rs.lus_name = first + ".lus";
  rs.strl_name = first + ".strl";
  rs.mi_name = first + ".mi";
  rs.c_name = first + ".c";
  rs.h_name = first + ".h";
  rs.cs_name = first + ".cs";
  rs.vhd_name = first + ".vhd";
  rs.sc_cc_name = first + "_sc.cc";
  rs.sc_h_name = first + "_sc.h";
  rs.doc_name = first + ".doc";
  rs.tex_name = first + ".tex";

  rs.level = 0;
  for (int i = 2; i < argc; i++) {
    String arg = argv[i];
    bool known = false;
    for (int s = 0; s < nb_switches && !known; s++)
      if (arg == switch_options[s]) {
        rs.on[s] = true;
        known = true;
      }
    if (!known) {
      if (arg == "-O0") rs.level = 0, known = true;
      else if (arg == "-O1") rs.level = 1, known = true;
      else if (arg == "-O2") rs.level = 2, known = true;
      else if (arg == "-O3") rs.level = 3, known = true;
    }
    if (!known) {
      fl_show_Smessages("`" + arg + "' unknown option: try krevin -h to known the list ...");
      krevin_exit(1);
    }
  }
  return run(rs);
}

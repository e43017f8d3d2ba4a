#include "blif/parse_blif.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/bucket_sort.h"
#include "base/process.h"
#include "base/view_set.h"
#include "blif/blif_lines.h"
#include "blif/flatten.h"
#include "blif/lex_blif.h"
#include "blif/name_list.h"
#include "parse_blif.tab.hh"

class_blif_parser* pblif_parser = nullptr;

class_blif_parser::class_blif_parser()
    : preparse_ok(0), trace_level(0), trace_stream(nullptr), scanner(nullptr), declaration(nullptr),
      automaton(nullptr), initial_values(nullptr)
{
  pblif_parser = this;
}

class_blif_parser::~class_blif_parser() {}

namespace {

// The whole stream, read in large blocks.
String read_all(std::istream& in, size_t expected_size)
{
  String text;
  text.reserve(expected_size);
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  return text;
}

bool is_printable(char c) { return c > ' ' && c < 0x7f; }

bool is_initial_value(std::string_view w) { return w == "0" || w == "1" || w == "2" || w == "3"; }

// What drives a signal, for the message about a second driver.
enum driver_kind : uint8_t { input_driver, names_driver, latch_driver, no_driver };
const char* const driver_names[] = {".inputs line", ".names block", ".latch line"};

// What the pre-parse knows of a name: its first driver, if any, whether
// a .names block names it, and whether it is a port, a register or a
// register's next state (so never a local). One entry for all: a block's
// output is looked up once, and telling the locals apart reads no other table.
struct signal_facts
{
  int line = 0;
  driver_kind kind = no_driver;
  bool in_body = false;
  bool declared = false;
  int used_line = 0;  // the first line that names it
};

// The one-model pass over the lines of the file: the names and their roles,
// and every check that needs no equation.
class preparser
{
public:
  explicit preparser(class_blif_parser& reader) : reader(reader) {}

  // Reads the lines of text between start and finish: every name and its
  // role, and every check. finish is false when the file is refused.
  void start(size_t expected_signals);
  void read(std::string_view text);
  bool finish();
  // The declaration of the names read.
  void declare();

private:
  std::ostream& error(int line)
  {
    failed = true;
    return std::cerr << "PARSING ERROR: " << reader.where(line);
  }

  void line(const blif_line& l);
  void names_line(const blif_line& l);
  void latch_line(const blif_line& l);
  void row_line(const blif_line& l);
  void directive_line(const blif_line& l, blif_directive d);
  void signal_name(std::string_view name, int line);
  void driven(signal_facts& facts, std::string_view name, int line, driver_kind kind);
  // Whether the model names it anywhere: as a port, a register, a next
  // state or in a .names block (each of those has an entry).
  bool named(std::string_view name) const { return signals.find(name) != nullptr; }
  void warn_about_registers();
  void warn_with_list(const char* head, const std::vector<std::pair<String, int> >& names, const char* tail);
  void drive_undriven_outputs();
  void drive_undriven_signals();
  void warn_about_rows();
  void rename_output_registers();
  std::vector<String> sorted_locals();

  class_blif_parser& reader;
  enum { before_model, in_model, in_exdc, after_end } state = before_model;
  bool in_cover = false;  // lines that are no directive are rows of a .names block
  const uint64_t* word_hashes = nullptr;  // of the line's words, for a .names line
  bool failed = false;
  int last_line = 0;

  std::set<String> inputs, outputs;
  std::vector<std::pair<String, int> > output_list;  // in declaration order, with the line
  std::list<String> register_list, next_state_list;
  // Every name of the model: ports, registers, next states and the names of
  // the .names blocks (those are locals unless declared otherwise).
  view_map<signal_facts> signals;
  std::vector<std::pair<String, int> > unknown_initial;  // register, line
  std::vector<std::pair<String, int> > clocks;           // distinct "type control", first line
  std::set<String> noted_kinds;
  std::string_view block_output;  // of the .names block whose rows come
  size_t block_names = 1;         // its names, output included
  int block_line = 0;             // the line of its .names
  bool after_end_told = false;    // the text after .end was reported
  std::vector<std::pair<String, int> > odd_rows[3];  // rows the standard reading takes otherwise, by kind
};

void preparser::signal_name(std::string_view name, int line)
{
  for (char c : name)
    if (!is_printable(c)) {
      error(line) << "signal name \"" << name << "\" holds a character that is not printable !" << std::endl;
      return;
    }
}

// Inputs, .names outputs and registers drive their signal; a second driver is an error.
void preparser::driven(signal_facts& first, std::string_view name, int line, driver_kind kind)
{
  if (first.kind == no_driver) {
    first.line = line;
    first.kind = kind;
    return;
  }
  if (first.kind == input_driver && kind == input_driver) return;  // listed twice, one input
  if (first.kind == latch_driver && kind == latch_driver)
    error(line) << "register \"" << name << "\" is already declared by the .latch line at line "
                << reader.file_line(first.line) << " !" << std::endl
                << std::endl;
  else
    error(line) << "signal \"" << name << "\" is driven twice: by the " << driver_names[kind]
                << " here and by the " << driver_names[first.kind] << " at line " << reader.file_line(first.line) << " !" << std::endl;
}

void preparser::names_line(const blif_line& l)
{
  in_cover = true;
  const size_t n = l.words.size();
  if (n < 2) {
    block_names = 0;  // the grammar's to report; its rows are not checked
    return;
  }

  // The names' hashes come from read, which fetched their entries ahead.
  auto entry = [&](size_t k) -> signal_facts& {
    return *signals.emplace(l.words[k], word_hashes ? word_hashes[k] : view_hash(l.words[k]), signal_facts()).first;
  };
  for (size_t k = 1; k < n; k++) signal_name(l.words[k], l.number);
  for (size_t k = 1; k + 1 < n; k++) {
    signal_facts& input = entry(k);
    input.in_body = true;
    if (!input.used_line) input.used_line = l.number;
  }
  block_output = l.words.back();
  block_names = n - 1;
  block_line = l.number;
  signal_facts& output = entry(n - 1);
  output.in_body = true;
  driven(output, l.words.back(), l.number, names_driver);
}

// ".latch input output [type control] [init]"
void preparser::latch_line(const blif_line& l)
{
  const blif_words& w = l.words;
  size_t n = w.size() - 1;
  bool typed = n >= 4 && blif_is_latch_type(w[3]);
  bool well_formed = n == 2 || (n == 3 && is_initial_value(w[3])) || (n == 4 && typed) ||
                     (n == 5 && typed && is_initial_value(w[5]));
  if (!well_formed) {
    error(l.number) << ".latch takes: input output [type control] [initial value], with the types re, fe, ah, al,"
                       " as and the initial values 0, 1, 2, 3 !"
                    << std::endl;
    return;
  }
  signal_name(w[1], l.number);
  signal_name(w[2], l.number);
  next_state_list.push_back(String(w[1]));
  signal_facts& next = signals[w[1]];
  next.declared = true;
  if (!next.used_line) next.used_line = l.number;
  register_list.push_back(String(w[2]));
  signal_facts& reg = signals[w[2]];
  reg.declared = true;
  driven(reg, w[2], l.number, latch_driver);
  std::string_view init = n == 3 ? w[3] : n == 5 ? w[5] : std::string_view();
  if (init != "0" && init != "1") unknown_initial.emplace_back(String(w[2]), l.number);
  if (typed) {
    String clock = String(w[3]) + " " + String(w[4]);
    bool known = false;
    for (const auto& c : clocks) known = known || c.first == clock;
    if (!known) clocks.emplace_back(clock, l.number);
  }
}

void preparser::row_line(const blif_line& l)
{
  size_t values = 0;
  for (std::string_view w : l.words)
    for (char c : w) {
      if (is_printable(c) && c != '0' && c != '1' && c != '-') {
        error(l.number) << "character '" << c << "' cannot appear in a cover row !" << std::endl;
        return;
      }
      values += is_printable(c);
    }
  if (block_names == 0) return;
  if (values > block_names) {
    // Told at the row itself, against its block.
    std::cerr << reader.where(l.number) << "error in blif definition about " << block_output << " variable: the row has "
              << values << " values, the .names block of line " << reader.file_line(block_line) << " has "
              << block_names << " names" << std::endl;
    throw fatal_error(1);
  }
  // The standard row is the input part, a blank and the output value; the
  // values are read here run together, which gives the same model when
  // the row has that form.
  const size_t inputs = block_names - 1;
  auto length = [](std::string_view w) { return static_cast<size_t>(std::count_if(w.begin(), w.end(), is_printable)); };
  const bool standard = inputs == 0 ? l.words.size() == 1 && length(l.words[0]) == 1
                                    : l.words.size() == 2 && length(l.words[0]) == inputs && length(l.words[1]) == 1;
  int kind = -1;
  if (values < block_names) kind = 0;
  else if (values == block_names && l.words.back().back() == '-') kind = 1;
  else if (values == block_names && !standard) kind = 2;
  if (kind < 0) return;
  String row;
  for (std::string_view w : l.words) row += (row.empty() ? "" : " ") + String(w);
  odd_rows[kind].emplace_back("\"" + row + "\" of " + String(block_output), l.number);
}

// Rows that the standard reading takes otherwise, or refuses: the first of
// each kind with its line, all in the log.
void preparser::warn_about_rows()
{
  static const char* const heads[] = {"cover rows without an output value ", "cover rows with the output value \"-\" ",
                                      "cover rows that are not the input part, a blank and the output value "};
  static const char* const tails[] = {
      ": each is read as its inputs with the output 1 (the standard form is the input part, a blank and the output"
      " value)",
      ": read as 1", ": their values are read in order, the last one as the output"};
  for (int kind = 0; kind < 3; kind++)
    if (!odd_rows[kind].empty()) warn_with_list(heads[kind], odd_rows[kind], tails[kind]);
}

void preparser::directive_line(const blif_line& l, blif_directive d)
{
  std::string_view w0 = l.words[0];
  switch (d) {
    case blif_directive::inputs:
      for (size_t k = 1; k < l.words.size(); k++) {
        signal_name(l.words[k], l.number);
        inputs.insert(String(l.words[k]));
        signal_facts& input = signals[l.words[k]];
        input.declared = true;
        driven(input, l.words[k], l.number, input_driver);
      }
      break;
    case blif_directive::outputs:
      for (size_t k = 1; k < l.words.size(); k++) {
        signal_name(l.words[k], l.number);
        if (outputs.insert(String(l.words[k])).second) output_list.emplace_back(String(l.words[k]), l.number);
        signals[l.words[k]].declared = true;
      }
      break;
    case blif_directive::names:
      names_line(l);
      break;
    case blif_directive::latch:
      latch_line(l);
      break;
    case blif_directive::end:
      state = after_end;
      break;
    case blif_directive::exdc:
      std::cerr << "WARNING: " << reader.where(l.number)
                << ".exdc section skipped: its external don't-cares are not used" << std::endl;
      state = in_exdc;
      break;
    case blif_directive::no_logic:
      if (noted_kinds.insert(String(w0)).second) {
        String text;
        for (std::string_view w : l.words) text += (text.empty() ? "" : " ") + String(w);
        reader.log_notes.push_back(reader.where(l.number) + String(w0) + " lines are skipped (no logic); the first: " +
                                   text);
      }
      break;
    case blif_directive::needs_library:
      error(l.number) << w0 << (l.words.size() > 1 ? " " + String(l.words[1]) : String())
                      << ": this directive needs a cell library; only .names and .latch logic is read !"
                      << std::endl;
      break;
    case blif_directive::search:
      error(l.number) << w0 << (l.words.size() > 1 ? " " + String(l.words[1]) : String())
                      << ": models of other files are not read !" << std::endl;
      break;
    case blif_directive::unknown:
      error(l.number) << "unknown directive " << w0 << std::endl;
      break;
    default:
      break;  // .model again, or .subckt the hierarchy pass left: the grammar's to refuse
  }
}

// What the pre-parse needs to know of the lines before reading them: how
// many signals they name (one per .names block, two per .latch, one per
// declared port), so that the tables are sized once rather than grown step
// by step, each step a new and larger block; and whether they may hold a
// hierarchy, which only the hierarchy pass can tell for sure.
struct line_outline
{
  size_t signals = 0;
  bool maybe_hierarchy = false;  // or a form that the lowering pass reads
};

line_outline outline_of(std::string_view text)
{
  line_outline o;
  size_t models = 0;
  std::set<std::string_view> inputs;
  blif_line l;
  for (blif_line_reader lines(text); lines.next(l);) {
    if (l.words[0][0] != '.') continue;
    switch (blif_directive_of(l.words[0])) {
      case blif_directive::names: o.signals += 1; break;
      case blif_directive::latch:
        o.signals += 2;
        o.maybe_hierarchy = o.maybe_hierarchy || blif_line_needs_lowering(l.words);
        break;
      case blif_directive::inputs:
        o.signals += l.words.size() - 1;
        inputs.insert(l.words.begin() + 1, l.words.end());
        break;
      case blif_directive::outputs:
        o.signals += l.words.size() - 1;
        for (size_t k = 1; k < l.words.size(); k++) o.maybe_hierarchy = o.maybe_hierarchy || inputs.count(l.words[k]);
        break;
      case blif_directive::model: models++; break;
      default: o.maybe_hierarchy = o.maybe_hierarchy || blif_line_needs_lowering(l.words); break;
    }
  }
  o.maybe_hierarchy = o.maybe_hierarchy || models > 1;
  return o;
}

void preparser::start(size_t expected_signals) { signals = view_map<signal_facts>(expected_signals); }

// The names of a large model lie far apart in the table, and each look-up
// would wait for memory twice: for the entry, then for the name it holds,
// compared with the one looked for. The lines are taken a batch at a time;
// the entries of a .names line's names are fetched some lines before the
// line is read, and the names they hold a few lines later.
void preparser::read(std::string_view text)
{
  const size_t batch = 256, entries_ahead = 8, names_ahead = 4;
  struct held_line
  {
    int number;
    size_t first, count;  // its words in words
    bool names;           // a .names line with names
  };
  std::vector<held_line> held;
  std::vector<std::string_view> words;
  std::vector<uint64_t> hashes;  // by word, for the names of .names lines
  auto names_of = [&](size_t i) { return i < held.size() && held[i].names; };
  auto fetch_entries = [&](size_t i) {
    if (!names_of(i)) return;
    for (size_t k = held[i].first + 1; k < held[i].first + held[i].count; k++) hashes[k] = signals.prefetch(words[k]);
  };
  auto fetch_names = [&](size_t i) {
    if (!names_of(i)) return;
    for (size_t k = held[i].first + 1; k < held[i].first + held[i].count; k++) signals.prefetch_key(hashes[k]);
  };
  blif_line_reader lines(text);
  blif_line l;
  for (bool more = true; more;) {
    held.clear();
    words.clear();
    while (held.size() < batch && (more = lines.next(l))) {
      held.push_back(held_line{l.number, words.size(), l.words.size(), l.words.size() > 1 && l.words[0] == ".names"});
      words.insert(words.end(), l.words.begin(), l.words.end());
    }
    hashes.resize(words.size());
    for (size_t i = 0; i < entries_ahead; i++) fetch_entries(i);
    for (size_t i = 0; i < names_ahead; i++) fetch_names(i);
    for (size_t i = 0; i < held.size(); i++) {
      fetch_entries(i + entries_ahead);
      fetch_names(i + names_ahead);
      word_hashes = names_of(i) ? hashes.data() + held[i].first : nullptr;
      line(blif_line{held[i].number, blif_words{words.data() + held[i].first, held[i].count}});
    }
  }
  word_hashes = nullptr;
}

void preparser::line(const blif_line& l)
{
  last_line = l.number;
  blif_directive d = blif_directive_of(l.words[0]);
  switch (state) {
    case before_model:
      if (d == blif_directive::model) state = in_model;
      break;
    case in_exdc:
      if (d == blif_directive::end) state = after_end;
      break;
    case after_end:
      // One line for all the text after .end, however long it is.
      if (!after_end_told) krevin_note(std::cerr) << "preparsing file ..." << std::endl;
      after_end_told = true;
      break;
    case in_model:
      if (d == blif_directive::not_one) {
        if (in_cover) row_line(l);
      } else {
        in_cover = false;
        directive_line(l, d);
      }
      break;
  }
}

bool preparser::finish()
{
  if (state == in_model)
    std::cerr << "WARNING: " << reader.where(last_line) << "the file ends without .end, which ends the model there"
              << std::endl;

  std::set<String> common;
  for (const String& i : inputs)
    if (outputs.count(i)) common.insert(i);
  if (!common.empty()) {
    std::cerr << "PARSING ERROR: sets of inputs and outputs are not exclusive !" << std::endl;
    std::cerr << " --> Found Signal(s): ";
    write_set(std::cerr, common);
    std::cerr << std::endl << std::endl;
    failed = true;
  }
  if (failed) {
    reader.preparse_ok = 0;
    return false;
  }
  warn_about_registers();
  drive_undriven_outputs();
  drive_undriven_signals();
  warn_about_rows();
  return true;
}

void preparser::declare()
{
  std::vector<String> locals = sorted_locals();
  rename_output_registers();
  signals = view_map<signal_facts>();
  reader.declaration = new b_autom_dec(register_list, next_state_list, inputs, outputs, std::move(locals));
  reader.initial_values = new int[register_list.size()]();
  reader.preparse_ok = 1;
}

// The automaton has one clock and a known initial state; what the file says
// otherwise is read that way, with a warning.
void preparser::warn_about_registers()
{
  if (clocks.size() > 1)
    warn_with_list("registers name different clocks or types ", clocks,
                   ": all are read as the one clock of a synchronous automaton");
  if (!unknown_initial.empty())
    warn_with_list("registers without a known initial value ", unknown_initial,
                   ": the documents write it ???, the code targets reset them to 0");
}

// A warning about the names of a list, each with its line: the first few
// on the error stream, all of them in the log.
void preparser::warn_with_list(const char* head, const std::vector<std::pair<String, int> >& names, const char* tail)
{
  std::vector<std::string> items;
  items.reserve(names.size());
  for (const auto& n : names) items.push_back(n.first + " (line " + std::to_string(reader.file_line(n.second)) + ")");
  const String start = "WARNING: " + reader.file_prefix() + head;
  std::cerr << start << short_list(items) << tail << std::endl;
  if (items.size() > shown_list_entries) reader.log_notes.push_back(start + full_list(items) + tail);
}

// Published files declare outputs that nothing drives (an unconnected port);
// like the synthesis tools, the reader drives them with 0 (the grammar adds
// the equations at the end of the model). A signal that the logic reads and
// nothing drives stays an error: it is most often a misspelt name.
void preparser::drive_undriven_outputs()
{
  for (const auto& o : output_list) {
    const signal_facts* facts = signals.find(o.first);
    if (!facts || facts->kind == no_driver) reader.undriven_outputs.push_back(o);
  }
  if (!reader.undriven_outputs.empty())
    warn_with_list("outputs that nothing drives ", reader.undriven_outputs, ": they are read as the constant 0");
}

// A signal that the logic reads and nothing drives is read as the constant
// 0 (as the synthesis tools do), with a warning; the constants that Yosys
// names, $true, $false and $undef, are 1, 0 and 0 without one.
void preparser::drive_undriven_signals()
{
  std::vector<std::pair<std::string_view, int> > undriven;
  signals.for_each([&](std::string_view n, const signal_facts& facts) {
    if (facts.kind == no_driver && !outputs.count(String(n))) undriven.emplace_back(n, facts.used_line);
  });
  std::sort(undriven.begin(), undriven.end());
  std::vector<std::pair<String, int> > warned;
  for (const auto& u : undriven) {
    const bool yosys_constant = u.first == "$true" || u.first == "$false" || u.first == "$undef";
    reader.constant_signals.emplace_back(String(u.first), u.first == "$true" ? 1 : 0);
    if (!yosys_constant) warned.emplace_back(String(u.first), u.second);
  }
  if (!warned.empty())
    warn_with_list("signals that nothing drives ", warned, ": they are read as the constant 0");
}

// A register that is also an output becomes a register of a fresh name and
// a buffer from it to the output (added by the grammar at its .latch line).
void preparser::rename_output_registers()
{
  for (String& r : register_list) {
    if (!outputs.count(r)) continue;
    String fresh = r + "_reg";
    for (int k = 1; named(fresh); k++) fresh = r + "_reg" + std::to_string(k);
    reader.register_renames[r] = fresh;
    r = fresh;
  }
}

// Locals in byte-wise order, each once. Each
// carries its first 16 bytes as two big-endian numbers (0 past its end):
// smaller numbers mean a smaller name, so only equal numbers need the names
// compared.
std::vector<String> preparser::sorted_locals()
{
  struct keyed_name
  {
    uint64_t high, low;
    std::string_view name;
    bool operator<(const keyed_name& o) const
    {
      if (high != o.high) return high < o.high;
      if (low != o.low) return low < o.low;
      return name < o.name;
    }
  };
  auto bytes = [](std::string_view n, size_t from) {
    uint64_t key = 0;
    for (size_t i = from; i < from + 8; i++) key = (key << 8) | (i < n.size() ? static_cast<unsigned char>(n[i]) : 0u);
    return key;
  };
  std::vector<keyed_name> local_views;
  local_views.reserve(signals.size());
  signals.for_each([&](std::string_view n, const signal_facts& facts) {
    if (facts.in_body && !facts.declared) local_views.push_back(keyed_name{bytes(n, 0), bytes(n, 8), n});
  });
  sort_in_buckets(local_views);
  std::vector<String> locals;
  locals.reserve(local_views.size());
  for (const keyed_name& n : local_views) locals.emplace_back(n.name);
  return locals;
}

}  // namespace

String class_blif_parser::file_prefix() const { return file_name.empty() ? String() : file_name + ": "; }

String class_blif_parser::where(int line) const
{
  return file_prefix() + "line " + std::to_string(file_line(line)) + ": ";
}

int class_blif_parser::file_line(int line) const
{
  if (line_map.empty()) return line;
  if (line < 1) return line_map.front();
  return line_map[std::min(static_cast<size_t>(line), line_map.size()) - 1];
}

int blif_preparse_stream(class_blif_parser& reader, std::istream& in, size_t expected_size)
{
  reader.text = read_all(in, expected_size);
  line_outline outline = outline_of(reader.text);
  if (outline.maybe_hierarchy || !reader.top_model.empty()) {
    blif_flat_model flat;
    blif_lowering how;
    how.top = reader.top_model;
    how.cells = reader.cell_library;
    const bool lowered = blif_flatten(blif_lines(reader.text).lines, reader.file_name, how, flat, std::cerr);
    for (std::string& note : flat.log_notes) reader.log_notes.push_back(std::move(note));
    if (!lowered) {
      reader.preparse_ok = 0;
      return 1;
    }
    if (flat.flattened) {
      reader.text = std::move(flat.text);
      reader.line_map = std::move(flat.lines);
      reader.flattened = true;
      outline = outline_of(reader.text);
    }
  }
  // The lines are read as they are split, a batch at a time: on a large
  // model an array of all of them would be the largest part of the reading.
  preparser names(reader);
  names.start(outline.signals);
  names.read(reader.text);
  if (!names.finish()) return 1;
  names.declare();
  return 1;
}

int class_blif_parser::preparse(const char* file_name)
{
  this->file_name = file_name;
  std::ifstream in(file_name, std::ios::in);
  if (!in.is_open()) {
    std::cerr << "PARSING ERROR: file " << file_name << " cannot be opened for preparsing !" << std::endl;
    preparse_ok = 0;
    return 1;
  }
  // The size of a regular file sizes the text (a directory or a pipe has
  // none to trust).
  std::error_code unknown;
  const bool regular = std::filesystem::is_regular_file(file_name, unknown);
  const std::uintmax_t size = regular ? std::filesystem::file_size(file_name, unknown) : 0;
  blif_preparse_stream(*this, in, unknown || size > SIZE_MAX / 2 ? 0 : static_cast<size_t>(size));
  in.close();
  // The scan reads the file itself; a large model's text would otherwise
  // stay beside all its diagrams.
  if (regular && !unknown && !flattened) release_text();
  return 1;
}

void class_blif_parser::reload_text(std::istream& in)
{
  if (!text.empty() || flattened) return;
  std::error_code unknown;
  const std::uintmax_t size = std::filesystem::file_size(file_name, unknown);
  text = read_all(in, unknown || size > SIZE_MAX / 2 ? 0 : static_cast<size_t>(size));
}

int class_blif_parser::parse(std::fstream& log, int trace)
{
  trace_stream = &log;
  trace_level = trace;
  for (const String& note : log_notes) log << note << '\n';
  // A flattened hierarchy is scanned from its flat text.
  std::istringstream flat_stream;
  if (flattened) {
    flat_stream.str(text);
    scanner->yyrestart(&flat_stream);
  }
  return blifparse();
}

void class_blif_parser::release_text() { String().swap(text); }

void class_equation_blif::fetch_vars(Bddexpressionwood* wood)
{
  var_hashes.resize(vars.empty() ? 0 : vars.size() - 1);
  for (size_t k = 0; k < var_hashes.size(); k++) var_hashes[k] = wood->manager->var_name_hash(vars[k]);
}

Bddexpression* class_equation_blif::bddexpression_convert(Bddexpressionwood* wood)
{
  bddpp_manager* m = wood->manager;
  const size_t n = vars.size();
  const String& output = vars.back();

  // A row's output value: 0, or 1 for a 1, a "-" or no value at all.
  bool on_rows = false, off_rows = false;
  for (const std::vector<int>& row : pla) {
    if (row.size() > n) {
      if (line > 0 && pblif_parser) std::cerr << pblif_parser->where(line);
      std::cerr << "error in blif definition about " << output << " variable" << std::endl;
      throw fatal_error(1);
    }
    if (row.size() == n && row.back() == 0) off_rows = true;
    else on_rows = true;
  }
  if (on_rows && off_rows) {
    // The cover would mean neither its ON-set nor its OFF-set.
    if (line > 0 && pblif_parser) std::cerr << pblif_parser->where(line);
    std::cerr << "error in blif definition about " << output << " variable: the .names block";
    std::cerr << " mixes rows with output 0 and rows with output 1" << std::endl;
    throw fatal_error(1);
  }

  // The input variables, looked up once for all the rows.
  std::vector<bdd> inputs;
  inputs.reserve(n - 1);
  m->vars_by_name(vars.data(), var_hashes.size() + 1 == n ? var_hashes.data() : nullptr, n - 1, inputs);
  var_hashes.clear();

  // Row by row, in source order: node numbers depend on this order.
  bdd f = m->Bdd_zero();
  std::vector<bdd> literals;
  for (const std::vector<int>& row : pla) {
    literals.clear();
    size_t i = 0;
    for (int v : row) {
      if (i + 1 >= n) break;  // the output column
      if (v == 1) literals.push_back(inputs[i]);
      else if (v == 0) literals.push_back(m->Bdd_not(inputs[i]));
      i++;
    }
    // The cube is the conjunction of the literals in column order.
    f = m->Bdd_or(f, m->and_literals(literals));
  }
  if (off_rows) f = m->Bdd_not(f);

  // The blocks mostly come in the order their outputs were declared: the
  // variable after the last block's is tried before a look-up.
  static long next_output = -1;
  const long index = m->Index_var_by_name(output, next_output);
  if (index >= 0) next_output = index + 1;
  return new Bddexpression(wood, index >= 0 ? m->Bdd_var_by_index(index) : m->Bdd_zero(), f, 0, 0);
}

int bliflex() { return pblif_parser->scanner->yylex(); }

// Bison's message, with the line of the token it could not take and, after
// its kind, the token's text: "m.blif: line 7: syntax error, unexpected
// TOKEN_ident "x", expecting TOKEN_NL".
void bliferror(const char* msg)
{
  String text = msg;
  int line = 0;
  if (pblif_parser && pblif_parser->scanner) {
    const char* found = pblif_parser->scanner->YYText();
    const int length = pblif_parser->scanner->YYLeng();
    line = pblif_parser->scanner->lineno() - static_cast<int>(std::count(found, found + length, '\n'));
    const String unexpected = "syntax error, unexpected ";
    if (text.compare(0, unexpected.size(), unexpected) == 0) {
      size_t after = text.find(',', unexpected.size());
      if (after == String::npos) after = text.size();
      String shown(found, std::min(length, 40));
      if (length > 40) shown += "...";
      const String token = text.substr(unexpected.size(), after - unexpected.size());
      String what = token == "TOKEN_NL" ? String(" (end of line)") : " \"" + shown + "\"";
      if (token != "$end") text.insert(after, what);
    }
  }
  if (line > 0 && pblif_parser) std::cerr << pblif_parser->where(line);
  std::cerr << text << std::endl;
}

void blif_debuger_law(int group, int alternative, const char* text, int level, std::ostream& out)
{
  if (level != 1) return;
  out << group;
  if (alternative != 1) out << "," << alternative;
  out << " --> " << text << std::endl;
  out.flush();
}

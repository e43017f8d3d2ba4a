#include "blif/preparse.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <list>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bucket_sort.h"
#include "base/process.h"
#include "base/view_set.h"
#include "blif/blif_lines.h"
#include "blif/flatten.h"
#include "blif/name_list.h"
#include "blif/parse_blif.h"
#include "blif/read_text.h"

namespace {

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

// What the pre-parse needs to know of the lines before reading them: how
// many signals they name (one per .names block, two per .latch, one per
// declared port), so that the tables are sized once rather than grown step
// by step, each step a new and larger block; and whether they may hold a
// hierarchy, which only the hierarchy pass can tell for sure. Every line
// counts, wherever it stands: the outline comes before any model is chosen.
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
  blif_model_line m;
  for (blif_model_walker lines(text, blif_models::every); lines.next(m);) {
    const blif_words& w = m.line.words;
    switch (m.directive) {
      case blif_directive::not_one: break;
      case blif_directive::names: o.signals += 1; break;
      case blif_directive::latch:
        o.signals += 2;
        o.maybe_hierarchy = o.maybe_hierarchy || blif_line_needs_lowering(w);
        break;
      case blif_directive::inputs:
        o.signals += w.size() - 1;
        inputs.insert(w.begin() + 1, w.end());
        break;
      case blif_directive::outputs:
        o.signals += w.size() - 1;
        for (size_t k = 1; k < w.size(); k++) o.maybe_hierarchy = o.maybe_hierarchy || inputs.count(w[k]);
        break;
      case blif_directive::model: models++; break;
      default: o.maybe_hierarchy = o.maybe_hierarchy || blif_line_needs_lowering(w); break;
    }
  }
  o.maybe_hierarchy = o.maybe_hierarchy || models > 1;
  return o;
}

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

  // One line, by its place in the model: a directive of the body, a row of
  // a cover, or the text after the model's .end.
  void line(const blif_line& l, blif_directive d, blif_place place);
  void directive_line(const blif_line& l, blif_directive d);
  void names_line(const blif_line& l);
  void latch_line(const blif_line& l);
  void row_line(const blif_line& l);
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
  bool unended = false;  // the text ends inside the model, before its .end
  const uint64_t* word_hashes = nullptr;  // of the line's words, for a .names line
  bool failed = false;
  int last_line = 0;

  std::set<String> inputs, outputs;
  std::vector<String> input_list;                    // in declaration order, each once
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
    blif_directive directive;
    blif_place place;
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
  blif_model_walker lines(text);
  blif_model_line l;
  for (bool more = true; more;) {
    held.clear();
    words.clear();
    while (held.size() < batch && (more = lines.next(l))) {
      const blif_words& w = l.line.words;
      held.push_back(held_line{l.line.number, words.size(), w.size(), l.directive, l.place,
                               l.place == blif_place::body && l.directive == blif_directive::names && w.size() > 1});
      words.insert(words.end(), w.begin(), w.end());
    }
    hashes.resize(words.size());
    for (size_t i = 0; i < entries_ahead; i++) fetch_entries(i);
    for (size_t i = 0; i < names_ahead; i++) fetch_names(i);
    for (size_t i = 0; i < held.size(); i++) {
      fetch_entries(i + entries_ahead);
      fetch_names(i + names_ahead);
      word_hashes = names_of(i) ? hashes.data() + held[i].first : nullptr;
      line(blif_line{held[i].number, blif_words{words.data() + held[i].first, held[i].count}}, held[i].directive,
           held[i].place);
    }
  }
  word_hashes = nullptr;
  unended = lines.in_model();
}

void preparser::line(const blif_line& l, blif_directive d, blif_place place)
{
  last_line = l.number;
  switch (place) {
    case blif_place::body:
      directive_line(l, d);
      break;
    case blif_place::row:
      row_line(l);
      break;
    case blif_place::after_end:
      // One line for all the text after .end, however long it is.
      if (!after_end_told) krevin_note(std::cerr) << "preparsing file ..." << std::endl;
      after_end_told = true;
      break;
    default:
      break;  // before the model, its .model and .end lines, lines that are no rows, external don't-cares
  }
}

void preparser::directive_line(const blif_line& l, blif_directive d)
{
  std::string_view w0 = l.words[0];
  switch (d) {
    case blif_directive::inputs:
      for (size_t k = 1; k < l.words.size(); k++) {
        signal_name(l.words[k], l.number);
        if (inputs.insert(String(l.words[k])).second) input_list.emplace_back(l.words[k]);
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
    case blif_directive::exdc:
      std::cerr << "WARNING: " << reader.where(l.number)
                << ".exdc section skipped: its external don't-cares are not used" << std::endl;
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
      break;  // .subckt that the hierarchy pass left: the grammar's to refuse
  }
}

void preparser::names_line(const blif_line& l)
{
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
      if (blif_is_printable(c) && c != '0' && c != '1' && c != '-') {
        error(l.number) << "character '" << c << "' cannot appear in a cover row !" << std::endl;
        return;
      }
      values += blif_is_printable(c);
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
  auto length = [](std::string_view w) { return static_cast<size_t>(std::count_if(w.begin(), w.end(), blif_is_printable)); };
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

void preparser::signal_name(std::string_view name, int line)
{
  for (char c : name)
    if (!blif_is_printable(c)) {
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

bool preparser::finish()
{
  if (unended)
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

void preparser::declare()
{
  std::vector<String> locals = sorted_locals();
  rename_output_registers();
  signals = view_map<signal_facts>();
  reader.declaration = new b_autom_dec(register_list, next_state_list, inputs, outputs, std::move(locals));
  std::vector<String> output_names;
  for (const auto& o : output_list) output_names.push_back(o.first);
  reader.declaration->keep_port_order(input_list, output_names);
  reader.initial_values = new int[register_list.size()]();
  reader.preparse_ok = 1;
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

int blif_preparse_stream(class_blif_parser& reader, std::istream& in, size_t expected_size)
{
  reader.text = blif_read_text(in, expected_size);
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
  bool regular = false;
  const size_t size = blif_file_size(file_name, regular);
  blif_preparse_stream(*this, in, size);
  in.close();
  // The scan reads the file itself; a large model's text would otherwise
  // stay beside all its diagrams.
  if (regular && !flattened) release_text();
  return 1;
}

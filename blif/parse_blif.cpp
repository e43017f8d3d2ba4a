#include "parse_blif.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../driver/process.h"
#include "../driver/view_set.h"
#include "lex_blif.h"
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

// Words of a BLIF file, comments left out, each with the line it starts on.
// The words are views into the text, which outlives them.
class word_reader
{
public:
  explicit word_reader(const String& text)
      : at(text.data()), end(text.data() + text.size()), line(1), line_ends(0)
  {
  }

  // Next word, or false at the end of the input. line_ends counts the line
  // feeds passed since the previous word.
  bool next(std::string_view& word, int& word_line)
  {
    line_ends = 0;
    while (at != end) {
      char c = *at++;
      if (c == '#') {
        while (at != end && *at != '\n') at++;
        if (at == end) break;
        c = *at++;
      }
      if (c == '\n') {
        line++;
        line_ends++;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') continue;
      word_line = line;
      const char* first = at - 1;
      while (at != end && *at != ' ' && *at != '\t' && *at != '\r' && *at != '\n' && *at != '#') at++;
      word = std::string_view(first, static_cast<size_t>(at - first));
      return true;
    }
    word = std::string_view();
    return false;
  }

  const char* at;
  const char* end;
  int line;
  int line_ends;
};

// The whole stream, read in large blocks.
String read_all(std::istream& in)
{
  String text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<size_t>(in.gcount()));
  return text;
}

enum preparse_state { before_model, header, inputs_state, outputs_state, body, latch_state, after_end };

void report_bad_name(std::string_view name, int line)
{
  std::cerr << "PARSING ERROR: line " << line << ": signal name \"" << name
            << "\" is not an identifier (letters, digits, \"_\" and \"@\", not starting with a digit) !"
            << std::endl
            << " --> rename the signals first, e.g. with the short-names pass of a logic synthesis tool"
            << std::endl
            << std::endl;
}

// Bytes of names: 1 for those that may start one, 2 for digits, 0 otherwise.
struct name_bytes
{
  unsigned char kind[256] = {};
  name_bytes()
  {
    for (int c = 'a'; c <= 'z'; c++) kind[c] = 1;
    for (int c = 'A'; c <= 'Z'; c++) kind[c] = 1;
    kind[static_cast<unsigned char>('_')] = kind[static_cast<unsigned char>('@')] = 1;
    for (int c = '0'; c <= '9'; c++) kind[c] = 2;
  }
};

bool is_identifier(std::string_view word)
{
  static const name_bytes bytes;
  if (word.empty() || bytes.kind[static_cast<unsigned char>(word[0])] != 1) return false;
  for (size_t i = 1; i < word.size(); i++)
    if (!bytes.kind[static_cast<unsigned char>(word[i])]) return false;
  return true;
}

}  // namespace

bool blif_is_identifier(const String& word) { return is_identifier(word); }

int blif_preparse_stream(class_blif_parser& reader, std::istream& in)
{
  const String text = read_all(in);
  std::set<String> inputs, outputs;
  view_set registers, next_states;
  std::list<String> register_list, next_state_list;
  std::unordered_map<std::string_view, int> register_lines;
  // Names met in .names blocks: locals unless declared otherwise. Every
  // input and output is known before the first of them (the header comes
  // first), registers and next-state names are taken out at the end.
  view_set body_names(text.size() / 64);
  preparse_state state = before_model;
  int latch_step = 0;        // in a .latch line: 0 next-state name, 1 register, 2 initial value
  bool names_header = false; // words of a .names header line are signal names
  bool continued = false;    // the last word was a continuation backslash
  bool failed = false;
  bool bad_name_seen = false;

  // Every name in a name position must be one that the scanner reads as a
  // single identifier; otherwise the scanner splits it into other names. A
  // directive there is scanned as a directive, and the grammar rejects it.
  auto check_name = [&](std::string_view name, int line) {
    if (is_identifier(name) || bad_name_seen) return;
    if (name == ".model" || name == ".inputs" || name == ".outputs" || name == ".names" || name == ".latch" ||
        name == ".end")
      return;
    report_bad_name(name, line);
    bad_name_seen = true;
    failed = true;
  };

  word_reader words(text);
  std::string_view w;
  int line = 0;
  while (words.next(w, line)) {
    if (words.line_ends > 0 && !continued) names_header = false;
    if (w == "\\") {
      continued = true;
      continue;
    }
    continued = false;

    switch (state) {
      case before_model:
        if (w == ".model") state = header;
        break;
      case header:
      case inputs_state:
      case outputs_state:
        if (w == ".names") state = body, names_header = true;
        else if (w == ".latch") state = latch_state, latch_step = 0;
        else if (w == ".end") state = after_end;
        else if (w == ".outputs" && state != outputs_state) state = outputs_state;
        else if (w == ".inputs" && state == header) state = inputs_state;
        else if (state == inputs_state) check_name(w, line), inputs.insert(String(w));
        else if (state == outputs_state) check_name(w, line), outputs.insert(String(w));
        break;  // in the header any other word is the model name
      case body:
        if (w == ".end") state = after_end;
        else if (w == ".latch") state = latch_state, latch_step = 0;
        else if (w == ".names") names_header = true;
        else {
          if (names_header) check_name(w, line);
          if ((w[0] >= '0' && w[0] <= '9') || w[0] == '-') break;  // a row of a cover
          body_names.insert(w);
        }
        break;
      case latch_state:
        if (latch_step == 0) {
          if (w == ".end") state = after_end;
          else if (w == ".names") state = body, names_header = true;
          else {
            check_name(w, line);
            next_states.insert(w);
            next_state_list.push_back(String(w));
            latch_step = 1;
          }
        } else if (latch_step == 1) {
          check_name(w, line);
          auto seen = register_lines.find(w);
          if (seen != register_lines.end()) {
            std::cerr << "PARSING ERROR: line " << line << ": register \"" << w
                      << "\" is already declared by the .latch line at line " << seen->second << " !"
                      << std::endl
                      << std::endl;
            failed = true;
          } else {
            register_lines[w] = line;
          }
          registers.insert(w);
          register_list.push_back(String(w));
          latch_step = 2;
        } else {
          state = body;  // the initial value is the grammar's concern
          names_header = false;
        }
        break;
      case after_end:
        std::cerr << "preparsing file ..." << std::endl;
        break;
    }
  }

  view_set ports;
  for (const String& n : inputs) ports.insert(n);
  for (const String& n : outputs) ports.insert(n);
  // Locals in byte-wise order, as the ordered set of names has them. Each
  // carries its first 16 bytes as two big-endian numbers (0 past its end):
  // smaller numbers mean a smaller name, so only equal numbers need the
  // names compared.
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
  local_views.reserve(body_names.size());
  body_names.for_each([&](std::string_view n) {
    if (!registers.count(n) && !next_states.count(n) && !ports.count(n))
      local_views.push_back(keyed_name{bytes(n, 0), bytes(n, 8), n});
  });
  std::sort(local_views.begin(), local_views.end());
  std::set<String> locals;
  for (const keyed_name& n : local_views) locals.insert(locals.end(), String(n.name));

  std::set<String> common;
  for (const String& i : inputs)
    if (outputs.count(i)) common.insert(i);
  if (!common.empty()) {
    std::cerr << "PARSING ERROR: sets of inputs and outputs are not exclusive !" << std::endl;
    std::cerr << " --> Found Signal(s): {";
    bool first = true;
    for (const String& s : common) {
      std::cerr << (first ? "" : ",") << s;
      first = false;
    }
    std::cerr << "}" << std::endl << std::endl;
    failed = true;
  }

  if (failed) {
    reader.preparse_ok = 0;
    return 1;
  }
  reader.declaration = new b_autom_dec(register_list, next_state_list, inputs, outputs, locals);
  reader.initial_values = new int[registers.size()]();
  reader.preparse_ok = 1;
  return 1;
}

int class_blif_parser::preparse(const char* file_name)
{
  std::ifstream in(file_name, std::ios::in);
  if (!in.is_open()) {
    std::cerr << "PARSING ERROR: file " << file_name << " cannot be opened for preparsing !" << std::endl;
    preparse_ok = 0;
    return 1;
  }
  blif_preparse_stream(*this, in);
  in.close();
  return 1;
}

int class_blif_parser::parse(std::fstream& log, int trace)
{
  trace_stream = &log;
  trace_level = trace;
  return blifparse();
}

Bddexpression* class_equation_blif::bddexpression_convert(Bddexpressionwood* wood)
{
  bddpp_manager* m = wood->manager;
  std::vector<String> names(vars.begin(), vars.end());
  const size_t n = names.size();
  const String& output = names[n - 1];

  // A row's output value: 0, or 1 for a 1, a "-" or no value at all.
  bool on_rows = false, off_rows = false;
  for (const std::list<int>& row : pla) {
    if (row.size() > n) {
      std::cerr << "error in blif definition about " << output << " variable" << std::endl;
      krevin_exit(1);
    }
    if (row.size() == n && row.back() == 0) off_rows = true;
    else on_rows = true;
  }
  if (on_rows && off_rows) {
    // The cover would mean neither its ON-set nor its OFF-set.
    std::cerr << "error in blif definition about " << output << " variable: the .names block";
    if (line > 0) std::cerr << " at line " << line;
    std::cerr << " mixes rows with output 0 and rows with output 1" << std::endl;
    krevin_exit(1);
  }

  // The input variables, looked up once for all the rows.
  std::vector<bdd> inputs;
  inputs.reserve(n - 1);
  for (size_t i = 0; i + 1 < n; i++) inputs.push_back(m->Bdd_var_by_name(names[i]));

  // Row by row, in source order: node numbers depend on this order.
  bdd f = m->Bdd_zero();
  std::vector<bdd> literals;
  for (const std::list<int>& row : pla) {
    literals.clear();
    size_t i = 0;
    for (int v : row) {
      if (i + 1 >= n) break;  // the output column
      if (v == 1) literals.push_back(inputs[i]);
      else if (v == 0) literals.push_back(m->Bdd_not(inputs[i]));
      i++;
    }
    // The cube is the conjunction of the literals in column order.
    f = m->Bdd_or(f, m->Bdd_and_literals(literals));
  }
  if (off_rows) f = m->Bdd_not(f);

  return new Bddexpression(output, wood, m->Bdd_var_by_name(output), f, 0, 0);
}

int bliflex() { return pblif_parser->scanner->yylex(); }

void bliferror(const char* msg) { std::cerr << msg << std::endl; }

void blif_debuger_law(int group, int alternative, const char* text, int level, std::ostream& out)
{
  if (level != 1) return;
  out << group;
  if (alternative != 1) out << "," << alternative;
  out << " --> " << text << std::endl;
  out.flush();
}

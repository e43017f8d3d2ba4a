/*
 * Reads a genlib cell library and gives each cell as its name, output, inputs and the cover rows
 * of its function. The text is walked once, word by word; a cell's expression becomes a tree of
 * nodes, the tree a truth table, and the table an irredundant list of cubes written as rows such
 * as "11 1". The PIN lines are checked against the names in the expression before any table is
 * built, because they fix the order of the inputs and bound the table's size. Both parsers keep
 * the first error they meet, with its line, and stop there.
 */
#include "blif/genlib.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// One cell's expression as a tree: node k's operands come before it.
struct expression_node
{
  enum kind_t { variable, constant, negation, conjunction, exclusive_or, disjunction } kind;
  int a = -1, b = -1;  // operands; the variable's index, or the constant's value, in a
};

// The expression "output=...;" of a cell, parsed by recursive descent in the
// order of precedence of ABC's reader: complement, and, exclusive or, or.
class expression_parser
{
public:
  expression_parser(std::string_view text, int first_line) : text(text), line(first_line) {}

  // False with what is wrong and its line when the text is no expression.
  bool parse(std::vector<expression_node>& nodes, std::vector<std::string>& names, std::string& message,
             int& error_line)
  {
    // The nodes and names go straight into the caller's vectors, which must start empty: indices
    // in the nodes count from the start of each vector.
    tree = &nodes;
    variables = &names;
    int root = disjunction();
    if (root >= 0) {
      skip_blanks();
      // The descent stops at the first character it cannot use, so anything left after a complete
      // expression is an error: "A+B)" ends here at the ")".
      if (at < text.size()) fail(text[at] == ')' ? "a \")\" without its \"(\"" : "an operator is missing");
    }
    if (!error.empty()) {
      message = error;
      error_line = line;
      return false;
    }
    return true;
  }

private:
  static bool is_operator(char c)
  {
    return c == '(' || c == ')' || c == '!' || c == '\'' || c == '*' || c == '&' || c == '^' || c == '+' ||
           c == '|';
  }
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  void skip_blanks()
  {
    for (; at < text.size() && is_blank(text[at]); at++)
      if (text[at] == '\n') line++;
  }
  int fail(const std::string& what)
  {
    // The innermost failure is the precise one and comes first, so later ones do not replace it.
    // The -1 returned is passed up through every level, which leaves the line count where the
    // trouble was found.
    if (error.empty()) error = what;
    return -1;
  }
  int node(expression_node::kind_t kind, int a, int b = -1)
  {
    // A node is added only once its operands exist, so the whole expression's root is the last
    // node; evaluate relies on both facts.
    tree->push_back(expression_node{kind, a, b});
    return static_cast<int>(tree->size()) - 1;
  }
  bool next_is(char c)
  {
    skip_blanks();
    return at < text.size() && text[at] == c;
  }
  // Whether an operand starts here: and is then implied, as in "A B" or "A(B+C)".
  bool operand_follows()
  {
    skip_blanks();
    return at < text.size() && (text[at] == '(' || text[at] == '!' || !is_operator(text[at]));
  }

  int disjunction()
  {
    int left = exclusive_or();
    while (left >= 0 && (next_is('+') || next_is('|'))) {
      at++;
      int right = exclusive_or();
      if (right < 0) return -1;
      left = node(expression_node::disjunction, left, right);
    }
    return left;
  }
  int exclusive_or()
  {
    int left = conjunction();
    while (left >= 0 && next_is('^')) {
      at++;
      int right = conjunction();
      if (right < 0) return -1;
      left = node(expression_node::exclusive_or, left, right);
    }
    return left;
  }
  int conjunction()
  {
    int left = complement();
    // An explicit operator is skipped, an implied one has nothing to skip. In "A B+C" the B starts
    // an operand and is joined to A, then the "+" ends the loop and is left for disjunction.
    while (left >= 0) {
      if (next_is('*') || next_is('&'))
        at++;
      else if (!operand_follows())
        break;
      int right = complement();
      if (right < 0) return -1;
      left = node(expression_node::conjunction, left, right);
    }
    return left;
  }
  int complement()
  {
    if (next_is('!')) {
      at++;
      // Prefix complement binds looser than the postfix one and tighter than and: "!A'" is the
      // complement of A', while "!A*B" is (!A)*B.
      int operand = complement();
      return operand < 0 ? -1 : node(expression_node::negation, operand);
    }
    int operand = primary();
    while (operand >= 0 && next_is('\'')) {
      at++;
      operand = node(expression_node::negation, operand);
    }
    return operand;
  }
  int primary()
  {
    skip_blanks();
    if (at == text.size()) return fail("an operand is missing at the end of the expression");
    if (text[at] == '(') {
      at++;
      int inner = disjunction();
      if (inner < 0) return -1;
      if (!next_is(')')) return fail("a \"(\" without its \")\"");
      at++;
      return inner;
    }
    if (is_operator(text[at])) return fail(std::string("an operand is missing before \"") + text[at] + "\"");
    size_t start = at;
    while (at < text.size() && !is_operator(text[at]) && !is_blank(text[at])) at++;
    std::string name(text.substr(start, at - start));
    // The two constants are no variables: they never enter the list of names, so they ask for no
    // input and no PIN line.
    if (name == "CONST0" || name == "CONST1") return node(expression_node::constant, name == "CONST1");
    // A name used again gets a new node but the same index, so the list holds each name once, in
    // order of first appearance: "B*A+B" gives B, A.
    for (size_t k = 0; k < variables->size(); k++)
      if ((*variables)[k] == name) return node(expression_node::variable, static_cast<int>(k));
    variables->push_back(name);
    return node(expression_node::variable, static_cast<int>(variables->size()) - 1);
  }

  std::string_view text;
  size_t at = 0;
  int line;
  std::string error;
  std::vector<expression_node>* tree = nullptr;
  std::vector<std::string>* variables = nullptr;
};

// A truth table over k variables: entry m is the value for the minterm m,
// whose bit i is the variable i.
typedef std::vector<uint8_t> truth_table;

// Computes a table of 2^nb_inputs entries for each node, in node order, and returns the root's.
// position gives the input that each variable stands for. With A as input 0 and B as input 1, A is
// 0,1,0,1 and B is 0,0,1,1, so A*B is 0,0,0,1.
truth_table evaluate(const std::vector<expression_node>& nodes, const std::vector<int>& position, size_t nb_inputs)
{
  const size_t size = size_t(1) << nb_inputs;
  std::vector<truth_table> value(nodes.size());
  for (size_t k = 0; k < nodes.size(); k++) {
    const expression_node& n = nodes[k];
    truth_table& t = value[k];
    t.resize(size);
    // For a variable or a constant, a holds an index or a value and not a node, so it must not be
    // used to look up a table.
    const truth_table* a = n.a >= 0 && n.kind != expression_node::variable && n.kind != expression_node::constant
                               ? &value[static_cast<size_t>(n.a)]
                               : nullptr;
    const truth_table* b = n.b >= 0 ? &value[static_cast<size_t>(n.b)] : nullptr;
    for (size_t m = 0; m < size; m++) switch (n.kind) {
        case expression_node::variable: t[m] = (m >> position[static_cast<size_t>(n.a)]) & 1; break;
        case expression_node::constant: t[m] = static_cast<uint8_t>(n.a); break;
        // Logical not keeps entries at 0 or 1, which the bitwise operators here and in isop depend
        // on.
        case expression_node::negation: t[m] = !(*a)[m]; break;
        case expression_node::conjunction: t[m] = (*a)[m] & (*b)[m]; break;
        case expression_node::exclusive_or: t[m] = (*a)[m] ^ (*b)[m]; break;
        case expression_node::disjunction: t[m] = (*a)[m] | (*b)[m]; break;
      }
  }
  return value.back();
}

// An irredundant sum of products of the function between lower and upper
// (the recursion of Minato and Morreale on truth tables over k variables):
// its cubes go to cubes (a character per input: '0', '1', '-'), and what
// they cover is returned.
truth_table isop(const truth_table& lower, const truth_table& upper, size_t k, std::string& cube,
                 std::vector<std::string>& cubes)
{
  bool any = false, all = true;
  for (size_t m = 0; m < lower.size(); m++) {
    any = any || lower[m];
    all = all && upper[m];
  }
  // This test comes before the one on upper: when nothing has to be covered no cube is wanted,
  // even if everything may be. With no variable left the table has one entry, and as lower never
  // exceeds upper one of the two tests ends the recursion.
  if (!any) return truth_table(lower.size(), 0);
  if (all) {
    cubes.push_back(cube);
    return truth_table(lower.size(), 1);
  }
  // Split on the last variable: the low half of a table is its cofactor 0.
  const size_t half = lower.size() / 2, v = k - 1;
  auto cofactor = [half](const truth_table& t, size_t which) {
    return truth_table(t.begin() + static_cast<long>(which * half), t.begin() + static_cast<long>((which + 1) * half));
  };
  truth_table l0 = cofactor(lower, 0), l1 = cofactor(lower, 1), u0 = cofactor(upper, 0), u1 = cofactor(upper, 1);
  truth_table only0(half), only1(half), both(half);
  for (size_t m = 0; m < half; m++) {
    // Minterms that need the literal of v: they must be covered in one half and are forbidden in
    // the other. Those allowed in both halves are left for a cube without v.
    only0[m] = l0[m] & !u1[m];
    only1[m] = l1[m] & !u0[m];
    both[m] = u0[m] & u1[m];
  }
  cube[v] = '0';
  // The upper bound is the whole half, which lets cubes grow. For A+B (0,1,1,1) split on B, only1
  // is 1,0 but u1 is 1,1, so the cube is "-1" and not "01"; the rest, 0,1, then gives "1-".
  truth_table r0 = isop(only0, u0, v, cube, cubes);
  cube[v] = '1';
  truth_table r1 = isop(only1, u1, v, cube, cubes);
  // Back to '-' before the last call, and for the callers, which expect every position below their
  // own variable to be free.
  cube[v] = '-';
  truth_table rest(half);
  // What the two halves' cubes already cover is taken out, so that the cubes without v are made
  // only for minterms still open.
  for (size_t m = 0; m < half; m++) rest[m] = (l0[m] & !r0[m]) | (l1[m] & !r1[m]);
  truth_table rs = isop(rest, both, v, cube, cubes);
  truth_table covered(lower.size());
  for (size_t m = 0; m < half; m++) {
    covered[m] = r0[m] | rs[m];
    covered[m + half] = r1[m] | rs[m];
  }
  return covered;
}

bool is_number(const std::string& w)
{
  // strtod stops at once on an empty word, with end on the terminator, so it would pass as a
  // number. peek gives "" at the end of the text, and the loop that counts a pin's numbers would
  // then never stop.
  if (w.empty()) return false;
  char* end = nullptr;
  std::strtod(w.c_str(), &end);
  return end && *end == '\0';
}

bool is_keyword(const std::string& w)
{
  return w == "GATE" || w == "LATCH" || w == "PIN" || w == "SEQ" || w == "CONTROL" || w == "CONSTRAINT";
}

// Reads the library in one pass. It holds references to the caller's file name and cells, and a
// view of the text, so all three must outlive it. A method that fails records the error and
// returns; its caller sees it through ok() or a false result.
class library_parser
{
public:
  library_parser(std::string_view text, const std::string& file_name, std::vector<genlib_cell>& cells)
      : text(text), file_name(file_name), cells(cells)
  {
  }

  bool parse(std::string& message)
  {
    for (std::string w; ok() && !(w = word()).empty();) {
      if (w != "GATE" && w != "LATCH") {
        fail(word_line, "GATE or LATCH expected, found \"" + w + "\"");
        break;
      }
      cell(w == "LATCH");
    }
    // A file with only blanks and comments is an error too, not an empty library.
    if (ok() && cells.empty()) fail(line, "the library defines no cell");
    message = error;
    return ok();
  }

private:
  bool ok() const { return error.empty(); }
  void fail(int at_line, const std::string& what)
  {
    if (ok()) error = file_name + ": line " + std::to_string(at_line) + ": " + what;
  }

  // Blanks, line ends and comments.
  void skip_blanks()
  {
    while (at < text.size()) {
      char c = text[at];
      if (c == '#') {
        while (at < text.size() && text[at] != '\n') at++;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        if (c == '\n') line++;
        at++;
      } else {
        break;
      }
    }
  }
  // The next word, "" at the end; word_line is its line.
  std::string word()
  {
    skip_blanks();
    // Taken after the blanks, so that it is the line of the word itself and not of the end of the
    // word before.
    word_line = line;
    size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' && text[at] != '\n' &&
           text[at] != '#')
      at++;
    return std::string(text.substr(start, at - start));
  }
  // Reads a word and goes back. word_line is not restored: it stays at the line of the word peeked
  // at, so a line needed later has to be saved beforehand.
  std::string peek()
  {
    size_t was_at = at;
    int was_line = line;
    std::string w = word();
    at = was_at;
    line = was_line;
    return w;
  }
  // The text up to the character stop (comments left out), false when the
  // library ends first.
  bool text_until(char stop, std::string& got)
  {
    got.clear();
    while (at < text.size() && text[at] != stop) {
      if (text[at] == '#') {
        while (at < text.size() && text[at] != '\n') at++;
        continue;
      }
      // Line ends are counted and also kept in the text, even the one that closes a comment, so
      // expression_parser can count the same lines again from its own start.
      if (text[at] == '\n') line++;
      got += text[at++];
    }
    if (at == text.size()) return false;
    at++;
    return true;
  }

  static std::string trimmed(const std::string& s)
  {
    size_t first = s.find_first_not_of(" \t\r\n"), last = s.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
  }

  void cell(bool latch)
  {
    const char* kind = latch ? "LATCH" : "GATE";
    // Saved now, since each further word() or peek() moves word_line.
    const int cell_line = word_line;
    genlib_cell c;
    c.latch = latch;
    c.name = word();
    if (c.name.empty() || is_keyword(c.name)) return fail(cell_line, std::string(kind) + " without a name");
    const std::string what = std::string(kind) + " " + c.name + ": ";
    std::string area = word();
    if (!is_number(area)) return fail(word_line, what + "the area is no number: \"" + area + "\"");

    skip_blanks();
    const int output_line = line;
    std::string output, expression;
    if (!text_until('=', output)) return fail(output_line, what + "no \"output=expression;\"");
    c.output = trimmed(output);
    // A ";" or a blank inside the name shows that the "=" found was not this output's own: without
    // one in its cell, the search runs on into the following lines.
    if (c.output.empty() || c.output.find_first_of(" \t\r\n;") != std::string::npos)
      return fail(output_line, what + "the output's name is missing or holds a blank: \"" + c.output + "\"");
    const int expression_line = line;
    if (!text_until(';', expression)) return fail(expression_line, what + "the expression has no \";\" at its end");

    std::vector<expression_node> nodes;
    std::vector<std::string> names;
    std::string problem;
    int problem_line = 0;
    if (!expression_parser(expression, expression_line).parse(nodes, names, problem, problem_line))
      return fail(problem_line, what + problem);

    std::vector<std::pair<std::string, int> > pins;  // name, line
    // The word is only peeked at, so that the GATE or LATCH of the next cell is left for parse,
    // which also reports any other word found there.
    for (std::string w = peek(); ok() && (w == "PIN" || w == "SEQ" || w == "CONTROL" || w == "CONSTRAINT");
         w = peek()) {
      word();
      if (w == "PIN")
        pin(what, pins);
      else if (!latch)
        return fail(word_line, what + w + " belongs to LATCH cells");
      else
        while (!peek().empty() && !is_keyword(peek())) word();  // the latch's timing: not read
    }
    // pin returns nothing, so its failure shows only here.
    if (!ok()) return;

    for (const genlib_cell& other : cells)
      if (other.name == c.name) return fail(cell_line, what + "the library defines this cell twice");
    // For a latch the expression has been checked for its syntax, but neither inputs nor rows are
    // filled in.
    if (!latch && !inputs(c, names, pins, what, cell_line)) return;
    if (!latch) c.rows = rows_of(nodes, names, c.inputs);
    // A cell is added only when all of it has been accepted; after an error, cells still holds the
    // ones before it.
    cells.push_back(std::move(c));
  }

  // "PIN name phase input-load max-load rise-block rise-fanout fall-block
  // fall-fanout", and the extended format's further numbers.
  void pin(const std::string& what, std::vector<std::pair<std::string, int> >& pins)
  {
    const int pin_line = word_line;
    std::string name = word();
    if (name.empty() || is_keyword(name)) return fail(pin_line, what + "PIN without a name");
    std::string phase = word();
    if (phase != "INV" && phase != "NONINV" && phase != "UNKNOWN")
      return fail(word_line, what + "PIN " + name + ": the phase is INV, NONINV or UNKNOWN, not \"" + phase + "\"");
    int numbers = 0;
    while (is_number(peek())) {
      word();
      numbers++;
    }
    // Six is the least: further numbers are accepted and, like the first six, not kept.
    if (numbers < 6)
      return fail(pin_line, what + "PIN " + name + ": loads and delays take six numbers, found " +
                                std::to_string(numbers));
    pins.emplace_back(name, pin_line);
  }

  // The inputs: the PIN lines' names in their order, which must be the
  // names of the expression; "PIN *" (or no PIN line) takes the expression's
  // names in the order they appear.
  bool inputs(genlib_cell& c, const std::vector<std::string>& names,
              const std::vector<std::pair<std::string, int> >& pins, const std::string& what, int cell_line)
  {
    // The first PIN line decides which form is used; a "*" on a later line is refused in the loop
    // below.
    const bool each_named = !pins.empty() && pins[0].first != "*";
    if (!each_named) {
      if (pins.size() > 1)
        return fail(pins[1].second, what + "\"PIN *\" stands for every pin: no other PIN line"), false;
      c.inputs = names;
    } else {
      for (const auto& p : pins) {
        if (p.first == "*") return fail(p.second, what + "\"PIN *\" stands for every pin: no other PIN line"), false;
        for (const std::string& i : c.inputs)
          if (i == p.first) return fail(p.second, what + "PIN " + p.first + " is given twice"), false;
        bool used = false;
        for (const std::string& n : names) used = used || n == p.first;
        if (!used) return fail(p.second, what + "PIN " + p.first + " is not in the expression"), false;
        c.inputs.push_back(p.first);
      }
      // The loop above showed that every pin is in the expression; this one shows the converse.
      // Together they make the two sets of names equal, which rows_of needs to place each
      // variable.
      for (const std::string& n : names) {
        bool pinned = false;
        for (const std::string& i : c.inputs) pinned = pinned || i == n;
        if (!pinned) return fail(pins[0].second, what + "\"" + n + "\" of the expression has no PIN line"), false;
      }
    }
    // Must come before rows_of, where every node of the expression takes a table that doubles with
    // each input.
    if (c.inputs.size() > genlib_max_inputs)
      return fail(cell_line, what + std::to_string(c.inputs.size()) + " inputs; cells of at most " +
                                 std::to_string(genlib_max_inputs) + " are read"),
             false;
    return true;
  }

  static std::vector<std::string> rows_of(const std::vector<expression_node>& nodes,
                                          const std::vector<std::string>& names,
                                          const std::vector<std::string>& inputs)
  {
    // From the expression's order to the inputs' order. For "O=B*!A;" with PIN lines A then B, B
    // is variable 0 but input 1, and the row is "01 1".
    std::vector<int> position(names.size());
    for (size_t k = 0; k < names.size(); k++)
      for (size_t i = 0; i < inputs.size(); i++)
        if (inputs[i] == names[k]) position[k] = static_cast<int>(i);
    const truth_table f = evaluate(nodes, position, inputs.size());
    std::string cube(inputs.size(), '-');
    std::vector<std::string> cubes;
    // The same table as both bounds leaves no freedom: the cubes cover exactly the function. The
    // cube must start as all '-', since isop writes only the positions it splits on.
    isop(f, f, inputs.size(), cube, cubes);
    std::vector<std::string> rows;
    // A cell without inputs has an empty cube: CONST1 gives the single row "1", and CONST0 gives
    // no row at all, which as a cover means 0.
    for (const std::string& c : cubes) rows.push_back(c.empty() ? "1" : c + " 1");
    return rows;
  }

  std::string_view text;
  const std::string& file_name;
  std::vector<genlib_cell>& cells;
  size_t at = 0;
  int line = 1, word_line = 1;
  std::string error;
};

}  // namespace

bool parse_genlib(std::string_view text, const std::string& file_name, std::vector<genlib_cell>& cells,
                  std::string& message)
{
  // Whatever the caller had in cells is dropped, even when the parse then fails.
  cells.clear();
  return library_parser(text, file_name, cells).parse(message);
}

genlib_status read_genlib(const std::string& path, std::vector<genlib_cell>& cells, std::string& message)
{
  // With an error code the filesystem calls do not throw; a path whose state cannot be found out
  // counts as missing.
  std::error_code unknown;
  if (!std::filesystem::exists(path, unknown)) {
    message = path + ": no such file";
    return genlib_status::missing;
  }
  std::ifstream in(path, std::ios::in | std::ios::binary);
  std::ostringstream text;
  // Some platforms let a directory be opened as a stream, so being open is not enough to tell that
  // there is a file to read.
  if (in.is_open() && !std::filesystem::is_directory(path, unknown)) text << in.rdbuf();
  if (!in.is_open() || std::filesystem::is_directory(path, unknown) || in.bad()) {
    message = path + ": the file cannot be read";
    return genlib_status::unreadable;
  }
  // The temporary string lives until the parse has returned, and the cells hold their own copies
  // of the names, so no view outlasts it.
  return parse_genlib(text.str(), path, cells, message) ? genlib_status::read : genlib_status::malformed;
}

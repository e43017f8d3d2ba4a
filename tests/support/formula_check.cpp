/*
 * Turns generated files in several notations into one common description of an automaton and
 * judges that against a reference model. read_formula_file picks the reader for the target, and
 * the reader fills a file_automaton, sending the text of each equation through parse_formula: a
 * tokeniser, then assign_roles for words that are also signal names, then the parser. The result
 * is a list of possible readings per equation, because a text can be ambiguous.
 * check_formula_file, declaration_faults and file_order_fault then work on the filled automaton,
 * so reading must have succeeded first. Failures travel as text, and an empty string means
 * success.
 */
#include "tests/support/formula_check.h"

#include "tests/support/testutil.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// ---- formulas

struct token
{
  // not_close exists for LaTeX alone, where a negation is a bar over a braced group and so needs
  // an end of its own; in the other notations not_op applies to the one factor after it.
  enum type_t { name, and_op, or_op, not_op, not_close, lparen, rparen, true_c, false_c };
  type_t type;
  std::string text;
  bool may_be_name;  // an operator or constant word that is also a signal name
};

// The cast matters because isalnum is undefined for a negative char, which a byte above 127 can
// be.
bool name_char(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@';
}

// Words are split at white space only, so brackets must stand alone: "( a or b )" gives five
// tokens, while "(a" would become one name. Nothing is refused here; a word that is no operator or
// constant becomes a name, and a wrong sequence fails later in assign_roles or the parser.
bool tokenize_words(const std::string& text, formula_syntax syntax, const std::set<std::string>& known,
                    std::vector<token>& out)
{
  std::istringstream in(text);
  std::string w;
  while (in >> w) {
    // Starts as a plain name, so the chain below only has to list the exceptions. The constants
    // depend on the syntax: "1" is true in the doc syntax but an ordinary name in Lustre, where
    // "true" takes that part.
    token t{token::name, w, false};
    if (w == "and") t.type = token::and_op;
    else if (w == "or") t.type = token::or_op;
    else if (w == "not") t.type = token::not_op;
    else if (syntax == formula_syntax::doc && w == "0") t.type = token::false_c;
    else if (syntax == formula_syntax::doc && w == "1") t.type = token::true_c;
    else if (syntax == formula_syntax::lustre && w == "false") t.type = token::false_c;
    else if (syntax == formula_syntax::lustre && w == "true") t.type = token::true_c;
    else if (syntax == formula_syntax::esterel && w == "tick") t.type = token::true_c;
    else if (w == "(") t.type = token::lparen;
    else if (w == ")") t.type = token::rparen;
    // Only records the doubt. The type stays that of the operator or constant, and assign_roles
    // later tries both meanings.
    t.may_be_name = t.type != token::name && known.count(w) > 0;
    out.push_back(t);
  }
  return true;
}

// How the LaTeX document writes a name in a formula: "_" and the characters
// LaTeX reserves escaped.
std::string latex_escaped(const std::string& n)
{
  // Works character by character, so the escaped text of a name is the same wherever it stands:
  // "a_b.c" becomes "a\_b.c", with the dot untouched. tokenize_latex relies on this when it
  // searches for whole names.
  std::string e;
  for (char c : n) {
    if (std::string("_$%&#{}").find(c) != std::string::npos) e += std::string("\\") + c;
    else if (c == '\\') e += "\\backslash{}";
    else if (c == '^') e += "\\text{\\textasciicircum}";
    else if (c == '~') e += "\\text{\\textasciitilde}";
    else e += c;
  }
  return e;
}

// A known name with punctuation of its own (".", "+", "}" among others), and
// its text as latex_escaped writes it.
struct punctuated_name
{
  // Both spellings are kept so that the search compares the escaped text while the token gets the
  // plain name, which is the key used in the value maps.
  std::string name, escaped;
};

// The punctuated name whose text stands at text[i], ending where a name
// cannot go on: the longest, or null.
const punctuated_name* punctuated_name_at(const std::string& text, size_t i,
                                          const std::vector<punctuated_name>& punctuated)
{
  // Taking the longest match keeps a name from being cut short by another that begins it: with
  // "a.b" and "a.b.c" both known, the text "a.b.c" yields the second.
  const punctuated_name* best = nullptr;
  for (const punctuated_name& n : punctuated) {
    const std::string& escaped = n.escaped;
    if ((best && escaped.size() <= best->escaped.size()) || text.compare(i, escaped.size(), escaped) != 0) continue;
    size_t end = i + escaped.size();
    // Refuses a match that ends in the middle of a longer word. With "a.b" known, the text "a.bc"
    // must not give "a.b" and a stray "c"; it falls back to "a", the operator "." and "bc". An
    // escaped underscore continues a name too, a raw one does not.
    if (end < text.size() && ((name_char(text[end]) && text[end] != '_') || text.compare(end, 2, "\\_") == 0)) continue;
    best = &n;
  }
  return best;
}

// Returns false at the first character it cannot place, and out then holds only the tokens before
// it. Round brackets are among the refused characters unless they belong to a known name, since
// grouping in this notation comes from the braces of the bar.
bool tokenize_latex(const std::string& text, const std::set<std::string>& known, std::vector<token>& out)
{
  static const std::string overline = "\\overline{";
  std::vector<punctuated_name> punctuated;
  // Collects the names that the plain name branch below could not read in one piece. An empty name
  // has no characters and so never enters the list, which matters because an empty match would
  // leave i where it is and the loop would not end.
  for (const std::string& n : known)
    for (char c : n)
      if (!name_char(c)) {
        punctuated.push_back({n, latex_escaped(n)});
        break;
      }
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    // Must come before the operator branches, because "." and "+" inside a known name would
    // otherwise be taken as and and or. The name wins outright: with "a.b" known, "a.b" is never
    // also offered as "a" and "b".
    if (const punctuated_name* named = punctuated_name_at(text, i, punctuated)) {
      out.push_back(token{token::name, named->name, false});
      i += named->escaped.size();
    } else if (c == ' ') {
      i++;
    } else if (text.compare(i, overline.size(), overline) == 0) {
      out.push_back(token{token::not_op, overline, false});
      i += overline.size();
    } else if (c == '}') {
      // Only the braces that close a bar reach this point; those belonging to a known name were
      // consumed with it above.
      out.push_back(token{token::not_close, "}", false});
      i++;
    } else if (c == '.') {
      out.push_back(token{token::and_op, ".", false});
      i++;
    } else if (c == '+') {
      out.push_back(token{token::or_op, "+", false});
      i++;
    } else if ((name_char(c) && c != '_') || (c == '\\' && i + 1 < text.size() && text[i + 1] == '_')) {
      std::string n;
      // Undoes the escaping while it collects, so "r\_1" arrives as "r_1". The loop stops before a
      // raw "_", which the next round then rejects.
      while (i < text.size()) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '_') {
          n += '_';
          i += 2;
        } else if (name_char(text[i]) && text[i] != '_') {
          n += text[i++];
        } else {
          break;
        }
      }
      token t{token::name, n, false};
      if (n == "0") t.type = token::false_c;
      if (n == "1") t.type = token::true_c;
      t.may_be_name = t.type != token::name && known.count(n) > 0;  // a name of digits alone
      out.push_back(t);
    } else {
      return false;  // a raw "_" or anything else LaTeX would not show as written
    }
  }
  return true;
}

// Needs no set of known names: "0", "1", "true" and "false" are constants here without a second
// meaning, so no token is marked may_be_name and assign_roles finds at most one reading.
bool tokenize_systemc(const std::string& text, std::vector<token>& out)
{
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ') {
      i++;
    } else if (text.compare(i, 2, "||") == 0) {
      // Both characters are required; a single "|" or "&" matches no branch and makes the whole
      // text unreadable.
      out.push_back(token{token::or_op, "||", false});
      i += 2;
    } else if (text.compare(i, 2, "&&") == 0) {
      out.push_back(token{token::and_op, "&&", false});
      i += 2;
    } else if (c == '!') {
      out.push_back(token{token::not_op, "!", false});
      i++;
    } else if (c == '(' || c == ')') {
      out.push_back(token{c == '(' ? token::lparen : token::rparen, std::string(1, c), false});
      i++;
    } else if (name_char(c)) {
      std::string n;
      while (i < text.size() && name_char(text[i])) n += text[i++];
      token t{token::name, n, false};
      if (n == "0" || n == "false") t.type = token::false_c;
      if (n == "1" || n == "true") t.type = token::true_c;
      out.push_back(t);
    } else {
      return false;
    }
  }
  return true;
}

// Recursive descent with one method per level of binding: expr for or, term for and, factor for
// negation, brackets and operands. "a or b and c" therefore gives a disjunction of a and the
// conjunction of b and c. Each method leaves pos behind what it consumed and returns false on
// failure without moving back, so a parser serves for one attempt only.
class parser
{
public:
  parser(const std::vector<token>& t, bool latex) : toks(t), pos(0), latex(latex) {}

  // Checking that pos reached the end rejects leftovers: for "a b", expr succeeds after "a", and
  // only this test notices that "b" was not used.
  bool whole(formula_tree& f) { return expr(f) && pos == toks.size(); }

private:
  // A reference, not a copy, so the token list must outlive the parser.
  const std::vector<token>& toks;
  size_t pos;
  bool latex;

  // Safe to ask at the end of the list, where it answers false; the callers rely on that instead
  // of testing pos themselves.
  bool at(token::type_t t) const { return pos < toks.size() && toks[pos].type == t; }

  bool expr(formula_tree& f)
  {
    formula_tree first;
    if (!term(first)) return false;
    // A lone term is passed up unwrapped, so a disjunction node has at least two parts, and "a"
    // alone is a plain variable.
    if (!at(token::or_op)) {
      f = first;
      return true;
    }
    f = formula_tree();
    f.kind = formula_tree::disjunction;
    f.parts.push_back(first);
    // A chain becomes one flat node: "a or b or c" has three parts rather than a nested pair. An
    // operator with nothing after it makes term fail, and the formula with it.
    while (at(token::or_op)) {
      pos++;
      formula_tree next;
      if (!term(next)) return false;
      f.parts.push_back(next);
    }
    return true;
  }

  bool term(formula_tree& f)
  {
    formula_tree first;
    if (!factor(first)) return false;
    // Same shape as in expr: a single factor passes through, and a conjunction has two parts or
    // more.
    if (!at(token::and_op)) {
      f = first;
      return true;
    }
    f = formula_tree();
    f.kind = formula_tree::conjunction;
    f.parts.push_back(first);
    while (at(token::and_op)) {
      pos++;
      formula_tree next;
      if (!factor(next)) return false;
      f.parts.push_back(next);
    }
    return true;
  }

  bool factor(formula_tree& f)
  {
    if (pos >= toks.size()) return false;
    const token& t = toks[pos];
    f = formula_tree();
    switch (t.type) {
      case token::not_op: {
        pos++;
        formula_tree inner;
        // Under a LaTeX bar a whole expression may stand, ended by its brace: a bar over "a + b"
        // negates the disjunction. Elsewhere "not a and b" negates a alone, as only one factor is
        // taken.
        if (latex) {
          if (!expr(inner) || !at(token::not_close)) return false;
          pos++;
        } else if (!factor(inner)) {
          return false;
        }
        f.kind = formula_tree::negation;
        f.parts.push_back(inner);
        return true;
      }
      // Brackets leave no node of their own; f receives the inner expression directly, and the
      // grouping survives in the shape of the tree.
      case token::lparen:
        pos++;
        if (!expr(f) || !at(token::rparen)) return false;
        pos++;
        return true;
      case token::name:
        f.kind = formula_tree::variable;
        f.name = t.text;
        pos++;
        return true;
      case token::true_c:
      case token::false_c:
        f.kind = formula_tree::constant;
        f.value = t.type == token::true_c;
        pos++;
        return true;
      default:
        return false;
    }
  }
};

// ---- files

// A name of a list or the left side of an equation, as the model writes it.
std::string latex_unfilter(const std::string& s)
{
  // The reverse of latex_escaped. These longer spellings are tried before the single escaped
  // characters, and what matches neither is copied as it stands.
  static const std::pair<const char*, char> words[] = {
      {"\\backslash{}", '\\'}, {"\\text{\\textasciicircum}", '^'}, {"\\text{\\textasciitilde}", '~'}};
  std::string r;
  for (size_t i = 0; i < s.size(); i++) {
    bool word = false;
    for (const auto& w : words)
      if (s.compare(i, std::string(w.first).size(), w.first) == 0) {
        r += w.second;
        // One less than the length, because the loop adds the last step itself.
        i += std::string(w.first).size() - 1;
        word = true;
        break;
      }
    if (word) continue;
    if (s[i] == '\\' && i + 1 < s.size() && std::string("_$%&#{}").find(s[i + 1]) != std::string::npos) {
      r += s[i + 1];
      i++;
    } else {
      r += s[i];
    }
  }
  return r;
}

// The negated form "!false" counts as 1. An unknown word gives -1 instead of an error; the value
// is stored in the register and can then be compared with the model's.
int init_word(const std::string& w)
{
  if (w == "true" || w == "1" || w == "!false") return 1;
  if (w == "false" || w == "0") return 0;
  return -1;
}

// What the readers share: the syntax and known names that parse_formula needs, and the automaton
// being filled. a refers to the caller's object, so entries stored before an error remain there.
struct reader_context
{
  formula_syntax syntax;
  std::set<std::string> known;
  file_automaton& a;
  std::string error;

  // "name = formula" (the ";" already removed).
  bool equation(const std::string& line, const std::string& separator = " = ")
  {
    // The first separator splits the line, so the name cannot contain " = " while the formula may.
    std::string::size_type eq = line.find(separator);
    if (eq == std::string::npos) {
      error = "not an equation: \"" + line + "\"";
      return false;
    }
    file_equation e;
    e.name = trim(line.substr(0, eq));
    e.text = line.substr(eq + separator.size());
    if (syntax == formula_syntax::latex) e.name = latex_unfilter(e.name);
    // Parsing happens while reading, so every equation stored in the automaton has at least one
    // reading; the checks that use readings[0] depend on that.
    e.readings = parse_formula(e.text, syntax, known);
    if (e.readings.empty()) {
      error = "cannot read the formula_tree of " + e.name + ": \"" + e.text + "\"";
      return false;
    }
    a.equations.push_back(e);
    return true;
  }
};

// Switches between sections by their heading lines, and an empty line closes the current one.
// Lines outside a section that match no heading are skipped, so surrounding prose does no harm,
// but inside a section each line must have the expected form.
std::string read_doc(reader_context& c, const std::vector<std::string>& lines)
{
  bool in_registers = false, in_equations = false;
  for (const std::string& l : lines) {
    if (starts_with(l, "Entree(s) booleenne(s): ")) c.a.inputs = split_names(l.substr(24));
    else if (starts_with(l, "Sortie(s) booleenne(s): ")) c.a.outputs = split_names(l.substr(24));
    else if (l == "Registre(s):") in_registers = true;
    else if (l == "Equation(s):") in_equations = true, in_registers = false;
    else if (l.empty()) in_registers = in_equations = false;
    else if (in_registers) {
      // " - r valeur initiale: V, prochaine valeur: n"
      std::string::size_type v = l.find(" valeur initiale: "), p = l.find(", prochaine valeur: ");
      if (!starts_with(l, " - ") || v == std::string::npos || p == std::string::npos)
        return "bad register line \"" + l + "\"";
      file_register r;
      // The offsets are the lengths of the fixed texts: 3 for " - ", 18 and 20 for the two labels.
      // In " - r valeur initiale: 0, prochaine valeur: n" v is 4 and p is 23, so the name has 4 -
      // 3 = 1 character and the value 23 - 4 - 18 = 1.
      r.name = l.substr(3, v - 3);
      r.init = init_word(l.substr(v + 18, p - v - 18));
      r.next = l.substr(p + 20);
      c.a.registers.push_back(r);
    } else if (in_equations) {
      if (!ends_with(l, ";")) return "equation line without \";\": \"" + l + "\"";
      if (!c.equation(l.substr(0, l.size() - 1))) return c.error;
    }
  }
  return "";
}

// Only "\item " lines within a recognised section are read; everything else in the document is
// passed over. The end of an itemize closes the section, so a later list under another heading is
// not mistaken for it.
std::string read_latex(reader_context& c, const std::vector<std::string>& lines)
{
  enum { none, ins, outs, regs, eqs } section = none;
  for (const std::string& l : lines) {
    if (starts_with(l, "\\section{Entr")) section = ins;
    else if (starts_with(l, "\\section{Sortie")) section = outs;
    else if (starts_with(l, "\\section{Registre")) section = regs;
    else if (starts_with(l, "\\section{\\'Equation")) section = eqs;
    else if (l == "\\end{itemize}") section = none;
    else if (starts_with(l, "\\item ") && section != none) {
      std::string body = l.substr(6);
      if (section == ins || section == outs) {
        // "$a$: " or "$o$"
        std::string::size_type close = body.find('$', 1);
        if (body.empty() || body[0] != '$' || close == std::string::npos) return "bad item \"" + l + "\"";
        (section == ins ? c.a.inputs : c.a.outputs).push_back(latex_unfilter(body.substr(1, close - 1)));
      } else if (section == regs) {
        // "$r$ valeur initiale: $V$, nouvelle valeur sur front: $n$"
        std::string::size_type v = body.find("$ valeur initiale: $"), p = body.find("$, nouvelle valeur sur front: $");
        if (body.empty() || body[0] != '$' || v == std::string::npos || p == std::string::npos || !ends_with(body, "$"))
          return "bad register item \"" + l + "\"";
        file_register r;
        r.name = latex_unfilter(body.substr(1, v - 1));
        r.init = init_word(body.substr(v + 20, p - v - 20));
        // The label at p is 31 characters long, and one more is taken off for the closing "$". For
        // an item with r, 0 and n, p is 23 and the body has 56 characters, which leaves 56 - 23 -
        // 32 = 1 for the next-state name.
        r.next = latex_unfilter(body.substr(p + 31, body.size() - p - 32));
        c.a.registers.push_back(r);
      } else {
        if (body.size() < 2 || body[0] != '$' || body.back() != '$') return "bad equation item \"" + l + "\"";
        if (!c.equation(body.substr(1, body.size() - 2))) return c.error;
      }
    }
  }
  return "";
}

// A cursor over the lines of a generated file that insists on its layout.
struct line_cursor
{
  // Refers to the caller's lines, which must outlive the cursor; k is the index of the next line
  // not yet consumed.
  const std::vector<std::string>& lines;
  size_t k = 0;

  bool more() const { return k < lines.size(); }
  // Has no bounds check, so more() must be true first; at() and fault() do that test themselves.
  const std::string& line() const { return lines[k]; }
  bool at(const std::string& l) const { return more() && lines[k] == l; }
  // Why the file cannot be read, with where.
  std::string fault(const std::string& what) const
  {
    return what + " at line " + std::to_string(k + 1) + ": \"" + (more() ? lines[k] : std::string("<end>")) + "\"";
  }
  // Steps over l; "" when it is there.
  std::string expect(const std::string& l)
  {
    // On a mismatch the cursor stays put, so the message shows the offending line. The readers
    // chain these calls and stop at the first text that is not empty.
    if (!at(l)) return fault("expected \"" + l + "\"");
    k++;
    return "";
  }
};

// "node m(a, b: bool)" or "(useless : bool)", the outputs, the var line,
// "let", the register delays, the equations, "tel".
std::string read_lustre(reader_context& c, const std::vector<std::string>& lines)
{
  file_automaton& a = c.a;
  line_cursor at{lines};
  if (!at.more() || !starts_with(at.line(), "node ") || !ends_with(at.line(), ")")) return at.fault("no node head");
  const std::string& head = lines[at.k++];
  std::string::size_type open = head.find('(');
  std::string params = head.substr(open + 1, head.size() - open - 2);
  // A node without inputs carries this dummy parameter. It counts as declared, but not as an
  // input, or the comparison with the model's inputs would fail.
  if (params == "useless : bool") {
    a.declared.push_back("useless");
  } else {
    if (!ends_with(params, ": bool")) return "bad parameters: " + params;
    a.inputs = split_names(params.substr(0, params.size() - 6));
    a.declared.insert(a.declared.end(), a.inputs.begin(), a.inputs.end());
  }
  if (at.more() && starts_with(at.line(), "     returns (") && ends_with(at.line(), ": bool);")) {
    a.outputs = split_names(at.line().substr(14, at.line().size() - 14 - 8));
    a.declared.insert(a.declared.end(), a.outputs.begin(), a.outputs.end());
    at.k++;
  }
  // Empty lines and any number of var lines may come before "let"; anything else is an error. If
  // the lines run out first, the test after the loop reports it.
  for (; at.more() && !at.at("let"); at.k++) {
    const std::string& l = at.line();
    if (l.empty()) continue;
    if (!starts_with(l, "var ") || !ends_with(l, ": bool;")) return at.fault("unexpected line before let");
    for (const std::string& v : split_names(l.substr(4, l.size() - 4 - 7))) a.declared.push_back(v);
  }
  if (!at.more()) return "no let";
  for (at.k++; at.more() && !at.at("tel"); at.k++) {
    const std::string& l = at.line();
    if (l.empty() || l == "  /* internal definitions */") continue;
    // "  r= V-> pre(n);"
    std::string::size_type pre = l.find("-> pre(");
    if (starts_with(l, "  ") && pre != std::string::npos && ends_with(l, ");")) {
      std::string::size_type eq = l.find("= ");
      // In "  r= false-> pre(n);" eq is 3 and pre is 10, so the value has 10 - 3 - 2 = 5
      // characters. The next-state name starts 7 after pre, and the 9 taken off its length are
      // those 7 plus the closing ");".
      std::string value = l.substr(eq + 2, pre - eq - 2);
      if (value != "true" && value != "false") return at.fault("bad initial value");
      file_register r;
      r.name = l.substr(2, eq - 2);
      r.init = init_word(value);
      r.next = l.substr(pre + 7, l.size() - pre - 9);
      a.registers.push_back(r);
      // Delays must be handled before the equation test below, which expects " = " with a blank on
      // both sides; the "= " of a delay directly follows the name.
      continue;
    }
    if (l.find(" = ") == std::string::npos || !ends_with(l, ";")) return at.fault("unexpected line");
    if (!c.equation(l.substr(0, l.size() - 1))) return c.error;
  }
  if (!at.more()) return "no tel";
  return "";
}

// "input a, " then "       b;" and the like; an empty line when there is none.
std::string read_esterel_list(line_cursor& at, const std::string& keyword, std::vector<std::string>& names)
{
  // An empty line stands in for the whole list, and names stays as it was.
  if (at.at("")) {
    at.k++;
    return "";
  }
  const std::string prefix = keyword + " ";
  const std::string indent(prefix.size() + 1, ' ');  // one more than the keyword and its blank
  for (bool first = true;; first = false) {
    if (!at.more() || !starts_with(at.line(), first ? prefix : indent)) return at.fault("bad " + keyword + " list");
    std::string rest = at.line().substr(first ? prefix.size() : indent.size());
    at.k++;
    if (ends_with(rest, ";")) {
      names.push_back(rest.substr(0, rest.size() - 1));
      return "";
    }
    // A line that does not end the list must end in a comma and one blank, exactly as generated.
    // Both are cut from the name, where the last line loses only its semicolon.
    if (!ends_with(rest, ", ")) return at.fault("bad " + keyword + " line");
    names.push_back(rest.substr(0, rest.size() - 2));
  }
}

// The interface, the local signals, one branch per register, then the loop of
// one present block per equation.
std::string read_esterel(reader_context& c, const std::vector<std::string>& lines)
{
  file_automaton& a = c.a;
  line_cursor at{lines};
  std::string error;
  if (!at.more() || !starts_with(at.line(), "module ") || !ends_with(at.line(), ":")) return at.fault("no module line");
  at.k = 1;
  if (!(error = read_esterel_list(at, "input", a.inputs)).empty()) return error;
  if (!(error = read_esterel_list(at, "output", a.outputs)).empty()) return error;
  if (!(error = at.expect("")).empty()) return error;
  a.declared = a.inputs;
  a.declared.insert(a.declared.end(), a.outputs.begin(), a.outputs.end());
  // Remembered because a file with local signals has to close the block with "end signal" near its
  // end, and one without must not.
  const bool signals = at.more() && starts_with(at.line(), "signal ");
  if (signals) {
    std::string list = at.line().substr(7);
    if (!ends_with(list, " in")) return at.fault("bad signal line");
    for (const std::string& n : split_names(list.substr(0, list.size() - 3))) a.declared.push_back(n);
    at.k++;
    if (!(error = at.expect("")).empty()) return error;
  }
  // One round per register. The "||" expected after each branch also follows the last one, as the
  // loop with the equations runs in parallel to the registers.
  while (at.at("  [")) {
    at.k++;
    file_register r;
    // A register starts at 1 exactly when its branch first emits a signal, so the default is 0 and
    // the optional emit line changes it.
    r.init = 0;
    if (at.more() && starts_with(at.line(), "    emit ")) {
      r.init = 1;
      at.k++;
    }
    // "    run my_pre [signal n / S,   r / preS]"
    const std::string run = "    run my_pre [signal ";
    std::string::size_type s = at.more() ? at.line().find(" / S,   ") : std::string::npos;
    if (s == std::string::npos || !starts_with(at.line(), run) || !ends_with(at.line(), " / preS]"))
      return at.fault("bad register branch");
    r.next = at.line().substr(run.size(), s - run.size());
    // Both " / S,   " and " / preS]" are 8 characters long, hence the two subtractions: one skips
    // the first text, the other drops the second from the end.
    r.name = at.line().substr(s + 8, at.line().size() - s - 8 - 8);
    // The emit line comes before the register's name is known, so it can only be compared now;
    // at.k - 1 still points to it because the cursor has not yet left the run line.
    if (r.init == 1 && lines[at.k - 1] != "    emit " + r.name + ";")
      return at.fault("a branch that emits another signal than its register");
    at.k++;
    if (!(error = at.expect("  ]")).empty() || !(error = at.expect("  ||")).empty()) return error;
    a.registers.push_back(r);
  }
  for (const char* l : {"", "  loop", "    ["})
    if (!(error = at.expect(l)).empty()) return error;
  // A model without equations has this single statement in place of the present blocks.
  if (at.at("  nothing")) {
    at.k++;
  } else {
    for (bool first = true;; first = false) {
      if (!first && !(error = at.expect("  ||")).empty()) return error;
      std::string::size_type close = at.more() ? at.line().rfind("] then") : std::string::npos;
      if (close == std::string::npos || !starts_with(at.line(), "  present [") || !ends_with(at.line(), "] then"))
        return at.fault("bad present block");
      std::string formula = at.line().substr(11, close - 11);
      at.k++;
      if (!at.more() || !starts_with(at.line(), "    emit ")) return at.fault("no emit");
      // The condition comes before the signal here, so the two are put together in the usual order
      // to let equation split and parse them. The rest of the emit line is taken as the name.
      if (!c.equation(at.line().substr(9) + " = " + formula)) return c.error;
      at.k++;
      if (!(error = at.expect("  end present")).empty()) return error;
      // The separator is only looked at here and consumed at the start of the next round, so a
      // "||" with no block after it is reported as an error.
      if (!at.at("  ||")) break;
    }
  }
  for (const char* l : {"", "    ]", "  each tick", ""})
    if (!(error = at.expect(l)).empty()) return error;
  if (signals && !(error = at.expect("end signal")).empty()) return error;
  if (!(error = at.expect("end module")).empty() || !(error = at.expect("")).empty()) return error;
  if (at.more()) return at.fault("text after the module");
  return "";
}

// The interface, the locals and their brace, the machine, the registers
// ("r : V : n," and ";" for the last), the equations, "end". A register line
// declares its register and its next-state signal where no other line does.
std::string read_miral(reader_context& c, const std::vector<std::string>& lines)
{
  file_automaton& a = c.a;
  line_cursor at{lines};
  std::string error;
  if (!at.more() || !starts_with(at.line(), "module ") || !ends_with(at.line(), ":")) return at.fault("no module line");
  at.k = 1;
  if (at.more() && starts_with(at.line(), "Input: ") && ends_with(at.line(), ";")) {
    a.inputs = split_names(at.line().substr(7, at.line().size() - 8));
    at.k++;
  }
  if (at.more() && starts_with(at.line(), "Output: ") && ends_with(at.line(), ";")) {
    a.outputs = split_names(at.line().substr(8, at.line().size() - 9));
    at.k++;
  }
  a.declared = a.inputs;
  a.declared.insert(a.declared.end(), a.outputs.begin(), a.outputs.end());
  if (!(error = at.expect("")).empty()) return error;
  // Decides two places: with locals the body is wrapped in braces, without them an empty line
  // takes the place of the local line and no closing brace is expected.
  const bool locals = at.more() && starts_with(at.line(), "local ");
  if (locals) {
    for (const std::string& l : split_names(at.line().substr(6))) a.declared.push_back(l);
    at.k++;
    if (!(error = at.expect("{")).empty()) return error;
  } else if (!(error = at.expect("")).empty()) {
    return error;
  }
  if (!(error = at.expect("Mealy Machine")).empty() || !(error = at.expect("")).empty()) return error;
  if (at.at("Register: ")) {
    for (at.k++; at.more() && !at.line().empty(); at.k++) {
      const std::string& l = at.line();
      std::string::size_type first = l.find(" : "), second = l.find(" : ", first + 3);
      if (first == std::string::npos || second == std::string::npos) return at.fault("bad register line");
      std::string value = l.substr(first + 3, second - first - 3);
      if (value != "0" && value != "1") return at.fault("bad initial value");
      // The empty line that ends the list shows which register is the last, and so whether ";" or
      // "," must end this line.
      const bool last = at.k + 1 < lines.size() && lines[at.k + 1].empty();
      if (!ends_with(l, last ? ";" : ",")) return at.fault("bad register line end");
      file_register r;
      r.name = l.substr(0, first);
      r.init = init_word(value);
      // In "r : 0 : n," second is 5 and the length 10, so 10 - 5 - 4 = 1 character remains: 3 for
      // the separator and 1 for the end mark are taken off.
      r.next = l.substr(second + 3, l.size() - second - 4);
      a.registers.push_back(r);
      // Searches before adding, so an output that also serves as a register does not look declared
      // twice to declaration_faults.
      for (const std::string& n : {r.name, r.next})
        if (std::find(a.declared.begin(), a.declared.end(), n) == a.declared.end()) a.declared.push_back(n);
    }
    if (!(error = at.expect("")).empty()) return error;
  }
  // Noted before the loop moves the cursor, because the empty line after the equations is required
  // only when there are some.
  const bool any_equation = at.more() && !at.line().empty() && !at.at("}") && !at.at("end");
  for (; at.more() && !at.line().empty() && !at.at("}") && !at.at("end"); at.k++) {
    const std::string& l = at.line();
    if (l.find(" = ") == std::string::npos || !ends_with(l, ";")) return at.fault("bad equation");
    if (!c.equation(l.substr(0, l.size() - 1))) return c.error;
  }
  if (any_equation && !(error = at.expect("")).empty()) return error;
  if (locals && !(error = at.expect("}")).empty()) return error;
  if (!(error = at.expect("end")).empty()) return error;
  // Exactly one empty entry must be left, and it must be the last.
  if (!at.at("") || at.k + 1 != lines.size()) return at.fault("bad file end");
  return "";
}

std::string read_systemc(reader_context& c, const std::vector<std::string>& source,
                         const std::vector<std::string>& header)
{
  // The set answers quickly whether a name is a register, while the vector keeps the order of
  // declaration. That order matters, since check_formula_file pairs registers with the model's
  // latches by position.
  std::set<std::string> registers;
  std::vector<std::string> register_order;
  for (const std::string& l : header) {
    std::string t = trim(l);
    if (!ends_with(t, ";")) continue;
    t = t.substr(0, t.size() - 1);
    if (starts_with(t, "sc_in<bool> ")) {
      std::string n = t.substr(12);
      // The two control ports are declared like inputs but have no counterpart in the model's
      // input list.
      if (n != "reset" && n != "clk") c.a.inputs.push_back(n);
    } else if (starts_with(t, "sc_out<bool> ")) {
      c.a.outputs.push_back(t.substr(13));
    } else if (starts_with(t, "sc_signal<bool> ")) {
      registers.insert(t.substr(16));
      register_order.push_back(t.substr(16));
    }
  }
  std::map<std::string, int> init;
  std::map<std::string, std::string> next;
  // The source is followed by its branches: reset gives the initial values, clock the equations
  // and register copies. definitions marks the stretch within the clock branch, from its comment
  // to the next empty line, where lines are equations; outside it they are copies.
  enum { none, reset, clock } part = none;
  bool definitions = false;
  for (const std::string& l : source) {
    if (l == "  if (reset == !false){") {
      part = reset;
    } else if (starts_with(l, "  else if (")) {
      part = clock;
    } else if (l == "  }") {
      part = none;
    } else if (part == reset && starts_with(l, "    ") && ends_with(l, ";")) {
      std::string::size_type eq = l.find(" = ");
      if (eq == std::string::npos) return "bad reset line \"" + l + "\"";
      std::string n = l.substr(4, eq - 4);
      // The reset branch may assign other signals as well; those are passed over.
      if (registers.count(n)) init[n] = init_word(l.substr(eq + 3, l.size() - eq - 4));
    } else if (part == clock && l == " //internal definitions") {
      definitions = true;
    } else if (part == clock && l.empty()) {
      definitions = false;
    } else if (part == clock && definitions) {
      if (!starts_with(l, "    ") || !ends_with(l, ";")) return "bad equation line \"" + l + "\"";
      if (!c.equation(l.substr(4, l.size() - 5))) return c.error;
    } else if (part == clock && starts_with(l, "    ") && ends_with(l, ";")) {
      std::string::size_type eq = l.find(" = ");
      if (eq == std::string::npos) return "bad register copy \"" + l + "\"";
      // The right side is kept as text and may be more than a name; check_formula_file parses it
      // when it differs from the model's next-state signal.
      next[l.substr(4, eq - 4)] = l.substr(eq + 3, l.size() - eq - 4);
    }
  }
  for (const std::string& r : register_order) {
    file_register reg;
    reg.name = r;
    // A register that was declared but never reset or loaded is not an error here. It gets -1 or
    // an empty text, which the comparison of registers sees.
    reg.init = init.count(r) ? init[r] : -1;
    reg.next = next.count(r) ? next[r] : "";
    c.a.registers.push_back(reg);
  }
  return "";
}

std::vector<std::string> unique_sorted(const std::vector<std::string>& v)
{
  std::set<std::string> s(v.begin(), v.end());
  return std::vector<std::string>(s.begin(), s.end());
}

std::string joined(const std::vector<std::string>& v)
{
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
  return "{" + s + "}";
}

// Every way to take the words that are also signal names either as names or
// as what they are, such that operands and operators alternate and the
// brackets close: a word in an operand's place can only be a name unless it
// is "not" or a constant, one in an operator's place only an operator. So
// the readings tried stay few however many such words a formula holds.
void assign_roles(std::vector<token>& t, size_t i, bool operand, int depth, std::vector<std::vector<token>>& out)
{
  // Constants that are also signal names fit the same place both ways and double the count each
  // time. Seven of them would give 128 readings; the search stops at 64.
  if (out.size() >= 64) return;
  if (i == t.size()) {
    // A reading is complete only if no operand is still due and each bracket was closed. The copy
    // taken here keeps the types as they are at this moment.
    if (!operand && depth == 0) out.push_back(t);
    return;
  }
  token& k = t[i];
  const token::type_t own = k.type;
  auto take = [&](token::type_t as) {
    // The type is changed in the shared list and put back at the end, so later branches start from
    // the original tokens. Inside the switch each kind goes on only if it fits the place.
    k.type = as;
    switch (as) {
      case token::name:
      case token::true_c:
      case token::false_c:
        if (operand) assign_roles(t, i + 1, false, depth, out);
        break;
      case token::not_op:
        if (operand) assign_roles(t, i + 1, true, depth, out);
        break;
      case token::lparen:
        if (operand) assign_roles(t, i + 1, true, depth + 1, out);
        break;
      case token::rparen:
        if (!operand && depth > 0) assign_roles(t, i + 1, false, depth - 1, out);
        break;
      case token::and_op:
      case token::or_op:
        if (!operand) assign_roles(t, i + 1, true, depth, out);
        break;
      default:  // LaTeX's closing brace: the parser decides
        assign_roles(t, i + 1, operand, depth, out);
    }
    k.type = own;
  };
  // The word's own meaning is tried first, so readings[0] takes words as operators and constants
  // as far as that fits. declaration_faults and file_order_fault use that first reading.
  take(own);
  if (k.may_be_name && own != token::name) take(token::name);
}

}  // namespace

std::vector<formula_tree> parse_formula(const std::string& text, formula_syntax syntax,
                                        const std::set<std::string>& known)
{
  // Returns every reading that parses, in the order assign_roles found them. An empty list means
  // the text could not be read: an unknown character, no tokens at all, or no arrangement that
  // fits.
  std::vector<token> toks;
  bool ok = syntax == formula_syntax::latex     ? tokenize_latex(text, known, toks)
            : syntax == formula_syntax::systemc ? tokenize_systemc(text, toks)
                                                : tokenize_words(text, syntax, known, toks);
  std::vector<formula_tree> readings;
  if (!ok || toks.empty()) return readings;
  std::vector<std::vector<token>> roles;
  assign_roles(toks, 0, true, 0, roles);
  for (const std::vector<token>& t : roles) {
    parser p(t, syntax == formula_syntax::latex);
    formula_tree f;
    // Role assignment does not match LaTeX braces, so an arrangement can still fail here.
    if (p.whole(f)) readings.push_back(f);
  }
  return readings;
}

// Three-valued: 0, 1, or -1 for unknown. A name missing from values counts as unknown, just like
// one stored with a negative value.
int eval_formula(const formula_tree& f, const std::map<std::string, int>& values)
{
  switch (f.kind) {
    case formula_tree::constant:
      return f.value ? 1 : 0;
    case formula_tree::variable: {
      auto v = values.find(f.name);
      return v == values.end() || v->second < 0 ? -1 : v->second;
    }
    case formula_tree::negation: {
      int v = eval_formula(f.parts[0], values);
      return v < 0 ? -1 : !v;
    }
    case formula_tree::conjunction:
    case formula_tree::disjunction: {
      bool conj = f.kind == formula_tree::conjunction;
      int result = conj ? 1 : 0;
      for (const formula_tree& p : f.parts) {
        int v = eval_formula(p, values);
        // Unknown wins even where the other parts would decide the result: 0 and unknown gives -1,
        // not 0. So a missing signal cannot hide behind a constant or a dominating operand.
        if (v < 0) return -1;
        result = conj ? (result && v) : (result || v);
      }
      return result;
    }
  }
  return -1;
}

std::string formula_text(const formula_tree& f)
{
  switch (f.kind) {
    case formula_tree::constant: return f.value ? "1" : "0";
    case formula_tree::variable: return f.name;
    case formula_tree::negation: return "~" + formula_text(f.parts[0]);
    default: {
      // Conjunctions and disjunctions are always bracketed, so the text shows the tree without
      // rules of precedence: a and not b prints as "(a & ~b)".
      std::string s = "(";
      for (size_t i = 0; i < f.parts.size(); i++)
        s += (i ? (f.kind == formula_tree::conjunction ? " & " : " | ") : "") + formula_text(f.parts[i]);
      return s + ")";
    }
  }
}

const char* formula_target_name(formula_target t)
{
  switch (t) {
    case formula_target::doc: return "doc";
    case formula_target::latex: return "latex";
    case formula_target::lustre: return "lustre";
    case formula_target::esterel: return "esterel";
    case formula_target::miral: return "miral";
    case formula_target::systemc: return "systemc";
  }
  return "?";
}

std::string read_formula_file(formula_target target, const std::string& text, const std::string& header,
                      const std::vector<std::string>& known_names, file_automaton& a)
{
  // Clears what an earlier call left in a. After an error the automaton may be partly filled, so
  // the returned text must be tested before a is used.
  a = file_automaton();
  formula_syntax syntax = target == formula_target::latex     ? formula_syntax::latex
                          : target == formula_target::systemc ? formula_syntax::systemc
                          : target == formula_target::lustre  ? formula_syntax::lustre
                          : target == formula_target::esterel ? formula_syntax::esterel
                                                              : formula_syntax::doc;
  a.syntax = syntax;
  // known_names decides which words may be ambiguous and which LaTeX names with punctuation are
  // recognised; model_names gives a suitable list.
  reader_context c{syntax, std::set<std::string>(known_names.begin(), known_names.end()), a, ""};
  std::vector<std::string> lines = text_lines(text);
  switch (target) {
    case formula_target::doc: return read_doc(c, lines);
    case formula_target::latex: return read_latex(c, lines);
    case formula_target::lustre: return read_lustre(c, lines);
    case formula_target::esterel: return read_esterel(c, lines);
    case formula_target::miral: return read_miral(c, lines);
    case formula_target::systemc: return read_systemc(c, lines, text_lines(header));
  }
  return "unknown target";
}

std::vector<std::string> model_names(const blif_model& model)
{
  // A set, because a signal usually turns up several times, for example as a register and again in
  // a cover; the result is sorted and free of doubles.
  std::set<std::string> names(model.inputs.begin(), model.inputs.end());
  names.insert(model.outputs.begin(), model.outputs.end());
  for (const blif_latch& l : model.latches) {
    names.insert(l.reg);
    names.insert(l.next);
  }
  for (const blif_cover& c : model.covers) names.insert(c.names.begin(), c.names.end());
  return std::vector<std::string>(names.begin(), names.end());
}

std::string check_formula_file(const file_automaton& a, const blif_model& model,
                           const std::vector<signal_values>& steps)
{
  // Order does not matter for the interface, but doubles do: the sets are compared first, then the
  // size, so a name listed twice is rejected even when the sets agree.
  if (unique_sorted(a.inputs) != unique_sorted(model.inputs) || a.inputs.size() != unique_sorted(a.inputs).size())
    return "inputs " + joined(a.inputs) + ", model " + joined(unique_sorted(model.inputs));
  if (unique_sorted(a.outputs) != unique_sorted(model.outputs) || a.outputs.size() != unique_sorted(a.outputs).size())
    return "outputs " + joined(a.outputs) + ", model " + joined(unique_sorted(model.outputs));
  if (a.registers.size() != model.latches.size())
    return "registers: " + std::to_string(a.registers.size()) + ", model " + std::to_string(model.latches.size());
  // A register may be loaded from a formula of the next-state signal's value
  // (SystemC does so for an output it cannot read back); then that formula
  // is checked at every step.
  std::vector<std::vector<formula_tree>> next_formulas(a.registers.size());
  std::vector<std::string> all_names = model_names(model);
  std::set<std::string> known(all_names.begin(), all_names.end());
  for (size_t i = 0; i < a.registers.size(); i++) {
    const file_register& r = a.registers[i];
    const blif_latch& l = model.latches[i];
    // Left empty when the names agree. When they differ and nothing can be parsed, the test below
    // returns, so in the steps an empty entry reliably means a plain next-state name.
    if (r.next != l.next) next_formulas[i] = parse_formula(r.next, a.syntax, known);
    if (r.name != l.reg || r.init != l.init || (r.next != l.next && next_formulas[i].empty()))
      return "register " + std::to_string(i) + ": " + r.name + " init " + std::to_string(r.init) + " next " + r.next +
             ", model " + l.reg + " init " + std::to_string(l.init) + " next " + l.next;
  }
  std::set<std::string> defined;
  // The last name of a cover is the signal it defines. The two loops below then demand one
  // equation for each such signal and none for others.
  for (const blif_cover& c : model.covers) defined.insert(c.names.back());
  std::set<std::string> written;
  for (const file_equation& e : a.equations) {
    if (!written.insert(e.name).second) return "two equations for " + e.name;
    if (!defined.count(e.name)) return "equation for " + e.name + ", which no cover defines";
  }
  for (const std::string& d : defined)
    if (!written.count(d)) return "no equation for " + d;

  // Which readings of each equation still agree with the model.
  std::vector<std::vector<bool>> alive;
  // A reading that disagrees once is dropped for good. An equation passes if a single reading held
  // in all steps; two readings that are each right only part of the time do not add up to a pass.
  for (const file_equation& e : a.equations) alive.push_back(std::vector<bool>(e.readings.size(), true));
  std::vector<std::string> first_miss(a.equations.size());
  std::vector<std::string> names = model_names(model);
  ref_simulator sim(model);
  sim.reset();
  for (size_t s = 0; s < steps.size(); s++) {
    sim.step(steps[s]);
    std::map<std::string, int> values;
    // Formulas are evaluated on the model's own values, not on results computed from the file. A
    // wrong equation thus does not disturb the others, and their order plays no part here;
    // file_order_fault covers that.
    for (const std::string& n : names) values[n] = sim.value(n);
    for (size_t i = 0; i < next_formulas.size(); i++) {
      if (next_formulas[i].empty()) continue;
      int got = eval_formula(next_formulas[i][0], values), expected = sim.value(model.latches[i].next);
      if (got != expected)
        return "step " + std::to_string(s) + ": register " + a.registers[i].name + " loaded from " +
               a.registers[i].next + " = " + std::to_string(got) + ", model " + model.latches[i].next + " = " +
               std::to_string(expected);
    }
    for (size_t k = 0; k < a.equations.size(); k++) {
      const file_equation& e = a.equations[k];
      int expected = sim.value(e.name);
      for (size_t r = 0; r < e.readings.size(); r++) {
        if (!alive[k][r]) continue;
        int got = eval_formula(e.readings[r], values);
        if (got != expected) {
          alive[k][r] = false;
          // Keeps the first disagreement found. It is reported only if every reading fails in the
          // end, since one wrong reading of an ambiguous text is no error.
          if (first_miss[k].empty())
            first_miss[k] = "step " + std::to_string(s) + ": " + e.name + " = " + e.text + " gives " +
                            std::to_string(got) + ", model " + std::to_string(expected);
        }
      }
    }
  }
  for (size_t k = 0; k < a.equations.size(); k++)
    if (std::find(alive[k].begin(), alive[k].end(), true) == alive[k].end()) return first_miss[k];
  return "";
}

namespace {

void names_read(const formula_tree& f, std::set<std::string>& names)
{
  // The set is added to, not cleared, so callers can gather the names of several formulas in one.
  if (f.kind == formula_tree::variable) names.insert(f.name);
  for (const formula_tree& p : f.parts) names_read(p, names);
}

}  // namespace

std::string declaration_faults(const file_automaton& a)
{
  // Returns one line per fault, doubles first and then undeclared names, each group sorted by
  // name. It suits the Lustre, Esterel and miral readers, which fill declared; the other readers
  // leave it empty, and every name used would be reported.
  std::string faults;
  std::map<std::string, int> count;
  for (const std::string& d : a.declared) count[d]++;
  for (const auto& c : count)
    if (c.second > 1) faults += c.first + " declared " + std::to_string(c.second) + " times\n";
  std::set<std::string> used;
  // The next-state entry is taken as one name, as the readers that fill declared store it.
  for (const file_register& r : a.registers) used.insert({r.name, r.next});
  for (const file_equation& e : a.equations) {
    used.insert(e.name);
    if (!e.readings.empty()) names_read(e.readings[0], used);
  }
  for (const std::string& u : used)
    if (!count.count(u)) faults += u + " used but not declared\n";
  return faults;
}

std::string file_order_fault(const file_automaton& a, const blif_model& model, const std::vector<signal_values>& steps)
{
  // Runs the file as a program beside the reference simulator: equations in the order written,
  // each using only inputs, registers and results already computed. An equation that
  // check_formula_file accepts can still fail here if it stands before one it depends on.
  ref_simulator ref(model);
  ref.reset();
  std::map<std::string, int> registers;
  for (const file_register& r : a.registers) registers[r.name] = r.init;
  for (size_t s = 0; s < steps.size(); s++) {
    const signal_values& stimulus = steps[s];
    const std::string where = "step " + std::to_string(s) + ": ";
    signal_values expected_outputs = ref.step(stimulus);
    // Built afresh in each step. Values of the previous step would otherwise satisfy an equation
    // that reads a signal too early; only registers carries anything over.
    std::map<std::string, int> values;
    for (const std::string& i : a.inputs) {
      if (!stimulus.count(i)) return where + "input " + i + " is not an input of the model";
      values[i] = stimulus.at(i);
    }
    for (const auto& r : registers) values[r.first] = r.second;
    for (const file_equation& e : a.equations) {
      if (e.readings.empty()) return where + e.name + " has no formula";
      std::set<std::string> read;
      names_read(e.readings[0], read);
      for (const std::string& n : read)
        if (!values.count(n)) return where + e.name + " reads " + n + " before it is defined";
      values[e.name] = eval_formula(e.readings[0], values);
      // Compared at once, so the message names the first wrong equation and not a later one that
      // merely used its result.
      if (values[e.name] != ref.value(e.name))
        return where + e.name + " is " + std::to_string(values[e.name]) + ", the model gives " +
               std::to_string(ref.value(e.name));
    }
    for (const std::string& o : a.outputs) {
      if (!values.count(o)) return where + "output " + o + " has no value";
      if (!expected_outputs.count(o)) return where + o + " is not an output of the model";
      if (values[o] != expected_outputs.at(o))
        return where + "output " + o + " is " + std::to_string(values[o]) + ", the model gives " +
               std::to_string(expected_outputs.at(o));
    }
    std::map<std::string, int> next;
    for (const file_register& r : a.registers) {
      // The next state is looked up as a signal name and not parsed, so it must be an input, a
      // register or the left side of an equation.
      if (!values.count(r.next)) return where + "register " + r.name + " loads " + r.next + ", never defined";
      next[r.name] = values[r.next];
    }
    // All registers change together after the step. If r2 loads r1 while r1 goes from 0 to 1, r2
    // gets the old 0, because the loads were taken from this step's values.
    registers = next;
  }
  return "";
}

#include "tests/support/formula_check.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// ---- formulas

struct token
{
  enum type_t { name, and_op, or_op, not_op, not_close, lparen, rparen, true_c, false_c };
  type_t type;
  std::string text;
  bool may_be_name;  // an operator or constant word that is also a signal name
};

bool name_char(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@';
}

bool tokenize_words(const std::string& text, formula_syntax syntax, const std::set<std::string>& known,
                    std::vector<token>& out)
{
  std::istringstream in(text);
  std::string w;
  while (in >> w) {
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
    t.may_be_name = t.type != token::name && known.count(w) > 0;
    out.push_back(t);
  }
  return true;
}

bool tokenize_latex(const std::string& text, std::vector<token>& out)
{
  static const std::string overline = "\\overline{";
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ') {
      i++;
    } else if (text.compare(i, overline.size(), overline) == 0) {
      out.push_back(token{token::not_op, overline, false});
      i += overline.size();
    } else if (c == '}') {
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
      out.push_back(t);
    } else {
      return false;  // a raw "_" or anything else LaTeX would not show as written
    }
  }
  return true;
}

bool tokenize_systemc(const std::string& text, std::vector<token>& out)
{
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == ' ') {
      i++;
    } else if (text.compare(i, 2, "||") == 0) {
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

class parser
{
public:
  parser(const std::vector<token>& t, bool latex) : toks(t), pos(0), latex(latex) {}

  bool whole(formula_tree& f) { return expr(f) && pos == toks.size(); }

private:
  const std::vector<token>& toks;
  size_t pos;
  bool latex;

  bool at(token::type_t t) const { return pos < toks.size() && toks[pos].type == t; }

  bool expr(formula_tree& f)
  {
    formula_tree first;
    if (!term(first)) return false;
    if (!at(token::or_op)) {
      f = first;
      return true;
    }
    f = formula_tree();
    f.kind = formula_tree::disjunction;
    f.parts.push_back(first);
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

std::vector<std::string> lines_of(const std::string& text)
{
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

bool ends_with(const std::string& s, const std::string& p)
{
  return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

std::string trim(const std::string& s)
{
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "a, b, c" (or with "," alone between names).
std::vector<std::string> split_names(const std::string& s)
{
  std::vector<std::string> names;
  std::string current;
  for (char c : s) {
    if (c == ',') {
      if (!trim(current).empty()) names.push_back(trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  if (!trim(current).empty()) names.push_back(trim(current));
  return names;
}

std::string latex_unfilter(const std::string& s)
{
  std::string r;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '_') {
      r += '_';
      i++;
    } else {
      r += s[i];
    }
  }
  return r;
}

int init_word(const std::string& w)
{
  if (w == "true" || w == "1" || w == "!false") return 1;
  if (w == "false" || w == "0") return 0;
  return -1;
}

struct reader_context
{
  formula_syntax syntax;
  std::set<std::string> known;
  file_automaton& a;
  std::string error;

  // "name = formula" (the ";" already removed).
  bool equation(const std::string& line, const std::string& separator = " = ")
  {
    std::string::size_type eq = line.find(separator);
    if (eq == std::string::npos) {
      error = "not an equation: \"" + line + "\"";
      return false;
    }
    file_equation e;
    e.name = trim(line.substr(0, eq));
    e.text = line.substr(eq + separator.size());
    if (syntax == formula_syntax::latex) e.name = latex_unfilter(e.name);
    e.readings = parse_formula(e.text, syntax, known);
    if (e.readings.empty()) {
      error = "cannot read the formula_tree of " + e.name + ": \"" + e.text + "\"";
      return false;
    }
    a.equations.push_back(e);
    return true;
  }
};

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

std::string read_lustre(reader_context& c, const std::vector<std::string>& lines)
{
  if (lines.empty() || !starts_with(lines[0], "node ")) return "no node line";
  const std::string& head = lines[0];
  std::string::size_type open = head.find('('), colon = head.rfind(": bool)");
  if (open == std::string::npos || colon == std::string::npos) return "bad node line \"" + head + "\"";
  if (head.substr(open) != "(useless : bool)") c.a.inputs = split_names(head.substr(open + 1, colon - open - 1));
  bool body = false, definitions = false;
  for (size_t k = 1; k < lines.size(); k++) {
    const std::string& l = lines[k];
    if (starts_with(l, "     returns (")) {
      std::string::size_type end = l.rfind(": bool);");
      if (end == std::string::npos) return "bad returns line \"" + l + "\"";
      c.a.outputs = split_names(l.substr(14, end - 14));
    } else if (l == "let") {
      body = true;
    } else if (l == "tel") {
      body = false;
    } else if (body && l == "  /* internal definitions */") {
      definitions = true;
    } else if (body && l.empty()) {
      definitions = false;
    } else if (body && !definitions) {
      // "  r= V-> pre(n);"
      std::string::size_type eq = l.find("= "), arrow = l.find("-> pre("), close = l.rfind(");");
      if (!starts_with(l, "  ") || eq == std::string::npos || arrow == std::string::npos || close == std::string::npos)
        return "bad register line \"" + l + "\"";
      file_register r;
      r.name = l.substr(2, eq - 2);
      r.init = init_word(l.substr(eq + 2, arrow - eq - 2));
      r.next = l.substr(arrow + 7, close - arrow - 7);
      c.a.registers.push_back(r);
    } else if (body && definitions) {
      if (!ends_with(l, ";")) return "equation line without \";\": \"" + l + "\"";
      if (!c.equation(l.substr(0, l.size() - 1))) return c.error;
    }
  }
  return "";
}

std::string read_esterel(reader_context& c, const std::vector<std::string>& lines)
{
  enum { none, ins, outs } list = none;
  std::string pending;
  bool in_branch = false, emits = false;
  for (size_t k = 0; k < lines.size(); k++) {
    const std::string& l = lines[k];
    if (list != none) {
      pending += l;
      if (ends_with(l, ";")) {
        (list == ins ? c.a.inputs : c.a.outputs) = split_names(pending.substr(0, pending.size() - 1));
        list = none;
      }
      continue;
    }
    if (starts_with(l, "input ") || starts_with(l, "output ")) {
      list = starts_with(l, "input ") ? ins : outs;
      pending = l.substr(list == ins ? 6 : 7);
      if (ends_with(l, ";")) {
        (list == ins ? c.a.inputs : c.a.outputs) = split_names(pending.substr(0, pending.size() - 1));
        list = none;
      }
    } else if (l == "  [") {
      in_branch = true;
      emits = false;
    } else if (in_branch && starts_with(l, "    emit ")) {
      emits = true;
    } else if (in_branch && starts_with(l, "    run my_pre [signal ")) {
      // "    run my_pre [signal n / S,   r / preS]"
      std::string::size_type s = l.find(" / S,   "), p = l.rfind(" / preS]");
      if (s == std::string::npos || p == std::string::npos) return "bad register branch \"" + l + "\"";
      file_register r;
      r.next = l.substr(23, s - 23);
      r.name = l.substr(s + 8, p - s - 8);
      r.init = emits ? 1 : 0;
      c.a.registers.push_back(r);
    } else if (l == "  ]") {
      in_branch = false;
    } else if (starts_with(l, "  present [")) {
      std::string::size_type close = l.rfind("] then");
      if (close == std::string::npos || k + 2 >= lines.size() || !starts_with(lines[k + 1], "    emit ") ||
          lines[k + 2] != "  end present")
        return "bad present block at \"" + l + "\"";
      std::string name = lines[k + 1].substr(9);
      if (!c.equation(name + " = " + l.substr(11, close - 11))) return c.error;
      k += 2;
    }
  }
  return "";
}

std::string read_miral(reader_context& c, const std::vector<std::string>& lines)
{
  bool registers = false, equations = false;
  for (const std::string& l : lines) {
    if (starts_with(l, "Input: ") && ends_with(l, ";")) c.a.inputs = split_names(l.substr(7, l.size() - 8));
    else if (starts_with(l, "Output: ") && ends_with(l, ";")) c.a.outputs = split_names(l.substr(8, l.size() - 9));
    else if (l == "Mealy Machine") equations = true;
    else if (l == "Register: ") registers = true;
    else if (registers) {
      if (l.empty()) {
        registers = false;
        continue;
      }
      // "r : V : n," or ";" for the last
      std::string body = l.substr(0, l.size() - 1);
      std::string::size_type a = body.find(" : "), b = body.rfind(" : ");
      if (a == std::string::npos || a == b) return "bad register line \"" + l + "\"";
      file_register r;
      r.name = body.substr(0, a);
      r.init = init_word(body.substr(a + 3, b - a - 3));
      r.next = body.substr(b + 3);
      c.a.registers.push_back(r);
    } else if (equations && (l == "}" || l == "end")) {
      equations = false;
    } else if (equations && !l.empty()) {
      if (!ends_with(l, ";")) return "equation line without \";\": \"" + l + "\"";
      if (!c.equation(l.substr(0, l.size() - 1))) return c.error;
    }
  }
  return "";
}

std::string read_systemc(reader_context& c, const std::vector<std::string>& source,
                         const std::vector<std::string>& header)
{
  std::set<std::string> registers;
  std::vector<std::string> register_order;
  for (const std::string& l : header) {
    std::string t = trim(l);
    if (!ends_with(t, ";")) continue;
    t = t.substr(0, t.size() - 1);
    if (starts_with(t, "sc_in<bool> ")) {
      std::string n = t.substr(12);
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
      next[l.substr(4, eq - 4)] = l.substr(eq + 3, l.size() - eq - 4);
    }
  }
  for (const std::string& r : register_order) {
    file_register reg;
    reg.name = r;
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
  if (out.size() >= 64) return;
  if (i == t.size()) {
    if (!operand && depth == 0) out.push_back(t);
    return;
  }
  token& k = t[i];
  const token::type_t own = k.type;
  auto take = [&](token::type_t as) {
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
  take(own);
  if (k.may_be_name && own != token::name) take(token::name);
}

}  // namespace

std::vector<formula_tree> parse_formula(const std::string& text, formula_syntax syntax,
                                        const std::set<std::string>& known)
{
  std::vector<token> toks;
  bool ok = syntax == formula_syntax::latex     ? tokenize_latex(text, toks)
            : syntax == formula_syntax::systemc ? tokenize_systemc(text, toks)
                                                : tokenize_words(text, syntax, known, toks);
  std::vector<formula_tree> readings;
  if (!ok || toks.empty()) return readings;
  std::vector<std::vector<token>> roles;
  assign_roles(toks, 0, true, 0, roles);
  for (const std::vector<token>& t : roles) {
    parser p(t, syntax == formula_syntax::latex);
    formula_tree f;
    if (p.whole(f)) readings.push_back(f);
  }
  return readings;
}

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
  a = file_automaton();
  formula_syntax syntax = target == formula_target::latex     ? formula_syntax::latex
                          : target == formula_target::systemc ? formula_syntax::systemc
                          : target == formula_target::lustre  ? formula_syntax::lustre
                          : target == formula_target::esterel ? formula_syntax::esterel
                                                              : formula_syntax::doc;
  a.syntax = syntax;
  reader_context c{syntax, std::set<std::string>(known_names.begin(), known_names.end()), a, ""};
  std::vector<std::string> lines = lines_of(text);
  switch (target) {
    case formula_target::doc: return read_doc(c, lines);
    case formula_target::latex: return read_latex(c, lines);
    case formula_target::lustre: return read_lustre(c, lines);
    case formula_target::esterel: return read_esterel(c, lines);
    case formula_target::miral: return read_miral(c, lines);
    case formula_target::systemc: return read_systemc(c, lines, lines_of(header));
  }
  return "unknown target";
}

std::vector<std::string> model_names(const blif_model& model)
{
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
    if (r.next != l.next) next_formulas[i] = parse_formula(r.next, a.syntax, known);
    if (r.name != l.reg || r.init != l.init || (r.next != l.next && next_formulas[i].empty()))
      return "register " + std::to_string(i) + ": " + r.name + " init " + std::to_string(r.init) + " next " + r.next +
             ", model " + l.reg + " init " + std::to_string(l.init) + " next " + l.next;
  }
  std::set<std::string> defined;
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
  for (const file_equation& e : a.equations) alive.push_back(std::vector<bool>(e.readings.size(), true));
  std::vector<std::string> first_miss(a.equations.size());
  std::vector<std::string> names = model_names(model);
  ref_simulator sim(model);
  sim.reset();
  for (size_t s = 0; s < steps.size(); s++) {
    sim.step(steps[s]);
    std::map<std::string, int> values;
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

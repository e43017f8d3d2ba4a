/*
 * Parses sum-of-products text and runs a machine built from such formulas beside the reference
 * simulator. parse_sop produces lists of products; evaluate and sop_names walk them for each
 * equation in each step. The comparison stops at its first disagreement, while declaration_faults
 * works on names alone and collects all it finds.
 */
#include "tests/support/sop_readback.h"

#include <map>
#include <sstream>

namespace {

// Empty parts are kept, so "a or " yields "a" and "", and parse_sop can refuse the dangling
// operator. The separator must not be empty, or the search would never advance.
std::vector<std::string> split(const std::string& text, const std::string& separator)
{
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Refusing blanks catches operators the splitting does not know: "a xor b" stays one literal and
// fails here.
bool plain_name(const std::string& s)
{
  if (s.empty()) return false;
  for (char c : s)
    if (c == ' ' || c == '\t' || c == ';' || c == ',' || c == '(' || c == ')' || c == '[' || c == ']') return false;
  return true;
}

// A formula without products is 0. The lookup throws for a missing name, so callers check
// sop_names first.
int evaluate(const sop_formula& f, const std::map<std::string, int>& values)
{
  if (f.constant) return f.value;
  for (const auto& product : f.products) {
    bool all = true;
    for (const sop_literal& l : product)
      if (values.at(l.name) == (l.negated ? 1 : 0)) all = false;
    if (all) return 1;
  }
  return 0;
}

}  // namespace

bool parse_sop(const std::string& text, const sop_words& words, sop_formula& f, std::string& error)
{
  f = sop_formula();
  // Constants are tested before any splitting because they can look like literals: with "not tick"
  // as the false word, the text would otherwise parse as a negated signal tick.
  if (text == words.false_word || text == words.true_word) {
    f.constant = true;
    f.value = text == words.true_word;
    return true;
  }
  // Splitting at " or " first makes "and" bind tighter: "a and not b or c" becomes the products
  // {a, not b} and {c}.
  for (const std::string& p : split(text, " or ")) {
    std::vector<sop_literal> product;
    for (const std::string& l : split(p, " and ")) {
      bool negated = l.compare(0, 4, "not ") == 0;
      std::string name = negated ? l.substr(4) : l;
      // A constant word is allowed only as the whole formula, not inside a product. "not not a"
      // fails too, since the remaining name "not a" contains a blank.
      if (!plain_name(name) || name == words.false_word || name == words.true_word || name == "not" ||
          name == "or" || name == "and") {
        error = "bad literal \"" + l + "\" in \"" + text + "\"";
        return false;
      }
      product.push_back(sop_literal{name, negated});
    }
    f.products.push_back(product);
  }
  return true;
}

std::set<std::string> sop_names(const sop_formula& f)
{
  std::set<std::string> names;
  for (const auto& product : f.products)
    for (const sop_literal& l : product) names.insert(l.name);
  return names;
}

// Both sides start from their own initial values and get the same stimuli, so a wrong initial
// value shows up as soon as a compared signal depends on it.
std::string compare_with_reference(const readback_machine& m, const blif_model& model, int steps, unsigned seed)
{
  ref_simulator ref(model);
  ref.reset();
  std::map<std::string, int> registers;
  for (const readback_register& r : m.registers) registers[r.name] = r.init;
  int step = 0;
  for (const signal_values& stimulus : random_stimuli(model, steps, seed)) {
    std::ostringstream where;
    where << "step " << step++ << ": ";
    signal_values expected_outputs = ref.step(stimulus);
    std::map<std::string, int> values;
    for (const std::string& i : m.inputs) {
      if (!stimulus.count(i)) return where.str() + "input " + i + " is not an input of the model";
      values[i] = stimulus.at(i);
    }
    for (const auto& r : registers) values[r.first] = r.second;
    for (const readback_equation& e : m.equations) {
      // Only names already in values may be read, which enforces file order and keeps evaluate
      // from throwing.
      for (const std::string& n : sop_names(e.formula))
        if (!values.count(n)) return where.str() + e.name + " reads " + n + " before it is defined";
      values[e.name] = evaluate(e.formula, values);
      // Checking after each equation reports the signal that went wrong first, not an output
      // further on. The reference gives -1 for a name it has no value for, so an equation for a
      // signal unknown to the model is reported as well.
      if (values[e.name] != ref.value(e.name))
        return where.str() + e.name + " is " + std::to_string(values[e.name]) + ", the model gives " +
               std::to_string(ref.value(e.name));
    }
    for (const std::string& o : m.outputs) {
      if (!values.count(o)) return where.str() + "output " + o + " has no value";
      if (!expected_outputs.count(o)) return where.str() + o + " is not an output of the model";
      if (values[o] != expected_outputs.at(o))
        return where.str() + "output " + o + " is " + std::to_string(values[o]) + ", the model gives " +
               std::to_string(expected_outputs.at(o));
    }
    // The new values are gathered apart and loaded together after all checks of the step, so every
    // register sees the values from before the clock edge.
    std::map<std::string, int> next;
    for (const readback_register& r : m.registers) {
      if (!values.count(r.next)) return where.str() + "register " + r.name + " loads " + r.next + ", never defined";
      next[r.name] = values[r.next];
    }
    registers = next;
  }
  return "";
}

// Names come out sorted, repeated declarations first. Declaring a, a and b while using c gives "a
// declared 2 times" and then "c used but not declared".
std::string declaration_faults(const readback_machine& m)
{
  std::string faults;
  std::map<std::string, int> count;
  for (const std::string& d : m.declared) count[d]++;
  for (const auto& c : count)
    if (c.second > 1) faults += c.first + " declared " + std::to_string(c.second) + " times\n";
  std::set<std::string> used;
  for (const readback_register& r : m.registers) {
    used.insert(r.name);
    used.insert(r.next);
  }
  for (const readback_equation& e : m.equations) {
    used.insert(e.name);
    for (const std::string& n : sop_names(e.formula)) used.insert(n);
  }
  for (const std::string& u : used)
    if (!count.count(u)) faults += u + " used but not declared\n";
  return faults;
}

std::vector<std::string> text_lines(const std::string& text)
{
  std::vector<std::string> lines;
  std::string::size_type start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  // Text after the last line end still forms a line, so "a\nb" and "a\nb\n" both give two lines,
  // and empty text gives none.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

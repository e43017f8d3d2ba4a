// Reads back what the formula targets write (plain-text documentation,
// LaTeX, LUSTRE, ESTEREL, MIRAL, SystemC): the inputs, outputs, registers
// with their initial values and next-state signals, and every equation as a
// boolean formula; and checks all of it against a model with the reference
// simulator.
#ifndef KREVIN_FORMULA_CHECK_H
#define KREVIN_FORMULA_CHECK_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/refsim.h"

// A boolean formula over named signals.
struct formula_tree
{
  enum kind_t { constant, variable, negation, conjunction, disjunction };
  kind_t kind = constant;
  bool value = false;         // constant
  std::string name;           // variable
  std::vector<formula_tree> parts; // negation: one; conjunction, disjunction: two or more
};

// How a target writes a formula.
enum class formula_syntax
{
  doc,      // "a and not b or c", constants 0 and 1 (also MIRAL)
  lustre,   // as doc, constants false and true
  esterel,  // as doc, constants tick and not tick
  latex,    // "\overline{a}.b + c", names with "\_"
  systemc,  // "a && ! b || c", parentheses, constants 0 and 1
};

// Every way of reading the text as a formula (names that equal an operator
// word make more than one); empty when it cannot be read. known_names are the
// signals of the model, as the target spells them.
std::vector<formula_tree> parse_formula(const std::string& text, formula_syntax syntax,
                                        const std::set<std::string>& known_names);

// Value of a formula; -1 when it reads a name that values lacks.
int eval_formula(const formula_tree& f, const std::map<std::string, int>& values);

std::string formula_text(const formula_tree& f);

struct file_register
{
  std::string name, next;
  int init = -1;
};

struct file_equation
{
  std::string name;
  std::string text;
  std::vector<formula_tree> readings;
};

// What a formula target's file says about the automaton.
struct file_automaton
{
  formula_syntax syntax = formula_syntax::doc;
  std::vector<std::string> inputs, outputs;  // as written
  std::vector<file_register> registers;  // as written
  std::vector<file_equation> equations;  // in file order
  std::vector<std::string> declared;     // LUSTRE, ESTEREL, MIRAL: every declaration, repetitions kept
};

enum class formula_target { doc, latex, lustre, esterel, miral, systemc };

const char* formula_target_name(formula_target t);

// Reads a generated file (SystemC: the source, with the header in header).
// Returns "" when read, otherwise what could not be read.
std::string read_formula_file(formula_target target, const std::string& text, const std::string& header,
                      const std::vector<std::string>& known_names, file_automaton& a);

// Compares a read-back automaton with the model: the same inputs, outputs and
// registers (initial value, next-state signal, or a formula equal to it at
// every step), one equation per signal that
// a cover defines, and every equation equal to the model's value of its
// signal at every step of steps (after a reset). "" when all agree,
// otherwise the first disagreement.
std::string check_formula_file(const file_automaton& a, const blif_model& model,
                           const std::vector<signal_values>& steps);

// Names used (read or defined) but never declared, and names declared more
// than once; "" when there are none.
std::string declaration_faults(const file_automaton& a);

// Runs the file as a machine next to the reference simulator over the steps
// (after a reset): each step evaluates the equations in file order (a formula
// may only read inputs, registers and signals defined above it), compares
// every equation and output with the model, then loads the registers. "" when
// all agree, otherwise the first disagreement.
std::string file_order_fault(const file_automaton& a, const blif_model& model, const std::vector<signal_values>& steps);

// The names a model uses: inputs, outputs, registers, and every name of
// every cover and latch.
std::vector<std::string> model_names(const blif_model& model);

#endif

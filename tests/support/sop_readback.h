// Reading back what the formula targets write: sums of products such as
// "a and not b or c", and a synchronous machine assembled from a generated
// file (registers with initial values and next-state signals, equations in
// file order), simulated step by step against the reference simulator.
#ifndef KREVIN_SOP_READBACK_H
#define KREVIN_SOP_READBACK_H

#include <set>
#include <string>
#include <vector>

#include "tests/support/refsim.h"

struct sop_literal
{
  std::string name;
  bool negated;
};

struct sop_formula
{
  bool constant = false;  // then value holds it
  int value = 0;
  std::vector<std::vector<sop_literal>> products;
};

// The spelling of the constants differs by target: "0"/"1", "false"/"true",
// "not tick"/"tick".
struct sop_words
{
  std::string false_word, true_word;
};

// Reads products joined by " or ", literals joined by " and ", a negated
// literal written "not " name. False with a message for anything else.
bool parse_sop(const std::string& text, const sop_words& words, sop_formula& f, std::string& error);

// Every name a formula reads.
std::set<std::string> sop_names(const sop_formula& f);

struct readback_register
{
  std::string name, next;
  int init;
};

struct readback_equation
{
  std::string name;
  sop_formula formula;
};

struct readback_machine
{
  std::vector<std::string> inputs, outputs;
  std::vector<readback_register> registers;
  std::vector<readback_equation> equations;  // in file order
  std::vector<std::string> declared;         // every declaration, repetitions kept
};

// Runs the machine on seeded random stimuli next to the reference simulator of
// the model: each step evaluates the equations in file order (a formula may
// only read inputs, registers and signals defined above it), compares every
// defined signal and every output with the reference, then loads the
// registers. "" when all agree, otherwise the first disagreement.
std::string compare_with_reference(const readback_machine& m, const blif_model& model, int steps, unsigned seed);

// Names used (read or defined) in the machine but never declared, and names
// declared more than once; "" when there are none.
std::string declaration_faults(const readback_machine& m);

// Splits text at line ends (the last line end closes the last line).
std::vector<std::string> text_lines(const std::string& text);

#endif

// The automaton declaration (names and the fixed variable numbering) and the
// automaton (declaration plus initial values) that every writer reads.
#ifndef KREVIN_B_AUTOMATON_H
#define KREVIN_B_AUTOMATON_H

#include <list>
#include <ostream>
#include <set>
#include <vector>

#include "bdd/bddpp.h"
#include "base/Stringpp.h"
#include "equations/Bddexpression.h"

class b_autom_dec
{
public:
  String* state_var_names;
  String* next_state_var_names;
  String* input_names;
  String* output_names;
  String* local_names;
  int nb_state_vars;
  int nb_inputs;
  int nb_outputs;
  int nb_locals;
  // Each local made a variable of its own when declared: the locals are
  // distinct and none is a register, a next-state signal or a port.
  bool locals_apart = false;
  // The ports in the order the file declares them, as positions in
  // input_names and output_names; empty when that order is not known.
  std::vector<int> input_order, output_order;
  Bddexpressionwood* wood;

  b_autom_dec(std::list<String>& registers, std::list<String>& next_states, std::set<String>& inputs,
              std::set<String>& outputs, std::set<String>& locals);
  // The same with the locals distinct and in byte order, taken over.
  b_autom_dec(std::list<String>& registers, std::list<String>& next_states, std::set<String>& inputs,
              std::set<String>& outputs, std::vector<String>&& locals);
  bddpp_manager* manager_associe();
  Bddexpressionwood* wood_associee();
  long ident_associe(const String& name);
  // Drops the equations built so far and starts a new manager whose order has
  // the registers and next-state signals first, as always (the initial values
  // are kept by register position), then the other names in the order given.
  void renew_manager(const std::vector<String>& others);
  // Keeps the order of the ports as the file declares them (each name once).
  void keep_port_order(const std::vector<String>& inputs, const std::vector<String>& outputs);

private:
  void declare(std::list<String>& registers, std::list<String>& next_states, std::set<String>& inputs,
               std::set<String>& outputs, String* locals, int nb_locals);
};

class b_automaton
{
public:
  String* state_var_names;
  String* next_state_var_names;
  String* input_names;
  String* output_names;
  String* local_names;
  int nb_state_vars;
  int nb_inputs;
  int nb_outputs;
  int nb_locals;
  bool locals_apart;  // as the declaration's
  std::vector<int> input_order, output_order;  // as the declaration's
  Bddexpressionwood* wood;
  int* initial_values;
  bdd assertion;
  bdd invariant;

  b_automaton(b_autom_dec* declaration, int* initial_values, bdd assertion, bdd invariant);
  bddpp_manager* manager_associe();
  int nb_equ_def() const;
  Bddexpression* equ_def(int i) const;
  void keep_outputs_registers_equations();
  std::list<long> sort();
  void export_awaited_inputs();

  // writers, one per target (targets/)
  void BAC_put(std::ostream& out, int level, const String& name);
  void LUSTRE_put(std::ostream& out, int level, const String& name);
  void ESTEREL_put(std::ostream& out, int level, const String& name);
  void MI_put(std::ostream& out, int level, const String& name);
  void C_put(std::ostream& source, std::ostream& header, int level, const String& name);
  void CSHARP_put(std::ostream& out, int level, const String& name);
  void VHDL_put(std::ostream& out, int level, const String& name);
  void SYSTEMC_put(std::ostream& source, std::ostream& header, int level, const String& name);
  void DOC_put(std::ostream& out, int level, const String& name);
  void LATEX_put(std::ostream& out, int level, const String& name);
  void DOT_put(std::ostream& out, int level, const String& name);
  void VERILOG_put(std::ostream& out, int level, const String& name);
  void VHDL_RTL_put(std::ostream& out, int level, const String& name);
  void CSIM_put(std::ostream& source, std::ostream& header, int level, const String& name);
};

#endif

// Names a target language does not take as they are. A writer that has no
// sound spelling for a name writes nothing and says which name it refuses,
// on one line of the standard error stream:
//   "<TARGET> target not written: the signal name <n> <why>" (or "module name").
// VHDL spells such names as extended identifiers instead (vhdl_names.h);
// SystemC checks its own.
#ifndef KREVIN_NAME_RULES_H
#define KREVIN_NAME_RULES_H

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/Stringpp.h"

class b_automaton;

// The names of the groups (array, count), in the order given, each once and
// none that is an input or an output: the signals a module declares besides
// its ports. Views of the automaton's own strings.
using name_group = std::pair<const String*, int>;
std::vector<std::reference_wrapper<const String>> names_besides_ports(const b_automaton& a,
                                                                       std::initializer_list<name_group> groups);

// Letters, digits and "_", not starting with a digit (nor with "_" unless
// allowed): the identifiers that C, C#, LUSTRE and ESTEREL have in common.
bool plain_identifier(const String& s, bool leading_underscore);

// Each checks the module name and every signal name of the automaton for its
// target; on the first name it cannot write, reports it and returns false.
bool c_names_accepted(const b_automaton& a, const String& module);
bool csharp_names_accepted(const b_automaton& a, const String& module);
bool lustre_names_accepted(const b_automaton& a, const String& module);
bool esterel_names_accepted(const b_automaton& a, const String& module);
bool miral_names_accepted(const b_automaton& a, const String& module);

#endif

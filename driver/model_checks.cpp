#include "driver/model_checks.h"

#include <set>

#include "automaton/b_automaton.h"
#include "blif/name_list.h"

void warn_combinational_cycles(b_automaton& a, const std::list<long>& loops, std::ostream& err, std::ostream* log)
{
  if (loops.empty()) return;
  bddpp_manager* m = a.manager_associe();
  std::set<String> names;
  for (long index : loops) names.insert(m->Name_var_by_index(index));
  const std::vector<std::string> items(names.begin(), names.end());
  const char* head = "WARNING: combinational cycle: no evaluation order for signal(s) ";
  const char* tail = ", which the generated files may read before they are computed";
  err << head << short_list(items) << tail << std::endl;
  if (log && items.size() > shown_list_entries) *log << head << full_list(items) << tail << '\n';
}

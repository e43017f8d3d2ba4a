// Equations and the network that indexes them by the variable they define.
#include "equations/Bddexpression.h"

#include <iostream>

#include "base/process.h"

// Past this the next doubling would overflow an int.
static const int capacity_limit = 536870911;

// ---------------------------------------------------------------- Bddexpression

Bddexpression::Bddexpression(Bddexpressionwood* wood_, bdd var, bdd exp, long date, long late_date)
    : wood(wood_), early_date(date), abstraction(0), user_type(0)
{
  // Outside a network both members stay unset, and abstraction 1 makes the dependance calls stop
  // early.
  if (!wood) {
    abstraction = 1;
    return;
  }
  bdd_var = var;
  bdd_exp = exp;
  build_normal_dependances();
  wood->learn_expression(this);
  if (bdd_var.manager && bdd_var.root) {
    long i = wood->Bdd_if_index(bdd_var);
    if (i >= 0 && i < wood->nb_bdd_vars) wood->late_dates[i] = late_date;
  }
}

void Bddexpression::build_normal_dependances()
{
  // Variables may have been added straight to the manager, so the tables catch up before the
  // equation is entered in them.
  if (wood) wood->update_bdd_vars();
  internal_build_dependances();
}

void Bddexpression::internal_build_dependances()
{
  if (abstraction != 0 || !wood) return;
  bddpp_manager* m = wood->manager;
  if (bdd_exp.manager != m || !bdd_exp.root) {
    m->set_of_index_depend_on(bdd_exp);  // its warning; such an expression reads nothing
    return;
  }
  m->support_of(bdd_exp.root);  // computed once here, read by dependances()
}

bdd_support Bddexpression::dependances() const
{
  // The same tests as in internal_build_dependances, but without its warning: the result is just
  // empty.
  if (abstraction != 0 || !wood || bdd_exp.manager != wood->manager || !bdd_exp.root) return bdd_support();
  return wood->manager->support_of(bdd_exp.root);
}

void Bddexpression::setUserType(int t) { user_type = t; }

// ----------------------------------------------------------- Bddexpressionwood

static void capacity_reached(const char* where)
{
  std::cerr << "in " << where << ": Nb bdd vars reached!" << std::endl;
  std::cerr << "program aborted ..." << std::endl;
  // The growth loops rely on this not returning: it is what ends their doubling.
  throw fatal_error(1);
}

Bddexpressionwood::Bddexpressionwood(bddpp_manager* manager_)
    : manager(manager_), nb_bdd_vars(manager_ ? manager_->nb_vars : 0), capacity(1), nb_level(0)
{
  // Doubles from 1 to the first power of two that holds the variables: 5 variables give a capacity
  // of 8.
  while (capacity < nb_bdd_vars) {
    if (capacity > capacity_limit) capacity_reached("Bddexpression");
    capacity *= 2;
  }
  exp_table.assign(capacity, nullptr);
  late_dates.assign(capacity, 0);
}

bdd Bddexpressionwood::New_var_last(const String& name)
{
  bdd v = manager->New_var_last(name);
  // The manager must have the variable first, since the tables grow to its count.
  update_bdd_vars();
  return v;
}

void Bddexpressionwood::new_vars_last(const String* names, size_t count)
{
  manager->new_vars_last(names, count);
  update_bdd_vars();
}

void Bddexpressionwood::update_bdd_vars()
{
  int v = manager->nb_vars;
  if (v <= nb_bdd_vars) return;
  if (v > capacity) {
    // Doubling starts from the present capacity, which reserve_vars may have set to any size: from
    // 100, a 101st variable leads to 200.
    int wanted = capacity;
    while (wanted < v) {
      if (wanted > capacity_limit) capacity_reached("Bddexpressionwood");
      wanted *= 2;
    }
    resize_tables(wanted);
  }
  for (int i = nb_bdd_vars; i < v; i++) {
    exp_table[i] = nullptr;
    late_dates[i] = 0;
  }
  nb_bdd_vars = v;
  // New variables alone call for this: the readers' offsets have one entry per variable plus one.
  network_changed();
}

void Bddexpressionwood::reserve_vars(int n)
{
  manager->reserve_vars(n);
  // Room is made but nb_bdd_vars stays as it is: the entries come into use when update_bdd_vars
  // sees the variables.
  if (n > capacity) resize_tables(n);
}

void Bddexpressionwood::resize_tables(int n)
{
  capacity = n;
  exp_table.resize(capacity, nullptr);
  late_dates.resize(capacity, 0);
  for (int i = 0; i < nb_bdd_vars; i++)
    if (exp_table[i]) exp_table[i]->internal_build_dependances();
}

void Bddexpressionwood::learn_expression(Bddexpression* e)
{
  if (!e) {
    std::cerr << "INTERNAL ERROR in Bddexpressionwood::learn_expression():" << std::endl;
    std::cerr << "no expression !!!" << std::endl << std::endl;
    return;
  }
  long a = Bdd_if_index(e->bdd_var);
  if (a < 0 || a >= manager->nb_vars) {
    std::cerr << "INTERNAL ERROR in Bddexpressionwood::learn_expression():" << std::endl;
    if (a < 0)
      std::cerr << "no left member in expression" << std::endl << std::endl;
    else
      std::cerr << "bdd variable doesn't exist in Bdd manager" << std::endl << std::endl;
    return;
  }
  // The manager knows the variable but the network does not yet: its entry must exist before it is
  // read.
  if (a >= nb_bdd_vars) update_bdd_vars();
  Bddexpression* old = exp_table[a];
  // Learning the same equation again changes nothing, so the readers and a kept order stay valid.
  if (old == e) return;
  // A second equation for a variable replaces the first in the table, and the count of defined
  // variables stays the same.
  if (!old) defined_count++;
  exp_table[a] = e;
  network_changed();
  // The level is raised here, not lowered. Once it is nonzero, compute_dates returns it and leaves
  // the dates as given.
  if (nb_level < e->early_date) nb_level = e->early_date;
  if (nb_level < late_dates[a]) nb_level = late_dates[a];
}

int Bddexpressionwood::exp_number() { return defined_count; }

const index_set& Bddexpressionwood::Defined_vars()
{
  // Comparing sizes is enough: a replaced equation keeps its index, so the set of indices changes
  // just when the count grows.
  if (static_cast<int>(defined_vars.size()) != defined_count) {
    defined_vars.clear();
    defined_vars.reserve(static_cast<size_t>(defined_count));
    for (int i = 0; i < nb_bdd_vars; i++)
      if (exp_table[i]) defined_vars.push_back_ascending(i);
  }
  return defined_vars;
}

Bddexpression* Bddexpressionwood::exp(int n)
{
  if (n < 0) return nullptr;  // no entry brings the count to n+1
  if (n < exp_number()) {
    // n is a rank among the defined variables, not a variable index: with equations at 2, 5 and 9,
    // exp(1) is the one at 5.
    return exp_table[Defined_vars().begin()[n]];
  }
  std::cerr << "ERROR in Bddexpressionwood::exp(): " << n << " bad number ..." << std::endl;
  std::cerr << "possible: ";
  write_set(std::cerr, Defined_vars());
  std::cerr << std::endl;
  return nullptr;
}

long Bddexpressionwood::Bdd_if_index(bdd b) const { return manager->Bdd_if_index(b); }

index_range Bddexpressionwood::readers(long i)
{
  if (!readers_built) build_readers();
  if (i < 0 || i >= nb_bdd_vars) return index_range();
  // The range points into reader_list, so it holds until the lists are built again, at the first
  // call after a change.
  return index_range{reader_list.data() + reader_first[i], reader_list.data() + reader_first[i + 1]};
}

void Bddexpressionwood::build_readers()
{
  // Counted, then placed: the equations in ascending order give each
  // variable its readers ascending. What each equation reads is gathered
  // once, in a pass over the equations that lie all over memory.
  const long count = nb_bdd_vars;
  std::vector<std::pair<int32_t, int32_t>> reads;  // (read, reader), by reader
  reader_first.assign(static_cast<size_t>(count) + 1, 0);
  for (long a = 0; a < count; a++)
    if (exp_table[a])
      for (long c : exp_table[a]->dependances())
        if (c >= 0 && c < count) {
          reads.emplace_back(static_cast<int32_t>(c), static_cast<int32_t>(a));
          // Counted one place up, so that the running sum below turns counts into starts: counts
          // 2, 0, 1 become 0, 2, 2, 3, and variable 1 gets the empty run from 2 to 2.
          reader_first[c + 1]++;
        }
  for (long i = 0; i < count; i++) reader_first[i + 1] += reader_first[i];
  reader_list.assign(static_cast<size_t>(reader_first[count]), 0);
  // A copy of the starts serves as write positions, since reader_first must keep the starts for
  // readers().
  std::vector<int32_t> placed(reader_first.begin(), reader_first.end() - 1);
  for (const auto& r : reads) reader_list[placed[r.first]++] = r.second;
  readers_built = true;
}

// The calls of bdd/buddy.h on BuDDy's C kernel. BuDDy's header, read from
// C++, also defines its class bdd and macros that turn kernel calls into
// calls of its C++ layer: the header is read inside a namespace, which gives
// that class a name of its own (and the kernel's functions, declared
// extern "C", keep theirs), and the macros are taken back.
#include "bdd/buddy.h"

#include <cstdio>
#include <iostream>

namespace buddy_header {
#include <bdd.h>
}
#undef bdd_init
#undef bdd_ithvar
#undef bdd_nithvar
#undef bdd_makeset
#undef bdd_ibuildcube
#undef bdd_anodecount
#undef bddtrue
#undef bddfalse

namespace buddy {

namespace c = buddy_header;

namespace {

bool had_error = false;

void note_error(int) { had_error = true; }

// A result taken over: an error leaves a code below 0, read as false.
ref taken(int id) { return ref(id < 0 ? 0 : id); }

}  // namespace

bool start(int nb_vars, const settings& s)
{
  if (c::bdd_isrunning()) return false;
  had_error = false;
  c::bdd_init(s.nodes, s.cache);
  if (s.cache_ratio > 0) c::bdd_setcacheratio(s.cache_ratio);
  if (s.max_increase > 0) c::bdd_setmaxincrease(s.max_increase);
  c::bdd_error_hook(note_error);
  c::bdd_gbc_hook(nullptr);
  c::bdd_resize_hook(nullptr);
  c::bdd_reorder_hook(nullptr);
  c::bdd_setmaxnodenum(s.max_nodes);
  c::bdd_setvarnum(nb_vars > 0 ? nb_vars : 1);
  return true;
}

bool running() { return c::bdd_isrunning() != 0; }

void stop() { c::bdd_done(); }

bool failed() { return had_error; }

ref::ref(int id) : node(c::bdd_addref(id)) {}

ref::ref(const ref& r) : node(c::bdd_addref(r.node)) {}

ref& ref::operator=(const ref& r)
{
  if (node != r.node) {
    c::bdd_delref(node);
    node = c::bdd_addref(r.node);
  }
  return *this;
}

ref::~ref() { c::bdd_delref(node); }

ref constant(bool value) { return ref(value ? 1 : 0); }
ref variable(int v) { return taken(c::bdd_ithvar(v)); }
ref negated_variable(int v) { return taken(c::bdd_nithvar(v)); }
ref operator&(const ref& f, const ref& g) { return taken(c::bdd_apply(f.id(), g.id(), bddop_and)); }
ref operator|(const ref& f, const ref& g) { return taken(c::bdd_apply(f.id(), g.id(), bddop_or)); }
ref operator!(const ref& f) { return taken(c::bdd_not(f.id())); }
ref and_not(const ref& f, const ref& g) { return taken(c::bdd_apply(f.id(), g.id(), bddop_diff)); }
ref ite(const ref& f, const ref& g, const ref& h) { return taken(c::bdd_ite(f.id(), g.id(), h.id())); }
ref restrict(const ref& f, const ref& care) { return taken(c::bdd_restrict(f.id(), care.id())); }

int top_variable(int node) { return c::bdd_var(node); }
int low(int node) { return c::bdd_low(node); }
int high(int node) { return c::bdd_high(node); }

int node_count(const ref& f) { return c::bdd_nodecount(f.id()); }

int table_size() { return c::bdd_getallocnum(); }

int node_count(const std::vector<ref>& roots)
{
  std::vector<int> ids;
  ids.reserve(roots.size());
  for (const ref& r : roots) ids.push_back(r.id());
  return ids.empty() ? 0 : c::bdd_anodecount(ids.data(), static_cast<int>(ids.size()));
}

void free_to_move(int v) { c::bdd_intaddvarblock(v, v, BDD_REORDER_FREE); }

void sift_while_building(bool on)
{
  if (on)
    c::bdd_autoreorder(BDD_REORDER_SIFT);
  else
    c::bdd_disable_reorder();
}

void sift() { c::bdd_reorder(BDD_REORDER_SIFT); }

int variable_at(int level) { return c::bdd_level2var(level); }

}  // namespace buddy

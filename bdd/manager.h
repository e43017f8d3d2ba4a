// The manager of reduced ordered BDDs with complement edges: its variables
// and nodes, the boolean operators, the sum-of-products covers and the
// renderers of formulas and node arrays.
#ifndef KREVIN_BDD_MANAGER_H
#define KREVIN_BDD_MANAGER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Stringpp.h"
#include "bdd/node.h"
#include "bdd/render.h"
#include "bdd/tables.h"

class bddpp_manager
{
public:
  int32_t nb_vars;
  int32_t var_capacity;
  int32_t next_number;
  std::vector<String> var_names;        // by id
  std::vector<bdd_node*> var_nodes;     // by id
  std::vector<int32_t> index_of_id;     // by id
  std::vector<int32_t> id_of_index;     // by index
  std::vector<bdd_node*> nodes_by_index;// by index
  bdd_unique_table* unique_map;
  bdd_name_table ids_by_name;
  bdd_node* terminal;

  // The node numbered n, 1 <= n < next_number: nodes are made in number
  // order into chunks of a fixed size, so no table of them is kept (only
  // new_node moves next_number on).
  static const size_t node_chunk_size = 4096;
  bdd_node* node_by_number(int32_t n) const
  {
    const size_t k = static_cast<size_t>(n) - 1;
    return node_chunks[k / node_chunk_size] + k % node_chunk_size;
  }

  // The spelling in force, which the renderers write in place of the names
  // while a file is written; none by default.
  const variable_spelling* spelling = nullptr;

  // The most nodes the manager may hold; creating one more throws
  // bdd_node_budget_passed. No limit by default.
  int32_t node_budget = INT32_MAX;

  bddpp_manager();
  ~bddpp_manager();
  bddpp_manager(const bddpp_manager&) = delete;
  bddpp_manager& operator=(const bddpp_manager&) = delete;

  // ---- manager, nodes and variables
  bdd New_var_last(const String& name);
  bdd_node* new_node_var_last(const String& name);
  bdd_node* new_node_var_last(const String& name, uint64_t hash);
  // New_var_last for each of count names, in order.
  void new_vars_last(const String* names, size_t count);
  // Sizes the per-variable tables for n variables at once, when the caller
  // knows how many will come (doubling would leave up to half of them unused).
  void reserve_vars(int32_t n);
  bdd Bdd_one();
  bdd Bdd_zero();
  int Bdd_total_size();
  bdd Bdd_var_by_index(long index);
  bdd Bdd_var_by_name(const String& name);
  // Bdd_var_by_name of each of count names, appended to vars; hashes, when
  // not null, are the names' from prefetch_var_by_name.
  void vars_by_name(const String* names, const uint64_t* hashes, size_t count, std::vector<bdd>& vars);
  // Starts to fetch where the variable called name is looked for, and
  // returns the hash it is looked for by: a reader asks it as soon as it has
  // the name, and looks the variable up some work later.
  uint64_t prefetch_var_by_name(const String& name) const { return ids_by_name.prefetch(name); }
  long Index_var_by_name(const String& name);
  // The same, trying the variable at index hint first: a caller that walks
  // names in their declared order passes the index after the last one found,
  // and most often needs no look-up.
  long Index_var_by_name(const String& name, long hint);
  String Name_var_by_index(long index);
  long Bdd_if_id(bdd f);
  long Id_var_by_bdd(bdd f);
  long Bdd_if_index(bdd f);
  String Name_var_by_bdd(bdd f);
  bdd Bdd_then(bdd f);
  bdd Bdd_else(bdd f);
  bdd Bdd_if(bdd f);
  int Bdd_is_var(bdd f);
  int Bdd_is_negvar(bdd f);
  int Bdd_is_tautology(bdd f);
  int Bdd_is_tautology(bdd f, int v);
  int Bdd_is_one_tautologic(bdd f);
  int Bdd_is_zero_tautologic(bdd f);
  // The support of n, computed (for n and the nodes below it) when first asked.
  bdd_support support_of(bdd_node* n);
  std::set<long> set_of_id_depend_on(bdd f);
  std::set<long> set_of_index_depend_on(bdd f);
  int Bdd_depends_on(bdd f, bdd v);
  int Bdd_node_depends_on(bdd_node* n, bdd_node* m);
  int exists_common_variables(bdd& f, bdd& g);
  bdd_node* Find_or_create_bdd_node(long index, int t_link, int e_link, bdd_node* t, bdd_node* e, int& link);
  void Map_integrate(bdd_node* n);
  void Bdd_global_clear_marks();
  void Bdd_clear_marks(bdd_node* n);
  long Bdd_incremental_id(bdd_node* n, long start);

  // ---- operators
  bdd Bdd_not(bdd f);
  bdd Bdd_and(bdd f, bdd g);
  bdd Bdd_or(bdd f, bdd g);
  bdd_node* Bdd_and(int la, bdd_node* x, int lb, bdd_node* y, int& link);
  bdd_node* Bdd_or(int la, bdd_node* x, int lb, bdd_node* y, int& link);
  // ONE and literals[0] and literals[1] ..., folded left to right with
  // Bdd_and: the same nodes, created in the same order, without the fold's
  // recursion down the cube built so far.
  bdd and_literals(const std::vector<bdd>& literals);
  bdd Bdd_xor(bdd f, bdd g);
  bdd Bdd_xnor(bdd f, bdd g);
  int Bdd_equiv(bdd f, bdd g);
  int Bdd_imply(bdd f, bdd g);
  int Bdds_excl(bdd f, bdd g);
  void Bdd_node_to_literals(int link, bdd_node* n, int* values);
  void Bdd_to_literals(bdd f, int* values);
  bdd Literals_to_bdd(int* values);
  int Bdd_OneSat(bdd_node* n, int link, int* values);
  bdd Bdd_satisfy(bdd f);
  int Bdd_is_cube(bdd f);
  bdd Bdd_cube_reduce(bdd f, bdd c);
  bdd Bdd_exist(bdd f, bdd v);
  bdd Bdd_reduce(bdd f, bdd a);

  // Switch for the computed-result cache of Bdd_and / Bdd_or and the memo of
  // the cofactor walk (on by default; results and node numbers are the same
  // either way, only node reference counts differ).
  bool use_cache;

  // Whether this manager's node numbers show in the output, as the model's
  // do (the default). Its formula renderers then compute their covers in a
  // scratch manager over the same variables, so that no cover moves a number
  // here. A manager whose numbers do not show computes its covers by the
  // quickest route to the same cubes.
  bool numbers_shown = true;
  // Gives back the scratch manager of the covers, and the covers kept there.
  void forget_covers();

  // ---- covers (products are written from index 0; the count is returned)
  int Bdd_sop(bdd f, std::vector<bdd>& products, int method);
  int Bdd_sop_0(bdd f, std::vector<bdd>& products);
  int Bdd_sop_1(bdd f, std::vector<bdd>& products);
  int Bdd_sop_2(bdd f, std::vector<bdd>& products);
  // Irredundant cover from the diagram (Minato-Morreale), polynomial in its size.
  int irredundant_sop(bdd f, std::vector<bdd>& products);
  // A cube being built or read: its literals by ascending index, each with
  // the handle of the cube from it down (the chain) once built.
  struct cube_literal
  {
    int32_t index;
    bool positive;
    int link;
    bdd_node* chain;
  };
  // The products of Bdd_sop_0(f), read off the diagram without creating a
  // node: take(literals) for each, in order (ONE: no literal; ZERO: none).
  // The product limit ends the process as in Bdd_sop_0.
  void path_cover_products(bdd f, const std::function<void(const std::vector<cube_literal>&)>& take) const;
  // The number of products of Bdd_sop_0(f), found without building them
  // (saturating far above the product limit).
  uint64_t path_cover_size(bdd f) const;
  // The number of prime implicants of f, found without listing them
  // (saturating at 2^62); -1 when the count needs too many nodes.
  int64_t prime_implicant_count(bdd f);
  void Present_variables(bdd f, int* present);
  int Bdd_prime_implicants(bdd f, std::vector<bdd>& implicants);
  void Bdd_essential_implicants(bdd f, int* n_essential, std::vector<bdd>& essential, int* n_other,
                                std::vector<bdd>& other);

  // ---- renderers
  void Print_sop(const char* or_op, const char* and_op, const char* not_open, const char* not_close,
                 std::ostream& os, bdd f, int method);
  String Print_sop_to_String(const char* or_op, const char* and_op, const char* not_open,
                             const char* not_close, bdd f, int method);
  String Print_sop_to_String_pref_suff(const char* or_op, const char* and_op, const char* not_open,
                                       const char* not_close, bdd f, const char* prefix,
                                       const char* suffix, int method);
  String Print_product_to_String_pref_suff(const char* and_op, const char* not_open,
                                           const char* not_close, bdd p, const char* prefix,
                                           const char* suffix);
  // Appends to s the text that Print_sop writes.
  void append_sop(String& s, const char* or_op, const char* and_op, const char* not_open, const char* not_close,
                  bdd f, int method);
  void Print_node_for_eval(const String& or_op, const String& and_op, const String& not_open,
                           const String& not_close, const String& var_prefix, const String& var_suffix,
                           const String& false_const, const String& terminator,
                           const String& array_name, std::ostream& os, bdd_node* n);
  // The same appending its lines to a text, which the caller writes (with
  // more lines of its own) at once.
  void append_node_for_eval(String& text, const String& or_op, const String& and_op, const String& not_open,
                            const String& not_close, const String& var_prefix, const String& var_suffix,
                            const String& false_const, const String& terminator, const String& array_name,
                            bdd_node* n);
  void Print_bdd_structure(std::ostream& os, bdd f);
  void Print_bdd_structure_loc(std::ostream& os, int indent, bdd_node* n);

  // Name_var_by_bdd(f) without a copy when f's node is a variable's (the
  // usual case); any other handle goes through Name_var_by_bdd into spare.
  const String& name_ref_by_bdd(const bdd& f, String& spare)
  {
    const int32_t id = f.root ? f.root->var_id : -3;
    if (id >= 0 && id < nb_vars) return var_names[id];
    spare = Name_var_by_bdd(f);
    return spare;
  }

  // Gives back the computed-result table (a megabyte on a large model) once
  // the model is built; the next operation starts a new one.
  void forget_results()
  {
    std::vector<op_entry>().swap(op_cache);
    op_stored = op_looked = op_hit = 0;
  }

  // What a renderer writes for the variable of id.
  written_name name_written(int32_t id) const
  {
    if (spelling) return spelling->written(id, var_names[id]);
    return {std::string_view(), var_names[id], std::string_view()};
  }
  void append_name(String& text, int32_t id) const
  {
    // Most names have nothing before or after: nothing is appended for them.
    const written_name w = name_written(id);
    if (!w.before.empty()) text.append(w.before);
    text.append(w.name);
    if (!w.after.empty()) text.append(w.after);
  }

private:
  // Lossy computed-result table of Bdd_and / Bdd_or: one slot per hash, a
  // newer result overwrites an older one. A miss only costs a recomputation.
  // Operands and result by node number.
  struct op_entry
  {
    int32_t x;
    int32_t y;
    int32_t links;  // operator, both operand links and the result's; 0 marks an empty slot
    int32_t node;
  };
  std::vector<op_entry> op_cache;
  size_t op_stored = 0;  // results stored since the table began
  size_t op_looked = 0, op_hit = 0;  // since its size was last weighed

  // Nodes live in chunks of node_chunk_size, never moved and never freed
  // before the manager.
  std::vector<bdd_node*> node_chunks;
  size_t chunk_used;

  // Supports of the nodes, packed in blocks that never move.
  std::vector<std::unique_ptr<int32_t[]>> support_blocks;
  int32_t* support_free = nullptr;
  size_t support_room = 0;
  std::vector<int32_t> support_scratch;
  const int32_t* store_support(const std::vector<int32_t>& ids);

  // Covers already computed. Computing the cover of a function again would
  // repeat the same operations on the same nodes and create none, so the
  // cover computed first is kept and given again. For the handle (link,
  // node), sop_at[method][2 * number + (link == 1)] is one past the position
  // in sop_products of: the product count, the number of entries the method
  // wrote, then each product as its node number, negated for a complemented
  // handle. 0 when not computed.
  std::vector<uint32_t> sop_at[4];
  std::vector<int32_t> sop_products;
  static size_t cover_slot(const bdd& f) { return 2 * static_cast<size_t>(f.root->number) + (f.link == 1 ? 1 : 0); }
  int sop_1(bdd f, std::vector<bdd>& products, int& written);
  // The kept cover of f at a level, computed if needed; null when covers
  // are not kept.
  const int32_t* cover_of(bdd f, int method);

  // The irredundant covers of method 3: a cover is isop_empty, isop_one (the
  // cube ONE) or a record: the cubes of with_x each with the variable's
  // positive literal, those of without_x with its negative one, and those of
  // free_of_x as they are. count caches the number of cubes (0: not yet).
  static const int32_t isop_empty = -1;
  static const int32_t isop_one = -2;
  struct isop_record
  {
    int32_t var_index;
    int32_t with_x, without_x, free_of_x;
    int64_t count;
  };
  struct isop_result
  {
    int32_t cover;
    bdd function;  // the disjunction of the cover's cubes
  };
  struct isop_entry
  {
    bdd lower, upper;
    isop_result result;
  };
  std::vector<isop_record> isop_records;
  std::unordered_map<uint64_t, isop_entry> isop_table;
  isop_result isop(const bdd& lower, const bdd& upper);
  int64_t isop_count(int32_t cover);
  void isop_cubes(int32_t cover, std::vector<cube_literal>& literals, std::vector<bdd>& products, int& count);
  void append_sop(String& s, const char* or_op, const char* and_op, const char* not_open, const char* not_close,
                  bdd f, const char* prefix, const char* suffix, int method);

  // Literal array shared by the cofactor walks: every entry is 2 between
  // calls; a walk notes the entries it writes and puts them back.
  std::vector<int> scratch_values;
  std::vector<int32_t> scratch_noted;
  void scratch_ready();
  // Fills the scratch array with the literals of the cube c, noted.
  void note_cube(const bdd& c);

  // Builds the chains of cube[p], cube[p - 1], ..., cube[0] over the chain
  // of cube[p + 1] (ONE below the last literal), bottom up: the nodes, in
  // their order, that conjoining the literal at p to the cube of the others
  // finds or creates. Returns the cube.
  bdd build_cube_chain(std::vector<cube_literal>& cube, size_t p);
  bdd_node* cube_node(long index, bool positive, int below_link, bdd_node* below, bool& is_new, int& link);
  // The literals of f's first path to ONE (then branches first), appended.
  void first_path(bdd_node* n, int link, std::vector<cube_literal>& cube);

  // The covers of the formula renderers: the scratch manager, and by the
  // number of each of this manager's nodes the number of its copy there (0:
  // not copied).
  std::unique_ptr<bddpp_manager> cover_scratch;
  std::vector<int32_t> scratch_copies;
  // The scratch manager, made or given the variables added since.
  bddpp_manager& scratch_manager();
  bdd in_scratch(const bdd& f);
  // Variables without names up to n, for a scratch manager; each gets its
  // node when a diagram first meets it.
  void add_unnamed_vars(int32_t n);

  // The quick routes of a manager whose numbers do not show (same cubes as
  // Bdd_sop_1 and Bdd_sop_2).
  int quick_sop_1(bdd f, std::vector<bdd>& products, int& written);
  int quick_sop_1(bddpp_manager& owner, bdd f, std::vector<bdd>& products, int& written);
  int quick_sop_1_cubes(bddpp_manager& owner, bdd f, std::vector<std::vector<cube_literal>>& cubes,
                        std::vector<bdd>* products);
  // The kept covers of method 1 of the functions of owner (the manager whose
  // scratch manager this is), computed here on owner's diagrams, by
  // cover_slot of the function, one past the position in sop_products of:
  // the product count, then for each product its literal count (-1: the
  // product ZERO) and its literals, 2 * index + 1 when positive.
  std::vector<uint32_t> owner_sop_at;
  const int32_t* method_1_cover_of(bddpp_manager& owner, bdd f);
  int quick_sop_2(bdd f, std::vector<bdd>& products);
  // Whether every point of the cube c is one of f (inside) or none is
  // (outside), read on the diagram of f.
  bool cube_test(const bdd& c, const bdd& f, bool inside);
  bool cube_inside(const bdd& c, const bdd& f) { return cube_test(c, f, true); }
  bool cube_outside(const bdd& c, const bdd& f) { return cube_test(c, f, false); }
  // For the walks of those tests: a stamp per node and link, new each test.
  std::vector<uint32_t> walk_stamps;
  uint32_t walk_stamp = 0;
  // The work of the quick covers so far (budgets in bddpp_sop.cpp): nodes
  // met by the walks of the cube tests, words compared by the scans of
  // method 2.
  uint64_t walk_steps = 0;
  uint64_t scanned_words = 0;
  // Readies the stamps for a walk over nodes numbered below that.
  void new_walk(int32_t numbers);
  // The walk of the tests, over the diagram of a manager with that terminal.
  bool cube_walk_test(const bdd_node* terminal_of_f, const bdd_node* n, int l, bool inside);

  // Whether n is one of this manager's nodes.
  bool owns(const bdd_node* n) const
  {
    return n->number >= 1 && n->number < next_number && node_by_number(n->number) == n;
  }
  bdd_node* new_node(int32_t var_id, int refs, int else_link, bdd_node* t, bdd_node* e);
  // The last step of Find_or_create_bdd_node, for a node known not to exist
  // (links already settled).
  bdd_node* create_bdd_node(long index, int e_link, bdd_node* t, bdd_node* e);
  bdd_node* combine(bool conj, int la, bdd_node* x, int lb, bdd_node* y, int& link);
  size_t op_slot(int32_t x, int32_t y, int32_t links) const;
  void dump_operands(int la, bdd_node* x, int lb, bdd_node* y, int lr, bdd_node* r);
  // memo: result of the walk from a node under link +1 (the walk under -1
  // gives the same node, complemented)
  bdd_node* cube_walk(bdd_node* n, int l, const int* values,
                      std::unordered_map<const bdd_node*, std::pair<bdd_node*, int>>* memo,
                      int& link);
};

#endif

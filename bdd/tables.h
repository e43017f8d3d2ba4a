// The engine's hand-written tables: the unique table of the nodes and the
// variables by name.
#ifndef KREVIN_BDD_TABLES_H
#define KREVIN_BDD_TABLES_H

#include <cstdint>
#include <vector>

#include "base/Stringpp.h"

class bdd_node;

// The unique table: every node but the terminal and the variables' own
// nodes (the manager keeps those in var_nodes), found by its variable, its
// children's numbers and its else link. Open addressing; a slot holds the
// node's number and 32 bits of its key's hash, so that a probe reads a node
// only when the hash matches. At most three quarters of the slots are used.
// The key has no limit on variables or node numbers.
class bdd_unique_table
{
public:
  // Nodes are found by number in the manager's chunks of chunk_size nodes.
  bdd_unique_table(const std::vector<bdd_node*>* chunks, size_t chunk_size)
      : chunks(chunks), chunk_size(chunk_size), used(0)
  {
  }
  size_t size() const { return used; }
  bool empty() const { return used == 0; }
  // The node with that key, or null.
  bdd_node* find(int32_t var, int else_link, const bdd_node* t, const bdd_node* e) const;
  // Enters n, replacing a node of the same key.
  void put(bdd_node* n);
  // Enters n, whose key is in no entry.
  void put_new(bdd_node* n);

private:
  struct slot
  {
    uint32_t number;  // 0: empty
    uint32_t tag;     // the key hash's upper half
  };
  const std::vector<bdd_node*>* chunks;
  size_t chunk_size;
  std::vector<slot> slots;  // 2^bits of them
  int bits = 0;
  size_t used;
  bdd_node* node(uint32_t number) const;
  // Where a probe for the tag starts: its top bits, so that a larger table
  // keeps the slots in the same order.
  size_t home(uint32_t tag) const { return static_cast<size_t>(tag) >> (32 - bits); }
  void enter(slot s);
  void grow();
};

// Variables by name: open addressing over variable ids, the names being
// those of the manager's var_names (which move as it grows, so no view of
// them is kept). Each slot keeps the high half of the name's hash, so that a
// probe reads a name only when that matches.
class bdd_name_table
{
public:
  // Never without slots, so that a probe needs no test.
  explicit bdd_name_table(const std::vector<String>* names) : names(names), used(0) { reserve(0); }
  // The hash a name is found by.
  static uint64_t hash_of(const String& name);
  // The id of the variable called name, or -1.
  int32_t find(const String& name) const { return find(name, hash_of(name)); }
  int32_t find(const String& name, uint64_t hash) const;
  // Enters id under its name (known not to be there yet).
  void put(int32_t id);
  // The id of the variable called name; when there is none, id is entered
  // under that name (which its variable must then be given) and returned.
  int32_t find_or_put(const String& name, uint64_t hash, int32_t id);
  // Room for n names without growing.
  void reserve(size_t n);

private:
  struct slot
  {
    int32_t id;  // -1 when empty
    uint32_t tag;
  };
  const std::vector<String>* names;
  std::vector<slot> slots;  // at most three quarters full
  size_t used;
  // The slot of name: where it is, or the empty slot it would take.
  size_t place(const String& name, uint64_t hash) const;
  void enter(int32_t id, uint64_t hash);
};

#endif

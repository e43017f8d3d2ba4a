// The engine's hand-written tables: the unique table of the nodes and the
// variables by name.
#ifndef KREVIN_BDD_TABLES_H
#define KREVIN_BDD_TABLES_H

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/Stringpp.h"
#include "base/prefetch.h"

class bdd_node;

// Memory for large tables read at random (the unique table): blocks of 2 MB
// and more are asked to be backed by huge pages, which saves most of the
// address translation misses of the probes.
template <class T>
struct large_table_allocator
{
  using value_type = T;
  large_table_allocator() = default;
  template <class U>
  large_table_allocator(const large_table_allocator<U>&) {}
  T* allocate(size_t n);
  void deallocate(T* p, size_t) { std::free(p); }
  bool operator==(const large_table_allocator&) const { return true; }
  bool operator!=(const large_table_allocator&) const { return false; }
};
void* allocate_large_table(size_t bytes);
template <class T>
T* large_table_allocator<T>::allocate(size_t n)
{
  return static_cast<T*>(allocate_large_table(n * sizeof(T)));
}

// The unique table: every node but the terminal and the variables' own
// nodes (the manager keeps those in var_nodes), found by its variable, its
// children's numbers and its else link. Open addressing; a slot holds the
// node's number and 32 bits of its key's hash, so a probe reads a node only
// when the hash matches (a miss on a large table would otherwise read a node
// per probe, each a cache miss), in the 8 bytes a node pointer would take.
// At most three quarters of the slots are used. The key has no limit on
// variables or node numbers.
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
  using slot_vector = std::vector<slot, large_table_allocator<slot>>;
  const std::vector<bdd_node*>* chunks;
  size_t chunk_size;
  slot_vector slots;  // 2^bits of them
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
// those of the manager's var_names. Each slot keeps the high half of the
// name's hash, so a probe reads a name only when that matches: on large
// models the names are far apart in memory, and every read is a cache miss.
class bdd_name_table
{
public:
  // Never without slots, so that a prefetch needs no test.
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
  // Starts to fetch the slot where name is looked for first, and returns its
  // hash for the look-up that follows. On a large model that slot is a
  // cache miss: a caller with many names fetches some ahead, so that the
  // misses overlap.
  uint64_t prefetch(const String& name) const
  {
    const uint64_t hash = hash_of(name);
    prefetch_line(&home(hash));
    return hash;
  }
  // The id in the first slot looked at for this hash when its tag matches,
  // else -1: most likely the name's, for fetching what the name leads to
  // before the look-up proper.
  int32_t likely_id(uint64_t hash) const
  {
    const slot& s = home(hash);
    return s.tag == static_cast<uint32_t>(hash >> 32) ? s.id : -1;
  }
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
  // The first slot looked at for this hash.
  const slot& home(uint64_t hash) const { return slots[hash & (slots.size() - 1)]; }
  // The slot of name: where it is, or the empty slot it would take.
  size_t place(const String& name, uint64_t hash) const;
  void enter(int32_t id, uint64_t hash);
};

#endif

#include "targets/vhdl_names.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/view_set.h"

namespace {

// Reserved words of VHDL-2008, a superset of those of the earlier revisions.
const char* const reserved_words[] = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert", "assume",
    "assume_guarantee", "attribute", "begin", "block", "body", "buffer", "bus", "case", "component",
    "configuration", "constant", "context", "cover", "default", "disconnect", "downto", "else", "elsif", "end",
    "entity", "exit", "fairness", "file", "for", "force", "function", "generate", "generic", "group", "guarded",
    "if", "impure", "in", "inertial", "inout", "is", "label", "library", "linkage", "literal", "loop", "map",
    "mod", "nand", "new", "next", "nor", "not", "null", "of", "on", "open", "or", "others", "out", "package",
    "parameter", "port", "postponed", "procedure", "process", "property", "protected", "pure", "range", "record",
    "register", "reject", "release", "rem", "report", "restrict", "restrict_guarantee", "return", "rol", "ror",
    "select", "sequence", "severity", "shared", "signal", "sla", "sll", "sra", "srl", "strong", "subtype", "then",
    "to", "transport", "type", "unaffected", "units", "until", "use", "variable", "vmode", "vprop", "vunit", "wait",
    "when", "while", "with", "xnor", "xor"};

String lower(const String& s)
{
  String r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool ascii_letter(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool ascii_digit(char c)
{
  return c >= '0' && c <= '9';
}

// Whether a name already in lower case is a reserved word. Asked for every
// signal name: a hash lookup, not a pass over the words.
bool lowered_reserved_word(std::string_view lowered)
{
  // No reserved word has a digit.
  for (char c : lowered)
    if (c >= '0' && c <= '9') return false;
  static const std::unordered_set<std::string_view> words(std::begin(reserved_words), std::end(reserved_words));
  return words.count(lowered) != 0;
}

}  // namespace

bool vhdl_basic_identifier(const String& s)
{
  if (s.empty() || !ascii_letter(s[0])) return false;
  for (size_t i = 1; i < s.size(); i++) {
    char c = s[i];
    if (c == '_') {
      if (i + 1 == s.size() || s[i + 1] == '_') return false;
    } else if (!ascii_letter(c) && !ascii_digit(c)) {
      return false;
    }
  }
  return true;
}

bool vhdl_reserved_word(const String& s) { return lowered_reserved_word(lower(s)); }

String vhdl_extended(const String& s)
{
  String r = "\\";
  for (char c : s) {
    if (c == '\\') r += '\\';
    r += c;
  }
  return r + "\\";
}

String vhdl_identifier(const String& s)
{
  return vhdl_basic_identifier(s) && !vhdl_reserved_word(s) ? s : vhdl_extended(s);
}

// The name in lower case: itself when it has no capital, else lowered into
// scratch (a table of every name lowered would weigh as much as the names).
static std::string_view lowered_name(const String& name, String& scratch)
{
  bool capital = false;
  for (char c : name) capital = capital || (c >= 'A' && c <= 'Z');
  if (!capital) return name;
  scratch = lower(name);
  return scratch;
}

name_spellings vhdl_spellings(const std::vector<String>& names, int count, const std::set<String>& added)
{
  // The names met twice in any case, found by sorting their hashes: a set of
  // every name would weigh more than the spellings. Each name is one 64-bit
  // key, the upper half of its hash above its index: names of equal keys'
  // upper halves are compared, which finds every pair (their full hashes are
  // equal) and a few hundred more on the largest models. The keys (uniform)
  // are first spread over parts by their top bits, then each part is sorted
  // on its own, within the cache, where one sort of a large model's whole
  // table would pass over it many times. Each hash is computed twice, to
  // count the parts, then to place it: no second table.
  String scratch, other_scratch;
  const int part_bits = 11;
  auto key_of = [&](int i) -> uint64_t {
    return (view_hash(lowered_name(names[i], scratch)) & ~uint64_t(0xFFFFFFFF)) | static_cast<uint32_t>(i);
  };
  auto part_of = [&](uint64_t key) { return static_cast<size_t>(key >> (64 - part_bits)); };
  auto index_of = [](uint64_t key) { return static_cast<int>(static_cast<uint32_t>(key)); };
  auto same_hash = [](uint64_t a, uint64_t b) { return (a >> 32) == (b >> 32); };
  std::vector<size_t> part_start((size_t(1) << part_bits) + 1, 0);
  for (int i = 0; i < count; i++) part_start[part_of(key_of(i)) + 1]++;
  for (size_t p = 1; p < part_start.size(); p++) part_start[p] += part_start[p - 1];
  std::vector<uint64_t> keys(static_cast<size_t>(count));
  std::vector<size_t> next(part_start.begin(), part_start.end() - 1);
  for (int i = 0; i < count; i++) {
    const uint64_t key = key_of(i);
    keys[next[part_of(key)]++] = key;
  }
  for (size_t p = 0; p + 1 < part_start.size(); p++)
    std::sort(keys.data() + part_start[p], keys.data() + part_start[p + 1]);
  std::deque<String> shared_names;
  view_set shared;
  for (size_t first = 0, last; first < keys.size(); first = last) {
    for (last = first + 1; last < keys.size() && same_hash(keys[last], keys[first]); last++) {
      const std::string_view l = lowered_name(names[index_of(keys[last])], scratch);
      for (size_t k = first; k < last; k++)
        if (lowered_name(names[index_of(keys[k])], other_scratch) == l && !shared.count(l)) {
          shared_names.emplace_back(l);
          shared.insert(shared_names.back());
        }
    }
  }
  std::vector<uint64_t>().swap(keys);
  std::set<String, std::less<>> added_lower;
  for (const String& a : added) added_lower.insert(lower(a));

  name_spellings spellings;
  spellings.wrap_open = "\\";
  spellings.wrap_close = "\\";
  for (int i = 0; i < count; i++) {
    const String& n = names[i];
    const std::string_view l = lowered_name(n, scratch);
    bool plain = vhdl_basic_identifier(n) && !lowered_reserved_word(l) && !shared.count(l) &&
                 (added_lower.empty() || added_lower.count(l) == 0);
    if (plain) continue;
    // An extended name is the name between backslashes, a backslash in it
    // doubled: most are written by the wrap, with no string of their own.
    if (n.find('\\') == String::npos)
      spellings.wrap(i);
    else
      spellings[i] = vhdl_extended(n);
  }
  return spellings;
}

#include "blif/yosys_cells.h"

#include <algorithm>

namespace {

// One step of a register's priority chain: when the control has its active
// level (always, for no control), the register takes the value: "0", "1",
// a port, or "" to keep its own.
struct priority_step
{
  std::string control;
  char active;
  std::string value;
};

int column_of(const std::vector<std::string>& columns, const std::string& port)
{
  return static_cast<int>(std::find(columns.begin(), columns.end(), port) - columns.begin());
}

// The cover of a chain over the cell's inputs and the register (the last
// column): each step's row has the earlier controls inactive, its own
// active, and its value 1.
std::vector<std::string> chain_rows(const std::vector<std::string>& inputs, const std::vector<priority_step>& chain)
{
  const size_t n = inputs.size() + 1;
  std::vector<std::string> rows;
  std::string earlier(n, '-');
  for (const priority_step& s : chain) {
    std::string row = earlier;
    bool possible = true;
    auto set = [&](int column, char v) {
      if (row[column] != '-' && row[column] != v) possible = false;
      row[column] = v;
    };
    if (!s.control.empty()) set(column_of(inputs, s.control), s.active);
    if (s.value == "1") {
    } else if (s.value == "0") {
      possible = false;
    } else {
      set(s.value.empty() ? static_cast<int>(n - 1) : column_of(inputs, s.value), '1');
    }
    if (possible) rows.push_back(row + " 1");
    if (s.control.empty()) break;
    char& c = earlier[column_of(inputs, s.control)];
    if (c != '-' && c == s.active) break;  // no later step is reachable
    c = s.active == '1' ? '0' : '1';
  }
  return rows;
}

struct gate_entry
{
  const char* name;
  std::vector<std::string> inputs;
  std::vector<std::string> rows;
};

const std::vector<gate_entry>& gates()
{
  static const std::vector<gate_entry> table = {
      {"$_BUF_", {"A"}, {"1 1"}},
      {"$_NOT_", {"A"}, {"0 1"}},
      {"$_AND_", {"A", "B"}, {"11 1"}},
      {"$_NAND_", {"A", "B"}, {"0- 1", "-0 1"}},
      {"$_OR_", {"A", "B"}, {"1- 1", "-1 1"}},
      {"$_NOR_", {"A", "B"}, {"00 1"}},
      {"$_XOR_", {"A", "B"}, {"10 1", "01 1"}},
      {"$_XNOR_", {"A", "B"}, {"11 1", "00 1"}},
      {"$_ANDNOT_", {"A", "B"}, {"10 1"}},
      {"$_ORNOT_", {"A", "B"}, {"1- 1", "-0 1"}},
      {"$_MUX_", {"A", "B", "S"}, {"1-0 1", "-11 1"}},
      {"$_NMUX_", {"A", "B", "S"}, {"0-0 1", "-01 1"}},
      {"$_AOI3_", {"A", "B", "C"}, {"0-0 1", "-00 1"}},
      {"$_OAI3_", {"A", "B", "C"}, {"00- 1", "--0 1"}},
      {"$_AOI4_", {"A", "B", "C", "D"}, {"0-0- 1", "0--0 1", "-00- 1", "-0-0 1"}},
      {"$_OAI4_", {"A", "B", "C", "D"}, {"00-- 1", "--00 1"}},
  };
  return table;
}

// $_MUX4_, $_MUX8_, $_MUX16_: data inputs A, B, ... chosen by the select
// inputs S, T, U, V (S the lowest bit).
void wide_mux(int selects, yosys_cell& cell)
{
  const int data = 1 << selects;
  for (int k = 0; k < data; k++) cell.inputs.push_back(std::string(1, static_cast<char>('A' + k)));
  for (int s = 0; s < selects; s++) cell.inputs.push_back(std::string(1, "STUV"[s]));
  for (int k = 0; k < data; k++) {
    std::string row(static_cast<size_t>(data + selects), '-');
    row[static_cast<size_t>(k)] = '1';
    for (int s = 0; s < selects; s++) row[static_cast<size_t>(data + s)] = (k >> s) & 1 ? '1' : '0';
    cell.rows.push_back(row + " 1");
  }
}

char active_of(char letter) { return letter == 'P' ? '1' : '0'; }

bool polarity(char c) { return c == 'P' || c == 'N'; }

// The flip-flops and latches: the type, then one letter per control
// (P or N, and 0 or 1 for a reset value), as in $_SDFFE_PN1P_.
bool register_cell(const std::string& type, const std::string& letters, yosys_cell& cell)
{
  // Control letters by type: C clock, R reset (with its value v), S set,
  // E enable, L load; the chain follows the cell's own description.
  struct shape
  {
    const char* type;
    const char* letters;  // the meaning of each letter
    yosys_cell::kind_t kind;
    bool asynchronous;
  };
  static const shape shapes[] = {
      {"FF", "", yosys_cell::flip_flop, false},       {"DFF", "C", yosys_cell::flip_flop, false},
      {"DFF", "CRv", yosys_cell::flip_flop, true},    {"DFFE", "CE", yosys_cell::flip_flop, false},
      {"DFFE", "CRvE", yosys_cell::flip_flop, true},  {"DFFSR", "CSR", yosys_cell::flip_flop, true},
      {"DFFSRE", "CSRE", yosys_cell::flip_flop, true}, {"SDFF", "CRv", yosys_cell::flip_flop, false},
      {"SDFFE", "CRvE", yosys_cell::flip_flop, false}, {"SDFFCE", "CRvE", yosys_cell::flip_flop, false},
      {"ALDFF", "CL", yosys_cell::flip_flop, true},   {"ALDFFE", "CLE", yosys_cell::flip_flop, true},
      {"DLATCH", "E", yosys_cell::latch, false},      {"DLATCH", "ERv", yosys_cell::latch, false},
      {"DLATCHSR", "ESR", yosys_cell::latch, false},  {"SR", "SR", yosys_cell::latch, false},
  };
  const shape* found = nullptr;
  for (const shape& s : shapes)
    if (type == s.type && letters.size() == std::string(s.letters).size()) found = &s;
  if (!found) return false;
  char active[128] = {};
  char reset_value = '0';
  for (size_t k = 0; k < letters.size(); k++) {
    const char meaning = found->letters[k];
    if (meaning == 'v') {
      if (letters[k] != '0' && letters[k] != '1') return false;
      reset_value = letters[k];
    } else {
      if (!polarity(letters[k])) return false;
      active[static_cast<int>(meaning)] = active_of(letters[k]);
    }
  }
  cell.kind = found->kind;
  cell.asynchronous = found->asynchronous;
  cell.output = "Q";
  const std::string shape_letters = found->letters;
  auto has = [&](char c) { return shape_letters.find(c) != std::string::npos; };
  if (has('C')) {
    cell.clock = "C";
    cell.falling_edge = active[static_cast<int>('C')] == '0';
  }
  std::vector<priority_step> chain;
  const bool loads = has('L'), sets = has('S'), resets = has('R');
  const bool enables = has('E') && cell.kind == yosys_cell::flip_flop;
  if (type == "SDFFCE") chain.push_back({"E", active[static_cast<int>('E')] == '1' ? '0' : '1', ""});
  if (loads) chain.push_back({"L", active[static_cast<int>('L')], "AD"});
  if (resets) chain.push_back({"R", active[static_cast<int>('R')], sets ? "0" : std::string(1, reset_value)});
  if (sets) chain.push_back({"S", active[static_cast<int>('S')], "1"});
  if (type == "SR") {
    chain.push_back({"", '1', ""});
  } else if (cell.kind == yosys_cell::latch || (enables && type != "SDFFCE")) {
    chain.push_back({"E", active[static_cast<int>('E')], "D"});
    chain.push_back({"", '1', ""});
  } else {
    chain.push_back({"", '1', "D"});
  }
  // The cover's columns: the ports in the cell's order.
  for (const char* port : {"D", "E", "S", "R", "L", "AD"}) {
    const std::string p = port;
    bool used = false;
    for (const priority_step& s : chain) used = used || s.control == p || s.value == p;
    if (used) cell.inputs.push_back(p);
  }
  cell.rows = chain_rows(cell.inputs, chain);
  return true;
}

}  // namespace

bool looks_like_yosys_cell(std::string_view name)
{
  return name.size() > 3 && name.substr(0, 2) == "$_" && name.back() == '_';
}

bool yosys_cell_of(std::string_view name, yosys_cell& cell)
{
  cell = yosys_cell();
  if (!looks_like_yosys_cell(name)) return false;
  for (const gate_entry& g : gates())
    if (name == g.name) {
      cell.inputs = g.inputs;
      cell.rows = g.rows;
      cell.output = "Y";
      return true;
    }
  const std::string inner(name.substr(2, name.size() - 3));
  if (inner == "MUX4" || inner == "MUX8" || inner == "MUX16") {
    wide_mux(inner == "MUX4" ? 2 : inner == "MUX8" ? 3 : 4, cell);
    cell.output = "Y";
    return true;
  }
  const size_t cut = inner.rfind('_');
  const std::string type = cut == std::string::npos ? inner : inner.substr(0, cut);
  const std::string letters = cut == std::string::npos ? std::string() : inner.substr(cut + 1);
  return register_cell(type, letters, cell);
}

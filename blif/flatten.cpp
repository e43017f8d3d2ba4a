#include "blif/flatten.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "blif/name_list.h"
#include "blif/yosys_cells.h"

namespace {

// One .model of the file: its ports and the lines of its body.
struct model_def
{
  std::string_view name;
  int line = 0;
  std::set<std::string_view> ports, inputs, outputs;
  size_t first = 0, last = 0;  // body lines [first, last), the .end line excluded; last is 0 while open
  bool has_end = false;
  int blackbox_line = 0;       // its .blackbox line, 0 for a model with logic
};

bool is_level_latch(std::string_view type) { return type == "ah" || type == "al"; }

// A cell that Yosys's -buf option names: one input, then one output.
bool is_buffer_cell(std::string_view name)
{
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("buf") != std::string::npos;
}

typedef std::vector<std::pair<std::string_view, std::string_view> > binding_list;  // formal, actual

// The most instances of models the hierarchy may have, the deepest it may
// nest and the longest flat text it may make (64 MiB, or sixteen bytes per
// byte of the file when that is more): past them the file is refused rather
// than flattened (a few kilobytes of models, each instantiating the next
// twice, make a billion instances).
const size_t instance_budget = size_t(1) << 22;
const size_t depth_budget = 100000;
const size_t text_budget = size_t(64) << 20, text_budget_per_byte = 16;

// One model being flattened: the top model, or an instance. The instances
// open at a time are a stack of frames, not a recursion (a deep hierarchy
// would end the process), and a frame keeps its own part of the path
// only: the whole path is spelled when an inner name needs it.
struct frame
{
  const model_def* m = nullptr;
  size_t index = 0;       // its place in the stack
  size_t parent = 0;      // the instantiating frame's
  bool top = false;
  std::string own;        // "half[2]/"; "" for the top model
  // The names the instance's model gives its signals: the parent's signals
  // bound to its ports, and the spelling of each inner name met so far.
  std::unordered_map<std::string_view, std::string> bound;
  std::string prefix;     // the whole path, once spelled
  bool prefix_known = false;
  size_t next = 0;        // the next line of the body
  int instance = 0;       // the .subckt and .gate lines so far
};

class flattener
{
public:
  flattener(const std::vector<blif_line>& lines, const std::string& file_name, const blif_lowering& how,
            blif_flat_model& flat, std::ostream& err)
      : lines(lines), file_name(file_name), how(how), flat(flat), err(err)
  {
  }

  bool run()
  {
    if (!read_models()) return false;
    size_t file_bytes = 0;
    for (const blif_line& l : lines)
      for (std::string_view w : l.words) file_bytes += w.size() + 1;
    text_budget_of_file = std::max(text_budget, text_budget_per_byte * file_bytes);
    if (models.empty()) {
      if (how.top.empty()) return true;
      return no_top_model();
    }
    const model_def* top = choose_top();
    if (!top) return no_top_model();
    if (models.size() == 1 && !needs_lowering(*top)) return true;

    flat.flattened = true;
    for (size_t i = top->first; i < top->last; i++)
      for (std::string_view w : lines[i].words) taken.insert(std::string(w));
    find_inouts(*top);
    emit_words(lines[top->first - 1].words, lines[top->first - 1].number);  // .model line
    bool ok = emit_hierarchy(*top);
    // A top model ended by the next .model still ends with .end; one that
    // runs to the end of the file is left for the pre-parse to warn about.
    if (top->has_end || models.size() > 1)
      emit_line(".end", top->has_end ? lines[top->last].number : lines[top->last - 1].number);
    if (ok) warn_about_asynchronous_registers();
    return ok;
  }

private:
  std::ostream& where(int line) { return err << "PARSING ERROR: " << prefix_of_file() << "line " << line << ": "; }
  std::string prefix_of_file() const { return file_name.empty() ? std::string() : file_name + ": "; }

  bool no_top_model()
  {
    err << "PARSING ERROR: " << prefix_of_file() << "--top " << how.top << ": the file has no model " << how.top;
    std::vector<std::string> names;
    for (const model_def& m : models) names.emplace_back(m.name);
    if (!names.empty()) err << " (its models: " << short_list(names) << ")";
    err << " !" << std::endl;
    return false;
  }

  bool read_models()
  {
    blif_model_walker walk(lines, blif_models::every);
    for (blif_model_line l; walk.next(l);) {
      const blif_words& w = l.line.words;
      switch (l.place) {
        case blif_place::model: {
          if (!models.empty() && !models.back().last) models.back().last = l.index;  // ended by this line
          model_def m;
          m.name = w.size() > 1 ? w[1] : std::string_view();
          m.line = l.line.number;
          m.first = l.index + 1;
          models.push_back(m);
          break;
        }
        case blif_place::end:
          models.back().last = l.index;
          models.back().has_end = true;
          break;
        case blif_place::body:
        case blif_place::exdc:
          if (l.directive == blif_directive::inputs || l.directive == blif_directive::outputs) {
            models.back().ports.insert(w.begin() + 1, w.end());
            (l.directive == blif_directive::inputs ? models.back().inputs : models.back().outputs)
                .insert(w.begin() + 1, w.end());
          } else if (l.directive == blif_directive::blackbox) {
            models.back().blackbox_line = l.line.number;
          }
          break;
        default:
          break;
      }
    }
    if (walk.in_model()) models.back().last = lines.size();
    for (const model_def& m : models) {
      auto known = by_name.emplace(m.name, &m);
      if (!known.second) {
        where(m.line) << "model " << m.name << " is defined twice: here and at line " << known.first->second->line
                      << " !" << std::endl;
        return false;
      }
    }
    return true;
  }

  // The model named by how.top, or the first one that no model of the file
  // instantiates and that has logic (the first model when every one is
  // instantiated: the cycle is reported then).
  const model_def* choose_top() const
  {
    if (!how.top.empty()) {
      auto found = by_name.find(how.top);
      return found == by_name.end() ? nullptr : found->second;
    }
    std::set<std::string_view> instantiated;
    for (const model_def& m : models)
      for (size_t i = m.first; i < m.last; i++) {
        const blif_words& w = lines[i].words;
        const blif_directive d = blif_directive_of(w[0]);
        if ((d == blif_directive::subckt || d == blif_directive::gate) && w.size() > 1 && w[1] != m.name)
          instantiated.insert(w[1]);
      }
    for (const model_def& m : models)
      if (!instantiated.count(m.name) && !m.blackbox_line) return &m;
    return &models[0];
  }

  bool needs_lowering(const model_def& m) const
  {
    for (size_t i = m.first; i < m.last; i++)
      if (blif_line_needs_lowering(lines[i].words)) return true;
    for (std::string_view i : m.inputs)
      if (m.outputs.count(i)) return true;
    return false;
  }

  // Ports of the top model that are both inputs and outputs: the input
  // keeps the name; when the model drives the port, the output is a new
  // signal that takes what it drives.
  void find_inouts(const model_def& top)
  {
    for (std::string_view i : top.inputs)
      if (top.outputs.count(i)) inouts[i] = std::string();
    if (inouts.empty()) return;
    std::set<std::string_view> driven;
    for (size_t i = top.first; i < top.last; i++) {
      const blif_words& w = lines[i].words;
      switch (blif_directive_of(w[0])) {
        case blif_directive::names: if (w.size() > 1) driven.insert(w.back()); break;
        case blif_directive::latch: if (w.size() > 2) driven.insert(w[2]); break;
        case blif_directive::conn: if (w.size() > 2) driven.insert(w[2]); break;
        case blif_directive::subckt:
        case blif_directive::gate:
          for (size_t k = 2; k < w.size(); k++) {
            const size_t eq = w[k].find('=');
            if (eq == std::string_view::npos) continue;
            const std::string_view formal = w[k].substr(0, eq), actual = w[k].substr(eq + 1);
            if (inouts.count(actual) && drives(w[1], formal)) driven.insert(actual);
          }
          break;
        default: break;
      }
    }
    int line = 0;
    for (size_t i = top.first; i < top.last && !line; i++)
      if (blif_directive_of(lines[i].words[0]) == blif_directive::outputs) line = lines[i].number;
    for (auto& io : inouts) {
      err << "WARNING: " << prefix_of_file() << "line " << line << ": " << io.first
          << " is both an input and an output (an inout port): read as the input " << io.first;
      if (driven.count(io.first)) {
        io.second = fresh(std::string(io.first) + "_out");
        err << ", and as the output " << io.second << " of what the model drives on it" << std::endl;
      } else {
        err << "; nothing in the model drives it" << std::endl;
      }
    }
  }

  // Whether the port formal of an instance of cell_or_model is an output.
  bool drives(std::string_view cell_or_model, std::string_view formal)
  {
    auto m = by_name.find(cell_or_model);
    if (m != by_name.end()) return m->second->outputs.count(formal) > 0;
    yosys_cell cell;
    if (yosys_cell_of(cell_or_model, cell)) return formal == cell.output;
    if (const genlib_cell* g = library_cell(cell_or_model)) return formal == g->output;
    return true;
  }

  const genlib_cell* library_cell(std::string_view name)
  {
    if (!how.cells) return nullptr;
    if (library.empty())
      for (const genlib_cell& c : *how.cells) library.emplace(c.name, &c);  // the first of a name
    auto found = library.find(name);
    return found == library.end() ? nullptr : found->second;
  }

  // The top model's body, and each instance's in its place.
  bool emit_hierarchy(const model_def& top)
  {
    frames.emplace_back();
    frames.back().m = &top;
    frames.back().top = true;
    frames.back().prefix_known = true;
    frames.back().next = top.first;
    on_path[&top]++;
    while (!frames.empty()) {
      frame& f = frames.back();
      if (f.next == f.m->last) {
        close_frame();
        continue;
      }
      const blif_line& l = lines[f.next++];
      const blif_directive d = blif_directive_of(l.words[0]);
      // An instance's don't-cares: the pre-parse warns about the top model's only.
      if (d == blif_directive::exdc && !f.top) f.next = f.m->last;
      else if (!emit_line_of(l, d, f)) return false;
    }
    return true;
  }

  void close_frame()
  {
    on_path[frames.back().m]--;
    frames.pop_back();
  }

  // One line of the body of frame f; an instance's names go through its bindings.
  bool emit_line_of(const blif_line& l, blif_directive d, frame& f)
  {
    switch (d) {
      case blif_directive::subckt:
      case blif_directive::gate:
        return emit_instance(l, d, f, ++f.instance);
      case blif_directive::outputs:
        if (f.top) emit_outputs(l);
        return true;
      case blif_directive::exdc:
      case blif_directive::inputs:
      case blif_directive::no_logic:
        if (f.top) emit_words(l.words, l.number);
        return true;
      case blif_directive::blackbox:
        where(l.number) << "model " << f.m->name << " is a black box (.blackbox): it has no logic to read !"
                        << std::endl;
        return false;
      case blif_directive::names:
        emit_names(l, f);
        return true;
      case blif_directive::conn:
        if (l.words.size() != 3) {
          where(l.number) << ".conn takes two signals: .conn from to !" << std::endl;
          return false;
        }
        emit_line(".names " + spelled(l.words[1], f) + " " + driver(l.words[2], f), l.number);
        emit_line("1 1", l.number);
        return true;
      case blif_directive::latch:
        return emit_latch(l, f);
      default:
        // Rows; or what the pre-parse or the grammar refuses, at this line.
        emit_words(l.words, l.number);
        return true;
    }
  }

  // The path of frame f: the parts of the frames that lead to it.
  const std::string& prefix_of(frame& f)
  {
    if (f.prefix_known) return f.prefix;
    std::vector<const frame*> chain;
    for (const frame* g = &f; !g->top; g = &frames[g->parent]) chain.push_back(g);
    for (size_t k = chain.size(); k-- > 0;) f.prefix += chain[k]->own;
    f.prefix_known = true;
    return f.prefix;
  }

  // "half[2]/and2[1]/", the path of frame f; a long one cut in its middle.
  std::string instance_path(const frame& f) const
  {
    std::vector<const frame*> chain;
    for (const frame* g = &f; !g->top; g = &frames[g->parent]) chain.push_back(g);
    std::string text;
    const size_t ends = 5;
    for (size_t k = chain.size(); k-- > 0;) {
      if (chain.size() > 2 * ends && k == chain.size() - 1 - ends) {
        text += "\xE2\x80\xA6/";
        k = ends;
        continue;
      }
      text += chain[k]->own;
    }
    return text;
  }

  // "top -> half -> and2", the models of the open frames; a long one cut
  // in its middle.
  std::string model_path() const
  {
    std::string text;
    const size_t n = frames.size(), ends = 5;
    for (size_t k = 0; k < n; k++) {
      if (n > 2 * ends && k == ends) {
        text += "\xE2\x80\xA6 -> ";
        k = n - ends;
      }
      text += std::string(frames[k].m->name) + " -> ";
    }
    return text;
  }

  // The top model's .outputs line: an inout port there is its new output,
  // or nothing when the model does not drive it.
  void emit_outputs(const blif_line& l)
  {
    std::string text = std::string(l.words[0]);
    for (size_t k = 1; k < l.words.size(); k++) {
      auto io = inouts.find(l.words[k]);
      if (io == inouts.end()) text += " " + std::string(l.words[k]);
      else if (!io->second.empty()) text += " " + io->second;
    }
    emit_line(text, l.number);
  }

  void emit_names(const blif_line& l, frame& f)
  {
    std::string text = std::string(l.words[0]);
    for (size_t k = 1; k < l.words.size(); k++)
      text += " " + (k + 1 == l.words.size() ? driver(l.words[k], f) : spelled(l.words[k], f));
    emit_line(text, l.number);
  }

  bool binding_list_of(const blif_line& l, binding_list& list)
  {
    std::string_view name = l.words[1];
    for (size_t k = 2; k < l.words.size(); k++) {
      std::string_view b = l.words[k];
      size_t eq = b.find('=');
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == b.size()) {
        where(l.number) << l.words[0] << " " << name << ": \"" << b << "\" is not a binding formal=actual !"
                        << std::endl;
        return false;
      }
      const std::string_view formal = b.substr(0, eq);
      for (const auto& earlier : list)
        if (earlier.first == formal) {
          where(l.number) << l.words[0] << " " << name << ": port " << formal << " is bound twice !" << std::endl;
          return false;
        }
      list.emplace_back(formal, b.substr(eq + 1));
    }
    return true;
  }

  bool emit_instance(const blif_line& l, blif_directive d, frame& parent, int instance)
  {
    if (l.words.size() < 2) {
      where(l.number) << l.words[0] << " without a model name !" << std::endl;
      return false;
    }
    std::string_view name = l.words[1];
    binding_list list;
    if (!binding_list_of(l, list)) return false;
    const std::string own = std::string(name) + "[" + std::to_string(instance) + "]/";
    auto found = by_name.find(name);
    if (found == by_name.end()) {
      const std::string cell_prefix = prefix_of(parent) + own;
      yosys_cell cell;
      if (yosys_cell_of(name, cell)) return emit_yosys_cell(l, cell, list, parent, cell_prefix);
      if (const genlib_cell* g = library_cell(name)) return emit_library_cell(l, *g, list, parent, cell_prefix);
      if (list.size() == 2 && is_buffer_cell(name)) {
        emit_line(".names " + spelled(list[0].second, parent) + " " + driver(list[1].second, parent), l.number);
        emit_line("1 1", l.number);
        return true;
      }
      where(l.number) << l.words[0] << " " << name;
      if (d == blif_directive::gate && !how.cells)
        err << ": this directive needs a cell library (--cells FILE); " << name
            << " is neither a model of this file nor a Yosys cell !" << std::endl;
      else
        err << ": model " << name << " is not defined in this file" << (how.cells ? " nor in the cell library" : "")
            << " !" << std::endl;
      if (looks_like_yosys_cell(name))
        err << " --> " << name << " is not one of Yosys's internal cells that the reader knows (a tri-state"
            << " $_TBUF_ has no boolean value)" << std::endl;
      return false;
    }
    const model_def& m = *found->second;
    if (m.blackbox_line) {
      where(l.number) << l.words[0] << " " << name << ": model " << name << " is a black box (.blackbox at line "
                      << m.blackbox_line << "): it has no logic to read !" << std::endl;
      return false;
    }
    if (on_path[&m]) {
      where(l.number) << l.words[0] << " " << name << ": model " << name << " instantiates itself (" << model_path()
                      << name << ") !" << std::endl;
      return false;
    }
    const char* passed = ++instances > instance_budget ? " instances"
                         : frames.size() >= depth_budget   ? " levels"
                         : flat.text.size() > text_budget_of_file ? " bytes of flat text"
                                                                  : nullptr;
    if (passed) {
      where(l.number) << l.words[0] << " " << name << ": the hierarchy has more than "
                      << (instances > instance_budget ? instance_budget
                          : frames.size() >= depth_budget ? depth_budget : text_budget_of_file)
                      << passed << ", at the instance " << instance_path(parent) << own
                      << ": it is not flattened !" << std::endl;
      return false;
    }

    frame inner;
    for (const auto& b : list) {
      if (!m.ports.count(b.first)) {
        where(l.number) << l.words[0] << " " << name << ": \"" << b.first << "\" is not a port of model " << name
                        << " !" << std::endl;
        return false;
      }
      // A port that the instance drives is a driver of the parent's signal.
      inner.bound[b.first] =
          m.outputs.count(b.first) && !m.inputs.count(b.first) ? driver(b.second, parent) : spelled(b.second, parent);
    }
    inner.m = &m;
    inner.parent = parent.index;
    inner.index = frames.size();
    inner.own = own;
    inner.next = m.first;
    on_path[&m]++;
    frames.push_back(std::move(inner));
    return true;
  }

  // A port of a cell instance: the parent's signal bound to it, or a new
  // signal of the instance when it is left unbound.
  std::string cell_port(const binding_list& list, const std::string& port, bool output, frame& parent,
                        const std::string& cell_prefix)
  {
    for (const auto& b : list)
      if (b.first == port) return output ? driver(b.second, parent) : spelled(b.second, parent);
    return fresh(cell_prefix + port);
  }

  bool check_ports(const blif_line& l, const binding_list& list, const std::vector<std::string>& ports)
  {
    for (const auto& b : list)
      if (std::find(ports.begin(), ports.end(), b.first) == ports.end()) {
        where(l.number) << l.words[0] << " " << l.words[1] << ": \"" << b.first << "\" is not a port of cell "
                        << l.words[1] << " !" << std::endl;
        return false;
      }
    return true;
  }

  bool emit_yosys_cell(const blif_line& l, const yosys_cell& cell, const binding_list& list, frame& parent,
                       const std::string& cell_prefix)
  {
    std::vector<std::string> ports = cell.inputs;
    ports.push_back(cell.output);
    if (!cell.clock.empty()) ports.push_back(cell.clock);
    if (!check_ports(l, list, ports)) return false;
    if (cell.kind == yosys_cell::latch)
      for (const auto& b : list)
        if (b.first == "E" && !is_model_signal(*parent.m, b.second)) {
          where(l.number) << l.words[0] << " " << l.words[1] << ": a latch enabled by the clock " << b.second
                          << " is transparent for half of every cycle, which no step of a synchronous automaton"
                          << " shows; only a latch enabled by a signal of the model is read !" << std::endl;
          return false;
        }
    std::string columns;
    for (const std::string& p : cell.inputs) columns += " " + cell_port(list, p, false, parent, cell_prefix);
    const std::string q = cell_port(list, cell.output, true, parent, cell_prefix);
    if (cell.kind == yosys_cell::gate) {
      emit_line(".names" + columns + " " + q, l.number);
    } else if (cell.kind == yosys_cell::flip_flop) {
      const std::string next = fresh(q + "/next");
      if (cell.clock.empty()) {
        emit_line(".latch " + next + " " + q + " 2", l.number);
      } else {
        const std::string clock = cell_port(list, cell.clock, false, parent, cell_prefix);
        emit_line(".latch " + next + " " + q + (cell.falling_edge ? " fe " : " re ") + clock + " 2", l.number);
      }
      if (cell.asynchronous) asynchronous.push_back(q + " (line " + std::to_string(l.number) + ")");
      emit_line(".names" + columns + " " + q + " " + next, l.number);
    } else {
      const std::string held = fresh(q + "/held");
      emit_line(".latch " + q + " " + held + " 2", l.number);
      emit_line(".names" + columns + " " + held + " " + q, l.number);
    }
    for (const std::string& row : cell.rows) emit_line(row, l.number);
    return true;
  }

  bool emit_library_cell(const blif_line& l, const genlib_cell& cell, const binding_list& list, frame& parent,
                         const std::string& cell_prefix)
  {
    if (cell.latch) {
      where(l.number) << l.words[0] << " " << cell.name << ": cell " << cell.name
                      << " of the cell library is a latch, which is not read !" << std::endl;
      return false;
    }
    std::vector<std::string> ports = cell.inputs;
    ports.push_back(cell.output);
    if (!check_ports(l, list, ports)) return false;
    std::string text = ".names";
    for (const std::string& p : cell.inputs) text += " " + cell_port(list, p, false, parent, cell_prefix);
    emit_line(text + " " + cell_port(list, cell.output, true, parent, cell_prefix), l.number);
    for (const std::string& row : cell.rows) emit_line(row, l.number);
    return true;
  }

  // Whether a latch control is a signal of model m rather than the clock:
  // a name the model declares, drives or reads, that no .clock line names
  // and that clocks no edge-triggered register of the model.
  bool is_model_signal(const model_def& m, std::string_view name)
  {
    auto known = model_signals.find(&m);
    if (known == model_signals.end()) {
      signal_sets& s = model_signals[&m];
      for (size_t i = m.first; i < m.last; i++) {
        const blif_words& w = lines[i].words;
        switch (blif_directive_of(w[0])) {
          case blif_directive::inputs:
          case blif_directive::outputs:
          case blif_directive::names:
          case blif_directive::conn:
            s.signals.insert(w.begin() + 1, w.end());
            break;
          case blif_directive::latch:
            for (size_t k = 1; k < w.size() && k < 3; k++) s.signals.insert(w[k]);
            if (w.size() >= 5 && blif_is_latch_type(w[3]) && !is_level_latch(w[3])) s.clocks.insert(w[4]);
            break;
          case blif_directive::subckt:
          case blif_directive::gate: {
            yosys_cell cell;
            const bool flip_flop = w.size() > 1 && yosys_cell_of(w[1], cell) && !cell.clock.empty();
            for (size_t k = 2; k < w.size(); k++) {
              const size_t eq = w[k].find('=');
              if (eq == std::string_view::npos) continue;
              s.signals.insert(w[k].substr(eq + 1));
              if (flip_flop && w[k].substr(0, eq) == cell.clock) s.clocks.insert(w[k].substr(eq + 1));
            }
            break;
          }
          default:
            if (w[0] == ".clock") s.clocks.insert(w.begin() + 1, w.end());
            break;
        }
      }
      known = model_signals.find(&m);
    }
    return known->second.signals.count(name) && !known->second.clocks.count(name);
  }

  // ".latch input output [type control] [init]"; a latch enabled by a
  // signal of the model is the register of its last value and the
  // transparent path: output = control active ? input : last value.
  bool emit_latch(const blif_line& l, frame& f)
  {
    const blif_words& w = l.words;
    const size_t n = w.size();
    const bool typed = n >= 5 && blif_is_latch_type(w[3]);
    if (n < 3) {
      emit_words(w, l.number);  // the pre-parse's to refuse
      return true;
    }
    if (typed && is_level_latch(w[3])) {
      if (!is_model_signal(*f.m, w[4])) {
        where(l.number) << ".latch " << w[1] << " " << w[2] << " " << w[3] << " " << w[4] << ": a latch enabled by "
                        << "the clock " << w[4] << " is transparent for half of every cycle, which no step of a "
                        << "synchronous automaton shows; only a latch enabled by a signal of the model is read !"
                        << std::endl;
        return false;
      }
      const std::string d = spelled(w[1], f), q = driver(w[2], f);
      const std::string enable = spelled(w[4], f);
      const std::string held = fresh(q + "/held");
      emit_line(".latch " + q + " " + held + (n > 5 ? " " + std::string(w[5]) : std::string(" 2")), l.number);
      emit_line(".names " + enable + " " + d + " " + held + " " + q, l.number);
      emit_line(w[3] == "ah" ? "11- 1" : "01- 1", l.number);
      emit_line(w[3] == "ah" ? "0-1 1" : "1-1 1", l.number);
      return true;
    }
    std::string text;
    for (size_t k = 0; k < n; k++) {
      std::string word = std::string(w[k]);
      if (k == 1 || (k == 4 && typed)) word = spelled(w[k], f);
      if (k == 2) word = driver(w[k], f);
      text += (k ? " " : "") + word;
    }
    emit_line(text, l.number);
    return true;
  }

  // A signal of an instance: the parent's signal bound to it, or its name
  // under the instance's path, made new when the top model has it already.
  // The constants Yosys names ($true, $false, $undef) that the model does
  // not define itself are the file's.
  std::string spelled(std::string_view name, frame& f)
  {
    if (f.top) return std::string(name);
    auto b = f.bound.find(name);
    if (b != f.bound.end()) return b->second;
    std::string spelling;
    if ((name == "$true" || name == "$false" || name == "$undef") && !defines(*f.m, name))
      spelling = std::string(name);
    else
      spelling = fresh(prefix_of(f) + std::string(name));
    return f.bound.emplace(name, spelling).first->second;
  }

  // A signal in the place of its driver: an inout port of the top model
  // names the port's output there.
  std::string driver(std::string_view name, frame& f)
  {
    std::string s = spelled(name, f);
    if (inouts.empty()) return s;
    auto io = inouts.find(s);
    return io != inouts.end() && !io->second.empty() ? io->second : s;
  }

  // Whether a .names block of m defines the name (asked for Yosys's
  // constants, once per model and name).
  bool defines(const model_def& m, std::string_view name)
  {
    auto known = defined_constants.find({&m, name});
    if (known != defined_constants.end()) return known->second;
    bool found = false;
    for (size_t i = m.first; i < m.last && !found; i++) {
      const blif_words& w = lines[i].words;
      found = w.size() > 1 && w.back() == name && blif_directive_of(w[0]) == blif_directive::names;
    }
    return defined_constants[{&m, name}] = found;
  }

  // base, or base with a number added when that name is taken.
  std::string fresh(const std::string& base)
  {
    if (taken.insert(base).second) return base;
    for (int k = 1;; k++) {
      std::string name = base + "_" + std::to_string(k);
      if (taken.insert(name).second) return name;
    }
  }

  void warn_about_asynchronous_registers()
  {
    if (asynchronous.empty()) return;
    const std::string head = "WARNING: " + prefix_of_file() + "registers with an asynchronous set, reset or load ";
    const std::string tail =
        ": read as synchronous, they take the set, reset or load value at the next clock edge, and a pulse that "
        "does not span a clock edge is lost";
    err << head << short_list(asynchronous) << tail << std::endl;
    if (asynchronous.size() > shown_list_entries) flat.log_notes.push_back(head + full_list(asynchronous) + tail);
  }

  void emit_words(const blif_words& words, int number)
  {
    std::string text;
    for (size_t k = 0; k < words.size(); k++) text += (k ? " " : "") + std::string(words[k]);
    emit_line(text, number);
  }

  void emit_line(const std::string& text, int number)
  {
    flat.text += text;
    flat.text += '\n';
    flat.lines.push_back(number);
  }

  struct signal_sets
  {
    std::set<std::string_view> signals, clocks;
  };

  const std::vector<blif_line>& lines;
  const std::string& file_name;
  const blif_lowering& how;
  blif_flat_model& flat;
  std::ostream& err;
  std::vector<model_def> models;
  std::map<std::string_view, const model_def*> by_name;
  std::map<std::string_view, std::string> inouts;  // port -> its output, "" when nothing drives it
  std::unordered_set<std::string> taken;           // every name of the flat model so far
  std::map<const model_def*, signal_sets> model_signals;
  std::unordered_map<std::string_view, const genlib_cell*> library;  // how.cells by name
  std::vector<std::string> asynchronous;           // "q (line 7)"
  std::deque<frame> frames;                        // the open instances, the top model first
  std::unordered_map<const model_def*, int> on_path;  // how often each model is open
  size_t instances = 0;                            // of models, so far
  size_t text_budget_of_file = text_budget;
  std::map<std::pair<const model_def*, std::string_view>, bool> defined_constants;
};

}  // namespace

bool blif_line_needs_lowering(const blif_words& w)
{
  switch (blif_directive_of(w[0])) {
    case blif_directive::subckt:
    case blif_directive::gate:
    case blif_directive::conn:
    case blif_directive::blackbox:
      return true;
    case blif_directive::latch:
      return w.size() >= 5 && is_level_latch(w[3]);
    default:
      return false;
  }
}

bool blif_flatten(const std::vector<blif_line>& lines, const std::string& file_name, const blif_lowering& how,
                  blif_flat_model& flat, std::ostream& err)
{
  return flattener(lines, file_name, how, flat, err).run();
}

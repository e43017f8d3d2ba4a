#include "blif/flatten.h"

#include <map>
#include <set>

namespace {

// One .model of the file: its ports and the lines of its body.
struct model_def
{
  std::string_view name;
  int line = 0;
  std::set<std::string_view> ports;
  size_t first = 0, last = 0;  // body lines [first, last), the .end line excluded
  bool has_end = false;
};

// Flip-flops and latches of Yosys's internal cell library, which write_blif
// writes as .subckt lines unless they are legalised to plain registers.
bool is_yosys_register_cell(std::string_view m)
{
  return m.substr(0, 2) == "$_" && (m.find("DFF") != std::string_view::npos ||
                                     m.find("DLATCH") != std::string_view::npos ||
                                     m.find("SR_") != std::string_view::npos);
}

class flattener
{
public:
  flattener(const std::vector<blif_line>& lines, const std::string& file_name, blif_flat_model& flat,
            std::ostream& err, const std::vector<genlib_cell>* cells)
      : lines(lines), file_name(file_name), flat(flat), err(err)
  {
    if (cells)
      for (const genlib_cell& c : *cells) library.emplace(c.name, &c);
  }

  bool run()
  {
    read_models();
    if (models.empty()) return true;
    bool hierarchy = models.size() > 1;
    for (size_t i = models[0].first; i < models[0].last && !hierarchy; i++)
      hierarchy =
          blif_directive_of(lines[i].words[0]) == blif_directive::subckt || is_library_gate(lines[i]);
    if (!hierarchy) return true;

    flat.flattened = true;
    const model_def& top = models[0];
    emit_words(lines[top.first - 1].words, lines[top.first - 1].number, nullptr, "");  // .model line
    std::vector<std::string_view> path{top.name};
    bool ok = emit_body(top, nullptr, "", path);
    // A top model ended by the next .model still ends with .end; one that
    // runs to the end of the file is left for the pre-parse to warn about.
    if (top.has_end || models.size() > 1) emit_line(".end", top.has_end ? lines[top.last].number : lines[top.last - 1].number);
    return ok;
  }

private:
  typedef std::map<std::string_view, std::string> bindings;

  std::ostream& where(int line) { return err << "PARSING ERROR: " << file_name << ": line " << line << ": "; }

  void read_models()
  {
    for (size_t i = 0; i < lines.size(); i++) {
      const blif_words& w = lines[i].words;
      blif_directive d = blif_directive_of(w[0]);
      if (d == blif_directive::model) {
        close_model(i);
        model_def m;
        m.name = w.size() > 1 ? w[1] : std::string_view();
        m.line = lines[i].number;
        m.first = i + 1;
        models.push_back(m);
        open = true;
      } else if (!open) {
        continue;
      } else if (d == blif_directive::end) {
        close_model(i);
        models.back().has_end = true;
      } else if (d == blif_directive::inputs || d == blif_directive::outputs) {
        models.back().ports.insert(w.begin() + 1, w.end());
      }
    }
    close_model(lines.size());
    for (size_t i = models.size(); i-- > 0;) by_name[models[i].name] = &models[i];  // the first definition wins
  }

  void close_model(size_t at)
  {
    if (open) models.back().last = at;
    open = false;
  }

  // The body of model m; an instance's names go through its bindings.
  bool emit_body(const model_def& m, const bindings* bound, const std::string& prefix,
                 std::vector<std::string_view>& path)
  {
    bool ok = true;
    bool top = bound == nullptr;
    int instance = 0;
    for (size_t i = m.first; i < m.last; i++) {
      const blif_line& l = lines[i];
      blif_directive d = blif_directive_of(l.words[0]);
      switch (d) {
        case blif_directive::subckt:
          ok = emit_instance(l, ++instance, bound, prefix, path) && ok;
          break;
        case blif_directive::exdc:
          if (top) {
            emit_words(l.words, l.number, nullptr, "");
            break;
          }
          return ok;  // an instance's don't-cares: the pre-parse warns about the top model's only
        case blif_directive::inputs:
        case blif_directive::outputs:
        case blif_directive::no_logic:
          if (top) emit_words(l.words, l.number, nullptr, "");
          break;
        case blif_directive::names:
          emit_words(l.words, l.number, bound, prefix, 1, l.words.size());
          break;
        case blif_directive::latch:
          emit_latch(l, bound, prefix);
          break;
        case blif_directive::needs_library:
          if (is_library_gate(l)) {
            ok = emit_gate(l, bound, prefix) && ok;
            break;
          }
          emit_words(l.words, l.number, nullptr, "");
          break;
        default:
          // Rows; or what the pre-parse or the grammar refuses, at this line.
          emit_words(l.words, l.number, nullptr, "");
          break;
      }
    }
    return ok;
  }

  bool emit_instance(const blif_line& l, int instance, const bindings* outer, const std::string& prefix,
                     std::vector<std::string_view>& path)
  {
    if (l.words.size() < 2) {
      where(l.number) << ".subckt without a model name !" << std::endl;
      return false;
    }
    std::string_view name = l.words[1];
    auto found = by_name.find(name);
    if (found == by_name.end()) {
      where(l.number) << ".subckt " << name << ": model " << name << " is not defined in this file !" << std::endl;
      if (is_yosys_register_cell(name))
        err << " --> it is a register cell of Yosys: run \"dfflegalize -cell $_DFF_P_ x\" before write_blif, or"
               " pass the design through ABC, to get plain .latch lines"
            << std::endl;
      return false;
    }
    const model_def& m = *found->second;
    for (std::string_view p : path)
      if (p == name) {
        where(l.number) << ".subckt " << name << ": model " << name << " instantiates itself (";
        for (std::string_view q : path) err << q << " -> ";
        err << name << ") !" << std::endl;
        return false;
      }

    bindings inner;
    for (size_t k = 2; k < l.words.size(); k++) {
      std::string_view b = l.words[k];
      size_t eq = b.find('=');
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == b.size()) {
        where(l.number) << ".subckt " << name << ": \"" << b << "\" is not a binding formal=actual !" << std::endl;
        return false;
      }
      std::string_view formal = b.substr(0, eq);
      if (!m.ports.count(formal)) {
        where(l.number) << ".subckt " << name << ": \"" << formal << "\" is not a port of model " << name << " !"
                        << std::endl;
        return false;
      }
      inner[formal] = spelled(b.substr(eq + 1), outer, prefix);
    }
    path.push_back(name);
    bool ok = emit_body(m, &inner, prefix + std::string(name) + "[" + std::to_string(instance) + "]/", path);
    path.pop_back();
    return ok;
  }

  bool is_library_gate(const blif_line& l) const { return !library.empty() && l.words[0] == ".gate"; }

  // ".gate cell pin=signal ...": the cell's cover over the bound signals.
  bool emit_gate(const blif_line& l, const bindings* bound, const std::string& prefix)
  {
    const std::string_view name = l.words.size() > 1 ? l.words[1] : std::string_view();
    auto found = library.find(name);
    if (found == library.end()) {
      where(l.number) << ".gate " << name << ": the cell library has no cell " << name << " !" << std::endl;
      return false;
    }
    const genlib_cell& cell = *found->second;
    if (cell.latch) {
      where(l.number) << ".gate " << name << ": " << name << " is a latch of the cell library; only its"
                      << " combinational cells are read !" << std::endl;
      return false;
    }
    std::map<std::string_view, std::string> pins;
    for (size_t k = 2; k < l.words.size(); k++) {
      std::string_view b = l.words[k];
      size_t eq = b.find('=');
      if (eq == std::string_view::npos || eq == 0 || eq + 1 == b.size()) {
        where(l.number) << ".gate " << name << ": \"" << b << "\" is not a binding pin=signal !" << std::endl;
        return false;
      }
      std::string_view pin = b.substr(0, eq);
      bool known = pin == cell.output;
      for (const std::string& i : cell.inputs) known = known || pin == i;
      if (!known || !pins.emplace(pin, spelled(b.substr(eq + 1), bound, prefix)).second) {
        where(l.number) << ".gate " << name << ": \"" << pin << "\" is "
                        << (known ? "bound twice" : "not a pin of cell " + std::string(name)) << " !" << std::endl;
        return false;
      }
    }
    std::vector<std::string> ports = cell.inputs;
    ports.push_back(cell.output);
    std::string header = ".names";
    for (const std::string& pin : ports) {
      auto p = pins.find(pin);
      if (p == pins.end()) {
        where(l.number) << ".gate " << name << ": pin " << pin << " of cell " << name << " is not bound !"
                        << std::endl;
        return false;
      }
      header += " " + p->second;
    }
    emit_line(header, l.number);
    for (const std::string& row : cell.rows) emit_line(row, l.number);
    return true;
  }

  // A signal of an instance: the parent's signal bound to it, or its name
  // under the instance's path.
  static std::string spelled(std::string_view name, const bindings* bound, const std::string& prefix)
  {
    if (!bound) return std::string(name);
    auto b = bound->find(name);
    return b != bound->end() ? b->second : prefix + std::string(name);
  }

  // Input, output and control of ".latch input output [type control] [init]".
  void emit_latch(const blif_line& l, const bindings* bound, const std::string& prefix)
  {
    size_t n = l.words.size();
    std::string text;
    for (size_t k = 0; k < n; k++) {
      bool signal = k == 1 || k == 2 || (k == 4 && blif_is_latch_type(l.words[3]));
      text += (k ? " " : "") + (signal ? spelled(l.words[k], bound, prefix) : std::string(l.words[k]));
    }
    emit_line(text, l.number);
  }

  // The words from..to are signals, spelled through the bindings.
  void emit_words(const blif_words& words, int number, const bindings* bound,
                  const std::string& prefix, size_t from = 0, size_t to = 0)
  {
    std::string text;
    for (size_t k = 0; k < words.size(); k++) {
      bool signal = k >= from && k < to;
      text += (k ? " " : "") + (signal ? spelled(words[k], bound, prefix) : std::string(words[k]));
    }
    emit_line(text, number);
  }

  void emit_line(const std::string& text, int number)
  {
    flat.text += text;
    flat.text += '\n';
    flat.lines.push_back(number);
  }

  const std::vector<blif_line>& lines;
  const std::string& file_name;
  blif_flat_model& flat;
  std::ostream& err;
  std::vector<model_def> models;
  std::map<std::string_view, const model_def*> by_name;
  std::map<std::string_view, const genlib_cell*> library;
  bool open = false;
};

}  // namespace

bool blif_flatten(const std::vector<blif_line>& lines, const std::string& file_name, blif_flat_model& flat,
                  std::ostream& err, const std::vector<genlib_cell>* cells)
{
  return flattener(lines, file_name, flat, err, cells).run();
}

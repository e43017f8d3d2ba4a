/*
 * Helpers for writers: cutting a path down to its last component, testing equations, joining names
 * and filling templates. A respelling changes the manager's rename table in place and its
 * destructor undoes that, so nested ones must end in reverse order of construction.
 */
#include "targets/writer_kit.h"

#include <utility>

String module_name(const String& base)
{
  String::size_type slash = base.rfind('/');
  // "out/cpu" gives "cpu"; a base ending in "/" gives an empty name.
  return slash == String::npos ? base : base.substr(slash + 1);
}

bool equation_complete(const Bddexpression& e)
{
  return e.wood && e.wood->manager && e.bdd_var.manager && e.bdd_var.root && e.bdd_exp.manager && e.bdd_exp.root;
}

void write_names(std::ostream& out, names_of names, std::string_view separator)
{
  String text;
  write_names(out, text, names, separator, [](const String& n) -> const String& { return n; });
  write_text(out, text);
}

void write_template(std::ostream& out, std::string_view text, std::initializer_list<fill> fills)
{
  String filled;
  size_t from = 0;
  for (size_t at = text.find('$'); at != std::string_view::npos; at = text.find('$', at + 1)) {
    // The first matching key wins, so with both "a" and "ab" given, "ab" must come first. Inserted
    // values are not scanned for keys.
    for (const fill& f : fills) {
      if (text.compare(at + 1, f.first.size(), f.first) != 0) continue;
      filled.append(text, from, at - from);
      filled.append(f.second);
      from = at + 1 + f.first.size();
      break;
    }
  }
  filled.append(text, from, std::string_view::npos);
  out << filled;
}

respelling::respelling(bddpp_manager* m) : manager(m), was_empty(m && m->rename.empty()) {}

respelling::respelling(bddpp_manager* m, name_spellings spellings) : manager(m), replaced(true)
{
  if (!manager) return;
  saved.swap(manager->rename);
  manager->rename.swap(spellings);
}

String& respelling::operator[](int32_t id)
{
  // Starts from what is written now (a wrapped name keeps its wrap). The
  // entry itself is what is put back: the names may be respelt meanwhile.
  String written;
  manager->append_name(written, id);
  if (!replaced) {
    const String* own = manager->rename.find(id);
    // Must be recorded before the entry is touched below, since rename[id] is then overwritten.
    changed.push_back(old_entry{id, own ? *own : String(), manager->rename.wrapped(id)});
  }
  String& s = manager->rename[id];
  s = std::move(written);
  return s;
}

respelling::~respelling()
{
  if (!manager) return;
  if (replaced)
    manager->rename.swap(saved);
  else if (was_empty)
    manager->Forget_rename();
  else
    for (auto c = changed.rbegin(); c != changed.rend(); ++c) {
      // Entries are undone newest first: an id asked for twice was recorded twice, and the older
      // record must be applied last.
      if (c->wrapped)
        manager->rename.wrap(c->id);
      else
        manager->rename[c->id].swap(c->text);
    }
}

// The name-keyed tables of the program-wide registries (data sources, event responders): names
// are UTF-8 texts matched byte for byte and ordered by their unsigned bytes, shorter first on a
// tie (std::string's own order); the pointers are not owned. One lookup and one removal serve
// every registry.
#pragma once

#include <map>
#include <string>

namespace Vantyr::Brisal::Framework {

template <typename P>
using NameTable = std::map<std::string, P*>;

// The entry of exactly that name, or null; the empty name is never found.
template <typename P>
P* find_in_name_table(const NameTable<P>& table, const std::string& name) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : it->second;
}

// Removes the entry of the name when it is the object's own; nothing for the empty name, a name
// not in the table, or a name another object has taken over since (that one is still alive and
// must stay findable after the one it replaced ends).
template <typename P>
void remove_from_name_table(NameTable<P>& table, const std::string& name, const P* object) {
  if (name.empty()) return;
  auto it = table.find(name);
  if (it != table.end() && it->second == object) table.erase(it);
}

}  // namespace Vantyr::Brisal::Framework

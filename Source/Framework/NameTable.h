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

// Removes the entry of the name whatever it points to; nothing for the empty name or a name
// not in the table.
template <typename P>
void remove_from_name_table(NameTable<P>& table, const std::string& name) {
  if (name.empty()) return;
  table.erase(name);
}

}  // namespace Vantyr::Brisal::Framework

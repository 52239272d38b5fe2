/*
 * Keeps finished cell lists in one program-wide cache that is made on first use. Store clones the
 * cells it is given and CopyInto clones them again on the way out, so cache and selector own
 * separate cells and each deletes its own. The overloads with a Pascal string key turn it into a
 * std::string and hand over to the other one.
 */
#include "brushes/selectors/selector_cell_cache.h"

#include "brushes/library/brush_library_state.h"

namespace {

SelectorCellCache*& cache_pointer() {
  static SelectorCellCache* cache = nullptr;
  return cache;
}

void delete_cells(SelectorCellCache::Cells& cells) {
  for (CDropDownListControl::CellInfo* c : cells) delete c;
  cells.clear();
}

}  // namespace

SelectorCellCache::~SelectorCellCache() {
  for (auto& [key, cells] : entries) delete_cells(cells);
}

bool SelectorCellCache::CopyInto(const unsigned char* key, Cells& cells) { return CopyInto(pstr_bytes(key), cells); }

bool SelectorCellCache::CopyInto(const std::string& key, Cells& cells) {
  const auto found = entries.find(key);
  if (found == entries.end()) return false;
  cells.clear();
  cells.reserve(found->second.size());
  for (const CDropDownListControl::CellInfo* c : found->second) cells.push_back(c->Clone());
  return true;
}

void SelectorCellCache::Store(const unsigned char* key, const Cells& cells) { Store(pstr_bytes(key), cells); }

void SelectorCellCache::Store(const std::string& key, const Cells& cells) {
  // Room is made before the insertion: with six lists held, the first in key order goes, whatever
  // its age, so the map never grows past six.
  if (entries.size() >= kSelectorCellCacheEntries) {
    delete_cells(entries.begin()->second);
    entries.erase(entries.begin());
  }
  // Callers store a key only after CopyInto found none; a list stored again replaces the old.
  Cells& held = entries[key];
  delete_cells(held);
  held.reserve(cells.size());
  for (const CDropDownListControl::CellInfo* c : cells) held.push_back(c->Clone());
}

SelectorCellCache* get_selector_cell_cache() {
  if (!cache_pointer()) cache_pointer() = new SelectorCellCache();
  return cache_pointer();
}

SelectorCellCache* existing_selector_cell_cache() { return cache_pointer(); }

void delete_selector_cell_cache() {
  delete cache_pointer();
  // Null lets get_selector_cell_cache make a fresh cache and turns a second delete into a no-op;
  // both selector teardowns call this.
  cache_pointer() = nullptr;
}

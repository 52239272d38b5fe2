// The finished cells of the last selector lists built, keyed by a text that names the list, so
// that refilling a selector for a list it showed before copies cells in memory instead of
// decoding the pictures again. One cache serves the category selector (key: the library's name,
// empty for the current library) and the variant selectors (key: the brush category key). It
// keeps at most six lists; storing a seventh drops the list with the smallest key.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "palettes/CDropDownListControl.h"

constexpr size_t kSelectorCellCacheEntries = 6;

class SelectorCellCache {
 public:
  using Cells = std::vector<CDropDownListControl::CellInfo*>;
  SelectorCellCache() = default;
  ~SelectorCellCache();
  SelectorCellCache(const SelectorCellCache&) = delete;
  SelectorCellCache& operator=(const SelectorCellCache&) = delete;

  // False, cells unchanged, when the cache holds no list for the key; else cells becomes copies
  // of the cached cells (the pointers it held are dropped: the caller deleted their cells). A
  // null key is the empty key.
  bool CopyInto(const unsigned char* key, Cells& cells);
  bool CopyInto(const std::string& key, Cells& cells);
  // Stores copies of the cells under the key.
  void Store(const unsigned char* key, const Cells& cells);
  void Store(const std::string& key, const Cells& cells);

  std::map<std::string, Cells> entries;
};

// The program-wide cache, made on first use; null after it was deleted.
SelectorCellCache* get_selector_cell_cache();
SelectorCellCache* existing_selector_cell_cache();
void delete_selector_cell_cache();

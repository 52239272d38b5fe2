/*
 * Hands out one selector per library name and one per brush category key, made on first request
 * and owned by the two function-local maps. Later requests return the same pointer, until a clear
 * or destroy function deletes the selectors and leaves such pointers dangling. The destroy
 * functions also delete the palette's own selector and the cell cache that both families share.
 */
#include "brushes/selectors/selector_caches.h"

#include "app/text/pstring_helpers.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "brushes/selectors/variant_lists.h"
#include "tbx_text.h"

std::map<std::string, CBrushCategorySelector*>& category_selectors_by_library() {
  static std::map<std::string, CBrushCategorySelector*> selectors;
  return selectors;
}

std::map<std::string, CVariantSelector*>& variant_selectors_by_key() {
  static std::map<std::string, CVariantSelector*> selectors;
  return selectors;
}

CBrushCategorySelector* category_selector_for_library(const std::string& library) {
  auto& selectors = category_selectors_by_library();
  const auto found = selectors.find(library);
  if (found != selectors.end()) return found->second;
  auto* selector = new CBrushCategorySelector(&library);
  selectors.emplace(library, selector);
  return selector;
}

// The selector is filled before it enters the map, and it stays there even when the category had
// no variants, so a later request does not scan the folders again.
CVariantSelector* variant_selector_for_key(const std::string& key) {
  auto& selectors = variant_selectors_by_key();
  const auto found = selectors.find(key);
  if (found != selectors.end()) return found->second;
  // Not live: refill_variant_selectors_of_category walks the live list and so passes these
  // selectors by.
  auto* selector = new CVariantSelector(false);
  std::string library_part, category_part;
  PStr255 library = {}, category = {};
  if (split_brush_category_key(key, library_part, category_part)) tbx_cstr_to_pstr(library_part.c_str(), library);
  else pstring_copy(library, current_brush_library_name);
  tbx_cstr_to_pstr(category_part.c_str(), category);
  fill_variant_list(selector, library, category);
  selectors.emplace(key, selector);
  return selector;
}

void clear_category_selectors_by_library() {
  for (auto& [name, selector] : category_selectors_by_library()) delete selector;
  category_selectors_by_library().clear();
}

void clear_variant_selectors_by_key() {
  for (auto& [key, selector] : variant_selectors_by_key()) delete selector;
  variant_selectors_by_key().clear();
}

void destroy_brush_category_selectors() {
  delete brush_category_selector_slot();
  brush_category_selector_slot() = nullptr;
  clear_category_selectors_by_library();
  delete_selector_cell_cache();
}

void destroy_variant_selectors() {
  delete variant_selector_slot();
  // get_variant_selector makes a new selector when it finds null here, so the slot must not keep
  // the deleted pointer.
  variant_selector_slot() = nullptr;
  clear_variant_selectors_by_key();
  delete_selector_cell_cache();
}

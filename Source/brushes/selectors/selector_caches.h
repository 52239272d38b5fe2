// Selectors for any library and any category, kept per library name and per brush category key
// for the workspace manager, which keeps the user's order, visibility and names of every list;
// and the teardown of the two selector families at shutdown and at a workspace switch.
#pragma once

#include <map>
#include <string>

#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_selector.h"

std::map<std::string, CBrushCategorySelector*>& category_selectors_by_library();
std::map<std::string, CVariantSelector*>& variant_selectors_by_key();
// Made (and filled) on the first request for the name or key, then the same selector. A key
// without the separator names a category of the current library.
CBrushCategorySelector* category_selector_for_library(const std::string& library);
CVariantSelector* variant_selector_for_key(const std::string& key);
// Deletes the selectors the map holds and empties it.
void clear_category_selectors_by_library();
void clear_variant_selectors_by_key();
// The palette's category selector, the per-library ones and the cell cache.
void destroy_brush_category_selectors();
// The palette's variant selector, the per-key ones and the cell cache.
void destroy_variant_selectors();

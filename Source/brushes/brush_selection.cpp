/*
 * Holds the three current names in one function-local object that the getters and setters here
 * share, with no locking. Choosing by names moves the category selector first and writes the names
 * only once that has succeeded. A category picked in the selector itself arrives through
 * ApplySelection, which changes the category alone and leaves the library and variant names as
 * they were.
 */
#include "brushes/brush_selection.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kLibraryNameLimit = 63;

struct BrushSelection {
  std::string library;
  std::string category;
  std::string variant;
};

BrushSelection& selection() {
  static BrushSelection s;
  return s;
}

// Cuts a name longer than 255 bytes, the most the length byte can state; no terminating zero is
// written.
void copy_out(const std::string& name, unsigned char out[256]) {
  const size_t n = std::min<size_t>(name.size(), 255);
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, name.data(), n);
}

std::string from_pstring(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

}  // namespace

void CBrushCategorySelector::ApplySelection() {
  if (selected_ < 0 || selected_ >= static_cast<int32_t>(cells_.size())) return;
  set_current_category_name(cells_[static_cast<size_t>(selected_)].name);
}

CBrushCategorySelector& get_brush_category_selector() {
  static CBrushCategorySelector* selector = new CBrushCategorySelector();
  return *selector;
}

void get_current_library_name(unsigned char out[256]) { copy_out(selection().library, out); }
void get_current_category_name(unsigned char out[256]) { copy_out(selection().category, out); }
void get_current_variant_name(unsigned char out[256]) { copy_out(selection().variant, out); }
const std::string& current_library_name() { return selection().library; }
const std::string& current_category_name() { return selection().category; }
const std::string& current_variant_name() { return selection().variant; }
void set_current_category_name(const std::string& name) { selection().category = name; }
void set_current_variant_name(const std::string& name) { selection().variant = name; }

bool select_brush_by_names(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                           bool) {
  if (!library || !category || !variant) return false;
  const std::string cat = from_pstring(category);
  CBrushCategorySelector& selector = get_brush_category_selector();
  // An empty selector has no cells to check against, so the category name is then taken as given.
  if (!selector.Cells().empty() && !selector.SelectCellByName(category)) return false;
  BrushSelection& s = selection();
  s.library = from_pstring(library).substr(0, kLibraryNameLimit);
  s.category = cat;
  s.variant = from_pstring(variant);
  return true;
}

/*
 * Fills a drag record either from a variant selector cell and its definition file or from a
 * tracker entry, and tests and extends the "favorites" list with it. The names are Pascal strings,
 * a length byte followed by the text, and both ways of filling copy them through one helper. The
 * list is looked up again on each call, so a missing list is handled there.
 */
#include "Framework/BrushDragRecord.h"

#include <cstring>
#include <fstream>
#include <string>

#include "brushes/definition/definition_reader.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/selectors/variant_lists.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"

namespace {

// A null source gives an empty name. The count includes the length byte, so a name of 3 characters
// moves 4 bytes.
void copy_pstring(unsigned char* to, const unsigned char* from) {
  if (!from) {
    to[0] = 0;
    return;
  }
  std::memmove(to, from, from[0] + 1u);
}

}  // namespace

bool BrushDragRecord::LoadVariant(uint32_t index) {
  CVariantSelector* selector = get_variant_selector();
  if (!selector || index >= selector->cells.size()) return false;
  const CDropDownListControl::CellInfo* cell = selector->cells[index];
  copy_pstring(displayName, cell->label);
  copy_pstring(variantName, cell->name);
  // The category the category selector chose last, as the library keeps it.
  copy_pstring(categoryName, get_current_category_name());
  // The path is built from the names just copied into the record, so those copies must come first.
  TQZStringUTF8 path;
  variant_definition_path(categoryName, variantName, path,
                          variant_definition_base(get_current_library_name(), categoryName, variantName));
  std::ifstream in(path.Bytes(), std::ios::binary);
  if (!in) return false;
  const std::string name(reinterpret_cast<const char*>(variantName + 1), variantName[0]);
  return read_definition(variant, in, name.c_str());
}

void BrushDragRecord::AssignFromTrackerItem(const BLTrackerItem& item) {
  // An entry whose record is this very one needs no copy.
  if (&item.record != &variant) variant = item.record;
  copy_pstring(categoryName, item.category);
  copy_pstring(variantName, item.name);
  copy_pstring(displayName, item.displayName);
}

bool BrushDragRecord::IsNotInFavorites() const {
  const BLTrackerBuddy* favorites = *tracker_buddy_slot("favorites");
  return favorites && !favorites->Contains(variant);
}

void BrushDragRecord::InsertIntoFavorites(int32_t index) const {
  BLTrackerBuddy* favorites = *tracker_buddy_slot("favorites");
  if (!favorites) return;
  // Position 0 (index -1) is the front; past the last entry it is appended.
  favorites->InsertItemAt(new BLTrackerItem(categoryName, variantName, displayName, variant),
                          index < 0 ? 0 : static_cast<size_t>(index) + 1);
}

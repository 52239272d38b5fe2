/*
 * Builds the brush part of the workspace tree one level at a time, each element's PopulateChildren
 * scanning the brush folders for the level below it. Keys stay as strings in the elements and are
 * turned into length-prefixed PStr255 text for calls into the brush library. A category finds its
 * library through a pointer, a variant finds both through a joined key, and either needs that link
 * to reach its catalogue selector. Renaming stores the name first and then updates the selector's
 * cell. Activating a category goes through its library, since a category is selected by name
 * alone.
 */
#include "content/workspace/brush_elements.h"

#include <vector>

#include "app/text/pstring_helpers.h"
#include "brushes/commands/library_dialog.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_keys.h"
#include "brushes/library/category_lookup.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/selectors/selector_cell_cache.h"
#include "brushes/selectors/variant_lists.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/CDropDownListControl.h"

namespace {

// The conversion works in place on a PStr255, so the bytes go into one and come out again.
std::string from_portable(const std::string& bytes) {
  PStr255 text = {};
  pstr_from_bytes(bytes, text);
  convert_pstring_text(text, 1);
  return pstr_bytes(text);
}

// The item's row is drawn through the selector: its labels keep clear of the visibility box.
CDropDownListControl* with_row_margin(CDropDownListControl* selector, int16_t cell_size) {
  // A cell size of 30 gives a margin of 45. A null selector is passed through, so callers can wrap
  // a lookup that found nothing.
  if (selector) selector->label_margin = static_cast<int16_t>(cell_size + 15);
  return selector;
}

}  // namespace

const std::string& CWSMBrushes::GetTagName() const {
  static const std::string tag = "brushes";
  return tag;
}

void CWSMBrushes::PopulateChildren() {
  std::vector<std::string> names;
  list_brush_libraries(names);
  for (const std::string& name : names) AddChild(new CWSMBrushLibrary(name));
}

const std::string& brush_library_tag() {
  static const std::string tag = "brushlibrary";
  return tag;
}

const std::string& CWSMBrushLibrary::GetTagName() const { return brush_library_tag(); }

// Only the shown text is converted; GetKey keeps the name as listed, which is what the scans and
// the library switch are given.
std::string CWSMBrushLibrary::GetDisplayName() const { return from_portable(key_); }

void CWSMBrushLibrary::PopulateChildren() {
  // A lookup of its own: the program-wide one belongs to the current library.
  BrushCategoryLookup lookup;
  PStr255 library = {};
  pstr_from_bytes(key_, library);
  std::vector<CDropDownListControl::CellInfo*> cells;
  // Both scans fill the same list and share one lookup; the order of the two calls decides the
  // order of the children.
  scan_category_icons(kUserBase, cells, library, &lookup);
  scan_category_icons(kApplicationBase, cells, library, &lookup);
  for (CDropDownListControl::CellInfo* cell : cells) {
    // The element takes the cell's name as a string of its own, so the cell can be deleted
    // straight away.
    AddChild(new CWSMBrushCategory(pstr_bytes(cell->name), this, true));
    delete cell;
  }
}

void CWSMBrushLibrary::Activate() {
  // The cached cells were made for the library that was current.
  if (existing_selector_cell_cache()) delete_selector_cell_cache();
  PStr255 name = {};
  pstr_from_bytes(key_, name);
  switch_brush_library(name, true, false);
}

CWSMBrushCategory::CWSMBrushCategory(std::string key, CWSMBrushLibrary* library, bool visible)
    : CWSMListElement(std::move(key), visible), library_(library) {}

CDropDownListControl* CWSMBrushCategory::CatalogSelector() const {
  if (!library_) return nullptr;
  return with_row_margin(category_selector_for_library(library_->GetKey()), GetCellSize());
}

const std::string& CWSMBrushCategory::GetTagName() const {
  static const std::string tag = "brushcategory";
  return tag;
}

std::string CWSMBrushCategory::GetDisplayName() const {
  PStr255 key = {}, label = {};
  pstr_from_bytes(GetKey(), key);
  // This asks the program-wide lookup, not the one the library scanned with. A key it has no label
  // for is shown as it is.
  if (get_brush_category_lookup()->DisplayName(key, label)) return pstr_bytes(label);
  return GetKey();
}

void CWSMBrushCategory::SetName(const std::string& name) {
  PStr255 key = {}, label = {};
  pstr_from_bytes(GetKey(), key);
  pstr_from_bytes(name, label);
  get_brush_category_lookup()->SetOverride(key, label);
  // The cell is addressed by the key, which a rename leaves alone, so later renames address the
  // same cell.
  if (CDropDownListControl* catalog = CatalogSelector()) catalog->SetCellLabelByName(GetKey().c_str(), name.c_str());
}

std::string CWSMBrushCategory::UserName() const {
  // Without this test a label from the library's lookup file would pass for a name the user gave.
  if (!get_brush_category_lookup()->HasOverride(GetKey())) return {};
  return GetDisplayName();
}

void CWSMBrushCategory::Activate() {
  if (library_) library_->Activate();
  PStr255 key = {};
  pstr_from_bytes(GetKey(), key);
  select_brush_category(key, nullptr);
}

bool CWSMBrushCategory::Matches(const std::string& tag, const std::string& key) const {
  if (tag != GetTagName()) return false;
  std::string library, category;
  if (!split_brush_category_key(key, library, category)) return false;
  // Both halves have to agree, because two libraries can each have a category of the same name. An
  // element without a library matches nothing.
  return category == GetKey() && library_ && library == library_->GetKey();
}

void CWSMBrushCategory::PopulateChildren() {
  if (!library_) return;
  PStr255 category = {}, library = {};
  pstr_from_bytes(GetKey(), category);
  pstr_from_bytes(library_->GetKey(), library);
  VariantEntries entries;
  scan_category_variants(library, category, entries);
  const std::string joined = make_brush_category_key(library_->GetKey(), GetKey());
  for (const VariantEntry& entry : entries) {
    // Both numbers must be set: a table of 5 with an index of -1 counts as not substituted. A
    // substituted name stays unconverted because GetDisplayName passes it on as the key of the
    // string lookup.
    const bool substituted = entry.string_list != -1 && entry.string_index != -1;
    AddChild(new CWSMVariant(substituted ? entry.name : from_portable(entry.name), entry.string_list, entry.string_index,
                             true, joined));
  }
}

CWSMVariant::CWSMVariant(std::string key, int16_t table, int16_t index, bool visible, std::string category_key)
    : CWSMListElement(std::move(key), visible), category_key_(std::move(category_key)), substitution_table_(table),
      substitution_index_(index) {}

CDropDownListControl* CWSMVariant::CatalogSelector() const {
  if (category_key_.empty()) return nullptr;
  return with_row_margin(variant_selector_for_key(category_key_), GetCellSize());
}

void CWSMVariant::SetName(const std::string& name) {
  CWSMListElement::SetName(name);
  if (CDropDownListControl* catalog = CatalogSelector()) catalog->SetCellLabelByName(GetKey().c_str(), name.c_str());
}

const std::string& CWSMVariant::GetTagName() const {
  static const std::string tag = "variant";
  return tag;
}

std::string CWSMVariant::GetDisplayName() const {
  if (const std::string name = UserName(); !name.empty()) return name;
  if (substitution_table_ != -1 && substitution_index_ != -1) {
    PStr255 key = {}, text = {};
    pstr_from_bytes(GetKey(), key);
    // text[0] is the length, so a string that is found but empty counts as none and the key is
    // shown.
    if (CStringSubstitution::Instance()->GetIndString(substitution_table_, substitution_index_, key, text) && text[0])
      return pstr_bytes(text);
  }
  return GetKey();
}

// The brush library's current selection by name: the library, the category and the variant, as
// the selectors show them, with the category selector through which a category becomes current.
// Names are length-prefixed strings of the system code page (the library name at most 63
// characters). Interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "palettes/drop_down_list_control.h"

// The category selector: applying its selection makes the selected category current.
class CBrushCategorySelector : public CDropDownListControl {
 public:
  void ApplySelection() override;
};
CBrushCategorySelector& get_brush_category_selector();

// Each copies the current name into a 256-byte buffer as a length-prefixed string.
void get_current_library_name(unsigned char out[256]);
void get_current_category_name(unsigned char out[256]);
void get_current_variant_name(unsigned char out[256]);
// The names as plain bytes, and the setters the library's choosing steps use.
const std::string& current_library_name();
const std::string& current_category_name();
const std::string& current_variant_name();
void set_current_category_name(const std::string& name);
void set_current_variant_name(const std::string& name);

// Makes the named library, category and variant current (length-prefixed strings); false, with
// nothing changed, when the category is not among the category selector's cells (when it has
// any) or a name is missing.
bool select_brush_by_names(const unsigned char* library, const unsigned char* category, const unsigned char* variant,
                           bool flag);

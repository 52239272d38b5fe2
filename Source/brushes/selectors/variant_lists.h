// The variants of a category as a variant selector lists them: found in both copies of the
// category folder (the user copy's first), ordered by name byte for byte, each with its label,
// icon and stroke preview. Missing pictures are drawn on the way; finished lists are kept in
// the selector cell cache.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "brushes/selectors/variant_selector.h"

struct VariantEntry {
  int16_t string_list = -1;
  int16_t string_index = -1;
  std::string name;  // the definition's file name without ".xml", in the file names' set

  // Byte order over the shorter, the shorter first on a tie.
  bool operator<(const VariantEntry& other) const { return name < other.name; }
};
using VariantEntries = std::set<VariantEntry>;

// Empties entries and adds the category's variants, user copy first, then application copy.
void scan_category_variants(const unsigned char* library, const unsigned char* category, VariantEntries& entries);
// Fills the selector with the category's variants (nothing without a category).
void fill_variant_list(CVariantSelector* selector, const unsigned char* library, const unsigned char* category);
// Refills every live selector that shows the category, keeping each one's selected variant.
void refill_variant_selectors_of_category(const unsigned char* category);
// Draws the icon and stroke preview of a variant of the current category from the current brush
// and refills the selectors that show it, so that a changed definition shows at once.
void redraw_variant_pictures(const unsigned char* library, const unsigned char* variant);
// The palette's selector, made and filled for the current library and category on first use.
CVariantSelector* get_variant_selector();
// The singleton without making it.
CVariantSelector*& variant_selector_slot();

constexpr int16_t kProgressTitleList = 800;
constexpr int16_t kProgressTitleItem = 26;
constexpr int16_t kProgramFilesList = 3;
constexpr int16_t kMainResourceFileItem = 67;

// Makes the variant at the index of the palette's variant list the current brush; a value with
// bit 15 set (a list's "no selection" taken as 16 bits) is ignored.
void choose_variant_by_index(int32_t index);

// Changing the current category and variant: from the selectors, custom-palette commands, tools
// that name a brush, workspaces and session scripts. The names of the library state, both
// selectors, the category's remembered variant and the current brush record are kept in step,
// and the brush controls, the brush creator and the palette areas showing the brush follow.
#pragma once

#include <cstdint>

// Makes the category current and, when a variant is named, selects that variant. False when the
// category selector cannot be made, the category is empty or not in the selector, or the variant
// is not in the category.
bool select_brush_category(const unsigned char* category, const unsigned char* variant);
// Makes the variant of the variant selector's cell n (1-based) current and loads its settings.
bool select_variant_by_number(int16_t n);
// Both selectors in line with the current library, with the current category and variant.
void resync_brush_selectors();
// The remembered category of the preference file becomes the current category.
void adopt_remembered_category();
// Refills the variant selector and selects the current variant again.
void refresh_variant_selector();
// The category and variant the selectors show become the current names, for the selectors to be
// filled again around them (a workspace that hides the current category has its selector show
// another one).
void remember_brush_selection();
// Both brush selectors filled again from the current library and arranged by the workspace, the
// current category and variant marked in them; nothing is applied.
void refill_brush_selectors();
// The remembered variant of the current category (its user copy's CategoryData.xml).
bool category_remembered_variant(unsigned char* variant);
// The variant selector's selected index plus one.
int16_t selected_variant_number();
bool select_category_by_name(const unsigned char* name, bool show_alert);
bool select_variant_by_name(const unsigned char* category, const unsigned char* name, bool show_alert);
// Library, category and variant in one call, with everything that depends on the brush.
bool select_brush_variant_by_names(const unsigned char* library, const unsigned char* category,
                                   const unsigned char* variant, bool show_alerts);

// After a variant was chosen by name (a command, a script): the method pop-ups, the cloning state
// and the loaded names in step, the choice recorded when it succeeded, the brush creator told.
void settle_named_variant_choice(bool recorded);

constexpr int16_t kCategoryNotFoundAlert = 199;
constexpr int16_t kVariantNotFoundAlert = 344;

// The menu commands that change a library's files: saving the current brush as a variant,
// copying the current variant into another category, deleting it, capturing a new category from
// the current document, and the switch of the automatic brush build. Each writes only into the
// user copy, then drops the selector cell cache and refreshes what shows the library.
#pragma once

#include <cstdint>

constexpr int16_t kVariantNameDialog = 27;
constexpr int16_t kCategoryNameDialog = 7;
constexpr int16_t kCopyVariantDialog = 151;
constexpr int16_t kCategoryMenu = 186;
constexpr int16_t kNameLimit = 23;
constexpr int16_t kNameTooLongAlert = 335;
constexpr int16_t kTooManyVariantsAlert = 85;
constexpr int16_t kReplaceDefinitionAlert = 28;
constexpr int16_t kDeleteVariantAlert = 31;
constexpr int16_t kOnlyVariantAlert = 559;
constexpr int16_t kNoCaptureAreaAlert = 623;
constexpr int16_t kReplaceIconAlert = 8;
constexpr int16_t kAutoBuildCondition = 71;
constexpr int32_t kVariantsPerCategoryLimit = 100;

// The name dialogs: the variant's (with its keep-colours box, keep_colours non-null) and the
// category's. "/" becomes "-"; a name is taken when it has at most 23 characters and can name a
// folder. True with the name on OK.
bool run_brush_name_dialog(int16_t dialog_id, unsigned char* name, bool* keep_colours);

void save_variant_command();
// Save Variant with the name dialog starting on the given name (null: the variant in use's label).
// Naming another variant of the category asks before it is replaced; with a name given the brush
// is not the variant in use's, so naming the variant in use asks too.
void save_variant_proposing(const unsigned char* proposed);
void save_variant_as(const unsigned char* library, const unsigned char* name, bool keep_colours,
                     bool reset_name_reference);
void copy_variant_command();
void copy_variant_to_category(const unsigned char* category);
void delete_variant_command();
bool delete_current_variant();
// True when the current variant has no definition file of its own in the user's copy of the
// current library's category (so there is nothing Delete Variant could remove).
bool variant_file_missing();
void capture_brush_category_command();
void capture_category_icon(const unsigned char* name);
void toggle_auto_build_brush();

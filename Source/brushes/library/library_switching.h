// Making another brush library current: after its folders were found usable and its user copy
// was made complete. Also the wrappers that switch back on failure, the restoring of the
// preferred library, the lookup of a variant by its display labels, and the discarding of the
// selector caches after the set of libraries changed.
#pragma once

#include <cstdint>

// The library is usable when both library roots exist, its folder exists in a copy, the user
// copy exists or can be made, a copy has a category folder, the user copy has (or can be given)
// every category folder of the application copy, and the first category folder found holds a
// variant definition. The name is normalised first.
bool switch_brush_library(const unsigned char* name, bool refresh_selectors, bool show_alerts);
// For scripts and commands: nothing to do for the current library; on failure the current
// library is switched to again.
bool use_brush_library(const unsigned char* name, bool show_alert);
// The library of the preference record, when it is not the current one.
bool restore_preferred_brush_library();
// category and variant are display labels on entry and names on success.
bool find_variant_by_labels(const unsigned char* library, unsigned char* category, unsigned char* variant);
void discard_category_selectors();
void discard_variant_selectors();
// The preference record's library, else the default library, made current (each failure told);
// false when neither can be.
bool switch_to_remembered_brush_library();
// Start-up, with a library current: the selectors, the remembered category and its variant.
bool start_brush_library();

constexpr int16_t kNoLibraryRootAlert = 117;
constexpr int16_t kNoLibraryAlert = 198;
constexpr int16_t kCannotCreateFolderAlert = 152;
constexpr int16_t kNoCategoryFolderAlert = 143;
constexpr int16_t kEmptyFirstCategoryAlert = 628;

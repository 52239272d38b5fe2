// Importing a brush library of an earlier version: a single resource file (file type 'KWPB')
// holding every variant of every category as resources becomes a new library folder in the
// user's library root, with a definition per variant, its saved settings and captured dab when
// the file has them, each category's data file and a picture per category icon.
#pragma once

#include "QZStringUTF8.h"
#include "tbx_basics.h"

constexpr uint32_t kLegacyVariantResource = 0x4B575647;   // 'KWVG'
constexpr uint32_t kLegacySettingsResource = 0x42435647;  // 'BCVG'
constexpr uint32_t kLegacyPictureResource = 0x4A504943;   // 'JPIC'
constexpr uint32_t kLegacyIconResource = 0x4B574249;      // 'KWBI'
constexpr int16_t kImportPromptText = 137;
constexpr size_t kImportedNameLimit = 55;

// With a path the file is taken from it, without one the user chooses it. True when the library
// folder was made; name (when given) then holds the new library's name.
bool import_brush_library(unsigned char* name, const char* path);
// The user copy's icon of a category: the library folder's path with the category's name and
// ".jpg".
void category_icon_path(const unsigned char* library, const unsigned char* category, TQZStringUTF8& out);
// "/" becomes "-" and the name is cut to 55 characters.
void clean_imported_name(unsigned char* name);
// A legacy variant resource converted, under the variant's name, into a definition file at path;
// false when it is too short to convert or cannot be written.
bool write_legacy_variant_definition(TbxHandle legacy, const unsigned char* variant, const TQZStringUTF8& path);

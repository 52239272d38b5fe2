// Moving a variant between its three files: the application definition, the user definition
// and the saved current settings ("c_" + name + ".xml", which win when the variant is read).
// Restoring deletes saved settings (of the current variant, or with Alt of every variant of the
// library); setting the default makes the current settings the user definition. Also the session
// command "restore_current_variant", the enable test of "Delete Variant" and the program's
// default brush.
#pragma once

#include <cstdint>

#include "QZStringUTF8.h"

struct ScriptSession;
struct ScriptRecordHeader;

constexpr int16_t kRestoreCurrentVariantOpcode = 319;
constexpr int16_t kRestoreAllAlert = 85;
constexpr int16_t kSetDefaultAlert = 529;

// With kTbxOptionKey among the modifiers every variant of the library is restored.
void restore_default_variants(uint16_t modifiers);
// Deletes the folder's saved-settings files; passes again only after one deleted something.
void delete_saved_settings_files(const TQZStringUTF8& folder);
bool restore_current_variant_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// True when the user copy holds no definition of the current variant (it cannot be deleted).
bool current_variant_has_no_user_definition();
void set_default_variant();
// Category item 1 and variant item 2 of string list 1004.
void select_default_brush_variant();

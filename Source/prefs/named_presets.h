// Named presets of the palettes: small fixed-size records, each one resource of the palette's
// four-character type in the user's preset resource file, named by the preset's name. A pop-up
// bound to the palette's control id lists the presets of its type; saving asks for a name and
// stores the current settings, deleting removes the preset the pop-up shows, and a chosen item
// is loaded. The same save and load routines keep single named records in any resource file.
//
// Preset names may carry string-substitution markers: the pop-up shows the substituted text, and
// each type's reverse lookup turns a shown text back into its stored name. Interface thread only.
#pragma once

#include <cstdint>

#include "prefs/name_dialog.h"
#include "tbx_basics.h"

class CReverseLookup;

// The name dialog, the replace alert and the name proposed for a new preset.
constexpr int16_t kPresetNameDialog = 539;
constexpr int16_t kReplacePresetAlert = 538;
constexpr int16_t kProposedPresetNameList = 1;
constexpr int16_t kProposedPresetNameItem = 6;
// The extra first items of the pop-ups with a menu mode: items 4 (mode 1) and 5 (mode 2).
constexpr int16_t kPresetMenuTextList = 33;

// Writes the record into the new handle, whose block holds the record size in zero bytes.
using PresetFillProc = void (*)(TbxHandle record);
// The resource id the new preset takes.
using PresetIdProc = int16_t (*)();
// Reads the loaded record; the handle is not the procedure's to keep.
using PresetApplyProc = void (*)(TbxHandle record);

// Rebuilds the pop-up bound to the control id from the presets of the type, in the file's
// order, after the mode's extra first item; the item whose shown text equals the name becomes
// current, the first item when the name is null or not found. 0 when no pop-up is bound.
int16_t fill_preset_menu(int16_t control_id, uint32_t type, const unsigned char* select_name);
// Asks for a name (the replace alert when a preset has it; answer 2 keeps the old one), stores
// a record of the size filled by the procedure under it and rebuilds the pop-up with it chosen.
// The stored name goes to saved_name when given. True when a preset was stored.
bool save_preset_as(int16_t control_id, uint32_t type, int32_t size, PresetFillProc fill, PresetIdProc id_proc,
                    unsigned char* saved_name);
// The store of save_preset_as under a given name, in a given resource file, asking with the
// alert (none for 0) before it replaces a record of that name; no pop-up is touched.
bool save_named_preset(uint32_t type, const unsigned char* name, int16_t resource_file, int32_t size,
                       PresetFillProc fill, PresetIdProc id_proc, int16_t alert_id);
// Hands the named record of the file to the procedure; the name is first turned into its stored
// form when translate is set. A name no record has does nothing.
void load_named_preset(uint32_t type, const unsigned char* name, int16_t resource_file, PresetApplyProc apply,
                       bool translate);
// Removes the preset the pop-up shows from the preset file; when one was removed the pop-up is
// rebuilt with its first item current.
void delete_selected_preset(int16_t control_id, uint32_t type);
// The 0-based index of the pop-up's current item; -1 when none is current or no pop-up is bound.
int16_t get_preset_menu_value(int16_t control_id);
// Mode 1 or 2 gives the control's pop-up its extra first item.
void set_preset_menu_mode(int16_t control_id, int32_t mode);
// The type's shown text -> stored name lookup, as the last fill of that type left it.
CReverseLookup& preset_reverse_lookup(uint32_t type);
// The pop-up menu of an effect dialog: one item per preset of the type in the preset file, shown
// under its substituted name (the type's reverse lookup refilled). With create the menu is made
// first and installed as a pop-up menu afterwards; otherwise the existing menu is appended to.
void fill_dialog_preset_menu(int16_t menu_id, uint32_t type, bool create);
// Asks for a name (proposing the standard one), turns a shown name into its stored form and
// stores the record filled by the procedure in the preset file, asking before it replaces one.
// True when a preset was written.
bool ask_and_save_dialog_preset(uint32_t type, int32_t size, PresetFillProc fill);

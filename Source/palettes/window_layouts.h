// The user's named window layouts: the arrangement of the palette windows stored under a name
// as a 'PLYT' resource of the preferences' file (ids 10000 to 10999; ids from 11000 are their
// companions, never listed), listed in the Arrange Palettes menu after its fixed items, applied
// from there, saved and deleted; and the default arrangement along the main window.
#pragma once

#include <cstdint>

#include "ShortRect.h"
#include "tbx_basics.h"

constexpr uint32_t kWindowLayoutType = fourcc("PLYT");
constexpr int16_t kFirstUserLayoutId = 10000;
constexpr int16_t kLastUserLayoutId = 10999;
constexpr int16_t kFirstCompanionLayoutId = 11000;
constexpr int16_t kCompanionLayoutOffset = 1000;
// Only the first 33 layout resources are looked at; 16 listed layouts are the most.
constexpr int16_t kLayoutResourcesLooked = 33;
constexpr int16_t kMostUserLayouts = 16;
constexpr int16_t kLayoutNameDialog = 519;
constexpr int16_t kDeleteLayoutDialog = 518;
constexpr int16_t kReplaceLayoutAlert = 217;
constexpr int16_t kReservedLayoutNameMessage = 595;
constexpr int16_t kTooManyLayoutsMessage = 598;
constexpr int16_t kLayoutNameTooLongMessage = 596;

// Rewrites the layout items of the menu from the stored layouts.
void rebuild_layout_menu();
int16_t user_layout_count();
// index > 0: the index-th listed layout; 0 or less: the default arrangement, in the area (null:
// the main window's client area).
void arrange_palettes(int16_t index, const ShortRect* area);
// Applies the current layout record to the palette windows; the record's palettes-hidden flag.
uint8_t apply_palette_layout();
// Applies (type, id) from the preferences' file; a record of another version is removed. False
// when there is no such resource.
bool apply_layout_resource(uint32_t type, int16_t id);
// Stores the arrangement under the name (null: asked for) as a new layout.
void save_layout(const unsigned char* name);
void delete_layout_dialog();
// mode 1: a layout's name (63 characters at most), 0: a custom palette's (31). The buffer holds
// the proposal and receives the name; false on Cancel or without the dialog.
bool ask_layout_name(unsigned char* name, int16_t mode);
int16_t set_layouts_menu_check(uint16_t index);
int16_t layouts_menu_check();

// A pop-up menu tracked while the pointer is watched: the caller sees every pointer position
// while the menu is open and may close the menu when the pointer leaves the region it allows
// (a palette's menu bar moving on to the neighbouring title).
#pragma once

#include <cstdint>

#include "ShortPoint.h"
#include "tbx_menu.h"

// Answers true to close the menu with no choice.
using TbxMenuPointerProc = bool (*)(ShortPoint global, void* data);

// As tbx_track_popup_menu, telling `moved` every pointer position (global) while the menu is open;
// when `moved` answers true the menu closes with no choice and *ended (may be null) is set.
int32_t tbx_track_popup_menu_watched(TbxMenuHandle menu, int16_t top, int16_t left, int16_t item,
                                     TbxMenuPointerProc moved, void* data, bool* ended);

// Taking friskets out of a selection: deleting the marked ones, the clear_friskets command that
// removes a mask selection or the marked friskets, and the feather control that gives the marked
// friskets their feather radius.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class canvas;

constexpr int16_t kClearFrisketsOpcode = 27;
constexpr int16_t kClearMaskUndoKind = 142;
constexpr int16_t kClearFrisketsUndoKind = 251;
// Feathering a pixel selection is refused with this alert.
constexpr int16_t kFeatherMaskAlert = 355;

// Removes the marked friskets (members of marked groups and marked members of open groups) with
// the groups they leave empty, records the selection left and, when an active one went, makes the
// mask again.
void delete_marked_friskets(canvas* c);
// A mask selection goes with its mask (recorded); otherwise the marked friskets are deleted.
void clear_friskets_now();
// The menu's Clear friskets: clear_friskets_now on the current document, draw mode 0 (recorded)
// when no active frisket is left, then the draw mode follows the selection and the menus are
// brought up to date.
void clear_friskets_command();
bool clear_friskets_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
// The feather value (16.16) to every marked frisket that is not a group, the mask made again.
void apply_feather_to_marked_friskets(int32_t feather);
// The feather the selected paths take next (16.16), shown by the "Path Feather" control.
int32_t& path_feather_value();
// The control shows the path feather value and the selected paths take it; a pixel selection
// refuses (alert 355) and the value goes back to 0.
void feather_selected_paths();

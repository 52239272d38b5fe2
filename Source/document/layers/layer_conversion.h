// Turning other items into image layers: collapsing a group into one layer, committing a
// dynamic layer; and the operation that picks the conversion by the item's kind.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class cruiser;
class layer;

constexpr int16_t kOpCollapseGroup = 136;
constexpr int16_t kOpConvertShape = 195;
constexpr int16_t kOpConvertDynamic = 284;
constexpr int16_t kOpConvertText = 312;
constexpr int16_t kAlertConversionFailed = 568;

// By kind; before the first conversion of a command (convert_undo_begun clear) a layer-list undo
// record labelled for that kind is begun. A failed conversion shows alert 568.
void convert_item_to_layer(cruiser* item);

// A group (holding no watercolour layer) gives way to one image layer holding its rendered
// content, in its place; the caller has begun the undo record.
bool can_collapse_group(cruiser* group);
// Dialog 205: collapsing turns shapes, text and other layers into pixels. True to go on (at once
// for no item or when the warning was turned off), false when the user cancelled; its check box
// turns the warning off for good.
bool confirm_commit_before_collapse(cruiser* item);
constexpr int16_t kCommitWarningDialog = 205;
void collapse_group(cruiser* group);
// The group rendered into a new image layer that stands free (in no list) for the caller to place;
// it becomes current in the group's stead when the group was the selected current item. Null
// for anything but a group, or when the layer cannot be had.
layer* render_group_to_new_layer(cruiser* group);

// The Collapse command: a current group that is the only selected item becomes one layer; any
// other selection is grouped first (in the place of its topmost item, keeping that item's name)
// and the new group collapsed, both as one step of undo. Records opcode 136.
void collapse_selected_layers();
// "collapse" (opcode 136).
bool collapse_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

// Converts every selected item to an image layer, as one step of undo, and records opcode 195.
void convert_selected_to_layers();
// "convert_to_floater" (opcode 195).
bool convert_to_floater_command(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

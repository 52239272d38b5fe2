// Grouping the selected items and dissolving groups, each a step of undo (kinds 13 and 12), the
// open state and visibility of list rows, and their session-script commands.
#pragma once

#include <cstdint>

#include "scripts/script_registry.h"

class cruiser;
class cruiser_group;
struct ListNode;

constexpr int16_t kOpGroupItems = 93;       // sub-code 1 group, 0 ungroup
constexpr int16_t kOpOpenGroup = 92;        // sub-code 1 open, 0 close
constexpr int16_t kOpListAttributes = 256;
// The sub-code of opcode 256: a record with bit 0 set carries the item's lock state in bit 1 (set:
// locked). Without it (the records of a visibility or open state change, and older scripts) the
// lock is left as it is. Bit 2, with bit 0, says the lock was the item's own and its members kept
// theirs (Layers > Lock on an image layer that holds others); without it the members follow, as
// the Layers list's lock box has them, and as every older script played.
constexpr int16_t kListAttributesHasLock = 1;
constexpr int16_t kListAttributesLocked = 2;
constexpr int16_t kListAttributesItemOnly = 4;
constexpr int16_t kGroupNamePattern = 248;  // of string list 1

// Makes a group of the selected items (walking the list from the top down), in the place of the
// topmost one, and makes it current; false when nothing was selected. Unless undo_already_open
// the step begins its own undo record.
bool group_selected_layers(bool undo_already_open);
// Moves the selected items into group (not yet in any list), keeping their stacking order, and
// answers the node after which group goes.
ListNode* move_selected_layers_into_group(cruiser_group* group);
// Dissolves every selected group, each as its own undo step; recording is suspended meanwhile.
void ungroup_selected_layers();
// Dissolves one group in its place; the emptied group lives on in its undo record.
void ungroup_layer_group(cruiser* item);
// Group, recording opcode 93 unless quiet.
bool group_selected_layers_command(bool quiet);
// Ungroup, then the record of opcode 93 with sub-code 0.
void ungroup_layers_command();

// Opcode 256: an item's open and shown states by its path, and its lock state when asked for (a
// lock or unlock the artist made; members_follow false when the item's members kept their own).
void record_layer_display_state(const cruiser* item, bool with_lock = false, bool members_follow = true);
// Shows or hides an item; a group passes the state to every member at every depth.
void set_item_shown(cruiser* item, bool shown);
// Locks or unlocks an item; one that holds members passes the state to every member, unless
// members_follow is false.
void set_item_locked(cruiser* item, bool locked, bool members_follow = true);

bool floating_group_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floating_open_group_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);
bool floater_list_attributes_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header, void* argument);

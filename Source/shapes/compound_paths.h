// Compound paths: Make Compound puts one of two selected closed shapes into the other's subpath
// list, so that the inner contour can cut a hole; Release Compound gives every subpath of one
// selected compound back to the layer list as a shape of its own. Both are one undo step and are
// recorded as "make_compound_path" and "release_compound_paths".
#pragma once

#include <cstdint>
#include <functional>

class BrslDocWindow;
class cruiser;
struct ScriptRecordHeader;
struct ScriptSession;

constexpr int16_t kMakeCompoundOpcode = 173;
constexpr int16_t kReleaseCompoundOpcode = 174;

// Exactly two items selected, both closed shapes.
bool can_make_compound();
// The outer shape is the one strictly wider and taller than the other, else the second found in
// the walk from the top of the stack; the other becomes its last subpath.
void make_compound(BrslDocWindow* window);
// Exactly one item selected: a shape with subpaths.
bool can_release_compound();
// The subpaths follow the compound in the list, in the reverse of their subpath order.
void release_compound(BrslDocWindow* window);
// The selected members of a group, and of its unselected expanded groups at every depth, in
// list order.
void for_each_selected_member(cruiser* group, const std::function<void(cruiser*)>& procedure);

void record_make_compound_path();
void record_release_compound_paths();
bool make_compound_path_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                       void* argument);
bool release_compound_paths_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader* header,
                                           void* argument);

// Selecting layers by the text paths scripts carry, in two forms. A path that begins with '/' is
// a level of comma-separated member numbers (the first member of a list is 0, the last 1, the one
// before the last 2, ...), a number followed by '/' entering that group for the rest of the path:
// "/4/1,2" names members 1 and 2 of the group that is member 4. The form this program records
// has no leading '/': entries separated by ',', each the positions of an item in its lists
// counted from the top of the stack (1 the topmost), '/' entering a group.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t kPathNotAGroupAlert = 243;
constexpr int16_t kPathBadSeparatorAlert = 244;
constexpr int16_t kPathPastTheEndAlert = 245;

// Clears the selection of every item and selects the items named, the first becoming current;
// false, after its alert, when an entry names nothing (a rooted path whose slash or comma is not
// followed by a number fails without one). An empty path selects nothing. The channel list and
// the layer controls are refreshed in every case.
bool select_layers_by_path(const std::string& text);

class cruiser_group;
// One level of a rooted path, from its first number (position) to the end of the text: the
// members it names are selected in the group, a number followed by '/' opening that member
// group for the rest. False, after the alert that says why, as for select_layers_by_path.
bool select_group_members_by_path(cruiser_group* group, const char* position);

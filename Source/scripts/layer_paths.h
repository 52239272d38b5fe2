// Selecting layers by the text paths scripts carry: entries separated by ',', each the positions
// of an item in its lists counted from the top of the stack (1 the topmost), '/' entering a group.
#pragma once

#include <string>

constexpr int16_t kPathNotAGroupAlert = 243;
constexpr int16_t kPathBadSeparatorAlert = 244;
constexpr int16_t kPathPastTheEndAlert = 245;

// Clears the selection of every item and selects the items named, the first becoming current;
// false, after its alert, when an entry names nothing. The channel list and the layer controls
// are refreshed in every case.
bool select_layers_by_path(const std::string& text);

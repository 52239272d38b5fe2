// What a layer group holds, for the commands and handles that apply only to some kinds of item.
// Each is false for none and for anything but a group.
#pragma once

class cruiser;

// The contains-tests follow the first member group they meet down into it and look no further in
// the group above: a quick look, not a search of the whole tree.
bool group_contains_locked_member(const cruiser* item);
bool group_contains_dynamic_layer(const cruiser* item);
bool group_contains_shape(const cruiser* item);
bool group_contains_image_layer(const cruiser* item);

// Every member of the kind, or a group that passes the same test (an empty group passes).
bool group_has_only_dynamic_layers(const cruiser* item);
bool group_has_only_image_layers(const cruiser* item);
bool group_has_only_shapes(const cruiser* item);

// A group's members handed one by one to the procedure (over a copy of the list, since the
// procedure may replace them), then the group's bounds recomputed and the group made current;
// false, doing nothing, for anything but a group. Its undo note is taken first.
bool transform_group_members(cruiser* item, void (*each)(cruiser* member));

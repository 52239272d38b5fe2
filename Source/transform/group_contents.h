// What a layer group holds, at any depth, for the commands that accept only some kinds of item.
#pragma once

class cruiser;

// True when the item is a group whose members are image layers or such groups, recursively (an
// empty group qualifies); false for none and for anything but a group.
bool group_holds_only_image_layers(const cruiser* item);

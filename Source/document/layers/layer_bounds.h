// The bounds of a container (a group, or an image layer holding items) from its members.
#pragma once

#include "ShortRect.h"

class cruiser;

// The union of the members' bounds, containers among them brought up to date first; a group's
// origin moves to the union's top-left corner. The canvas and an item without members keep
// their bounds. Returns the item.
cruiser* recompute_group_bounds(cruiser* item);
// The item's bounds brought up to date (a group's from its members, a shape's from its path)
// into out.
void get_item_bounds(cruiser* item, ShortRect* out);

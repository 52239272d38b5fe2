// The bounds of a container (a group, or an image layer holding items) from its members.
#pragma once

class cruiser;

// The union of the members' bounds, containers among them brought up to date first; a group's
// origin moves to the union's top-left corner. The canvas and an item without members keep
// their bounds. Returns the item.
cruiser* recompute_group_bounds(cruiser* item);

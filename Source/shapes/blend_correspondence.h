// Making the control points of two items correspond before a blend: closed contours turned to
// start at their lowest outline point, and points inserted into both items until every point of
// one sits at the same fraction of its outline's length as a point of the other. Both work on
// the blend's working copies. Interface thread only.
#pragma once

class cruiser;

// Two shapes or two layer groups of the same structure; both change in place.
void match_arc_length_points(cruiser* lower, cruiser* upper);
// A group's members (at every depth) or a shape; open contours are left alone.
void align_item_starts(cruiser* item);

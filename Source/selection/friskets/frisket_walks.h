// Walks over the marked friskets of a list and the list-wide changes of marking and activity.
#pragma once

#include "document/tree/ListNode.h"
#include "selection/frisket.h"
#include "selection/friskets/frisket_geometry.h"

class picture;

// From the back of the list: with all set, or for a marked node, a frisket gets the operation;
// an open group is entered with the same all; a closed group gets the operation itself with
// whole_groups set, otherwise every one of its members does. A frisket returned by the
// operation takes over the mark. Returns the last value the operation returned.
Frisket* for_each_member_frisket(ListHead& list, FrisketOperation op, bool all, bool whole_groups);
// The same walk over the current canvas's friskets, starting from the marked ones.
Frisket* for_each_marked_frisket(FrisketOperation op, bool whole_groups);
Frisket* mark_frisket(Frisket* f);
// Every marked frisket (members of groups included, groups themselves untouched) becomes active
// and unmarked; holes follow the same rule on their own marks.
void activate_marked_friskets(picture* p);
// True when every frisket of the list (every member of a group) is an automatic outline; true
// for an empty list.
bool friskets_all_auto_outline(const ListHead& list);
// Takes every frisket out of the selection: on a layer an active frisket becomes a marked one
// (still shown); on a document canvas it simply stops being active, and the group levels are
// numbered again.
void deactivate_friskets(picture* p);
// The walker's hit test: 0 (stop) at a frisket whose bounds and outline hold the edit state's
// test point, which becomes the hit; open groups are passed over for their members.
int hit_frisket_at_test_point(Frisket* f);
// Group levels from 1 for the list's own friskets, one more for each level of members.
void renumber_group_levels(ListHead& list, int16_t level);

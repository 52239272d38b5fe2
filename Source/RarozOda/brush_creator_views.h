// What the brush library asks of the brush creator: that its views follow a changed brush, and
// the tracker list of the Tracker palette, when that palette is open.
#pragma once

#include <cstdint>

class BLTrackerBuddy;

// The brush creator's common tab refreshes its views when the creator window exists.
void refresh_brush_creator_views(bool flag);
// The slot of the Tracker palette's tracker list, or null while the palette is not open.
BLTrackerBuddy** tracker_buddy_slot();
// Counts the refreshes asked for, for the views that are built later and for checks.
int32_t brush_creator_refresh_count();

// What the brush library asks of the brush creator: that its views follow a changed brush.
#pragma once

#include <cstdint>

// The brush creator's common tab refreshes its views when the creator window exists.
void refresh_brush_creator_views(bool flag);
// Counts the refreshes asked for, for the views that are built later and for checks.
int32_t brush_creator_refresh_count();

// What the brush library asks of the brush creator: that its views follow a changed brush.
#pragma once

#include <cstdint>

// The brush creator's common tab refreshes its views when the creator window exists; flag true
// when the brush itself changed, false when only the library's choice of variant moved.
void refresh_brush_creator_views(bool flag);
// Counts the refreshes asked for, and the flag of the last, for the views that are built later
// and for checks.
int32_t brush_creator_refresh_count();
bool brush_creator_last_refresh_flag();

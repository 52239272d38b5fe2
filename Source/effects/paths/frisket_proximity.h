// Which frisket's outline passes nearest to a point: how a press picks a path by its line.
#pragma once

#include <cstdint>

#include "QZLongPoint.h"
#include "document/tree/ListNode.h"

struct Frisket;

// Searching the list from the front, the frisket whose outline (or the outline of one of its
// holes) passes within the tolerance (16.16 document units) of the point, the nearest winning
// (a later frisket only when strictly nearer). The members of an open group are tested and
// found one by one; the members of a closed group count for the group. Null when none is near.
Frisket* find_nearest_frisket_outline(ListHead& list, const LongPoint& point, int32_t tolerance);

// The three colour-statistics lists a canvas keeps for Match Palette: made empty with the canvas
// and freed with it. Each node is a block that starts with its list link.
#pragma once

#include "document/tree/ListNode.h"

void init_colour_statistics(ListHead lists[3]);
void free_colour_statistics(ListHead lists[3]);

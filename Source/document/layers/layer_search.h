// Walks and searches over a document's layer tree.
#pragma once

#include <cstdint>
#include <functional>

#include "document/tree/FixedPoint.h"

class canvas;
class cruiser;
class cruiser_group;

// Calls the procedure for every layer of the group, bottom first, and recursively for the
// layers of its sub-groups (after the group itself).
void for_each_layer_deep(cruiser_group* group, const std::function<void(cruiser*)>& procedure);
// A layer of the kind, by a depth-first walk of the canvas's layer tree: for watercolour (4) and
// liquid-ink (5) layers the first one; for shapes (2) the topmost shape whose outline the point
// (16.16) hits within the shape preferences' reach. Null when there is none.
cruiser* find_layer_of_kind(canvas* c, int16_t kind, const FixedPoint* point);

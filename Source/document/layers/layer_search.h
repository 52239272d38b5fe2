// Walks and searches over a document's layer tree.
#pragma once

#include <cstdint>
#include <functional>

#include "document/tree/FixedPoint.h"

class canvas;
class cruiser;
class cruiser_group;

// Calls the procedure for every item below the group, bottom first, except groups (whose
// members are visited all the same); an image layer holding items comes before them.
void for_each_layer_deep(cruiser_group* group, const std::function<void(cruiser*)>& procedure);
// The topmost shape of the canvas's whole tree (closed groups too) whose outline the point (16.16)
// hits within the shape preferences' reach, for the shape tools; other kinds the first layer of
// the kind in a depth-first walk. Null when there is none.
cruiser* find_layer_of_kind(canvas* c, int16_t kind, const FixedPoint* point);

// The topmost item of the kind in the container as the Layers list shows it: open groups and
// image layers holding items are searched, closed groups are not. Kind 0 answers an image layer,
// 4 and 5 a layer of that kind; kind 2 a shape, which with a point must be hit by it, or else the
// compound member the point hits. Other kinds answer null. The walk state tells where it was
// found.
cruiser* find_topmost_layer_of_kind(cruiser* container, int16_t kind, const FixedPoint* point);
// walk_group_rows from a starting depth with a value handed to every test.
bool walk_group_rows_from(cruiser* container, int16_t (*test)(cruiser* container, cruiser* member, int32_t row,
                                                              int16_t depth, void* user),
                          int16_t depth, void* user);
// The tests of the search: zero (stop) for a match, which becomes the search's answer.
int16_t match_image_layer(cruiser* container, cruiser* member, int32_t row, int16_t depth, void* user);
int16_t match_watercolour_layer(cruiser* container, cruiser* member, int32_t row, int16_t depth, void* user);
int16_t match_liquid_ink_layer(cruiser* container, cruiser* member, int32_t row, int16_t depth, void* user);
// user: the 16.16 point, or null.
int16_t match_shape_at_point(cruiser* container, cruiser* member, int32_t row, int16_t depth, void* user);

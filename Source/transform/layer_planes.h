// A layer given freshly made planes: the planes of a new layer made for a rectangle take the old
// ones' places, and the layer takes its size and placement.
#pragma once

#include <cstdint>

#include "document/tree/picture.h"
#include "ShortRect.h"

class layer;

// The planes beyond colour that a layer's pixels take with them when the layer is resampled to a
// new size: the second plane (a watercolour or liquid-ink layer's paint), the impasto depth and
// the wet paint, each lying under the colour pixel it belongs to.
inline constexpr int16_t kResampledPlanes[] = {plane_extra, plane_depth, plane_wet_1};

// Gives made a plane of made's size, made like the item's plane (its kind, range, empty value and
// created byte). False when the database cannot be had.
bool give_plane_like(picture* made, const picture& item, int16_t plane);

// The layer and fresh exchange the colour plane and every other plane fresh holds; the layer
// takes fresh's size and frame, its bounds become the rectangle and its position follows; fresh,
// now holding the old planes, goes.
void take_planes_of(layer* l, layer* fresh, const ShortRect& rect);

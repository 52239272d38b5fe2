// Shapes made into pixels of layers of their own: the fill and the stroke each go into a new
// transparent image layer over the shape's bounds, for the operations that turn document items
// into one image layer.
#pragma once

#include <cstdint>
#include <functional>

#include "ShortRect.h"

struct FixedAffine;
class cruiser;
class layer;

// A new clear image layer over the document rectangle (its own transparency deciding where it
// shows), with what draw lays into its pixels (width by rows, through the affine from document
// to layer pixels); null when the rectangle is empty or memory is lacking.
layer* make_drawn_layer(const ShortRect& bounds, int16_t composite_method,
                        const std::function<void(uint32_t* pixels, int16_t rows, int16_t width, const FixedAffine& to_layer)>& draw);

// The fill (flag 2) and the stroke (flag 4 with a width above 0) of the shape, each in a new
// layer carrying the part's composite method; false, with both outputs null, when neither part
// applies, the shape has exactly one point or a layer cannot be made.
bool rasterize_shape_to_layers(cruiser* item, layer** fill, layer** stroke);

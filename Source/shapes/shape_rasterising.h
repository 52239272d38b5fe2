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
class shape;

// A new clear image layer over the document rectangle (its own transparency deciding where it
// shows; its planes span the current canvas, as every layer's do), with what draw lays into a
// buffer of the rectangle's pixels (width by rows, through the affine from document to buffer
// pixels); null when the rectangle is empty or memory is lacking.
layer* make_drawn_layer(const ShortRect& bounds, int16_t composite_method,
                        const std::function<void(uint32_t* pixels, int16_t rows, int16_t width, const FixedAffine& to_layer)>& draw);

// The fill (flag 2) and the stroke (flag 4 with a width above 0) of the shape, each in a new
// layer over the shape's pixel bounds carrying the pass's composite method, with the pass's
// area as a frisket of the layer; false, with both outputs null, when neither pass applies, the
// shape has exactly one point or a layer cannot be made.
bool rasterize_shape_to_layers(cruiser* item, layer** fill, layer** stroke);
// The pass drawn tile by tile straight into the colour plane of the layer, which takes the
// shape's name and the pass's opacity; false when a tile cannot be had (the tiles done stay).
bool render_shape_into_layer(shape* s, layer* target, int16_t pass);

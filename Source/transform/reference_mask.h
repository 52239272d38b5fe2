// The layer mask of a reference layer: its source's mask carried through the layer's transform,
// so that it stays under the pixels it belongs to however the layer is turned, skewed or scaled.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class layer;
class picture;
struct LayerTransformValues;

// Gives the layer a mask over its bounds and canvas_rect whose every value is the source mask's
// at the point the value's centre maps back to through the record: with interpolation 0 the
// nearest value, with 1 the four values around it interpolated as the layer's colour is. Beyond
// the source mask's rectangle the source mask's fill value. The layer's mask is left alone when
// the source has none (or for another interpolation value, which renders nothing); false, with
// the layer's mask as it was, when memory runs short.
bool resample_transformed_mask(layer* l, picture& source, const LayerTransformValues& record, int16_t interpolation,
                               const ShortRect& canvas_rect);

// The colour a person sees at a point of the document, for the brushes that pick up or smear
// it: the document's pixel with its wet paint and every visible layer above combined in by its
// own settings, one point (or one bilinear quad) at a time, without rendering the stack. Each
// call may also stop below a given layer.
#pragma once

#include <cstdint>

class picture;

// The layer's pixel combined over the destination with the layer's settings (opacity, method,
// transparency use, selection limits), in place.
void combine_layer_pixel(picture* layer, uint32_t* destination, uint32_t source);
// The same for the pixel at document position (h, v), where a dissolve decides as it does there
// for every reader of the document.
void combine_layer_pixel_at(picture* layer, uint32_t* destination, uint32_t source, int16_t h, int16_t v);
// The visible colour at (h, v) (document coordinates; wrapped or clamped by the document's
// tiling for its own pixel). Without layers the document's pixel with its wet paint and all 32
// bits; otherwise the top byte is 0. Text layers are drawn here only.
uint32_t sample_composited_pixel(picture* p, int16_t h, int16_t v);
// size (16.16) below 1.5 pixels: the point; otherwise the mean of five points at the half size
// (rounded) around it.
uint32_t sample_composited_area(picture* p, int16_t h, int16_t v, int32_t size);
// What lies below the stop layer at (h, v): the point wrapped or clamped by the document's
// tiling first; text passed over; the top byte 0.
uint32_t composite_below_layer(picture* document, picture* stop, int16_t h, int16_t v);
// The bilinear composite at the 16.16 point, through the whole stack or below the stop layer;
// no wet paint; the top byte 0.
uint32_t sample_composited_bilinear(picture* p, int32_t h, int32_t v);
uint32_t sample_below_layer_bilinear(picture* document, picture* stop, int32_t h, int32_t v);
// The picture's layers alone combined over white at (h, v) of the picture (a shape without its
// rasters covers instead of combining); white without layers; the top byte 0.
uint32_t composite_layers_over_white(picture* p, int16_t h, int16_t v);
// One pixel of the layer (its own coordinates) combined over the document's paper colour; the
// top byte 0.
uint32_t layer_over_paper(picture* document, picture* layer, int16_t h, int16_t v);

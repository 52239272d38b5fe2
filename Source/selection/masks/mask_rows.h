// Rows of a mask channel read where they lie in the canvas.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class IPictureDatabase;
struct LayerMask;
struct MaskChannel;

// count mask values of the canvas row from column on, each into byte byte_index (3: the top
// byte) of out; the other bytes are left as the database gives them. Without a mask plane the
// values are 0.
void mask_channel_get_mask(const MaskChannel* mask, int16_t row, int16_t column, int16_t count, uint32_t* out,
                           int16_t byte_index);
// The same row written back: byte byte_index of each word becomes the mask value.
void mask_channel_put_mask(MaskChannel* mask, int16_t row, int16_t column, int16_t count, const uint32_t* words,
                           int16_t byte_index);
// count mask values of the canvas row from column on, one byte each (0 without a mask plane).
void mask_channel_get_mask_packed(const MaskChannel* mask, int16_t row, int16_t column, int16_t count,
                                  uint8_t* out);
// count values of a layer mask along canvas row v from canvas column h on: what its database
// holds inside the mask's rectangle and the mask's fill value everywhere else, also when it has
// no database. The rectangle grows with new area of that same value, so whatever lies beyond it
// reads as the mask would if it reached that far. Every reader of a layer mask by canvas
// position goes through here.
void layer_mask_get_row(const LayerMask* mask, int32_t v, int32_t h, int32_t count, uint8_t* out);
// The canvas rows and columns a layer mask's values hold: from (top, left), height rows of
// width values; outside them the mask reads as its fill value.
struct LayerMaskExtent {
  int32_t top = 0;
  int32_t left = 0;
  int32_t height = 0;
  int32_t width = 0;
};
LayerMaskExtent layer_mask_extent(const LayerMask& mask, IPictureDatabase& db);
// A layer mask's layer rectangle (the layer's bounds when the mask was made or last fitted) in
// the coordinates of the mask's database.
ShortRect layer_rect_in_mask(const LayerMask& mask);

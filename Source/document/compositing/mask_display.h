// Which mask a picture shows on screen, and a layer mask's bytes laid out like one tile of the
// picture it covers, as the compositor reads them.
#pragma once

#include <cstdint>

#include "ShortRect.h"

class canvas;
class picture;
struct LayerMask;
struct MaskChannel;

// The picture's own layer mask when it is shown; for a canvas, its current layer's shown layer
// mask; otherwise, for an image picture, its first shown channel; else null.
MaskChannel* first_visible_mask(picture* p);
// The picture's layer mask is shown, or, for a canvas, its current layer's is.
bool has_visible_layer_mask(picture* p);
// The mask the user edits: that of the row chosen in the Channels palette when the row is a mask
// row; null for the image or a layer row.
const MaskChannel* mask_being_edited(const canvas* c);
// The mask bytes of the 240 by 240 tile whose top-left canvas position is (v, h), 960 bytes a
// row with the tile's column 0 at byte 0; where the mask does not reach, its fill value. One
// buffer, valid until the next call. A mask with values shown in its place reads those.
const uint8_t* layer_mask_block(const LayerMask* mask, int32_t v, int32_t h);
// Where the mask's own tile holds every byte of that block, 960 bytes a row as layer_mask_block
// gives them: the mask tile's row and column and the block's first byte in it. False where the
// block reaches past the mask, starts inside a tile's rows or crosses two tiles, or values are
// shown in the mask's place; the block is then made by layer_mask_block.
struct MaskTilePlace {
  int16_t row = 0;
  int16_t col = 0;
  int32_t offset = 0;
};
bool layer_mask_tile_at(const LayerMask* mask, int32_t v, int32_t h, MaskTilePlace& at);

// While a tool shows a change that will move a layer's mask with its pixels, the view shows the
// values the change would give in place of the stored ones, which stay as they are until the
// change is made: one value a word (its low byte), row by row over the canvas rectangle; outside
// it the stored mask shows. The values stay the caller's and must last until the showing ends.
// One mask at a time: showing another ends the first.
void show_layer_mask_values(const LayerMask* mask, const ShortRect& rect, const uint32_t* values);
// One row of count mask bytes from canvas position (v, h) as it is shown: the stored row with any
// values shown in its place laid over it. Every picture of the document made while a tool shows
// such values (the view, thumbnails, the Navigator) reads the mask through here.
void get_shown_layer_mask_row(const LayerMask* mask, int32_t v, int32_t h, int32_t count, uint8_t* out);
void stop_showing_layer_mask_values(const LayerMask* mask);
bool layer_mask_values_shown(const LayerMask* mask);

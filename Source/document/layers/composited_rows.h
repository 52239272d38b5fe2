// Rows of the flattened document for everything other than the window's own display (file
// writers, previews, thumbnails, plug-ins, the clone source, the brush engine): the canvas with
// its wet paint, then every visible item of the layer stack from the bottom up, each with its
// wet paint, layer mask and combine settings.
#pragma once

#include <cstdint>

class cruiser_group;
class picture;

// The span [col, col + count) of a row of the picture's composite into out; callers keep the
// span inside the picture. keep_transparency builds the transparency the layers lay down (over a
// hidden canvas: only theirs); opaque_canvas gives the canvas's values a top byte of 255;
// vector_export leaves out shapes and texts that are not marked for rasterising.
void get_composited_row(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out,
                        uint8_t vector_export, uint8_t keep_transparency, uint8_t opaque_canvas);

// Combines the visible items of a list (and of the containers in it) into a row that already
// holds what lies below them; accumulate builds up the transparency too. True when an image-like
// item was combined.
bool combine_list_row(cruiser_group& list, int16_t row, int16_t col, int16_t count, uint32_t* out,
                      bool accumulate);

// The span of a row of the picture with its wet paint and the visible items above it up to, not
// including, the stop item (null: the whole stack): what the brush engine reads below a layer.
void get_picture_row_with_wet_paint(picture* source, picture* stop, int16_t row, int16_t col, int16_t count,
                                    uint32_t* out);

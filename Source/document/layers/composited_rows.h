// Rows of the flattened document for everything other than the window's own display (file
// writers, previews, thumbnails, plug-ins, the clone source, the brush engine): the canvas with
// its wet paint, then every visible item of the layer stack from the bottom up, each with its
// wet paint, layer mask and combine settings.
#pragma once

#include <cstdint>

#include "document/layers/DepthReplacement.h"

struct ShortRect;
class canvas;
class cruiser;
class cruiser_group;
class picture;

// The span [col, col + count) of a row of the picture's composite into out; callers keep the
// span inside the picture. keep_transparency builds the transparency the layers lay down (over a
// hidden canvas: only theirs); opaque_canvas gives the canvas's values a top byte of 255;
// vector_export leaves out shapes and texts that are not marked for rasterising.
void get_composited_row(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out,
                        uint8_t vector_export, uint8_t keep_transparency, uint8_t opaque_canvas);

// A run of rows of the picture's composite read one after another: its first row starts the
// lighting's depth rows afresh rather than from what the run before left, and after its end
// the next reader starts afresh too.
void begin_composited_rows(picture* source);
void end_composited_rows(picture* source);

// The span [row, row + count) of column col of the composite for the row-and-column image readers:
// the canvas shown even when hidden, its wet paint and each layer's laid on whether or not it has
// dried, no layer masks; vector_export leaves out shapes not marked for rasterising (text is
// always drawn).
void get_composited_column(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out,
                           uint8_t vector_export);
// The composite over an area of the canvas into a block of rows by width values, row after row,
// each row starting at the area's left column: the canvas even when hidden, every visible item
// with its wet paint and layer mask (never shown as its mask), shapes drawn afresh rather than
// from their cached renders, and the impasto lighting when it is shown.
void composite_area(picture* source, uint32_t* out, int16_t rows, int16_t width, const ShortRect& area);
// The same composite with one item's pixels over the area taken from a replacement block of the
// same geometry (over the item's whole plane when whole_plane is set), for showing an effect
// before it is applied. The replacement of a layer not shown as its mask takes the layer's
// transparency in its top bytes, so the block is changed, unless the effect itself changes the
// transparency (own_top_bytes): then the block's top bytes are shown. Values of the area outside the canvas
// are 0x00606060; a block larger than the area keeps what it held beyond the area. Keep the
// area inside the canvas when the impasto lighting is shown.
void composite_area_with_replacement(picture* source, uint32_t* out, int16_t rows, int16_t width, const ShortRect& area,
                                     uint32_t* replacement, uint8_t whole_plane, cruiser* item,
                                     uint8_t own_top_bytes = 0);
// Any span of a composite row: values outside the canvas are the outside value (the effect
// previews' dark grey unless the caller gives its own), the rest as get_composited_row gives them
// with every option clear.
constexpr uint32_t kPaddedOutsideCanvas = 0x00606060;
void get_composited_row_padded(picture* source, int16_t row, int16_t col, int16_t count, uint32_t* out,
                               uint32_t outside = kPaddedOutsideCanvas);
// The span of the picture's colour plane with its undried wet paint laid on in the canvas's form,
// whatever kind of picture it is.
void get_canvas_row_with_wet_paint(picture* p, int16_t row, int16_t col, int16_t count, uint32_t* out);

// Combines the visible items of a list (and of the containers in it) into a row that already
// holds what lies below them; accumulate builds up the transparency too. True when an image-like
// item was combined.
bool combine_list_row(cruiser_group& list, int16_t row, int16_t col, int16_t count, uint32_t* out,
                      bool accumulate);

// The span of a row of the picture's colour plane (plane coordinates), with its wet paint laid on
// while it has wet paint that has not dried.
void get_row_with_wet_paint(picture* p, int16_t row, int16_t col, int16_t count, uint32_t* out);
// The item's enabled layer mask taken into a row of its colour plane (plane coordinates): each
// pixel that is not clear keeps the mask's share of its opacity.
void apply_layer_mask_to_row(const cruiser* item, int16_t row, int16_t col, int16_t count, uint32_t* pixels);

// The combined impasto depth of the span [col, col + count) of a row up to the stop item (null:
// the whole stack): the canvas's depth, each image or dynamic layer's by its depth method, and in
// each value's top byte the lighting weight the layers leave (those without depth of their own
// take it away where they cover).
void composite_depth_row(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count, uint32_t* out);
// The same while an effect is previewed over an image layer's whole plane: that layer's weight
// over its plane within the span comes from the replacement's matching row rather than from its
// own pixels.
void composite_depth_row_with_replacement(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                                          uint32_t* out, const DepthReplacement& replaced);
// Lights a composited span by the document's impasto surface map when its lighting is shown.
// Spans read top to bottom with the same first column reuse the depth of the row above; a new
// sequence begins with reset_layer_pick_cache.
void light_composited_row(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                          uint32_t* colours);
// The span of a row of a picture's colour plane (plane coordinates) as the document shows it:
// with its wet paint and, while the document's impasto lighting is shown, lit by its own depth
// when it is the document itself or a layer that shows its depth. Its lighting uses the depth
// rows of the other lighting steps and so starts their next sequence afresh.
void get_layer_row_with_impasto(canvas* document, picture* p, int16_t row, int16_t col, int16_t count, uint32_t* out);
// The column forms: the depth of the span [row, row + count) of column col, and its lighting,
// whose depth the next column to the right reuses as its left neighbours.
void composite_depth_column(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                            uint32_t* out);
void light_composited_column(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                             uint32_t* colours);

// What lies below an item, for the plug-ins that compute a layer from it and the brush engine:
// the canvas (hidden or not, beyond its plane its plane's value) with its wet paint, then the
// visible items (shapes through their cached renders, text drawn) from the bottom up until the
// stop item, which ends the walk wherever it lies (an item that is none of them gives the whole
// stack). No layer mask is applied, wet paint counts whether or not it has dried, and no
// transparency is built up.
void composite_row_below(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count, uint32_t* out);
// The span [row, row + count) of column col of the same composite.
void composite_column_below(picture* source, const cruiser* stop, int16_t row, int16_t col, int16_t count,
                            uint32_t* out);
// The same composite's two-by-two block around the 16.16 position (h, v), for bilinear
// interpolation by the caller: columns floor(h - 0.5) and the next of rows floor(v - 0.5) and
// the next, with the 15-bit fractions of h - 0.5 and v - 0.5. A position before the first or past
// the last pixel centre of a canvas that does not tile is read at that centre, so that the block
// gives the edge pixel whole with fraction 0, its missing neighbour repeating it. A canvas shown
// as its mask gives the greys of its selection; wet paint is laid on without asking whether it
// has dried; texts, groups, layer masks and impasto lighting take no part. Shapes take part
// through their cached renders.
void sample_composite_below(picture* source, const cruiser* stop, int32_t h, int32_t v, uint32_t top[2],
                            uint32_t bottom[2], uint16_t* h_fraction, uint16_t* v_fraction);

// Filling one band of a redraw's composite buffer with what a document shows there: the
// canvas's pixels, then every visible layer from the bottom of the stack up, combined by the
// tile engine's combine procedure for its composite method. Work goes tile by tile; an
// interruptible call stops before a tile as soon as input is pending and records the window
// area it skipped.
#pragma once

#include <cstdint>
#include <functional>

#include "document/compositing/view_mapping.h"
#include "ShortRect.h"
#include "tbx_basics.h"
#include "tbx_region.h"

class canvas;
class cruiser;
class layer;
class picture;

// The window drawing region of the current redraw; null: everything is drawn.
extern TbxRgnHandle window_drawing_region;

// A key or mouse button is waiting.
bool input_is_pending();

// Sets the engine's combine procedure up for one picture as the window's compositor does;
// mask_view shows a layer as its mask.
void setup_picture_combine(picture* target, bool mask_view);

// A wet plane (0 or 1) of the canvas's or a layer's wet paint over one tile piece: the tile's
// pixels as the paint shows them go into the plane's scratch tile (wet_paint_tile). False when
// the plane holds no wet paint in this tile (the tile is used unchanged).
bool apply_canvas_wet_paint(canvas* c, picture* p, const uint32_t* tile, int16_t row, int16_t column,
                            const ShortRect& piece, int16_t plane);
bool apply_layer_wet_paint(canvas* c, picture* p, const uint32_t* tile, int16_t row, int16_t column,
                           const ShortRect& piece, int16_t plane);
// The scratch tile that wet plane 0 or 1 writes into; null until first needed.
const uint32_t* wet_paint_tile(int16_t plane);

// The threads a redraw is composited on.
int32_t compositing_threads();

// Window pixels of the bands composited so far (every picture's walk counts), so that what a
// repaint costs can be read without a clock.
uint64_t& composited_band_pixels();

// Returns true when the band was cut short (or already was), and when the scratch rows cannot
// be had (nothing drawn).
bool composite_band(canvas* c, uint32_t* buffer, const ShortRect& band, const ViewTransform& view,
                    bool interrupted, TbxRgnHandle pending, picture* p);
// What is done with each band of composite_bands: the band, its pixels (rows of the band's
// width) and whether it was cut short (its pixels are then not all drawn).
using BandShow = std::function<void(const ShortRect& band, uint32_t* pixels, bool cut_short)>;
// The window rectangle area in bands, handed to show in order from the top on the calling
// thread as each is complete. The bands in hand go to the compositor's threads in row shares
// while the calling thread walks and loads the tiles of the next; those bands are a tile high at
// least. Where the bands go one at a time (one thread, or parts drawn on the calling thread),
// they are band_rows high and drawn in buffer (band_rows rows of the area's width). Returns true
// when cut short.
bool composite_bands(canvas* c, uint32_t* buffer, const ShortRect& area, int32_t band_rows,
                     const ViewTransform& view, TbxRgnHandle pending, picture* p,
                     const BandShow& show);
// The depth rows of a chunk of document rows and columns, for the impasto shading.
bool composite_depth_band(canvas* c, uint32_t* depth, const ShortRect& chunk,
                          const ViewTransform& identity, bool interrupted, TbxRgnHandle pending,
                          picture* p);

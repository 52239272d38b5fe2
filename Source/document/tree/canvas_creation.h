// Making canvases and layers with their planes, giving the current canvas a new picture, keeping
// a layer's planes a whole number of tiles a little beyond the canvas, and keeping each layer's
// bounds on its content.
#pragma once

#include <cstdint>
#include <string>

#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "ShortRect.h"

class ITile;
struct TbxPixMap;

// Sizes a canvas may have on each side.
constexpr int16_t kMaxCanvasSide = 16382;
// Pixels a layer's planes reach beyond the canvas, and the most they may reach before a
// content-free tile row or column is dropped.
constexpr int32_t kLayerMargin = 50;
constexpr int32_t kLayerSlack = 289;
constexpr int16_t kBusyCursor = 4;
constexpr int16_t kRestoreCursor = -1;
constexpr int16_t kAlertNoMemory = 73;

// A new canvas of height x width whose plane 0 holds paper; its name, file name and folder come
// from path. Null for a size outside 1..16,382 or when memory is lacking. With busy the busy
// cursor is shown and stays on for the caller to restore.
canvas* create_canvas(int16_t height, int16_t width, const std::string& path, uint32_t paper,
                      bool busy);
// Gives the current canvas an empty picture of the size, its undo and redo steps left for the
// caller to end; null (after alert 73) when memory is lacking or without a current canvas.
canvas* reset_canvas_picture(int16_t height, int16_t width, bool force);

layer* create_layer(int16_t height, int16_t width, uint32_t fill);
layer* init_layer(layer* target, int16_t height, int16_t width, uint32_t fill);
// Without a canvas a layer of the rectangle's size; with one, a framed layer covering the
// rectangle and the canvas with 50-pixel margins, its size whole tiles.
layer* create_layer_for_rect(canvas* owner, const ShortRect& rect, uint32_t fill);

void fit_picture_to_canvas(picture* target);
void fit_layer_planes(layer* target, int16_t height, int16_t width);
void update_layer_bounds(layer* target, bool keep_mask);
// Marks an image, watercolour or liquid-ink layer whose pixels change (the canvas and other kinds
// are left alone): the idle time brings its bounds back onto its content, which painting only
// grows and erasing or an effect may shrink.
void mark_layer_bounds_stale(picture* target);
void fill_plane_edges(picture* target);

// The tile rows and columns (inclusive) where a layer holds content; false without content.
bool content_tile_bounds(picture* target, int32_t& top, int32_t& left, int32_t& bottom,
                         int32_t& right);
// Shrinks r (in the plane's coordinates) to the pixels whose masked value differs from the
// plane's masked constant; false, with r unchanged, when there are none.
bool exact_content_bounds(IPictureDatabase* db, uint32_t mask, ShortRect& r);

// The compositor's scratch tile: a 240 x 240 block described by the first map; the second map
// starts empty.
struct ScratchTileMaps {
  uint32_t* pixels = nullptr;
  TbxPixMap* maps[2] = {nullptr, nullptr};
};
extern ScratchTileMaps scratch_tile_maps;
bool make_scratch_tile_pixmaps();
void free_scratch_tile_pixmaps();

// The four tiles the compositor may hold grabbed between redraws.
extern ITile* compositor_grabbed_tiles[4];
void release_scratch_tiles();

// The canvas's colour plane beyond its width and height, once its planes were written directly.
inline constexpr auto& fill_canvas_extra_data = fill_plane_edges;

/*
 * Draws one band of a redraw into a memory buffer, colour in composite_band and depth values in
 * composite_depth_band. Both fill the band with an empty value, map it back to the canvas, and
 * draw the canvas's tiles and then the visible layers over them. TileWalk cuts each picture into
 * 240-pixel tile pieces and passes them to a lambda that fills a TileCombineJob. Combine settings
 * and scratch rows are shared state, so a layer's setup must come just before its own walk. Once
 * interrupted is set, pieces go to the pending region instead of the buffer, and the flag is
 * returned to the caller.
 */
#include "compositor.h"

#include <algorithm>

#include "LayerTreeIterator.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "canvas.h"
#include "canvas_services.h"
#include "compositor_settings.h"
#include "cruiser_kind.h"
#include "depth_combine.h"
#include "document_changes.h"
#include "dynamic_layers.h"
#include "layer.h"
#include "rip.h"
#include "tbx_rect.h"
#include "tile_rows.h"
#include "win32_user.h"

// While this is null, no piece is rejected by region and skipped pieces enter the pending region
// uncut.
TbxRgnHandle window_drawing_region = nullptr;

// One shared set of hooks, created on the first call. A hook may be unset, so test it before
// calling it.
CompositorServices& compositor_services() {
  static CompositorServices services;
  return services;
}

namespace {

constexpr int32_t kTile = 240;
constexpr int32_t kColourScratch = 480;
constexpr int32_t kDepthScratch = 960;
constexpr uint32_t kEmptyDepth = 0xFF080000;
constexpr UINT kKeyOrButton = 5;  // QS_KEY | QS_MOUSEBUTTON

// True only when all four tables map every value to itself; composite_band then uses the plain
// copy and masked modes instead of the lookup ones.
bool lookup_tables_identity() {
  const CompositorSettings& s = compositor_settings();
  for (int i = 0; i < 256; ++i)
    if (s.red[i] != i || s.green[i] != i || s.blue[i] != i || s.grey[i] != i) return false;
  return true;
}

// Rectangles that do not overlap, or only touch, give the all-zero rectangle, so a result must be
// tested with empty() before its position is used.
ShortRect intersect(const ShortRect& a, const ShortRect& b) {
  ShortRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
              std::min(a.right, b.right)};
  if (r.bottom <= r.top || r.right <= r.left) return ShortRect{};
  return r;
}

bool empty(const ShortRect& r) { return r.bottom <= r.top || r.right <= r.left; }

ShortRect moved(const ShortRect& r, int16_t dv, int16_t dh) {
  return ShortRect{static_cast<int16_t>(r.top + dv), static_cast<int16_t>(r.left + dh),
                   static_cast<int16_t>(r.bottom + dv), static_cast<int16_t>(r.right + dh)};
}

// One walk over the tiles of a rectangle of a picture, with the interruption bookkeeping of
// the call it belongs to.
struct TileWalk {
  const ViewTransform& view;
  const ShortRect& band;
  // When null, the walk does not look for input and skipped pieces are not recorded.
  TbxRgnHandle pending;
  // Refers to the caller's own flag, so an interruption during one walk also stops the drawing of
  // every later walk of that call.
  bool& interrupted;
  bool test_region;

  // Adds the window area of a skipped piece to the pending region.
  void skip(const ShortRect& window) {
    if (!pending) return;
    TbxRgnHandle piece = tbx_new_region();
    tbx_rect_region(piece, &window);
    // Only the part inside the drawing region is kept as pending.
    if (window_drawing_region) tbx_intersect_region(piece, window_drawing_region, piece);
    tbx_union_region(pending, piece, pending);
    tbx_free_region(piece);
  }

  // Visits every piece of rect (picture coordinates) clipped to (0, 0, clip_h, clip_w) and to
  // limit (picture coordinates); draw(piece in tile coordinates, tile row, tile column, window
  // pixels to fill, piece in picture coordinates).
  template <typename Draw>
  void run(const ShortRect& rect, int16_t clip_h, int16_t clip_w, const ShortRect& limit,
           int16_t pos_v, int16_t pos_h, bool grow, Draw draw) {
    // Clipping to the picture first keeps the coordinates from going negative, which the divisions
    // below rely on: they round towards zero and would put -1 in tile 0.
    const ShortRect r = intersect(intersect(rect, ShortRect{0, 0, clip_h, clip_w}), limit);
    if (empty(r)) return;
    // The far edges are exclusive, hence the - 1: rows 200 to 480 cover tiles 0 and 1, since 479 /
    // 240 is 1.
    for (int32_t row = r.top / kTile; row <= (r.bottom - 1) / kTile; ++row) {
      for (int32_t col = r.left / kTile; col <= (r.right - 1) / kTile; ++col) {
        const ShortRect tile_rect{static_cast<int16_t>(row * kTile), static_cast<int16_t>(col * kTile),
                                  static_cast<int16_t>(row * kTile + kTile),
                                  static_cast<int16_t>(col * kTile + kTile)};
        const ShortRect in_pic = intersect(tile_rect, r);
        if (empty(in_pic)) continue;
        // The picture's position is added to get document coordinates, which is what the view
        // maps.
        ShortRect window = doc_rect_to_window_rect(view, moved(in_pic, pos_v, pos_h));
        if (grow) tbx_inset_rect(&window, -1, -1);
        if (test_region && window_drawing_region && !tbx_rect_in_region(&window, window_drawing_region))
          continue;
        const ShortRect fill = intersect(window, band);
        if (empty(fill)) continue;
        // Input is looked for before each piece that would be drawn, so the piece at which it is
        // noticed is recorded as pending and not lost.
        if (pending && !interrupted && input_is_pending()) interrupted = true;
        if (interrupted) {
          // The whole window area of the piece is recorded, not just the part inside this band.
          skip(window);
          continue;
        }
        // Back to the tile's own coordinates: a piece starting at picture column 500 lies in tile
        // column 2 and starts at 500 - 480 = 20.
        const ShortRect local = moved(in_pic, static_cast<int16_t>(-row * kTile),
                                      static_cast<int16_t>(-col * kTile));
        draw(local, static_cast<int16_t>(row), static_cast<int16_t>(col), fill);
      }
    }
  }
};

// A tile held while it is drawn: locked, the next tile to the right asked for ahead.
struct HeldTile {
  ITile* tile = nullptr;
  // The lock is held until the destructor runs, so pixels() may be used only while this object
  // lives. It must not be copied, as each copy would unlock the tile again.
  HeldTile(IPictureDatabase* db, int16_t row, int16_t col) {
    if (!db || !db->IsValid()) return;
    // load_tile takes the column first, the reverse of this constructor's order.
    tile = db->load_tile(col, row, false, false);
    if (!tile) return;
    tile->Lock();
    if (col + 1 < db->GetXTiles()) db->preload_tile(static_cast<int16_t>(col + 1), row);
  }
  ~HeldTile() {
    if (tile) tile->Unlock();
  }
  // Null when the database is missing or invalid or the tile could not be loaded; callers test
  // this before drawing.
  const uint32_t* pixels() const { return tile ? tile->pixels() : nullptr; }
};

FixedPoint start_point(const ViewTransform& view, const ShortRect& fill, const picture& p,
                       int16_t pos_v, int16_t pos_h) {
  // Taken at the corner of the clipped fill rectangle, not of the whole piece, so that sampling
  // starts at the first pixel written.
  FixedPoint d = view_point_to_doc(view, ShortPoint{fill.top, fill.left});
  d.x -= static_cast<int32_t>(pos_h) << 16;
  d.y -= static_cast<int32_t>(pos_v) << 16;
  (void)p;
  return d;
}

void setup_combine(picture* target) {
  CompositorServices& s = compositor_services();
  // The hook, when set, replaces the default setup below entirely. A picture that is not a layer
  // gets composite method 0 from that default.
  if (s.setup_layer_combine_for_document) {
    s.setup_layer_combine_for_document(target, 0);
    return;
  }
  // A layer's own transparency byte masks it (an empty pixel leaves what lies below).
  const layer* l = dynamic_cast<const layer*>(target);
  IRIP::float_combine_setup(0xFFFF, false, l ? l->composite_method : 0, true, false, false, false,
                            false);
}

FixedAffine band_mapping(const ViewTransform& view, const ShortRect& band) {
  FixedAffine a = view.doc_to_window;
  // Makes the results relative to the buffer: with band.left at 100, a point at window column 130
  // lands in buffer column 30.
  a.tx -= static_cast<int32_t>(band.left) << 16;
  a.ty -= static_cast<int32_t>(band.top) << 16;
  return a;
}

}  // namespace

bool input_is_pending() {
  if (compositor_services().input_probe) return compositor_services().input_probe();
  // The low word reports only input that arrived since the queue was last checked, so the same key
  // press may not be reported twice. Callers therefore have to keep the interrupted flag once it
  // is set.
  return (GetQueueStatus(kKeyOrButton) & 0xFFFF) != 0;
}

bool composite_band(canvas* c, uint32_t* buffer, const ShortRect& band, const ViewTransform& view,
                    bool interrupted, TbxRgnHandle pending, picture* p) {
  if (!c || !buffer || !p) return interrupted;
  // The lookup tables apply only when the canvas itself is composited, not when p is another
  // picture.
  const bool tables = !lookup_tables_identity() && p == c;
  const bool hidden = (p->flags & kItemHidden) != 0;
  // Failing to get scratch rows is reported as an interruption, before the buffer is touched.
  if (scratch_rows.capacity < kColourScratch && !alloc_scratch_rows(kColourScratch)) return true;
  const int32_t band_width = band.right - band.left;
  // A band wider than the usual room needs longer rows, as a scratch row must hold a full window
  // row.
  if (band_width > scratch_rows.capacity && !alloc_scratch_rows(band_width)) return true;
  const int32_t band_rows = band.bottom - band.top;
  // A band that comes in already interrupted keeps its buffer as it is; the walks below still run,
  // to gather its pieces into the pending region.
  if (!interrupted) {
    const uint32_t background = canvas_services().document_background_colour
                                    ? canvas_services().document_background_colour()
                                    : 0x00FFFFFF;
    // The rows lie one after another without padding, so the band is filled as a single run.
    std::fill(buffer, buffer + static_cast<ptrdiff_t>(band_rows) * band_width, background);
  }
  const ShortRect canvas_area{0, 0, c->height, c->width};
  const ShortRect o = intersect(window_rect_to_doc_rect(view, band), canvas_area);
  if (empty(o)) return interrupted;
  TileWalk walk{view, band, pending, interrupted, true};

  // The canvas's own pixels; its pieces are grown so that no seam shows between tiles.
  IPictureDatabase* pixels = p->plane_database(plane_colour);
  walk.run(o, c->height, c->width, canvas_area, 0, 0, true,
           [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
             TileCombineJob job;
             job.window_to_doc = &view.window_to_doc;
             job.window_rect = fill;
             job.start = start_point(view, fill, *p, 0, 0);
             job.source_top = static_cast<int16_t>(row * kTile);
             job.source_left = static_cast<int16_t>(col * kTile);
             job.piece = piece;
             job.buffer = buffer;
             job.band = band;
             job.zoom = c->view.zoom;
             // A hidden canvas shows the checkerboard, which is drawn without a source, so no tile
             // is loaded.
             if (hidden) {
               job.mode = combine_checkerboard;
               combine_tile_rows(job);
               return;
             }
             HeldTile tile(pixels, row, col);
             if (!tile.pixels()) return;
             job.source = tile.pixels();
             // With a current layer the tables go to that layer in the loop below, and the canvas
             // is copied unchanged.
             job.mode = tables && !c->current_layer ? combine_copy_lookup : combine_copy;
             combine_tile_rows(job);
           });

  // Layers from the bottom of the stack up; layers being dragged show at their new place.
  int16_t drag_v = 0, drag_h = 0;
  if (dynamic_layer_services().drag_offset) dynamic_layer_services().drag_offset(drag_v, drag_h);
  LayerWalker walker;
  walker.Init(&p->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if (item->flags & kItemHidden) continue;
    if (item->kind == kind_group) continue;
    // An item moves with the drag when it is selected itself or when the walker reports it as
    // effectively selected.
    const bool dragged = (drag_v || drag_h) && (item->selected || walker.effective_selected);
    const int16_t dv = dragged ? drag_v : 0, dh = dragged ? drag_h : 0;
    // The bounds are moved before clipping, so a dragged item is drawn where it now shows, even if
    // its stored place lies outside the band.
    const ShortRect extent = intersect(moved(item->bounds, dv, dh), o);
    if (empty(extent)) continue;
    if (item->kind == kind_shape || item->kind == kind_text) {
      if (interrupted) continue;
      FixedAffine to_band = band_mapping(view, band);
      // The offset is negated because it is added to the origin, which is subtracted from each
      // point. For a drag of 10 to the right the origin drops by 10, so point 50 maps to where 60
      // did.
      if (dragged)
        fixed_affine_pretranslate(to_band, FixedPoint{-(static_cast<int32_t>(dh) << 16),
                                                      -(static_cast<int32_t>(dv) << 16)});
      CompositorServices& s = compositor_services();
      const int16_t rows = static_cast<int16_t>(band_rows), width = static_cast<int16_t>(band_width);
      if (item->kind == kind_shape && s.draw_shape_into_buffer) {
        // The two flag bits are independent: a shape may get either pass or both, with pass 1
        // drawn over pass 0.
        if (item->flags & 0x2) s.draw_shape_into_buffer(item, to_band, 0, buffer, rows, width);
        if (item->flags & 0x4) s.draw_shape_into_buffer(item, to_band, 1, buffer, rows, width);
      } else if (item->kind == kind_text && s.render_text_to_buffer) {
        s.render_text_to_buffer(item, to_band, buffer, rows, width);
      }
      continue;
    }
    picture* e = dynamic_cast<picture*>(item);
    if (!e) continue;
    layer* el = dynamic_cast<layer*>(e);
    // Done once for each layer, before its walk, because the tiles below are combined under these
    // settings.
    setup_combine(e);
    IPictureDatabase* db = e->plane_database(plane_colour);
    const int16_t pos_v = static_cast<int16_t>(e->origin_v + dv);
    const int16_t pos_h = static_cast<int16_t>(e->origin_h + dh);
    // From document to picture coordinates, including any drag; the walk adds the same position
    // back when it maps to the window.
    const ShortRect local = moved(extent, static_cast<int16_t>(-pos_v), static_cast<int16_t>(-pos_h));
    // A layer piece must stay inside the canvas once placed.
    const ShortRect inside = moved(canvas_area, static_cast<int16_t>(-pos_v), static_cast<int16_t>(-pos_h));
    walk.run(local, e->height, e->width, inside, pos_v, pos_h, false,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               HeldTile tile(db, row, col);
               if (!tile.pixels()) return;
               TileCombineJob job;
               // Only the current layer goes through the lookup tables; the others are combined as
               // stored.
               job.mode = tables && c->current_layer == e ? combine_lookup : combine_masked;
               job.window_to_doc = &view.window_to_doc;
               job.window_rect = fill;
               job.start = start_point(view, fill, *e, pos_v, pos_h);
               job.source = tile.pixels();
               job.source_top = static_cast<int16_t>(row * kTile);
               job.source_left = static_cast<int16_t>(col * kTile);
               job.piece = piece;
               job.buffer = buffer;
               job.band = band;
               job.scratch = scratch_rows.rows[0];
               job.zoom = c->view.zoom;
               // The mask stays null for a picture that is not a layer or when the hook is unset.
               if (el && compositor_services().layer_mask_block)
                 job.mask = compositor_services().layer_mask_block(el, row, col);
               combine_tile_rows(job);
             });
  }
  return interrupted;
}

bool composite_depth_band(canvas* c, uint32_t* depth, const ShortRect& chunk,
                          const ViewTransform& identity, bool interrupted, TbxRgnHandle pending,
                          picture* p) {
  if (!c || !depth || !p) return interrupted;
  // Uses the same shared scratch rows as the colour band, but asks for twice the length.
  if (scratch_rows.capacity < kDepthScratch && !alloc_scratch_rows(kDepthScratch)) return true;
  const int32_t width = chunk.right - chunk.left;
  if (!interrupted)
    std::fill(depth, depth + static_cast<ptrdiff_t>(chunk.bottom - chunk.top) * width, kEmptyDepth);
  const ShortRect o = intersect(window_rect_to_doc_rect(identity, chunk), c->bounds);
  if (empty(o)) return interrupted;
  // The drawing region is not tested here, so pieces outside it are drawn as well; only skipped
  // pieces are cut to it.
  TileWalk walk{identity, chunk, pending, interrupted, false};
  const bool hidden = (p->flags & kItemHidden) != 0;
  IPictureDatabase* canvas_depth = p->plane_database(plane_depth);
  // A hidden canvas, or one without a depth plane, leaves the fill value in place for the layers
  // to combine with.
  if (!hidden && canvas_depth) {
    walk.run(o, c->height, c->width, c->bounds, 0, 0, true,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               HeldTile tile(canvas_depth, row, col);
               if (!tile.pixels()) return;
               TileCombineJob job;
               job.mode = combine_canvas_depth;
               job.window_to_doc = &identity.window_to_doc;
               job.window_rect = fill;
               job.start = start_point(identity, fill, *p, 0, 0);
               job.source = tile.pixels();
               job.source_top = static_cast<int16_t>(row * kTile);
               job.source_left = static_cast<int16_t>(col * kTile);
               job.piece = piece;
               job.buffer = depth;
               job.band = chunk;
               job.scratch = scratch_rows.rows[0];
               combine_tile_rows(job);
             });
  }
  LayerWalker walker;
  walker.Init(&p->children, true, true);
  for (cruiser* item = walker.Next(); item; item = walker.Next()) {
    if ((item->flags & kItemHidden) || item->kind == kind_group || item->kind == kind_text) continue;
    // Shapes contribute nothing to the depth rows.
    if (item->kind == kind_shape) continue;
    picture* e = dynamic_cast<picture*>(item);
    if (!e) continue;
    const ShortRect extent = intersect(e->bounds, o);
    if (empty(extent)) continue;
    IPictureDatabase* ddb = e->plane_database(plane_depth);
    // A layer without a valid depth plane changes nothing, and the depth below it stays.
    if (!ddb || !ddb->IsValid()) continue;
    layer* el = dynamic_cast<layer*>(e);
    const int16_t method = el ? el->depth_method : 0;
    // Set before the layer's walk, since every tile of that walk is combined by this method.
    depth_combine_setup(method);
    // Only method 3 reads colour. Otherwise the null database gives an empty HeldTile below, and
    // depth_colour stays null.
    IPictureDatabase* colour = method == 3 ? e->plane_database(plane_colour) : nullptr;
    const ShortRect local = moved(extent, static_cast<int16_t>(-e->origin_v),
                                  static_cast<int16_t>(-e->origin_h));
    const ShortRect inside = moved(c->bounds, static_cast<int16_t>(-e->origin_v),
                                   static_cast<int16_t>(-e->origin_h));
    walk.run(local, e->height, e->width, inside, e->origin_v, e->origin_h, false,
             [&](const ShortRect& piece, int16_t row, int16_t col, const ShortRect& fill) {
               HeldTile tile(ddb, row, col);
               if (!tile.pixels()) return;
               // The colour tile at the same row and column shares the depth tile's layout, so one
               // piece addresses both. Its absence does not stop the drawing, unlike that of the
               // depth tile.
               HeldTile colours(colour, row, col);
               TileCombineJob job;
               job.mode = combine_layer_depth;
               job.window_to_doc = &identity.window_to_doc;
               job.window_rect = fill;
               job.start = start_point(identity, fill, *e, e->origin_v, e->origin_h);
               job.source = tile.pixels();
               job.depth_colour = colours.pixels();
               job.source_top = static_cast<int16_t>(row * kTile);
               job.source_left = static_cast<int16_t>(col * kTile);
               job.piece = piece;
               job.buffer = depth;
               job.band = chunk;
               job.scratch = scratch_rows.rows[0];
               combine_tile_rows(job);
             });
  }
  return interrupted;
}

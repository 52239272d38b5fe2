/*
 * Makes documents and layers, empties and resizes the front document so that a file can be read
 * into it again, and keeps layer planes and bounds fitted to their paint. A layer's planes have
 * their own coordinates, and its origin added to these gives canvas coordinates; bounds are kept
 * in the latter, the mask and frame places in the former. Both fitting functions start from
 * content_tile_bounds: fit_layer_planes adds or drops whole tiles by it, while update_layer_bounds
 * narrows it down to pixels. The scratch tile maps at the end are shared by the whole program and
 * have to be made before use.
 */
#include "document/tree/canvas_creation.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/colour_statistics.h"
#include "document/layers/dynamic_layers.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "effects/impasto_surface.h"
#include "palettes/ThumbnailCache.h"
#include "PicDB/picture_database.h"
#include "QZCharset.h"
#include "rip.h"
#include "selection/channel_list.h"
#include "selection/frisket.h"
#include "selection/layer_masks.h"
#include "selection/marquee.h"
#include "selection/mask_channels.h"
#include "selection/select_none.h"
#include "selection/selection_outline.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "TbxPixMap.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_manager.h"
#include "windows/edit_area_registry.h"
#include "windows/view_settings.h"
#include "windows/view_zoom.h"

// The pixels pointer and the first map's base address name the same block, which is freed through
// pixels.
ScratchTileMaps scratch_tile_maps;
ITile* compositor_grabbed_tiles[4] = {nullptr, nullptr, nullptr, nullptr};

namespace {

// Colour pixels count as content by their top byte alone: with coverage 0 a pixel is empty
// whatever its colour bytes hold. The other planes are compared by their whole value.
constexpr uint32_t kCoverageMask = 0xFF000000;
constexpr uint32_t kWholeValueMask = 0xFFFFFFFF;
// The channel list's first row is named by this string.
constexpr int16_t kChannelNameList = 400;
constexpr int16_t kCanvasChannelName = 22;

void show_cursor(int16_t id) { set_cursor_by_id(id, 0); }

bool is_bounded_kind(const cruiser& item) {
  return item.kind == kind_image_layer || item.kind == kind_watercolour_layer ||
         item.kind == kind_liquid_ink_layer;
}

// Plane 0 made for the picture: a new database of width x height values, held by a new share.
bool install_new_plane(picture* owner, int16_t width, int16_t height, uint32_t fill) {
  IPictureDatabase* db = IRIP::CreatePictureDatabase(width, height, fill, tdt_pixel32, 0.0, 0.0);
  if (!db) return false;
  // A database that was made but is not valid has no holder yet, so it is deleted here.
  if (!db->IsValid()) {
    delete db;
    return false;
  }
  return owner->planes[plane_colour].adopt(db, owner);
}

void make_first_channel_row(canvas* c) {
  std::wstring name;
  get_indexed_wstring(name, kChannelNameList, kCanvasChannelName);
  // The channel list keeps its row names in the system code page.
  ChannelEntry* row = new_channel_entry(c, c, kChannelEntryCanvas, w_to_mb(name), nullptr);
  // Without a row the canvas is still usable, so a failure here does not stop the caller.
  if (row) select_channel(c, row);
}

// Tiles a side gains (positive) or loses (negative) so that the planes reach 50 to 289 pixels
// beyond the reference edge; only content-free tiles are dropped.
int16_t side_tile_change(int32_t extent, int32_t free_tiles) {
  // Short of the margin, the missing pixels are rounded up to whole tiles: one pixel short already
  // adds one tile. The free tiles play no part in growing.
  if (extent < kLayerMargin) {
    int32_t n = (kLayerMargin - extent + RIP::kTileSide - 1) / RIP::kTileSide;
    return static_cast<int16_t>(std::max<int32_t>(1, n));
  }
  // Only what reaches past the slack is given up, again rounded up to whole tiles but never more
  // than the free ones: with an excess of three tiles and two of them free, the result is -2.
  int32_t k = extent <= kLayerSlack ? 0 : (extent - kLayerSlack + RIP::kTileSide - 1) / RIP::kTileSide;
  return static_cast<int16_t>(-std::min(k, std::max<int32_t>(0, free_tiles)));
}

bool plane_valid(const picture* p, int16_t plane) {
  IPictureDatabase* db = p->plane_database(plane);
  return db && db->IsValid();
}

bool same_rect(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// std::clamp is undefined when the upper limit lies below the lower, so the upper one is raised
// first: limits 0 and -3 give 0.
int16_t clamp16(int32_t v, int32_t lo, int32_t hi) {
  return static_cast<int16_t>(std::clamp(v, lo, std::max(lo, hi)));
}

}  // namespace

// ---- Canvases ----------------------------------------------------------------------------

canvas* create_canvas(int16_t height, int16_t width, const std::string& path, uint32_t paper,
                      bool busy) {
  // Sides from 1 to kMaxCanvasSide are accepted; anything else returns null before something is
  // made.
  if (height < 1 || height > kMaxCanvasSide || width < 1 || width > kMaxCanvasSide) return nullptr;
  if (busy) show_cursor(kBusyCursor);
  canvas* c = new (std::nothrow) canvas;
  if (!c) return nullptr;
  c->port = nullptr;
  c->height = height;
  c->width = width;
  c->bounds = ShortRect{0, 0, height, width};
  c->layout_words[7] = 1;
  if (!install_new_plane(c, width, height, paper)) {
    release_cruiser(c);
    show_cursor(kRestoreCursor);
    return nullptr;
  }
  // Set only once the plane is in place, because the canvas destructor uses it to tell a finished
  // document from one that has little to release.
  c->is_canvas = 1;
  c->view.zoomExponent = 0;
  c->geometry_switch = 0;
  c->geometry_word = 0;
  // A starting view at zoom 1 without rotation: the view centre 200, 200 is the middle of the
  // rectangle, and the rotation is the identity matrix in 16.16.
  c->view.viewRect = ShortRect{100, 100, 300, 300};
  c->view.viewCentre = FixedPoint{200 * 0x10000, 200 * 0x10000};
  c->view.zoom = 0x10000;
  c->view.docCentre = FixedPoint{(width / 2) * 0x10000, (height / 2) * 0x10000};
  c->view.rotation[0] = 0x10000;
  c->view.rotation[1] = 0;
  c->view.rotation[2] = 0;
  c->view.rotation[3] = 0x10000;
  // The transform built by the constructor predates these values, so it is built again.
  c->build_view();

  // The path must be split first: the name shown for the canvas is the file name that set_path
  // leaves.
  c->set_path(path);
  c->name = c->file_name;

  // With no current layer the canvas itself is current, so it starts out selected.
  c->selected = 1;
  c->current_layer = nullptr;
  std::fill(std::begin(c->transform_bytes), std::end(c->transform_bytes), 0);
  c->native_option = 0;
  c->in_frame_stack = 0;
  c->header_word_a = 256;
  c->header_word_b = 7;
  c->resolution = 72.0f;
  const int16_t unit = default_unit_code();
  c->resolution_units[1] = c->resolution_units[2] = unit;
  c->resolution_units[3] = 1;

  void* ruler_block = tbx_alloc_block(sizeof(RulerRecord));
  void* guide_block = tbx_alloc_block(sizeof(GuideSet));
  // Neither block belongs to the canvas yet, so releasing the canvas would not free the one that
  // was obtained.
  if (!ruler_block || !guide_block) {
    if (ruler_block) tbx_free_block(ruler_block);
    if (guide_block) tbx_free_block(guide_block);
    release_cruiser(c);
    show_cursor(kRestoreCursor);
    return nullptr;
  }
  // The records are constructed inside the allocated blocks, which gives them their default
  // values; raw blocks would hold none.
  c->rulers = new (ruler_block) RulerRecord;
  c->guides = new (guide_block) GuideSet;
  // Both guide lists must be empty rings before a guide is added or the lists are walked.
  list_head_init(c->guides->vertical);
  list_head_init(c->guides->horizontal);

  init_colour_statistics(c->statistics_lists);
  make_first_channel_row(c);

  c->thumbnails = ThumbnailCache::Create(c);
  c->geometry_object = nullptr;
  c->window = nullptr;
  return c;
}

// Works on the front document in three stages: the contents go if the size changes or force is
// set, the plane is replaced if the size changes, and the channel list is rebuilt in either case.
// With the same size and no force, the layers and pixels stay.
canvas* reset_canvas_picture(int16_t height, int16_t width, bool force) {
  canvas* c = current_canvas;
  if (!c) return nullptr;
  // The undo and redo steps stay: a revert can still be given up (the artist cancelling the
  // profile question), and the open that reads the file into the document ends them once it has.
  const bool resized = height != c->height || width != c->width;
  if (resized || force) {
    clear_marquee_switch(c);
    free_frisket_list(c->frisket_list);
    while (!list_head_empty(c->blocks)) {
      ListNode* block = c->blocks.next;
      // Unlinked before it is freed, so that the ring never leads into released memory; the link
      // is at the start of the block, so its address is the block's.
      list_unlink(*block);
      tbx_free_block(block);
    }
    list_head_init(c->blocks);
    c->set_current_layer(nullptr);
    // set_current_layer may be refused by the tool in use, so the pointer is cleared directly as
    // well; otherwise it could name a layer released just below.
    c->current_layer = nullptr;
    while (!list_head_empty(c->children)) {
      ListNode* node = c->children.next;
      list_unlink(*node);
      release_cruiser(cruiser::from_link(node));
    }
    free_channel_list(c);
    free_colour_statistics(c->statistics_lists);
    select_none(c);
  }
  if (resized) {
    show_cursor(kBusyCursor);
    IPictureDatabase* model = c->plane_database(plane_colour);
    // The old plane serves as the model for the new one; without it a plain database filled with
    // the empty layer pixel is made. The engine takes width before height, the reverse of this
    // function.
    IPictureDatabase* fresh =
        model ? IRIP::CreatePictureDatabase(width, height, model)
              : IRIP::CreatePictureDatabase(width, height, kEmptyLayerPixel, tdt_pixel32, 0.0, 0.0);
    if (fresh && !fresh->IsValid()) {
      delete fresh;
      fresh = nullptr;
    }
    // The new plane is held apart until it is known to be good. If it fails, the canvas keeps its
    // old plane, size and bounds, which still agree with one another.
    picture_database replacement;
    if (!fresh || !replacement.adopt(fresh, c)) {
      show_cursor(kRestoreCursor);
      error_alert(kAlertNoMemory);
      return nullptr;
    }
    c->planes[plane_colour] = std::move(replacement);
    // Noted before the release, which clears the share. The depth plane has the old size, so it is
    // made afresh, and only after height and width are set.
    const bool had_depth = c->planes[plane_depth].share != nullptr;
    c->planes[plane_depth].release();
    c->height = height;
    c->width = width;
    c->bounds = ShortRect{0, 0, height, width};
    if (had_depth) ensure_depth_database(c);
    // The zoom value does not change, but it is applied again now that the canvas has another
    // size.
    set_view_zoom(c->view.zoom, edit_area_of(c), false, nullptr);
    show_cursor(kRestoreCursor);
  }
  c->layout_words[7] = 1;
  free_channel_entries(c);
  list_head_init(c->mask_channels);
  make_first_channel_row(c);
  return c;
}

// ---- Layers ------------------------------------------------------------------------------

layer* create_layer(int16_t height, int16_t width, uint32_t fill) {
  layer* l = new (std::nothrow) layer;
  if (!l) return nullptr;
  if (!init_layer(l, height, width, fill)) {
    release_cruiser(l);
    return nullptr;
  }
  return l;
}

// The lists are started as empty without freeing what they may hold, so the target should be a
// layer that owns nothing yet. The cursor is restored whether or not the plane could be made.
layer* init_layer(layer* target, int16_t height, int16_t width, uint32_t fill) {
  if (!target || height <= 0 || width <= 0) return nullptr;
  show_cursor(kBusyCursor);
  target->height = height;
  target->width = width;
  list_head_init(target->frisket_list);
  list_head_init(target->blocks);
  list_head_init(target->children);
  list_head_init(target->mask_channels);
  target->is_canvas = 0;
  const bool made = install_new_plane(target, width, height, fill);
  target->resolution = 72.0f;
  target->size_units[0] = 0;
  target->size_units[1] = 2;
  target->size_units[2] = 2;
  target->size_units[3] = 1;
  show_cursor(kRestoreCursor);
  return made ? target : nullptr;
}

layer* create_layer_for_rect(canvas* owner, const ShortRect& rect, uint32_t fill) {
  if (!owner) {
    return create_layer(static_cast<int16_t>(rect.bottom - rect.top),
                        static_cast<int16_t>(rect.right - rect.left), fill);
  }
  // The plane covers both the rectangle and the canvas, with the margin on each side. The sums are
  // made in 32 bits so that a size past the 16-bit range is refused and not wrapped.
  const ShortRect& b = owner->bounds;
  const int32_t top = std::min<int32_t>(rect.top, b.top) - kLayerMargin;
  const int32_t left = std::min<int32_t>(rect.left, b.left) - kLayerMargin;
  const int32_t bottom = std::max<int32_t>(rect.bottom, b.bottom) + kLayerMargin;
  const int32_t right = std::max<int32_t>(rect.right, b.right) + kLayerMargin;
  if (bottom - top > INT16_MAX || right - left > INT16_MAX) return nullptr;
  layer* l = create_layer(static_cast<int16_t>(bottom - top), static_cast<int16_t>(right - left), fill);
  if (!l) return nullptr;
  l->framed = 1;
  // The frame is where the rectangle's corner lies inside the plane. With left 40 the plane starts
  // one margin before the canvas edge, so the corner is 40 plus the margin in; with left -30 the
  // plane starts one margin before the rectangle, so it is the margin alone.
  l->frame_h = static_cast<int16_t>(std::max<int16_t>(0, rect.left) + kLayerMargin);
  l->frame_v = static_cast<int16_t>(std::max<int16_t>(0, rect.top) + kLayerMargin);
  IPictureDatabase* db = l->plane_database(plane_colour);
  // The layer takes the full size of its tiles, since later fits add and drop whole tiles and
  // count from this size.
  l->height = static_cast<int16_t>(db->GetYTiles() * RIP::kTileSide);
  l->width = static_cast<int16_t>(db->GetXTiles() * RIP::kTileSide);
  return l;
}

// ---- Fitting planes and bounds --------------------------------------------------------------

namespace {

// A watercolour layer's second plane is its water.
bool holds_water(const picture& p) { return p.kind == kind_watercolour_layer; }

}  // namespace

void fit_picture_to_canvas(picture* target) {
  if (!current_canvas || !target) return;
  if (layer* l = dynamic_cast<layer*>(target))
    fit_layer_planes(l, current_canvas->height, current_canvas->width);
}

// Results are tile indexes, with the last row and column included. They are the union over the
// planes that can hold paint, and stay untouched when there is none. An absent or invalid plane
// adds nothing.
bool content_tile_bounds(picture* target, int32_t& top, int32_t& left, int32_t& bottom,
                         int32_t& right) {
  bool any = false;
  auto unite = [&](int16_t plane, uint32_t mask) {
    if (!plane_valid(target, plane)) return;
    int32_t t, l, b, r;
    if (!target->plane_database(plane)->FindDatabaseTileBounds(t, l, b, r, mask)) return;
    if (!any) {
      top = t, left = l, bottom = b, right = r;
      any = true;
      return;
    }
    top = std::min(top, t), left = std::min(left, l);
    bottom = std::max(bottom, b), right = std::max(right, r);
  };
  unite(plane_colour, kCoverageMask);
  unite(plane_depth, kWholeValueMask);
  unite(plane_wet_1, kWholeValueMask);
  // Clear water holds no pigment but is paint all the same: it spreads and carries pigment.
  if (holds_water(*target)) unite(plane_extra, kWholeValueMask);
  return any;
}

// On entry r is the area to search, in plane coordinates; on success it is the tightest rectangle
// around the content, with bottom and right just past it. On false r is unchanged. Paint on rows
// 10 to 19 gives top 10 and bottom 20.
bool exact_content_bounds(IPictureDatabase* db, uint32_t mask, ShortRect& r) {
  if (!db || r.bottom <= r.top || r.right <= r.left) return false;
  // Empty means equal to the database's constant value under the mask, which need not be zero.
  const uint32_t empty = db->GetConstValue() & mask;
  // One buffer serves both rows and columns, so it is sized for the longer side.
  std::vector<uint32_t> line(static_cast<size_t>(std::max(r.bottom - r.top, r.right - r.left)));
  auto row_has = [&](int16_t y) {
    const int16_t n = static_cast<int16_t>(r.right - r.left);
    db->pb_get(y, r.left, n, line.data());
    for (int16_t i = 0; i < n; ++i)
      if ((line[i] & mask) != empty) return true;
    return false;
  };
  int16_t top = r.top;
  while (top < r.bottom && !row_has(top)) ++top;
  if (top == r.bottom) return false;
  // The top row is known to hold content, so the search stops there without reading it again.
  int16_t bottom = r.bottom;
  while (bottom - 1 > top && !row_has(static_cast<int16_t>(bottom - 1))) --bottom;
  // Reads only between the top and bottom found above, so it may not be used before both are
  // settled.
  auto column_has = [&](int16_t x) {
    const int16_t n = static_cast<int16_t>(bottom - top);
    db->pb_get_column(top, x, n, line.data());
    for (int16_t i = 0; i < n; ++i)
      if ((line[i] & mask) != empty) return true;
    return false;
  };
  int16_t left = r.left;
  while (left < r.right && !column_has(left)) ++left;
  int16_t right = r.right;
  while (right - 1 > left && !column_has(static_cast<int16_t>(right - 1))) --right;
  r = ShortRect{top, left, bottom, right};
  return true;
}

void fit_layer_planes(layer* l, int16_t height, int16_t width) {
  if (!l || !is_bounded_kind(*l) || !l->framed) return;
  if (l->kind == kind_image_layer && l->transform_state > 0) return;
  IPictureDatabase* db = l->plane_database(plane_colour);
  if (!db || !db->IsValid()) return;
  // The place of the bounds inside the plane. It is refreshed even when no tile has to change.
  l->frame_h = static_cast<int16_t>(l->bounds.left - l->origin_h);
  l->frame_v = static_cast<int16_t>(l->bounds.top - l->origin_v);

  const int32_t rows = db->GetYTiles(), cols = db->GetXTiles();
  int32_t first_row, first_col, last_row, last_col;
  if (!content_tile_bounds(l, first_row, first_col, last_row, last_col)) {
    // Without paint, each side counts all tiles but one as free.
    first_row = rows - 1, first_col = cols - 1;
    last_row = 0, last_col = 0;
  }
  // Each first argument is how far the plane reaches past that canvas edge. A plane 1000 high at
  // origin -100 on an 800 high canvas reaches 100 above it and 1000 - 100 - 800 = 100 below.
  const int16_t top = side_tile_change(-l->origin_v, first_row);
  const int16_t left = side_tile_change(-l->origin_h, first_col);
  const int16_t bottom = side_tile_change(l->height + l->origin_v - height, rows - 1 - last_row);
  const int16_t right = side_tile_change(l->width + l->origin_h - width, cols - 1 - last_col);
  if (top == 0 && left == 0 && bottom == 0 && right == 0) return;
  // The colour plane goes first: if it cannot be resized, the layer's size, origin and other
  // planes stay as they were. The others then take the same change, so that a tile index means the
  // same place in each.
  if (!db->resize_database(top, left, bottom, right)) return;
  for (int16_t plane : {plane_extra, plane_wet_1, plane_wet_2, plane_depth})
    if (plane_valid(l, plane)) l->plane_database(plane)->resize_database(top, left, bottom, right);

  l->height = static_cast<int16_t>(l->height + RIP::kTileSide * (top + bottom));
  l->width = static_cast<int16_t>(l->width + RIP::kTileSide * (left + right));
  // Tiles added at the left or top push the content further into the plane. The origin moves back
  // by as much and the frame and mask places move forward, so everything stays put on the canvas.
  // Changes at the right and bottom shift nothing.
  if (left != 0 || top != 0) {
    const int16_t dh = static_cast<int16_t>(RIP::kTileSide * left), dv = static_cast<int16_t>(RIP::kTileSide * top);
    l->origin_h = static_cast<int16_t>(l->origin_h - dh);
    l->origin_v = static_cast<int16_t>(l->origin_v - dv);
    l->frame_h = static_cast<int16_t>(l->frame_h + dh);
    l->frame_v = static_cast<int16_t>(l->frame_v + dv);
    ShortRect& m = l->mask_bounds;
    // An empty mask rectangle marks no place and is not moved.
    if (m.bottom > m.top && m.right > m.left) {
      m.top = static_cast<int16_t>(m.top + dv), m.bottom = static_cast<int16_t>(m.bottom + dv);
      m.left = static_cast<int16_t>(m.left + dh), m.right = static_cast<int16_t>(m.right + dh);
    }
  }
  // The bounds are taken into plane coordinates, held within the new size and brought back, since
  // dropped tiles may have lain inside them.
  ShortRect& b = l->bounds;
  b.top = static_cast<int16_t>(clamp16(b.top - l->origin_v, 0, l->height) + l->origin_v);
  b.bottom = static_cast<int16_t>(clamp16(b.bottom - l->origin_v, 0, l->height) + l->origin_v);
  b.left = static_cast<int16_t>(clamp16(b.left - l->origin_h, 0, l->width) + l->origin_h);
  b.right = static_cast<int16_t>(clamp16(b.right - l->origin_h, 0, l->width) + l->origin_h);
}

// Finds the tiles with paint, narrows them to pixels plane by plane, and stores the result in
// canvas coordinates. The canvas itself and an image layer under a transform keep their bounds.
void update_layer_bounds(layer* l, bool keep_mask) {
  if (!l || !is_bounded_kind(*l) || l->is_canvas) return;
  if (l->kind == kind_image_layer && l->framed && l->transform_state > 0) return;
  const ShortRect canvas_bounds = current_canvas ? current_canvas->bounds : ShortRect{};
  if (!keep_mask) fit_layer_mask_to_layer(l, canvas_bounds);

  ShortRect r;
  bool found = false;
  int32_t tt, tl, tb, tr;
  if (content_tile_bounds(l, tt, tl, tb, tr)) {
    // The last tile is included, hence the + 1: tiles 1 to 2 cover the pixels from one tile side
    // up to three. The clamp holds this to the layer's own size.
    const ShortRect tiles{clamp16(tt * RIP::kTileSide, 0, l->height), clamp16(tl * RIP::kTileSide, 0, l->width),
                          clamp16((tb + 1) * RIP::kTileSide, 0, l->height),
                          clamp16((tr + 1) * RIP::kTileSide, 0, l->width)};
    auto scan = [&](int16_t plane, uint32_t mask) {
      if (!plane_valid(l, plane)) return;
      // Each plane starts from the full tile area, because the scan shrinks the rectangle it is
      // given; a shared one would hide paint lying outside the previous plane's content.
      ShortRect part = tiles;
      if (!exact_content_bounds(l->plane_database(plane), mask, part)) return;
      r = found ? tbx_united_rect(r, part) : part;
      found = true;
    };
    scan(plane_colour, kCoverageMask);
    scan(plane_depth, kWholeValueMask);
    scan(plane_wet_1, kWholeValueMask);
    if (holds_water(*l)) scan(plane_extra, kWholeValueMask);
  }
  // A layer without paint takes the canvas area as its bounds, as far as its plane reaches.
  if (!found) {
    r = ShortRect{clamp16(canvas_bounds.top - l->origin_v, 0, l->height),
                  clamp16(canvas_bounds.left - l->origin_h, 0, l->width),
                  clamp16(canvas_bounds.bottom - l->origin_v, 0, l->height),
                  clamp16(canvas_bounds.right - l->origin_h, 0, l->width)};
  }
  const ShortRect fresh{static_cast<int16_t>(r.top + l->origin_v),
                        static_cast<int16_t>(r.left + l->origin_h),
                        static_cast<int16_t>(r.bottom + l->origin_v),
                        static_cast<int16_t>(r.right + l->origin_h)};
  const ShortRect old = l->bounds;
  l->bounds = fresh;
  if (!same_rect(old, fresh) && current_canvas &&
      document_redraw_enabled()) {
    // The old area is included so that places the layer no longer covers are redrawn too.
    const ShortRect changed = tbx_united_rect(old, fresh);
    update_canvas_rect(current_canvas, nullptr, &changed, true, true);
  }
  // The first fit took in whatever move the caller made; these bounds only follow the content.
  // A caller keeping the mask gets it fitted here all the same: left on the old bounds, a later fit
  // would read content that shifted evenly as a move and carry the mask off its pixels.
  fit_layer_mask_to_content(l, canvas_bounds);
  l->bounds_pending = 0;
}

// Only sets the flag; the bounds keep their old values until update_layer_bounds runs and clears
// it.
void mark_layer_bounds_stale(picture* target) {
  auto* l = dynamic_cast<layer*>(target);
  if (l && !l->is_canvas && is_bounded_kind(*l)) l->bounds_pending = 1;
}

void fill_plane_edges(picture* target) {
  if (!target || !plane_valid(target, plane_colour)) return;
  // The top byte is forced to full below, so the surround is opaque whatever that byte was.
  const uint32_t around = surround_color();
  target->plane_database(plane_colour)
      ->FillExtraData(target->width, target->height, static_cast<int32_t>(around | 0xFF000000));
}

// ---- Scratch tiles --------------------------------------------------------------------------

bool make_scratch_tile_pixmaps() {
  // An earlier set goes first, so a repeated call does not leak it, and the shared record is
  // already empty if an allocation fails below.
  free_scratch_tile_pixmaps();
  void* block = tbx_alloc_block(RIP::kTileSide * RIP::kTileSide * 4);
  TbxPixMap* first = new (std::nothrow) TbxPixMap;
  TbxPixMap* second = new (std::nothrow) TbxPixMap;
  // The three pieces are of use only together, so if one is missing the others are released.
  if (!block || !first || !second) {
    if (block) tbx_free_block(block);
    delete first;
    delete second;
    return false;
  }
  first->baseAddr = block;
  first->bounds = ShortRect{0, 0, static_cast<int16_t>(RIP::kTileSide), static_cast<int16_t>(RIP::kTileSide)};
  first->rowBytes = static_cast<uint16_t>((RIP::kTileSide * 4) | 0x8000);
  // The second map gets no pixels here, only the high bit of rowBytes that the first one carries
  // beside its row length.
  second->rowBytes = 0x8000;
  scratch_tile_maps.pixels = static_cast<uint32_t*>(block);
  scratch_tile_maps.maps[0] = first;
  scratch_tile_maps.maps[1] = second;
  return true;
}

void free_scratch_tile_pixmaps() {
  if (scratch_tile_maps.pixels) tbx_free_block(scratch_tile_maps.pixels);
  delete scratch_tile_maps.maps[0];
  delete scratch_tile_maps.maps[1];
  // With the record emptied, a second call finds nothing left to free.
  scratch_tile_maps = ScratchTileMaps{};
}

void release_scratch_tiles() {
  // The slots are taken by reference so that each is cleared after its tile is given back;
  // otherwise the next call would release the same tile again.
  for (ITile*& tile : compositor_grabbed_tiles) {
    if (tile) ITileManager::instance().ungrab_tile(tile);
    tile = nullptr;
  }
}

/*
 * Paints mosaic tiles into the colour plane one at a time: the rasteriser leaves a tile's coverage
 * in the top byte of the coverage plane, the blend mixes tile and grout colour by it, and the
 * coverage is wiped before the next tile. Rendering into a mask takes the same path but gathers
 * the coverage instead of the colour. Single tiles are painted into current_canvas, so
 * render_mosaic_rect sets that for the length of a repaint. Grout outlines are also made and
 * repaired here, and the mosaic lists freed.
 */
#include "effects/mosaic/mosaic_render.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/tree/MaskChannel.h"
#include "document/undo/tile_loss_watch.h"
#include "document/tree/MosaicTile.h"
#include "effects/mosaic/mosaic_laying.h"
#include "effects/mosaic/mosaic_model.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/tile_outlines/outline_offsetting.h"
#include "effects/tile_outlines/tile_outline.h"
#include "effects/tile_outlines/tile_rasteriser.h"
#include "effects/vlr/vlr_pool.h"
#include "PicDB/picture_database.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/mask_channels.h"

namespace {

constexpr uint32_t kTopByte = 0xFF000000u;
constexpr uint32_t kColourBits = 0x00FFFFFFu;
constexpr int16_t kCoveragePlane = 4;
constexpr int16_t kRepaintTitle = 469;
constexpr int16_t kMaskTitle = 470;
constexpr int16_t kMaskNameList = 400;
constexpr int16_t kMaskName = 100;
constexpr int16_t kNoChannelMessage = 591;
constexpr uint16_t kMaskShownFully = 0xFFFF;

// Rounds a 16.16 value up: 2.5 gives 3 and 2.0 stays 2. The sum is 64-bit because adding 0xFFFF
// near the top of the range would overflow.
int32_t ceil_pixel(int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 0xFFFF) >> 16); }

// Rectangles that do not overlap give one with its sides crossed, which empty() recognises; test
// the result before taking a width from it.
ShortRect meet(const ShortRect& a, const ShortRect& b) {
  return ShortRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                   std::min(a.right, b.right)};
}

bool empty(const ShortRect& r) { return r.bottom <= r.top || r.right <= r.left; }

// The next link is taken before fn runs, so fn may unlink or free its own tile, but not the one
// after it.
template <typename Fn>
void each_tile(canvas* c, Fn fn) {
  if (!c->mosaic_tiles.next) return;
  for (ListNode* n = c->mosaic_tiles.next; n != &c->mosaic_tiles;) {
    ListNode* next = n->next;
    fn(mosaic_tile_from_link(n));
    n = next;
  }
}

int32_t tile_count(canvas* c) {
  int32_t n = 0;
  each_tile(c, [&n](MosaicTile*) { ++n; });
  return n;
}

// Scales j of n to 16 bits, so 3 of 4 gives 49152. The cap keeps j equal to n from wrapping to 0,
// and an n of 0 divides by 1.
uint16_t progress_of(int32_t j, int32_t n) {
  return static_cast<uint16_t>(std::min<int64_t>(int64_t{j} * 65536 / std::max(n, 1), 0xFFFF));
}

// The coverage plane's top byte back to uncovered over the rectangle, its low bytes kept.
bool uncover(IPictureDatabase* cover, const ShortRect& r) {
  // With no plane or no area there is nothing to wipe, which counts as success; false means that
  // the row buffer could not be had.
  if (!cover || empty(r)) return true;
  const auto n = static_cast<int16_t>(r.right - r.left);
  uint32_t* row = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
  if (!row) return false;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    cover->pb_get(y, r.left, n, row);
    for (int16_t k = 0; k < n; ++k) row[k] |= kTopByte;
    cover->pb_put(y, r.left, n, row);
  }
  delete[] row;
  return true;
}

// The difference is signed because a tile may be darker than the grout: from 200 towards 0 with k
// 128 the step is -100, giving 100. k runs from 0, all grout, to 255, all tile.
uint32_t blend_channel(uint32_t g, uint32_t c, uint32_t k) {
  const int32_t d = static_cast<int32_t>(c) - static_cast<int32_t>(g);
  return static_cast<uint32_t>(static_cast<int32_t>(g) + static_cast<int32_t>(k) * d / 255);
}

// The tile's colour over the grout by how much of the pixel it covers (h: 255 minus coverage).
uint32_t blend_pixel(uint32_t pixel, uint32_t tile, uint32_t grout, uint32_t h) {
  // Pixels the tile does not touch keep what earlier tiles put there. A partly covered pixel is
  // mixed from the grout and not from its present colour, so painting the same tile twice gives
  // the same edge.
  if (h == 255) return pixel;
  if (h == 0) return (pixel & kTopByte) | (tile & kColourBits);
  const uint32_t k = 255 - h;
  uint32_t out = pixel & kTopByte;
  for (int shift : {16, 8, 0}) out |= blend_channel(grout >> shift & 0xFF, tile >> shift & 0xFF, k) << shift;
  return out;
}

// Sets up the rasteriser for the canvas when it is not, and releases it again at the end.
struct RasteriserForCanvas {
  bool made_here = false;
  explicit RasteriserForCanvas(canvas* c) {
    // Buffers that already fit belong to someone further out and are left for them to free;
    // made_here is set just for those allocated by this object.
    if (!tile_render_buffers_fit(c)) made_here = alloc_tile_render_buffers(c);
  }
  ~RasteriserForCanvas() {
    if (made_here) free_tile_render_buffers();
  }
  RasteriserForCanvas(const RasteriserForCanvas&) = delete;
  RasteriserForCanvas& operator=(const RasteriserForCanvas&) = delete;
};

}  // namespace

// Rectangles that merely share an edge count as meeting.
bool long_rects_meet(const LongRect& a, const LongRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void unite_long_rect(const LongRect& a, LongRect* into) {
  into->left = std::min(into->left, a.left);
  into->top = std::min(into->top, a.top);
  into->right = std::max(into->right, a.right);
  into->bottom = std::max(into->bottom, a.bottom);
}

// The clip limits the colour written, not the wiping of coverage. False means that memory for the
// rows ran out, in which case the colour may be missing or coverage may be left behind.
bool blend_rasterised_tile(canvas* c, const MosaicTile& tile, const ShortRect& tile_rect, const ShortRect& clip) {
  IPictureDatabase* pixels = c->planes[plane_colour].database();
  IPictureDatabase* cover = c->planes[kCoveragePlane].database();
  const ShortRect r = meet(tile_rect, clip);
  bool rows_had = true;
  if (pixels && cover && !empty(r)) {
    const auto n = static_cast<int16_t>(r.right - r.left);
    std::vector<uint32_t> colour_row, cover_row;
    try {
      colour_row.resize(static_cast<size_t>(n));
      cover_row.resize(static_cast<size_t>(n));
    } catch (const std::bad_alloc&) {
      rows_had = false;
    }
    if (rows_had) {
      const uint32_t grout = c->paper_colour;
      for (int16_t y = r.top; y < r.bottom; ++y) {
        pixels->pb_get(y, r.left, n, colour_row.data());
        cover->pb_get(y, r.left, n, cover_row.data());
        for (int16_t k = 0; k < n; ++k) colour_row[k] = blend_pixel(colour_row[k], tile.colour, grout, cover_row[k] >> 24);
        pixels->pb_put(y, r.left, n, colour_row.data());
      }
    }
  }
  // The wipe stands first so that it runs even when the colour rows could not be had. It covers
  // the tile's whole rectangle, because coverage left outside the clip would show up in the next
  // tile painted there.
  return uncover(cover, tile_rect) && rows_had;
}

// Paints into current_canvas, which the caller must have set, and leaves the canvas's views to be
// updated by the caller.
void render_mosaic_tile(MosaicTile* tile, const ShortRect& clip) {
  canvas* c = current_canvas;
  if (!c || !tile || !tile->outline) return;
  ShortRect rect{};
  if (!render_tile_outline(c, tile->outline, &rect) || empty(rect)) return;
  blend_rasterised_tile(c, *tile, rect, clip);
}

void render_mosaic_rect(canvas* c, const LongRect& r, bool show_progress) {
  if (!c) return;
  // Rectangles wholly off the canvas go out here, before the sides are narrowed to 16 bits.
  if (r.bottom <= 0 || r.right <= 0 || (r.top >> 16) >= c->height || (r.left >> 16) >= c->width) return;
  // The area grows outwards to whole pixels: a left side of 2.5 becomes 2 and a right side of 7.25
  // becomes 8.
  const ShortRect area{static_cast<int16_t>(std::max(0, r.top >> 16)), static_cast<int16_t>(std::max(0, r.left >> 16)),
                       static_cast<int16_t>(std::min<int32_t>(c->height, ceil_pixel(r.bottom))),
                       static_cast<int16_t>(std::min<int32_t>(c->width, ceil_pixel(r.right)))};
  IPictureDatabase* pixels = c->planes[plane_colour].database();
  if (!pixels || empty(area)) return;
  // Tiles played back from a script, or restored by undo, may reach a canvas that never had
  // its coverage plane.
  if (!c->planes[kCoveragePlane].in_use() && !ensure_mosaic_coverage_plane(c)) return;
  // Taken from the rounded area and not from r, since whole pixels are cleared to grout and a tile
  // that reaches just the added part must be painted again too.
  const LongRect clip{area.left * 65536, area.top * 65536, area.right * 65536, area.bottom * 65536};
  const auto n = static_cast<int16_t>(area.right - area.left);
  uint32_t* row = new (std::nothrow) uint32_t[static_cast<size_t>(n)];
  if (!row) return;
  // render_mosaic_tile works on current_canvas, so c stands in for it until the repaint ends. A
  // return added in between would have to put the old canvas back and free the row.
  canvas* saved = current_canvas;
  current_canvas = c;
  {
    RasteriserForCanvas rasteriser(c);
    for (int16_t y = area.top; y < area.bottom; ++y) {
      pixels->pb_get(y, area.left, n, row);
      // Goes back to bare grout with the top byte kept; the tiles are then painted in list order,
      // so a later tile lies over an earlier one.
      for (int16_t k = 0; k < n; ++k) row[k] = (row[k] & kTopByte) | (c->paper_colour & kColourBits);
      pixels->pb_put(y, area.left, n, row);
    }
    if (show_progress) begin_titled_progress(1, kRepaintTitle);
    const int32_t total = show_progress ? tile_count(c) : 0;
    int32_t j = 0;
    each_tile(c, [&](MosaicTile* t) {
      if (t->outline && long_rects_meet(t->outline->bounds, clip)) render_mosaic_tile(t, area);
      // A repaint is not left half done: the abort is only offered.
      if (show_progress) set_progress(progress_of(j, total), true);
      ++j;
    });
    if (show_progress) end_progress();
  }
  current_canvas = saved;
  delete[] row;
  update_canvas_area(c, area);
}

void render_whole_mosaic(canvas* c, bool show_progress) {
  if (!c) return;
  // The widest 16-bit size still fits: 32767 * 65536 is 2147418112, just below the 32-bit limit.
  render_mosaic_rect(c, LongRect{0, 0, c->width * 65536, c->height * 65536}, show_progress);
}

bool render_tiles_into_mask(canvas* c) {
  if (!c) return false;
  // Made before the channel is added, so that it spans the whole operation. The tiles it watches
  // are the tile engine's, which hold picture rows, not the mosaic's.
  const TileLossWatch watch(c);
  const std::string name = indexed_string(kMaskNameList, kMaskName);
  unsigned char pname[256] = {};
  // A length byte followed by the characters, with the name cut at 63.
  pname[0] = static_cast<unsigned char>(std::min<size_t>(name.size(), 63));
  std::copy_n(name.begin(), pname[0], pname + 1);
  ChannelEntry* entry = add_canvas_channel(c, pname);
  MaskChannel* mask = entry ? entry->mask : nullptr;
  if (!mask) {
    error_alert(kNoChannelMessage);
    return false;
  }
  mask->overlay_opacity = kMaskShownFully;
  rebuild_channels_list();
  set_document_changed(c->document_changed, true);
  update_menu_state();
  IPictureDatabase* db = mask->mask_plane.database();
  IPictureDatabase* cover = c->planes[kCoveragePlane].database();
  if (!db || !cover) return true;
  const ShortRect whole{0, 0, c->height, c->width};
  RasteriserForCanvas rasteriser(c);
  std::vector<uint32_t> mask_row, cover_row;
  begin_titled_progress(1, kMaskTitle);
  const int32_t total = tile_count(c);
  int32_t j = 0;
  each_tile(c, [&](MosaicTile* t) {
    ShortRect rect{};
    if (t->outline && render_tile_outline(c, t->outline, &rect) && !empty(rect)) {
      const ShortRect r = meet(rect, whole);
      if (!empty(r)) {
        const auto n = static_cast<int16_t>(r.right - r.left);
        mask_row.resize(static_cast<size_t>(n));
        cover_row.resize(static_cast<size_t>(n));
        for (int16_t y = r.top; y < r.bottom; ++y) {
          db->pb_get_mask(y, r.left, n, mask_row.data(), 0, false);
          cover->pb_get(y, r.left, n, cover_row.data());
          for (int16_t k = 0; k < n; ++k) {
            const uint32_t h = cover_row[k] >> 24, m = mask_row[k] & 0xFF;
            // Full coverage sets the mask to 255; partial coverage fills that share of what is
            // still open. With m 100 and h 155 the mask becomes 100 + 100 * 155 / 255 = 160, so
            // neighbouring tiles add up without passing 255.
            if (h == 0) mask_row[k] = 255;
            else if (h != 255) mask_row[k] = m + (255 - h) * (255 - m) / 255;
          }
          db->pb_put_mask(y, r.left, n, mask_row.data(), 0, false);
        }
      }
      // Wipes the tile's full rectangle and not the part on the canvas, and does so before the
      // next tile is rasterised, which would otherwise pick up this one's coverage.
      uncover(cover, rect);
    }
    // The answer is not used, so a wish to stop does not end the loop. Tiles without an outline
    // are counted too, in step with total.
    set_progress(progress_of(j++, total), true);
  });
  end_progress();
  // A mask holding only some rows of the tiles' coverage is no mask of the tiles: it goes again.
  if (!watch.tiles_lost()) return true;
  // The channel list was made again since the channel was added, so its entry is found anew.
  if (ChannelEntry* now = channel_entry_of_mask(c, mask)) discard_canvas_channel(c, now);
  else remove_mask_channel(c, mask);
  rebuild_channels_list();
  watch.take_back_if_lost();
  update_menu_state();
  return false;
}

// With keep_top_bytes the rows are read first and just their colour bits replaced; without it the
// whole paper colour goes in, top byte included. When the row cannot be had, nothing has been
// written yet.
bool fill_canvas_with_grout(canvas* c, bool keep_top_bytes) {
  IPictureDatabase* pixels = c ? c->planes[plane_colour].database() : nullptr;
  if (!pixels) return false;
  uint32_t* row = new (std::nothrow) uint32_t[static_cast<size_t>(std::max<int16_t>(c->width, 1))];
  if (!row) return false;
  for (int16_t y = 0; y < c->height; ++y) {
    if (keep_top_bytes) {
      pixels->pb_get(y, 0, c->width, row);
      for (int16_t k = 0; k < c->width; ++k) row[k] = (row[k] & kTopByte) | (c->paper_colour & kColourBits);
    } else {
      std::fill(row, row + c->width, c->paper_colour);
    }
    pixels->pb_put(y, 0, c->width, row);
  }
  delete[] row;
  return true;
}

bool start_mosaic_fill() {
  canvas* c = current_canvas;
  // The coverage plane comes before the fill, so failing to get it leaves the picture untouched.
  if (!c || !ensure_mosaic_coverage_plane(c)) return false;
  const TileLossWatch watch(c);
  if (!fill_canvas_with_grout(c, true)) return false;
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
  // Rows the tile engine could not write keep the old picture in bands: no mosaic begins on that,
  // and the caller takes the canvas back.
  if (watch.tiles_lost()) return false;
  // Recorded once the fill stands, so a start that failed leaves no such step in the script.
  record_init_mosaic();
  return true;
}

// Growing works on a copy turned to orientation 0, while the outline passed in is itself turned to
// orientation 1, as is the result. The caller owns the result and frees it with vlr_free. Null
// means that a copy or the grown outline could not be had; the tile's own outline stays usable.
TileOutline* make_grout_outline(TileOutline* outline, int32_t grout) {
  if (!outline) return nullptr;
  TileOutline* copy = copy_outline(outline);
  if (!copy) return nullptr;
  set_outline_orientation(copy, 0);
  set_outline_orientation(outline, 1);
  TileOutline* grown = grow_outline_bevelled(copy, grout);
  vlr_free(copy);
  if (!grown) return nullptr;
  compute_outline_bounds(grown);
  set_outline_orientation(grown, 1);
  return grown;
}

// Judges a grout outline by its bounds alone and replaces one that is missing, smaller than its
// tile or too large. The grout width is the one now set in the parameters, not that of the tile's
// style.
void repair_grout_outlines() {
  canvas* c = current_canvas;
  if (!c) return;
  const int32_t grout = tile_parameters().grout;
  each_tile(c, [grout](MosaicTile* t) {
    if (!t->outline) return;
    const LongRect& o = t->outline->bounds;
    const int64_t w = int64_t{o.right} - o.left, h = int64_t{o.bottom} - o.top;
    if (t->grout_outline) {
      const LongRect& g = t->grout_outline->bounds;
      const int64_t gw = int64_t{g.right} - g.left, gh = int64_t{g.bottom} - g.top;
      const int64_t most = 3 * int64_t{grout};
      // Grout on both sides adds about twice its width, and a third is allowed as slack: with a
      // grout of 2, a tile 20 wide keeps a grout outline from 20 to 26 wide.
      if (gw >= w && gw <= w + most && gh >= h && gh <= h + most) return;
    }
    TileOutline* fresh = make_grout_outline(t->outline, grout);
    // The old outline is freed after the new one exists, so a tile keeps what it had when memory
    // runs out.
    if (!fresh) return;
    if (t->grout_outline) vlr_free(t->grout_outline);
    t->grout_outline = fresh;
  });
}

void free_mosaic_lists(ListHead* tiles, ListHead* styles) {
  // Strips freed with their canvas (closed, or read anew) are no longer there to take away.
  if (tiles && edge_tiles_lie_in(*tiles)) forget_edge_tiles();
  // Either list may be null or not yet set up. Nodes are unlinked from the front before being
  // freed, because the link is part of the block.
  if (tiles && tiles->next) {
    while (!list_head_empty(*tiles)) {
      ListNode* n = tiles->next;
      list_unlink(*n);
      free_mosaic_tile(mosaic_tile_from_link(n));
    }
    list_head_init(*tiles);
  }
  if (styles && styles->next) {
    while (!list_head_empty(*styles)) {
      ListNode* n = styles->next;
      list_unlink(*n);
      // The link's address is handed back as the block's address, which holds as long as the link
      // is the first member of TileStyle.
      vlr_free(n);
    }
    // Leaves a valid empty head, so the canvas can take new styles at once.
    list_head_init(*styles);
  }
}

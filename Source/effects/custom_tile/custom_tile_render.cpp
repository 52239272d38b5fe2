/*
 * Turns the settings into pixels in a fixed order: choose the boundary kind, mark the boundaries
 * in a one-bit-per-pixel bitmap, fill each cell with its average colour, then blur the grout. The
 * same bitmap serves all the later steps, so its rectangle must stay the same throughout. A full
 * run works directly on the target, while a preview writes to a temporary layer and copies the
 * visible rows to the dialog. The threshold level and channel entry are shared globals that have
 * to be set before the bitmap is built.
 */
#include "effects/custom_tile/custom_tile_render.h"

#include <algorithm>

#include "app/dialogs/effect_preview.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser.h"
#include "document/tree/layer.h"
#include "document/tree/picture.h"
#include "document/tree/picture_rects.h"
#include "effects/custom_tile/custom_tile_settings.h"
#include "effects/custom_tile/grout_blur.h"
#include "effects/custom_tile/tile_boundary_bitmap.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/channels/channel_lookup.h"
#include "selection/clipboard/clipboard_commands.h"
#include "selection/tile_colouring.h"
#include "tbx_memory.h"
#include "tbx_rect.h"
#include "Tiles/tile_manager.h"

namespace {

// Indexed by source - 1, because the sources are ordered differently from BoundaryKind: source 4
// reads index 3 and gives kBoundaryTriangles, whose value is 8. custom_tile_slider_set relies on
// the same source numbers.
constexpr int16_t kBuiltInKinds[] = {
    kBoundaryBricks,      // 1
    kBoundaryHexagons,    // 2
    kBoundarySquares,     // 3
    kBoundaryTriangles,   // 4
    kBoundaryCrosses,     // 5
    kBoundaryDodecagons,  // 6
    kBoundarySplitDodecagons,  // 7
    kBoundaryCloneLuminance,   // 8
    kBoundaryPaperGrain,       // 9
};
constexpr int16_t kFirstChannelSource = 10;

// The bitmap of a rectangle, allocated after asking the tile engine for room; null when there
// is none.
uint8_t* alloc_boundary_bitmap(const ShortRect& r) {
  const int32_t bytes = tile_bitmap_row_bytes(r.right - r.left) * (r.bottom - r.top);
  // An empty rectangle also gives null, so callers treat it like a failed allocation.
  if (bytes <= 0) return nullptr;
  IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(bytes));
  // The block must start cleared, since the marking code only sets bits and never clears them.
  return reinterpret_cast<uint8_t*>(tbx_alloc_block_clear(bytes));
}

}  // namespace

int16_t custom_tile_boundary_kind() {
  CustomTileSettings& s = custom_tile_settings();
  // Reset first, so that an entry left by an earlier rendering is not read when this one uses
  // another kind.
  tile_channel_entry() = nullptr;
  if (s.using_source < 2) return kBoundaryBricks;
  if (s.using_source < kFirstChannelSource) return kBuiltInKinds[s.using_source - 1];
  if (ChannelEntry* entry = nth_channel_entry(s.using_source - kFirstChannelSource, false)) {
    tile_channel_entry() = entry;
    return kBoundaryChannel;
  }
  s.using_source = 1;
  return kBoundaryBricks;
}

int32_t render_custom_tile(picture* target, const ShortRect& area, bool preview) {
  if (!target) return 0;
  const CustomTileSettings& s = custom_tile_settings();
  // Both mark_values and blur_grout_pass read this level, so it is set before either runs.
  tile_threshold_level() = rounded_fixed(s.threshold);
  const int16_t kind = custom_tile_boundary_kind();
  const int32_t radius = rounded_fixed(s.blur_radius);
  const int32_t passes = rounded_fixed(s.blur_passes);

  if (!preview) {
    uint8_t* bitmap = alloc_boundary_bitmap(area);
    if (!bitmap) return 0;
    build_tile_boundary_bitmap(target, area, nullptr, nullptr, bitmap, kind);
    fill_cells_with_average(target, area, nullptr, nullptr, bitmap, false);
    // Each pass reads the colours the previous one wrote, but the boundary marks come from the
    // unchanged bitmap.
    for (int32_t k = 0; k < passes; ++k) blur_grout_pass(target, area, radius, bitmap, false);
    tbx_free_block(bitmap);
    return 0;
  }

  // The layer has the target's size, so a row or column means the same place in both and no
  // coordinates need converting.
  layer* work = create_layer(target->height, target->width, 0x00FFFFFF);
  if (!work) return 0;
  work->draw_restricted = target->draw_restricted;
  // The work copy stands where a layer stands, so that what it writes is bounded by the selection
  // over the layer's pixels, as the run bounds the layer itself.
  if (!target->is_canvas) {
    work->origin_h = target->origin_h;
    work->origin_v = target->origin_v;
  }
  // The shown area's tiles take their colours from around it as the run's do, but no further than
  // the area the run works on: beyond it a tile would average pixels the run never reads.
  ShortRect grown = area;
  // A negative inset enlarges: columns 100 to 200 become 80 to 220.
  tbx_inset_rect(&grown, -kCustomTilePreviewMargin, -kCustomTilePreviewMargin);
  if (effect_preview_state().previewed) grown = tbx_sect_rect(grown, effect_preview_state().source_rect);
  copy_picture_rect(&grown, grown.left, grown.top, 0xFFFFFFFF, target, work);
  int32_t sx = grown.left, sy = grown.top, w = grown.right - grown.left, h = grown.bottom - grown.top;
  int32_t dx = sx, dy = sy;
  clip_copy_spans(sx, sy, w, h, dx, dy, target->width, target->height, work->width, work->height);
  // A size that clipping leaves negative becomes 0, which makes g empty; the allocation below then
  // returns null and the work layer is released.
  const ShortRect g{static_cast<int16_t>(sy), static_cast<int16_t>(sx), static_cast<int16_t>(sy + std::max(h, 0)),
                    static_cast<int16_t>(sx + std::max(w, 0))};
  const ShortPoint origin{g.top, g.left};
  uint8_t* bitmap = alloc_boundary_bitmap(g);
  if (!bitmap) {
    release_cruiser(work);
    return 0;
  }
  // Boundaries and averages are computed from the untouched target and written to work. The blur
  // then reads and writes work alone, because only work holds the tiles and the grout.
  build_tile_boundary_bitmap(target, g, work, &origin, bitmap, kind);
  fill_cells_with_average(target, g, work, &origin, bitmap, true);
  for (int32_t k = 0; k < passes; ++k) blur_grout_pass(work, g, radius, bitmap, true);
  tbx_free_block(bitmap);

  if (uint32_t* row = fill_preview_source_pixmap()) {
    const auto width = static_cast<int16_t>(area.right - area.left);
    const auto rows = static_cast<int16_t>(area.bottom - area.top);
    IPictureDatabase* pixels = work->plane_database(plane_colour);
    for (int16_t i = 0; i < rows; ++i) {
      // Only the rows and columns of area are read, so the margin influences the colours but is
      // not shown.
      pixels->pb_get(static_cast<int16_t>(area.top + i), area.left, width, row);
      row += fill_row_tail_white(row, width);
    }
    // By now row points past the last row filled, not at the first.
    copy_preview_source_rows(row, rows);
  }
  release_cruiser(work);
  return 0;
}

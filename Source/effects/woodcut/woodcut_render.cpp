// The woodcut's pixel work. The black layer: the luminance high-passed around 0.5, eroded by
// smoothing and stretching around a threshold set by the heaviness, and drawn as the
// anti-aliased 0.5 contour. The colour layer: the smoothed image, each pixel painted with the
// fill colour of its nearest match colour. The planes are full-size tile databases; the
// composition goes row by row.
#include <algorithm>
#include <cmath>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "color/sets/color_set.h"
#include "document/imaging/AtrousBlur.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "effects/atrous/atrous_channel_filter.h"
#include "effects/cascade_filters.h"
#include "effects/float_planes.h"
#include "effects/quantize_rect_colors.h"
#include "effects/staged_progress.h"
#include "effects/woodcut/woodcut.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "tbx_memory.h"

namespace {

constexpr int16_t kWoodcutTitle = 607;
constexpr int16_t kFindingColorsTitle = 610;
constexpr uint32_t kPlaneFill = 0xFF000000u;
constexpr uint32_t kColourBytes = 0x00FFFFFFu;
// The level of the black layer's contour.
constexpr float kBlackLevel = 0.5f;

// The nearest-colour search is remembered for the last few exact colours met: neighbouring
// pixels of a smoothed image mostly repeat one another.
struct ColorMatchCache {
  struct Entry {
    uint32_t color = 0, fill = 0, hits = 0;
  };
  Entry entries[4];
  int32_t count = 0;
};

ColorMatchCache& match_cache() {
  static ColorMatchCache cache;
  return cache;
}

struct WoodcutPlanes {
  picture_database work, scratch, copy, saved;  // A, B, C and D
  bool make(const picture* target) {
    const auto plane = [target](picture_database& into) {
      IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, kPlaneFill, tdt_pixel32, 0.0, 0.0);
      return db && into.adopt(db, nullptr);
    };
    return plane(work) && plane(scratch) && plane(copy) && plane(saved);
  }
};

// A row buffer from the block allocator, freed when it goes.
class RowBuffer {
 public:
  explicit RowBuffer(int32_t count) : block_(tbx_alloc_block(4 * count)) {}
  ~RowBuffer() {
    if (block_) tbx_free_block(block_);
  }
  RowBuffer(const RowBuffer&) = delete;
  RowBuffer& operator=(const RowBuffer&) = delete;
  uint32_t* data() const { return static_cast<uint32_t*>(block_); }

 private:
  void* block_;
};

int32_t distance(uint32_t a, uint32_t b) {
  const int32_t dr = static_cast<int32_t>(a >> 16 & 0xFF) - static_cast<int32_t>(b >> 16 & 0xFF);
  const int32_t dg = static_cast<int32_t>(a >> 8 & 0xFF) - static_cast<int32_t>(b >> 8 & 0xFF);
  const int32_t db = static_cast<int32_t>(a & 0xFF) - static_cast<int32_t>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

uint32_t multiply_channels(uint32_t black, uint32_t colour) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= (((black >> shift & 0xFF) * (colour >> shift & 0xFF)) >> 8) << shift;
  return out;
}

int16_t woodcut_reach(const WoodcutSettings& s) {
  int32_t reach = 0;
  if (s.output_black) {
    // The contour's coverage reads the right and lower neighbours too.
    reach = smoothing_reach(s.black_edge) + std::max<int32_t>(s.erosion_time, 0) * smoothing_reach(s.erosion_edge) + 1;
  }
  if (s.output_color) reach = std::max(reach, smoothing_reach(s.color_edge));
  return static_cast<int16_t>(std::min<int32_t>(reach, INT16_MAX));
}

}  // namespace

void forget_woodcut_matches() { match_cache().count = 0; }

void map_row_colors(uint32_t* row, int32_t count, const PackedRgb* match, const PackedRgb* fill, int32_t n) {
  ColorMatchCache& cache = match_cache();
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t c = row[k] & kColourBytes;
    uint32_t colour = 0;
    bool cached = false;
    for (int32_t e = 0; e < cache.count; ++e)
      if (cache.entries[e].color == c) {
        ++cache.entries[e].hits;
        colour = cache.entries[e].fill;
        cached = true;
        break;
      }
    if (!cached) {
      int32_t best = 0, best_distance = distance(c, match[0]);
      for (int32_t i = 1; i < n; ++i)
        if (const int32_t d = distance(c, match[i]); d < best_distance) {
          best = i;
          best_distance = d;
        }
      colour = fill[best] & kColourBytes;
      int32_t slot = cache.count;
      if (cache.count < 4) {
        ++cache.count;
      } else {
        slot = 0;
        for (int32_t e = 1; e < 4; ++e)
          if (cache.entries[e].hits < cache.entries[slot].hits) slot = e;
      }
      cache.entries[slot] = ColorMatchCache::Entry{c, colour, 1};
    }
    row[k] = (row[k] & ~kColourBytes) | colour;
  }
}

bool load_woodcut_colors(picture_database colours, const ShortRect& rect, PackedRgb* match, PackedRgb* fill) {
  WoodcutSettings& s = woodcut_settings();
  if (s.color_source == kWoodcutColorsAutomatic) {
    const int16_t n = std::clamp<int16_t>(s.n_colors, 1, kWoodcutTableSize);
    unsigned char title[256] = {};
    get_indexed_pstring(title, 1, kFindingColorsTitle);
    begin_progress(title);
    scaled_progress_offset() = 0.0f;
    scaled_progress_scale() = 1.0f;
    quantize_rect_colors(colours.database(), rect, n, match, report_scaled_progress);
    end_progress();
    std::copy(match, match + n, fill);
  } else if (s.color_source == kWoodcutColorsFromSet) {
    TbxHandle set = current_color_set();
    const int16_t count = color_set_color_count();
    if (!set || !*set || count <= 0) return false;
    const auto n = static_cast<int16_t>(std::min<int32_t>(count, kWoodcutTableSize));
    s.n_colors = n;
    const auto* words = static_cast<const uint32_t*>(static_cast<const void*>(*set));
    for (int16_t i = 0; i < n; ++i) {
      match[i] = words[static_cast<size_t>(i) * (kColorSetEntryBytes / 4) + kColorSetColorWord] & kColourBytes;
      fill[i] = match[i];
    }
  }
  return true;
}

void render_woodcut(picture* target, const ShortRect& rect, bool merge, bool preview, const ShortRect* shown) {
  if (!target) return;
  const WoodcutSettings& s = woodcut_settings();
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The rows and columns that are composed: the shown part of the preview, else all.
  const ShortRect out = preview_shown_part(rect, preview ? shown : nullptr);
  if (out.right <= out.left || out.bottom <= out.top) return;
  const int16_t width = static_cast<int16_t>(out.right - out.left), height = static_cast<int16_t>(out.bottom - out.top);
  const double lo_wide = 0.2 * static_cast<double>(s.heaviness) + 0.275;
  const auto lo = static_cast<float>(lo_wide), hi = static_cast<float>(lo_wide + 0.25);
  WoodcutPlanes planes;
  if (!planes.make(target)) return;
  RowBuffer first(width), second(width);
  if (!first.data() || !second.data()) return;
  uint32_t* buffer1 = first.data();
  uint32_t* buffer2 = second.data();

  uint32_t* preview_row = nullptr;
  if (preview && !(preview_row = fill_preview_source_pixmap())) return;
  const int16_t steps =
      static_cast<int16_t>(3 * s.output_color + (2 * s.erosion_time + 3) * s.output_black + 2);
  StagedProgress progress(!preview, steps, kWoodcutTitle);
  picture_database& colour_plane = target->planes[plane_colour];
  IPictureDatabase* pixels = colour_plane.database();
  IPictureDatabase* work = planes.work.database();
  IPictureDatabase* saved = planes.saved.database();
  const int16_t n = std::clamp<int16_t>(s.n_colors, 1, kWoodcutTableSize);

  // Each stage runs only while the user has not stopped the run; a stopped run is undone by
  // its caller, so the half-made planes never reach the document.
  if (s.output_color) copy_database_rect(pixels, work, rect, progress.next(), false);
  if (!progress.stopped()) copy_database_rect(pixels, saved, rect, progress.next(), false);
  if (s.output_color && !progress.stopped()) {
    AtrousChannelFilter smoothing;
    smoothing.blur_color(target, colour_plane, planes.scratch, &rect, s.color_edge, progress.next(), 1);
    if (!progress.stopped()) swap_database_rects(pixels, work, rect, progress.next());
  }
  if (s.output_black && !progress.stopped()) {
    convert_rect_to_luminance(colour_plane, rect, progress.next());
    // The high pass keeps the luminance in the copy plane too, but not at a radius of 0.
    copy_database_rect(pixels, planes.copy.database(), rect, nullptr, false);
    AtrousBlur blur;
    if (!progress.stopped())
      blur.run_high_pass(colour_plane, planes.scratch, planes.copy, &rect, s.black_edge, 1.0f, progress.next());
    for (int16_t i = 0; i < s.erosion_time && !progress.stopped(); ++i) {
      blur.run(colour_plane, planes.scratch, &rect, s.erosion_edge, progress.next());
      if (!progress.stopped()) stretch_float_range(colour_plane, rect, lo, hi, progress.next());
    }
    if (!progress.stopped()) {
      // The high pass puts every flat stretch exactly on the level (the blur of a flat area is its
      // own value), and at the middle heaviness every erosion keeps it there.
      settle_level_by_luminance(colour_plane, planes.copy, rect, kBlackLevel);
      threshold_to_coverage(colour_plane, rect, kBlackLevel, progress.next());
    }
  }

  void (*rows_progress)(float) = progress.next();
  const bool on_canvas = target->is_canvas;
  if ((s.output_black || s.output_color) && !progress.stopped()) {
    forget_woodcut_matches();
    for (int16_t y = out.top; y < out.bottom && !progress.stopped(); ++y) {
      if (s.output_color && s.output_black) {
        work->pb_get(y, out.left, width, buffer1);
        map_row_colors(buffer1, width, woodcut_match_colors(), woodcut_fill_colors(), n);
        pixels->pb_get(y, out.left, width, buffer2);
        for (int16_t x = 0; x < width; ++x) buffer2[x] = multiply_channels(buffer2[x], buffer1[x]);
      } else if (s.output_color) {
        work->pb_get(y, out.left, width, buffer2);
        map_row_colors(buffer2, width, woodcut_match_colors(), woodcut_fill_colors(), n);
      } else {
        pixels->pb_get(y, out.left, width, buffer2);
      }
      saved->pb_get(y, out.left, width, buffer1);
      if (merge) {
        merge_row_by_mask(target, y, out.left, width, buffer2, buffer1, false);
      } else if (!on_canvas) {
        // A layer's top bytes are its transparency: the print keeps it as a selection's merge
        // does, instead of the opaque or smoothed bytes the black and colour stages leave.
        for (int16_t x = 0; x < width; ++x) buffer2[x] = (buffer2[x] & 0x00FFFFFFu) | (buffer1[x] & 0xFF000000u);
      }
      if (preview) {
        std::copy(buffer2, buffer2 + width, preview_row);
        preview_row += fill_row_tail_white(preview_row, width);
      } else {
        pixels->pb_put(y, out.left, width, buffer2);
        // The canvas's top bytes are its mask: they stay as they were.
        if (on_canvas) pixels->pb_put_alpha(y, out.left, width, buffer1);
        if (rows_progress) rows_progress(static_cast<float>(y - out.top) / static_cast<float>(height));
      }
    }
  }
  if (preview) {
    // The picture gets its pixels back before the preview is combined with the document: a
    // layer's own top bytes are its transparency there, and the black stage left opaque values
    // in its plane. With both layers off the preview keeps the area as it was read.
    copy_database_rect(saved, pixels, rect, nullptr, false);
    copy_preview_source_rows(preview_row, height);
  }
}

void render_woodcut_preview(bool merge) {
  picture* shown = nullptr;
  ShortRect visible{};
  preview_source_rect(&shown, &visible, false);
  if (!shown) return;
  render_woodcut(shown, preview_area_within_reach(visible, woodcut_reach(woodcut_settings())), merge, true, &visible);
}

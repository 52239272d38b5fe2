/*
 * Renders the surface texture with a softened relief. The relief is sampled into the picture's
 * plane_wet_2 plane over the area grown by a margin, blur_relief_plane averages that plane in
 * place along rows and columns, and the shading reads it back row by row. The steps must keep this
 * order, as they share the one plane. Margin and blur take their radii from the same Radii, so the
 * sampled border matches what the passes reach for.
 */
#include "effects/surface_texture_soften.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "document/tree/picture.h"
#include "effects/surface_texture.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int32_t kBusyCursor = 4;
constexpr int32_t kNormalCursor = -1;
// The averages are whole numbers, so the relief is multiplied by 64 first to keep six bits of
// fraction through the divisions.
constexpr int32_t kPlaneScale = 64;
// A channel relief reads this plane value beyond the picture.
constexpr int32_t kChannelEdgeValue = 255;

// Box radii from the whole part of the 16.16 soften; its fraction is dropped. Below 3 one pair of
// passes with radius f is enough and e2 is 0. From 3 up there are two pairs at 71 percent of f:
// 10.0 gives f = 10, e = 7 and e2 = 7.
struct Radii {
  int32_t f = 0, e = 0, e2 = 0;
  explicit Radii(int32_t soften) {
    f = soften >> 16;
    e = f < 3 ? f : f * 71 / 100;
    e2 = f < 3 ? 0 : e;
  }
};

ShortRect grown(const ShortRect& r, int32_t by) {
  return ShortRect{static_cast<int16_t>(r.top - by), static_cast<int16_t>(r.left - by), static_cast<int16_t>(r.bottom + by),
                   static_cast<int16_t>(r.right + by)};
}

// Reuses the plane if it is in use, otherwise creates one of the picture's size and hands it to
// the picture. A reused plane isn't cleared, so the caller has to fill what it will read. Null
// means no plane could be made.
IPictureDatabase* relief_plane(picture* target) {
  picture_database& member = target->planes[plane_wet_2];
  if (member.in_use()) return member.database();
  member.release();
  IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, 0, tdt_pixel32, 0.0, 0.0);
  if (!db || !member.adopt(db, target)) return nullptr;
  return member.database();
}

// A position outside [0, size): wrapped once, clamped, or -1 for the channel edge value.
int32_t edge_position(int32_t at, int32_t size, bool wrap, int16_t using_source) {
  // With size 100, position -3 becomes 97 when wrapping, 0 when clamping, and -1 for a
  // using_source from kReliefNoSource up.
  if (at >= 0 && at < size) return at;
  if (wrap) return at < 0 ? at + size : at - size;
  if (using_source >= kReliefNoSource) return -1;
  return at < 0 ? 0 : size - 1;
}

// A line (a row or a column of the plane) with the edge rules: the whole picture line is read
// once and the positions are mapped into it.
void read_plane_line(IPictureDatabase* db, bool row_line, int16_t line, int16_t line_count, int16_t length, int32_t first,
                     int32_t count, int32_t* out, bool wrap, int16_t using_source, std::vector<int32_t>& whole) {
  // The line itself may lie outside the picture and follows the same rules as the positions along
  // it.
  const int32_t mapped = edge_position(line, line_count, wrap, using_source);
  if (mapped < 0) {
    std::fill(out, out + count, kChannelEdgeValue);
    return;
  }
  // whole belongs to the caller, so its storage is reused from line to line.
  whole.resize(static_cast<size_t>(length));
  auto* raw = reinterpret_cast<uint32_t*>(whole.data());
  if (row_line) db->pb_get(static_cast<int16_t>(mapped), 0, length, raw);
  else db->pb_get_column(0, static_cast<int16_t>(mapped), length, raw);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t at = edge_position(first + i, length, wrap, using_source);
    out[i] = at < 0 ? kChannelEdgeValue : whole[static_cast<size_t>(at)];
  }
}

// out[j] = the mean of the width values centred on in[j + (width - 1) / 2], for count outputs,
// as a sliding sum.
void box_average(const int32_t* in, int32_t* out, int32_t count, int32_t width) {
  // in has to hold count + width - 1 values. With width 3, count 2 and in 3, 6, 9, 12, the sum 18
  // gives 6, then 18 + 12 - 3 = 27 gives 9. The test before the update keeps the last step from
  // reading past the end.
  int32_t sum = 0;
  for (int32_t i = 0; i < width; ++i) sum += in[i];
  for (int32_t j = 0; j < count; ++j) {
    out[j] = sum / width;
    if (j + 1 < count) sum += in[j + width] - in[j];
  }
}

}  // namespace

// The sum of the three growths that blur_relief_plane applies: soften 10.0 gives 10 + 7 + 7 = 24,
// and 2.5 gives 2 + 2 + 0 = 4.
int16_t soften_margin(int32_t soften) {
  const Radii k(soften);
  return static_cast<int16_t>(k.f + k.e + k.e2);
}

// The values come back as stored, still times 64. Without a plane, or with no positive count, out
// is left untouched.
void read_relief_plane_row(picture* target, int16_t height, int16_t width, int16_t row, int16_t column, int16_t count,
                           int32_t* out, bool wrap, int16_t using_source) {
  IPictureDatabase* db = target ? target->planes[plane_wet_2].database() : nullptr;
  if (!db || !out || count <= 0) return;
  std::vector<int32_t> whole;
  read_plane_line(db, true, row, height, width, column, count, out, wrap, using_source, whole);
}

// Returns false only when report_relief_progress asks to stop; without a plane or enough memory it
// returns true and the plane keeps what it held. preview leaves out the progress display, quiet
// the cursor changes.
bool blur_relief_plane(const ShortRect& area, int32_t soften, bool wrap, picture* target, bool preview,
                       int16_t using_source, bool quiet) {
  IPictureDatabase* db = target ? target->planes[plane_wet_2].database() : nullptr;
  if (!db) return true;
  const Radii k(soften);
  // A box of radius 7 is 15 wide, so it has a centre. r2 exceeds r1 by the radius of b1, and r3
  // exceeds r2 by that of b2; all three may reach outside the picture.
  const int32_t b1 = 2 * k.e + 1, b2 = 2 * k.e2 + 1;
  const ShortRect r1 = grown(area, k.f), r2 = grown(r1, k.e), r3 = grown(r2, k.e2);
  const int32_t big = std::max(r3.right - r3.left, r3.bottom - r3.top);
  if (!IRIP::GetTileManager().memory_prep(static_cast<uint64_t>(b1) * 256 + static_cast<uint64_t>(big) * 8 + 128)) {
    error_alert(kOutOfMemoryAlert);
    return true;
  }
  std::vector<int32_t> in, out, whole;
  try {
    in.assign(static_cast<size_t>(big) + 16, 0);
    out.assign(static_cast<size_t>(big) + 16, 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return true;
  }
  if (!quiet) set_cursor_by_id(kBusyCursor, 0);
  if (!preview) begin_relief_progress(kSofteningReliefTitle);
  const int16_t height = target->height, width = target->width;
  // Row passes step over the rows of lines, column passes over the columns of reach. Lines outside
  // the picture count too, since done also goes up for them.
  int32_t total = (r1.bottom - r1.top) + (r2.right - r2.left);
  if (k.e2 > 0) total += (r2.bottom - r2.top) + (r3.right - r3.left);
  int32_t done = 0;
  // Points into out's storage, so out must not be resized from here on.
  auto* raw = reinterpret_cast<uint32_t*>(out.data());
  // Rows of `lines` read over `reach`'s columns, averaged with width b, written for `lines`'
  // columns; columns likewise.
  auto row_pass = [&](const ShortRect& lines, const ShortRect& reach, int32_t b) {
    const int32_t n = lines.right - lines.left;
    for (int32_t y = lines.top; y < lines.bottom; ++y) {
      if (y >= 0 && y < height) {
        read_plane_line(db, true, static_cast<int16_t>(y), height, width, reach.left, reach.right - reach.left, in.data(),
                        wrap, using_source, whole);
        // in begins one radius before lines.left, so out[0] is centred on lines.left. The row was
        // copied to in before being written back, which lets the plane be averaged in place.
        box_average(in.data(), out.data(), n, b);
        // Only the part inside the picture is written. With lines.left at -10, from is 0 and the
        // data starts at raw + 10.
        const int32_t from = std::max<int32_t>(lines.left, 0), to = std::min<int32_t>(lines.right, width);
        if (to > from)
          db->pb_put(static_cast<int16_t>(y), static_cast<int16_t>(from), static_cast<int16_t>(to - from),
                     raw + (from - lines.left));
      }
      if (!preview && report_relief_progress(++done, total)) return false;
    }
    return true;
  };
  auto column_pass = [&](const ShortRect& lines, const ShortRect& reach, int32_t b) {
    const int32_t n = lines.bottom - lines.top;
    for (int32_t x = reach.left; x < reach.right; ++x) {
      if (x >= 0 && x < width) {
        read_plane_line(db, false, static_cast<int16_t>(x), width, height, reach.top, reach.bottom - reach.top, in.data(),
                        wrap, using_source, whole);
        box_average(in.data(), out.data(), n, b);
        const int32_t from = std::max<int32_t>(lines.top, 0), to = std::min<int32_t>(lines.bottom, height);
        if (to > from)
          db->pb_put_column(static_cast<int16_t>(from), static_cast<int16_t>(x), static_cast<int16_t>(to - from),
                            raw + (from - lines.top));
      }
      if (!preview && report_relief_progress(++done, total)) return false;
    }
    return true;
  };
  // Once a pass is stopped, && skips the rest, but the progress and the cursor are still put back
  // below.
  const bool completed = row_pass(r1, r2, b1) && column_pass(r1, r2, b1) &&
                         (k.e2 <= 0 || (row_pass(r2, r3, b2) && column_pass(r2, r3, b2)));
  if (!preview) end_progress();
  if (!quiet) set_cursor_by_id(kNormalCursor, 0);
  return completed;
}

// Delivers the colour into the row that relief_colour_row gives and the relief into relief. Both
// go through read_edged_row, so they are treated alike at the picture's edges.
void read_softened_relief_row(picture* target, int16_t row, int16_t column, int16_t count, int32_t* relief) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  IPictureDatabase* plane = target ? target->planes[plane_wet_2].database() : nullptr;
  uint32_t* colour = relief_colour_row();
  if (!db || !plane || !colour || !relief || count <= 0) return;
  read_edged_row(target, row, column, count, colour,
                 [db](int16_t y, int16_t at, int16_t n, uint32_t* out) { db->pb_get(y, at, n, out); });
  read_edged_row(target, row, column, count, reinterpret_cast<uint32_t*>(relief),
                 [plane](int16_t y, int16_t at, int16_t n, uint32_t* out) { plane->pb_get(y, at, n, out); });
}

// Gives 0.0 for an empty area, a missing colour plane, a failed allocation or a stopped run. After
// allocate_pass_rows succeeds, each early exit has to call free_relief_rows.
float render_softened_surface_texture(picture* target, const ShortRect& area, int16_t amount, int16_t using_source,
                                      bool merge, bool preview, const float* zscale, int32_t soften, bool inv,
                                      bool quiet) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  if (!db || w <= 0 || h <= 0) return 0.0f;
  const int16_t m = soften_margin(soften);
  const ShortRect outer{static_cast<int16_t>(std::max<int32_t>(area.top - m, 0)),
                        static_cast<int16_t>(std::max<int32_t>(area.left - m, 0)),
                        static_cast<int16_t>(std::min<int32_t>(area.bottom + m, target->height)),
                        static_cast<int16_t>(std::min<int32_t>(area.right + m, target->width))};
  const int32_t outer_w = outer.right - outer.left;
  // Has to fit both the grown row sampled into current and the w + 1 values read for shading.
  const int32_t row_size = std::max(outer_w + 1, w + 1);
  std::vector<int32_t> current, upper;
  if (!allocate_pass_rows(row_size, current, upper)) return 0.0f;
  IPictureDatabase* plane = relief_plane(target);
  if (!plane) {
    free_relief_rows();
    error_alert(kOutOfMemoryAlert);
    return 0.0f;
  }
  auto fail = [&] {
    if (!preview) end_progress();
    free_relief_rows();
    return 0.0f;
  };
  // The relief, times 64, over the grown area.
  if (!preview) {
    if (!quiet) set_cursor_by_id(kBusyCursor, 0);
    begin_relief_progress(kMeasuringReliefTitle);
  }
  for (int16_t y = outer.top; y < outer.bottom; ++y) {
    sample_relief_row(target, y, outer.left, static_cast<int16_t>(outer_w), using_source, current.data(), inv);
    for (int32_t i = 0; i < outer_w; ++i) current[i] *= kPlaneScale;
    plane->pb_put(y, outer.left, static_cast<int16_t>(outer_w), reinterpret_cast<uint32_t*>(current.data()));
    if (!preview && report_relief_progress(y - outer.top, outer.bottom - outer.top)) return fail();
  }
  if (!preview) end_progress();
  // Only an area that is the whole picture wraps. For a smaller one the opposite edge may not have
  // been sampled in this run, and the blur would mix in old plane values.
  const bool wrap = area.top == 0 && area.left == 0 && area.bottom == target->height && area.right == target->width &&
                    target->wrap_around != 0;
  // fail isn't used here, because blur_relief_plane has already ended its own progress and the
  // measuring one ended above.
  if (!blur_relief_plane(area, soften, wrap, target, preview, using_source, quiet)) {
    free_relief_rows();
    return 0.0f;
  }
  // One more than the width, so each row also holds the neighbour just past the area's right edge.
  const int16_t count = static_cast<int16_t>(w + 1);
  const ReliefRowReader read = [&](int16_t y, int32_t* into) {
    read_softened_relief_row(target, y, area.left, count, into);
  };
  return measure_and_shade_relief(target, area, amount, merge, preview, zscale, quiet, read, current, upper);
}

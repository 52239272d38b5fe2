/*
 * Grows a branching figure of tapered strokes, radial or forking, and paints it in the current
 * colour on a canvas or a layer. draw_growth runs the same recursion twice: once to measure the
 * bounds, then, after the undo tiles are touched and the coverage plane is cleared there, to draw
 * into that plane, which is finally composited onto the target. Both passes must start from the
 * same random state and draw random values in the same order, or the figure would leave the area
 * prepared for it. The shape comes from the shared growth_settings(), whose base length and width
 * must be up to date before grow_figure.
 */
#include "effects/growth/growth.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "color/current_colours.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture_database.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "effects/cascade_filters.h"
#include "effects/tapered_segments/tapered_stroke.h"
#include "paint/paint_target.h"
#include "PicDB/picture_database.h"
#include "rip.h"
#include "selection/fills/fill_kernels.h"
#include "selection/operation_rect.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "Tiles/tile_constants.h"

// progress_on is set only while draw_growth runs its passes. undo_started outlives a call, so that
// later figures join the undo step the first one began.
GrowthDialogFlags growth_dialog_flags;

namespace {

constexpr int16_t kUndoFailedMessage = 249;
constexpr int16_t kCannotPaintMessage = 606;
constexpr int16_t kMessageList = 1;
constexpr int16_t kGrowingTitle = 415;
constexpr uint32_t kCoverageFill = 0xFF000000u;

// A random angle offset over the span: exactly half of it without jitter, anywhere in it with
// full jitter.
int32_t jitter(int32_t span) {
  const int32_t j = growth_settings().angle_jitter;
  // With the default jitter of 0x8000, a random value of 0 gives 0x4000, a quarter of the span,
  // and one near 0x10000 gives almost three quarters. A value is drawn even at zero jitter, so the
  // setting does not shift the random sequence.
  const int32_t u = tbx_fixed_mul(static_cast<int32_t>(random16()), j) - j / 2 + 0x8000;
  return tbx_fixed_mul(span, u);
}

// The point at the given distance and angle from a start point; length is in 16.16 pixels and
// angle in 16.16 radians.
FixedPoint along(FixedPoint from, int32_t length, int32_t angle) {
  return FixedPoint{from.x + tbx_fraction_mul(length, tbx_fixed_cos(angle)),
                    from.y + tbx_fraction_mul(length, tbx_fixed_sin(angle))};
}

// The first rectangle replaces whatever out held, so callers need not clear out, but any must
// start false. When any stays false, out has not been written.
void unite(ShortRect* out, bool& any, const ShortRect& r) {
  if (any) tbx_union_rect(out, &r, out);
  else *out = r;
  any = true;
}

// One segment, measured or drawn, united into out.
void segment(bool measure, FixedPoint p0, FixedPoint p1, int32_t w0, int32_t w1, ShortRect* out, bool& any) {
  // Measuring and drawing differ only here and in the progress reports. No random value is drawn
  // in this function, which keeps the two passes in step.
  const bool solid = growth_settings().solid_stroke != 0;
  ShortRect r{};
  if (measure) {
    if (tapered_segment_bounds(p0, p1, w0, w1, &r, solid)) unite(out, any, r);
    return;
  }
  // Both the stroke and its finish can report a touched area, and both belong to the bounds.
  if (tapered_stroke_to(p0, p1, w0, w1, &r, solid, false)) unite(out, any, r);
  if (tapered_stroke_finish(&r, solid, false)) unite(out, any, r);
}

void report_growth_progress(int32_t value) {
  // A full 1.0 is 0x10000, which would wrap to 0 in 16 bits, hence the cap at 0xFFFF.
  if (growth_dialog_flags.progress_on)
    set_progress(static_cast<uint16_t>(std::min<int32_t>(value, 0xFFFF)), true);
}

// Splits the sector from a to b evenly among the node's children. Each child lies at a distance
// measured from the figure's centre, not from its parent node, at a jittered angle within its
// share, and its own children divide that share again. Branches therefore keep to their own
// sectors.
bool radial_level(bool measure, FixedPoint centre, FixedPoint node, int16_t level, int32_t a, int32_t b,
                  int32_t distance, ShortRect* out, int32_t w, int32_t length) {
  const GrowthSettings& g = growth_settings();
  // level_counts has 14 entries, so the second test keeps the index inside the table whatever
  // level_count says.
  if (level >= g.level_count || level >= 14) return false;
  const int32_t reach = distance + length;
  // With the default counts the first level's sector is 411776 / 3 = 137258 and each child here
  // gets 137258 / 3 = 45752. The lower bound of 1 prevents a division by zero; a count of 0 still
  // runs no loop.
  const int32_t step = (b - a) / std::max<int16_t>(g.level_counts[level], 1);
  const int32_t w_next = tbx_fixed_mul(w, g.width_ratio), l_next = tbx_fixed_mul(length, g.length_ratio);
  bool any = false;
  int32_t start = a;
  for (int16_t j = 0; j < g.level_counts[level]; ++j, start += step) {
    const FixedPoint child = along(centre, reach, start + jitter(step));
    segment(measure, node, child, w, w_next, out, any);
    ShortRect below{};
    if (radial_level(measure, centre, child, static_cast<int16_t>(level + 1), start, start + step, reach, &below, w_next,
                     l_next))
      unite(out, any, below);
  }
  // The sector's far edge serves as progress: when the first of three main branches is done, b is
  // 137258 and about a third is reported.
  if (!measure) report_growth_progress(tbx_fixed_div(b, kFullTurn));
  return any;
}

// Here each child starts from its parent node and turns away from the parent's direction, so
// branches may cross. centre is used only at level 0.
bool forking_level(bool measure, FixedPoint centre, FixedPoint node, int16_t level, int32_t angle, int32_t spread,
                   ShortRect* out, int32_t w, int32_t length) {
  const GrowthSettings& g = growth_settings();
  bool any = false;
  ShortRect below{};
  // Level 0 spreads the main branches over the full turn and ignores the angle, spread, width and
  // length passed in, taking the base values of the settings instead.
  if (level == 0) {
    const int16_t n = std::max<int16_t>(g.level_counts[0], 1);
    const int32_t step = kFullTurn / n;
    const int32_t w_next = tbx_fixed_mul(g.base_half_width, g.width_ratio);
    const int32_t l_next = tbx_fixed_mul(g.base_length, g.length_ratio);
    int32_t a = 0;
    for (int16_t i = 0; i < n; ++i, a += step) {
      const int32_t theta = a + jitter(step);
      const FixedPoint p = along(centre, g.base_length, theta);
      segment(measure, centre, p, g.base_half_width, w_next, out, any);
      // below is shared by all calls in this function. It is read only after a call returned true,
      // and that call has then overwritten it.
      if (forking_level(measure, centre, p, 1, theta, g.fork_spread, &below, w_next, l_next)) unite(out, any, below);
    }
    if (!measure) report_growth_progress(tbx_fixed_div(kFullTurn, kFullTurn));
    return any;
  }
  if (level >= g.level_count) return false;
  const int32_t w_next = tbx_fixed_mul(w, g.width_ratio), l_next = tbx_fixed_mul(length, g.length_ratio);
  const int32_t s_next = tbx_fixed_mul(spread, g.spread_ratio);
  for (int side : {-1, 1}) {
    // The second child's random value is drawn after the whole first subtree.
    const int32_t theta = angle + side * jitter(spread);
    const FixedPoint p = along(node, length, theta);
    segment(measure, node, p, w, w_next, out, any);
    if (forking_level(measure, centre, p, static_cast<int16_t>(level + 1), theta, s_next, &below, w_next, l_next))
      unite(out, any, below);
  }
  return any;
}

// Draws the main branches itself and hands each one's sector to radial_level from level 1 on. With
// a level count of 1 only these branches appear.
bool radial_figure(bool measure, FixedPoint centre, ShortRect* out) {
  const GrowthSettings& g = growth_settings();
  const int16_t n = std::max<int16_t>(g.level_counts[0], 1);
  const int32_t step = kFullTurn / n;
  const int32_t l_next = tbx_fixed_mul(g.base_length, g.length_ratio);
  const int32_t w_next = tbx_fixed_mul(g.base_half_width, g.width_ratio);
  bool any = false;
  int32_t a = 0;
  for (int16_t i = 0; i < n; ++i, a += step) {
    const FixedPoint p = along(centre, g.base_length, a + jitter(step));
    segment(measure, centre, p, g.base_half_width, w_next, out, any);
    ShortRect below{};
    if (radial_level(measure, centre, p, 1, a, a + step, g.base_length, &below, w_next, l_next)) unite(out, any, below);
  }
  return any;
}

// Rounds 16.16 to the nearest whole number, halves upward: 0x28000, which is 2.5, gives 3.
int32_t count_of(int32_t value) { return (value + 0x8000) >> 16; }

}  // namespace

GrowthSettings& growth_settings() {
  static GrowthSettings settings;
  return settings;
}

void update_growth_lengths() {
  GrowthSettings& g = growth_settings();
  // Adds up the segment lengths of all levels relative to the first. With ratio 0.75 and 8 levels
  // the sum is about 3.6, so a radius of 200 gives a base length near 55.6 and a radial branch
  // ends at the radius.
  int32_t term = 0x10000, sum = 0;
  for (int16_t k = 0; k < g.level_count; ++k) {
    sum += term;
    term = tbx_fixed_mul(term, g.length_ratio);
  }
  // The lower bound of 1 avoids a division by zero when there are no levels.
  g.base_length = tbx_fixed_div(g.figure_radius, std::max(sum, 1));
  g.base_half_width = tbx_fixed_mul(g.figure_radius, g.width_fraction);
}

// Starts the recursion at any level from values the caller supplies. Returns false, with out
// untouched, when there was nothing to measure.
bool measure_radial_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t sector_start, int32_t sector_end,
                           int32_t distance, ShortRect* out, int32_t half_width, int32_t length) {
  return radial_level(true, centre, node, level, sector_start, sector_end, distance, out, half_width, length);
}

bool draw_radial_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t sector_start, int32_t sector_end,
                        int32_t distance, ShortRect* out, int32_t half_width, int32_t length) {
  return radial_level(false, centre, node, level, sector_start, sector_end, distance, out, half_width, length);
}

bool measure_forking_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t angle, int32_t spread,
                            ShortRect* out, int32_t half_width, int32_t length) {
  return forking_level(true, centre, node, level, angle, spread, out, half_width, length);
}

bool draw_forking_growth(FixedPoint centre, FixedPoint node, int16_t level, int32_t angle, int32_t spread,
                         ShortRect* out, int32_t half_width, int32_t length) {
  return forking_level(false, centre, node, level, angle, spread, out, half_width, length);
}

// out is in the target's coordinates and is meaningful only when true is returned. Random values
// are consumed in either mode, so a caller that wants the same figure again must restore
// g_random_state.
bool grow_figure(FixedPoint centre, bool measure, ShortRect* out) {
  const GrowthSettings& g = growth_settings();
  if (g.forking)
    return forking_level(measure, centre, centre, 0, 0, kFullTurn, out, g.base_half_width, g.base_length);
  const bool any = radial_figure(measure, centre, out);
  if (!measure) report_growth_progress(0xFFFF);
  return any;
}

void touch_growth_tiles(picture* target, const ShortRect& rect) {
  IPictureDatabase* db = target ? target->plane_database(plane_colour) : nullptr;
  if (!db) return;
  const int32_t side = RIP::kTileSide;
  // Rounded up, so that a partly filled last tile counts as a tile.
  const int32_t rows = (target->height + side - 1) / side, columns = (target->width + side - 1) / side;
  const int32_t top = std::max<int32_t>(0, rect.top / side), left = std::max<int32_t>(0, rect.left / side);
  // The rectangle's bottom and right are exclusive. With a tile side of 128, a bottom of 256 ends
  // in tile row 1, not 2.
  const int32_t bottom = std::min<int32_t>((rect.bottom - 1) / side, rows - 1);
  const int32_t right = std::min<int32_t>((rect.right - 1) / side, columns - 1);
  const bool save = current_canvas && !current_canvas->undo_off;
  for (int32_t row = top; row <= bottom; ++row)
    for (int32_t column = left; column <= right; ++column)
      touch_tile_for_undo(db, static_cast<int16_t>(column), static_cast<int16_t>(row), save, nullptr);
}

// The plane is created with its top byte, the coverage, full. That byte is zeroed over the
// measured area before drawing; elsewhere it still reads as full coverage, so compositing must
// stay inside the cleared area.
void clear_growth_coverage(picture_database* plane, const ShortRect& rect) {
  IPictureDatabase* db = plane ? plane->database() : nullptr;
  const int32_t width = rect.right - rect.left;
  if (!db || width <= 0) return;
  std::vector<uint32_t> row(static_cast<size_t>(width));
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    db->pb_get(y, rect.left, static_cast<int16_t>(width), row.data());
    for (uint32_t& v : row) v &= 0x00FFFFFFu;
    db->pb_put(y, rect.left, static_cast<int16_t>(width), row.data());
  }
}

void composite_growth(canvas* c, picture* target, picture_database* plane, const ShortRect& rect) {
  IPictureDatabase* coverage = plane ? plane->database() : nullptr;
  IPictureDatabase* pixels = target ? target->plane_database(plane_colour) : nullptr;
  if (!c || !coverage || !pixels) return;
  uint8_t plain = 0, on_layer = 0;
  compute_operation_rect(c, &plain, &on_layer, nullptr, nullptr, false);
  const bool is_canvas = target == static_cast<picture*>(c);
  ShortRect area = rect;
  // With a plain operation rectangle, clipping to it is enough. Otherwise the selection is taken
  // pixel by pixel from the top byte of the canvas pixels.
  if (plain) {
    const ShortRect limit = is_canvas ? c->operation_rect : target->op_rect_local;
    area = ShortRect{std::max(area.top, limit.top), std::max(area.left, limit.left), std::min(area.bottom, limit.bottom),
                     std::min(area.right, limit.right)};
  }
  const int32_t width = area.right - area.left;
  if (width <= 0 || area.bottom <= area.top) return;
  std::vector<uint32_t> row, cover, selection;
  try {
    row.resize(static_cast<size_t>(width));
    cover.resize(static_cast<size_t>(width));
    if (!plain) selection.resize(static_cast<size_t>(width));
  } catch (const std::bad_alloc&) {
    return;  // the undo record already holds the tiles; the figure is not painted
  }
  const uint32_t colour = current_colours().current & 0x00FFFFFFu;
  const auto n = static_cast<int16_t>(width);
  IPictureDatabase* canvas_pixels = c->plane_database(plane_colour);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    pixels->pb_get(y, area.left, n, row.data());
    coverage->pb_get(y, area.left, n, cover.data());
    if (!plain) {
      // The canvas row just read already holds the selection byte. A layer has its own pixels, so
      // the canvas row beneath it is fetched, shifted by the layer's origin.
      if (is_canvas)
        std::copy(row.begin(), row.end(), selection.begin());
      else
        canvas_pixels->pb_get(static_cast<int16_t>(y + target->origin_v), static_cast<int16_t>(area.left + target->origin_h),
                              n, selection.data());
    }
    for (int16_t i = 0; i < n; ++i) {
      const uint32_t cv = cover[i] >> 24;
      if (cv == 0) continue;
      // Multiplying by 257 spreads 0 to 255 over 0 to 65535. A canvas top byte of 0 means fully
      // selected and 255 not selected, which brings the weight to 0. The largest product, 65535 *
      // 65535, still fits in 32 bits.
      uint32_t weight = cv * 257;
      if (!plain) weight = (weight * (0xFFFFu - (selection[i] >> 24) * 257)) >> 16;
      const uint32_t p = row[i];
      // On the canvas the top byte is the selection and is kept; a layer pixel is combined by its
      // own routine, which takes the weight back in 0 to 255.
      row[i] = is_canvas ? (p & 0xFF000000u) | (blend_rgb(p, colour, weight) & 0x00FFFFFFu)
                         : paint_over_layer_pixel(colour, p, static_cast<int32_t>(weight / 257));
    }
    pixels->pb_put(y, area.left, n, row.data());
  }
}

namespace {

// Composites the figure over a copy kept of what it covers; when the tile engine could not serve
// some rows the figure would stand in bands, and the copy is put back. False then.
bool paint_whole_figure(canvas* c, picture* target, picture_database* plane, const ShortRect& drawn,
                        const ShortRect& measured, const TileLossWatch& watch) {
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  picture_database before;
  // The watch was started before the figure was drawn, so tiles lost while drawing into the plane
  // also stop the painting here.
  if (watch.tiles_lost() || !pixels ||
      !before.adopt(IRIP::CreatePictureDatabase(target->width, target->height, kCoverageFill, tdt_pixel32, 0.0, 0.0),
                    nullptr))
    return false;
  // The copy covers the measured area, which holds everything drawn because both passes follow the
  // same random sequence.
  copy_database_rect(pixels, before.database(), measured, nullptr, false);
  // A copy with missing rows could not restore the target, so it is given up before the target is
  // changed.
  if (watch.tiles_lost()) return false;
  composite_growth(c, target, plane, drawn);
  if (!watch.tiles_lost()) return true;
  copy_database_rect(before.database(), pixels, measured, nullptr, false);
  return false;
}

}  // namespace

void draw_growth(canvas* c, picture* target, ShortPoint centre, int32_t radius) {
  if (!c || !target) return;
  if (!set_paint_target()) {
    error_alert(kCannotPaintMessage);
    return;
  }
  picture_database plane;
  if (!plane.adopt(IRIP::CreatePictureDatabase(target->width, target->height, kCoverageFill, tdt_pixel32, 0.0, 0.0),
                   nullptr) ||
      !tapered_stroke_begin_mask(c, target, &plane, true, false)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kGrowingTitle);
  begin_progress(title);
  growth_dialog_flags.progress_on = 1;
  // centre is in the target's own coordinates, as are the plane and both rectangles until the
  // final canvas update.
  const FixedPoint at{centre.h * 65536, centre.v * 65536};
  GrowthSettings& g = growth_settings();
  g.figure_radius = radius;
  // Must follow the new radius and precede both passes, since they read the base length and width
  // from the settings.
  update_growth_lengths();
  // Kept so that the drawing pass can repeat the measured figure exactly.
  const int32_t kept_state = g_random_state;
  ShortRect measured{};
  if (grow_figure(at, true, &measured)) {
    const bool step_before = growth_dialog_flags.undo_started != 0;
    // Started before the undo step and the drawing, so that losses in any of them are noticed.
    const TileLossWatch watch;
    bool undo_ready = step_before;
    if (!undo_ready) {
      undo_ready = target == static_cast<picture*>(c) ? begin_canvas_undo(c, false, kGrowthUndoKind, nullptr)
                                                      : begin_layer_undo(c, target, false, kGrowthUndoKind, nullptr);
      if (undo_ready)
        growth_dialog_flags.undo_started = 1;
      else
        error_alert(kUndoFailedMessage);
    }
    if (undo_ready) {
      // The tiles are touched for undo before any of their pixels change, and the coverage is
      // cleared before the strokes go in. Resetting the random state must come last before
      // drawing.
      touch_growth_tiles(target, measured);
      clear_growth_coverage(&plane, measured);
      g_random_state = kept_state;
      ShortRect drawn{};
      bool painted = false;
      if (grow_figure(at, false, &drawn)) {
        painted = paint_whole_figure(c, target, &plane, drawn, measured, watch);
        if (!painted) {
          // Taken back, not left in bands: with the undo step when the figure began it; the
          // dialog's earlier figures stay as they were.
          if (!step_before) {
            watch.take_back();
            growth_dialog_flags.undo_started = 0;
          }
          error_alert(kOutOfMemoryAlert);
        }
      }
      if (painted) {
        set_document_changed(c->document_changed, true);
        // A layer's rectangle is moved by the layer's origin, because the canvas is updated in
        // canvas coordinates.
        if (target != static_cast<picture*>(c)) {
          drawn.left = static_cast<int16_t>(drawn.left + target->origin_h);
          drawn.right = static_cast<int16_t>(drawn.right + target->origin_h);
          drawn.top = static_cast<int16_t>(drawn.top + target->origin_v);
          drawn.bottom = static_cast<int16_t>(drawn.bottom + target->origin_v);
        }
        update_canvas_area(c, drawn);
      }
    }
  }
  // Reached whether or not anything was painted. The stroke mask is ended before the plane it was
  // given is released.
  growth_dialog_flags.progress_on = 0;
  end_progress();
  tapered_stroke_end();
  plane.release();
}

void growth_update_counts() {
  GrowthSettings& g = growth_settings();
  // The limit of 11 levels stays within the 14 entries of level_counts. The defaults 0x80000 and
  // 0x30000 give 8 levels and 3 main branches. The base length is not recomputed here; that takes
  // update_growth_lengths.
  g.level_count = static_cast<int16_t>(std::clamp(count_of(g.level_value), 1, 11));
  g.level_counts[0] = static_cast<int16_t>(std::clamp(count_of(g.branch_value), 1, 20));
}

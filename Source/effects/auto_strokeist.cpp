/*
 * Covers the canvas's operation rectangle with brush dabs, each turned by the light and dark edges
 * of the clone source near it. The top byte of each canvas pixel is borrowed as a work plane: the
 * source's luminance is written there, smoothed, probed for the angle of each dab, and at the end
 * put back from the undo copy. Dab positions come from a stored point pattern repeated in a grid
 * over the rectangle. The undo step must therefore be opened before the first mask byte changes,
 * and stay in place until the mask is restored. Menu and script runs share one entry, which
 * computes the rectangle first.
 */
#include "effects/auto_strokeist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/random_numbers.h"
#include "brushes/brush_dab_area.h"
#include "brush_variant_record.h"
#include "commands/menu_state.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "paint/brush_host.h"
#include "paint/paint_faults.h"
#include "paint/paint_target.h"
#include "paint/picture_sampling.h"
#include "paint/stroke_loop.h"
#include "PicDB/picture_database.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/operation_rect.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kWetBrushMessage = 215;
constexpr int16_t kNoUndoMessage = 249;
constexpr int16_t kNoPaintTargetMessage = 606;
constexpr int16_t kPaintingTitle = 4;
constexpr int16_t kSmoothingTitle = 612;
constexpr uint32_t kPatternType = 0x50535432;  // 'PST2'
constexpr int16_t kPatternId = 1;
// The stride between points; only the first 8 bytes of each record are read.
constexpr int32_t kPatternRecordBytes = 12;
// Compared with the sum of the vertical and horizontal differences, not with either alone.
constexpr int32_t kLeastDifference = 15;
constexpr int32_t kBusyCursor = 4;
// An exclusive bound: the farthest probe is 238 pixels from the dab.
constexpr int32_t kLongestReach = 239;
constexpr int32_t kFixedOne = 0x10000;
// Half-widths of the disc rows from 4 above the centre to 4 below: 49 pixels in all.
constexpr int32_t kDiscHalfWidths[9] = {0, 2, 3, 3, 4, 3, 3, 2, 0};
// Must equal the sum of 2 * half-width + 1 over the table above: 1 + 5 + 7 + 7 + 9 + 7 + 7 + 5 +
// 1. If one changes without the other, every smoothing pass lightens or darkens the mask.
constexpr int32_t kDiscPixels = 49;
constexpr int32_t kSmoothingPasses = 4;

// Both coordinates are at least 0 and below 1, being 32-bit values divided by 2^32.
struct PatternPoint {
  double x, y;
};

// The stored pattern of the program's resources as fractions of the unit square; empty when
// it is missing.
std::vector<PatternPoint> load_pattern() {
  std::vector<PatternPoint> points;
  // The program's own resource file is the last of the open chain; a document's file never
  // holds a pattern.
  TbxHandle r = tbx_find_resource(kPatternType, kPatternId);
  if (!r || !*r) return points;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*r);
  const int32_t size = tbx_get_handle_size(r);
  int16_t n = 0;
  if (size >= 2) std::memcpy(&n, bytes, 2);
  // The stored count is held to what the resource can contain, so a count too large cannot read
  // past its end and a negative one gives an empty pattern. With 50 bytes, (50 - 2) / 12 allows at
  // most 4 points.
  n = static_cast<int16_t>(std::clamp<int32_t>(n, 0, (size - 2) / kPatternRecordBytes));
  points.reserve(static_cast<size_t>(n));
  for (int16_t i = 0; i < n; ++i) {
    uint32_t xy[2];
    // Copied out by memcpy because a record starts 2 bytes into the data and need not be aligned
    // for 32-bit reads.
    std::memcpy(xy, bytes + 2 + i * kPatternRecordBytes, 8);
    points.push_back(PatternPoint{xy[0] / 4294967296.0, xy[1] / 4294967296.0});
  }
  tbx_release_resource_memory(r);
  return points;
}

// Takes row before column, the reverse of get_undo_copy_pixel in restore_mask.
uint8_t mask_at(IPictureDatabase* db, int16_t row, int16_t column) { return static_cast<uint8_t>(db->GetPixel(row, column) >> 24); }

// The clone source's luminance into the mask byte over the rectangle.
void luminance_into_mask(IPictureDatabase* db, const ShortRect& r, std::vector<uint32_t>& row, std::vector<uint32_t>& lum) {
  const auto w = static_cast<int16_t>(r.right - r.left);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    db->pb_get(y, r.left, w, row.data());
    clone_get_lum(y, r.left, w, lum.data());
    for (int16_t i = 0; i < w; ++i) {
      const uint32_t v = lum[i];
      // The weights add up to 100 and the 50 rounds to nearest, so the result stays within a byte:
      // white gives 25550 / 100 = 255, pure red 7700 / 100 = 77.
      const uint32_t l = (30 * (v >> 16 & 0xFF) + 59 * (v >> 8 & 0xFF) + 11 * (v & 0xFF) + 50) / 100;
      row[i] = (row[i] & 0x00FFFFFFu) | l << 24;
    }
    db->pb_put(y, r.left, w, row.data());
  }
}

// The mask bytes put back from the copy the undo step saved.
void restore_mask(canvas* c, const ShortRect& r, std::vector<uint32_t>& row) {
  // Only the top byte comes from the undo copy; the low three are read back from the plane as they
  // now stand, which keeps the colour the dabs have laid.
  IPictureDatabase* db = c->plane_database(plane_colour);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    db->pb_get(y, r.left, static_cast<int16_t>(r.right - r.left), row.data());
    for (int16_t i = 0; i < r.right - r.left; ++i)
      row[i] = (row[i] & 0x00FFFFFFu) | (get_undo_copy_pixel(c, static_cast<int16_t>(r.left + i), y) & 0xFF000000u);
    db->pb_put(y, r.left, static_cast<int16_t>(r.right - r.left), row.data());
  }
}

// Marks the canvas's open undo step as the one the engine's dabs go into, for as long as the
// run lasts, whichever way it ends.
struct PaintTargetStepOpen {
  // The flag is set to 0 at the end, not to its former value, so these scopes must not be nested.
  PaintTargetStepOpen() { stroke_undo_open = 1; }
  ~PaintTargetStepOpen() { stroke_undo_open = 0; }
  PaintTargetStepOpen(const PaintTargetStepOpen&) = delete;
  PaintTargetStepOpen& operator=(const PaintTargetStepOpen&) = delete;
};

// The first rectangle replaces the target instead of joining it; otherwise the caller's zeroed
// rectangle would stretch the union to the picture's top left corner.
void unite(ShortRect* into, const ShortRect& r, bool first) {
  if (first) {
    *into = r;
    return;
  }
  into->top = std::min(into->top, r.top);
  into->left = std::min(into->left, r.left);
  into->bottom = std::max(into->bottom, r.bottom);
  into->right = std::max(into->right, r.right);
}

}  // namespace

// Compares the mask byte at a fractional position of the area with those k pixels above and k to
// the right. With 100 at the centre, 110 above and 94 to the right, up is 10, across is 6 (the
// horizontal difference negated), and 10 + 6 reaches the threshold of 15. Both outputs are written
// even when the answer is false, but not when there is no plane.
bool probe_mask_gradient(const picture* p, const ShortRect& area, double x, double y, int32_t k, int32_t* up,
                         int32_t* across) {
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  if (!db) return false;
  const auto row = static_cast<int16_t>(std::clamp<int32_t>(area.top + static_cast<int32_t>((area.bottom - area.top) * y), 0, p->height - 1));
  const auto col = static_cast<int16_t>(std::clamp<int32_t>(area.left + static_cast<int32_t>((area.right - area.left) * x), 0, p->width - 1));
  const int32_t centre = mask_at(db, row, col);
  // The two edges differ: above the picture the difference counts as 0, while past the right side
  // the last column is read instead.
  const int32_t u = row - k < 0 ? 0 : mask_at(db, static_cast<int16_t>(row - k), col) - centre;
  const int32_t r = mask_at(db, row, static_cast<int16_t>(std::min<int32_t>(col + k, p->width - 1))) - centre;
  *up = u;
  *across = -r;
  return std::abs(u) + std::abs(r) >= kLeastDifference;
}

// Averages the top byte over a 49-pixel disc, four times over, leaving the colour bytes alone.
// Nine rows are kept in a ring so that each pass works from values it has not yet overwritten. An
// empty rectangle counts as success. False means no memory or a cancel, and a cancel leaves the
// plane partly smoothed, so the caller has to undo.
bool blur_mask_byte_disc(picture* p, const ShortRect& rect) {
  IPictureDatabase* db = p ? p->plane_database(plane_colour) : nullptr;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!db || w <= 0 || h <= 0) return true;
  std::vector<std::vector<uint32_t>> ring;
  std::vector<uint32_t> out;
  try {
    // Four extra columns on each side let the widest disc row be summed at both ends of the line
    // without bounds tests.
    ring.assign(9, std::vector<uint32_t>(static_cast<size_t>(w + 8)));
    out.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  set_cursor_by_id(kBusyCursor, 0);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kSmoothingTitle);
  begin_progress(title);
  const float step = 1.0f / static_cast<float>(kSmoothingPasses * h);
  float fraction = 0.0f;
  // A row of the ring: the columns left - 4 to right + 3 of the nearest picture row, the
  // picture's edge pixels repeated beyond it.
  const auto load_row = [&](std::vector<uint32_t>& into, int32_t y) {
    const auto row = static_cast<int16_t>(std::clamp<int32_t>(y, 0, p->height - 1));
    for (int32_t i = 0; i < w + 8; ++i) {
      const auto column = static_cast<int16_t>(std::clamp<int32_t>(rect.left - 4 + i, 0, p->width - 1));
      into[static_cast<size_t>(i)] = db->GetPixel(row, column);
    }
  };
  for (int32_t pass = 0; pass < kSmoothingPasses; ++pass) {
    // Reloaded for every pass, since each one smooths the result of the one before. Rows outside
    // the rectangle are read but never written.
    for (int32_t d = 0; d < 9; ++d) load_row(ring[static_cast<size_t>(d)], rect.top - 4 + d);
    int32_t first = 0;  // ring slot of the disc's top row
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      fraction += step;
      if (set_progress_fraction(fraction, true)) {
        end_progress();
        return false;
      }
      // One running sum per disc row, built in full for the first pixel and then slid along the
      // line. This costs one addition and one subtraction per row instead of 49 reads per pixel.
      int32_t sums[9] = {};
      for (int32_t d = 0; d < 9; ++d) {
        const std::vector<uint32_t>& r = ring[static_cast<size_t>((first + d) % 9)];
        for (int32_t c = 4 - kDiscHalfWidths[d]; c <= 4 + kDiscHalfWidths[d]; ++c) sums[d] += r[static_cast<size_t>(c)] >> 24;
      }
      const std::vector<uint32_t>& centre = ring[static_cast<size_t>((first + 4) % 9)];
      for (int32_t x = 0; x < w; ++x) {
        int32_t total = 0;
        for (int32_t s : sums) total += s;
        // Adding 24, half of 49 rounded down, rounds the average to nearest; a disc full of 255
        // still gives 255.
        out[static_cast<size_t>(x)] = (centre[static_cast<size_t>(x + 4)] & 0x00FFFFFFu) |
                                      static_cast<uint32_t>((total + 24) / kDiscPixels) << 24;
        // Sliding once more after the last pixel would read one element past the ring row's end.
        if (x + 1 == w) break;
        for (int32_t d = 0; d < 9; ++d) {
          const std::vector<uint32_t>& r = ring[static_cast<size_t>((first + d) % 9)];
          // Moving from x to x + 1 takes in the sample just right of the disc row and drops its
          // leftmost. For half-width 4 at x = 0, index 9 enters and index 0 leaves.
          sums[d] += static_cast<int32_t>(r[static_cast<size_t>(x + 5 + kDiscHalfWidths[d])] >> 24) -
                     static_cast<int32_t>(r[static_cast<size_t>(x + 4 - kDiscHalfWidths[d])] >> 24);
        }
      }
      db->pb_put(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(w), out.data());
      // The row leaving the disc makes room for the row entering it, read before it is written.
      load_row(ring[static_cast<size_t>(first)], y + 5);
      first = (first + 1) % 9;
    }
  }
  end_progress();
  return true;
}

// Returns false only when lost tile rows caused the run to be taken back. Refusals, failures with
// an alert and cancelled runs all return true. Relies on the operation rectangle having been
// computed already, and grows `result` by the rectangle each dab reports.
bool paint_auto_strokeist(ShortRect* result) {
  canvas* c = current_canvas;
  if (!c || !clone_source) return true;
  if (current_brush_variant.wet) {
    error_alert(kWetBrushMessage);
    return true;
  }
  if (!set_paint_target()) {
    error_alert(kNoPaintTargetMessage);
    return true;
  }
  const std::vector<PatternPoint> pattern = load_pattern();
  if (pattern.empty()) return true;
  const ShortRect area = c->operation_rect;
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return true;
  std::vector<uint32_t> row, lum;
  try {
    row.assign(static_cast<size_t>(w), 0);
    lum.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return true;
  }
  // An abort request left from earlier would otherwise cancel this run at its first test.
  clear_user_abort();
  // The run changes the mask bytes and lays its dabs under one step: rows the tile engine could
  // not hold at any stage take the whole run back, mask bytes and dabs alike.
  const TileLossWatch watch;
  // Must come before the luminance is written: this step holds the copy from which the original
  // mask bytes are restored.
  checkpoint_canvas_pixels(c, area, kAutoStrokeistOpcode);
  const UndoRecord* saved = newest_undo_record(c);
  // Without a step of its own on top, the mask could not be put back and an undo would hit some
  // other operation, so nothing is touched.
  if (!saved || saved->operation != kAutoStrokeistOpcode) {
    error_alert(kNoUndoMessage);
    return true;
  }
  // The engine lays the dabs' tiles into this step rather than opening a brush stroke's own for
  // the first dab: the mask bytes are then put back from this step's copy, and one Undo takes
  // the whole run back.
  const PaintTargetStepOpen dabs_into_step;
  IPictureDatabase* db = c->plane_database(plane_colour);
  luminance_into_mask(db, area, row, lum);
  if (watch.take_back_if_lost()) return false;
  // No dab has been laid yet, so undoing here only returns the mask bytes.
  if (!blur_mask_byte_disc(c, area) || user_abort_requested) {
    undo_last_operation(true);
    return true;
  }
  if (watch.take_back_if_lost()) return false;
  const double s = brush_dab_area();
  const auto n_points = static_cast<int32_t>(pattern.size());
  // Chosen so that n * n cells of n_points dabs make 2 * w * h / s dabs in all. For a 1000 by 1000
  // area, s = 100 and 150 points, n is about 11.55.
  const long double n = std::sqrt(2.0L * w * h / s / n_points);
  const auto whole = static_cast<int16_t>(std::min<long double>(n, 32767.0L));
  // Rounded up so the grid reaches the far edges. With n = 11.55 there are 12 cells of 0.0866; the
  // last starts at about 0.953 and overhangs, and its points at 1.0 or beyond are skipped below.
  const int16_t cells = std::max<int16_t>(static_cast<int16_t>(whole + (whole < n ? 1 : 0)), 1);
  const double cell = 1.0 / static_cast<double>(n);
  const float step = 1.0f / (static_cast<float>(n_points) * cells * cells);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kPaintingTitle);
  begin_progress(title);
  // Probing starts at distance 2, so an area under 6 pixels wide is never probed and its dabs all
  // keep angle 0.
  const int32_t reach = std::min(w / 2, kLongestReach);
  float fraction = 0.0f;
  bool first = true;
  for (int16_t i = 0; i < cells; ++i) {
    for (int16_t j = 0; j < cells; ++j) {
      for (const PatternPoint& point : pattern) {
        // Advanced before the skips below, so points outside the area still count and the bar
        // reaches its end.
        fraction += step;
        if (set_progress_fraction(fraction, true) || user_abort_requested) {
          end_progress();
          undo_last_operation(true);
          return true;
        }
        // Tested for every point, so painting stops soon after a loss; the progress display is
        // closed before the run is taken back.
        if (watch.tiles_lost()) {
          end_progress();
          watch.take_back_if_lost();
          return false;
        }
        const double x = point.x * cell + j * cell;
        if (x >= 1.0) continue;
        const double y = point.y * cell + i * cell;
        if (y >= 1.0) continue;
        double a = 0.0;
        // Searches outward and stops at the nearest distance with enough contrast. In a flat
        // region nothing is found and the angle stays 0.
        for (int32_t k = 2; k < reach; ++k) {
          int32_t up = 0, across = 0;
          if (probe_mask_gradient(c, area, x, y, k, &up, &across)) {
            // Half a turn of the gradient maps to 1.0, that is 65536, which the 16-bit cast below
            // wraps to 0. Light above (up 20, across 0) gives a = 0 and dark above (up -20, across
            // 0) gives a = 1, so opposite gradients turn the dab alike.
            a = 0.5 - std::atan2(static_cast<double>(up), static_cast<double>(across)) / std::numbers::pi;
            break;
          }
        }
        // Positions are 16.16 fixed point, horizontal first: left 10, w 100 and x 0.25 give 35 *
        // 65536.
        const DabPosition at{(area.left << 16) + static_cast<int32_t>(x * w * 65536.0 + 0.5),
                             (area.top << 16) + static_cast<int32_t>(y * h * 65536.0 + 0.5)};
        const auto angle = static_cast<uint16_t>(static_cast<int32_t>(a * 65536.0 + 0.5));
        StructuredCloneParams params = nozzle_params;
        // Drawn in separate declarators, which fixes their order; calls written as arguments could
        // be evaluated in any order.
        const int32_t r1 = random16(), r2 = random16(), r3 = random16();
        Rect dab{0, 0, 0, 0};
        paint_faults().dab_of_paint(at, &dab, 0, angle, kFixedOne, kFixedOne, r1, r2, r3, true, params);
        unite(result, ShortRect{dab.top, dab.left, dab.bottom, dab.right}, first);
        first = false;
      }
    }
  }
  end_progress();
  // Has to wait until the last dab, because the probes read the smoothed luminance from these
  // bytes. It writes tiles itself, hence one more loss test before the step is closed.
  restore_mask(c, area, row);
  if (watch.take_back_if_lost()) return false;
  end_undo_checkpoint();
  return true;
}

// Runs only for a rectangular area that is not on a layer, and does nothing otherwise.
void run_auto_strokeist() {
  canvas* c = current_canvas;
  if (!c) return;
  uint8_t rectangular = 0, on_layer = 0;
  compute_operation_rect(c, &rectangular, &on_layer, nullptr, nullptr, false);
  if (on_layer || !rectangular) return;
  // Starts empty, so the size test below skips the canvas update when no dab was laid.
  ShortRect result{};
  // A run taken back for lost rows is recorded nowhere, as a cancelled one.
  if (!paint_auto_strokeist(&result)) return;
  // The pixels have already been put back by then; clearing the request keeps it from reaching the
  // next operation.
  if (user_abort_requested) {
    clear_user_abort();
    return;
  }
  record_opcode(kAutoStrokeistOpcode);
  if (result.bottom > result.top && result.right > result.left) update_canvas_area(c, result);
  set_document_changed(c->document_changed, true);
}

// The script command takes no arguments, so parsing accepts only the end of the line. `argument`
// is read as a text cursor in parse mode alone. Playing reports success whatever the run did, and
// unknown modes are accepted without action.
bool auto_strokeist_script_handler(int16_t mode, ScriptSession* session, ScriptRecordHeader*, void* argument) {
  switch (mode) {
    case kScriptParse:
      if (!script_expect_end_of_line(static_cast<ScriptTextCursor*>(argument))) return false;
      session_put_opcode(session, kAutoStrokeistOpcode);
      return true;
    case kScriptPrint:
      script_print_line("auto_strokeist\n");
      return true;
    case kScriptPlay:
      run_auto_strokeist();
      update_menu_state();
      return true;
    default:
      return true;
  }
}

/*
 * Paints strokes that follow the edges of the clone source. paint turns the source into a
 * brightness plane, blurs it, and then calls trace_strokes once for each pass of the style, or
 * once with plain settings. trace_strokes starts a stroke at each position of the loaded point
 * set, walks it a pixel at a time with directions from sample_edge, and passes it to paint_stroke
 * through the shared samples buffer. The engine therefore needs its point set, its buffer and a
 * finished luminance plane before tracing can start. The current brush is global state that paint
 * changes for each pass and puts back afterwards.
 */
#include "effects/smart_strokes/smart_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "app/dialogs/alerts.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fills.h"
#include "brush_variant_record.h"
#include "brushes/auto_painting_run.h"
#include "brushes/auto_painting_settings.h"
#include "brushes/brush_building.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/variant_choice.h"
#include "brushes/smart_stroke_style.h"
#include "color/colour_sources.h"
#include "color/current_colours.h"
#include "clone_rows.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/tile_loss_watch.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "rip.h"
#include "shapes/raster/numeric_routines.h"
#include "tbx_memory.h"
#include "tbx_resource.h"
#include "tbx_text.h"

namespace {

constexpr uint32_t kPointSetType = 0x50535432;  // 'PST2'
constexpr int16_t kPointSetId = 1;
// The first eight bytes of a record are x and y; load_point_set steps over the other four.
constexpr int32_t kPointRecordBytes = 12;
// Positions are stored as 32-bit fractions of the canvas side, so 0x80000000 becomes 0.5.
constexpr double kTwoTo32 = 4294967296.0;
constexpr int32_t kFixedOne = 0x10000;
constexpr int32_t kLongestSearch = 239;
constexpr double kShortestStroke = 10.0;
constexpr double kJitterSpan = 0.2;  // of the canvas, per pass
constexpr int16_t kNoPaintTargetAlert = 606;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kRestoreCursor = -1;
constexpr int16_t kMessageList = 1;
constexpr int16_t kSmoothingTitle = 3;
constexpr int32_t kBlurPasses = 4;
constexpr int32_t kRowSlack = 16;  // values past a ring row's end, read by the last step
// Bit n set for dab type n when its bristles can bend (the camel-hair, flat, palette-knife and
// bristle-spray families of the dry, liquid-ink, watercolour and blend methods).
constexpr uint32_t kBristleDabTypes = 0x37BC1E0;
// The stroke parameters of a run that does not use the styles' own.
constexpr int32_t kPlainLoops = -1;
constexpr int16_t kPlainGradientThreshold = 15;
constexpr double kPlainAverageLength = 5.0, kPlainMinimumLength = 2.0, kPlainMaximumLength = 8.0;
constexpr double kPlainLengthSpread = 0.25, kPlainSampling = 0.25;

double draw() { return static_cast<double>(random_unit()); }

uint8_t top_byte(uint32_t v) { return static_cast<uint8_t>(v >> 24); }

// The range test must come before the shift, since shifting a 32-bit value by a negative amount or
// by 32 and more is undefined.
bool bristle_brush(const BrushVariantRecord& b) {
  return (b.behavior_flags & kDeformableBrushFlag) != 0 && b.dab_type >= 0 && b.dab_type < 32 &&
         ((kBristleDabTypes >> b.dab_type) & 1u) != 0;
}

// The length byte is compared along with the text, so names of different length differ at the
// first byte.
bool same_pstring(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, a[0] + 1u) == 0; }

// Reads a 16.16 fixed-point setting: 0x18000 gives 1.5. Going through float keeps about 24
// significant bits, so very large values lose their lowest ones.
double fixed_value(int32_t v) { return static_cast<double>(static_cast<float>(v)) / 65536.0; }

// One ring row: plane row y (clamped) over columns left - c .. right + c - 1, the plane's first
// and last values repeated beyond its sides.
void read_ring_row(IPictureDatabase* db, uint32_t* into, int32_t y, int32_t plane_height, int32_t plane_width,
                   const ShortRect& r, int32_t c) {
  // With left 0, right 100, c 3 and a plane 100 wide, columns 0 to 99 are read to index 3 onwards,
  // and three copies go on each side. The read must come before the fills, which take their value
  // from the first and last column read.
  const auto row = static_cast<int16_t>(std::clamp(y, 0, plane_height - 1));
  const int32_t first = std::max(r.left - c, 0), end = std::min(r.right + c, plane_width);
  const int32_t before = first - (r.left - c);
  db->pb_get(row, static_cast<int16_t>(first), static_cast<int16_t>(end - first), into + before);
  if (before > 0) fill_longs_short_count(into, static_cast<uint16_t>(before), into[before]);
  const int32_t after = (r.right + c) - end;
  if (after > 0) fill_longs_short_count(into + before + (end - first), static_cast<uint16_t>(after), into[before + end - first - 1]);
}

// One row of the round blur window: where it starts relative to the centre, how wide it is, and
// the running sum that slides along with position.
struct KernelRow {
  int16_t offset = 0;
  int32_t position = 0;  // index into the ring row
  int16_t count = 0;
  int32_t sum = 0;
};

}  // namespace

// Neither failure is reported here. paint checks loaded, and trace_strokes returns 0 if the points
// or the sample buffer are absent.
SmartStrokeEngine::SmartStrokeEngine() {
  loaded = load_point_set() ? 1 : 0;
  samples = reinterpret_cast<BrushSavePnt*>(tbx_alloc_block_clear(kStrokeCapacity * static_cast<int32_t>(sizeof(BrushSavePnt))));
}

SmartStrokeEngine::~SmartStrokeEngine() {
  if (points) {
    tbx_free_block(points);
    points = nullptr;
    point_count = 0;
  }
  if (samples) {
    tbx_free_block(samples);
    samples = nullptr;
  }
  luminance.release();
}

// Fills points from the resource and replaces a set loaded before. An empty resource still counts
// as loaded, with no positions, so users must test point_count as well as the result.
bool SmartStrokeEngine::load_point_set() {
  // The program's own file closes the open chain, and no document's file holds a point set.
  TbxHandle r = tbx_find_resource(kPointSetType, kPointSetId);
  if (!r || !*r) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(*r);
  const int32_t size = tbx_get_handle_size(r);
  int16_t n = 0;
  if (size >= 2) std::memcpy(&n, bytes, 2);
  // A short resource gives only the positions it holds.
  n = static_cast<int16_t>(std::clamp<int32_t>(n, 0, (size - 2) / kPointRecordBytes));
  point_count = n;
  if (points) tbx_free_block(points);
  // At least one record is asked for, so that an empty set is not mistaken for a failed
  // allocation.
  points = reinterpret_cast<SmartStrokePoint*>(tbx_alloc_block(std::max<int32_t>(n, 1) * static_cast<int32_t>(sizeof(SmartStrokePoint))));
  if (!points) {
    point_count = 0;
    tbx_release_resource_memory(r);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    uint32_t xy[2];
    std::memcpy(xy, bytes + 2 + i * kPointRecordBytes, sizeof xy);
    points[i] = SmartStrokePoint{xy[0] / kTwoTo32, xy[1] / kTwoTo32};
  }
  tbx_release_resource_memory(r);
  return true;
}

// Measures the brightness change from a position to the points distance pixels above it and to its
// right. The pair points from bright to dark, with dy growing downwards. It is written even when
// the change is below the threshold, and is left untouched when the plane or a tile can't be read.
// True means an edge strong enough to follow.
bool SmartStrokeEngine::sample_edge(double x, double y, double* dx, double* dy, int16_t distance, int16_t threshold) {
  IPictureDatabase* db = luminance.database();
  if (!db || width <= 0 || height <= 0) return false;
  // Strokes may wander off the canvas, and x or y may be exactly 1, so the position is clamped to
  // the nearest row and column.
  const int32_t row = std::clamp(static_cast<int32_t>(height * y), 0, height - 1);
  const int32_t column = std::clamp(static_cast<int32_t>(width * x), 0, width - 1);
  const auto value_at = [db](int32_t r, int32_t c, int32_t* out) {
    ITile* t = db->load_tile(static_cast<int16_t>(c / RIP::kTileSide), static_cast<int16_t>(r / RIP::kTileSide), false, false);
    if (!t || !t->pixels()) return false;
    *out = top_byte(t->pixels()[(r % RIP::kTileSide) * RIP::kTileSide + c % RIP::kTileSide]);
    return true;
  };
  int32_t c = 0, north = 0, east = 0;
  if (!value_at(row, column, &c)) return false;
  // Above the top row there is nothing to compare with, so north stays 0 and the horizontal change
  // alone decides.
  if (row - distance >= 0) {
    if (!value_at(row - distance, column, &north)) return false;
    north -= c;
  }
  // Past the right edge the last column stands in, never the unused area beyond the canvas.
  if (!value_at(row, std::min(column + distance, width - 1), &east)) return false;
  east -= c;
  *dy = north;
  *dx = -east;
  // With a threshold of 15, changes of 10 and -8 add up to 18 and pass. The last test keeps a flat
  // spot from counting as an edge when the threshold is 0.
  if (std::abs(north) + std::abs(east) < threshold) return false;
  return north != 0 || east != 0;
}

// Returns the number of strokes handed to paint_stroke. Lengths are given as multiples of size,
// and cancelled tells the caller that the run was stopped instead of finishing its loops.
int32_t SmartStrokeEngine::trace_strokes(int32_t loops, bool details_rule, int16_t gradient_threshold,
                                         double details_threshold, double size, double average_length,
                                         double minimum_length, double maximum_length, double length_spread,
                                         double sampling, bool* cancelled) {
  *cancelled = false;
  int32_t strokes = 0;
  // This test also keeps an endless run from spinning: without positions the inner loop, where
  // cancelling is noticed, would not be entered.
  if (!samples || !points || point_count <= 0 || width <= 0 || height <= 0) return 0;
  // A single pass uses the positions exactly. Repeated passes shift the whole set by up to a tenth
  // of the canvas each way, so that strokes don't start from the same places again.
  const bool jitter = loops != 1;
  const double base = std::max(kShortestStroke, size * average_length);
  const double shortest = std::max(kShortestStroke, size * minimum_length);
  // For size 10 with factors 5, 2 and 8, base is 50, shortest 20 and longest 80. On a canvas of
  // 100 by 120 longest drops to 50, half the shorter side.
  const double longest = std::min(std::max(kShortestStroke, size * maximum_length), std::min(width, height) / 2.0);
  const double range = longest - shortest;
  AutoPaintingSettings& settings = auto_painting_settings();
  // A stroke the tile engine could not hold ends the tracing as a stop does; the run that asked
  // for the strokes takes them back.
  const TileLossWatch watch;
  for (int32_t pass = 0; (loops <= 0 || pass < loops) && !*cancelled; ++pass) {
    double ox = 0.0, oy = 0.0;
    if (jitter) {
      ox = (draw() - 0.5) * kJitterSpan;
      oy = (draw() - 0.5) * kJitterSpan;
    }
    for (int32_t i = 0; i < point_count; ++i) {
      // Stops are noticed between strokes, so a stroke already being traced is finished first.
      if (settings.running && !wait_auto_painting_delay(settings)) *cancelled = true;
      else if (auto_painting_abort_requested() || watch.tiles_lost()) *cancelled = true;
      if (*cancelled) break;
      double target = (draw() - 0.5) * range * length_spread + base;
      // With the numbers above and a spread of 0.25, target lies within 3.75 of 50 and is then cut
      // to 50. On a very small canvas longest can be below shortest; written this way the choice
      // stays defined, where std::clamp would not.
      target = target < shortest ? shortest : std::min(longest, target);
      const double x = std::clamp(points[i].x + ox, 0.0, 1.0), y = std::clamp(points[i].y + oy, 0.0, 1.0);
      BrushSavePnt& first = samples[0];
      first.h = static_cast<int32_t>(x * width * 65536.0 + 0.5);
      first.v = static_cast<int32_t>(y * height * 65536.0 + 0.5);
      first.pressure = kFixedOne;
      first.tilt = 0;
      first.bearing = 0;
      first.wheel = kFixedOne;
      first.rotation = 0;
      sample_count = 1;
      bool accepted = true;
      const auto search = static_cast<int16_t>(std::trunc(std::min(target, static_cast<double>(kLongestSearch))));
      // For a search of 50 and a details threshold of 0.2 the limit is 10: if no edge is found
      // within 10 pixels of any sample, the whole stroke is rejected.
      const auto reject_beyond = static_cast<int16_t>(std::ceil(search * details_threshold));
      // Each sample lies about one pixel from the last, so the count stands for the length: a
      // target of 46.3 gives 47 samples. The capacity test keeps the walk inside the buffer.
      while (target > sample_count && sample_count < kStrokeCapacity) {
        const BrushSavePnt& previous = samples[sample_count - 1];
        double dx = 0.0, dy = 0.0;
        // The search widens until an edge passes the threshold. If none does, dx and dy keep the
        // last measurement, so a faint slope still steers the stroke.
        for (int16_t d = 2; d <= search; ++d) {
          if (details_rule && d > reject_beyond) {
            accepted = false;
            break;
          }
          if (sample_edge(previous.h / 65536.0 / width, previous.v / 65536.0 / height, &dx, &dy, d, gradient_threshold)) break;
        }
        // Along the edge: the gradient turned a quarter turn, wavering a little.
        const double theta = std::atan2(dy, dx) + std::numbers::pi / 2 + (draw() - 0.5) * std::numbers::pi * 0.1;
        BrushSavePnt& next = samples[sample_count];
        // Copying the whole record carries pressure, tilt and the other pen values along the
        // stroke; the position alone changes.
        next = previous;
        next.h = previous.h + static_cast<int32_t>(std::cos(theta) * 65536.0 + 0.5);
        next.v = previous.v + static_cast<int32_t>(std::sin(theta) * 65536.0 + 0.5);
        ++sample_count;
      }
      if (accepted) {
        paint_stroke(sample_count, sampling);
        ++strokes;
      }
      sample_count = 0;
    }
  }
  return strokes;
}

// Replays the first n samples through the stroke engine as if they were a recorded stroke. It
// relies on trace_strokes having filled the buffer and on the current brush having been built.
void SmartStrokeEngine::paint_stroke(int32_t n, double sampling) {
  // With 50 samples and a sampling of 0.25 the interval is 12, so samples 0, 12, 24, 36, 48 and 49
  // are replayed. The minimum of 1 keeps the remainder below from dividing by zero.
  const int32_t interval = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(n * sampling)));
  const BrushVariantRecord& b = current_brush_variant;
  const bool clone_colour = b.stroke_type != brush::kStrokeMulti && b.clone_sample != 0;
  if (clone_colour && !clone_source) return;
  StrokeEngine& e = stroke_engine();
  e.set_pen_type();
  if (!set_paint_target()) {
    error_alert(kNoPaintTargetAlert);
    return;
  }
  // The offsets turn canvas positions into positions in the paint target, in 16.16 fixed point.
  // They must be set after set_paint_target, which decides the target whose origin is read.
  stroke_params.stroke_offset_h = -paint_target_origin_h() * 65536;
  stroke_params.stroke_offset_v = -paint_target_origin_v() * 65536;
  stroke_params.stroke_jitter_h = stroke_params.stroke_jitter_v = 0;
  stroke_params.stroke_colour = static_cast<int32_t>(painting_colour());
  brush_host_globals.well_result = e.well_init(samples, painting_colour(), clone_colour, true);
  // Adding 0x8000 before the shift rounds to the nearest pixel.
  const EnginePoint at{static_cast<int16_t>((stroke_params.stroke_offset_v + samples[0].v + 0x8000) >> 16),
                       static_cast<int16_t>((stroke_params.stroke_offset_h + samples[0].h + 0x8000) >> 16)};
  if (e.use_pixel_well()) {
    e.pixel_well_init(at);
    if (e.use_pixel_well_depth()) e.pixel_well_depth_init(at);
  }
  stroke_state.playback_stroke_on = 1;
  brush_host_globals.replaying_stored_stroke = 1;
  stroke_state.stroke_aborted = 0;
  replay_stroke_first_point(&samples[0]);
  if (n >= 3) {
    for (int32_t k = 1; k <= n - 2; ++k) {
      if (k % interval != 0) continue;
      // Escape or Control+period ends this stroke as it stands; the run goes on.
      if (!replay_stroke_next_point(&samples[k], true) || stroke_state.stroke_aborted) {
        brush_host_globals.replaying_stored_stroke = 0;
        return;
      }
    }
  }
  // The last sample is replayed whatever the interval, so the stroke keeps its full length.
  if (n >= 2) replay_stroke_next_point(&samples[n - 1], true);
  brush_host_globals.replaying_stored_stroke = 0;
  // The stroke is finished off here only if the playback flag set above still stands after the
  // replay.
  if (stroke_state.playback_stroke_on) {
    e.draw_end();
    perform_pending_update();
    apply_wet_paint_effects();
  }
  stroke_state.playback_stroke_on = 0;
}

// Averages the top byte over a round window, four times over, and keeps the lower 24 bits. A ring
// of 2c + 1 rows holds the values from before the current pass, so the plane can be overwritten as
// it goes. Returns false when memory runs out or the user stops it, in which case the plane may be
// partly blurred; an absent plane or empty rectangle counts as done.
bool SmartStrokeEngine::blur_luminance(ShortRect rect, float radius) {
  IPictureDatabase* db = luminance.database();
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!db || w <= 0 || h <= 0) return true;
  const int32_t c = std::max(0, static_cast<int32_t>(std::floor(radius)));
  const int32_t rows = 2 * c + 1;
  const int32_t ring_values = w + 2 * c + kRowSlack;
  auto* kernel = reinterpret_cast<KernelRow*>(tbx_alloc_block_clear(rows * static_cast<int32_t>(sizeof(KernelRow))));
  auto* out = reinterpret_cast<uint32_t*>(tbx_alloc_block_clear((w + kRowSlack) * 4));
  auto** ring = reinterpret_cast<uint32_t**>(tbx_alloc_block_clear(rows * static_cast<int32_t>(sizeof(uint32_t*))));
  bool have = kernel && out && ring;
  // The loop stops at the first failure. The ring was cleared on allocation, so the entries not
  // reached are null and free_all skips them.
  for (int32_t j = 0; have && j < rows; ++j) have = (ring[j] = reinterpret_cast<uint32_t*>(tbx_alloc_block_clear(ring_values * 4))) != nullptr;
  const auto free_all = [&] {
    if (ring)
      for (int32_t j = 0; j < rows; ++j)
        if (ring[j]) tbx_free_block(ring[j]);
    if (ring) tbx_free_block(ring);
    if (out) tbx_free_block(out);
    if (kernel) tbx_free_block(kernel);
  };
  if (!have) {
    free_all();
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  set_cursor_by_id(kBusyCursor, 0);
  unsigned char title[256] = {};
  get_indexed_pstring(title, kMessageList, kSmoothingTitle);
  begin_progress(title);
  float progress = 0.0f;
  const float step = 1.0f / static_cast<float>(kBlurPasses * h);
  const int32_t plane_height = height, plane_width = width;
  for (int32_t pass = 0; pass < kBlurPasses; ++pass) {
    int32_t total = 0;
    for (int32_t i = 0; i < rows; ++i) {
      const int32_t k = i <= c ? i : 2 * c - i;
      // Half the width of the disc at this row. A radius of 2 gives widths 1, 3, 5, 3, 1 and a
      // total of 13; a radius of 0 gives a single value, which leaves the plane as it was.
      const int32_t m = k == c ? c : static_cast<int32_t>(std::floor(std::sqrt(k * (2.0 * radius - k))));
      kernel[i].offset = static_cast<int16_t>(-m);
      kernel[i].count = static_cast<int16_t>(2 * m + 1);
      total += kernel[i].count;
    }
    // Reloading the ring for every pass makes each one start from the result of the pass before.
    for (int32_t j = 0; j < rows; ++j) read_ring_row(db, ring[j], rect.top + j - c, plane_height, plane_width, rect, c);
    int32_t q = 0;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      progress += step;
      if (set_progress_fraction(progress, true)) {
        end_progress();
        free_all();
        return false;
      }
      // The sums are built in full for the first column of each row; further columns only add the
      // value entering on the right and drop the one leaving on the left.
      for (int32_t j = 0; j < rows; ++j) {
        KernelRow& k = kernel[j];
        const uint32_t* source = ring[(q + j) % rows];
        k.position = c + k.offset;
        k.sum = 0;
        for (int32_t i = 0; i < k.count; ++i) k.sum += top_byte(source[k.position + i]);
      }
      const uint32_t* centre = ring[(q + c) % rows];
      for (int32_t x = 0; x < w; ++x) {
        int32_t sum = 0;
        for (int32_t j = 0; j < rows; ++j) sum += kernel[j].sum;
        // Half the total is added so that the division rounds to nearest.
        out[x] = static_cast<uint32_t>((sum + total / 2) / total) << 24 | (centre[x + c] & 0x00FFFFFFu);
        for (int32_t j = 0; j < rows; ++j) {
          KernelRow& k = kernel[j];
          const uint32_t* source = ring[(q + j) % rows];
          // After the last column this reads one value past the widest window's row, which the
          // slack at the end of the ring rows allows for.
          k.sum += top_byte(source[k.position + k.count]) - top_byte(source[k.position]);
          ++k.position;
        }
      }
      db->pb_put(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(w), out);
      // The oldest row makes way for the next one down, and q moves on so that (q + j) % rows
      // still runs from top to bottom. That next row hasn't been written in this pass while there
      // are rows left to blur.
      read_ring_row(db, ring[q], y + c + 1, plane_height, plane_width, rect, c);
      q = (q + 1) % rows;
    }
  }
  end_progress();
  free_all();
  return true;
}

// Runs the whole job and returns the number of strokes. With use_style_brushes the style's passes
// choose brush, colour and size; without it the current brush paints with the plain settings until
// stopped.
int32_t SmartStrokeEngine::paint(bool use_style_brushes) {
  const float saved_radius = current_brush_variant.radius;
  canvas* c = current_canvas;
  if (!clone_source || !c) return 0;
  if (!set_paint_target()) {
    error_alert(kNoPaintTargetAlert);
    return 0;
  }
  if (!loaded || point_count <= 0) return 0;
  height = c->height;
  width = c->width;
  luminance.release();
  if (IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>(width), static_cast<int16_t>(height), 0xFF000000u,
                                                         tdt_pixel32, 0.0, 0.0))
    luminance.adopt(db, c);
  const uint8_t saved_active = stroke_state.playback_stroke_on;
  int32_t strokes = 0;
  auto* row = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
  auto* clone_row = reinterpret_cast<uint32_t*>(tbx_alloc_block(width * 4));
  IPictureDatabase* plane = luminance.database();
  // Created before the clone source is read, so that tiles lost while building or blurring the
  // plane are noticed too.
  const TileLossWatch watch;
  if (!row || !clone_row || !plane) {
    error_alert(kOutOfMemoryAlert);
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    for (int32_t y = 0; y < height; ++y) {
      plane->pb_get(static_cast<int16_t>(y), 0, static_cast<int16_t>(width), row);
      clone_get_composited(static_cast<int16_t>(y), 0, static_cast<int16_t>(width), clone_row);
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = clone_row[x];
        // The weights add up to 100 and the 50 rounds: (200, 100, 50) gives (6000 + 5900 + 550 +
        // 50) / 100 = 125, and white stays 255.
        const uint32_t l = (30 * (p >> 16 & 0xFF) + 59 * (p >> 8 & 0xFF) + 11 * (p & 0xFF) + 50) / 100;
        row[x] = (row[x] & 0x00FFFFFFu) | l << 24;
      }
      plane->pb_put(static_cast<int16_t>(y), 0, static_cast<int16_t>(width), row);
    }
    const SmartStrokeStyle& styles = auto_painting_settings().smart_stroke_passes;
    // The first smoothing setting serves all passes, cut to whole pixels.
    const float smoothing = std::trunc(static_cast<float>(fixed_value(styles.clone_source_smoothing[0])));
    const bool blurred = blur_luminance(ShortRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)}, smoothing);
    // Strokes traced over rows of the clone source or of the plane that the tile engine could not
    // serve would follow edges that are not there: none are painted, as when memory runs out.
    const bool whole = !watch.tiles_lost();
    if (blurred && !whole) error_alert(kOutOfMemoryAlert);
    if (blurred && whole) {
      bool cancelled = false;
      if (use_style_brushes) {
        const double thinness = current_brush_variant.thinness > 0.0f ? current_brush_variant.thinness : 1.0;
        // A canvas of 1000 by 800 with 1000 positions and a thinness of 1 gives 6400 per position,
        // and so a first automatic radius of about 45. Values of thinness at or below zero are
        // replaced by 1 above, as they can't divide.
        const double area_per_position = static_cast<double>(width) * height / point_count * 8.0 / thinness;
        int32_t automatic = 0;
        double r = 0.0;
        const int32_t count = std::clamp<int32_t>(styles.pass_count, 0, kSmartStrokePasses);
        for (int32_t k = 0; k < count; ++k) {
          unsigned char category[256] = {}, variant[256] = {};
          tbx_cstr_to_pstr(styles.brush_category[k], category);
          tbx_cstr_to_pstr(styles.brush_variant[k], variant);
          unsigned char saved_category[256] = {}, saved_variant[256] = {};
          // At most 64 bytes are copied, and the length byte is then capped at 63 to match.
          std::memcpy(saved_category, get_current_category_name(), std::min(64, get_current_category_name()[0] + 1));
          std::memcpy(saved_variant, get_current_variant_name(), std::min(64, get_current_variant_name()[0] + 1));
          saved_category[0] = std::min<unsigned char>(saved_category[0], 63);
          saved_variant[0] = std::min<unsigned char>(saved_variant[0], 63);
          const uint8_t saved_clone = current_brush_variant.clone_sample;
          select_brush_category(category, variant);
          bool undeformed_style = false, undeformed_fallback = false;
          if (bristle_brush(current_brush_variant)) {
            set_deformable_brush(0, false);
            undeformed_style = true;
          }
          // If the selection did not bring up the brush asked for, the pass paints with the one
          // that was current before, and its bristles need the same treatment.
          if (!same_pstring(get_current_category_name(), category) || !same_pstring(get_current_variant_name(), variant)) {
            select_brush_category(saved_category, saved_variant);
            if (bristle_brush(current_brush_variant)) {
              set_deformable_brush(0, false);
              undeformed_fallback = true;
            }
          }
          current_brush_variant.clone_sample = styles.no_colour[k];
          const uint32_t saved_colour = current_colours().current;
          if (!styles.no_colour[k]) set_current_color(static_cast<uint32_t>(styles.colour[k]), true);
          current_brush_variant.radius = saved_radius;
          const auto gradient = static_cast<int16_t>(std::trunc(fixed_value(styles.gradient_threshold[k]) + 0.5));
          // A loop count that rounds to 0 or less makes this pass run until it is cancelled, so
          // later passes are not reached.
          const auto loops = static_cast<int16_t>(std::trunc(fixed_value(styles.loops[k]) + 0.5));
          const double details = fixed_value(styles.details_threshold[k]);
          // At 1 or more the rejection limit would be no shorter than the search itself, so the
          // rule could not reject anything.
          bool details_rule = details < 1.0;
          const double brush_size = fixed_value(styles.brush_size[k]);
          double size = brush_size;
          // A negative size means the user's own radius, zero an automatic one, and a positive
          // value is taken as the radius.
          if (brush_size < 0.0) {
            size = saved_radius;
          } else if (brush_size == 0.0) {
            // Automatic sizes: the first fills the canvas, later ones refine with smaller brushes
            // and, from the third on, only where the source has detail.
            if (automatic == 0) {
              r = std::sqrt(area_per_position / std::numbers::pi);
              details_rule = false;
            } else if (automatic == 1) {
              r *= 0.5;
              details_rule = false;
            } else {
              // Each later automatic pass shrinks the radius again: from 45 the series runs to
              // about 23, 17 and 13. Passes with a size of their own leave this series untouched.
              r *= 0.75;
              details_rule = true;
            }
            ++automatic;
            size = r;
          }
          size = std::max(1.0, size);
          current_brush_variant.radius = static_cast<float>(std::max(1.0, size));
          // The brush must be rebuilt after radius and clone_sample are changed and before the
          // first stroke is traced.
          build_current_variant(false);
          strokes += trace_strokes(loops, details_rule, gradient, details, size, fixed_value(styles.avg_stroke_length[k]),
                                   fixed_value(styles.min_stroke_length[k]), fixed_value(styles.max_stroke_length[k]),
                                   fixed_value(styles.rand_stroke_length[k]), fixed_value(styles.stroke_sampling[k]),
                                   &cancelled);
          // clone_sample still holds the style's choice here, which tells whether the colour was
          // changed; it must be tested before the old value is put back below.
          if (!current_brush_variant.clone_sample) set_current_color(saved_colour, true);
          select_brush_category(saved_category, saved_variant);
          if (undeformed_style) set_deformable_brush(0, true);
          if (undeformed_fallback) set_deformable_brush(0, true);
          current_brush_variant.clone_sample = saved_clone;
          current_brush_variant.radius = saved_radius;
          // Leaving the loop here, after the restoring steps, means a stopped pass also gives back
          // the user's brush.
          if (cancelled) break;
        }
      } else {
        strokes = trace_strokes(kPlainLoops, false, kPlainGradientThreshold, 0.0, saved_radius, kPlainAverageLength,
                                kPlainMinimumLength, kPlainMaximumLength, kPlainLengthSpread, kPlainSampling, &cancelled);
      }
    }
  }
  // Memory failures, a stopped blur and a finished run all arrive here, so the cursor, brush,
  // buffers and replay state are put back in one place.
  set_cursor_by_id(kRestoreCursor, 0);
  current_brush_variant.radius = std::max(1.0f, saved_radius);
  build_current_variant(false);
  if (row) tbx_free_block(row);
  if (clone_row) tbx_free_block(clone_row);
  luminance.release();
  brush_host_globals.replaying_stored_stroke = 0;
  stroke_state.playback_stroke_on = saved_active;
  return strokes;
}

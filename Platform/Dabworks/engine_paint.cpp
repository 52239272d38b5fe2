// Painting one stamped footprint into the paint target: where the paint goes, the paper grain,
// the paint of each pixel (clone source, moved pixels), the selection, the undo protocol and
// the method's pixel kernel.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "PicDB/picture_database.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "dab_threads.h"
#include "engine.h"
#include "methods/cover_rows.h"
#include "methods/pixel_kernels.h"
#include "target/patch.h"
#include "wet/liquid_ink_deposit.h"
#include "direzazida.h"
#include "wet/digital_wet_deposit.h"
#include "wet/water_colour_deposit.h"
#include "depth/impasto_depth.h"

namespace dabworks {

namespace {

using namespace kernels;

constexpr int32_t kSide = RIP::kTileSide;
constexpr int32_t kPackedColumns = RIP::kMaskTileRowBytes;   // mask columns per 32-bit tile
constexpr uint32_t kPaper = 0x00FFFFFFu;                     // what the eraser uncovers on the canvas

// A dab shared among threads (dab_threads.h) is painted in bands of this many rows.
constexpr int32_t kBandRows = 16;

// Where a tile of a dab whose rows are stamped and painted together stands: no thread has
// needed it yet, a helper waits for it, or it is loaded and saved for undo (or cannot be had).
enum SharedTile : uint8_t { kTileUnasked, kTileAsked, kTileReady };

// Waits for the calling thread to see to a tile. Where other work crowds the cores the calling
// thread may have lost its own for a while: after about as long as it takes to see to a new
// tile, the wait gives the core away between looks.
inline void await_tile(const std::atomic_ref<uint8_t>& state) {
  constexpr int32_t kPausesBeforeYield = 4096;
  for (int32_t looks = 0; state.load(std::memory_order_acquire) != kTileReady; ++looks) {
#if defined(__x86_64__) || defined(__i386__)
    if (looks < kPausesBeforeYield) {
      _mm_pause();
      continue;
    }
#endif
    std::this_thread::yield();
  }
}

// Lowers a block of dab weights where the selection keeps paint out, and tells whether any
// weight is left. The block's top-left pixel lies at (canvas_left, canvas_top) of the canvas,
// where the selection lives; outside the canvas nothing is selected.
bool weights_through_selection(IPictureDatabase* selection, int16_t draw_mode, int32_t canvas_left, int32_t canvas_top,
                               int32_t w, int32_t h, const uint16_t* from, size_t stride, uint16_t* into,
                               std::vector<uint32_t>& row) {
  const int32_t sel_columns = selection->GetXTiles() * kSide, sel_rows = selection->GetYTiles() * kSide;
  row.resize(static_cast<size_t>(w));
  bool any = false;
  for (int32_t y = 0; y < h; ++y) {
    std::fill(row.begin(), row.end(), kTop);
    const int32_t sy = canvas_top + y;
    if (sy >= 0 && sy < sel_rows) {
      const int32_t a = std::max(canvas_left, 0), e = std::min(canvas_left + w, sel_columns);
      if (e > a)
        selection->pb_get(static_cast<int16_t>(sy), static_cast<int16_t>(a), static_cast<int16_t>(e - a),
                          row.data() + (a - canvas_left));
    }
    const uint16_t* weights = from + static_cast<size_t>(y) * stride;
    uint16_t* out = into + static_cast<size_t>(y) * w;
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t m = row[static_cast<size_t>(i)] >> 24;
      out[i] = static_cast<uint16_t>(weight_times(weights[i], draw_mode == kDrawInsideSelection ? 255 - m : m));
      any = any || out[i] != 0;
    }
  }
  return any;
}

// The columns of a small dab's rows [from, to) (SmallWeights::kSide weights a row) where any
// of them takes paint, a bit a column, for its first width columns: the rows' weights are
// gathered first and tested once.
uint32_t small_columns_painted(const uint16_t* weights, int32_t width, int32_t from, int32_t to) {
  const uint32_t columns = (1u << width) - 1;
#if defined(__x86_64__) || defined(__i386__)
  static_assert(SmallWeights::kSide == 16, "a row is two groups of eight");
  __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
  for (int32_t y = from; y < to; ++y) {
    const uint16_t* row = weights + static_cast<size_t>(y) * SmallWeights::kSide;
    lo = _mm_or_si128(lo, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
    hi = _mm_or_si128(hi, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 8)));
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i none = _mm_packs_epi16(_mm_cmpeq_epi16(lo, zero), _mm_cmpeq_epi16(hi, zero));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(none)) & columns;
#else
  uint32_t b = 0;
  for (int32_t y = from; y < to; ++y)
    for (int32_t x = 0; x < width; ++x) b |= (weights[static_cast<size_t>(y) * SmallWeights::kSide + x] != 0 ? 1u : 0u) << x;
  return b & columns;
#endif
}

}  // namespace

const Destination* Engine::destination_in(Destination& scratch) {
  if (in_stroke_ && stroke_to_ready_) return stroke_to_.db ? &stroke_to_ : nullptr;
  return look_up_destination(scratch) ? &scratch : nullptr;
}

bool Engine::find_destination(Destination& to) {
  const Destination* found = destination_in(to);
  if (found && found != &to) to = *found;
  return found != nullptr;
}

bool Engine::look_up_destination(Destination& to) {
  picture* target = *context_.paint_target;
  canvas* cv = context_.paint_canvas ? *context_.paint_canvas : nullptr;
  const int16_t oh = origin_h_of(), ov = origin_v_of();
  // A selected mask channel (of the canvas, of the layer, or the layer mask) takes the paint of
  // every method as the grey of its colour, so that painting while a mask is being edited never
  // reaches the layer's pixels. Otherwise the paint goes to the target's colour plane, or for the
  // mask methods to the canvas selection (top byte of its colour plane).
  void* entry = context_.paint_channel_entry ? *context_.paint_channel_entry : nullptr;
  int32_t kind = 0;
  IPictureDatabase* channel = entry && functions_.get_channel_mask ? functions_.get_channel_mask(entry, &kind) : nullptr;
  if (!(kind >= 2 && kind <= 4)) channel = nullptr;
  if (method_->family == MethodFamily::kMask || channel) {
    to.db = channel;
    to.packed = channel != nullptr;
    to.mask = true;
    if (!to.packed) {
      int16_t mode = 0;
      to.db = cv && functions_.get_selection_state ? functions_.get_selection_state(cv, &mode) : nullptr;
      to.off_h = oh;
      to.off_v = ov;
    }
  } else {
    to.db = functions_.get_plane_database ? functions_.get_plane_database(target, 0) : nullptr;
    if (cv && functions_.get_selection_state) {
      to.selection = functions_.get_selection_state(cv, &to.draw_mode);
      if (to.draw_mode != kDrawInsideSelection && to.draw_mode != kDrawOutsideSelection) to.selection = nullptr;
    }
  }
  if (!to.db || !to.db->IsValid()) return false;
  to.on_layer = static_cast<void*>(target) != static_cast<void*>(cv);
  to.preserve = to.on_layer && context_.preserve_transparency && *context_.preserve_transparency;
  to.columns = to.db->GetXTiles() * kSide * (to.packed ? 4 : 1);
  to.rows = to.db->GetYTiles() * kSide;
  return true;
}

void Engine::shape_by_grain(const DabParams& d) {
  const GrainForm form = stroke_grain_form();
  if (form == GrainForm::kNone) return;
  // Without a paper the tooth is filled: only the forms that do not read the paper still act.
  if (!grain_.present() && form != GrainForm::kAmount && form != GrainForm::kCut) return;
  GrainSetting setting;
  setting.form = form;
  setting.level = d.grain;
  // A mouse presses as hard as the variant's mouse pressure, as for every other pressure response.
  setting.pressure = d.pen.mouse ? brush_.mouse_pressure : d.pen.pressure;
  setting.band_low = std::min(brush_.min_grain, brush_.max_grain);
  setting.band_high = std::max(brush_.min_grain, brush_.max_grain);
  setting.opacity = dab_opacity_;
  if (!response_made_ || !same_grain_response(setting, response_setting_)) {
    response_ = grain_response(setting);
    response_setting_ = setting;
    response_made_ = true;
  }
  // The response over the paper's own texels (the spread folded in); without a paper every
  // texel lets everything through.
  GrainResponse response;
  if (grain_.present())
    response = grain_.through_spread(response_);
  else
    response.fill(65535);
  const Rect& r = footprint_.rect;
  const int32_t w = footprint_.width();
  texel_scratch_.assign(static_cast<size_t>(w), uint8_t{255});
  // The cut form goes by apply_grain; the others by their widest run, chosen once for the rows.
  const GrainRun run = form == GrainForm::kCut ? nullptr : grain_run_in(widest_run_form());
  for (int32_t y = r.top; y < r.bottom; ++y) {
    int32_t a = 0, e = w;
    if (!footprint_.row_spans.empty()) {
      a = footprint_.row_spans[static_cast<size_t>(y - r.top)].begin;
      e = footprint_.row_spans[static_cast<size_t>(y - r.top)].end;
    }
    if (e <= a) continue;
    const uint8_t* texels = grain_.present() ? grain_.raw_row(y, r.left + a, e - a, texel_scratch_.data()) : texel_scratch_.data();
    uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(y - r.top) * w + a;
    if (run)
      run(weights, texels, e - a, response);
    else
      apply_grain(weights, texels, e - a, response, setting);
  }
}

bool Engine::fill_clone_colours(const DabParams& d) {
  if (!clone_db_) return false;
  const Rect& r = footprint_.rect;
  const int32_t w = footprint_.width(), h = footprint_.height();
  const double oh = origin_h_of(), ov = origin_v_of();
  // The clone jitter moves the source under the dab, drawn again every so many dabs; random
  // clone lookup takes the source from anywhere, a new place each dab.
  if ((brush_.behavior_flags & brush::kBehaviorRandomCloneLookup) != 0) {
    const ClonePoint centre = clone_source_point(ClonePoint{d.x + oh, d.y + ov});
    clone_jitter_x_ = stroke_random_.unit() * clone_width_ - centre.x;
    clone_jitter_y_ = stroke_random_.unit() * clone_height_ - centre.y;
  } else if (brush_.clone_jitter_amount > 0) {
    if (clone_jitter_age_ == 0) {
      const double reach = brush_.clone_jitter_amount * std::sqrt(stroke_random_.unit());
      const double a = 6.283185307179586 * stroke_random_.unit();
      clone_jitter_x_ = reach * std::cos(a);
      clone_jitter_y_ = reach * std::sin(a);
    }
    clone_jitter_age_ = (clone_jitter_age_ + 1) % static_cast<uint32_t>(std::max<int16_t>(1, brush_.clone_jitter_time_threshold));
  }
  auto source_of = [&](int32_t x, int32_t y) {
    const ClonePoint s = clone_source_point(ClonePoint{x + oh, y + ov});
    return ClonePoint{s.x + clone_jitter_x_, s.y + clone_jitter_y_};
  };
  // The source area under the dab: the mapped corners and edge midpoints, widened for the
  // curved mappings.
  double sl = 1e18, st = 1e18, sr = -1e18, sb = -1e18;
  for (int32_t i = 0; i <= 2; ++i)
    for (int32_t j = 0; j <= 2; ++j) {
      const ClonePoint s = source_of(r.left + (w * i) / 2, r.top + (h * j) / 2);
      if (!std::isfinite(s.x) || !std::isfinite(s.y)) return false;
      sl = std::min(sl, s.x);
      sr = std::max(sr, s.x);
      st = std::min(st, s.y);
      sb = std::max(sb, s.y);
    }
  const bool wrap = (brush_.clone_flags & brush::kClone4PtTiling) != 0;
  // A dab across a seam of the tiled quad takes from anywhere in the source quad, which its
  // sampled points need not reach.
  if (wrap && mapping_.kind() >= 3 && context_.clone_source_points)
    for (int32_t i = 0; i < 4; ++i) {
      const ClonePoint q = context_.clone_source_points[i];
      sl = std::min(sl, q.x + clone_jitter_x_);
      sr = std::max(sr, q.x + clone_jitter_x_);
      st = std::min(st, q.y + clone_jitter_y_);
      sb = std::max(sb, q.y + clone_jitter_y_);
    }
  const double margin = 2.0 + 0.25 * std::max(sr - sl, sb - st) * (mapping_.kind() >= 3 ? 1.0 : 0.0);
  const double area = (sr - sl + 2 * margin) * (sb - st + 2 * margin);
  if (!(area < 16.0e6)) return false;
  Patch patch;
  read_clone_patch(static_cast<int32_t>(std::floor(sl - margin)), static_cast<int32_t>(std::floor(st - margin)),
                   static_cast<int32_t>(std::ceil(sr + margin)) + 1, static_cast<int32_t>(std::ceil(sb + margin)) + 1,
                   wrap, patch);
  // A source without a selection has nothing to keep to: all of it is there to clone.
  const bool obey = (brush_.clone_flags & brush::kCloneObeySourceSelection) != 0 &&
                    (!functions_.picture_selection_kept || !clone_picture_ || functions_.picture_selection_kept(clone_picture_));
  footprint_.colours.assign(static_cast<size_t>(w) * h, d.colour);
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(y) * w;
    uint32_t* colours = footprint_.colours.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if (!weights[x]) continue;
      const ClonePoint s = source_of(r.left + x, r.top + y);
      const uint32_t v = method_->hard ? patch.at(static_cast<int32_t>(std::floor(s.x + 0.5)), static_cast<int32_t>(std::floor(s.y + 0.5)))
                                       : patch.sample(s.x, s.y);
      colours[x] = v;
      // The source's top byte is its selection (or, for a layer, its transparency): 0 selected.
      if (obey) weights[x] = static_cast<uint16_t>(weight_times(weights[x], 255 - (v >> 24)));
    }
  }
  return true;
}

// Inside the source, and with four-point tiling, the source's own rows serve. A patch reaching
// past its edges is read through the host's picture reader, as a clone colour is: the reader
// repeats a pattern by its own tiling and holds any other picture at its edges.
void Engine::read_clone_patch(int32_t left, int32_t top, int32_t right, int32_t bottom, bool wrap, Patch& out) {
  const bool inside = left >= 0 && top >= 0 && right <= clone_width_ && bottom <= clone_height_;
  if (wrap || inside || !functions_.get_picture_pixel || !clone_picture_) {
    read_patch(clone_db_, clone_width_, clone_height_, left, top, right, bottom, wrap, out);
    return;
  }
  out.cover(left, top, right, bottom);
  const auto to16 = [](int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); };
  for (int32_t y = top; y < bottom; ++y) {
    uint32_t* row = out.pixels.data() + static_cast<size_t>(y - top) * out.width;
    for (int32_t x = left; x < right; ++x) row[x - left] = functions_.get_picture_pixel(clone_picture_, to16(x), to16(y));
  }
}

bool Engine::picks_up_underlying(const Destination& to) const {
  return to.on_layer && !to.mask && context_.pick_up_underlying && *context_.pick_up_underlying &&
         functions_.sample_pickup_color && context_.paint_target && *context_.paint_target;
}

void Engine::read_pickup_patch(const Destination& to, int32_t left, int32_t top, int32_t right, int32_t bottom, Patch& out) {
  if (!picks_up_underlying(to)) {
    read_patch(to.db, to.columns, to.rows, left, top, right, bottom, false, out);
    return;
  }
  out.cover(left, top, right, bottom);
  if (to.columns <= 0 || to.rows <= 0) return;
  picture* target = *context_.paint_target;
  // Positions outside the layer clamp to its edge, as the plain read does.
  for (int32_t y = top; y < bottom; ++y) {
    const auto v = static_cast<int16_t>(std::clamp(y, 0, to.rows - 1) - to.off_v);
    uint32_t* row = out.pixels.data() + static_cast<size_t>(y - top) * out.width;
    for (int32_t x = left; x < right; ++x)
      row[x - left] = functions_.sample_pickup_color(target, 0, static_cast<int16_t>(std::clamp(x, 0, to.columns - 1) - to.off_h), v, 0);
  }
}

void Engine::fill_drip_colours(const Destination& to, const DabParams& d) {
  const Rect& r = footprint_.rect;
  const int32_t w = footprint_.width(), h = footprint_.height();
  const double mx = d.motion_x, my = d.motion_y;
  // The pixels the dab drags come from behind it, as they were before this dab.
  Patch before;
  const int32_t reach_x = static_cast<int32_t>(std::ceil(std::fabs(mx))) + 2;
  const int32_t reach_y = static_cast<int32_t>(std::ceil(std::fabs(my))) + 2;
  read_pickup_patch(to, r.left + to.off_h - reach_x, r.top + to.off_v - reach_y, r.right + to.off_h + reach_x,
                    r.bottom + to.off_v + reach_y, before);
  const bool with_clone = method_->clone && fill_clone_colours(d);
  if (!with_clone) footprint_.colours.assign(static_cast<size_t>(w) * h, 0);
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(y) * w;
    uint32_t* colours = footprint_.colours.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      if (!weights[x]) continue;
      const double sx = r.left + x + to.off_h - mx, sy = r.top + y + to.off_v - my;
      uint32_t moved = method_->hard ? before.at(static_cast<int32_t>(std::floor(sx + 0.5)), static_cast<int32_t>(std::floor(sy + 0.5)))
                                     : before.sample(sx, sy);
      // The clone drop drags the clone source in with what it moves, half and half.
      if (with_clone) moved = (moved & kTop) | mix_nearest(moved, colours[x], 32768);
      colours[x] = moved;
    }
  }
}

inline Engine::DestinationBox Engine::box_in(const Destination& to) const {
  const Rect& r = footprint_.rect;
  DestinationBox box;
  box.left = std::max<int32_t>(r.left + to.off_h, 0);
  box.right = std::min<int32_t>(r.right + to.off_h, to.columns);
  box.top = std::max<int32_t>(r.top + to.off_v, 0);
  box.bottom = std::min<int32_t>(r.bottom + to.off_v, to.rows);
  // Each a division by one of the two constant widths (a division by a width held in a
  // variable would take a hardware divide, twice a dab).
  const auto column_of = [&](int32_t x) { return to.packed ? x / kPackedColumns : x / kSide; };
  box.first_column = box.right > box.left ? column_of(box.left) : 0;
  box.last_column = box.right > box.left ? column_of(box.right - 1) : -1;
  return box;
}

// (Defined ahead of paint_footprint, the one caller of both, so that they can be inlined there.)
inline bool Engine::tile_takes_paint(const Destination& to, int32_t x0, int32_t x1, int32_t y0, int32_t y1, const uint16_t* weights,
                              size_t stride) const {
  const Rect& r = footprint_.rect;
  if (!footprint_.row_spans.empty()) {
    // The rows' spans hold all their paint: a tile under no span's part has nothing to take.
    auto row_has_paint = [&](int32_t y) {
      const RowSpan& span = footprint_.row_spans[static_cast<size_t>(y - to.off_v - r.top)];
      const int32_t a = std::max(x0, span.begin + r.left + to.off_h), e = std::min(x1, span.end + r.left + to.off_h);
      const uint16_t* from = weights + static_cast<size_t>(y - y0) * stride;
      for (int32_t x = a; x < e; ++x)
        if (from[x - x0] != 0) return true;
      return false;
    };
    // The tile's middle row first: it nearly always has paint, where the top rows of a round
    // dab have little or none.
    if (row_has_paint((y0 + y1) / 2)) return true;
    for (int32_t y = y0; y < y1; ++y)
      if (row_has_paint(y)) return true;
    return false;
  }
  for (int32_t y = y0; y < y1; ++y) {
    const uint16_t* from = weights + static_cast<size_t>(y - y0) * stride;
    uint32_t seen = 0;
    for (int32_t i = 0; i < x1 - x0; ++i) seen |= from[i];
    if (seen != 0) return true;
  }
  return false;
}

// (Defined ahead of their callers, each dab's painting among them, so that they are inlined there.)
inline CoverRows Engine::cover_rows_of(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                                int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) const {
  const Rect& r = footprint_.rect;
  const auto fp_width = static_cast<size_t>(footprint_.width());
  // Only each row's span can carry paint (the grain and the selection only lower weights).
  CoverRows rows;
  rows.line = pixels + static_cast<size_t>(y0 - tr * kSide) * kSide + (x0 - tc * kSide);
  rows.line_stride = kSide;
  rows.weights = weights;
  rows.weight_stride = stride;
  rows.colours = footprint_.colours.empty() ? nullptr
                                            : footprint_.colours.data() + static_cast<size_t>(y0 - to.off_v - r.top) * fp_width +
                                                  (x0 - to.off_h - r.left);
  rows.colour_stride = fp_width;
  rows.spans = footprint_.row_spans.empty() ? nullptr : footprint_.row_spans.data() + (y0 - to.off_v - r.top);
  // (Every stamp clears its rows beyond their spans, and the selection's scaling starts from zeros.)
  rows.zero_beyond_spans = true;
  rows.span_shift = r.left + to.off_h - x0;
  rows.width = x1 - x0;
  rows.rows = y1 - y0;
  rows.paint = dab_colour_;
  return rows;
}

inline void Engine::cover_rows(const Destination& to, const CoverRows& rows) {
  if (to.on_layer)
    cover_layer_rows(rows);
  else
    cover_canvas_rows(rows);
}

// The plain cover, nearly every brush's, goes straight to its rows, without the frame of the
// choice among every method. (Defined ahead of its callers so that it is inlined there.)
inline void Engine::paint_tile_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0,
                                    int32_t x1, int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) {
  if (!smear_dab_ && method_->family == MethodFamily::kCover && !to.preserve && !method_->clone)
    cover_tile_rows(to, pixels, tc, tr, x0, x1, y0, y1, weights, stride);
  else
    paint_rows_by_method(to, pixels, tc, tr, x0, x1, y0, y1, weights, stride);
}

inline ITile* Engine::tile_to_paint(const Destination& to, bool single, int32_t tc, int32_t tr) {
  // Undo first: the record opens once per stroke and each tile is saved before its first
  // change.
  const bool saved_before = !single && last_saved_.db == to.db && last_saved_.column == tc && last_saved_.row == tr;
  if (!saved_before) {
    open_dab_undo(single);
    touch(to.db, static_cast<int16_t>(tc), static_cast<int16_t>(tr), !single);
    if (!single) last_saved_ = SavedTile{to.db, tc, tr};
  }
  // A resident tile straight from its control; any other through the tile engine's load.
  ITile* tile = to.db->GetLoadTileToHandBack(static_cast<int16_t>(tr), static_cast<int16_t>(tc));
  if (!tile) return nullptr;
  if (!tile->tile_pixels) {
    IPictureDatabase::hand_back_tile(tile, 0, 0, 0, 0);
    return nullptr;
  }
  if (method_->family == MethodFamily::kMarkerCover || method_->family == MethodFamily::kMarkerBuildup)
    marker_tile(to.db, tc, tr, tile->tile_pixels);
  return tile;
}

inline void Engine::tile_painted(const Destination& to, ITile* tile, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                                 int32_t y0, int32_t y1) {
  // Nothing held (no zoomed-out copy), nothing to hand back: all that a dab pays then, here.
  if (reduced_copy_held(tile)) keep_held(to, tile, tc, tr, x0, x1, y0, y1);
}

[[gnu::noinline]] void Engine::keep_held(const Destination& to, ITile* tile, int32_t tc, int32_t tr, int32_t x0, int32_t x1,
                                         int32_t y0, int32_t y1) {
  // A packed channel's columns are not the tile's values: its rows are handed back whole.
  const int32_t left = to.packed ? 0 : x0 - tc * kSide, right = to.packed ? kSide : x1 - tc * kSide;
  const int32_t top = y0 - tr * kSide, bottom = y1 - tr * kSide;
  // Most dabs fall in the tile the one before painted, the last one kept.
  for (size_t i = held_count_; i-- > 0;) {
    HeldTile& h = held_[i];
    if (h.tile != tile) continue;
    h.left = std::min(h.left, left);
    h.top = std::min(h.top, top);
    h.right = std::max(h.right, right);
    h.bottom = std::max(h.bottom, bottom);
    return;
  }
  // A step over more tiles than are kept hands the rest back dab by dab. (Not the kept ones: the
  // dab may have painted some of them already, and comes to them after this.)
  if (held_count_ == kMostHeldTiles) {
    IPictureDatabase::hand_back_tile(tile, left, top, right, bottom);
    return;
  }
  held_[held_count_++] = HeldTile{tile, to.db, tc, tr, left, top, right, bottom};
}

void Engine::hand_back_tile_at(const IPictureDatabase* db, int32_t column, int32_t row) {
  for (size_t i = 0; i < held_count_; ++i) {
    const HeldTile& h = held_[i];
    if (h.db != db || h.column != column || h.row != row) continue;
    IPictureDatabase::hand_back_tile(h.tile, h.left, h.top, h.right, h.bottom);
    held_[i] = held_[--held_count_];
    return;
  }
}

void Engine::hand_back_tiles() {
  for (size_t i = 0; i < held_count_; ++i) {
    const HeldTile& h = held_[i];
    IPictureDatabase::hand_back_tile(h.tile, h.left, h.top, h.right, h.bottom);
  }
  held_count_ = 0;
}

bool Engine::paints_rows_as_stamped() const {
  if (water_colour_ || liquid_ink_ || digital_wet_ || smear_dab_ || model_) return false;
  switch (method_->family) {
    case MethodFamily::kNone:
    case MethodFamily::kPlugin:
    case MethodFamily::kMarkerCover:
    case MethodFamily::kMarkerBuildup:
    case MethodFamily::kDrip: return false;
    default: break;
  }
  if (brush_.z_drawing_mask & brush::kZDrawDepth) return false;
  if (clone_colour_ && method_->family != MethodFamily::kMask && method_->family != MethodFamily::kEraser) return false;
  // (The grain's stage passes by where shape_by_grain has nothing to do.)
  const GrainForm form = stroke_grain_form();
  return form == GrainForm::kNone || (!grain_.present() && form != GrainForm::kAmount && form != GrainForm::kCut);
}

void Engine::stamp_left_rows() {
  if (!rows_left_by_) return;
  rows_left_by_->stamp_left_rows(footprint_);
  rows_left_by_ = nullptr;
}

bool Engine::paints_small_weights() const {
  return paints_rows_as_stamped() && stroke_grain_form() == GrainForm::kNone && method_->family == MethodFamily::kCover &&
         !method_->clone;
}

[[gnu::noinline]] void Engine::footprint_from_small() {
  small_.taken = false;
  const int32_t w = footprint_.width(), h = footprint_.height();
  footprint_.coverage.resize(static_cast<size_t>(w) * h);
  footprint_.row_spans.resize(static_cast<size_t>(h));
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* from = small_weights_.data() + static_cast<size_t>(y) * SmallWeights::kSide;
    std::copy_n(from, w, footprint_.coverage.data() + static_cast<size_t>(y) * w);
    // The span of the row's paint, as the stamp gives it.
    int32_t a = 0, e = w;
    while (a < w && from[a] == 0) ++a;
    while (e > a && from[e - 1] == 0) --e;
    footprint_.row_spans[static_cast<size_t>(y)] =
        a < e ? RowSpan{static_cast<int16_t>(a), static_cast<int16_t>(e)} : RowSpan{};
  }
}

// Each tile is painted before the next is had, so none needs holding while the others come in.
// (Kept out of paint_footprint, which runs for every small dab.)
[[gnu::noinline]] void Engine::paint_small_across_tiles(const Destination& to, bool single, const uint16_t* weights, int32_t left,
                                                        int32_t right, int32_t top, int32_t bottom, int32_t first_column,
                                                        int32_t last_column, int32_t first_row, int32_t last_row) {
  for (int32_t tr = first_row; tr <= last_row; ++tr) {
    const int32_t y0 = std::max(top, tr * kSide), y1 = std::min(bottom, (tr + 1) * kSide);
    const uint32_t seen = small_columns_painted(weights, right - left, y0 - top, y1 - top);
    for (int32_t tc = first_column; tc <= last_column; ++tc) {
      const int32_t x0 = std::max(left, tc * kSide), x1 = std::min(right, (tc + 1) * kSide);
      const uint32_t columns = ((1u << (x1 - left)) - 1) & ~((1u << (x0 - left)) - 1);
      if ((seen & columns) == 0) continue;
      if (ITile* tile = tile_to_paint(to, single, tc, tr)) {
        CoverRows rows = cover_rows_of(to, tile->tile_pixels, tc, tr, x0, x1, y0, y1,
                                       weights + static_cast<size_t>(y0 - top) * SmallWeights::kSide + (x0 - left),
                                       SmallWeights::kSide);
        // Without spans, as a dab within one tile is painted: a weight of zero leaves its pixel as
        // it was, and a tile's part mostly has a few whole rows of the dab, which the rows' pairs
        // paint for less than rows taken one at a time within their spans.
        rows.spans = nullptr;
        cover_rows(to, rows);
        tile_painted(to, tile, tc, tr, x0, x1, y0, y1);
      }
    }
  }
}

// (Defined ahead of paint_footprint, its one caller, so that it is inlined there.)
[[gnu::always_inline]] inline bool Engine::paint_small_weights(const Destination& to, bool single) {
  // Small weights serve a dab wholly within the destination, painted from where they lie; any
  // other goes the footprint's way. A dab across a tile's edge (a stroke along it lays many) has
  // each tile's part of them painted in turn, and a tile whose part holds no paint is not asked
  // for, as the footprint's walk over its tiles goes.
  const Rect& r = footprint_.rect;
  const int32_t left = r.left + to.off_h, right = r.right + to.off_h, top = r.top + to.off_v, bottom = r.bottom + to.off_v;
  if (to.selection || to.mask || to.preserve || left < 0 || right > to.columns || top < 0 || bottom > to.rows) return false;
  small_.taken = false;
  // Only the rows within the shape's reach are painted: the box reaches a little beyond it, so
  // its first or last row mostly holds no paint, and a dab whose box crosses a tile's edge by
  // such a row alone lies within one tile. (The dab lies within the destination: its columns and
  // tile rows are shifts.)
  if (const uint32_t reached = small_.rows) {
    const auto column_of = [&](int32_t x) {
      return static_cast<int32_t>(to.packed ? static_cast<uint32_t>(x) / kPackedColumns : static_cast<uint32_t>(x) / kSide);
    };
    const int32_t first_column = column_of(left), last_column = column_of(right - 1);
    const int32_t skipped = __builtin_ctz(reached);
    const auto paint_top = static_cast<uint32_t>(top + skipped), paint_bottom = static_cast<uint32_t>(top + 32 - __builtin_clz(reached));
    const auto paint_first_row = static_cast<int32_t>(paint_top / kSide), paint_last_row = static_cast<int32_t>((paint_bottom - 1) / kSide);
    const uint16_t* weights = small_weights_.data() + static_cast<size_t>(skipped) * SmallWeights::kSide;
    if (first_column == last_column && paint_first_row == paint_last_row) {
      if (ITile* tile = tile_to_paint(to, single, first_column, paint_first_row)) {
        CoverRows rows = cover_rows_of(to, tile->tile_pixels, first_column, paint_first_row, left, right,
                                       static_cast<int32_t>(paint_top), static_cast<int32_t>(paint_bottom), weights,
                                       SmallWeights::kSide);
        rows.spans = nullptr;
        cover_rows(to, rows);
        tile_painted(to, tile, first_column, paint_first_row, left, right, static_cast<int32_t>(paint_top),
                     static_cast<int32_t>(paint_bottom));
      }
    } else {
      paint_small_across_tiles(to, single, weights, left, right, static_cast<int32_t>(paint_top),
                               static_cast<int32_t>(paint_bottom), first_column, last_column, paint_first_row, paint_last_row);
    }
  }
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
  return true;
}

void Engine::paint_footprint(const DabParams& d, bool single) {
  // Small weights painted as stamped are a plain cover's: none of the other media, methods or
  // stages below applies to them. A stroke's dab takes that from its start (only a small dab
  // stamps them, and only outside a model, so no smear is pending).
  const bool small_cover = small_.taken && (!single && steady_.ready ? steady_.small_cover : paints_small_weights());
  if (small_.taken && !small_cover) footprint_from_small();
  // A stamp that left its rows to the painting has them stamped by the threads that paint them,
  // or where something reads the weights first after all, here before anything else.
  if (rows_left_by_ && paint_left_rows(d, single)) [[unlikely]]
    return;
  if (small_cover) {
    dab_colour_ = d.colour;
    Destination looked_up;
    const Destination* found = destination_in(looked_up);
    if (found && !paint_small_weights(*found, single)) paint_footprint_tiles(*found, single);
    return;
  }
  if (water_colour_) {
    paint_water_colour(d, single);
    return;
  }
  if (liquid_ink_) {
    paint_liquid_ink(d, single);
    return;
  }
  if (digital_wet_) {
    paint_digital_wet(d, single);
    return;
  }
  if (footprint_.empty() || method_->family == MethodFamily::kNone) return;
  if (method_->family == MethodFamily::kPlugin && paint_plugin_dab(d, single)) return;
  if (brush_.z_drawing_mask & brush::kZDrawDepth) {
    paint_depth(d, single);
    // Depth alone lays no colour.
    if (!(brush_.z_drawing_mask & brush::kZDrawColor)) {
      if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
      return;
    }
  }
  dab_colour_ = d.colour;
  Destination looked_up;
  const Destination* found = destination_in(looked_up);
  if (!found) return;
  const Destination& to = *found;
  if (method_->family == MethodFamily::kPlugin) plugin_state_ = plugin_state(d, to);
  // (A brush without grain does not call in at every dab to hear so.)
  if (stroke_grain_form() != GrainForm::kNone) shape_by_grain(d);
  if (smear_dab_)
    ;   // the model has filled in the paint it moves
  else if (method_->family == MethodFamily::kDrip)
    fill_drip_colours(to, d);
  else if (clone_colour_ && method_->family != MethodFamily::kMask && method_->family != MethodFamily::kEraser)
    fill_clone_colours(d);
  paint_footprint_tiles(to, single);
}

// Every dab but the small ones painted from their small weights. (Kept out of paint_footprint,
// whose small dabs would otherwise pay for the room its values take there.)
[[gnu::noinline]] void Engine::paint_footprint_tiles(const Destination& to, bool single) {
  const DestinationBox box = box_in(to);
  const int32_t left = box.left, right = box.right, top = box.top, bottom = box.bottom;
  const int32_t first_column = box.first_column, last_column = box.last_column;
  // A dab within one tile and too small to share (nearly every small dab) goes straight to its
  // rows: one tile, one look at its undo save, none of the walk over tiles below.
  const bool one_tile = !to.selection && right > left && bottom > top && first_column == last_column && top / kSide == (bottom - 1) / kSide;
  const int16_t oh = origin_h_of(), ov = origin_v_of();
  const int32_t tile_width = to.packed ? kPackedColumns : kSide;
  const Rect& r = footprint_.rect;
  // First, on this thread, each tile the dab changes: its weights (scaled by the selection when
  // it limits painting), the undo record and the tile's save, the tile itself; then the rows,
  // shared among threads for a big dab (each pixel depends only on itself before the dab, so
  // the result is the same on any number of threads).
  jobs_.clear();
  size_t scratch_used = 0;
  if (small_.taken) footprint_from_small();
  if (one_tile && too_small_to_share(static_cast<size_t>(footprint_.width()) * footprint_.height())) {
    const uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(top - to.off_v - r.top) * footprint_.width() +
                              (left - to.off_h - r.left);
    const auto stride = static_cast<size_t>(footprint_.width());
    if (tile_takes_paint(to, left, right, top, bottom, weights, stride)) {
      if (ITile* tile = tile_to_paint(to, single, first_column, top / kSide)) {
        if (to.mask)
          paint_mask_rows(to, tile->tile_pixels, first_column, top / kSide, left, right, top, bottom, weights, stride);
        else
          paint_tile_rows(to, tile->tile_pixels, first_column, top / kSide, left, right, top, bottom, weights, stride);
        tile_painted(to, tile, first_column, top / kSide, left, right, top, bottom);
      }
    }
    if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
    return;
  }
  if (right > left && bottom > top) {
    for (int32_t tr = top / kSide; tr <= (bottom - 1) / kSide; ++tr) {
      for (int32_t tc = first_column; tc <= last_column; ++tc) {
        const int32_t x0 = std::max(left, tc * tile_width), x1 = std::min(right, (tc + 1) * tile_width);
        const int32_t y0 = std::max(top, tr * kSide), y1 = std::min(bottom, (tr + 1) * kSide);
        const int32_t w = x1 - x0, h = y1 - y0;
        const int32_t fp_width = footprint_.width();
        const uint16_t* weights = footprint_.coverage.data() +
                                  static_cast<size_t>(y0 - to.off_v - r.top) * fp_width + (x0 - to.off_h - r.left);
        size_t stride = static_cast<size_t>(fp_width);
        bool any = false;
        if (to.selection) {
          if (job_weights_.size() <= scratch_used) job_weights_.emplace_back();
          std::vector<uint16_t>& scratch = job_weights_[scratch_used++];
          scratch.assign(static_cast<size_t>(w) * h, 0);
          any = weights_through_selection(to.selection, to.draw_mode, x0 - to.off_h + oh, y0 - to.off_v + ov, w, h, weights,
                                          stride, scratch.data(), row_scratch_);
          weights = scratch.data();
          stride = static_cast<size_t>(w);
        } else {
          any = tile_takes_paint(to, x0, x1, y0, y1, weights, stride);
        }
        if (!any) continue;
        ITile* tile = tile_to_paint(to, single, tc, tr);
        if (!tile) continue;
        // Held while the dab's other tiles come in, so that none of them can push it out.
        const bool several = last_column > first_column || (bottom - 1) / kSide > top / kSide;
        const bool locked_here = several && !tile->has_flags(RIP::kTileLocked);
        if (locked_here) tile->Lock();
        jobs_.push_back(TileJob{tile, locked_here, tc, tr, x0, x1, y0, y1, weights, stride});
      }
    }
  }
  auto paint_rows = [&](const TileJob& j, int32_t y0, int32_t y1) {
    if (to.mask)
      paint_mask_rows(to, j.tile->tile_pixels, j.tc, j.tr, j.x0, j.x1, y0, y1, j.weights + static_cast<size_t>(y0 - j.y0) * j.stride, j.stride);
    else
      paint_tile_rows(to, j.tile->tile_pixels, j.tc, j.tr, j.x0, j.x1, y0, y1, j.weights + static_cast<size_t>(y0 - j.y0) * j.stride, j.stride);
  };
  const int32_t area = footprint_.width() * footprint_.height();
  // The marker's stroke buffers are looked up by tile, so its tiles go one after another.
  const bool marker = method_->family == MethodFamily::kMarkerCover || method_->family == MethodFamily::kMarkerBuildup;
  // A plug-in's procedure may draw from the program's random generator: its runs go in order.
  const bool in_order = marker || method_->family == MethodFamily::kPlugin;
  const int32_t threads = in_order ? 1 : dab_threads(static_cast<size_t>(area));
  if (threads > 1) {
    // Bands of rows across all the tiles, handed out in order.
    bands_.clear();
    for (size_t k = 0; k < jobs_.size(); ++k)
      for (int32_t y = jobs_[k].y0; y < jobs_[k].y1; y += kBandRows) bands_.push_back({k, y, std::min(jobs_[k].y1, y + kBandRows)});
    share_dab_pieces(threads, static_cast<int32_t>(bands_.size()), static_cast<size_t>(area), [&](int32_t i) {
      const Band& b = bands_[static_cast<size_t>(i)];
      paint_rows(jobs_[b.job], b.y0, b.y1);
    });
  } else {
    for (const TileJob& j : jobs_) paint_rows(j, j.y0, j.y1);
  }
  for (const TileJob& j : jobs_) {
    tile_painted(to, j.tile, j.tc, j.tr, j.x0, j.x1, j.y0, j.y1);
    if (j.locked_here) j.tile->Unlock();
  }
  // Every stamped dab is reported, also one that the selection kept from changing anything.
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
}

// (Kept out of paint_footprint, which runs for every small dab too.)
[[gnu::noinline]] bool Engine::paint_left_rows(const DabParams& d, bool single) {
  Destination to;
  // What reads the weights before the painting (the grain, the colours, the selection's scaling
  // tile by tile) has the rows stamped first, and the dab goes the usual way.
  if (!paints_rows_as_stamped() || !find_destination(to) || to.selection) {
    stamp_left_rows();
    return false;
  }
  const BuiltDab* dab = rows_left_by_;
  rows_left_by_ = nullptr;
  dab_colour_ = d.colour;
  stamp_and_paint_shared(to, *dab, single);
  // Every stamped dab is reported, also one that changed nothing.
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
  return true;
}

void Engine::stamp_and_paint_shared(const Destination& to, const BuiltDab& dab, bool single) {
  const Rect& r = footprint_.rect;
  const DestinationBox box = box_in(to);
  const int32_t left = box.left, right = box.right, top = box.top, bottom = box.bottom;
  const int32_t first_column = box.first_column, last_column = box.last_column;
  const int32_t h = footprint_.height(), fp_width = footprint_.width();
  const int32_t tile_width = to.packed ? kPackedColumns : kSide;
  const bool any_tile = right > left && bottom > top;
  const int32_t first_row = any_tile ? top / kSide : 0, last_row = any_tile ? (bottom - 1) / kSide : -1;
  const int32_t columns = last_column - first_column + 1;
  const size_t tiles = any_tile ? static_cast<size_t>(columns) * (last_row - first_row + 1) : 0;
  shared_tiles_.assign(tiles, nullptr);
  shared_locked_.assign(tiles, 0);
  shared_states_.assign(tiles, kTileUnasked);
  // Held while the dab's other tiles come in, so that none of them can push it out.
  const bool several = tiles > 1;
  auto state = [&](size_t i) { return std::atomic_ref<uint8_t>(shared_states_[i]); };
  const std::thread::id caller = std::this_thread::get_id();
  // On this thread only: the undo save and the load run where they always have.
  auto see_to = [&](size_t i) {
    ITile* tile = tile_to_paint(to, single, first_column + static_cast<int32_t>(i % columns), first_row + static_cast<int32_t>(i / columns));
    if (tile && several && !tile->has_flags(RIP::kTileLocked)) {
      tile->Lock();
      shared_locked_[i] = 1;
    }
    shared_tiles_[i] = tile;
    state(i).store(kTileReady, std::memory_order_release);
  };
  const std::function<void()> see_to_asked = [&] {
    for (size_t i = 0; i < tiles; ++i)
      if (state(i).load(std::memory_order_acquire) == kTileAsked) see_to(i);
  };
  // The rows y0 to y1 of the destination within one tile row, in the tile of column tc.
  auto paint_in = [&](ITile* tile, int32_t tc, int32_t y0, int32_t y1) {
    const int32_t x0 = std::max(left, tc * tile_width), x1 = std::min(right, (tc + 1) * tile_width);
    const uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(y0 - to.off_v - r.top) * fp_width + (x0 - to.off_h - r.left);
    const auto stride = static_cast<size_t>(fp_width);
    if (to.mask)
      paint_mask_rows(to, tile->tile_pixels, tc, y0 / kSide, x0, x1, y0, y1, weights, stride);
    else
      paint_tile_rows(to, tile->tile_pixels, tc, y0 / kSide, x0, x1, y0, y1, weights, stride);
  };
  const std::function<void(int32_t)> piece = [&](int32_t k) {
    const bool mine = std::this_thread::get_id() == caller;
    const int32_t s0 = k * kDabRowsAShare, s1 = std::min(h, s0 + kDabRowsAShare);
    dab.stamp_rows(footprint_, s0, s1);
    // The same rows in the destination, a tile row at a time. A tile takes paint when any of
    // its rows does, so the tiles seen to are those the whole dab paints. A helper paints the
    // tiles that are ready first and comes back for the ones it asked for.
    struct Wanted {
      size_t tile;
      int32_t tc, y0, y1;
    };
    Wanted wanted[16];
    int32_t wanting = 0;
    const int32_t end = std::min(bottom, r.top + to.off_v + s1);
    for (int32_t y0 = std::max(top, r.top + to.off_v + s0); y0 < end;) {
      const int32_t tr = y0 / kSide, y1 = std::min(end, (tr + 1) * kSide);
      for (int32_t tc = first_column; tc <= last_column; ++tc) {
        const int32_t x0 = std::max(left, tc * tile_width), x1 = std::min(right, (tc + 1) * tile_width);
        const uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(y0 - to.off_v - r.top) * fp_width +
                                  (x0 - to.off_h - r.left);
        if (!tile_takes_paint(to, x0, x1, y0, y1, weights, static_cast<size_t>(fp_width))) continue;
        const size_t i = static_cast<size_t>(tr - first_row) * columns + (tc - first_column);
        if (mine) {
          see_to_asked();
          if (state(i).load(std::memory_order_acquire) != kTileReady) see_to(i);
        } else if (state(i).load(std::memory_order_acquire) != kTileReady) {
          uint8_t unasked = kTileUnasked;
          state(i).compare_exchange_strong(unasked, kTileAsked, std::memory_order_acq_rel);
          if (wanting < 16) {
            wanted[wanting++] = Wanted{i, tc, y0, y1};
            continue;
          }
          await_tile(state(i));
        }
        if (ITile* tile = shared_tiles_[i]) paint_in(tile, tc, y0, y1);
      }
      y0 = y1;
    }
    for (int32_t n = 0; n < wanting; ++n) {
      const Wanted& w = wanted[n];
      await_tile(state(w.tile));
      if (ITile* tile = shared_tiles_[w.tile]) paint_in(tile, w.tc, w.y0, w.y1);
    }
  };

  // A tile the stroke has saved already is seen to before the helpers come in, so that none
  // waits for it: doing so for one that this dab leaves unpainted changes nothing (its undo save
  // is made, and a stroke's tile stays in).
  if (!single)
    for (size_t i = 0; i < tiles; ++i)
      if (saved_this_stroke(to.db, first_column + static_cast<int32_t>(i % columns), first_row + static_cast<int32_t>(i / columns)))
        see_to(i);
  const size_t area = static_cast<size_t>(fp_width) * h;
  share_dab_pieces(dab_threads(area), (h + kDabRowsAShare - 1) / kDabRowsAShare, area, piece, see_to_asked);
  for (size_t i = 0; i < tiles; ++i) {
    ITile* tile = shared_tiles_[i];
    if (!tile) continue;
    const int32_t tc = first_column + static_cast<int32_t>(i % columns), tr = first_row + static_cast<int32_t>(i / columns);
    tile_painted(to, tile, tc, tr, std::max(left, tc * tile_width), std::min(right, (tc + 1) * tile_width),
                 std::max(top, tr * kSide), std::min(bottom, (tr + 1) * kSide));
    if (shared_locked_[i]) tile->Unlock();
  }
}

void Engine::open_dab_undo(bool single) {
  if (!single) {
    open_undo_once();
    return;
  }
  if (!(context_.stroke_undo_open && *context_.stroke_undo_open) && functions_.begin_stroke_undo_callback)
    functions_.begin_stroke_undo_callback();
}

void Engine::paint_depth(const DabParams& d, bool single) {
  picture* target = *context_.paint_target;
  IPictureDatabase* depth = functions_.get_plane_database ? functions_.get_plane_database(target, 2) : nullptr;
  if (!depth || !depth->IsValid()) return;
  const Rect& r = footprint_.rect;
  const int32_t columns = depth->GetXTiles() * kSide, rows = depth->GetYTiles() * kSide;
  const int32_t left = std::max<int32_t>(r.left, 0), right = std::min<int32_t>(r.right, columns);
  const int32_t top = std::max<int32_t>(r.top, 0), bottom = std::min<int32_t>(r.bottom, rows);
  if (right <= left || bottom <= top) return;
  open_dab_undo(single);
  for (int32_t tr = top / kSide; tr <= (bottom - 1) / kSide; ++tr)
    for (int32_t tc = left / kSide; tc <= (right - 1) / kSide; ++tc)
      touch(depth, static_cast<int16_t>(tc), static_cast<int16_t>(tr), !single);
  DepthDab dab;
  dab.type = brush_.z_drawing_type;
  dab.invert = (brush_.z_drawing_mask & brush::kZDrawInvert) != 0;
  dab.subtract = (brush_.z_drawing_mask & brush::kZDrawSubtract) != 0;
  dab.amount = static_cast<double>(brush_.depth) * std::clamp(d.depth, 0.0, 1.0) * kDepthUnit;
  dab.smoothing = brush_.smoothing;
  dab.plow = brush_.plow;
  const uint32_t c = d.colour;
  dab.luminance = (0.299 * ((c >> 16) & 0xFF) + 0.587 * ((c >> 8) & 0xFF) + 0.114 * (c & 0xFF)) / 255.0;
  const int32_t w = right - left, h = bottom - top, stride = w + 2;
  // The block and a border of one pixel, read through the plane's edges (clamped inside it).
  std::vector<uint32_t>& heights = row_scratch_;
  heights.assign(static_cast<size_t>(stride) * (h + 2), static_cast<uint32_t>(kFlatHeight));
  for (int32_t y = -1; y <= h; ++y) {
    const int32_t row = std::clamp(top + y, 0, rows - 1);
    const int32_t a = std::max(left - 1, 0), e = std::min(right + 1, columns);
    depth->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(a), static_cast<int16_t>(e - a),
                  heights.data() + static_cast<size_t>(y + 1) * stride + (a - (left - 1)));
  }
  weight_scratch_.resize(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(footprint_.coverage.data() + static_cast<size_t>(top + y - r.top) * footprint_.width() + (left - r.left), w,
                weight_scratch_.data() + static_cast<size_t>(y) * w);
  // The selection keeps depth out where it keeps colour out.
  canvas* cv = context_.paint_canvas ? *context_.paint_canvas : nullptr;
  int16_t draw_mode = 0;
  IPictureDatabase* selection = cv && functions_.get_selection_state ? functions_.get_selection_state(cv, &draw_mode) : nullptr;
  if (selection && (draw_mode == kDrawInsideSelection || draw_mode == kDrawOutsideSelection)) {
    std::vector<uint32_t> selection_row;
    if (!weights_through_selection(selection, draw_mode, left + origin_h_of(), top + origin_v_of(), w, h,
                                   weight_scratch_.data(), static_cast<size_t>(w), weight_scratch_.data(), selection_row))
      return;
  }
  std::vector<uint8_t>& grain = texel_scratch_;
  grain.clear();
  if (dab.type == kZPenGrain && grain_.present()) {
    grain.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) grain_.row(top + y, left, w, grain.data() + static_cast<size_t>(y) * w);
  }
  apply_depth_dab(dab, left, top, w, h, weight_scratch_.data(), grain.empty() ? nullptr : grain.data(), heights.data());
  for (int32_t y = 0; y < h; ++y)
    depth->pb_put(static_cast<int16_t>(top + y), static_cast<int16_t>(left), static_cast<int16_t>(w),
                  heights.data() + static_cast<size_t>(y + 1) * stride + 1);
}

template <size_t N, typename PerPixel>
void Engine::deposit_into_planes(IPictureDatabase* const (&planes)[N], bool single, PerPixel per_pixel) {
  deposit_runs_into_planes(planes, single, [&](const uint16_t* weights, uint32_t* const (&values)[N], int32_t count) {
    for (int32_t i = 0; i < count; ++i)
      if (weights[i]) per_pixel(weights[i], values, i);
  });
}

template <size_t N, typename PerRun>
void Engine::deposit_runs_into_planes(IPictureDatabase* const (&planes)[N], bool single, PerRun per_run) {
  const Rect& r = footprint_.rect;
  const int32_t columns = planes[0]->GetXTiles() * kSide, rows = planes[0]->GetYTiles() * kSide;
  const int32_t left = std::max<int32_t>(r.left, 0), right = std::min<int32_t>(r.right, columns);
  const int32_t top = std::max<int32_t>(r.top, 0), bottom = std::min<int32_t>(r.bottom, rows);
  if (right <= left || bottom <= top) return;
  open_dab_undo(single);
  // Every plane's tiles are saved before their first change.
  for (int32_t tr = top / kSide; tr <= (bottom - 1) / kSide; ++tr)
    for (int32_t tc = left / kSide; tc <= (right - 1) / kSide; ++tc)
      for (IPictureDatabase* db : planes) touch(db, static_cast<int16_t>(tc), static_cast<int16_t>(tr), !single);
  // Straight in the tiles, one tile of each plane at a time.
  const int32_t fp_width = footprint_.width();
  for (int32_t tr = top / kSide; tr <= (bottom - 1) / kSide; ++tr)
    for (int32_t tc = left / kSide; tc <= (right - 1) / kSide; ++tc) {
      ITile* tiles[N] = {};
      bool locked_here[N] = {};
      bool ready = true;
      for (size_t k = 0; k < N; ++k) {
        tiles[k] = planes[k]->GetLoadTile(static_cast<int16_t>(tr), static_cast<int16_t>(tc), true, nullptr);
        ready = ready && tiles[k] && tiles[k]->tile_pixels;
        // Held while the other planes' tiles come in, so that none of them pushes it out.
        locked_here[k] = tiles[k] && !tiles[k]->has_flags(RIP::kTileLocked);
        if (locked_here[k]) tiles[k]->Lock();
      }
      if (ready) {
        const int32_t x0 = std::max(left, tc * kSide), x1 = std::min(right, (tc + 1) * kSide);
        const int32_t y0 = std::max(top, tr * kSide), y1 = std::min(bottom, (tr + 1) * kSide);
        for (int32_t y = y0; y < y1; ++y) {
          // Only the row's span can carry paint (the grain only lowers weights).
          int32_t a = x0, e = x1;
          if (!footprint_.row_spans.empty()) {
            const RowSpan& span = footprint_.row_spans[static_cast<size_t>(y - r.top)];
            a = std::max(x0, span.begin + r.left);
            e = std::min(x1, span.end + r.left);
            if (e <= a) continue;
          }
          const uint16_t* weights = footprint_.coverage.data() + static_cast<size_t>(y - r.top) * fp_width + (a - r.left);
          const size_t at = static_cast<size_t>(y - tr * kSide) * kSide + (a - tc * kSide);
          uint32_t* values[N];
          for (size_t k = 0; k < N; ++k) values[k] = tiles[k]->tile_pixels + at;
          per_run(weights, values, e - a);
        }
      }
      for (size_t k = 0; k < N; ++k)
        if (locked_here[k]) tiles[k]->Unlock();
    }
}

// The planes of the picture painted on, when it has them all.
template <size_t N>
bool Engine::wet_planes(const int16_t (&members)[N], IPictureDatabase* (&out)[N]) {
  if (!functions_.get_plane_database) return false;
  picture* target = *context_.paint_target;
  for (size_t k = 0; k < N; ++k) {
    out[k] = functions_.get_plane_database(target, members[k]);
    if (!out[k] || !out[k]->IsValid()) return false;
  }
  return true;
}

void Engine::paint_water_colour(const DabParams& d, bool single) {
  // Water, suspended and deposited pigment.
  IPictureDatabase* planes[3];
  if (footprint_.empty() || !wet_planes({1, 3, 2}, planes)) return;
  shape_by_grain(d);
  const WaterColourLoad load = water_colour_load(brush_.pen_type, brush_.wetness, d.colour);
  const WaterColourRun run = water_colour_run_in(widest_run_form());
  deposit_runs_into_planes(planes, single, [&](const uint16_t* weights, uint32_t* const (&v)[3], int32_t count) {
    run(load, weights, v[0], v[1], v[2], count);
  });
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
}

void Engine::paint_liquid_ink(const DabParams& d, bool single) {
  // Ink amount and ink colour.
  IPictureDatabase* planes[2];
  if (footprint_.empty() || !wet_planes({2, 1}, planes)) return;
  const LiquidInkLoad load =
      liquid_ink_load(brush_.liquid_ink_type, static_cast<double>(brush_.volume) * std::clamp(d.volume, 0.0, 1.0), d.colour);
  // The smoothed weights are laid, and reported, in place of the stamp's for this dab only: the
  // stamp's stay as they are for a steady dab that the next one moves.
  const int32_t reach = liquid_ink_smoothing_reach(brush_.smoothness, d.radius);
  if (reach > 0) {
    smooth_liquid_ink_footprint(footprint_, reach, smoothed_ink_);
    std::swap(footprint_, smoothed_ink_);
  }
  deposit_into_planes(planes, single, [&](uint16_t w, uint32_t* const (&v)[2], int32_t i) {
    deposit_liquid_ink(load, w, v[0][i], v[1][i]);
  });
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
  if (reach > 0) std::swap(footprint_, smoothed_ink_);
}

void Engine::paint_digital_wet(const DabParams& d, bool single) {
  if (footprint_.empty() || !functions_.prepare_wet_paint) return;
  DirezazIda* wet_paint = functions_.prepare_wet_paint(*context_.paint_target);
  IPictureDatabase* planes[1];
  if (!wet_paint || !wet_planes({DirezazIda::kWetPlane}, planes)) return;
  if (method_->grain != GrainForm::kNone) shape_by_grain(d);
  const DigitalWetLoad load = digital_wet_load(brush_.pen_type, brush_.wetness, d.colour);
  deposit_into_planes(planes, single, [&](uint16_t w, uint32_t* const (&v)[1], int32_t i) {
    deposit_digital_wet(load, w, v[0][i]);
  });
  // The stroke's end spreads what was laid (the running paint twice as far), then diffuses it by
  // the brush's diffusion.
  wet_paint->AddWetRect(footprint_.rect);
  wet_paint->effects_pending = load.action == DigitalWetAction::kLayRunning ? 2 : 1;
  wet_paint->diffusion_pending = digital_wet_diffusion(brush_.post_diffuse);
  if (functions_.report_dab_rect) functions_.report_dab_rect(&footprint_.rect, 0, false);
}

Engine::MarkerTile& Engine::marker_tile(IPictureDatabase* db, int32_t column, int32_t row, const uint32_t* pixels) {
  const uint64_t key = (reinterpret_cast<uintptr_t>(db) << 20) ^ (static_cast<uint64_t>(column) << 10) ^
                       static_cast<uint64_t>(row);
  MarkerTile& m = marker_tiles_[key];
  if (m.start.empty()) {
    m.start.assign(pixels, pixels + static_cast<size_t>(kSide) * kSide);
    m.most.assign(static_cast<size_t>(kSide) * kSide, 0);
  }
  return m;
}

void Engine::cover_tile_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0,
                             int32_t x1, int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) const {
  cover_rows(to, cover_rows_of(to, pixels, tc, tr, x0, x1, y0, y1, weights, stride));
}

void Engine::paint_rows_by_method(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0,
                                  int32_t x1, int32_t y0, int32_t y1, const uint16_t* weights, size_t stride) {
  const Rect& r = footprint_.rect;
  const int32_t fp_width = footprint_.width();
  const uint32_t* colour_base = footprint_.colours.empty() ? nullptr : footprint_.colours.data();
  const uint32_t uniform = dab_colour_;
  auto colours_at = [&](int32_t y) -> const uint32_t* {
    return colour_base ? colour_base + static_cast<size_t>(y - to.off_v - r.top) * fp_width + (x0 - to.off_h - r.left)
                       : nullptr;
  };
  auto line_at = [&](int32_t y) { return pixels + static_cast<size_t>(y - tr * kSide) * kSide + (x0 - tc * kSide); };
  // One row loop per kernel, so that the choice is made once per tile.
  auto run = [&](auto op) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint16_t* ws = weights + static_cast<size_t>(y - y0) * stride;
      const uint32_t* cs = colours_at(y);
      uint32_t* line = line_at(y);
      for (int32_t i = 0; i < x1 - x0; ++i)
        if (const uint32_t wt = ws[i]) line[i] = op(line[i], cs ? cs[i] : uniform, wt);
    }
  };
  const bool canvas_target = !to.on_layer;
  switch (smear_dab_ ? MethodFamily::kDrip : method_->family) {
    case MethodFamily::kDrip:
      if (canvas_target)
        run([](uint32_t d, uint32_t s, uint32_t w) { return (d & kTop) | mix_nearest(d, s, w); });
      else if (to.preserve)
        run([](uint32_t d, uint32_t s, uint32_t w) { return (d & kTop) | mix_nearest(d, s, held(w, d)); });
      else
        run(drip_layer);
      break;
    case MethodFamily::kCover:
      if (to.preserve) {
        run([](uint32_t d, uint32_t c, uint32_t w) { return (d & kTop) | mix(d, c, held(w, d)); });
        break;
      }
      cover_tile_rows(to, pixels, tc, tr, x0, x1, y0, y1, weights, stride);
      break;
    case MethodFamily::kBuildup:
      if (canvas_target)
        run([](uint32_t d, uint32_t c, uint32_t w) { return (d & kTop) | buildup(d, c, w); });
      else if (to.preserve)
        run([](uint32_t d, uint32_t c, uint32_t w) { return (d & kTop) | buildup(d, c, held(w, d)); });
      else
        run(buildup_layer);
      break;
    case MethodFamily::kEraser:
      if (canvas_target)
        run([](uint32_t d, uint32_t, uint32_t w) { return (d & kTop) | mix(d, kPaper, w); });
      else if (to.preserve)
        run([](uint32_t d, uint32_t, uint32_t w) { return (d & kTop) | mix(d, kPaper, held(w, d)); });
      else
        run([](uint32_t d, uint32_t, uint32_t w) {
          const uint32_t t = d >> 24;
          return (d & kColour) | ((t + ((255 - t) * w + 32767) / 65535) << 24);
        });
      break;
    case MethodFamily::kRemoveDensity:
    case MethodFamily::kIncreaseDensity: {
      const bool increase = method_->family == MethodFamily::kIncreaseDensity;
      // A layer's clear pixels have no colour to bleach or darken.
      if (canvas_target)
        run([increase](uint32_t d, uint32_t, uint32_t w) { return (d & kTop) | density(d, w, increase); });
      else
        run([increase](uint32_t d, uint32_t, uint32_t w) { return (d & kTop) | density(d, held(w, d), increase); });
      break;
    }
    case MethodFamily::kColorize:
      if (canvas_target)
        run([](uint32_t d, uint32_t c, uint32_t w) { return (d & kTop) | colorize(d, c, w); });
      else
        run([](uint32_t d, uint32_t c, uint32_t w) { return (d & kTop) | colorize(d, c, held(w, d)); });
      break;
    case MethodFamily::kMarkerCover:
    case MethodFamily::kMarkerBuildup: {
      // Within one stroke a pixel takes the strongest weight the stroke laid on it, applied to
      // what the pixel was when the stroke began: going over the stroke's own paint adds nothing.
      MarkerTile& m = marker_tile(to.db, tc, tr, pixels);
      const bool cover = method_->family == MethodFamily::kMarkerCover;
      for (int32_t y = y0; y < y1; ++y) {
        const uint16_t* ws = weights + static_cast<size_t>(y - y0) * stride;
        const uint32_t* cs = colours_at(y);
        const size_t base = static_cast<size_t>(y - tr * kSide) * kSide + (x0 - tc * kSide);
        for (int32_t i = 0; i < x1 - x0; ++i) {
          const uint32_t wt = ws[i];
          uint16_t& most = m.most[base + i];
          if (wt <= most) continue;
          most = static_cast<uint16_t>(wt);
          const uint32_t s = m.start[base + i], c = cs ? cs[i] : uniform;
          uint32_t& px = pixels[base + i];
          if (canvas_target)
            px = (px & kTop) | (cover ? mix(s, c, wt) : buildup(s, c, wt));
          else if (to.preserve)
            px = (px & kTop) | (cover ? mix(s, c, held(wt, s)) : buildup(s, c, held(wt, s)));
          else
            px = cover ? cover_layer(s, c, wt) : buildup_layer(s, c, wt);
        }
      }
      break;
    }
    case MethodFamily::kPlugin:
      paint_plugin_rows(to, pixels, tc, tr, x0, x1, y0, y1, weights, stride);
      break;
    default: break;
  }
  // A clone that copies the source's selection carries the source's top byte along too.
  if (colour_base && method_->clone && (brush_.clone_flags & brush::kCloneCopySourceSelection) != 0 && !to.preserve) {
    for (int32_t y = y0; y < y1; ++y) {
      const uint16_t* ws = weights + static_cast<size_t>(y - y0) * stride;
      const uint32_t* cs = colours_at(y);
      uint32_t* line = line_at(y);
      for (int32_t i = 0; i < x1 - x0; ++i) {
        if (!ws[i]) continue;
        const uint32_t m = mask_towards(line[i] >> 24, cs[i] >> 24, ws[i]);
        line[i] = (line[i] & kColour) | (m << 24);
      }
    }
  }
}

void Engine::paint_mask_rows(const Destination& to, uint32_t* pixels, int32_t tc, int32_t tr, int32_t x0,
                             int32_t x1, int32_t y0, int32_t y1, const uint16_t* weight_rows, size_t stride) {
  auto* bytes = reinterpret_cast<uint8_t*>(pixels);
  const Rect& r = footprint_.rect;
  const int32_t fp_width = footprint_.width();
  const uint32_t* colour_base = footprint_.colours.empty() ? nullptr : footprint_.colours.data();
  for (int32_t y = y0; y < y1; ++y) {
    const int32_t ty = y - tr * kSide;
    const uint16_t* weights = weight_rows + static_cast<size_t>(y - y0) * stride;
    const uint32_t* colours =
        colour_base ? colour_base + static_cast<size_t>(y - to.off_v - r.top) * fp_width + (x0 - to.off_h - r.left) : nullptr;
    for (int32_t x = x0; x < x1; ++x) {
      const uint32_t wt = weights[x - x0];
      if (!wt) continue;
      uint8_t* byte = nullptr;
      uint32_t* word = nullptr;
      uint32_t v;
      if (to.packed) {
        byte = bytes + static_cast<size_t>(ty) * kPackedColumns + (x - tc * kPackedColumns);
        v = *byte;
      } else {
        word = pixels + static_cast<size_t>(ty) * kSide + (x - tc * kSide);
        v = *word >> 24;
      }
      // The mask takes the grey of the paint: black selects, white deselects; with the Option
      // key the paint works the other way.
      uint32_t target = luminance(colours ? colours[x - x0] : dab_colour_);
      if (option_) target = 255 - target;
      const uint32_t nv = mask_towards(v, target, wt);
      if (to.packed)
        *byte = static_cast<uint8_t>(nv);
      else
        *word = (*word & kColour) | (nv << 24);
    }
  }
}

}  // namespace dabworks

/*
 * Shifts hue, saturation and lightness over a rectangle of pixels, one row at a time. The global
 * tables and curves are allocated uninitialised and must be built before use; shift_pixel reads
 * them unchecked, so run_shift_pass refuses to start while one it needs is null. run_sourced_pass
 * owns the row loop, source bytes, selection merge, preview, progress and cancel, and takes the
 * pixel change as a callback. A new saturation_shift or lightness_shift has no effect until the
 * matching curve is built again.
 */
#include "color/adjust/colour_shift.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "color/adjust/colour_target.h"
#include "color/packed_hls.h"
#include "content/current_paper.h"
#include "dabworks.h"
#include "document/compositing/selection_blends.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/channels/channel_lookup.h"
#include "selection/masks/mask_rows.h"
#include "selection/selection_state.h"
#include "tbx_fixed.h"

int32_t* hue_weight_table = nullptr;
int32_t* saturation_weight_table = nullptr;
int32_t* lightness_weight_table = nullptr;
int16_t* saturation_curve = nullptr;
int16_t* lightness_curve = nullptr;
int32_t saturation_shift = 0;
int32_t lightness_shift = 0;

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kShiftingProgressTitle = 252;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kFull = 0x10000;

// Fills one table with a plateau of full weight, a smooth fall 2 * feather wide centred on the
// extent, and zero beyond. With extent 100 and feather 20 the weight is full below distance 80,
// zero above 120 and half at 100: t = 20/40 = 0.5, and 1 - 3 * 0.25 + 2 * 0.125 = 0.5.
void fill_weights(int32_t* table, int32_t centre, int16_t extent, int16_t feather, bool wraps) {
  const auto outer = static_cast<int16_t>(extent + feather), inner = static_cast<int16_t>(extent - feather);
  for (int32_t i = 0; i < kHls12Steps; ++i) {
    int32_t d = i - centre;
    if (wraps) {
      // Distance on the hue circle is the shorter way round. With the centre at 4090, entry 10
      // gives -4080, which masks to 16; entry 4080 gives -10, which masks to 4086 and becomes -10
      // again.
      d &= 0xFFF;
      if (d > 2048) d -= 4096;
    }
    if (d > outer || d < -outer) {
      table[i] = 0;
    } else if (d > -inner && d < inner) {
      table[i] = kFull;
    } else if (feather <= 0) {
      table[i] = kFull;  // the band is the single distance |d| = extent: counted in
    } else {
      const Fixed t = tbx_fixed_ratio(static_cast<int16_t>(std::abs(d) - inner), 2 * feather);
      const Fixed t2 = tbx_fixed_mul(t, t), t3 = tbx_fixed_mul(t, t2);
      table[i] = kFull - 3 * t2 + 2 * t3;
    }
  }
}

// The power curve x^m over 4096 entries (x = k / 4095), shared by both shifts.
void power_curve(int16_t* curve, Fixed m) {
  // Both ends are stored directly: zero is kept out of fixed_pow, and the top entry is exact
  // although x for k = 4095 would come out as 65534, just under 1.0.
  curve[0] = 0;
  for (int32_t k = 1; k < kHls12Steps - 1; ++k) {
    const Fixed x = static_cast<Fixed>(int64_t{k} * 262204 / 16384);
    curve[k] = static_cast<int16_t>((tbx_fixed_mul(4095 << 16, fixed_pow(x, m)) + 0x8000) >> 16);
  }
  curve[kHls12Steps - 1] = 4095;
}

void identity_curve(int16_t* curve) {
  for (int32_t k = 0; k < kHls12Steps; ++k) curve[k] = static_cast<int16_t>(k);
}

template <typename T>
T* allocate(size_t n) {
  return new (std::nothrow) T[n];
}

// The weights add up to 100, so white gives 255. The division truncates: pure red gives 30 * 255 /
// 100 = 76.
int32_t luminance(uint32_t v) {
  return (30 * static_cast<int32_t>(v >> 16 & 0xFF) + 59 * static_cast<int32_t>(v >> 8 & 0xFF) +
          11 * static_cast<int32_t>(v & 0xFF)) / 100;
}

// The source bytes of one row (target coordinates row, left .. left + n).
void fill_source_bytes(const SourcedPass& p, const ChannelEntry* entry, int16_t row, const uint32_t* pixels, int32_t n,
                       uint8_t* bytes, std::vector<uint32_t>& scratch) {
  // The grain, clone and mask readers are addressed by canvas position, so the target's origin is
  // added to its own coordinates.
  const int16_t ch = static_cast<int16_t>(row + p.target->origin_v), cc = static_cast<int16_t>(p.rect.left + p.target->origin_h);
  const auto count = static_cast<int16_t>(n);
  switch (p.source) {
    case kShiftPaperGrain:
      read_paper_grain_row(ch, cc, count, bytes);
      return;
    case kShiftImageLuminance:
      for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(luminance(pixels[i]));
      return;
    case kShiftCloneLuminance:
      clone_get_lum(ch, cc, count, scratch.data());
      for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(luminance(scratch[static_cast<size_t>(i)]));
      return;
    default:
      break;
  }
  // The mask under the pixel, as the Channels palette shows it over the canvas: a layer's own
  // place in its database is not where its pixels lie.
  if (entry && entry->mask && entry->kind >= kChannelEntryCanvasMask) {
    mask_channel_get_mask_packed(entry->mask, ch, cc, count, bytes);
    return;
  }
  for (int32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(pixels[i] >> 24);  // the layer's own row
}

}  // namespace

// The result is three tables or none: a partial success is released again. Freeing first lets a
// repeated call replace the old tables without leaking them.
bool alloc_range_weight_tables() {
  free_range_weight_tables();
  hue_weight_table = allocate<int32_t>(kHls12Steps);
  saturation_weight_table = allocate<int32_t>(kHls12Steps);
  lightness_weight_table = allocate<int32_t>(kHls12Steps);
  if (hue_weight_table && saturation_weight_table && lightness_weight_table) return true;
  free_range_weight_tables();
  return false;
}

void free_range_weight_tables() {
  for (int32_t** t : {&hue_weight_table, &saturation_weight_table, &lightness_weight_table}) {
    delete[] *t;
    *t = nullptr;
  }
}

void build_range_weight_tables(uint32_t centre, int16_t hue_extent, int16_t hue_feather, int16_t saturation_extent,
                               int16_t saturation_feather, int16_t lightness_extent, int16_t lightness_feather) {
  if (!hue_weight_table || !saturation_weight_table || !lightness_weight_table) return;
  Hls12 c;
  rgb_to_hls12(centre, &c);
  fill_weights(hue_weight_table, c.hue, hue_extent, hue_feather, true);
  fill_weights(saturation_weight_table, c.saturation, saturation_extent, saturation_feather, false);
  fill_weights(lightness_weight_table, c.lightness, lightness_extent, lightness_feather, false);
}

bool alloc_shift_curves() {
  free_shift_curves();
  saturation_curve = allocate<int16_t>(kHls12Steps);
  lightness_curve = allocate<int16_t>(kHls12Steps);
  if (saturation_curve && lightness_curve) return true;
  free_shift_curves();
  return false;
}

void free_shift_curves() {
  for (int16_t** c : {&saturation_curve, &lightness_curve}) {
    delete[] *c;
    *c = nullptr;
  }
}

void build_saturation_curve() {
  int16_t* curve = saturation_curve;
  if (!curve) return;
  const int32_t s = saturation_shift;
  if (s == 0) {
    identity_curve(curve);
  } else if (s < 0) {
    // The factor d falls to 0 at the lower limit, where the whole curve is zero and colours turn
    // grey. At s = -45416 it is 0.5, and the top entry becomes 2047.5, rounded to 2048.
    const Fixed d = tbx_fixed_div(s + kShiftLimit, kShiftLimit);
    curve[0] = 0;
    for (int32_t k = 1; k < kHls12Steps - 1; ++k) {
      const Fixed x = static_cast<Fixed>(int64_t{k} * 262204 / 16384);
      curve[k] = static_cast<int16_t>((tbx_fixed_mul(tbx_fixed_mul(4095 << 16, x), d) + 0x8000) >> 16);
    }
    curve[kHls12Steps - 1] = static_cast<int16_t>((tbx_fixed_mul(4095 << 16, d) + 0x8000) >> 16);
  } else {
    // A positive shift gives an exponent below 1, which lifts the middle values. At the limit,
    // 90832 / 65536 is about 1.386 and the exponent is near 0.25.
    power_curve(curve, fixed_exp(-s));
  }
}

void build_lightness_curve() {
  if (!lightness_curve) return;
  if (lightness_shift == 0)
    identity_curve(lightness_curve);
  else
    power_curve(lightness_curve, fixed_exp(-lightness_shift));
}

void reset_shift_curves() {
  if (saturation_curve) identity_curve(saturation_curve);
  if (lightness_curve) identity_curve(lightness_curve);
}

// A quarter turn gives 16384. The cap matters for a whole turn, since shift_pixel would mask 65536
// to 0. Negative turns stay negative here and wrap there: -0.25 gives -16383, masked to 49153,
// which is 3072 of 4096 hue steps.
int32_t hue_shift_of(double turns) { return std::min<int32_t>(static_cast<int32_t>(turns * 65536 + 0.5), 65535); }

uint32_t shift_pixel(uint32_t pixel, int32_t hue_shift, int32_t w, bool weighted) {
  Hls12 c;
  rgb_to_hls12(pixel, &c);
  Hls12 s;
  if (w < 0) {
    // The 16-bit turn is cut to the 12-bit hue scale and the sum wraps: hue 4000 plus 1024 becomes
    // 928.
    s.hue = static_cast<int16_t>((c.hue + ((hue_shift & 0xFFFF) >> 4)) & 0xFFF);
    s.saturation = saturation_curve[c.saturation];
    s.lightness = lightness_curve[c.lightness];
  } else {
    // Scales the turn by w / 255 with rounding: 16384 at w = 128 gives 8224, or 514 hue steps
    // where the full shift gives 1024.
    const int32_t j = ((w * hue_shift + 127) / 255) & 0xFFFF;
    s.hue = static_cast<int16_t>((c.hue + (j >> 4)) & 0xFFF);
    const int32_t f = 257 * w;
    const auto toward = [f](int32_t from, int32_t to) {
      return static_cast<int16_t>(from + static_cast<int32_t>((static_cast<int64_t>(to - from) * f) >> 16));
    };
    s.saturation = toward(c.saturation, saturation_curve[c.saturation]);
    s.lightness = toward(c.lightness, lightness_curve[c.lightness]);
  }
  uint32_t shifted = hls12_to_rgb(s);
  if (weighted) {
    // Membership is looked up with the original components, not the shifted ones, so the shift
    // itself cannot move a pixel out of the range. The weights multiply: two halves and a full one
    // give a quarter. A full product of 65536 is held to 65535.
    const int32_t weight = std::min<int32_t>(
        tbx_fixed_mul(tbx_fixed_mul(hue_weight_table[c.hue], saturation_weight_table[c.saturation]), lightness_weight_table[c.lightness]),
        65535);
    shifted = blend_rgb(pixel, shifted, static_cast<uint32_t>(std::max(weight, 0)));
  }
  return (pixel & 0xFF000000u) | (shifted & 0x00FFFFFFu);
}

bool run_shift_pass(const ShiftPass& p) {
  if (!p.target || !saturation_curve || !lightness_curve) return false;
  if (p.weighted && (!hue_weight_table || !saturation_weight_table || !lightness_weight_table)) return false;
  const int32_t hue = hue_shift_of(p.hue);
  const bool weighted = p.weighted;
  return run_sourced_pass(p, kShiftingProgressTitle,
                          [hue, weighted](uint32_t pixel, int32_t w) { return shift_pixel(pixel, hue, w, weighted); });
}

bool run_sourced_pass(const SourcedPass& p, int16_t progress_title, const SourcedPixelChange& change) {
  if (!p.target) return false;
  const int32_t n = p.rect.right - p.rect.left;
  // An empty rectangle counts as success, before buffers, cursor or progress are touched.
  if (n <= 0 || p.rect.bottom <= p.rect.top) return true;
  std::vector<uint32_t> row, kept, scratch;
  std::vector<uint8_t> bytes;
  try {
    row.resize(static_cast<size_t>(n));
    kept.resize(row.size());
    bytes.resize(row.size());
    if (p.source == kShiftCloneLuminance) scratch.resize(row.size());
  } catch (const std::bad_alloc&) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  const ChannelEntry* entry = p.source >= kShiftFirstChannel ? nth_channel_entry(p.source - 5, false) : nullptr;
  // When this is false the change receives -1. That covers the uniform source, the value 5 and a
  // channel number for which no entry was found.
  const bool per_pixel = p.source != kShiftUniform && (p.source < kShiftFirstChannel || entry) && p.source != 5;
  uint32_t* out = nullptr;
  bool with_progress = false;
  if (p.preview) {
    out = fill_preview_source_pixmap();
    if (!out) return true;
  } else {
    set_cursor_by_id(kBusyCursor, 0);
    if (p.progress) {
      unsigned char title[256] = {};
      get_indexed_pstring(title, kMessageList, progress_title);
      begin_progress(title);
      with_progress = true;
    }
  }
  IPictureDatabase* pixels = p.target->plane_database(plane_colour);
  const auto count = static_cast<int16_t>(n);
  float done = 0;
  const float step = 1.0f / static_cast<float>(p.rect.bottom - p.rect.top);
  int16_t rows = 0;
  for (int16_t y = p.rect.top; y < p.rect.bottom; ++y, ++rows) {
    pixels->pb_get(y, p.rect.left, count, row.data());
    if (per_pixel) fill_source_bytes(p, entry, y, row.data(), n, bytes.data(), scratch);
    // The row is changed in place, so the unchanged copy the merge needs has to be taken first.
    if (p.masked) kept = row;
    for (int32_t i = 0; i < n; ++i)
      row[static_cast<size_t>(i)] = change(row[static_cast<size_t>(i)], per_pixel ? bytes[static_cast<size_t>(i)] : -1);
    if (p.masked) merge_row_by_mask(p.target, y, p.rect.left, count, row.data(), kept.data(), false);
    if (p.preview) {
      std::copy(row.begin(), row.end(), out);
      out += fill_row_tail_white(out, count);
      continue;
    }
    pixels->pb_put(y, p.rect.left, count, row.data());
    if (with_progress) {
      done += step;
      // The current row is already written when a cancel is noticed. Progress and cursor are put
      // back before the undo; with undoable cleared, the rows written so far stay and are the
      // caller's concern.
      if (set_progress_fraction(done, true)) {
        end_progress();
        set_cursor_by_id(kDefaultCursorId, 0);
        if (p.undoable) undo_last_operation(true);
        // Running out of memory also returns false; this flag is what marks a cancel.
        user_abort_requested = 1;
        return false;
      }
    }
  }
  if (p.preview) {
    copy_preview_source_rows(out, rows);
  } else {
    if (with_progress) end_progress();
    set_cursor_by_id(kDefaultCursorId, 0);
  }
  return true;
}

bool start_shift_command(canvas* c, bool playback, ShiftSource* source, ShiftTarget* out) {
  constexpr int16_t kSeparatorSource = 5;
  // The source is changed in place, so the caller sees the fallback even if the command fails
  // further on.
  if (*source == kShiftCloneLuminance && !clone_source) *source = kShiftUniform;
  if (*source == kSeparatorSource && !canvas_has_active_frisket(c) && !c->selection_active) *source = kShiftUniform;
  bool plain = false, on_layer = false;
  if (!prepare_operation_area(c, playback ? LayerConversion::without_asking : LayerConversion::ask, &plain, &on_layer))
    return false;
  ShiftTarget t;
  t.owner = c;
  t.target = on_layer ? dynamic_cast<picture*>(c->current_layer) : c;
  if (!t.target) return false;
  t.rect = on_layer ? t.target->op_rect_local : c->operation_rect;
  t.masked = !plain;
  *out = t;
  return true;
}

/*
 * Softens, sharpens, high-passes or motion-blurs a rectangle by comparing each pixel with the
 * average under an elliptical kernel. blur_sharpen_rect picks row procedures to suit the mode and
 * the target (a mask, the top byte, lightness, RGB or opacity-weighted RGB) and hands them to
 * run_kernel_filter. That engine keeps the source rows under the kernel in a ring of buffers, so
 * results can be written back to the plane being read. Each kernel row has a running sum that
 * slides one pixel at a time, which makes the cost per pixel grow with the kernel's height and not
 * its area. The file-level run state and sharpen gains are shared by all calls and must be set
 * before the engine starts.
 */
#include "effects/focus/blur_sharpen.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "app/dialogs/alerts.h"
#include "app/dialogs/dialog_items.h"
#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "color/packed_hls.h"
#include "document/tree/MaskChannel.h"
#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_redo.h"
#include "effects/effect_dialog_faults.h"
#include "PicDB/picture_database.h"
#include "selection/ChannelEntry.h"
#include "selection/masks/edited_mask.h"
#include "Tiles/tile_manager.h"

namespace {

constexpr int16_t kMessageList = 1;
constexpr int16_t kProgressTitles[] = {169, 171, 170, 188};  // by mode
constexpr int32_t kBusyCursor = 4;
constexpr size_t kSpareValues = 16;  // 64 spare bytes after every row

// One kernel row bound to a ring row for the output pixel being made.
struct KernelSpan {
  // Offset of the row's first kernel pixel from the output pixel's column; usually negative.
  int16_t start = 0;
  // Points at the leftmost source value under this kernel row. The pixel operation moves it on by
  // one after each output pixel, and the engine sets it afresh for every row.
  const uint32_t* read_position = nullptr;
  int16_t count = 1;
  int32_t weight_sum = 0;
  // The red sum in the RGB operations, or the sum of the one byte in the single-byte ones.
  int32_t sum = 0;
  int32_t green_sum = 0;
  int32_t blue_sum = 0;
};

// Per-call values of the one running filter (calls never overlap).
struct FilterRun {
  int32_t kernel_pixel_count = 1;
  uint8_t span_sums_changed = 1;
  uint32_t cached_average = 0;
  bool keep_top_byte = false;  // preserve transparency for the weighted soften
};
FilterRun run;
// The sharpen strengths times 256, set for each sharpen call.
int32_t sharpen_highlight_gain = 0;
// Fixed point with 8 fraction bits: a strength of 1.5 is held as 384. High-pass and blur calls
// leave both gains as they were.
int32_t sharpen_shadow_gain = 0;

using SpanInit = void (*)(KernelSpan&);
using PixelOp = void (*)(KernelSpan*, int16_t, uint32_t*, uint32_t);
using RowConversion = void (*)(uint32_t*, int32_t);

// The five row procedures that adapt the engine to one mode and one kind of target.
struct RowOperations {
  // init and pixel are called unchecked and must be set; a null conversion means the row is used
  // as it is.
  SpanInit init = nullptr;
  PixelOp pixel = nullptr;
  RowConversion source = nullptr;
  RowConversion output = nullptr;
  RowConversion preview = nullptr;
};

// Adding half the count rounds to nearest, halves upward: a sum of 10 over 4 pixels gives 12 / 4 =
// 3.
int32_t average(int32_t sum) { return (sum + run.kernel_pixel_count / 2) / run.kernel_pixel_count; }

// Clamps before inserting, so sharpening overshoot cannot spill into the neighbouring bytes, which
// keep their values from v.
uint32_t put_byte(uint32_t v, int shift, int32_t b) {
  return (v & ~(0xFFu << shift)) | (static_cast<uint32_t>(std::clamp(b, 0, 255)) << shift);
}

// The single-byte operations share their sums and slides: the byte at Shift is 0 for a mask
// channel's value, 8 for the lightness and 24 for the top byte.
template <int Shift>
void init_span_byte(KernelSpan& s) {
  int32_t sum = 0;
  for (int16_t i = 0; i < s.count; ++i) sum += static_cast<int32_t>(s.read_position[i] >> Shift & 0xFF);
  s.sum = sum;
}

// Moves every span one pixel right: the first value leaves and the one just past the span enters.
// It reports a change if any row's byte differs, even when the differences cancel between rows,
// which costs a recomputation but never leaves a stale average.
template <int Shift>
bool slide_byte(KernelSpan* spans, int16_t h) {
  bool changed = false;
  for (int16_t j = 0; j < h; ++j) {
    KernelSpan& s = spans[j];
    const int32_t leaving = static_cast<int32_t>(s.read_position[0] >> Shift & 0xFF);
    const int32_t entering = static_cast<int32_t>(s.read_position[s.count] >> Shift & 0xFF);
    s.sum += entering - leaving;
    changed = changed || entering != leaving;
    ++s.read_position;
  }
  return changed;
}

int32_t byte_average(const KernelSpan* spans, int16_t h) {
  int32_t sum = 0;
  for (int16_t j = 0; j < h; ++j) sum += spans[j].sum;
  return average(sum);
}

// Soften reuses the last average while no span sum has changed (flat areas).
template <int Shift>
void blur_byte(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  if (run.span_sums_changed) run.cached_average = static_cast<uint32_t>(byte_average(spans, h));
  *out = put_byte(v, Shift, static_cast<int32_t>(run.cached_average));
  // The slide comes after the output because the sums must still be centred on the current pixel
  // when the average is taken.
  run.span_sums_changed = slide_byte<Shift>(spans, h) ? 1 : 0;
}

template <int Shift>
void highpass_byte(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  // The difference from the average is centred on 128, so a flat area comes out as 128 whatever
  // its tone, and a byte of 100 over an average of 90 gives 138.
  const int32_t b = static_cast<int32_t>(v >> Shift & 0xFF);
  *out = put_byte(v, Shift, b - byte_average(spans, h) + 128);
  slide_byte<Shift>(spans, h);
}

template <int Shift>
void sharpen_byte(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  int32_t b = static_cast<int32_t>(v >> Shift & 0xFF);
  const int32_t d = b - byte_average(spans, h);
  // Pixels brighter than their surroundings use the highlight gain, the others the shadow gain.
  // With both gains at 384 and an average of 90, a byte of 100 becomes 115 and one of 80 becomes
  // 65.
  b += d > 0 ? (sharpen_highlight_gain * d) >> 8 : (sharpen_shadow_gain * d) >> 8;
  *out = put_byte(v, Shift, b);
  slide_byte<Shift>(spans, h);
}

constexpr int kLowByte = 0, kLightnessByte = 8, kTopByte = 24;

void init_span_low_byte(KernelSpan& s) { init_span_byte<kLowByte>(s); }
void init_span_top_byte(KernelSpan& s) { init_span_byte<kTopByte>(s); }
void init_span_lightness(KernelSpan& s) { init_span_byte<kLightnessByte>(s); }

void blur_low_byte_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  blur_byte<kLowByte>(spans, h, out, v);
}
void blur_top_byte_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  blur_byte<kTopByte>(spans, h, out, v);
}
void highpass_low_byte_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  highpass_byte<kLowByte>(spans, h, out, v);
}
void highpass_top_byte_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  highpass_byte<kTopByte>(spans, h, out, v);
}
void highpass_lightness_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  highpass_byte<kLightnessByte>(spans, h, out, v);
}
void sharpen_low_byte_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  sharpen_byte<kLowByte>(spans, h, out, v);
}
void sharpen_top_byte_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  sharpen_byte<kTopByte>(spans, h, out, v);
}
void sharpen_lightness_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  sharpen_byte<kLightnessByte>(spans, h, out, v);
}

void init_span_rgb(KernelSpan& s) {
  int32_t r = 0, g = 0, b = 0;
  for (int16_t i = 0; i < s.count; ++i) {
    const uint32_t v = s.read_position[i];
    r += static_cast<int32_t>(v >> 16 & 0xFF);
    g += static_cast<int32_t>(v >> 8 & 0xFF);
    b += static_cast<int32_t>(v & 0xFF);
  }
  s.sum = r;
  s.green_sum = g;
  s.blue_sum = b;
}

// The three averages are cached together as one packed colour, so a change in any channel renews
// them all. The centre pixel's top byte passes through unfiltered.
void blur_rgb_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  if (run.span_sums_changed) {
    int32_t r = 0, g = 0, b = 0;
    for (int16_t j = 0; j < h; ++j) {
      r += spans[j].sum;
      g += spans[j].green_sum;
      b += spans[j].blue_sum;
    }
    run.cached_average = static_cast<uint32_t>(average(r) << 16 | average(g) << 8 | average(b));
  }
  *out = (v & 0xFF000000u) | run.cached_average;
  bool changed = false;
  for (int16_t j = 0; j < h; ++j) {
    KernelSpan& s = spans[j];
    const uint32_t leaving = s.read_position[0], entering = s.read_position[s.count];
    s.sum += static_cast<int32_t>(entering >> 16 & 0xFF) - static_cast<int32_t>(leaving >> 16 & 0xFF);
    s.green_sum += static_cast<int32_t>(entering >> 8 & 0xFF) - static_cast<int32_t>(leaving >> 8 & 0xFF);
    s.blue_sum += static_cast<int32_t>(entering & 0xFF) - static_cast<int32_t>(leaving & 0xFF);
    // Only the colour bytes are compared, since the top byte takes no part in these sums.
    changed = changed || ((entering ^ leaving) & 0xFFFFFFu) != 0;
    ++s.read_position;
  }
  run.span_sums_changed = changed ? 1 : 0;
}

// The weighted soften of a masked layer: each pixel counts by its opacity, so empty pixels
// lend no colour. Opacity is the top byte itself (Coverage) or 255 minus it.
template <bool Coverage>
int32_t weight_of(uint32_t v) {
  const int32_t top = static_cast<int32_t>(v >> 24);
  return Coverage ? top : 255 - top;
}

// Colours are summed already multiplied by their weight, so a sum can reach 65025 per pixel; 32
// bits hold that for 32767 pixels (2,130,674,175), which bounds the kernel size this arithmetic
// can take.
template <bool Coverage>
void init_span_weighted(KernelSpan& s) {
  int32_t w = 0, r = 0, g = 0, b = 0;
  for (int16_t i = 0; i < s.count; ++i) {
    const uint32_t v = s.read_position[i];
    const int32_t k = weight_of<Coverage>(v);
    w += k;
    r += k * static_cast<int32_t>(v >> 16 & 0xFF);
    g += k * static_cast<int32_t>(v >> 8 & 0xFF);
    b += k * static_cast<int32_t>(v & 0xFF);
  }
  s.weight_sum = w;
  s.sum = r;
  s.green_sum = g;
  s.blue_sum = b;
}

// Colour is divided by the total weight but opacity by the pixel count. With one opaque pixel of
// red 200 and one empty pixel, red stays 51000 / 255 = 200 while the opacity falls to 128.
template <bool Coverage>
void blur_weighted(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  int32_t w = 0, r = 0, g = 0, b = 0;
  for (int16_t j = 0; j < h; ++j) {
    w += spans[j].weight_sum;
    r += spans[j].sum;
    g += spans[j].green_sum;
    b += spans[j].blue_sum;
  }
  uint32_t result = 0;
  // With nothing but empty pixels under the kernel there is no weight to divide by; the result is
  // black at zero opacity, written as 0 or 255 in the top byte depending on its sense.
  if (w == 0) {
    result = Coverage ? 0u : 0xFF000000u;
  } else {
    const auto channel = [w](int32_t s) { return static_cast<uint32_t>((s + w / 2) / w); };
    const int32_t mean = average(w);
    const uint32_t top = static_cast<uint32_t>(Coverage ? mean : 255 - mean);
    result = top << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
  }
  if (run.keep_top_byte) result = (result & 0xFFFFFFu) | (v & 0xFF000000u);
  *out = result;
  for (int16_t j = 0; j < h; ++j) {
    KernelSpan& s = spans[j];
    const uint32_t leaving = s.read_position[0], entering = s.read_position[s.count];
    // Both weights come from the same top-byte sense as in init_span_weighted; what leaves must be
    // subtracted with exactly the weight it was added with, or the sums drift along the row.
    const int32_t kl = weight_of<Coverage>(leaving), ke = weight_of<Coverage>(entering);
    s.weight_sum += ke - kl;
    s.sum += ke * static_cast<int32_t>(entering >> 16 & 0xFF) - kl * static_cast<int32_t>(leaving >> 16 & 0xFF);
    s.green_sum += ke * static_cast<int32_t>(entering >> 8 & 0xFF) - kl * static_cast<int32_t>(leaving >> 8 & 0xFF);
    s.blue_sum += ke * static_cast<int32_t>(entering & 0xFF) - kl * static_cast<int32_t>(leaving & 0xFF);
    ++s.read_position;
  }
  run.span_sums_changed = 1;
}

void init_span_alpha_weighted(KernelSpan& s) { init_span_weighted<true>(s); }
void init_span_opacity_weighted(KernelSpan& s) { init_span_weighted<false>(s); }
void blur_alpha_weighted_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  blur_weighted<true>(spans, h, out, v);
}
void blur_opacity_weighted_pixel(KernelSpan* spans, int16_t h, uint32_t* out, uint32_t v) {
  blur_weighted<false>(spans, h, out, v);
}

void row_rgb_to_hls(uint32_t* row, int32_t n) {
  for (int32_t i = 0; i < n; ++i) row[i] = rgb_to_hls(row[i]);
}
void row_hls_to_rgb(uint32_t* row, int32_t n) {
  for (int32_t i = 0; i < n; ++i) row[i] = hls_to_rgb(row[i]);
}
// Spreads one byte over the three colour channels for display, so 0x80 becomes 0x808080.
void row_low_byte_to_gray(uint32_t* row, int32_t n) {
  for (int32_t i = 0; i < n; ++i) row[i] = (row[i] & 0xFF) * 0x010101u;
}
void row_top_byte_to_gray(uint32_t* row, int32_t n) {
  for (int32_t i = 0; i < n; ++i) row[i] = (row[i] >> 24) * 0x010101u;
}

// The buffers of one call; all go with it.
struct FilterBuffers {
  std::vector<KernelSpan> spans;
  std::vector<std::vector<uint32_t>> ring;
  std::vector<uint32_t> output, centre_copy;
  bool allocate(size_t kernel_rows, size_t ring_rows, size_t ring_length, size_t width) {
    try {
      spans.resize(kernel_rows);
      output.assign(width + kSpareValues, 0);
      centre_copy.assign(width + kSpareValues, 0);
      ring.resize(ring_rows);
      for (auto& r : ring) r.assign(ring_length + kSpareValues, 0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
};

// Reads source row y (clamped to the picture) from column `first` for ring.size() values into
// row, repeating the edge values beyond the picture's sides.
void read_source_row(picture* target, const ChannelChoice& channel, bool merge, int32_t y, int32_t first,
                     uint32_t* row, int32_t length) {
  // Rows above or below the picture repeat its first or last row, which lets the kernel hang over
  // the edge.
  y = std::clamp<int32_t>(y, 0, target->height - 1);
  const int32_t lo = std::max<int32_t>(first, 0);
  const int32_t hi = std::min<int32_t>(first + length, target->width);  // exclusive
  if (hi > lo) {
    const auto n = static_cast<int16_t>(hi - lo);
    uint32_t* at = row + (lo - first);
    // For a merge the picture's pixels are read first and the mask values are then read into the
    // same buffer; without a merge a mask target needs no pixels at all. Mask coordinates are
    // relative to its start, so with mask_row 10, picture row 15 is mask row 5.
    if (!channel.mask || merge) target->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y), static_cast<int16_t>(lo), n, at);
    if (channel.mask)
      channel.mask->pb_get_mask(static_cast<int16_t>(y - channel.mask_row), static_cast<int16_t>(lo - channel.mask_column), n,
                                at, 0, false);
  }
  // In a picture 100 wide, a read of 10 values from column -3 fills slots 3 to 9 and copies slot 3
  // into 0 to 2; a read from column 95 fills slots 0 to 4 and copies slot 4 into the rest.
  const int32_t first_valid = std::clamp<int32_t>(lo - first, 0, length - 1);
  const int32_t last_valid = std::clamp<int32_t>(hi - first - 1, 0, length - 1);
  for (int32_t i = 0; i < first_valid; ++i) row[i] = row[first_valid];
  for (int32_t i = last_valid + 1; i < length; ++i) row[i] = row[last_valid];
}

}  // namespace

// The default choice, returned when there is no canvas or no current channel, means the filter
// works on the picture's colour pixels. A mask takes precedence over the layer entry, which
// selects the top byte.
ChannelChoice channel_choice(const picture* target) {
  ChannelChoice choice;
  const ChannelEntry* e = current_canvas ? current_canvas->current_channel : nullptr;
  if (!e) return choice;
  EditedMask m;
  if (edited_mask_of(e, &m)) {
    choice.mask = m.object.channel->mask_plane.database();
    choice.mask_member = &m.object.channel->mask_plane;
    const ShortPoint start = edited_mask_start_in(m, target);
    choice.mask_row = start.v;
    choice.mask_column = start.h;
  } else if (e->kind == kChannelEntryLayer) {
    choice.top_byte = true;
  }
  return choice;
}

// Lists, for each row of a filled ellipse, the first column and the pixel count relative to the
// centre. The half axis along the angle is radius, the one across it radius times thinness; a
// thinness of 1 gives a disc. At radius 1 the rows hold 1, 3 and 1 pixels. A negative radius
// yields no rows and returns false.
bool build_kernel_shape(float radius, float angle, float thinness, KernelShape* out) {
  if (!out) return false;
  *out = KernelShape{};
  const auto R = static_cast<int16_t>(std::floor(radius));
  const float c = std::cos(angle);
  const auto s = static_cast<float>(std::sin(static_cast<double>(angle)));
  const float t2 = thinness * thinness;
  // W, B, A and Q come from solving the ellipse's equation for x: on row y the chord's middle is B
  // y and its half length the root of Q - A y².
  const float W = c * c + s * s / t2;
  if (W == 0.0f) return false;
  const float B = c * s * (1.0f - 1.0f / t2) / W;
  const float C = (c * c + s * s) / thinness;
  const float A = C * C / (W * W);
  const float Q = radius * radius / W;
  bool first = true;
  int32_t pixels = 0;
  for (int16_t y = static_cast<int16_t>(-R); y <= R; ++y) {
    const float d = Q - A * static_cast<float>(y) * static_cast<float>(y);
    // Rows beyond the ellipse's top or bottom are skipped: at radius 4, angle 0 and thinness 0.5
    // only rows -2 to 2 remain. The rows kept are consecutive, and row 0 is among them because Q
    // is not negative, so y_top plus an index gives a row's position.
    if (d < 0.0f) continue;
    const float h = std::sqrt(d), m = B * static_cast<float>(y);
    const auto x0 = static_cast<int16_t>(std::floor(m - h));
    const auto x1 = static_cast<int16_t>(std::floor(m + h));
    if (first) {
      out->y_top = y;
      out->x_min = x0;
      out->x_max = x1;
      first = false;
    }
    out->x_min = std::min(out->x_min, x0);
    out->x_max = std::max(out->x_max, x1);
    out->rows.push_back({x0, static_cast<int16_t>(x1 - x0 + 1)});
    pixels += x1 - x0 + 1;
  }
  if (out->rows.empty()) return false;
  out->pixel_count = static_cast<int16_t>(std::min<int32_t>(pixels, INT16_MAX));
  return true;
}

namespace {

// The sliding-sum engine: filters rect with the kernel of radius, angle and thinness through
// the row procedures given. filter_top_byte lets the merge through the selection take the top
// byte as well. False when the kernel is degenerate, memory is short or the user aborts.
bool run_kernel_filter(picture* target, const ShortRect& rect, uint8_t merge_through_selection,
                       float radius, uint8_t preview, bool filter_top_byte, float angle,
                       float thinness, int16_t title_item, const RowOperations& ops) {
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  const ChannelChoice channel = channel_choice(target);

  KernelShape shape;
  if (!effect_dialog_faults().build_kernel_shape(radius, angle, thinness, &shape)) return false;
  const auto H = static_cast<int16_t>(shape.rows.size());
  // Room for the output width plus the kernel's overhang on both sides. The extra value is the one
  // that enters when the spans slide after the last pixel.
  const int32_t L = width + shape.x_max - shape.x_min + 1;
  const int16_t y_bottom = static_cast<int16_t>(shape.y_top + H - 1);
  run.kernel_pixel_count = std::max<int32_t>(shape.pixel_count, 1);

  const uint64_t D = 2 * static_cast<uint64_t>(std::max<int32_t>(static_cast<int32_t>(std::floor(radius)), 0)) + 1;
  FilterBuffers buffers;
  if (!ITileManager::instance().memory_prep(4 * D * D + 8 * static_cast<uint64_t>(width) + 28 * D + 0x1F800) ||
      !buffers.allocate(static_cast<size_t>(H), static_cast<size_t>(H), static_cast<size_t>(L), static_cast<size_t>(width))) {
    error_alert(kOutOfMemoryAlert);
    return false;
  }
  for (int16_t j = 0; j < H; ++j) buffers.spans[j].start = shape.rows[j].start;
  for (int16_t j = 0; j < H; ++j) buffers.spans[j].count = shape.rows[j].count;

  set_cursor_by_id(kBusyCursor, 0);
  uint32_t* preview_row = nullptr;
  if (preview) {
    // A preview writes its rows into this buffer and leaves the target alone, and so shows no
    // progress and has no abort to undo.
    preview_row = fill_preview_source_pixmap();
    if (!preview_row) return false;
  } else {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kMessageList, title_item);
    begin_progress(title);
  }

  const int32_t first_column = rect.left + shape.x_min;
  const bool merge = merge_through_selection != 0;
  auto fill_ring_row = [&](size_t slot, int32_t source_row) {
    uint32_t* row = buffers.ring[slot].data();
    read_source_row(target, channel, merge, source_row, first_column, row, L);
    if (ops.source) ops.source(row, L);
  };
  // Slot k starts with the source row under kernel row k for the first output row.
  for (int16_t k = 0; k < H; ++k) fill_ring_row(static_cast<size_t>(k), rect.top + shape.y_top + k);

  int32_t i = 0;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int16_t j = 0; j < H; ++j) {
      KernelSpan& s = buffers.spans[j];
      // Ring rows begin at column rect.left + x_min, so subtracting x_min turns a kernel offset
      // into an index: with x_min -2, a span starting at -1 begins at slot 1.
      s.read_position = buffers.ring[static_cast<size_t>((i + j) % H)].data() + (s.start - shape.x_min);
      ops.init(s);
    }
    // The cached average belongs to the end of the previous row, so the first pixel of each row
    // has to compute its own.
    run.span_sums_changed = 1;
    // Finds the ring slot holding row y itself; the double modulo keeps the index from going
    // negative. With H = 3 and y_top = -1 it is slot 1 for the first row and slot 2 for the next.
    const uint32_t* centre = buffers.ring[static_cast<size_t>(((i - shape.y_top) % H + H) % H)].data() - shape.x_min;
    uint32_t* out = preview ? preview_row : buffers.output.data();
    for (int32_t x = 0; x < width; ++x) ops.pixel(buffers.spans.data(), H, out + x, centre[x]);
    const uint32_t* old_row = centre;
    // The merge blends the new row with the old one, so both must be back in the same form before
    // it runs.
    if (ops.output) {
      // The ring row keeps its converted values: later output rows still read it.
      ops.output(out, width);
      std::copy(centre, centre + width, buffers.centre_copy.begin());
      ops.output(buffers.centre_copy.data(), width);
      old_row = buffers.centre_copy.data();
    }
    if (merge)
      merge_row_by_mask(target, static_cast<int16_t>(y), rect.left, static_cast<int16_t>(width), out, old_row,
                        filter_top_byte);
    if (preview) {
      if (ops.preview) ops.preview(out, width);
      preview_row += fill_row_tail_white(out, static_cast<int16_t>(width));
    } else if (channel.mask) {
      channel.mask->pb_put_mask(static_cast<int16_t>(y - channel.mask_row), static_cast<int16_t>(rect.left - channel.mask_column),
                                static_cast<int16_t>(width), out, 0, false);
    } else {
      pixels->pb_put(static_cast<int16_t>(y), rect.left, static_cast<int16_t>(width), out);
    }
    // Slot i holds the topmost kernel row, which the next output row no longer needs, so it takes
    // the row entering at the bottom. That row lies below y and has not been overwritten yet; past
    // the picture's end it is clamped to the last row, and what is read after the final output row
    // goes unused.
    fill_ring_row(static_cast<size_t>(i), y + y_bottom + 1);
    i = (i + 1) % H;
    if (!preview) {
      const int64_t share = std::min<int64_t>((int64_t{y - rect.top} * 65536) / height, 0xFFFF);
      // On an abort the rows already written are taken back through the undo record, so the caller
      // must have begun one for this operation.
      if (set_progress(static_cast<uint16_t>(share), true)) {
        end_progress();
        undo_last_operation(true);
        clear_user_abort();
        return false;
      }
    }
  }
  if (preview)
    copy_preview_source_rows(preview_row, static_cast<int16_t>(height));
  else
    end_progress();
  return true;
}

}  // namespace

bool blur_sharpen_rect(int16_t mode, picture* target, const ShortRect& rect, float radius,
                       float parameter_1, float parameter_2, uint8_t merge_through_selection,
                       uint8_t preview) {
  // The mode also indexes kProgressTitles below, so values outside the range are refused before
  // anything else.
  if (!target || mode < kFilterSoften || mode > kFilterMotionBlur) return false;
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!pixels || width <= 0 || height <= 0 || target->width <= 0 || target->height <= 0)
    return false;

  const ChannelChoice channel = channel_choice(target);
  const bool blur = mode == kFilterSoften || mode == kFilterMotionBlur;
  // Weighting by opacity applies to blurs of a layer's own pixels when it has transparency; a mask
  // or the top byte is a single value with no colour to weight.
  const bool weighted =
      !channel.mask && !channel.top_byte && blur && target->layer_flag && target->transparency_flag();
  if (mode == kFilterSharpen) {
    sharpen_highlight_gain = static_cast<int32_t>(parameter_1 * 256.0f);
    sharpen_shadow_gain = static_cast<int32_t>(parameter_2 * 256.0f);
  }
  RowOperations ops;
  if (channel.mask) {
    ops.init = init_span_low_byte;
    ops.pixel = mode == kFilterHighPass  ? highpass_low_byte_pixel
                : mode == kFilterSharpen ? sharpen_low_byte_pixel
                                         : blur_low_byte_pixel;
    ops.preview = row_low_byte_to_gray;
  } else if (channel.top_byte) {
    ops.init = init_span_top_byte;
    ops.pixel = mode == kFilterHighPass  ? highpass_top_byte_pixel
                : mode == kFilterSharpen ? sharpen_top_byte_pixel
                                         : blur_top_byte_pixel;
    ops.preview = row_top_byte_to_gray;
  } else if (!blur) {
    // Sharpen and high pass work on lightness alone, in HLS, and the rows are converted back
    // before they are merged or stored.
    ops.init = init_span_lightness;
    ops.pixel = mode == kFilterHighPass ? highpass_lightness_pixel : sharpen_lightness_pixel;
    ops.source = row_rgb_to_hls;
    ops.output = row_hls_to_rgb;
  } else if (weighted) {
    // An inverted transparency means the top byte is the opacity itself, so it counts directly as
    // the weight.
    ops.init =
        target->transparency_inverted() ? init_span_alpha_weighted : init_span_opacity_weighted;
    ops.pixel =
        target->transparency_inverted() ? blur_alpha_weighted_pixel : blur_opacity_weighted_pixel;
  } else {
    ops.init = init_span_rgb;
    ops.pixel = blur_rgb_pixel;
  }
  run.keep_top_byte = preserve_transparency_on();

  const bool motion = mode == kFilterMotionBlur;
  // The merge takes in the top byte only where the filter may change it. Only motion blur uses the
  // parameters as angle and thinness; the other modes get a round kernel.
  return run_kernel_filter(target, rect, merge_through_selection, radius, preview,
                           weighted || channel.top_byte, motion ? parameter_1 : 0.0f,
                           motion ? parameter_2 : 1.0f, kProgressTitles[mode], ops);
}

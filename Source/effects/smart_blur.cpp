/*
 * Smooths the brightness of a rectangle by total-variation flow and leaves the colour differences
 * alone. smart_blur drives everything: it takes the luma into a float plane, repeats a group of
 * six passes over four work planes, turns the luma back into pixels and hands them to
 * write_back_rows. The planes are picture databases of 32-bit values, so each float travels as its
 * bit pattern. The order of passes matters, because each reads what an earlier one left in the
 * planes. Progress is shared state: every pass reports from 0 towards 1, and smart_blur moves an
 * offset on between passes.
 */
#include "effects/smart_blur.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <vector>

#include "app/dialogs/effect_preview.h"
#include "app/dialogs/progress_stack.h"
#include "app/graphics/cursor_registry.h"
#include "app/text/string_lists.h"
#include "document/tree/document_changes.h"
#include "document/tree/picture.h"
#include "effects/cascade_filters.h"
#include "effects/statistics/colour_statistics_transfer.h"
#include "PicDB/picture_database.h"
#include "rip.h"

namespace {

constexpr int16_t kProgressList = 400;
constexpr int16_t kSmoothingTitle = 234;
constexpr int32_t kBusyCursor = 4;
constexpr int32_t kArrowCursor = -1;
constexpr float kByteUnit = 0.003921569f;

// The bits are reinterpreted, not converted: 1.0f is stored as 0x3F800000. A plane holding floats
// must therefore be read through as_float, and its values mean nothing as colours.
float as_float(uint32_t v) { return std::bit_cast<float>(v); }
uint32_t as_bits(float v) { return std::bit_cast<uint32_t>(v); }

// Rows of the rectangle's width; false without memory (the pass then does nothing).
bool rows_of(int32_t width, std::initializer_list<std::vector<uint32_t>*> rows) {
  try {
    // assign both sizes and clears each row, so a row used again starts at zero. An allocation
    // that fails part way leaves the earlier rows filled, which does no harm as the caller gives
    // up on false.
    for (std::vector<uint32_t>* r : rows) r->assign(static_cast<size_t>(width), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The share runs from 0 on the first row to (height - 1) / height on the last, so 0.75 for the
// last of four rows. The step to the next pass comes from smart_blur moving the offset.
void report(SmartBlurProgress progress, const ShortRect& rect, int16_t row) {
  if (progress) progress(static_cast<float>(row - rect.top) / static_cast<float>(rect.bottom - rect.top));
}

// Gives a plane as large as the whole picture, so passes can use the rectangle's own coordinates
// in it. If the database can't be created the result is empty, and callers must test database()
// before use.
picture_database float_plane(picture* target) {
  picture_database plane;
  IPictureDatabase* db = IRIP::CreatePictureDatabase(target->width, target->height, 0xFF000000u, tdt_pixel32, 0.0, 0.0);
  if (db) plane.adopt(db, target);
  return plane;
}

// One pass over the rows of two planes: fn(first row, second row) changes them in place and
// both are written back.
template <typename Fn>
void rows_of_two(const picture_database& a, const picture_database& b, const ShortRect& rect, SmartBlurProgress progress,
                 Fn fn) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> ra, rb;
  if (!a.database() || !b.database() || !rows_of(width, {&ra, &rb})) return;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    a.database()->pb_get(y, rect.left, width, ra.data());
    b.database()->pb_get(y, rect.left, width, rb.data());
    fn(ra.data(), rb.data(), width);
    a.database()->pb_put(y, rect.left, width, ra.data());
    b.database()->pb_put(y, rect.left, width, rb.data());
    report(progress, rect, y);
  }
}

}  // namespace

void luminance_from_rgb(const picture_database& pixels, const picture_database& luma, const ShortRect& rect,
                        SmartBlurProgress progress) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> in, out;
  if (!pixels.database() || !luma.database() || !rows_of(width, {&in, &out})) return;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    pixels.database()->pb_get(y, rect.left, width, in.data());
    for (int16_t i = 0; i < width; ++i) {
      const uint32_t p = in[i];
      const float r = static_cast<float>(p >> 16 & 0xFF) * kByteUnit, g = static_cast<float>(p >> 8 & 0xFF) * kByteUnit,
                  b = static_cast<float>(p & 0xFF) * kByteUnit;
      out[i] = as_bits(65.481f * r + 128.553f * g + 24.966f * b);
    }
    luma.database()->pb_put(y, rect.left, width, out.data());
    report(progress, rect, y);
  }
}

// Takes half the difference of the two neighbours inside the row and a one-sided difference at its
// ends: 1, 4, 9 gives 3, 4, 5. The source row is copied to memory before the result is written, so
// source and destination may be the same plane.
void horizontal_derivative(const picture_database& source, const picture_database& destination, const ShortRect& rect,
                           SmartBlurProgress progress) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> in, out;
  if (!source.database() || !destination.database() || !rows_of(width, {&in, &out})) return;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    source.database()->pb_get(y, rect.left, width, in.data());
    for (int16_t j = 0; j < width; ++j) {
      float d = 0.0f;
      if (width == 1) d = 0.0f;
      else if (j == 0) d = as_float(in[1]) - as_float(in[0]);
      else if (j == width - 1) d = as_float(in[j]) - as_float(in[j - 1]);
      else d = 0.5f * (as_float(in[j + 1]) - as_float(in[j - 1]));
      out[j] = as_bits(d);
    }
    destination.database()->pb_put(y, rect.left, width, out.data());
    report(progress, rect, y);
  }
}

// Same scheme as the horizontal pass, but the neighbours lie in other rows. Source and destination
// must be different planes, or row r would read row r - 1 after it had been overwritten.
void vertical_derivative(const picture_database& source, const picture_database& destination, const ShortRect& rect,
                         SmartBlurProgress progress) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> a, b, out;
  if (!source.database() || !destination.database() || !rows_of(width, {&a, &b, &out})) return;
  for (int16_t r = rect.top; r < rect.bottom; ++r) {
    int16_t ra = static_cast<int16_t>(r - 1), rb = static_cast<int16_t>(r + 1);
    float f = 0.5f;
    if (r == rect.top) {
      ra = r;
      // In a rectangle one row high both neighbours are the row itself, so the derivative comes
      // out as zero and nothing outside the rectangle is read.
      rb = rect.bottom - rect.top == 1 ? r : static_cast<int16_t>(r + 1);
      f = 1.0f;
    } else if (r == rect.bottom - 1) {
      rb = r;
      f = 1.0f;
    }
    source.database()->pb_get(ra, rect.left, width, a.data());
    source.database()->pb_get(rb, rect.left, width, b.data());
    for (int16_t i = 0; i < width; ++i) out[i] = as_bits((as_float(b[i]) - as_float(a[i])) * f);
    destination.database()->pb_put(r, rect.left, width, out.data());
    report(progress, rect, r);
  }
}

// Chroma is worked out afresh from the untouched source pixels and joined with the smoothed luma.
// Afterwards the luma plane holds packed pixels instead of floats, so no flow pass may follow.
void rgb_from_luminance(const picture_database& pixels, const picture_database& luma, const ShortRect& rect,
                        SmartBlurProgress progress) {
  const auto width = static_cast<int16_t>(rect.right - rect.left);
  std::vector<uint32_t> in, y_row;
  if (!pixels.database() || !luma.database() || !rows_of(width, {&in, &y_row})) return;
  const auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    pixels.database()->pb_get(y, rect.left, width, in.data());
    luma.database()->pb_get(y, rect.left, width, y_row.data());
    for (int16_t i = 0; i < width; ++i) {
      const uint32_t p = in[i];
      const float r = static_cast<float>(p >> 16 & 0xFF) * kByteUnit, g = static_cast<float>(p >> 8 & 0xFF) * kByteUnit,
                  b = static_cast<float>(p & 0xFF) * kByteUnit;
      const float cb = -37.797f * r - 74.203f * g + 112.0f * b;
      const float cr = 112.0f * r - 93.786f * g - 18.214f * b;
      const float l = as_float(y_row[i]);
      // Pure red has l = 65.481 and cr = 112, which gives 0.299 + 0.701 = 1 and so 255. A smoothed
      // luma can push a channel out of range, hence the clamp in channel.
      const uint32_t red = channel((l * 0.00456621f + cr * 0.00625893f) * 255.0f);
      const uint32_t green = channel((l * 0.00456621f - cb * 0.00153632f - cr * 0.00318811f) * 255.0f);
      const uint32_t blue = channel((cb * 0.00791071f + l * 0.00456621f) * 255.0f);
      // y_row serves as input and output; its luma was read into l before being replaced here.
      y_row[i] = (p & 0xFF000000u) | red << 16 | green << 8 | blue;
    }
    luma.database()->pb_put(y, rect.left, width, y_row.data());
    report(progress, rect, y);
  }
}

void smart_blur(picture* target, const ShortRect* rect_in, bool merge, bool preview, bool progress, float amount) {
  if (!target || !rect_in) return;
  const ShortRect rect = *rect_in;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  const float total = 32.0f * amount;
  // The flow is cut so that one step is at most 1 long. An amount of 0.5 gives a total of 16 in 16
  // steps of 1; an amount of 0.05 gives 1.6 in the minimum of four steps of 0.4.
  const int32_t n = std::max(4, static_cast<int32_t>(std::ceil(total)));
  const float step = total / static_cast<float>(n);
  uint32_t* preview_rows = nullptr;
  SmartBlurProgress callback = nullptr;
  // A preview takes precedence over the progress bar: with both asked for, no bar is opened and
  // the callback stays null.
  const bool shown = !preview && progress;
  if (preview) {
    preview_rows = fill_preview_source_pixmap();
    if (!preview_rows) return;
  } else if (shown) {
    set_cursor_by_id(kBusyCursor, 0);
    unsigned char title[256] = {};
    get_indexed_pstring(title, kProgressList, kSmoothingTitle);
    begin_progress(title);
    callback = report_scaled_progress;
  }
  const picture_database a = float_plane(target), b = float_plane(target), d = float_plane(target),
                         g = float_plane(target);
  float& offset = scaled_progress_offset();
  float& scale = scaled_progress_scale();
  offset = 0.0f;
  // One share for the luma, six for each step of the flow and two for the conversion and the
  // write-back. With n = 16 that makes 99 shares, and a pass added to the loop needs this count
  // changed too.
  scale = 1.0f / static_cast<float>(6 * n + 3);
  std::vector<uint32_t> check_a, check_b, check_c;
  // The three rows are a trial for the most rows one pass asks for at a time, made before any work
  // starts. On failure the bar and cursor must be put back here, as this return skips the end of
  // the function.
  if (!a.database() || !b.database() || !d.database() || !g.database() ||
      !rows_of(rect.right - rect.left, {&check_a, &check_b, &check_c})) {
    if (shown) {
      end_progress();
      set_cursor_by_id(kArrowCursor, 0);
    }
    return;
  }
  const picture_database colour = target->planes[plane_colour];
  luminance_from_rgb(colour, a, rect, callback);
  offset += scale;
  for (int32_t k = 0; k < n; ++k) {
    horizontal_derivative(a, b, rect, callback);
    offset += scale;
    vertical_derivative(a, d, rect, callback);
    offset += scale;
    // The gradient made a unit vector (a flat spot keeps its zero).
    rows_of_two(b, d, rect, callback, [](uint32_t* gx_row, uint32_t* gy_row, int16_t width) {
      for (int16_t i = 0; i < width; ++i) {
        const float gx = as_float(gx_row[i]), gy = as_float(gy_row[i]);
        const float s = gx * gx + gy * gy;
        // A gradient of (3, 4) has s = 25 and becomes about (0.6, 0.8). The small term keeps the
        // divisor away from zero for very faint gradients.
        const float k = s > 0.0f ? 1.0f / (std::sqrt(s) + 0.000001f) : 1.0f;
        gx_row[i] = as_bits(gx * k);
        gy_row[i] = as_bits(gy * k);
      }
    });
    offset += scale;
    // Done in place, which the horizontal pass allows; the vertical one below needs g as a
    // separate plane. b and g then hold the two halves of the divergence.
    horizontal_derivative(b, b, rect, callback);
    offset += scale;
    vertical_derivative(d, g, rect, callback);
    offset += scale;
    // The luma moves by the divergence of the unit gradient.
    const auto width = static_cast<int16_t>(rect.right - rect.left);
    std::vector<uint32_t> ra, rb, rg;
    // If these rows can't be had, the luma simply stays as it was for this step and the loop goes
    // on.
    if (rows_of(width, {&ra, &rb, &rg}))
      for (int16_t y = rect.top; y < rect.bottom; ++y) {
        a.database()->pb_get(y, rect.left, width, ra.data());
        b.database()->pb_get(y, rect.left, width, rb.data());
        g.database()->pb_get(y, rect.left, width, rg.data());
        for (int16_t i = 0; i < width; ++i)
          ra[i] = as_bits(as_float(ra[i]) + (as_float(rb[i]) + as_float(rg[i])) * step);
        a.database()->pb_put(y, rect.left, width, ra.data());
        report(callback, rect, y);
      }
    offset += scale;
  }
  rgb_from_luminance(colour, a, rect, callback);
  offset += scale;
  write_back_rows(a, target, preview_rows, rect, merge, callback);
  offset += scale;
  if (preview) copy_preview_source_rows(preview_rows, static_cast<int16_t>(rect.bottom - rect.top));
  if (shown) {
    end_progress();
    set_cursor_by_id(kArrowCursor, 0);
  }
}

// The source must already hold pixels, not floats. A preview pointer that is set sends the rows
// there and leaves the picture unchanged.
void write_back_rows(const picture_database& source, picture* target, uint32_t*& preview, const ShortRect& rect,
                     bool merge, SmartBlurProgress progress) {
  IPictureDatabase* from = source.database();
  IPictureDatabase* pixels = target ? target->plane_database(plane_colour) : nullptr;
  const int16_t width = static_cast<int16_t>(rect.right - rect.left);
  if (!from || !pixels || width <= 0) return;
  std::vector<uint32_t> row, kept;
  try {
    row.resize(static_cast<size_t>(width));
    if (merge) kept.resize(row.size());
  } catch (const std::bad_alloc&) {
    return;
  }
  const int32_t height = rect.bottom - rect.top;
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    from->pb_get(y, rect.left, width, row.data());
    if (merge) {
      pixels->pb_get(y, rect.left, width, kept.data());
      // The merged result is taken from row, so the preview and the picture both get pixels that
      // respect the mask.
      merge_row_by_mask(target, y, rect.left, width, row.data(), kept.data(), false);
    }
    if (preview) {
      std::copy(row.begin(), row.end(), preview);
      // The returned count carries preview to the start of its next row, so preview rows may be
      // wider than the rectangle.
      preview += fill_row_tail_white(preview, width);
      continue;
    }
    pixels->pb_put(y, rect.left, width, row.data());
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(height));
  }
}

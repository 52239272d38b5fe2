#include "effects/cascade_filters.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "app/dialogs/progress_stack.h"
#include "color/numeric_rounding.h"
#include "PicDB/picture_database.h"

namespace {

constexpr uint32_t kColourBytes = 0x00FFFFFFu;
constexpr uint32_t kTopByte = 0xFF000000u;
constexpr uint32_t kMaskByte = 0x000000FFu;

enum class CascadeOp { soften, sharpen, highpass };

struct CascadeJob {
  CascadeOp op = CascadeOp::soften;
  uint32_t bytes = kColourBytes;  // the bytes that are filtered
  bool transparent = false;       // colour taps weighted by opacity
  bool mask_plane = false;        // values at byte 0 of a packed mask plane
  float radius = 0.0f;
  float highlight = 1.0f, shadow = 1.0f;
};

int32_t byte_at(uint32_t v, int b) { return static_cast<int32_t>(v >> (8 * b) & 0xFF); }
uint32_t with_byte(uint32_t v, int b, int32_t x) {
  const uint32_t m = 0xFFu << (8 * b);
  return (v & ~m) | (static_cast<uint32_t>(std::clamp(x, 0, 255)) << (8 * b));
}

// One [1 2 1]/4 tap of three values on the filtered bytes; the others are the centre's.
uint32_t tap(uint32_t l, uint32_t c, uint32_t r, const CascadeJob& job) {
  uint32_t out = c;
  if (job.transparent) {
    const int32_t wl = 255 - byte_at(l, 3), wc = 2 * (255 - byte_at(c, 3)), wr = 255 - byte_at(r, 3);
    const int32_t w = wl + wc + wr;
    out = with_byte(out, 3, (byte_at(l, 3) + 2 * byte_at(c, 3) + byte_at(r, 3) + 2) / 4);
    if (w == 0) return kTopByte;
    for (int b = 0; b < 3; ++b)
      out = with_byte(out, b, (wl * byte_at(l, b) + wc * byte_at(c, b) + wr * byte_at(r, b) + w / 2) / w);
    return out;
  }
  for (int b = 0; b < 4; ++b)
    if (job.bytes >> (8 * b) & 0xFF) out = with_byte(out, b, (byte_at(l, b) + 2 * byte_at(c, b) + byte_at(r, b) + 2) / 4);
  return out;
}

// One horizontal then vertical pass at the spacing, the edges repeated; weight (16.16) blends
// the pass into what was there.
void blur_pass(std::vector<uint32_t>& v, int32_t w, int32_t h, int32_t spacing, const CascadeJob& job, int32_t weight,
               std::vector<uint32_t>& work) {
  work = v;
  auto at = [&](const std::vector<uint32_t>& s, int32_t x, int32_t y) {
    return s[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
  };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      work[static_cast<size_t>(y) * w + x] = tap(at(v, x - spacing, y), at(v, x, y), at(v, x + spacing, y), job);
  std::vector<uint32_t> before;
  if (weight < 0x10000) before = v;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      v[static_cast<size_t>(y) * w + x] = tap(at(work, x, y - spacing), at(work, x, y), at(work, x, y + spacing), job);
  if (weight >= 0x10000) return;
  for (size_t i = 0; i < v.size(); ++i) {
    uint32_t out = before[i];
    for (int b = 0; b < 4; ++b) {
      const int32_t o = byte_at(before[i], b), p = byte_at(v[i], b);
      out = with_byte(out, b, o + static_cast<int32_t>((static_cast<int64_t>(p - o) * weight) >> 16));
    }
    v[i] = out;
  }
}

void blur(std::vector<uint32_t>& v, int32_t w, int32_t h, const CascadeJob& job, CascadeProgress progress) {
  const float r = job.radius;
  const auto depth_of = [](double x) { return x >= 1.0 ? static_cast<int32_t>(std::floor(std::log2(x))) : 0; };
  const int32_t levels = std::min(depth_of(r), depth_of(std::min(w, h) / 2.0));
  // Below one pixel the last pass is as strong as the radius is long.
  const double fraction = r < 1.0f ? r : std::clamp(std::log2(static_cast<double>(r)) - levels, 0.0, 1.0);
  std::vector<uint32_t> work;
  for (int32_t i = 0; i < levels; ++i) {
    blur_pass(v, w, h, 1 << i, job, 0x10000, work);
    if (progress) progress(static_cast<float>(i + 1) / static_cast<float>(levels + 1));
  }
  const auto weight = static_cast<int32_t>(fraction * 65536.0);
  if (weight > 0) blur_pass(v, w, h, 1 << levels, job, weight, work);
  if (progress) progress(1.0f);
}

bool load(CascadeFilter& f, IPictureDatabase* db, const ShortRect& rect, bool mask_plane) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!db || w <= 0 || h <= 0) return false;
  try {
    f.values.assign(static_cast<size_t>(w) * h, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  f.rect = rect;
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = f.values.data() + static_cast<size_t>(y) * w;
    const auto top = static_cast<int16_t>(rect.top + y);
    if (mask_plane)
      db->pb_get_mask(top, rect.left, static_cast<int16_t>(w), row, 0, false);
    else
      db->pb_get(top, rect.left, static_cast<int16_t>(w), row);
  }
  return true;
}

void store(const CascadeFilter& f, IPictureDatabase* db, bool mask_plane) {
  const int32_t w = f.rect.right - f.rect.left, h = f.rect.bottom - f.rect.top;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* row = f.values.data() + static_cast<size_t>(y) * w;
    const auto top = static_cast<int16_t>(f.rect.top + y);
    if (mask_plane)
      db->pb_put_mask(top, f.rect.left, static_cast<int16_t>(w), row, 0, false);
    else
      db->pb_put(top, f.rect.left, static_cast<int16_t>(w), row);
  }
}

void run_cascade(CascadeFilter& f, IPictureDatabase* db, const ShortRect& rect, const CascadeJob& job,
                 CascadeProgress progress) {
  if (job.radius <= 0.0f || !load(f, db, rect, job.mask_plane)) return;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (job.op != CascadeOp::soften) f.original = f.values;
  blur(f.values, w, h, job, progress);
  if (job.op != CascadeOp::soften) {
    const int32_t kh = static_cast<int32_t>(job.highlight * 65536.0f + 0.5f);
    const int32_t ks = static_cast<int32_t>(job.shadow * 65536.0f + 0.5f);
    for (size_t i = 0; i < f.values.size(); ++i) {
      const uint32_t o = f.original[i], b = f.values[i];
      uint32_t out = o;
      for (int k = 0; k < 4; ++k) {
        if (!(job.bytes >> (8 * k) & 0xFF)) continue;
        const int32_t d = byte_at(o, k) - byte_at(b, k);
        if (job.op == CascadeOp::highpass)
          out = with_byte(out, k, d + 128);
        else
          out = with_byte(out, k, byte_at(o, k) + static_cast<int32_t>((static_cast<int64_t>(d) * (d >= 1 ? kh : ks)) >> 16));
      }
      f.values[i] = out;
    }
  }
  store(f, db, job.mask_plane);
}

float g_progress_offset = 0.0f;
float g_progress_scale = 1.0f;

}  // namespace

int16_t soften_margin(float radius) {
  if (radius == 0.0f) return 0;
  return static_cast<int16_t>(std::floor(1.25f * radius) + 1);
}

float& scaled_progress_offset() { return g_progress_offset; }
float& scaled_progress_scale() { return g_progress_scale; }

void report_scaled_progress(float fraction) {
  set_progress_fraction(g_progress_offset + fraction * g_progress_scale, true);
}

void copy_database_rect(IPictureDatabase* source, IPictureDatabase* destination, const ShortRect& rect,
                        CascadeProgress progress, bool mask_only) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!source || !destination || w <= 0 || h <= 0) return;
  std::vector<uint32_t> row;
  try {
    row.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    if (mask_only) {
      source->pb_get_mask(y, rect.left, static_cast<int16_t>(w), row.data(), 0, false);
      destination->pb_put_mask(y, rect.left, static_cast<int16_t>(w), row.data(), 0, false);
    } else {
      source->pb_get(y, rect.left, static_cast<int16_t>(w), row.data());
      destination->pb_put(y, rect.left, static_cast<int16_t>(w), row.data());
    }
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(h));
  }
}

void swap_database_rects(IPictureDatabase* first, IPictureDatabase* second, const ShortRect& rect,
                         CascadeProgress progress) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (!first || !second || w <= 0 || h <= 0) return;
  std::vector<uint32_t> a, b;
  try {
    a.assign(static_cast<size_t>(w), 0);
    b.assign(static_cast<size_t>(w), 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (int16_t y = rect.top; y < rect.bottom; ++y) {
    first->pb_get(y, rect.left, static_cast<int16_t>(w), a.data());
    second->pb_get(y, rect.left, static_cast<int16_t>(w), b.data());
    first->pb_put(y, rect.left, static_cast<int16_t>(w), b.data());
    second->pb_put(y, rect.left, static_cast<int16_t>(w), a.data());
    if (progress) progress(static_cast<float>(y - rect.top) / static_cast<float>(h));
  }
}

void ColorAtrousBlur::run(IPictureDatabase* pixels, const ShortRect& rect, float radius, CascadeProgress progress) {
  filter_ = CascadeFilter{};
  soften_cascade(filter_, pixels, rect, radius, progress, true);
  filter_ = CascadeFilter{};
}

void soften_cascade(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                    CascadeProgress progress, bool alpha) {
  CascadeJob job;
  job.bytes = alpha ? 0xFFFFFFFFu : kColourBytes;
  job.radius = radius;
  run_cascade(f, pixels, rect, job, progress);
}

void soften_cascade_alpha(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                          CascadeProgress progress) {
  CascadeJob job;
  job.bytes = kTopByte;
  job.radius = radius;
  run_cascade(f, pixels, rect, job, progress);
}

void soften_cascade_mask(CascadeFilter& f, IPictureDatabase* mask, const ShortRect& rect, float radius,
                         CascadeProgress progress) {
  CascadeJob job;
  job.bytes = kMaskByte;
  job.mask_plane = true;
  job.radius = radius;
  run_cascade(f, mask, rect, job, progress);
}

void soften_cascade_transparent(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                                CascadeProgress progress) {
  CascadeJob job;
  job.bytes = 0xFFFFFFFFu;
  job.transparent = true;
  job.radius = radius;
  run_cascade(f, pixels, rect, job, progress);
}

void sharpen_cascade(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius, float highlight,
                     float shadow, bool red, bool green, bool blue, CascadeProgress progress, bool alpha) {
  CascadeJob job;
  job.op = CascadeOp::sharpen;
  job.bytes = (red ? 0xFF0000u : 0) | (green ? 0xFF00u : 0) | (blue ? 0xFFu : 0) | (alpha ? kTopByte : 0);
  job.radius = radius;
  job.highlight = highlight;
  job.shadow = shadow;
  run_cascade(f, pixels, rect, job, progress);
}

void sharpen_cascade_alpha(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                           float highlight, float shadow, CascadeProgress progress) {
  CascadeJob job;
  job.op = CascadeOp::sharpen;
  job.bytes = kTopByte;
  job.radius = radius;
  job.highlight = highlight;
  job.shadow = shadow;
  run_cascade(f, pixels, rect, job, progress);
}

void sharpen_cascade_mask(CascadeFilter& f, IPictureDatabase* mask, const ShortRect& rect, float radius,
                          float highlight, float shadow, CascadeProgress progress) {
  CascadeJob job;
  job.op = CascadeOp::sharpen;
  job.bytes = kMaskByte;
  job.mask_plane = true;
  job.radius = radius;
  job.highlight = highlight;
  job.shadow = shadow;
  run_cascade(f, mask, rect, job, progress);
}

void highpass_cascade(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                      CascadeProgress progress, bool alpha) {
  CascadeJob job;
  job.op = CascadeOp::highpass;
  job.bytes = alpha ? 0xFFFFFFFFu : kColourBytes;
  job.radius = radius;
  run_cascade(f, pixels, rect, job, progress);
}

void highpass_cascade_alpha(CascadeFilter& f, IPictureDatabase* pixels, const ShortRect& rect, float radius,
                            CascadeProgress progress) {
  CascadeJob job;
  job.op = CascadeOp::highpass;
  job.bytes = kTopByte;
  job.radius = radius;
  run_cascade(f, pixels, rect, job, progress);
}

void highpass_cascade_mask(CascadeFilter& f, IPictureDatabase* mask, const ShortRect& rect, float radius,
                           CascadeProgress progress) {
  CascadeJob job;
  job.op = CascadeOp::highpass;
  job.bytes = kMaskByte;
  job.mask_plane = true;
  job.radius = radius;
  run_cascade(f, mask, rect, job, progress);
}


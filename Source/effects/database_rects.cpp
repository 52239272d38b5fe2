/*
 * Reworks 32-bit plane cells in local row or column buffers and writes them back in place; the
 * median cut only reads, and the checkerboard only writes, pixel by pixel. A cell holds either a
 * colour or the bits of a float, and nothing in the plane tells which, so the caller must keep
 * track. luminance_rect_to_float makes a field from colours, normalize_float_rect rescales it, and
 * the grey and contour routines turn it back into pixels. Buffers are obtained before the first
 * write, so a shortage of memory leaves the plane unchanged.
 */
#include "effects/database_rects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "app/dialogs/alerts.h"
#include "color/numeric_rounding.h"
#include "document/tree/picture.h"
#include "files/formats/color_quantize.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"

namespace {

int16_t width_of(const ShortRect& r) { return static_cast<int16_t>(r.right - r.left); }

// Row buffers of the count; false when they cannot be had.
template <typename T>
bool buffers(std::vector<T>& a, size_t count) {
  try {
    a.assign(count, T{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void report(FractionProgressProc progress, const ShortRect& r, int16_t row) {
  if (progress) progress(static_cast<float>(row - r.top) * (1.0f / static_cast<float>(r.bottom - r.top)));
}

// Copying the bytes reinterprets the cell without breaking the aliasing rules, as a pointer cast
// would; as_bits is the way back.
float as_float(uint32_t v) {
  float f;
  std::memcpy(&f, &v, sizeof f);
  return f;
}

uint32_t as_bits(float f) {
  uint32_t v;
  std::memcpy(&v, &f, sizeof v);
  return v;
}

// Value i of the result is value (i - by) mod n of the run: content moves to higher places for a
// positive amount.
void rotate(std::vector<uint32_t>& run, std::vector<uint32_t>& scratch, int32_t n, int32_t by) {
  if (n <= 0) return;
  by %= n;
  // The remainder keeps the sign of the dividend, so -1 % 5 is -1 and becomes 4 here. The index
  // below needs an amount of 0 or more.
  if (by < 0) by += n;
  if (by == 0) return;
  for (int32_t i = 0; i < n; ++i) scratch[static_cast<size_t>((i + by) % n)] = run[static_cast<size_t>(i)];
  std::copy(scratch.begin(), scratch.begin() + n, run.begin());
}

// The size must be positive or the loops would not end; shift_picture_plane checks that first. For
// a size of 200, 150 becomes -50 while 100 stays 100. The result is the shorter way round, and its
// sign tells which edge the content crosses.
int16_t into_half(int16_t d, int16_t size) {
  const int16_t half = static_cast<int16_t>(size / 2);
  while (d > half) d = static_cast<int16_t>(d - size);
  while (d < -half) d = static_cast<int16_t>(d + size);
  return d;
}

// How far along the edge from corner p to corner q the field reaches zero: 3 and -1 give 0.75. The
// coverage cases call it only for one corner above 0 and one not, so the divisor is not zero.
float crossing(float p, float q) { return p / (p - q); }

// Shared body of both contour routines; output packs a coverage of 0 .. 255 into a pixel. The
// float rows have w + 1 entries because each square also needs its right neighbour.
void contour_rect(picture_database& db, const ShortRect& r, float level, FractionProgressProc progress,
                  uint32_t (*output)(int16_t v, uint32_t colour), uint32_t colour) {
  IPictureDatabase* d = db.database();
  const int16_t w = width_of(r);
  std::vector<uint32_t> out, raw;
  std::vector<float> current, next;
  if (!d || w <= 0 || !buffers(out, static_cast<size_t>(w)) || !buffers(raw, static_cast<size_t>(w)) ||
      !buffers(current, static_cast<size_t>(w) + 1) || !buffers(next, static_cast<size_t>(w) + 1))
    return;
  const auto read = [&](int16_t row, std::vector<float>& into) {
    d->pb_get(row, r.left, w, raw.data());
    for (int16_t x = 0; x < w; ++x) into[static_cast<size_t>(x)] = as_float(raw[static_cast<size_t>(x)]);
    // The repeated last column must be in place before the level is subtracted, since the loop
    // below covers all w + 1 entries.
    into[static_cast<size_t>(w)] = into[static_cast<size_t>(w - 1)];
    for (float& v : into) v -= level;
  };
  read(r.top, current);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    // The next row is read before this one is written, so that the conversion runs in place.
    if (y < r.bottom - 1)
      read(static_cast<int16_t>(y + 1), next);
    else
      next = current;
    for (int16_t x = 0; x < w; ++x) {
      const float area = contour_square_coverage(current[static_cast<size_t>(x)], current[static_cast<size_t>(x) + 1],
                                                 next[static_cast<size_t>(x)], next[static_cast<size_t>(x) + 1]);
      const int16_t v = area <= 0.0f ? 0 : area >= 1.0f ? 255 : round_to_short(area * 255.0f);
      out[static_cast<size_t>(x)] = output(v, colour);
    }
    // The row read ahead becomes the current one. It has to come from this buffer, because its
    // upper neighbour in the plane is about to be overwritten with pixels.
    std::swap(current, next);
    d->pb_put(y, r.left, w, out.data());
    report(progress, r, y);
  }
}

// Coverage 0x80 over colour 0x112233 gives 0x80112233.
uint32_t alpha_over(int16_t v, uint32_t colour) { return static_cast<uint32_t>(v) << 24 | (colour & 0x00FFFFFF); }
uint32_t grey_of(int16_t v, uint32_t) {
  const auto g = static_cast<uint32_t>(v) & 0xFF;
  return g << 16 | g << 8 | g;
}

}  // namespace

float contour_square_coverage(float a, float b, float c, float d) {
  // One bit per corner above 0: a is 1, b is 2, c is 4, d is 8. One corner gives a triangle, half
  // the product of its two crossings; two adjacent corners give a trapezoid, the mean of two
  // crossings; three give 1 minus the triangle of the fourth. With a = 1 and the rest -1 the
  // crossings are 0.5 and the area is 0.125.
  const int index = (a > 0 ? 1 : 0) | (b > 0 ? 2 : 0) | (c > 0 ? 4 : 0) | (d > 0 ? 8 : 0);
  const auto t = crossing;
  switch (index) {
    case 0: return 0.0f;
    case 1: return t(a, c) * t(a, b) / 2;
    case 2: return t(b, d) * t(b, a) / 2;
    case 3: return (t(a, c) + t(b, d)) / 2;
    case 4: return t(c, d) * t(c, a) / 2;
    case 5: return (t(a, b) + t(c, d)) / 2;
    // Diagonal corners, here and in case 9, count as two separate triangles and are not joined
    // through the middle.
    case 6: return (t(b, d) * t(b, a) + t(c, a) * t(c, d)) / 2;
    case 7: return 1 - t(d, b) * t(d, c) / 2;
    case 8: return t(d, c) * t(d, b) / 2;
    case 9: return (t(a, c) * t(a, b) + t(d, b) * t(d, c)) / 2;
    case 10: return (t(b, a) + t(d, c)) / 2;
    case 11: return 1 - t(c, a) * t(c, d) / 2;
    case 12: return (t(c, a) + t(d, b)) / 2;
    case 13: return 1 - t(b, a) * t(b, d) / 2;
    case 14: return 1 - t(a, b) * t(a, c) / 2;
    default: return 1.0f;
  }
}

void swap_database_rects(picture_database a, picture_database b, const ShortRect& r, FractionProgressProc progress) {
  IPictureDatabase* da = a.database();
  IPictureDatabase* dbb = b.database();
  const int16_t w = width_of(r);
  std::vector<uint32_t> first, second;
  if (!da || !dbb || w <= 0 || !buffers(first, static_cast<size_t>(w)) || !buffers(second, static_cast<size_t>(w)))
    return;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    // Both rows are read before either is written; otherwise the second plane would get its own
    // content back.
    da->pb_get(y, r.left, w, first.data());
    dbb->pb_get(y, r.left, w, second.data());
    da->pb_put(y, r.left, w, second.data());
    dbb->pb_put(y, r.left, w, first.data());
    report(progress, r, y);
  }
}

void shift_picture_plane(picture* p, int16_t plane, int16_t dx, int16_t dy) {
  if (!p || p->width <= 0 || p->height <= 0) return;
  IPictureDatabase* d = p->plane_database(plane == kDepthPlaneSelector ? plane_depth : plane_colour);
  if (!d) return;
  const int16_t w = p->width, h = p->height;
  dx = into_half(dx, w);
  dy = into_half(dy, h);
  std::vector<uint32_t> run, scratch;
  // One pair of buffers serves rows and columns, so it takes the longer side.
  const size_t longest = static_cast<size_t>(std::max(w, h));
  if (!buffers(run, longest) || !buffers(scratch, longest)) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  const int16_t mode = picture_tiling_mode(*p);
  const int32_t offset = picture_tiling_offset(*p);
  const auto rows = [&](const auto& amount) {
    for (int16_t y = 0; y < h; ++y) {
      d->pb_get(y, 0, w, run.data());
      rotate(run, scratch, w, amount(y));
      d->pb_put(y, 0, w, run.data());
    }
  };
  const auto columns = [&](const auto& amount) {
    for (int16_t x = 0; x < w; ++x) {
      d->pb_get_column(0, x, h, run.data());
      rotate(run, scratch, h, amount(x));
      d->pb_put_column(0, x, h, run.data());
    }
  };
  if (mode == kTileBrickColumns) {
    // Columns go first here, while c still names the place before the horizontal move. With w =
    // 100 and dx = 10, columns 90 .. 99 will wrap round to 0 .. 9, so they move by dy - offset and
    // the others by dy. Rows moved first would need different column tests.
    columns([&](int16_t c) {
      int32_t l = dy;
      if (dx > 0 && c >= w - dx) {
        l = dy - offset;
        if (l < -h) l += h;
      } else if (dx < 0 && c < -dx) {
        l = dy + offset;
        if (l >= h) l -= h;
      }
      return l;
    });
    if (dx != 0) rows([&](int16_t) { return static_cast<int32_t>(dx); });
    return;
  }
  // The mirror case: rows take the offset before the vertical move. In brick-row mode this pass
  // runs even for dx = 0, because rows wrapping at the top or bottom still need their offset.
  if (dx != 0 || mode == kTileBrickRows)
    rows([&](int16_t r) {
      int32_t l = dx;
      if (mode == kTileBrickRows && dy > 0 && r >= h - dy) {
        l = dx - offset;
        if (l < -w) l += w;
      } else if (mode == kTileBrickRows && dy < 0 && r < -dy) {
        l = dx + offset;
        if (l >= w) l -= w;
      }
      return l;
    });
  if (dy != 0) columns([&](int16_t) { return static_cast<int32_t>(dy); });
}

void fill_checkerboard(picture* p, int16_t plane, uint32_t a, uint32_t b, int16_t cell) {
  if (!p || p->width < 1 || p->height < 1 || cell < 1) return;
  for (int16_t x = 0; x < p->width; ++x)
    for (int16_t y = 0; y < p->height; ++y) {
      // The + 1 makes the first band one pixel narrower: with cell = 4, x = 0 .. 2 falls in band 0
      // and 3 .. 6 in band 1. Pixel (0, 0) gets colour a.
      const bool other = (((x + 1) / cell) & 1) != (((y + 1) / cell) & 1);
      put_plane_pixel(p, plane, x, y, other ? b : a);
    }
}

void median_cut_rect_colors(picture_database db, const ShortRect& r, int16_t n, uint32_t* out,
                            FractionProgressProc progress) {
  IPictureDatabase* d = db.database();
  const int16_t w = width_of(r);
  if (!d || !out || n < 1 || w <= 0) return;
  std::vector<uint32_t> row;
  if (!buffers(row, static_cast<size_t>(w))) {
    error_alert(kOutOfMemoryAlert);
    return;
  }
  // The histogram is not passed as an argument, so these calls work on shared state: begin, add,
  // cut, free, in that order and with the same 5 throughout.
  if (!color_histogram_begin(5)) return;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    d->pb_get(y, r.left, w, row.data());
    color_histogram_add(row.data(), w, 5);
    report(progress, r, y);
  }
  // Entries no box reached stay black.
  const std::vector<uint32_t> palette = median_cut_colours(n, 5);
  color_histogram_free();
  // The caller's array is written only when the palette has exactly n entries, so out needs room
  // for n.
  if (palette.size() != static_cast<size_t>(n)) return;
  std::copy(palette.begin(), palette.end(), out);
}

void normalize_float_rect(picture_database db, const ShortRect& r, float lo, float hi, FractionProgressProc progress) {
  IPictureDatabase* d = db.database();
  const int16_t w = width_of(r);
  std::vector<uint32_t> row;
  if (!d || w <= 0 || !buffers(row, static_cast<size_t>(w))) return;
  // One factor serves the whole rectangle: lo = 2 and hi = 6 give 0.25, and a value of 3 becomes
  // 0.25. With hi below lo the field is inverted.
  const float s = 1.0f / (hi - lo);
  for (int16_t y = r.top; y < r.bottom; ++y) {
    d->pb_get(y, r.left, w, row.data());
    for (uint32_t& v : row) {
      float f = (as_float(v) - lo) * s;
      if (f < 0.0f) f = 0.0f;
      if (f > 1.0f) f = 1.0f;
      v = as_bits(f);
    }
    d->pb_put(y, r.left, w, row.data());
    report(progress, r, y);
  }
}

void luminance_rect_to_float(picture_database db, const ShortRect& r, FractionProgressProc progress) {
  IPictureDatabase* d = db.database();
  const int16_t w = width_of(r);
  std::vector<uint32_t> row;
  if (!d || w <= 0 || !buffers(row, static_cast<size_t>(w))) return;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    d->pb_get(y, r.left, w, row.data());
    for (uint32_t& v : row) {
      // The factors already include the division by 255 (0.3 / 255 is about 0.0011765), so white
      // comes to about 1. The top byte is ignored.
      const float f = static_cast<float>((v >> 16) & 0xFF) * 0.0011764707f +
                      static_cast<float>((v >> 8) & 0xFF) * 0.0023137254f + static_cast<float>(v & 0xFF) * 0.00043137255f;
      v = as_bits(f);
    }
    d->pb_put(y, r.left, w, row.data());
    report(progress, r, y);
  }
}

void float_rect_to_grey(const picture_database* db, const ShortRect* rect, FractionProgressProc progress) {
  if (!db || !rect) return;
  // The database is taken from this local copy, which lives until the last row is written.
  picture_database held = *db;
  IPictureDatabase* d = held.database();
  const ShortRect r = *rect;
  const int16_t w = width_of(r);
  std::vector<uint32_t> in, out;
  if (!d || w <= 0 || !buffers(in, static_cast<size_t>(w)) || !buffers(out, static_cast<size_t>(w))) return;
  for (int16_t y = r.top; y < r.bottom; ++y) {
    d->pb_get(y, r.left, w, in.data());
    for (int16_t x = 0; x < w; ++x) {
      const auto v = static_cast<uint32_t>(round_to_short(as_float(in[static_cast<size_t>(x)]) * 255.0f));
      out[static_cast<size_t>(x)] = v << 16 | v << 8 | v;
    }
    d->pb_put(y, r.left, w, out.data());
    if (progress) progress(static_cast<float>(y - r.top) / static_cast<float>(r.bottom - r.top));
  }
}

void contour_to_alpha_rect(picture_database db, const ShortRect& rect, float level, uint32_t colour,
                           FractionProgressProc progress) {
  contour_rect(db, rect, level, progress, alpha_over, colour & 0x00FFFFFF);
}

void contour_to_grey_rect(picture_database db, const ShortRect& rect, float level, FractionProgressProc progress) {
  // The colour argument is a filler, as grey_of ignores it.
  contour_rect(db, rect, level, progress, grey_of, 0);
}

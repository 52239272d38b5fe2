#include "paint/picture_sampling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"

// Plane codes as the samplers address the members: 3 the fourth member, 4 the third.
IPictureDatabase* sampled_plane(const picture& p, int16_t code) {
  switch (code) {
    case 0: return p.plane_database(0);
    case 1: return p.plane_database(1);
    case 3: return p.plane_database(3);
    case 4: return p.plane_database(2);
    default: return nullptr;
  }
}

namespace {

IPictureDatabase* plane_of(const picture& p, int16_t code) { return sampled_plane(p, code); }

// x moved into [low, low + period) by whole periods; the number of periods taken off (negative
// when added).
int64_t wrap_into(int64_t& x, int64_t low, int64_t period) {
  if (period <= 0) return 0;
  int64_t k = (x - low) / period;
  if ((x - low) % period < 0) --k;
  x -= k * period;
  return k;
}

int32_t wrapped_index(int32_t i, int32_t period) {
  i %= period;
  return i < 0 ? i + period : i;
}

}  // namespace

namespace {

// 16-bit remainder, corrected once when negative.
int16_t mod16(int32_t x, int32_t period) {
  const int32_t m = static_cast<int16_t>(x) % period;
  return static_cast<int16_t>(m < 0 ? m + period : m);
}

// floor(x / period) of a 16-bit value.
int32_t floor_div16(int16_t x, int32_t period) {
  int32_t k = x / period;
  if (x < 0 && x % period != 0) --k;
  return k;
}

}  // namespace

void wrap_picture_point(const picture& p, int16_t& h, int16_t& v) {
  const int32_t W = static_cast<uint16_t>(p.width), H = static_cast<uint16_t>(p.height);
  if (W <= 0 || H <= 0) {
    h = v = 0;
    return;
  }
  if (!picture_tiles(p)) {
    h = static_cast<int16_t>(std::clamp<int32_t>(h, 0, W - 1));
    v = static_cast<int16_t>(std::clamp<int32_t>(v, 0, H - 1));
    return;
  }
  const int32_t s = picture_tiling_offset(p);
  switch (picture_tiling_mode(p)) {
    case kTilePlain:
      h = mod16(h, W);
      v = mod16(v, H);
      break;
    case kTileBrickRows: {
      const int32_t k = floor_div16(v, H);
      h = mod16(static_cast<int16_t>(h + s * k), W);
      v = mod16(v, H);
      break;
    }
    case kTileBrickColumns: {
      const int32_t k = floor_div16(h, W);
      v = mod16(static_cast<int16_t>(v + s * k), H);
      h = mod16(h, W);
      break;
    }
    default:
      break;
  }
}

uint32_t get_plane_value(const picture* p, int16_t plane, int16_t h, int16_t v) {
  if (!p) return 0;
  IPictureDatabase* db = plane_of(*p, plane);
  if (!db) return 0;
  wrap_picture_point(*p, h, v);
  return db->GetPixel(v, h);
}

uint32_t get_plane_pixel(const picture* p, int16_t plane, int16_t h, int16_t v) {
  const uint32_t value = get_plane_value(p, plane, h, v);
  return plane == 3 && value == 0 ? 0xFFFFFFFFu : value;
}

uint32_t get_picture_pixel(const picture* p, int16_t h, int16_t v) { return get_plane_pixel(p, 0, h, v); }

void put_plane_pixel(picture* p, int16_t plane, int16_t h, int16_t v, uint32_t value) {
  if (!p) return;
  IPictureDatabase* db = plane_of(*p, plane);
  if (!db) return;
  wrap_picture_point(*p, h, v);
  ITile* tile = db->GetLoadTile(static_cast<int16_t>(v / RIP::kTileSide), static_cast<int16_t>(h / RIP::kTileSide), true, nullptr);
  if (!tile || !tile->tile_pixels) return;
  tile->tile_pixels[(v % RIP::kTileSide) * RIP::kTileSide + h % RIP::kTileSide] = value;
}

namespace {

constexpr int32_t kAreaThreshold = 0x18000;  // one and a half pixels

// The point and the four points r whole pixels away, r the size halved and rounded.
template <typename Mean>
uint32_t five_point(const picture* p, int16_t plane, int16_t h, int16_t v, int32_t size, Mean mean) {
  if (size < kAreaThreshold) return get_plane_pixel(p, plane, h, v);
  const int16_t r = static_cast<int16_t>((size / 2 + 0x8000) >> 16);
  const uint32_t values[5] = {get_plane_pixel(p, plane, h, v), get_plane_pixel(p, plane, static_cast<int16_t>(h - r), v),
                              get_plane_pixel(p, plane, static_cast<int16_t>(h + r), v),
                              get_plane_pixel(p, plane, h, static_cast<int16_t>(v - r)),
                              get_plane_pixel(p, plane, h, static_cast<int16_t>(v + r))};
  return mean(values);
}

}  // namespace

uint32_t sample_color_area(const picture* p, int16_t h, int16_t v, int32_t size) {
  return five_point(p, 0, h, v, size, [](const uint32_t (&values)[5]) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      uint32_t sum = 0;
      for (uint32_t value : values) sum += (value >> shift) & 0xFF;
      out |= ((sum + 3) / 5) << shift;
    }
    return out;
  });
}

uint32_t sample_depth_area(const picture* p, int16_t h, int16_t v, int32_t size) {
  return five_point(p, 4, h, v, size, [](const uint32_t (&values)[5]) {
    uint32_t sum = 0;
    for (uint32_t value : values) sum += value & 0xFFFF;
    return sum / 5;
  });
}

uint32_t get_undo_copy_pixel(const picture* p, int16_t h, int16_t v) {
  if (!p || h < 0 || v < 0) return 0;
  UndoRecord* r = newest_undo_record(current_canvas);
  IPictureDatabase* copy = r ? r->planes[0].database() : nullptr;
  if (!copy) return 0;
  h = static_cast<int16_t>(std::min<int32_t>(h, p->width - 1));
  v = static_cast<int16_t>(std::min<int32_t>(v, p->height - 1));
  return copy->GetPixel(v, h);
}

// The tiling fields are the picture's wrap flag and its first two wrap values.
bool picture_tiles(const picture& p) {
  const int16_t mode = picture_tiling_mode(p);
  return p.wrap_around && mode >= kTilePlain && mode <= kTileBrickColumns;
}
int16_t picture_tiling_mode(const picture& p) { return p.wrap_values[0]; }
uint16_t picture_tiling_offset(const picture& p) { return static_cast<uint16_t>(p.wrap_values[1]); }

void wrap_picture_position(const picture* p, int32_t* h, int32_t* v, const LongRect* bounds,
                           int32_t brick_offset) {
  if (!p || !h || !v) return;
  int64_t left = 0, top = 0, right = int64_t(p->width) << 16, bottom = int64_t(p->height) << 16;
  int64_t offset = int64_t(picture_tiling_offset(*p)) << 16;
  if (bounds) {
    left = bounds->left, top = bounds->top, right = bounds->right, bottom = bounds->bottom;
    offset = brick_offset;
  }
  int64_t x = *h, y = *v;
  if (!picture_tiles(*p)) {
    x = std::clamp(x, left, std::max(left, right - 1));
    y = std::clamp(y, top, std::max(top, bottom - 1));
  } else {
    switch (picture_tiling_mode(*p)) {
      case kTilePlain:
        wrap_into(x, left, right - left);
        wrap_into(y, top, bottom - top);
        break;
      case kTileBrickRows: {
        const int64_t k = wrap_into(y, top, bottom - top);
        x += offset * k;
        wrap_into(x, left, right - left);
        break;
      }
      case kTileBrickColumns: {
        const int64_t k = wrap_into(x, left, right - left);
        y += offset * k;
        wrap_into(y, top, bottom - top);
        break;
      }
    }
  }
  *h = static_cast<int32_t>(x);
  *v = static_cast<int32_t>(y);
}

namespace {

// How a position on or past the last column (row) of a picture that does not tile is read.
enum class FarEdge {
  // The pair is held inside, c + 1 and r + 1 the last ones: a block of four distinct pixels, as
  // the fetch of the host table gives it and the image pyramid averages it.
  held_inside,
  // The last pixel stands alone with weight 0, its neighbour repeating it, as the first does
  // before its centre: a pair held inside would leave a weight of 32767 there, and an
  // interpolated sample would never give the last pixel back whole.
  whole,
};

// The quad fetch; false when nothing (or only the upper row) could be read.
// through_rows reads the pairs with the database's row reads, never a tile's pixels directly.
bool fetch_quad(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t upper[2], uint32_t lower[2],
                uint16_t* weight_h, uint16_t* weight_v, const LongRect* bounds, int32_t brick_offset,
                FarEdge far_edge, bool through_rows = false) {
  if (!p || plane == 2 || plane < 0 || plane > 4) return false;
  int32_t x = h - 0x8000, y = v - 0x8000;
  bool last_column = false, last_row = false;
  if (picture_tiles(*p)) {
    wrap_picture_position(p, &x, &y, bounds, brick_offset);
  } else {
    const int32_t left = bounds ? bounds->left : 0, top = bounds ? bounds->top : 0;
    const int32_t right = bounds ? bounds->right : int32_t(p->width) << 16;
    const int32_t bottom = bounds ? bounds->bottom : int32_t(p->height) << 16;
    const int32_t reach = far_edge == FarEdge::whole ? 0x10000 : 0x10001;
    x = std::max(std::min(std::max(x, left), right - reach), 0);
    y = std::max(std::min(std::max(y, top), bottom - reach), 0);
    last_column = x >= right - 0x10000;
    last_row = y >= bottom - 0x10000;
  }
  if (weight_h) *weight_h = static_cast<uint16_t>((x & 0xFFFF) >> 1);
  if (weight_v) *weight_v = static_cast<uint16_t>((y & 0xFFFF) >> 1);
  IPictureDatabase* db = plane_of(*p, plane);
  if (!db) return false;
  const int32_t c = x >> 16, r = y >> 16, W = p->width, H = p->height;
  int32_t cols[4] = {c, c + 1, c, c + 1};  // upper left, upper right, lower left, lower right
  int32_t rows[4] = {r, r, r + 1, r + 1};
  if (picture_tiles(*p) && (c >= W - 1 || r >= H - 1)) {
    const int32_t next_c = c + 1 >= W ? 0 : c + 1, next_r = r + 1 >= H ? 0 : r + 1;
    const int32_t offset = picture_tiling_offset(*p);
    cols[1] = cols[3] = next_c;
    rows[2] = rows[3] = next_r;
    const int16_t mode = picture_tiling_mode(*p);
    // The next tile row (or column) is the one every point read and the position wrap reach:
    // its pixels lie the offset further on, so the pattern runs on across the seam.
    if (mode == kTileBrickRows && r + 1 >= H) {
      cols[2] = wrapped_index(c + offset, W);
      cols[3] = wrapped_index(next_c + offset, W);
    } else if (mode == kTileBrickColumns && c + 1 >= W) {
      rows[1] = wrapped_index(r + offset, H);
      rows[3] = wrapped_index(next_r + offset, H);
    }
  }
  if (last_column) cols[1] = cols[3] = c;
  if (last_row) rows[2] = rows[3] = r;
  const bool seam = picture_tiles(*p) && (c >= W - 1 || r >= H - 1);
  if (!seam && !last_column && !last_row && W >= 2 && H >= 2) {
    if (through_rows || c % RIP::kTileSide == RIP::kTileSide - 1) {
      // The column pair straddles two tiles.
      db->pb_get(static_cast<int16_t>(r), static_cast<int16_t>(c), 2, upper);
      db->pb_get(static_cast<int16_t>(r + 1), static_cast<int16_t>(c), 2, lower);
      return true;
    }
    const int16_t tile_row = static_cast<int16_t>(r / RIP::kTileSide), tile_column = static_cast<int16_t>(c / RIP::kTileSide);
    ITile* first = db->GetLoadTile(tile_row, tile_column, false, nullptr);
    if (!first || !first->tile_pixels) return false;
    const int32_t x = c % RIP::kTileSide, y = r % RIP::kTileSide;
    const uint32_t* row = first->tile_pixels + y * RIP::kTileSide + x;
    upper[0] = row[0], upper[1] = row[1];
    if (y < RIP::kTileSide - 1) {
      lower[0] = row[RIP::kTileSide], lower[1] = row[RIP::kTileSide + 1];
      return true;
    }
    // The lower row is the first row of the tile below; the first stays locked meanwhile.
    first->Lock();
    ITile* below = db->GetLoadTile(static_cast<int16_t>(tile_row + 1), tile_column, false, first);
    const bool read = below && below->tile_pixels;
    if (read) lower[0] = below->tile_pixels[x], lower[1] = below->tile_pixels[x + 1];
    first->Unlock();
    return read;
  }
  uint32_t values[4];
  for (int i = 0; i < 4; ++i) {
    // A picture one pixel wide or high has no second column or row: the edge repeats.
    const int32_t row = std::clamp(rows[i], 0, std::max(H - 1, 0));
    const int32_t column = std::clamp(cols[i], 0, std::max(W - 1, 0));
    db->pb_get(static_cast<int16_t>(row), static_cast<int16_t>(column), 1, &values[i]);
  }
  upper[0] = values[0], upper[1] = values[1], lower[0] = values[2], lower[1] = values[3];
  return true;
}

}  // namespace

void fetch_bilinear_quad(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t upper[2],
                         uint32_t lower[2], uint16_t* weight_h, uint16_t* weight_v,
                         const LongRect* bounds, int32_t brick_offset) {
  fetch_quad(p, plane, h, v, upper, lower, weight_h, weight_v, bounds, brick_offset, FarEdge::held_inside);
}

bool fetch_sample_quad(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t upper[2], uint32_t lower[2],
                       uint16_t* weight_h, uint16_t* weight_v) {
  return fetch_quad(p, plane, h, v, upper, lower, weight_h, weight_v, nullptr, 0, FarEdge::whole);
}

void hold_on_pixel_centres(const picture& p, int32_t& h, int32_t& v) {
  if (picture_tiles(p) || p.width < 1 || p.height < 1) return;
  h = std::clamp(h, 0x8000, (int32_t(p.width) - 1) * 65536 + 0x8000);
  v = std::clamp(v, 0x8000, (int32_t(p.height) - 1) * 65536 + 0x8000);
}

QuadPixels sample_quad_pixels(const picture& document, int32_t h, int32_t v) {
  const int32_t c = (h - 0x8000) >> 16, r = (v - 0x8000) >> 16;
  QuadPixels q{{c, c + 1}, {r, r + 1}};
  if (!picture_tiles(document)) {
    if (c >= document.width - 1) q.column[1] = c;
    if (r >= document.height - 1) q.row[1] = r;
  }
  return q;
}

bool quad_meets(const ShortRect& r, const QuadPixels& pixels) {
  const auto within = [](int32_t x, int32_t low, int32_t high) { return x >= low && x < high; };
  const bool column = within(pixels.column[0], r.left, r.right) || within(pixels.column[1], r.left, r.right);
  const bool row = within(pixels.row[0], r.top, r.bottom) || within(pixels.row[1], r.top, r.bottom);
  return column && row;
}

LayerQuad fetch_layer_quad(const picture& layer, int16_t plane, const ShortRect& bounds, const QuadPixels& pixels) {
  LayerQuad q;
  // The covered indices of one direction: a run, as the layer is one span of either.
  auto covered = [](const int32_t at[2], int32_t low, int32_t high, int& first, int& last) {
    first = 0, last = -1;
    for (int i = 1; i >= 0; --i)
      if (at[i] >= low && at[i] < high) first = i, last = std::max(last, i);
  };
  covered(pixels.column, std::max<int32_t>(bounds.left, layer.origin_h),
          std::min<int32_t>(bounds.right, layer.origin_h + layer.width), q.first_column, q.last_column);
  covered(pixels.row, std::max<int32_t>(bounds.top, layer.origin_v),
          std::min<int32_t>(bounds.bottom, layer.origin_v + layer.height), q.first_row, q.last_row);
  if (!q.covers()) return q;
  const int32_t c = pixels.column[0] - layer.origin_h, r = pixels.row[0] - layer.origin_v;
  const bool whole = q.first_column == 0 && q.last_column == 1 && q.first_row == 0 && q.last_row == 1 &&
                     pixels.column[1] == pixels.column[0] + 1 && pixels.row[1] == pixels.row[0] + 1;
  uint16_t unused_h = 0, unused_v = 0;
  if (whole && fetch_sample_quad(&layer, plane, c * 65536 + 0x8000, r * 65536 + 0x8000, q.upper, q.lower, &unused_h, &unused_v))
    return q;
  for (int row = q.first_row; row <= q.last_row; ++row)
    for (int column = q.first_column; column <= q.last_column; ++column)
      (row == 0 ? q.upper : q.lower)[column] =
          get_plane_value(&layer, plane, static_cast<int16_t>(pixels.column[column] - layer.origin_h),
                          static_cast<int16_t>(pixels.row[row] - layer.origin_v));
  return q;
}

namespace {

uint32_t interpolate_pair(uint32_t a, uint32_t b, int32_t w) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    out |= static_cast<uint32_t>(x + (((y - x) * w) >> 15)) << shift;
  }
  return out;
}

}  // namespace

uint32_t interpolate_quad(const uint32_t upper[2], const uint32_t lower[2], uint16_t weight_h,
                          uint16_t weight_v) {
  const uint32_t left = interpolate_pair(upper[0], lower[0], weight_v);
  const uint32_t right = interpolate_pair(upper[1], lower[1], weight_v);
  return interpolate_pair(left, right, weight_h);
}

uint32_t sample_picture_bilinear(const picture* p, int32_t h, int32_t v) {
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
  if (!fetch_quad(p, 0, h, v, upper, lower, &wh, &wv, nullptr, 0, FarEdge::whole)) return 0;
  return interpolate_quad(upper, lower, wh, wv);
}

uint32_t sample_picture_bilinear_rows(const picture* p, int32_t h, int32_t v) {
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
  if (!fetch_quad(p, 0, h, v, upper, lower, &wh, &wv, nullptr, 0, FarEdge::whole, true)) return 0;
  return interpolate_quad(upper, lower, wh, wv);
}

namespace {

// The colour quad around (h, v) with its 15-bit weights; false when the plane cannot be read.
struct ColorQuad {
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
};

bool fetch_color_quad(const picture* p, int32_t h, int32_t v, ColorQuad& q) {
  return fetch_quad(p, 0, h, v, q.upper, q.lower, &q.wh, &q.wv, nullptr, 0, FarEdge::whole);
}

int32_t field(uint32_t value, int shift, uint32_t mask) { return static_cast<int32_t>((value >> shift) & mask); }

// One channel of width mask at shift, interpolated like a byte channel.
uint32_t interpolate_field(const ColorQuad& q, int shift, uint32_t mask) {
  // Sixteen-bit halves overflow 32 bits once weighted.
  auto lerp = [](int64_t a, int64_t b, int64_t w) { return a + (((b - a) * w) >> 15); };
  const int64_t left = lerp(field(q.upper[0], shift, mask), field(q.lower[0], shift, mask), q.wv);
  const int64_t right = lerp(field(q.upper[1], shift, mask), field(q.lower[1], shift, mask), q.wv);
  return static_cast<uint32_t>(lerp(left, right, q.wh)) << shift;
}

float float_of_bits(uint32_t bits) {
  float out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

uint32_t bits_of_float(float f) {
  uint32_t out;
  std::memcpy(&out, &f, sizeof out);
  return out;
}

double blend_numbers(const ColorQuad& q, double (*value)(uint32_t)) {
  const double tv = (q.wv * 2) / 65536.0, th = (q.wh * 2) / 65536.0;
  const double u0 = value(q.upper[0]) + (value(q.lower[0]) - value(q.upper[0])) * tv;
  const double u1 = value(q.upper[1]) + (value(q.lower[1]) - value(q.upper[1])) * tv;
  return u0 + (u1 - u0) * th;
}

// The twelve-bit arithmetic of one channel (shift selects the byte): rounded or truncated.
int16_t twelve_bit_channel(const ColorQuad& q, int shift, bool rounded) {
  const int32_t v_round = rounded ? 1024 : 0, h_round = rounded ? 0x4000 : 0;
  auto column = [&](uint32_t top, uint32_t bottom) {
    const int32_t a = field(top, shift, 0xFF), b = field(bottom, shift, 0xFF);
    return a * 16 + (((b - a) * q.wv + v_round) >> 11);
  };
  const int32_t m0 = column(q.upper[0], q.lower[0]), m1 = column(q.upper[1], q.lower[1]);
  return static_cast<int16_t>(m0 + (((m1 - m0) * q.wh + h_round) >> 15));
}

uint8_t empty_top_byte(const picture& p) { return p.layer_flag && p.transparency_inverted() ? 0 : 255; }

// The transparency rule on one colour channel: an empty pixel gives way to its neighbour,
// and a column of two empty pixels gives way to the other column. lerp_v and lerp_h blend two
// channel values by the vertical and horizontal weight.
template <typename Vertical, typename Horizontal>
int32_t transparent_channel(const ColorQuad& q, uint8_t empty, int shift, Vertical lerp_v, Horizontal lerp_h) {
  struct Column {
    bool empty;
    int32_t value;
  };
  auto column = [&](uint32_t top, uint32_t bottom) {
    const bool top_empty = (top >> 24) == empty, bottom_empty = (bottom >> 24) == empty;
    const int32_t a = field(top, shift, 0xFF), b = field(bottom, shift, 0xFF);
    if (top_empty && bottom_empty) return Column{true, 0};
    if (top_empty) return Column{false, lerp_v(b, b)};
    if (bottom_empty) return Column{false, lerp_v(a, a)};
    return Column{false, lerp_v(a, b)};
  };
  const Column left = column(q.upper[0], q.lower[0]), right = column(q.upper[1], q.lower[1]);
  if (left.empty && right.empty) return 0;
  if (left.empty) return lerp_h(right.value, right.value);
  if (right.empty) return lerp_h(left.value, left.value);
  return lerp_h(left.value, right.value);
}

}  // namespace

uint32_t sample_database_bilinear(const picture* p, int32_t h, int32_t v) {
  ColorQuad q;
  if (!fetch_color_quad(p, h, v, q)) return 0;
  // The colour database's own data type says how its values mix, not the item's kind: a liquid
  // ink or dynamic layer keeps eight-bit pixels there like any image.
  const IPictureDatabase* colours = sampled_plane(*p, 0);
  switch (colours ? colours->GetType() : tdt_pixel32) {
    case tdt_int32: {
      const double s = blend_numbers(q, [](uint32_t x) { return double(static_cast<int32_t>(x)); });
      return static_cast<uint32_t>(static_cast<int32_t>(s + 0.5));
    }
    case tdt_float32:
      return bits_of_float(static_cast<float>(blend_numbers(q, [](uint32_t x) { return double(float_of_bits(x)); })));
    case tdt_pixel10:
      return interpolate_field(q, 20, 0x3FF) | interpolate_field(q, 10, 0x3FF) | interpolate_field(q, 0, 0x3FF);
    case tdt_pixel32:
      break;
  }
  return interpolate_field(q, 16, 0xFF) | interpolate_field(q, 8, 0xFF) | interpolate_field(q, 0, 0xFF);
}

uint32_t sample_plane_bilinear(const picture* p, int16_t plane, int32_t h, int32_t v) {
  ColorQuad q;
  if (!p || !fetch_quad(p, plane, h, v, q.upper, q.lower, &q.wh, &q.wv, nullptr, 0, FarEdge::whole)) return 0;
  // The second, wet and depth planes hold values of the depth plane's kind; a picture without
  // depth holds pixels.
  const IPictureDatabase* depth = sampled_plane(*p, 4);
  switch (depth ? depth->GetType() : tdt_pixel32) {
    case tdt_pixel32:
      return interpolate_quad(q.upper, q.lower, q.wh, q.wv);
    case tdt_pixel10:
      return interpolate_field(q, 20, 0x3FF) | interpolate_field(q, 10, 0x3FF) | interpolate_field(q, 0, 0x3FF);
    case tdt_int32: {
      const double s = blend_numbers(q, [](uint32_t x) { return double(static_cast<int32_t>(x)); });
      return static_cast<uint32_t>(static_cast<int32_t>(std::floor(s + 0.5)));
    }
    case tdt_float32:
      return bits_of_float(static_cast<float>(blend_numbers(q, [](uint32_t x) { return double(float_of_bits(x)); })));
  }
  return 0;
}

namespace {

TwelveBitColor picture_channels_of(const ColorQuad& q) {
  return {twelve_bit_channel(q, 16, true), twelve_bit_channel(q, 8, true), twelve_bit_channel(q, 0, true),
          twelve_bit_channel(q, 24, true)};
}

TwelveBitColor layer_channels_of(const picture& p, const ColorQuad& q) {
  // Vertical values are kept sixteen times over, as in the plain rule.
  auto lerp_v = [&](int32_t a, int32_t b) { return a * 16 + (((b - a) * q.wv + 1024) >> 11); };
  auto lerp_h = [&](int32_t m0, int32_t m1) { return m0 + (((m1 - m0) * q.wh + 0x4000) >> 15); };
  const uint8_t empty = empty_top_byte(p);
  auto channel = [&](int shift) { return static_cast<int16_t>(transparent_channel(q, empty, shift, lerp_v, lerp_h)); };
  return {channel(16), channel(8), channel(0), twelve_bit_channel(q, 24, true)};
}

}  // namespace

void sample_picture_channels(const picture* p, int32_t h, int32_t v, int16_t out[3]) {
  ColorQuad q;
  if (!out || !fetch_color_quad(p, h, v, q)) return;
  const TwelveBitColor c = picture_channels_of(q);
  out[0] = c.red, out[1] = c.green, out[2] = c.blue;
}

void sample_layer_channels(const picture* p, int32_t h, int32_t v, TwelveBitColor* out) {
  ColorQuad q;
  if (!out || !fetch_color_quad(p, h, v, q)) return;
  *out = layer_channels_of(*p, q);
}

void sample_color_bilinear_12bit(const picture* p, int32_t h, int32_t v, TwelveBitColor* out) {
  ColorQuad q;
  if (!out || !fetch_color_quad(p, h, v, q)) return;
  *out = p->layer_flag && p->transparency_flag() ? layer_channels_of(*p, q) : picture_channels_of(q);
}

void sample_color_bilinear_12bit_truncated(const picture* p, int32_t h, int32_t v, int16_t out[3]) {
  ColorQuad q;
  if (!out || !fetch_color_quad(p, h, v, q)) return;
  out[0] = twelve_bit_channel(q, 16, false);
  out[1] = twelve_bit_channel(q, 8, false);
  out[2] = twelve_bit_channel(q, 0, false);
}

uint32_t sample_color_bilinear_transparent(const picture* p, int32_t h, int32_t v) {
  ColorQuad q;
  if (!fetch_color_quad(p, h, v, q)) return 0;
  auto lerp_v = [&](int32_t a, int32_t b) { return a + (((b - a) * q.wv) >> 15); };
  auto lerp_h = [&](int32_t a, int32_t b) { return a + (((b - a) * q.wh) >> 15); };
  const uint8_t empty = empty_top_byte(*p);
  uint32_t out = interpolate_field(q, 24, 0xFF);
  for (int shift : {16, 8, 0}) out |= static_cast<uint32_t>(transparent_channel(q, empty, shift, lerp_v, lerp_h)) << shift;
  return out;
}

uint32_t sample_undo_copy_bilinear(const picture* p, int32_t h, int32_t v) {
  if (!p || p->width < 1 || p->height < 1) return 0;
  UndoRecord* r = newest_undo_record(current_canvas);
  IPictureDatabase* copy = r ? r->planes[0].database() : nullptr;
  if (!copy) return 0;
  auto place = [](int32_t x, int32_t size) {
    x = x > 0x8000 ? x - 0x8000 : 0;
    return std::max(0, std::min(x, (size - 1) * 65536));  // the last pixel whole, as in fetch_quad
  };
  const int32_t x = place(h, p->width), y = place(v, p->height);
  ColorQuad q;
  q.wh = static_cast<uint16_t>((x & 0xFFFF) >> 1);
  q.wv = static_cast<uint16_t>((y & 0xFFFF) >> 1);
  const int16_t c = static_cast<int16_t>(x >> 16), row = static_cast<int16_t>(y >> 16);
  // A picture one pixel across has no second column or row to read.
  const int16_t count = static_cast<int16_t>(std::min<int32_t>(2, p->width - c));
  copy->pb_get(row, c, count, q.upper);
  copy->pb_get(static_cast<int16_t>(std::min<int32_t>(row + 1, p->height - 1)), c, count, q.lower);
  if (count < 2) q.upper[1] = q.upper[0], q.lower[1] = q.lower[0];
  return interpolate_field(q, 24, 0xFF) | interpolate_field(q, 16, 0xFF) | interpolate_field(q, 8, 0xFF) |
         interpolate_field(q, 0, 0xFF);
}

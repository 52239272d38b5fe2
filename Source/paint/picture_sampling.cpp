#include "paint/picture_sampling.h"

#include <algorithm>

#include "document/tree/picture.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"

namespace {

// Plane codes as the samplers address the members: 3 the fourth member, 4 the third.
IPictureDatabase* plane_of(const picture& p, int16_t code) {
  switch (code) {
    case 0: return p.plane_database(0);
    case 1: return p.plane_database(1);
    case 3: return p.plane_database(3);
    case 4: return p.plane_database(2);
    default: return nullptr;
  }
}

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

void fetch_bilinear_quad(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t upper[2],
                         uint32_t lower[2], uint16_t* weight_h, uint16_t* weight_v,
                         const LongRect* bounds, int32_t brick_offset) {
  if (!p || plane == 2 || plane < 0 || plane > 4) return;
  int32_t x = h - 0x8000, y = v - 0x8000;
  if (picture_tiles(*p)) {
    wrap_picture_position(p, &x, &y, bounds, brick_offset);
  } else {
    const int32_t left = bounds ? bounds->left : 0, top = bounds ? bounds->top : 0;
    const int32_t right = bounds ? bounds->right : int32_t(p->width) << 16;
    const int32_t bottom = bounds ? bounds->bottom : int32_t(p->height) << 16;
    // The upper limits keep column c + 1 and row r + 1 inside.
    x = std::max(std::min(std::max(x, left), right - 0x10001), 0);
    y = std::max(std::min(std::max(y, top), bottom - 0x10001), 0);
  }
  if (weight_h) *weight_h = static_cast<uint16_t>((x & 0xFFFF) >> 1);
  if (weight_v) *weight_v = static_cast<uint16_t>((y & 0xFFFF) >> 1);
  IPictureDatabase* db = plane_of(*p, plane);
  if (!db) return;
  const int32_t c = x >> 16, r = y >> 16, W = p->width, H = p->height;
  int32_t cols[4] = {c, c + 1, c, c + 1};  // upper left, upper right, lower left, lower right
  int32_t rows[4] = {r, r, r + 1, r + 1};
  if (picture_tiles(*p) && (c >= W - 1 || r >= H - 1)) {
    const int32_t next_c = c + 1 >= W ? 0 : c + 1, next_r = r + 1 >= H ? 0 : r + 1;
    const int32_t offset = picture_tiling_offset(*p);
    cols[1] = cols[3] = next_c;
    rows[2] = rows[3] = next_r;
    const int16_t mode = picture_tiling_mode(*p);
    if (mode == kTileBrickRows && r + 1 >= H) {
      // Row 0 below the last row is the row above moved left by the offset.
      cols[2] = wrapped_index(c - offset, W);
      cols[3] = wrapped_index(next_c - offset, W);
    } else if (mode == kTileBrickColumns && c + 1 >= W) {
      // Column 0 right of the last column is the column before moved up by the offset.
      rows[1] = wrapped_index(r - offset, H);
      rows[3] = wrapped_index(next_r - offset, H);
    }
  }
  uint32_t values[4];
  for (int i = 0; i < 4; ++i) {
    // A picture one pixel wide or high has no second column or row: the edge repeats.
    const int32_t row = std::clamp(rows[i], 0, std::max(H - 1, 0));
    const int32_t column = std::clamp(cols[i], 0, std::max(W - 1, 0));
    values[i] = db->GetPixel(static_cast<int16_t>(row), static_cast<int16_t>(column));
  }
  upper[0] = values[0], upper[1] = values[1], lower[0] = values[2], lower[1] = values[3];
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
  if (!p || !p->plane_database(0)) return 0;
  uint32_t upper[2] = {}, lower[2] = {};
  uint16_t wh = 0, wv = 0;
  fetch_bilinear_quad(p, 0, h, v, upper, lower, &wh, &wv, nullptr, 0);
  return interpolate_quad(upper, lower, wh, wv);
}

/*
 * Reads a picture between its pixels by weighing the sixteen values around a position. A block
 * fetch shifts, wraps or clamps the position, then copies the values by the shortest route their
 * place allows. Its fractions select the weight rows with which the interpolators reduce the block
 * to one value, per channel for packed pixels and as one number for integers and floats. The
 * samplers chain the two steps and give 0 when the fetch fails. The cubic weight table must be
 * filled before the first interpolation.
 */
#include "paint/picture_bicubic.h"

#include <algorithm>
#include <cstring>

#include "document/tree/picture.h"
#include "effects/cubic_weights.h"
#include "paint/picture_sampling.h"
#include "PicDB/picture_database.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"

namespace {

// Half a pixel leads from a pixel's centre to its index, the whole one to the sample before it. At
// 10.5 the block starts at 9.0, so its second sample is pixel 10 with fraction 0.
constexpr int32_t kBlockBack = 0x18000;  // one and a half pixels

// The block fetch; false when nothing could be read.
bool fetch_block(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t rows[4][4], uint16_t* fraction_h,
                 uint16_t* fraction_v, const LongRect* bounds, int32_t brick_offset) {
  // The third member answers to code 4, as in sampled_plane, so code 2 is refused.
  if (!p || plane == 2 || plane < 0 || plane > 4) return false;
  int32_t x = h - kBlockBack, y = v - kBlockBack;
  const bool tiles = picture_tiles(*p);
  const int32_t W = p->width, H = p->height;
  // The columns and rows a non-tiling block may read; beyond them the edge pixel repeats.
  int32_t first_column = 0, last_column = W - 1, first_row = 0, last_row = H - 1;
  if (tiles) {
    wrap_picture_position(p, &x, &y, bounds, brick_offset);
  } else {
    const int32_t left = bounds ? bounds->left : 0, top = bounds ? bounds->top : 0;
    const int32_t right = bounds ? bounds->right : W << 16;
    const int32_t bottom = bounds ? bounds->bottom : H << 16;
    // The block's second sample is held between the first and the last pixel, so an edge pixel
    // comes back whole on its centre and past it, as with the bilinear reads; holding the whole
    // block inside instead would give the pixel next to the edge there, and never the edge.
    x = std::clamp(x, left - 0x10000, std::max(left, right - 0x10000) - 0x10000);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires, when the bounds are less than a pixel high.
    y = std::clamp(y, top - 0x10000, std::max(top, bottom - 0x10000) - 0x10000);
    // The far bounds are exclusive: right = 5.0 makes column 4 the last, while 5.5 still admits
    // column 5.
    first_column = std::max(left >> 16, 0), last_column = std::min((right - 1) >> 16, W - 1);
    first_row = std::max(top >> 16, 0), last_row = std::min((bottom - 1) >> 16, H - 1);
    last_column = std::max(last_column, first_column), last_row = std::max(last_row, first_row);
  }
  // Masking matches the arithmetic shift below for negative positions too: x = -0x8000 gives
  // column -1 and fraction 0x8000.
  if (fraction_h) *fraction_h = static_cast<uint16_t>(x & 0xFFFF);
  if (fraction_v) *fraction_v = static_cast<uint16_t>(y & 0xFFFF);
  IPictureDatabase* db = sampled_plane(*p, plane);
  if (!db) return false;
  const int32_t c = x >> 16, r = y >> 16;
  // Indices are clamped one by one, so in a picture 100 wide a block starting at 98 reads columns
  // 98, 99, 99, 99.
  if (!tiles && (c < first_column || c + 3 > last_column || r < first_row || r + 3 > last_row)) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        rows[i][j] = get_plane_pixel(p, plane, static_cast<int16_t>(std::clamp(c + j, first_column, last_column)),
                                     static_cast<int16_t>(std::clamp(r + i, first_row, last_row)));
    return true;
  }
  // A block reaching over the seam may need a brick offset for part of its values, which the point
  // read applies to each. Past this test the block lies wholly inside the picture.
  if ((tiles && (c >= W - 3 || r >= H - 3)) || W < 4 || H < 4) {
    // Each value wrapped on its own.
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        rows[i][j] = get_plane_pixel(p, plane, static_cast<int16_t>(c + j), static_cast<int16_t>(r + i));
    return true;
  }
  constexpr int32_t kLastStart = RIP::kTileSide - 4;
  // From a later offset four samples would run into the next tile, so the row reads take over.
  if (c % RIP::kTileSide > kLastStart || r % RIP::kTileSide > kLastStart) {
    for (int i = 0; i < 4; ++i) db->pb_get(static_cast<int16_t>(r + i), static_cast<int16_t>(c), 4, rows[i]);
    return true;
  }
  ITile* tile = db->GetLoadTile(static_cast<int16_t>(r / RIP::kTileSide), static_cast<int16_t>(c / RIP::kTileSide), false,
                                nullptr);
  // The fractions are already written here, but the block keeps whatever the caller put in it.
  if (!tile || !tile->tile_pixels) return false;
  const uint32_t* first = tile->tile_pixels + (r % RIP::kTileSide) * RIP::kTileSide + c % RIP::kTileSide;
  for (int i = 0; i < 4; ++i) std::memcpy(rows[i], first + i * RIP::kTileSide, sizeof rows[i]);
  return true;
}

// S = sum over columns of wh[j] times the column's weighted sum, for the value read by value().
template <typename Value>
double cubic_sum(const uint32_t rows[4][4], uint16_t fraction_h, uint16_t fraction_v, Value value) {
  // The table is indexed by the top 12 bits of the fraction, 0 to 4095; half a pixel, 0x8000,
  // selects entry 2048.
  const float* wv = cubic_weights_float[fraction_v >> 4];
  const float* wh = cubic_weights_float[fraction_h >> 4];
  double s = 0;
  for (int j = 0; j < 4; ++j) {
    double column = 0;
    for (int i = 0; i < 4; ++i) column += double(wv[i]) * value(rows[i][j]);
    s += double(wh[j]) * column;
  }
  return s;
}

// Adding a half makes the cast round: 99.6 becomes 100. Sums at or below zero leave before the
// cast, since converting a negative double to unsigned is undefined.
uint32_t channel_sum(const uint32_t rows[4][4], uint16_t fh, uint16_t fv, int shift, uint32_t mask) {
  const double s = cubic_sum(rows, fh, fv, [&](uint32_t x) { return double((x >> shift) & mask); }) + 0.5;
  // Overshoot past a sharp edge is limited to the channel.
  if (s <= 0) return 0;
  // The limit must come before the shift, or an overshoot such as 260 in a byte would spill into
  // the channel above.
  return std::min(static_cast<uint32_t>(s), mask) << shift;
}

double limit_to_range(const IPictureDatabase* db, double s) {
  if (!db) return s;
  s = std::min(s, db->GetMaxVal());
  return std::max(s, db->GetMinVal());
}

// Needs a non-null database, which a successful fetch_block guarantees for the same plane.
uint32_t interpolate_by_type(const IPictureDatabase* db, const uint32_t rows[4][4], uint16_t fh, uint16_t fv) {
  switch (db->GetType()) {
    case tdt_pixel32: return interpolate_block_argb(rows, fh, fv);
    case tdt_pixel10: return interpolate_block_10bit(rows, fh, fv);
    case tdt_int32: return static_cast<uint32_t>(interpolate_block_integer(db, rows, fh, fv));
    case tdt_float32: return interpolate_block_float(db, rows, fh, fv);
    default: return 0;
  }
}

}  // namespace

// The fetch result is dropped, so a caller that must notice a failure has to fill the block
// beforehand.
void fetch_bicubic_block(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t rows[4][4],
                         uint16_t* fraction_h, uint16_t* fraction_v, const LongRect* bounds,
                         int32_t brick_offset) {
  fetch_block(p, plane, h, v, rows, fraction_h, fraction_v, bounds, brick_offset);
}

// The top byte is weighed like the colours; empty pixels get no special treatment here.
uint32_t interpolate_block_argb(const uint32_t rows[4][4], uint16_t fraction_h, uint16_t fraction_v) {
  uint32_t out = 0;
  for (int shift : {24, 16, 8, 0}) out |= channel_sum(rows, fraction_h, fraction_v, shift, 0xFF);
  return out;
}

// The top two bits of the result stay 0.
uint32_t interpolate_block_10bit(const uint32_t rows[4][4], uint16_t fraction_h, uint16_t fraction_v) {
  uint32_t out = 0;
  for (int shift : {20, 10, 0}) out |= channel_sum(rows, fraction_h, fraction_v, shift, 0x3FF);
  return out;
}

// Values are taken as signed, so 0xFFFFFFFF weighs in as -1.
int32_t interpolate_block_integer(const IPictureDatabase* db, const uint32_t rows[4][4], uint16_t fraction_h,
                                  uint16_t fraction_v) {
  const double s = cubic_sum(rows, fraction_h, fraction_v, [](uint32_t x) { return double(static_cast<int32_t>(x)); });
  return static_cast<int32_t>(limit_to_range(db, s + 0.5));
}

// The sum is limited as a double and narrowed to float last, with no rounding term.
uint32_t interpolate_block_float(const IPictureDatabase* db, const uint32_t rows[4][4], uint16_t fraction_h,
                                 uint16_t fraction_v) {
  const double s = cubic_sum(rows, fraction_h, fraction_v, [](uint32_t x) {
    float f;
    std::memcpy(&f, &x, sizeof f);
    return double(f);
  });
  const float f = static_cast<float>(limit_to_range(db, s));
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Reads plane 0 as four bytes whatever the database's type; sample_plane_bicubic with plane 0
// follows the type instead.
uint32_t sample_picture_bicubic(const picture* p, int32_t h, int32_t v) {
  uint32_t rows[4][4] = {};
  uint16_t fh = 0, fv = 0;
  if (!fetch_block(p, 0, h, v, rows, &fh, &fv, nullptr, 0)) return 0;
  return interpolate_block_argb(rows, fh, fv);
}

uint32_t sample_plane_bicubic(const picture* p, int16_t plane, int32_t h, int32_t v) {
  uint32_t rows[4][4] = {};
  uint16_t fh = 0, fv = 0;
  if (!fetch_block(p, plane, h, v, rows, &fh, &fv, nullptr, 0)) return 0;
  // Dereferencing p is valid only after the fetch, which has turned away a null picture.
  return interpolate_by_type(sampled_plane(*p, plane), rows, fh, fv);
}

uint32_t sample_depth_bicubic(const picture* p, int32_t h, int32_t v) { return sample_plane_bicubic(p, 4, h, v); }

// Reading a picture's planes between pixel centres: the wrap-or-clamp rule for positions
// outside a picture, the two-by-two fetch around a 16.16 position and its bilinear
// interpolation. Pixel centres lie at half-pixel positions. A picture with seamless tiling
// wraps (plainly, or with a brick offset between tile rows or tile columns); any other picture
// clamps to its edge.
#pragma once

#include <cstdint>

#include "QZLongRect.h"
#include "ShortRect.h"

class IPictureDatabase;
class picture;

// The tiling modes of a seamlessly tiling picture.
constexpr int16_t kTilePlain = 1;
constexpr int16_t kTileBrickRows = 2;     // each tile row shifted by the offset
constexpr int16_t kTileBrickColumns = 3;  // each tile column shifted by the offset

// The picture's tiling as these reads see it: wrap flag, mode and brick offset in pixels. A
// wrap flag with a mode outside 1 to 3 counts as not tiling, so that no read leaves the picture.
bool picture_tiles(const picture& p);
int16_t picture_tiling_mode(const picture& p);
uint16_t picture_tiling_offset(const picture& p);

// Brings an integer position into the picture in place: wrapped for a tiling picture (16-bit
// arithmetic, the brick offset applied per tile row or column crossed), else clamped to its edge.
void wrap_picture_point(const picture& p, int16_t& h, int16_t& v);

// The member a plane code addresses (0 colour, 1 second, 3 fourth, 4 third member), or null.
IPictureDatabase* sampled_plane(const picture& p, int16_t code);

// Point access to one plane by its code (0 colour, 1 second, 3 fourth, 4 third member; any other
// code reads 0 and writes nothing), at a wrapped or clamped position. get_plane_pixel reads a
// plane-3 value of 0 (no wet paint) as all ones; get_plane_value reads it as it is.
uint32_t get_plane_value(const picture* p, int16_t plane, int16_t h, int16_t v);
uint32_t get_plane_pixel(const picture* p, int16_t plane, int16_t h, int16_t v);
uint32_t get_picture_pixel(const picture* p, int16_t h, int16_t v);
// Writes one value straight into its tile (no undo, no redraw: the caller accounts for those).
void put_plane_pixel(picture* p, int16_t plane, int16_t h, int16_t v, uint32_t value);
// Below one and a half pixels (size in 16.16) the point value; else the mean of the point and the
// four points half the size away: colour bytes rounded ((sum + 3) / 5, top byte 0), depth (the
// low 16 bits) truncated.
uint32_t sample_color_area(const picture* p, int16_t h, int16_t v, int32_t size);
uint32_t sample_depth_area(const picture* p, int16_t h, int16_t v, int32_t size);
// The saved colour of the picture's newest undo record at (h, v), clamped into the picture
// (negative coordinates give 0, no wrapping).
uint32_t get_undo_copy_pixel(const picture* p, int16_t h, int16_t v);

// Brings a 16.16 position into the picture in place: wrapped for a tiling picture, else
// clamped one 1/65536 step inside the far edges. Without bounds the picture's own size and
// brick offset; with bounds (right and bottom excluded) those bounds and the given offset
// (16.16).
void wrap_picture_position(const picture* p, int32_t* h, int32_t* v, const LongRect* bounds,
                           int32_t brick_offset);

// The two-by-two block around (h, v) of a plane (codes 0, 1, 3, 4; others read nothing): the
// upper row holds row r, columns c and c + 1, the lower row row r + 1. The 15-bit weights are
// the fractions of the position after the half-pixel offset. Near the far edges of a picture that
// does not tile the block is held inside, so that it always holds four pixels of the picture
// (the image pyramid averages it); the complete samplers below give the last column and row
// whole instead.
void fetch_bilinear_quad(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t upper[2],
                         uint32_t lower[2], uint16_t* weight_h, uint16_t* weight_v,
                         const LongRect* bounds, int32_t brick_offset);
// The block that a bilinear sample interpolates, as fetch_bilinear_quad without bounds, except
// that on and past the centre of a picture's last column (row) that pixel stands alone with
// weight 0 and repeats in place of its missing neighbour, as the first one does before its
// centre: the composited samplers and the plug-ins' samples interpolate it, so that a sample
// there gives the last pixel whole. False when nothing could be read.
bool fetch_sample_quad(const picture* p, int16_t plane, int32_t h, int32_t v, uint32_t upper[2], uint32_t lower[2],
                       uint16_t* weight_h, uint16_t* weight_v);
// A 16.16 position held between the centres of the first and last pixels of a picture that does
// not tile (a tiling picture's is left alone). A walk of the layers over a document's quad
// samples them here, so that their pixels are those over the document pixels the quad holds even
// where a layer reaches past the document's edge.
void hold_on_pixel_centres(const picture& p, int32_t& h, int32_t& v);

// The document pixels of the quad that fetch_sample_quad gives at a 16.16 position: columns
// column[0] and column[1] of rows row[0] and row[1], unwrapped. Where the document's last column
// (row) stands alone it fills both places, as in the fetched quad.
struct QuadPixels {
  int32_t column[2], row[2];
};
QuadPixels sample_quad_pixels(const picture& document, int32_t h, int32_t v);
// Whether any of the quad's pixels lies inside the rectangle (document coordinates).
bool quad_meets(const ShortRect& r, const QuadPixels& pixels);

// The pixels of a layer that lie over a quad's document pixels. Only the columns first_column to
// last_column and the rows first_row to last_row (quad indices 0 and 1) lie under the layer;
// the layer has no pixel over the rest, which keep what lies below: were the layer's own quad
// combined whole, its first pixel would land on the document pixel outside its near edge and its
// last repeat over the one outside its far edge.
struct LayerQuad {
  uint32_t upper[2] = {}, lower[2] = {};
  int first_column = 0, last_column = -1, first_row = 0, last_row = -1;
  bool covers() const { return first_column <= last_column && first_row <= last_row; }
};
// The layer's pixels of a plane (codes as fetch_sample_quad) over the quad, for the document
// pixels inside both the item's bounds and the layer's own extent.
LayerQuad fetch_layer_quad(const picture& layer, int16_t plane, const ShortRect& bounds, const QuadPixels& pixels);
// Calls combine(destination, source, count, row) for each row of the quad the layer covers,
// with the covered run of that row.
template <typename Combine>
void combine_layer_quad(const LayerQuad& q, uint32_t upper[2], uint32_t lower[2], Combine&& combine) {
  const auto count = static_cast<int16_t>(q.last_column - q.first_column + 1);
  for (int row = q.first_row; row <= q.last_row; ++row) {
    uint32_t* destination = row == 0 ? upper : lower;
    const uint32_t* source = row == 0 ? q.upper : q.lower;
    combine(destination + q.first_column, source + q.first_column, count, row);
  }
}
// All four bytes interpolated, each column vertically, then the two horizontally.
uint32_t interpolate_quad(const uint32_t upper[2], const uint32_t lower[2], uint16_t weight_h,
                          uint16_t weight_v);
// The bilinear sample of the colour plane at (h, v); 0 when the plane is absent.
uint32_t sample_picture_bilinear(const picture* p, int32_t h, int32_t v);
// The same sample read through the colour plane's row reads, for callers whose tiles another
// reader may be holding.
uint32_t sample_picture_bilinear_rows(const picture* p, int32_t h, int32_t v);
// The bilinear sample of the colour plane in the format of its data type: signed integers,
// floats (as their bits), three 10-bit channels, or red, green and blue bytes with the top byte 0
// for pixels.
uint32_t sample_database_bilinear(const picture* p, int32_t h, int32_t v);
// The bilinear sample of plane 1, 3 or 4 (codes as fetch_sample_quad), mixed by the data type of
// the picture's depth plane: all four bytes for pixels (and for a picture without depth), three
// 10-bit channels, a rounded signed integer or a float (as its bits); 0 when the plane is absent.
uint32_t sample_plane_bilinear(const picture* p, int16_t plane, int32_t h, int32_t v);

// Colour sixteen times over (0 to 4080) in the order red, green, blue, top byte.
struct TwelveBitColor {
  int16_t red, green, blue, top;
};
// Red, green and blue sixteen times over, rounded, every pixel lending its colour; no top byte.
void sample_picture_channels(const picture* p, int32_t h, int32_t v, int16_t out[3]);
// The four channels of a picture whose top byte is its transparency: fully transparent pixels
// lend no colour, the top byte is interpolated between all four.
void sample_layer_channels(const picture* p, int32_t h, int32_t v, TwelveBitColor* out);
// Rounded, keeping empty pixels out of the colour when the layer asks for it; unwritten when
// the colour plane cannot be read.
void sample_color_bilinear_12bit(const picture* p, int32_t h, int32_t v, TwelveBitColor* out);
// Red, green and blue only, truncated, never minding transparency.
void sample_color_bilinear_12bit_truncated(const picture* p, int32_t h, int32_t v, int16_t out[3]);
// Eight-bit channels, empty pixels always kept out of the colour.
uint32_t sample_color_bilinear_transparent(const picture* p, int32_t h, int32_t v);
// The saved colour copy of the newest undo record, clamped to the picture (never wrapped).
uint32_t sample_undo_copy_bilinear(const picture* p, int32_t h, int32_t v);

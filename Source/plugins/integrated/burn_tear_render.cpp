// The render of the burn, tear and bevel layers: the outline of the layer's source picture is
// found on the lattice between its pixels, traced contour by contour, and each contour is either
// scorched or torn by stamping a flame kernel along it (the stamps sized by a random midpoint
// displacement, so renders of one record differ), or turned into a distance field that is
// profiled and lit.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/dialogs/alerts.h"
#include "app/values/random_numbers.h"
#include "plugins/integrated/burn_tear_layer.h"
#include "plugins/integrated/floater_host_calls.h"
#include "tbx_cursor.h"

namespace BurnAndTear {

namespace {

constexpr float kFraction = 1.0f / 65536.0f;
// With interior edges on, the outline scan stops after this many contours, so a speckled picture
// cannot stretch one render without limit. Outlines found beyond the cap keep their untouched
// edge.
constexpr int32_t kMostContours = 1000;
// The low bits of an edge code. The start bit marks a vertex that the walk reaches heading right,
// and tracing clears it; the two turn bits stay, because later walks over the same contour still
// need them.
constexpr uint8_t kStartBit = 4;
constexpr uint8_t kLeftTurn = 2;
constexpr uint8_t kRightTurn = 1;
constexpr uint32_t kTransparent = 0xFF000000;

// Both tables hold one value per whole degree and must be filled by build_trig_tables before a
// render or an angle lookup. The extra entry at 360 keeps mirrored writes such as 360 - d in range
// when d is 0.
float sinTable[361];
float cosTable[361];

float fraction(int32_t v) { return static_cast<float>(v) * kFraction; }
// Rounds to the nearest degree: 45.5 degrees is 0x2D8000, and adding 0x8000 before the shift gives
// 46.
int32_t whole_degrees(int32_t v) { return (v + 0x8000) >> 16; }
// The remainder of a negative number is negative in C++, so 360 is added and the remainder taken
// again: -30 becomes 330, a valid table index.
int32_t normalised(int32_t degrees) { return ((degrees % 360) + 360) % 360; }

// Everything one render works with; the tables and values stay until the next render.
struct RenderState {
  cruiser_plugin* layer = nullptr;
  int32_t kind = 0;
  // The grid is counted in pixels. For a bevel it is larger than the record's rows and columns by
  // the outside part, so buffer sizes and loops must use these values and not the record's.
  int16_t gridRows = 0, gridColumns = 0;
  float bevelWidthPx = 0, invRadius = 0, marginPx = 0, jagged = 0, strength = 0;
  int32_t directionDeg = 0;
  int32_t rimSlopeDeg = 0, cliffWallSlopeDeg = 0, cliffBaseSlopeDeg = 0, lightHeightDeg = 0;
  float windStrength = 0;
  float outside = 0, outsideWidth = 0, reach = 0, shine = 0, scatter = 0, scatterSpread = 0;
  int32_t blurRadius = 0;
  float holeRadius = 1, minDepth = 0, invKernelHalf = 1;
  int32_t kernelHalf = 0, kernelSize = 1;
  float light[3] = {0, 0, 1};
  BevelProfile profile;
  int16_t reflectionRows = 0, reflectionColumns = 0;
  float reflectionShare = 0;

  uint32_t* pixels = nullptr;
  // Not a block of its own: it points one row into the pixels block, so writing the field destroys
  // the pixels from row 1 on. See allocate_render_buffers for why the compositing can share the
  // memory.
  float* field = nullptr;
  uint8_t* edgeCodes = nullptr;
  float* heights = nullptr;
  float* lineBuffer = nullptr;
  float* kernel = nullptr;
  uint8_t* grain = nullptr;
  uint32_t* reflectionImage = nullptr;
};

RenderState rs;

const FloaterPluginGlobals& suites() { return frame().suites; }

// Edge codes and heights belong to pixel corners, so a line of them has one entry more than a line
// of pixels. Vertex (x, y) is the top-left corner of pixel (x, y).
int32_t vertex_columns() { return rs.gridColumns + 1; }
uint8_t& code_at(int32_t x, int32_t y) { return rs.edgeCodes[y * vertex_columns() + x]; }
float& height_at(int32_t x, int32_t y) { return rs.heights[y * vertex_columns() + x]; }
// Positions off the grid read as transparent, so a shape that touches the picture's border still
// gets an outline there, and callers may ask for neighbours without range checks.
uint32_t pixel_at(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= rs.gridColumns || y >= rs.gridRows) return kTransparent;
  return rs.pixels[y * rs.gridColumns + x];
}
// The top byte holds transparency, not opacity: 0 is opaque and 0xFF is clear. A pixel that is
// only partly clear, even at 0xFE, counts as inside.
bool inside(int32_t x, int32_t y) { return (pixel_at(x, y) >> 24) != 0xFF; }
float opacity(int32_t x, int32_t y) { return 1.0f - static_cast<float>(pixel_at(x, y) >> 24) / 255.0f; }

// Turns the record's fixed-point settings into pixels and whole degrees. It has to run before the
// layer is grown and the buffers are allocated, since both take their sizes from the grid and
// kernel values set here.
void prepare_render_values(const BurnAndTearParams& r) {
  rs.kind = r.kind;
  // Widths are fractions of the layer's size: a width of 0x2000 (0.125) on a size of 160 gives 20
  // pixels.
  rs.bevelWidthPx = fraction(r.width) * r.size;
  // A width of zero gives 0 here instead of a division by zero; the bevel profile is then asked
  // for fraction 0 everywhere and the relief comes out flat.
  rs.invRadius = rs.bevelWidthPx > 0 ? 1.0f / rs.bevelWidthPx : 0.0f;
  rs.marginPx = r.size * fraction(r.margin);
  rs.jagged = fraction(r.jaggedness);
  rs.strength = fraction(r.strength);
  rs.directionDeg = whole_degrees(r.direction);
  rs.outside = fraction(r.outsidePortion);
  rs.rimSlopeDeg = whole_degrees(r.rimSlope);
  rs.cliffWallSlopeDeg = whole_degrees(r.cliffWallSlope);
  rs.cliffBaseSlopeDeg = whole_degrees(r.cliffBaseSlope);
  rs.lightHeightDeg = whole_degrees(r.lightHeight);
  rs.blurRadius = static_cast<int32_t>(rs.bevelWidthPx * 0.5f * fraction(r.smoothing) + 0.5f);
  rs.scatter = fraction(r.scatter);
  // The hole has a radius of at least one pixel, which also keeps kernelHalf at 1 or more. With a
  // margin of 8 pixels, strength 0.5 and a width of 20, the hole radius is 4, the smallest depth
  // 6, kernelHalf 24 and the kernel 49 cells across.
  rs.holeRadius = std::max(1.0f, rs.marginPx * rs.strength);
  rs.minDepth = (rs.holeRadius + rs.bevelWidthPx) * 0.5f * rs.strength;
  rs.kernelHalf = static_cast<int32_t>(rs.holeRadius + rs.bevelWidthPx);
  rs.invKernelHalf = rs.kernelHalf > 0 ? 1.0f / static_cast<float>(rs.kernelHalf) : 1.0f;
  rs.kernelSize = 2 * rs.kernelHalf + 1;
  rs.gridRows = r.rows;
  rs.gridColumns = r.columns;
  if (r.kind != kBevelWorld) return;
  // The outside part is added on both sides, hence the 2. A bevel 20 pixels wide with a quarter
  // outside adds 10 pixels to each dimension, leaves 5 outside the outline and 15 inside, and gets
  // a reach of 16.
  const float pad = 2.0f * rs.bevelWidthPx * rs.outside;
  rs.gridRows = static_cast<int16_t>(r.rows + pad);
  rs.gridColumns = static_cast<int16_t>(pad + r.columns);
  rs.outsideWidth = rs.outside * rs.bevelWidthPx;
  rs.reach = std::max(rs.outsideWidth, rs.bevelWidthPx - rs.outsideWidth) + 1.0f;
  rs.shine = fraction(r.shine);
  rs.scatterSpread = (1.0f - rs.scatter) * 10.0f;
  const int32_t height = normalised(rs.lightHeightDeg);
  const int32_t direction = normalised(rs.directionDeg);
  rs.light[2] = sinTable[height];
  rs.light[0] = cosTable[direction] * cosTable[height];
  rs.light[1] = sinTable[direction] * cosTable[height];
  rs.profile = bevel_profile_coefficients(r);
  rs.reflectionShare = fraction(r.reflection);
}

void free_render_buffers() {
  // The field is left out of the list because it lies inside the pixels block, and disposing of it
  // would free that memory twice. Clearing the pointers afterwards makes a second call harmless
  // and lets the next render tell which optional buffers it has.
  const BlockSuite* block = suites().block;
  for (void* b : {static_cast<void*>(rs.pixels), static_cast<void*>(rs.edgeCodes), static_cast<void*>(rs.heights),
                  static_cast<void*>(rs.lineBuffer), static_cast<void*>(rs.kernel), static_cast<void*>(rs.grain),
                  static_cast<void*>(rs.reflectionImage)})
    if (b) block->kmwDisposeBlock(b);
  rs.pixels = nullptr, rs.field = nullptr, rs.edgeCodes = nullptr, rs.heights = nullptr, rs.lineBuffer = nullptr;
  rs.kernel = nullptr, rs.grain = nullptr, rs.reflectionImage = nullptr;
}

// Sizes depend on the values from prepare_render_values and, for a reflection, on the reflection
// size the render sets just before. On failure nothing stays allocated.
int32_t allocate_render_buffers(const BurnAndTearParams& r) {
  const int64_t cells = static_cast<int64_t>(rs.gridRows) * rs.gridColumns;
  const int64_t vertices = static_cast<int64_t>(rs.gridRows + 1) * (rs.gridColumns + 1);
  const bool bevel = r.kind == kBevelWorld;
  struct Want {
    void** into;
    int64_t bytes;
  } wants[] = {
      {reinterpret_cast<void**>(&rs.pixels), (cells + rs.gridColumns) * 4},
      {reinterpret_cast<void**>(&rs.edgeCodes), vertices},
      {reinterpret_cast<void**>(&rs.heights), bevel ? vertices * 4 : 0},
      {reinterpret_cast<void**>(&rs.lineBuffer), bevel ? std::max(rs.gridRows + 1, rs.gridColumns + 1) * 4 : 0},
      {reinterpret_cast<void**>(&rs.kernel), bevel ? 0 : static_cast<int64_t>(rs.kernelSize) * rs.kernelSize * 4},
      {reinterpret_cast<void**>(&rs.grain), r.paperGrain ? cells : 0},
      {reinterpret_cast<void**>(&rs.reflectionImage),
       bevel && r.reflection > 0 ? static_cast<int64_t>(rs.reflectionRows) * rs.reflectionColumns * 4 : 0},
  };
  int64_t total = 0;
  for (const Want& w : wants) total += w.bytes;
  const BlockSuite* block = suites().block;
  if (total * 11 / 10 > INT32_MAX) return kPluginErrorMemory;
  kmwReserveMemory(block, static_cast<int32_t>(total * 11 / 10));
  for (const Want& w : wants) {
    // Buffers this kind does not need keep their null pointer, which later steps test for the
    // grain and the reflection picture.
    if (w.bytes == 0) continue;
    const int32_t result = w.bytes > INT32_MAX ? kPluginErrorMemory : block->kmwAllocateBlock(static_cast<int32_t>(w.bytes), w.into);
    if (result != 0 || !*w.into) {
      *w.into = nullptr;
      error_alert_text(kMessageList, kFailureItem, nullptr);
      // Blocks allocated earlier in the loop are released here, so the caller has only the layer's
      // picture to restore.
      free_render_buffers();
      return result ? result : kPluginErrorMemory;
    }
  }
  // The field starts one row into the pixels, which is why that block has a spare row. The
  // compositing reads source row y into pixel row y, which covers field row y - 1, already used,
  // while field row y is still intact one row below. This works only when rows are handled from
  // top to bottom.
  rs.field = reinterpret_cast<float*>(rs.pixels + rs.gridColumns);
  return 0;
}

// Row r of the grid from the source picture; rows and columns the source lacks are transparent.
// A bevel's outside part is no padding of the grid's own: the layer's resize grew the source
// with the layer, so the grid and the source share their top-left corner.
int32_t read_source_row(picture* source, int32_t r, uint32_t* into) {
  // Filling the row first means that a source narrower or shorter than the grid leaves clear
  // pixels behind. A row below the source's end is therefore a success, not an error.
  std::fill(into, into + rs.gridColumns, kTransparent);
  int16_t height = 0, width = 0;
  suites().picture->kmwGetPictureSize(source, &height, &width);
  if (r >= height) return 0;
  return suites().picture->kmwGetPlaneRow(source, kPictureSuiteColour, static_cast<int16_t>(r), 0,
                                          std::min<int16_t>(rs.gridColumns, width), into);
}

// Gives each vertex a code from the four pixels around it. It needs the source in the pixel
// buffer, so it must run before the field is cleared, since that overwrites the same memory.
void build_edge_codes() {
  for (int32_t y = rs.gridRows; y >= 0; --y) {
    for (int32_t x = rs.gridColumns; x >= 0; --x) {
      const bool ul = inside(x - 1, y - 1), ur = inside(x, y - 1), dl = inside(x - 1, y), dr = inside(x, y);
      const int n = ul + ur + dl + dr;
      uint8_t code = 0;
      if (n != 0 && n != 4) {
        // All outline vertices share the bits of 0xF8. The start bit in 0xFC is added where the
        // pixel above left is inside and the one below left is not, which is where a walk with the
        // inside on its left arrives heading right.
        code = ul && !dl ? 0xFC : 0xF8;
        // One inside pixel is a protruding corner and turns the walk left; three make a notch and
        // turn it right. Two inside pixels touching only diagonally also turn right, which carries
        // the walk across to the other pixel and joins the two into one shape.
        if (n == 1)
          code |= kLeftTurn;
        else if (n == 3 || ur == dl)
          code |= kRightTurn;
      }
      code_at(x, y) = code;
    }
  }
}

// Directions are right, up, left and down, with y growing downwards. Adding 1 is therefore a left
// turn, and adding 3 modulo 4 a right turn.
constexpr int32_t kStepX[4] = {1, 0, -1, 0};
constexpr int32_t kStepY[4] = {0, -1, 0, 1};

// A walker on a contour: turns by the code of its vertex, then steps.
struct ContourWalk {
  int32_t x, y, direction;
  // The direction held between steps is the one in which the vertex was reached; the turn is
  // applied only on leaving it. A single pixel is circled from its bottom-right corner in four
  // steps: up, left, down, right.
  void step() {
    const uint8_t code = code_at(x, y);
    if (code & kLeftTurn)
      direction = (direction + 1) & 3;
    else if (code & kRightTurn)
      direction = (direction + 3) & 3;
    x += kStepX[direction];
    y += kStepY[direction];
  }
  void walk(int32_t n) {
    for (int32_t i = 0; i < n; ++i) step();
  }
};

// ---- Burn and Tear ----

void build_flame_kernel(float shape, bool wind) {
  // The kernel is -1 within the hole radius H, then falls from 1 to 0 over the width R: a straight
  // slope over the first part a, then a parabola over the rest b. Shape 1 leaves no parabola and
  // gives a plain ramp.
  const float R = rs.bevelWidthPx, H = rs.holeRadius;
  // c is the value where the two parts meet, chosen so that their slopes agree as well. With R 20
  // and shape 0.7, a is 14, b is 6 and c is 6/34, about 0.176; both slopes are then 2/34 at the
  // joint.
  const float a = shape * R, b = R - a, c = b / (2 * R - b);
  const float slope1 = a > 0 ? (1 - c) / a : 0;
  const float slope2 = b > 0 ? c / (b * b) : 0;
  float wx = 0, wy = 0;
  if (wind && rs.windStrength >= 0) {
    const int32_t d = normalised(rs.directionDeg);
    wx = rs.windStrength * cosTable[d];
    wy = rs.windStrength * sinTable[d];
  }
  for (int32_t i = 0; i < rs.kernelSize; ++i) {
    for (int32_t j = 0; j < rs.kernelSize; ++j) {
      // The half pixel keeps u and v off zero, so the divisions by dist below have a nonzero
      // divisor even in the middle cell.
      const float u = j + 0.5f - rs.kernelHalf, v = i + 0.5f - rs.kernelHalf;
      const float dist = fast_hypot(u, v), e = dist - H;
      float value = 0;
      if (e <= 0 && H > 0) {
        value = -1;
      } else if (e < R) {
        // w is above 1 downwind and below 1 upwind; v is negated because rows run downwards while
        // the wind's angle runs upwards.
        const float w = (u * wx - v * wy) / dist + 1;
        // f pulls a cell nearer to the hole, and more so downwind, so the flame reaches further
        // that way. The pull vanishes at e = 0 and e = R, which keeps the rim of the hole and the
        // outer end of the flame in place.
        const float f = 1 - (w * w * e / (4 * dist)) * (1 - e * e / (R * R));
        const float e2 = fast_hypot(u * f, v * f) - H - a;
        if (e2 <= 0 && a > 0)
          value = c - e2 * slope1;
        else
          value = e2 >= b ? 0 : slope2 * (b - e2) * (b - e2);
      }
      rs.kernel[i * rs.kernelSize + j] = value;
    }
  }
}

// Used for a width of zero, where there is no ramp around the hole: cells are either eaten away or
// untouched.
void build_hole_kernel() {
  for (int32_t i = 0; i < rs.kernelSize; ++i)
    for (int32_t j = 0; j < rs.kernelSize; ++j) {
      const float u = j + 0.5f - rs.kernelHalf, v = i + 0.5f - rs.kernelHalf;
      rs.kernel[i * rs.kernelSize + j] = fast_hypot(u, v) - rs.holeRadius <= 0 ? -1.0f : 0.0f;
    }
}

// Draws the kernel scaled down to the given half size by picking the nearest cell. With kernelHalf
// 24 and size 12, dy from -12 to 12 picks kernel rows 0 to 48 in steps of two. Size 0 marks one
// pixel from the middle cell.
void stamp_kernel(int32_t size, int32_t cx, int32_t cy) {
  if (size < 0) return;
  for (int32_t dy = -size; dy <= size; ++dy) {
    const int32_t y = cy + dy;
    if (y < 0 || y >= rs.gridRows) continue;
    const int32_t ki = size == 0 ? rs.kernelHalf : rs.kernelHalf + dy * rs.kernelHalf / size;
    for (int32_t dx = -size; dx <= size; ++dx) {
      const int32_t x = cx + dx;
      if (x < 0 || x >= rs.gridColumns) continue;
      const int32_t kj = size == 0 ? rs.kernelHalf : rs.kernelHalf + dx * rs.kernelHalf / size;
      const float sample = rs.kernel[ki * rs.kernelSize + kj];
      float& f = rs.field[y * rs.gridColumns + x];
      // Stamps merge by maximum and do not add up, and a hole stays a hole whatever lands on it
      // later. The result does not depend on the order of the stamps.
      f = (f < 0 || sample < 0) ? -1.0f : std::max(f, sample);
    }
  }
}

// For a 16-bit draw from 0 to 65535 the share runs from 0.25 to just under 0.75. Both halves of a
// split are thus clearly shorter than the whole, which is what ends the recursions below.
float random_split() { return static_cast<float>(random16()) / 131072.0f + 0.25f; }

// Picks the depth at a split point. It may differ from each end by at most the jaggedness times
// the distance to that end, within the smallest depth and the kernel's half size.
float choose_depth(float d0, float d1, float first, float second) {
  const float lo = std::max({d0 - rs.jagged * first, d1 - rs.jagged * second, rs.minDepth});
  const float hi = std::min({d0 + rs.jagged * first, d1 + rs.jagged * second, static_cast<float>(rs.kernelHalf)});
  // Pulls the random choice back towards half of kernelHalf: with kernelHalf 24 and both ends at
  // 18 the pull is -1.5, which favours a smaller depth, and at 12 and 12 it is zero.
  const float pull = (1 - (d0 + d1) * rs.invKernelHalf) * 3;
  const float t = std::clamp((random16() * 3.0f / 65536.0f - 1 + pull) * rs.jagged + 0.5f, 0.0f, 1.0f);
  // lo may be greater than hi, and the mix still lands between them. With jaggedness 0 and ends 8
  // and 12, lo is 12, hi is 8, t is 0.5 and the depth is 10.
  return lo + t * (hi - lo);
}

// Splits the straight line of the tongue until pieces are at most 3 pixels long and stamps only
// the far end of each. The root needs no stamp here, because the edge segment starting there has
// made its own.
void burn_tongue_segment(float x0, float y0, float d0, float x1, float y1, float d1, float n) {
  if (n > 3) {
    const float f = random_split();
    const float xm = x0 + (x1 - x0) * f, ym = y0 + (y1 - y0) * f;
    const float dm = choose_depth(d0, d1, n * f, n * (1 - f));
    burn_tongue_segment(x0, y0, d0, xm, ym, dm, n * f);
    burn_tongue_segment(xm, ym, dm, x1, y1, d1, n * (1 - f));
    return;
  }
  if (d1 > 0.25f) stamp_kernel(static_cast<int32_t>(d1 + 0.5f), static_cast<int32_t>(std::floor(x1)), static_cast<int32_t>(std::floor(y1)));
}

// A tongue of flame leaves the edge where a segment was split (on the outline: the middle of the
// chord can lie deep inside the shape), only outwards: the walk keeps the inside on its left, so
// the outward normal of a chord (dx, dy) is (-dy, dx).
constexpr float kOutwardThreshold = 0.3f;

void maybe_tongue(int32_t sx, int32_t sy, int32_t ex, int32_t ey, int32_t mx, int32_t my, float dm) {
  const float cx = static_cast<float>(ex - sx), cy = static_cast<float>(ey - sy);
  const float chord = fast_hypot(cx, cy);
  // Short chords grow no tongue. The test also covers a whole closed contour, whose start and end
  // coincide, and so avoids dividing by a zero chord below.
  if (chord <= 3) return;
  float length = rs.jagged * dm * rs.strength;
  const int32_t angle = random16() % 360;
  const float ux = cosTable[angle], uy = sinTable[angle];
  // With the threshold of 0.3 a random direction passes only if it lies within about 72 degrees of
  // the outward normal, so some splits grow no tongue.
  if ((-cy * ux + cx * uy) / chord <= kOutwardThreshold) return;
  // Jaggedness enters the length twice. With depth 16, strength 1 and jaggedness 0.5, the first
  // product is 8 and the random factor of 0.25 to 0.5 leaves 2 to 4 pixels.
  length *= (random_split() + 0.25f) * rs.jagged;
  // The tip is thinner than the root by at most one pixel of depth per pixel of length. A root of
  // 16 with length 10 gives a tip between 6 and 8; with length 4 both bounds are 12.
  const float lo = std::max(0.3f * dm, dm - length);
  const float hi = std::max(0.5f * dm, lo);
  const float depth = lo + (hi - lo) * (static_cast<float>(random16()) / 65536.0f);
  const float tx = static_cast<float>(mx) + length * ux, ty = static_cast<float>(my) + length * uy;
  if (length <= 3) {
    if (depth > 0.25f) stamp_kernel(static_cast<int32_t>(depth + 0.5f), static_cast<int32_t>(std::floor(tx)), static_cast<int32_t>(std::floor(ty)));
    return;
  }
  burn_tongue_segment(static_cast<float>(mx), static_cast<float>(my), dm, tx, ty, depth, length);
}

// Stamps the start of a stretch of n steps and splits the stretch until it is shorter than 5. The
// walker is shared by reference, so the recursion must visit the halves in order and leaves it
// exactly n steps further on. The end is not stamped, as the next stretch starts there.
void burn_edge_segment(ContourWalk& at, int32_t n, float d0, float d1) {
  if (d0 > 0.5f) stamp_kernel(static_cast<int32_t>(d0 + 0.5f), at.x, at.y);
  if (n < 5) {
    at.walk(n);
    return;
  }
  const float f = random_split();
  const int32_t first = static_cast<int32_t>(n * f);
  const float dm = choose_depth(d0, d1, n * f, n * (1 - f));
  // The walker moves during the recursion, so the start and the split point are copied before it
  // goes on. The tongue has to wait until both halves are done, since its chord needs the end
  // point.
  const int32_t sx = at.x, sy = at.y;
  burn_edge_segment(at, first, d0, dm);
  const int32_t mx = at.x, my = at.y;
  burn_edge_segment(at, n - first, dm, d1);
  maybe_tongue(sx, sy, at.x, at.y, mx, my, dm);
}

void burn_contour(int32_t x, int32_t y, int32_t length) {
  ContourWalk at{x, y, 0};
  // Starts at a random place on the contour, so that the first splits do not always hang on the
  // corner the scan happened to find.
  at.walk(static_cast<int32_t>(static_cast<float>(random16()) / 65536.0f * length));
  const float depth = 0.5f * rs.kernelHalf;
  // Both ends get the same depth because they are the same vertex; different values would leave a
  // step where the contour closes.
  burn_edge_segment(at, length, depth, depth);
}

// Without a grain buffer the grain is full everywhere, which changes nothing.
void read_grain_row_factor(int32_t x, int32_t y, float& grain) {
  grain = rs.grain ? static_cast<float>(rs.grain[y * rs.gridColumns + x]) : 255.0f;
}

float field_maximum() {
  // Starting from 0 skips the -1 marks of holes. A field with nothing but holes therefore has a
  // maximum of 0, and the compositing has to cope with that.
  float m = 0;
  const int64_t n = static_cast<int64_t>(rs.gridRows) * rs.gridColumns;
  for (int64_t i = 0; i < n; ++i) m = std::max(m, rs.field[i]);
  return m;
}

uint32_t scale_channel(uint32_t channel, float factor) {
  return static_cast<uint32_t>(std::clamp(channel * factor + 0.5f, 0.0f, 255.0f));
}

int32_t composite_burn(const BurnAndTearParams& r, picture* source) {
  const float fmax = field_maximum();
  // T is where the picture is burnt through and T60 where the scorch colour is fully reached.
  // Without a margin, T falls from 0.9 of the maximum at strength 0 to 0.3 at strength 1, so
  // stronger burns char a broader band.
  const float T = r.margin > 0 ? fmax * 0.9f : fmax * (1.5f - rs.strength) * 0.6f, T60 = 0.6f * T;
  const float c[3] = {r.color.red / 65535.0f, r.color.green / 65535.0f, r.color.blue / 65535.0f};
  for (int32_t y = 0; y < rs.gridRows; ++y) {
    uint32_t* row = rs.pixels + y * rs.gridColumns;
    // The source is read again row by row because the field has overwritten the pixels loaded at
    // the start of the render.
    if (const int32_t result = read_source_row(source, y, row)) return result;
    for (int32_t x = 0; x < rs.gridColumns; ++x) {
      float v = rs.field[y * rs.gridColumns + x];
      if ((row[x] >> 24) == 0xFF || v == 0) continue;
      // Holes count as the hottest spot. With a kernel of holes only, fmax and T are both 0, so v
      // becomes 0 and still passes the test against T.
      if (v < 0) v = fmax;
      if (r.paperGrain && fmax > 0) {
        float g = 255;
        read_grain_row_factor(x, y, g);
        const float left = 1 - v / fmax;
        // Dark grain raises the heat, most where the field is weak and not at all at its maximum.
        // At half the maximum with grain 0 the factor is about 1.375, which makes the burnt rim
        // follow the paper's texture.
        v *= (255 - g) * 0.00392f * 1.5f * left * left + 1;
      }
      if (v >= T) {
        // With a margin the pixel is eaten away by making it fully clear. Without one it turns to
        // 0, which is opaque black because the top byte counts transparency.
        row[x] = r.margin > 0 ? (row[x] | kTransparent) : 0;
        continue;
      }
      uint32_t channels[3] = {(row[x] >> 16) & 0xFF, (row[x] >> 8) & 0xFF, row[x] & 0xFF};
      for (int k = 0; k < 3; ++k) {
        // The factor falls from 1 to the scorch colour at T60, then on to 0 at T. With T 1 and a
        // colour of 0.2, a heat of 0.3 gives 0.6, 0.6 gives 0.2 and 0.8 gives 0.1.
        const float factor = v >= T60 ? c[k] * (T - v) / (T - T60) : 1 - (1 - c[k]) * v / T60;
        channels[k] = scale_channel(channels[k], factor);
      }
      row[x] = (row[x] & 0xFF000000) | channels[0] << 16 | channels[1] << 8 | channels[2];
    }
  }
  return 0;
}

int32_t composite_tear(const BurnAndTearParams& r, picture* source) {
  const float fmax = field_maximum();
  // Takes 16-bit channels to 8 bits. The full value 65535 gives just under 256 and truncates to
  // 255, so no channel spills into the next.
  const uint32_t colour = static_cast<uint32_t>(r.color.red * 0.0039063f) << 16 |
                          static_cast<uint32_t>(r.color.green * 0.0039063f) << 8 |
                          static_cast<uint32_t>(r.color.blue * 0.0039063f);
  const float k = fmax > 0 ? rs.strength / fmax : 0;
  const float tornAt = 0.8f * fmax;
  // Without a paper colour the threshold is 1. Pixels that get that far have moved by at most 0.8
  // of the strength, so for a strength up to 1 they keep their own colour.
  const float colourAt = r.tearColor ? rs.strength * 0.4f * fmax * 0.8f : 1.0f;
  for (int32_t y = 0; y < rs.gridRows; ++y) {
    uint32_t* row = rs.pixels + y * rs.gridColumns;
    if (const int32_t result = read_source_row(source, y, row)) return result;
    for (int32_t x = 0; x < rs.gridColumns; ++x) {
      float v = rs.field[y * rs.gridColumns + x];
      const uint32_t t = row[x] >> 24;
      if (t == 0xFF || v == 0) continue;
      if (v < 0) v = fmax;
      float g = 255;
      read_grain_row_factor(x, y, g);
      v += (255 - g) * 0.00392f * rs.strength * v;
      if (v > tornAt) {
        row[x] |= kTransparent;
        continue;
      }
      const float moved = v * k;
      const uint64_t share = static_cast<uint64_t>(std::max(0.0f, moved) * 16777216.0f);
      // Moves the transparency towards 255 by a 24-bit share with rounding. An opaque pixel with a
      // share of one half goes from 0 to 128, and the minimum catches shares above 1.
      const uint32_t nt = std::min<uint32_t>(255, t + static_cast<uint32_t>(((255 - t) * share + 0x800000) >> 24));
      const uint32_t rgb = moved > colourAt ? colour : (row[x] & 0x00FFFFFF);
      row[x] = nt << 24 | rgb;
    }
  }
  return 0;
}

// ---- Bevel World ----

void bevel_stamp(int32_t x, int32_t y, int32_t direction) {
  // Moves the edge point off the lattice according to how opaque the pixels beside it are, so soft
  // edges give a smooth relief, then lowers the squared distance of the vertices around it.
  const uint8_t code = code_at(x, y);
  float px = static_cast<float>(x), py = static_cast<float>(y);
  if (code & (kLeftTurn | kRightTurn)) {
    // The corner pixel lies inside: the only inside one at a left turn, the one diagonal to an
    // outside pixel at a right turn.
    const int32_t cx[4] = {x - 1, x, x - 1, x}, cy[4] = {y - 1, y - 1, y, y};
    // The four pixels are numbered row by row, so 3 - i is the one diagonally across from i.
    int corner = -1;
    for (int i = 0; i < 4 && corner < 0; ++i) {
      if (code & kLeftTurn) {
        if (inside(cx[i], cy[i])) corner = i;
      } else if (!inside(cx[i], cy[i]) && inside(cx[3 - i], cy[3 - i])) {
        corner = 3 - i;
      }
    }
    if (corner >= 0) {
      const float o = opacity(cx[corner], cy[corner]);
      // At an opaque protruding corner the offset is 1 - 0.707, about 0.29, which after the
      // diagonal factor moves the point about 0.2 pixels inwards on each axis. At an opaque notch
      // it is 0 and the point stays on the vertex.
      const float offset = (code & kLeftTurn) ? 1 - std::sqrt(o * 0.5f) : std::sqrt((1 - o) * 0.5f);
      const float diagonal = offset * 0.70710678f;
      px += (cx[corner] == x ? diagonal : -diagonal);
      py += (cy[corner] == y ? diagonal : -diagonal);
    }
  } else {
    // The two pixels on the walk's left (the inside) beside the vertex; the edge point moves in
    // by the part of them that is not covered.
    static constexpr int32_t kA[4][2] = {{-1, -1}, {-1, -1}, {-1, 0}, {0, -1}};
    static constexpr int32_t kB[4][2] = {{0, -1}, {-1, 0}, {0, 0}, {0, 0}};
    static constexpr float kIn[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    // Fully opaque neighbours leave the point where it is; a coverage of 0.5 moves it half a pixel
    // into the shape.
    const float coverage = (opacity(x + kA[direction][0], y + kA[direction][1]) +
                            opacity(x + kB[direction][0], y + kB[direction][1])) * 0.5f;
    px += kIn[direction][0] * (1 - coverage);
    py += kIn[direction][1] * (1 - coverage);
  }
  const int32_t reach = static_cast<int32_t>(std::ceil(rs.reach));
  const int32_t x0 = std::max(0, static_cast<int32_t>(std::floor(px)) - reach);
  const int32_t x1 = std::min<int32_t>(rs.gridColumns, static_cast<int32_t>(std::ceil(px)) + reach);
  const int32_t y0 = std::max(0, static_cast<int32_t>(std::floor(py)) - reach);
  const int32_t y1 = std::min<int32_t>(rs.gridRows, static_cast<int32_t>(std::ceil(py)) + reach);
  for (int32_t vy = y0; vy <= y1; ++vy) {
    const float dy2 = (vy - py) * (vy - py);
    for (int32_t vx = x0; vx <= x1; ++vx) {
      const float d2 = dy2 + (vx - px) * (vx - px);
      float& h = height_at(vx, vy);
      // Keeping squares avoids a root for each vertex of each stamp; signed_distances takes the
      // root once, after the nearest point is known.
      if (d2 < h) h = d2;
    }
  }
}

void bevel_contour(int32_t x, int32_t y, int32_t length) {
  ContourWalk at{x, y, 0};
  for (int32_t i = 0; i < length; ++i) {
    // The stamp comes before the step because it needs the direction in which the vertex was
    // reached. On a straight run that is also the direction of leaving.
    bevel_stamp(at.x, at.y, at.direction);
    at.step();
  }
}

// Turns the squared distances into a distance from the bevel's outer foot: outsideWidth on the
// outline, rising to R inside, falling below 0 far outside. With 5 pixels outside and R 20, a
// vertex 3 pixels inside gets 8 and one 3 pixels outside gets 2.
void signed_distances() {
  const float R = rs.bevelWidthPx;
  for (int32_t y = rs.gridRows; y >= 0; --y) {
    bool previous = false;  // the column right of the vertex, as the vertex before saw it
    for (int32_t x = rs.gridColumns; x >= 0; --x) {
      // A vertex is inside when its four pixels are. The scan runs from right to left, so the
      // right-hand pair has been tested by the vertex before and only the left-hand pair is looked
      // up.
      const bool left = y < rs.gridRows && inside(x - 1, y - 1) && inside(x - 1, y);
      const bool in = left && previous && x < rs.gridColumns;
      previous = left;
      float& h = height_at(x, y);
      const float d = std::sqrt(h);
      h = in ? std::min(rs.outsideWidth + d, R) : rs.outsideWidth - d;
    }
  }
}

// Colours the part of the bevel that lies outside the shape. It needs plain distances, so it has
// to run after signed_distances and before the render replaces them with profile heights.
void outside_fill(const BurnAndTearParams& r) {
  const float B[3] = {r.color.red / 65535.0f, r.color.green / 65535.0f, r.color.blue / 65535.0f};
  for (int32_t y = 0; y < rs.gridRows; ++y) {
    for (int32_t x = 0; x < rs.gridColumns; ++x) {
      const float d = (height_at(x, y) + height_at(x + 1, y) + height_at(x, y + 1) + height_at(x + 1, y + 1)) * 0.25f;
      if (!(d > 0 && rs.outsideWidth > 0 && d < rs.bevelWidthPx)) continue;
      uint32_t& p = rs.pixels[y * rs.gridColumns + x];
      // The first pixel of distance from the outer foot serves as a soft rim: at distance 0.5 the
      // transparency becomes 127, and from 1 on the pixel is opaque.
      const float c = std::clamp(d, 0.0f, 1.0f), t = static_cast<float>(p >> 24) / 255.0f;
      float wB = 0, wP = 0;
      if ((p >> 24) == 0xFF) {
        wB = 1;
      } else if (c < 1) {
        wP = (c - rs.outside) / c;
        wB = std::max(0.0f, rs.outside / c);
      } else {
        wB = t;
        wP = 1 - t;
      }
      const uint32_t channels[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
      uint32_t out = static_cast<uint32_t>((1 - c) * 255.999f) << 24;
      for (int k = 0; k < 3; ++k)
        out |= static_cast<uint32_t>(std::clamp((wB * B[k] + wP * channels[k] / 255.0f) * 255.999f, 0.0f, 255.0f))
               << (16 - 8 * k);
      p = out;
    }
  }
}

void smooth_heights() {
  if (rs.blurRadius < 1) return;
  const int32_t vc = vertex_columns(), vr = rs.gridRows + 1;
  // Blurring along rows and then along columns gives the two-dimensional blur at far less cost.
  // The scratch line is allocated for the longer of the two directions.
  for (int32_t y = 0; y < vr; ++y) tent_blur_line(rs.blurRadius, rs.heights + y * vc, 1, vc, rs.lineBuffer);
  for (int32_t x = 0; x < vc; ++x) tent_blur_line(rs.blurRadius, rs.heights + x, vc, vr, rs.lineBuffer);
}

void light_bevel(const BurnAndTearParams& r) {
  for (int32_t y = 0; y < rs.gridRows; ++y) {
    for (int32_t x = 0; x < rs.gridColumns; ++x) {
      uint32_t& p = rs.pixels[y * rs.gridColumns + x];
      if ((p >> 24) == 0xFF) continue;
      const float h00 = height_at(x, y), h01 = height_at(x + 1, y), h10 = height_at(x, y + 1), h11 = height_at(x + 1, y + 1);
      // The two diagonal differences hold both slopes: half of a + b is the fall to the right,
      // half of a - b the rise downwards. If the left corners are 1 and the right ones 0, a and b
      // are 1 and the normal is (0.707, 0, 0.707), leaning right; ny counts upwards.
      const float a = h10 - h01, b = h00 - h11;
      const float nz = 1.0f / std::sqrt((a * a + b * b) * 0.5f + 1), nx = 0.5f * (a + b) * nz, ny = 0.5f * (a - b) * nz;
      float C[3] = {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f};
      if (rs.reflectionShare > 0 && rs.reflectionImage) {
        // The normal alone selects the spot in the reflection picture: a flat surface sees its
        // middle, and a lean to one side moves towards that border.
        const float u = (nx + 1) * rs.reflectionColumns * 0.5f, v = (1 - ny) * rs.reflectionRows * 0.5f;
        const int32_t iu = static_cast<int32_t>(std::floor(u)), iv = static_cast<int32_t>(std::floor(v));
        const float fu = u - iu, fv = v - iv;
        auto at = [](int32_t cx, int32_t cy) {
          // A normal lying fully sideways, or the neighbour needed for blending, can fall just
          // past the border, so positions wrap around to the other side.
          cx = ((cx % rs.reflectionColumns) + rs.reflectionColumns) % rs.reflectionColumns;
          cy = ((cy % rs.reflectionRows) + rs.reflectionRows) % rs.reflectionRows;
          return rs.reflectionImage[cy * rs.reflectionColumns + cx];
        };
        const uint32_t s[4] = {at(iu, iv), at(iu + 1, iv), at(iu, iv + 1), at(iu + 1, iv + 1)};
        for (int k = 0; k < 3; ++k) {
          const int shift = 16 - 8 * k;
          auto ch = [&](uint32_t q) { return ((q >> shift) & 0xFF) / 255.0f; };
          const float top = ch(s[0]) + (ch(s[1]) - ch(s[0])) * fu, bottom = ch(s[2]) + (ch(s[3]) - ch(s[2])) * fu;
          C[k] = C[k] * (1 - rs.reflectionShare) + (top + (bottom - top) * fv) * rs.reflectionShare;
        }
      }
      float out[3];
      light_point(r, nx, ny, nz, C, out);
      // The lit channels lie between 0 and 1, and 255.999 takes 1 to 255 without reaching 256. The
      // pixel's transparency is kept.
      p = (p & 0xFF000000) | static_cast<uint32_t>(out[0] * 255.999f) << 16 |
          static_cast<uint32_t>(out[1] * 255.999f) << 8 | static_cast<uint32_t>(out[2] * 255.999f);
    }
  }
}

// ---- The walk over the outline ----

int32_t trace_length(int32_t x, int32_t y) {
  // Walks the contour once to count its steps, clearing the start bit at each vertex reached
  // heading right. The first such vertex without its bit is the starting one again, so the walk
  // has closed. The limit stops a walk that would go round forever.
  ContourWalk at{x, y, 0};
  const int64_t limit = static_cast<int64_t>(rs.gridRows + 1) * (rs.gridColumns + 1);
  for (int64_t steps = 0; steps < limit; ++steps) {
    if (at.direction == 0) {
      uint8_t& code = code_at(at.x, at.y);
      if (!(code & kStartBit)) return static_cast<int32_t>(steps);
      code &= static_cast<uint8_t>(~kStartBit);
    }
    at.step();
  }
  return 0;  // never closed
}

void trace_contour(int32_t x, int32_t y) {
  // The length is measured first because the burn splits the contour by number of steps. Measuring
  // also clears the start bits, which keeps the scan from tracing the same contour again.
  const int32_t length = trace_length(x, y);
  if (rs.kind == kBevelWorld)
    bevel_contour(x, y, length);
  else
    burn_contour(x, y, length);
}

void test_pattern() {
  const int32_t cx = rs.gridColumns / 2, cy = rs.gridRows / 2;
  if (rs.kind == kBevelWorld) {
    bevel_stamp(cx, cy, 0);
    return;
  }
  stamp_kernel(static_cast<int32_t>(rs.kernelHalf * rs.jagged + 0.5f), cx, cy);
  auto dash = [](float& f, int32_t i) {
    // The dashes repeat every eight pixels: 0 and 1 are left untouched by the flame, 4 and 5 are
    // cut out, and those between show the stamp.
    if ((i / 2) % 4 == 0) f = 0;
    if ((i / 2) % 4 == 2) f = -1;
  };
  for (int32_t row : {cy - 1, cy})
    if (row >= 0 && row < rs.gridRows)
      for (int32_t i = 0; i < rs.gridColumns; ++i) dash(rs.field[row * rs.gridColumns + i], i);
  for (int32_t column : {cx - 1, cx})
    if (column >= 0 && column < rs.gridColumns)
      for (int32_t i = 0; i < rs.gridRows; ++i) dash(rs.field[i * rs.gridColumns + column], i);
}

void walk_outline(const BurnAndTearParams& r) {
  if (r.testPattern) {
    test_pattern();
    return;
  }
  // With interior edges the scan looks for start bits still set, which finds holes and separate
  // islands too. Without them the first outline vertex from the bottom right will do: it is a
  // bottom-right corner, so a walk heading right may begin there, and the scan ends after that one
  // contour.
  const uint8_t wanted = r.interiorEdges ? 0xFC : 0xF8;
  int32_t contours = 0;
  for (int32_t y = rs.gridRows; y >= 0; --y) {
    for (int32_t x = rs.gridColumns; x >= 0; --x) {
      if ((code_at(x, y) & wanted) != wanted) continue;
      trace_contour(x, y);
      if (!r.interiorEdges || ++contours >= kMostContours) return;
    }
  }
}

void show_busy_cursor() {
  TbxHandle cursor = frame().busy_cursor;
  if (cursor && *cursor) tbx_set_cursor(reinterpret_cast<const TbxCursor*>(*cursor));
}

// The layer grows by the bevel's outside part; the odd pixel goes to the bottom and right.
void grow_layer_for_bevel() {
  ShortRect size{};
  if (suites().floater->kmwGetFloaterSize(rs.layer, &size) != 0) return;
  // Measured against the layer's present size, so rendering again with the same settings finds no
  // difference and does not grow the layer a second time.
  const int32_t dv = rs.gridRows - (size.bottom - size.top), dh = rs.gridColumns - (size.right - size.left);
  if (dv == 0 && dh == 0) return;
  const ShortRect margins{static_cast<int16_t>(dv / 2), static_cast<int16_t>(dh / 2), static_cast<int16_t>(dv - dv / 2),
                          static_cast<int16_t>(dh - dh / 2)};
  kmwResizeFloaterMargins(suites().floater, rs.layer, &margins);
}

}  // namespace

// Steps by one degree using the addition formulas and mirrors each pair into all eight octants.
// Stopping at 45 degrees keeps the rounding error of the repeated product small.
void build_trig_tables() {
  float c = 1, s = 0;
  for (int32_t d = 0; d <= 45; ++d) {
    sinTable[d] = s, sinTable[180 - d] = s, sinTable[180 + d] = -s, sinTable[360 - d] = -s;
    sinTable[90 + d] = c, sinTable[90 - d] = c, sinTable[270 + d] = -c, sinTable[270 - d] = -c;
    cosTable[d] = c, cosTable[360 - d] = c, cosTable[180 - d] = -c, cosTable[180 + d] = -c;
    cosTable[90 - d] = s, cosTable[90 + d] = -s, cosTable[270 - d] = -s, cosTable[270 + d] = s;
    // The new cosine goes to a temporary because the sine on the next line still needs the old
    // one.
    const float nc = 0.9998477f * c - 0.0174524f * s;
    s = 0.9998477f * s + 0.0174524f * c;
    c = nc;
  }
}

float table_sin(int32_t degrees) { return sinTable[normalised(degrees)]; }
float table_cos(int32_t degrees) { return cosTable[normalised(degrees)]; }

// Divides by the larger part, so squaring cannot overflow, then finds the root by Newton steps.
// The first guess is not below the root, so the steps run downwards until they stop improving. For
// 3 and 4, v is 1.5625, g settles near 1.25 and the result is about 5.
float fast_hypot(float a, float b) {
  const float m = std::max(std::fabs(a), std::fabs(b));
  if (m == 0) return 0;
  const float q = std::min(std::fabs(a), std::fabs(b)) / m;
  const float v = 1 + q * q;
  float g = 0.5f * v + 0.5f;
  for (int i = 0; i < 6; ++i) {
    const float next = (v / g + g) * 0.5f;
    if (!(next < g)) break;
    g = next;
  }
  return m * g;
}

int32_t vector_angle_degrees(float x, float y) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  if (ax + ay == 0) return 0;
  const float t = std::min(ax, ay) / std::max(ax, ay);
  // Searches the table for the degree whose tangent matches t, from a rough guess, so few steps
  // are needed. The test after the loops takes the nearer of the two neighbouring degrees.
  int32_t r = std::min(static_cast<int32_t>(40 * t), 90);
  while (r > 0 && t * cosTable[r] <= sinTable[r]) --r;
  while (r < 90 && t * cosTable[r] > sinTable[r]) ++r;
  if (r >= 1 && sinTable[r] - t * cosTable[r] > t * cosTable[r - 1] - sinTable[r - 1]) --r;
  // The search covers 0 to 45 degrees only, and the rest follows by symmetry: (-1, 1) gives 45 and
  // then 135. A tiny negative y beside a positive x can give 360 rather than 0.
  const int32_t a = ay <= ax ? r : 90 - r;
  if (x >= 0 && y >= 0) return a;
  if (x <= 0 && y >= 0) return 180 - a;
  if (x <= 0 && y <= 0) return 180 + a;
  return 360 - a;
}

BevelProfile bevel_profile_coefficients(const BurnAndTearParams& r) {
  BevelProfile p;
  const float K = fraction(r.cliffPortion), h = fraction(r.cliffHeight);
  auto tangent = [](int32_t v) {
    const int32_t d = normalised(whole_degrees(v));
    return sinTable[d] / cosTable[d];
  };
  const float tBase = tangent(r.cliffBaseSlope), tWall = tangent(r.cliffWallSlope), tRim = tangent(r.rimSlope);
  p.portion = K;
  p.c1 = tBase;
  if (K > 0) {
    // The cubic starts at 0 with the base slope and reaches height h at K with the wall slope.
    // With K 0.5, h 0.4, base slope 0 and wall slope 1, c3 is -2.4 and c2 is 2.8, and at 0.5 they
    // give 0.7 - 0.3 = 0.4.
    p.c3 = ((tWall + p.c1) - 2 * h / K) / (K * K);
    p.c2 = (3 * h / K - tWall - 2 * p.c1) / K;
  } else {
    // Without a cliff portion there is nothing to divide by; the profile then jumps to h right at
    // the foot.
    p.c1 = p.c2 = p.c3 = 0;
  }
  if (K >= 1) {
    p.c5 = 0, p.c4 = h;
  } else {
    // The rim begins at h with the rim slope, so it joins the cliff without a step in height, and
    // levels out at fraction 1.
    p.c5 = -0.5f * tRim / (1 - K);
    p.c4 = 0.5f * (1 - K) * tRim + h;
  }
  return p;
}

float bevel_profile(const BevelProfile& p, float e) {
  if (e <= 0) return 0;
  if (e < p.portion) return p.c1 * e + p.c2 * e * e + p.c3 * e * e * e;
  if (e < 1) return p.c4 + p.c5 * (1 - e) * (1 - e);
  return p.c4;
}

void light_point(const BurnAndTearParams& r, float nx, float ny, float nz, const float C[3], float out[3]) {
  // The light is worked out from the record and not from the render state, so a caller needs only
  // the trig tables and no render in progress.
  const int32_t height = normalised(whole_degrees(r.lightHeight)), direction = normalised(whole_degrees(r.direction));
  const float lz = sinTable[height], lx = cosTable[direction] * cosTable[height],
              ly = sinTable[direction] * cosTable[height];
  const float brightness = fraction(r.strength), scatter = fraction(r.scatter), shine = fraction(r.shine);
  const float spread = (1 - scatter) * 10;
  const float d = nz * lz + nx * lx + ny * ly;
  float diffuse = 0, specular = 0;
  if (d > 0) {
    const float dc = std::min(d, 1.0f);
    diffuse = dc * brightness;
    // z is the upward part of the light's mirrored direction, so the highlight peaks where the
    // light is thrown straight at the viewer.
    const float z = std::clamp(2 * dc * nz - lz, 0.0f, 1.0f);
    // The highlight falls off as z drops below 1. With scatter 0.5 the spread is 5, and a z of 0.9
    // halves it. The test guards the case of scatter 0 with z 1, where the denominator is 0.
    const float denominator = (1 - z) * spread + scatter;
    specular = denominator > 0 ? shine * brightness * scatter / denominator : 0;
  }
  const float L[3] = {r.lightColor.red / 65535.0f, r.lightColor.green / 65535.0f, r.lightColor.blue / 65535.0f};
  for (int k = 0; k < 3; ++k) {
    const float cl = C[k] * L[k];
    // Light above 1 mixes the colour towards white instead of multiplying it, so strong light does
    // not clip one channel early: 0.4 under a diffuse light of 1.5 becomes 0.7.
    const float lit = diffuse > 1 ? cl + (1 - cl) * (diffuse - 1) : cl * diffuse;
    const float highlight = specular > 1 ? L[k] + (1 - L[k]) * (specular - 1) : L[k] * specular;
    out[k] = std::clamp(lit + highlight, 0.0f, 1.0f);
  }
}

void tent_blur_line(int32_t radius, float* values, int32_t stride, int32_t count, float* scratch) {
  if (radius <= 0 || count <= 0) return;
  auto pass = [&](int32_t r) {
    // The weights count down from r + 1 in the middle to 1 at both ends and sum to (r + 1)
    // squared; for r 1 they are 1, 2, 1 over 4. Repeating the end values past the line keeps a
    // level line level.
    const float norm = 1.0f / static_cast<float>((r + 1) * (r + 1));
    for (int32_t i = 0; i < count; ++i) {
      float sum = 0;
      for (int32_t k = -r; k <= r; ++k) {
        const int32_t j = std::clamp(i + k, 0, count - 1);
        sum += values[static_cast<int64_t>(j) * stride] * static_cast<float>(r + 1 - std::abs(k));
      }
      // Results go to the scratch line first, since later positions still need the unblurred
      // values.
      scratch[i] = sum * norm;
    }
    for (int32_t i = 0; i < count; ++i) values[static_cast<int64_t>(i) * stride] = scratch[i];
  };
  if (radius == 1) {
    pass(1);
    return;
  }
  // Blurring twice adds the variances, so two passes at about 0.71 of the radius spread roughly as
  // far as one at full radius, with a smoother shape. A radius of 10 runs two passes of 7.
  const int32_t reduced = radius * 71 / 100;
  if (reduced == 0) return;
  pass(reduced);
  pass(reduced);
}

void restore_layer_from_source(cruiser_plugin* layer, const BurnAndTearParams&) {
  const FloaterPluginGlobals& g = suites();
  picture* source = nullptr;
  picture* own = nullptr;
  kmwGetFloaterSourcePicture(g.picture, layer, &source);
  kmwGetFloaterPicture(g.picture, layer, &own);
  if (!source || !own) return;
  ShortRect size{};
  if (g.floater->kmwGetFloaterSize(layer, &size) != 0) return;
  const int16_t rows = static_cast<int16_t>(size.bottom - size.top), columns = static_cast<int16_t>(size.right - size.left);
  if (rows < 1 || columns < 1) return;
  void* block = nullptr;
  if (g.block->kmwAllocateBlock(columns * 4, &block) != 0 || !block) return;
  auto* row = static_cast<uint32_t*>(block);
  // A layer grown by a bevel keeps its source in the middle.
  int16_t sh = 0, sw = 0;
  g.picture->kmwGetPictureSize(source, &sh, &sw);
  // In a layer of 30 rows with a source of 20, top is 5: rows 0 to 4 are cleared and row 5 takes
  // source row 0. A source larger than the layer gives a negative value, which is held at 0 and
  // copies from the top-left corner.
  const int16_t top = static_cast<int16_t>((rows - sh) / 2), left = static_cast<int16_t>((columns - sw) / 2);
  for (int16_t y = 0; y < rows; ++y) {
    std::fill(row, row + columns, kTransparent);
    const int32_t v = y - std::max<int16_t>(0, top);
    if (v >= 0 && v < sh &&
        g.picture->kmwGetPlaneRow(source, kPictureSuiteColour, static_cast<int16_t>(v), 0,
                                  std::min<int16_t>(sw, static_cast<int16_t>(columns - std::max<int16_t>(0, left))),
                                  row + std::max<int16_t>(0, left)) != 0)
      break;
    if (g.picture->kmwPutPlaneRow(own, kPictureSuiteColour, y, 0, columns, row) != 0) break;
  }
  g.block->kmwDisposeBlock(block);
  kmwInvalidateFloaterRect(g.floater, layer, nullptr);
}

int32_t render_burn_tear(cruiser_plugin* layer, BurnAndTearParams& r) {
  rs.layer = layer;
  // Refuses pictures without a row or column or with fewer than four pixels, and shows the
  // unchanged source instead.
  if (std::min(r.rows, r.columns) < 1 || static_cast<int32_t>(r.rows) * r.columns < 4) {
    restore_layer_from_source(layer, r);
    return kPluginErrorCannot;
  }
  prepare_render_values(r);
  rs.windStrength = fraction(r.windStrength);
  const FloaterPluginGlobals& g = suites();
  if (r.kind == kBevelWorld) {
    // Must come before the source is read, because the resize changes the source as well as the
    // layer.
    grow_layer_for_bevel();
    int16_t h = 0, w = 0;
    if (r.reflection > 0) kmwGetArtPictureSize(g.art_material, &h, &w);
    // The reflection is fetched at no more than the grid's size, which limits its memory, and at
    // no less than 2 by 2.
    rs.reflectionRows = std::clamp<int16_t>(h, 2, std::max<int16_t>(2, rs.gridRows));
    rs.reflectionColumns = std::clamp<int16_t>(w, 2, std::max<int16_t>(2, rs.gridColumns));
  }
  if (const int32_t result = allocate_render_buffers(r)) {
    restore_layer_from_source(layer, r);
    return result;
  }
  picture* source = nullptr;
  int32_t result = kmwGetFloaterSourcePicture(g.picture, layer, &source);
  if (result == 0 && !source) result = kPluginErrorCannot;
  for (int32_t y = 0; result == 0 && y < rs.gridRows; ++y) result = read_source_row(source, y, rs.pixels + y * rs.gridColumns);
  if (result == 0 && r.paperGrain) {
    KmwMaterialRect q{ShortRect{0, 0, rs.gridRows, rs.gridColumns}, rs.grain};
    result = g.art_material->kmwGetPaperGrainRect(&q);
  }
  if (result == 0 && rs.reflectionImage) {
    KmwMaterialRect q{ShortRect{0, 0, rs.reflectionRows, rs.reflectionColumns}, rs.reflectionImage};
    result = kmwGetArtPictureRect(g.art_material, &q);
  }
  // One exit for failures in loading the source, the grain or the reflection: the buffers go back
  // and the layer shows its plain source.
  if (result != 0) {
    free_render_buffers();
    restore_layer_from_source(layer, r);
    return result;
  }
  show_busy_cursor();
  build_edge_codes();
  if (r.kind == kBevelWorld) {
    // Vertices that no stamp reaches keep this distance, two pixels beyond the reach, so they end
    // up at full height inside and at zero height outside.
    const float start = (rs.reach + 2) * (rs.reach + 2);
    std::fill(rs.heights, rs.heights + static_cast<int64_t>(rs.gridRows + 1) * (rs.gridColumns + 1), start);
  } else {
    // Clears the field and with it the loaded pixels below the first row, so from here on burn and
    // tear may use the edge codes but not inside or opacity. A bevel keeps its pixels, which its
    // stamps and lighting still read.
    std::fill(rs.field, rs.field + static_cast<int64_t>(rs.gridRows) * rs.gridColumns, 0.0f);
    // With no width the flame kernel would divide zero by zero, so the plain hole is used instead.
    if (r.width == 0)
      build_hole_kernel();
    else
      build_flame_kernel(r.kind == kBurn ? 0.7f : 1.0f, r.kind == kBurn);
  }
  walk_outline(r);
  if (r.kind == kBurn) {
    result = composite_burn(r, source);
  } else if (r.kind == kTear) {
    result = composite_tear(r, source);
  } else {
    signed_distances();
    if (r.outsidePortion > 0) outside_fill(r);
    const int64_t n = static_cast<int64_t>(rs.gridRows + 1) * (rs.gridColumns + 1);
    // The profile works in fractions of the bevel's width, so distances are scaled down on the way
    // in and heights back up to pixels on the way out. Smoothing and lighting then measure slopes
    // in pixels.
    for (int64_t i = 0; i < n; ++i) rs.heights[i] = rs.bevelWidthPx * bevel_profile(rs.profile, rs.heights[i] * rs.invRadius);
    smooth_heights();
    light_bevel(r);
  }
  picture* own = nullptr;
  if (result == 0) result = kmwGetFloaterPicture(g.picture, layer, &own);
  if (result == 0 && !own) result = kPluginErrorCannot;
  // The layer's own picture is written only here, after the whole result is ready, so a failed
  // read while compositing leaves its pixels as they were.
  for (int32_t y = 0; result == 0 && y < rs.gridRows; ++y)
    result = g.picture->kmwPutPlaneRow(own, kPictureSuiteColour, static_cast<int16_t>(y), 0, rs.gridColumns,
                                       rs.pixels + y * rs.gridColumns);
  if (result == 0) {
    const ShortRect all{0, 0, rs.gridRows, rs.gridColumns};
    kmwInvalidateFloaterRect(g.floater, layer, &all);
  }
  free_render_buffers();
  tbx_show_arrow_cursor();
  return result;
}

}  // namespace BurnAndTear

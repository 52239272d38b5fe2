/*
 * Builds line patterns as small graphs in pattern units and stamps copies of them into a
 * one-bit-per-pixel bitmap. A builder fills in vertices, edges and two lattice vectors; its result
 * goes to draw_tiling and ends in free_tiling_pattern. draw_tiling transforms the vertices once,
 * keeps them in a static DrawState and starts a seed fill over lattice points with draw_tile_edges
 * as the callback. The callback receives only i and j, so everything else reaches it through that
 * state and tiling_rect, which must be set beforehand. Since there is one state, two drawings
 * cannot overlap.
 */
#include "effects/custom_tile/tiling_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <numbers>
#include <utility>
#include <vector>

#include "document/imaging/seed_fill.h"
#include "effects/custom_tile/custom_tile_settings.h"

namespace {

constexpr double kHalfRoot3 = 0.86602540378443864676;

// Points start at (0, 0) through their member defaults, and the hexagon and triangle builders rely
// on that for vertex 0. A half-built pattern can go to free_tiling_pattern because the array that
// failed is null. The caller owns the result.
TilingPattern* new_pattern(int32_t vertices, int32_t edges) {
  auto* p = new (std::nothrow) TilingPattern;
  if (!p) return nullptr;
  p->vertices = new (std::nothrow) TilingPoint[vertices];
  p->edges = new (std::nothrow) TilingEdge[edges];
  if (!p->vertices || !p->edges) {
    free_tiling_pattern(p);
    return nullptr;
  }
  p->vertex_count = vertices;
  p->edge_count = edges;
  return p;
}

// Vertices first .. first + directions.size() - 1 each one unit step from the one before, a
// step at d degrees adding (cos d, -sin d).
void walk(TilingPattern* p, int32_t first, std::initializer_list<double> directions) {
  int32_t k = first;
  for (double d : directions) {
    const double r = d * std::numbers::pi / 180.0;
    p->vertices[k] = TilingPoint{p->vertices[k - 1].x + std::cos(r), p->vertices[k - 1].y - std::sin(r)};
    ++k;
  }
}

TilingPoint step_from(TilingPoint from, double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  return TilingPoint{from.x + std::cos(r), from.y - std::sin(r)};
}

TilingPoint minus(TilingPoint a, TilingPoint b) { return TilingPoint{a.x - b.x, a.y - b.y}; }

// Uses count - 1 edges, or count when closed; later slots are left to the caller, such as the
// dodecagon's spokes at 12 .. 17.
void chain_edges(TilingPattern* p, int32_t count, bool closed) {
  for (int32_t k = 0; k + 1 < count; ++k) p->edges[k] = TilingEdge{k, k + 1};
  if (closed) p->edges[count - 1] = TilingEdge{count - 1, 0};
}

// The regular dodecagon of side 1 with its six outward spokes: 18 vertices and 18 segments.
void build_dodecagon(TilingPattern* p) {
  p->vertices[0] = TilingPoint{};
  // Eleven steps give vertices 1 .. 11; the twelfth side, from 11 back to 0, comes from closing
  // the chain.
  walk(p, 1, {0, -30, -60, -90, -120, -150, -180, -210, -240, -270, -300});
  const int32_t from[6] = {1, 2, 3, 4, 5, 6};
  const double directions[6] = {60, 60, 0, 0, -60, -60};
  for (int32_t k = 0; k < 6; ++k) p->vertices[12 + k] = step_from(p->vertices[from[k]], directions[k]);
  chain_edges(p, 12, true);
  for (int32_t k = 0; k < 6; ++k) p->edges[12 + k] = TilingEdge{from[k], 12 + k};
  // Spoke tips coincide with corners of neighbouring dodecagons: lattice_a carries corner 10 onto
  // tip 14, and lattice_b carries tip 12 onto corner 8. The spokes must therefore be placed first.
  // lattice_a comes to about (4.73, 0).
  p->lattice_a = minus(p->vertices[14], p->vertices[10]);
  p->lattice_b = minus(p->vertices[8], p->vertices[12]);
  p->base_scale = 1.0;
}

// The vectors a and b are the lattice steps in pixels, and centre is the pixel position of lattice
// point (0, 0). The min and extent values box the transformed vertices relative to a lattice
// point. The bitmap and pattern are borrowed.
struct DrawState {
  uint8_t* bitmap = nullptr;
  int32_t row_bytes = 0;
  const TilingPattern* pattern = nullptr;
  std::vector<TilingPoint> transformed;
  TilingPoint a, b, centre;
  double min_x = 0, min_y = 0, extent_x = 0, extent_y = 0;
};
DrawState& draw_state() {
  static DrawState state;
  return state;
}

int32_t round_half_away(double c) { return static_cast<int32_t>(c >= 0 ? std::floor(c + 0.5) : std::ceil(c - 0.5)); }

// Clips pixel by pixel, which lets draw_line run outside the rectangle. For x = 10 the byte is 1
// and the mask 0x80 >> 2 = 0x20.
void mark(int32_t x, int32_t y) {
  const TilingRect& r = tiling_rect();
  if (x < 0 || x >= r.width || y < 0 || y >= r.height) return;
  DrawState& s = draw_state();
  s.bitmap[static_cast<size_t>(y) * s.row_bytes + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

// Bresenham's integer line, both ends included, stepping along the longer axis. From (0, 0) to (4,
// 2) the error starts at 0 and the marks are (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int32_t sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
  int32_t x = x0, y = y0;
  if (dx >= dy) {
    int32_t error = 2 * dy - dx;
    for (;;) {
      mark(x, y);
      if (x == x1) break;
      if (error >= 0) {
        y += sy;
        error += 2 * dy - 2 * dx;
      } else {
        error += 2 * dy;
      }
      x += sx;
    }
  } else {
    int32_t error = 2 * dx - dy;
    for (;;) {
      mark(x, y);
      if (y == y1) break;
      if (error >= 0) {
        x += sx;
        error += 2 * dx - 2 * dy;
      } else {
        error += 2 * dx;
      }
      y += sy;
    }
  }
}

}  // namespace

void free_tiling_pattern(TilingPattern* pattern) {
  if (!pattern) return;
  delete[] pattern->vertices;
  delete[] pattern->edges;
  delete pattern;
}

// Three sides, one in each direction, are enough: the other three of a hexagon belong to
// neighbouring cells, so no shared side is drawn twice.
TilingPattern* new_hexagon_tiling() {
  TilingPattern* p = new_pattern(4, 3);
  if (!p) return nullptr;
  walk(p, 1, {-30, -90, -150});
  chain_edges(p, 4, false);
  p->lattice_a = TilingPoint{2 * kHalfRoot3, 0};
  p->lattice_b = minus(p->vertices[2], p->vertices[0]);
  p->base_scale = 2.0;
  return p;
}

TilingPattern* new_square_tiling() {
  TilingPattern* p = new_pattern(3, 2);
  if (!p) return nullptr;
  p->vertices[1] = TilingPoint{1, 0};
  p->vertices[2] = TilingPoint{1, 1};
  chain_edges(p, 3, false);
  p->lattice_a = TilingPoint{1, 0};
  p->lattice_b = TilingPoint{0, 1};
  p->base_scale = 1.0;
  return p;
}

TilingPattern* new_triangle_tiling() {
  TilingPattern* p = new_pattern(3, 3);
  if (!p) return nullptr;
  walk(p, 1, {0, -120});
  chain_edges(p, 3, true);
  p->lattice_a = TilingPoint{1, 0};
  p->lattice_b = minus(p->vertices[2], p->vertices[0]);
  p->base_scale = 3.0;
  return p;
}

// The cell's area is 3 * 3 + 1 * 1 = 10 but the outlined cross covers 5. The gaps are crosses of
// the same shape, bounded by the outlines around them.
TilingPattern* new_cross_tiling() {
  TilingPattern* p = new_pattern(12, 12);
  if (!p) return nullptr;
  const TilingPoint points[12] = {{0, 0}, {1, 0}, {1, 1},  {2, 1},  {2, 2},  {1, 2},
                                  {1, 3}, {0, 3}, {0, 2}, {-1, 2}, {-1, 1}, {0, 1}};
  for (int32_t k = 0; k < 12; ++k) p->vertices[k] = points[k];
  chain_edges(p, 12, true);
  p->lattice_a = TilingPoint{3, 1};
  p->lattice_b = TilingPoint{-1, 3};
  p->base_scale = 1.0;
  return p;
}

TilingPattern* new_dodecagon_tiling() {
  TilingPattern* p = new_pattern(18, 18);
  if (!p) return nullptr;
  build_dodecagon(p);
  return p;
}

TilingPattern* new_split_dodecagon_tiling() {
  TilingPattern* p = new_pattern(24, 21);
  if (!p) return nullptr;
  build_dodecagon(p);
  // Side k + 3 lies opposite side k, so joining midpoints 18 + k and 21 + k gives three lines
  // through the centre.
  const int32_t sides[6][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 0}};
  for (int32_t k = 0; k < 6; ++k) {
    const TilingPoint& u = p->vertices[sides[k][0]];
    const TilingPoint& v = p->vertices[sides[k][1]];
    p->vertices[18 + k] = TilingPoint{(u.x + v.x) / 2, (u.y + v.y) / 2};
  }
  for (int32_t k = 0; k < 3; ++k) p->edges[18 + k] = TilingEdge{18 + k, 21 + k};
  return p;
}

TilingRect& tiling_rect() {
  static TilingRect rect;
  return rect;
}

int32_t draw_tile_edges(int32_t i, int32_t j) {
  DrawState& s = draw_state();
  const TilingRect& r = tiling_rect();
  const double ox = s.centre.x + i * s.a.x + j * s.b.x;
  const double oy = s.centre.y + i * s.a.y + j * s.b.y;
  const auto left = static_cast<int16_t>(std::floor(ox + s.min_x));
  const auto top = static_cast<int16_t>(std::floor(oy + s.min_y));
  const auto right = static_cast<int16_t>(std::ceil(ox + s.min_x + s.extent_x));
  const auto bottom = static_cast<int16_t>(std::ceil(oy + s.min_y + s.extent_y));
  // The answer steers the fill, which does not spread beyond a cell that returns 0. The
  // comparisons are strict, so a box ending exactly at 0 counts as outside.
  if (!(left < r.width && 0 < right && top < r.height && 0 < bottom)) return 0;
  for (int32_t k = 0; k < s.pattern->edge_count; ++k) {
    const TilingPoint& u = s.transformed[s.pattern->edges[k].from];
    const TilingPoint& v = s.transformed[s.pattern->edges[k].to];
    draw_line(round_half_away(ox + u.x), round_half_away(oy + u.y), round_half_away(ox + v.x),
              round_half_away(oy + v.y));
  }
  return 1;
}

void draw_tiling(const TilingPattern* pattern, uint8_t* bitmap, int32_t row_bytes) {
  DrawState& s = draw_state();
  s.bitmap = bitmap;
  s.row_bytes = row_bytes;
  s.pattern = pattern;
  const CustomTileSettings& settings = custom_tile_settings();
  // In both settings 65536 stands for one unit: a scale of 10 * 65536 with the hexagon's base of 2
  // gives sides of 12 pixels.
  const double scale = settings.scale / 65536.0 + pattern->base_scale;
  const double theta = settings.angle / 65536.0 * std::numbers::pi / 180.0;
  const double c = scale * std::cos(theta), n = scale * std::sin(theta);
  // With y growing downwards a positive angle turns the pattern clockwise: at 90 degrees (1, 0)
  // goes to (0, scale).
  const auto transform = [c, n](TilingPoint p) { return TilingPoint{c * p.x - n * p.y, n * p.x + c * p.y}; };
  s.a = transform(pattern->lattice_a);
  s.b = transform(pattern->lattice_b);
  const TilingRect& r = tiling_rect();
  s.centre = TilingPoint{r.width * 0.5, r.height * 0.5};
  try {
    s.transformed.assign(static_cast<size_t>(pattern->vertex_count), TilingPoint{});
  } catch (const std::bad_alloc&) {
    return;
  }
  double min_x = 100000, min_y = 100000, max_x = -100000, max_y = -100000;
  for (int32_t k = 0; k < pattern->vertex_count; ++k) {
    const TilingPoint p = transform(pattern->vertices[k]);
    s.transformed[k] = p;
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
  }
  s.min_x = min_x;
  s.min_y = min_y;
  s.extent_x = max_x - min_x;
  s.extent_y = max_y - min_y;

  // A fill over lattice points: only the cells that meet the rectangle are visited. Out of
  // memory the segments drawn so far stay.
  seed_fill_region(0, 0, draw_tile_edges, nullptr);
  // The state is static, so without this the vector would hold its memory after the drawing.
  s.transformed.clear();
  s.transformed.shrink_to_fit();
}

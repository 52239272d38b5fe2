/*
 * Fades the current target out beyond a kept area. apply_edge_effect fills a canvas-sized map of
 * weights from the selection, a rectangle, an oval or a jagged outline, blurs that map, and then
 * mixes each target pixel towards paper or transparency by the weight it lacks. The jagged outline
 * is first sent through the canvas's selection as a shape, with direct polygon filling as the
 * fallback. Its jitter comes from the random generator in the shared underpainting state, so each
 * outline built advances that generator.
 */
#include "effects/underpainting_edge.h"

#include <algorithm>
#include <cmath>

#include "app/dialogs/progress_stack.h"
#include "app/text/string_lists.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "effects/underpainting.h"
#include "PicDB/picture_database.h"
#include "document/layers/new_shapes.h"
#include "document/tree/shape.h"
#include "selection/operation_rect.h"
#include "selection/select_none.h"
#include "shapes/ShapeControlPoint.h"
#include "shapes/shape_layer_conversion.h"

namespace {

constexpr int16_t kProgressList = 400;
constexpr int16_t kEdgeTitle = 235;
constexpr int16_t kLargestFeather = 181;
// The start indices in jag_outline_sides are multiples of this plus one and must change with it.
constexpr int kSidePoints = 10;

// The weight of the kept area over the canvas, 1 inside and 0 outside, row by row.
struct Coverage {
  int16_t width = 0, height = 0;
  std::vector<float> weight;
  // Stored row by row with no bounds check; callers keep x and y inside the map.
  float& at(int x, int y) { return weight[static_cast<size_t>(y) * width + x]; }
};

void cover_rectangle(Coverage& k, const ShortRect& r) {
  // Right and bottom are exclusive, and the rectangle is clipped to the map.
  for (int y = std::max<int>(0, r.top); y < std::min<int>(k.height, r.bottom); ++y)
    for (int x = std::max<int>(0, r.left); x < std::min<int>(k.width, r.right); ++x) k.at(x, y) = 1.0f;
}

void cover_oval(Coverage& k, const ShortRect& r) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  // An empty rectangle keeps nothing, and returning here also avoids dividing by zero below.
  if (rx <= 0 || ry <= 0) return;
  for (int y = 0; y < k.height; ++y)
    for (int x = 0; x < k.width; ++x) {
      // Measured at pixel centres: for a 4 by 4 rectangle at 0, pixel (0, 0) has dx = dy = -0.75,
      // the squares add up to 1.125 and the corner stays out.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) k.at(x, y) = 1.0f;
    }
}

// Even-odd filling at the pixel centres.
void cover_polygon(Coverage& k, const std::vector<OutlinePoint>& p) {
  std::vector<double> crossings;
  for (int y = 0; y < k.height; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    // Only neighbouring points are joined, so the last point must repeat the first for the outline
    // to be closed.
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const OutlinePoint& a = p[i];
      const OutlinePoint& b = p[i + 1];
      // Counting a point on the row centre as above it makes a shared corner count once, and skips
      // level sides, which would divide by zero below.
      if ((a.y <= cy) == (b.y <= cy)) continue;
      crossings.push_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    // Crossings are taken in pairs, entry and exit. From 2.3 to 5.5 the loop covers pixels 2 to 4,
    // whose centres 2.5, 3.5 and 4.5 lie between them.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2)
      for (int x = std::max(0, static_cast<int>(std::ceil(crossings[i] - 0.5)));
           x < std::min<int>(k.width, static_cast<int>(std::ceil(crossings[i + 1] - 0.5))); ++x)
        k.at(x, y) = 1.0f;
  }
}

// The canvas's selection mask (the top byte: 0 selected, 255 not) as the kept area.
void cover_selection(Coverage& k, canvas* c) {
  IPictureDatabase* pixels = c->plane_database(plane_colour);
  if (!pixels) return;
  std::vector<uint32_t> row(k.width);
  for (int16_t y = 0; y < k.height; ++y) {
    pixels->pb_get(y, 0, k.width, row.data());
    // Partly selected pixels keep a partial weight: a mask byte of 51 gives 0.8.
    for (int x = 0; x < k.width; ++x) k.at(x, y) = 1.0f - static_cast<float>(row[x] >> 24) / 255.0f;
  }
}

// One running mean along rows or columns, the border value held beyond the picture.
void box_pass(Coverage& k, int radius, bool columns) {
  const int lines = columns ? k.width : k.height, length = columns ? k.height : k.width;
  // The means go to a second buffer because the running sum still needs the unblurred values
  // behind the current position.
  std::vector<float> line(length), out(length);
  const float scale = 1.0f / static_cast<float>(2 * radius + 1);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < length; ++i) line[i] = columns ? k.at(l, i) : k.at(i, l);
    const auto value = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += value(i);
    for (int i = 0; i < length; ++i) {
      out[i] = static_cast<float>(sum) * scale;
      // Slides the window by one: the value entering on the right is added and the one leaving on
      // the left taken off, so the cost does not grow with the radius.
      sum += value(i + radius + 1) - value(i - radius);
    }
    for (int i = 0; i < length; ++i) (columns ? k.at(l, i) : k.at(i, l)) = out[i];
  }
}

// Three box passes each way come close to a Gaussian whose reach is the radius.
void feather(Coverage& k, int radius) {
  // A radius of 30 gives three boxes of 10, which together reach 30 pixels. The minimum of 1
  // softens the edge even when the inset is 0.
  const int box = std::max(1, radius / 3);
  for (int pass = 0; pass < 3; ++pass) {
    box_pass(k, box, false);
    box_pass(k, box, true);
  }
}

// Works in float because from and to are unsigned and their difference would wrap when to is
// smaller. From 200 to 100 at 0.25 gives 175; t must stay within 0 to 1.
uint8_t mix_byte(uint32_t from, uint32_t to, float t) {
  return static_cast<uint8_t>(std::lround(static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t));
}

// Clears the target outside the kept area by the feathered weight: the paper colour on the
// canvas (its mask byte kept), transparency on a layer (its colour kept).
void clear_outside(Coverage& k, picture* target, bool is_layer, int16_t dx, int16_t dy, uint32_t paper) {
  IPictureDatabase* pixels = target->plane_database(plane_colour);
  if (!pixels) return;
  std::vector<uint32_t> row(target->width);
  for (int16_t y = 0; y < target->height; ++y) {
    // dx and dy turn target coordinates into canvas ones. Layer pixels that fall outside the
    // canvas have no weight and are left as they are.
    const int cy = y + dy;
    if (cy < 0 || cy >= k.height) continue;
    pixels->pb_get(y, 0, target->width, row.data());
    for (int16_t x = 0; x < target->width; ++x) {
      const int cx = x + dx;
      if (cx < 0 || cx >= k.width) continue;
      // The blur's float sums can stray slightly past 0 or 1, which mix_byte could not take.
      const float clear = 1.0f - std::clamp(k.at(cx, cy), 0.0f, 1.0f);
      if (clear <= 0.0f) continue;
      uint32_t& v = row[x];
      if (is_layer) {
        // The top byte is transparency, 255 being clear, so mixing towards 255 never makes a pixel
        // more opaque: 100 at half clearing becomes 178.
        v = (v & 0x00FFFFFFu) | static_cast<uint32_t>(mix_byte(v >> 24, 255, clear)) << 24;
      } else {
        v = (v & 0xFF000000u) | static_cast<uint32_t>(mix_byte(v >> 16 & 0xFF, paper >> 16 & 0xFF, clear)) << 16 |
            static_cast<uint32_t>(mix_byte(v >> 8 & 0xFF, paper >> 8 & 0xFF, clear)) << 8 |
            mix_byte(v & 0xFF, paper & 0xFF, clear);
      }
    }
    pixels->pb_put(y, 0, target->width, row.data());
  }
}

}  // namespace

int16_t underpainting_edge_inset(double edge_amount, int16_t width, int16_t height) {
  // With an amount of 0.25 on a 640 by 480 canvas the inset is 0.0625 * 480 = 30. An amount of 1
  // gives a quarter of the smaller side, leaving half of it between the insets.
  return static_cast<int16_t>(std::lrint(edge_amount * 0.25 * std::min(width, height)));
}

void insert_jitter_points(std::vector<OutlinePoint>& points, int n, int start, int16_t amplitude, int dx, int dy) {
  if (n < 1 || start < 0 || start + 1 >= static_cast<int>(points.size())) return;
  // Copies, not references: the inserts below shift the vector's elements.
  const OutlinePoint p0 = points[start], p1 = points[start + 1];
  const float t = 1.0f / static_cast<float>(n + 1);
  const float ax = static_cast<float>(amplitude * dx), ay = static_cast<float>(amplitude * dy);
  UnderpaintingRandom& random = underpainting_state().random;
  // Counts down because every point goes in at the same place, pushing earlier ones along. With n
  // = 10 the point at 10/11 goes in first and the one at 1/11 last, so they end up in order from
  // p0 to p1.
  for (int i = n; i >= 1; --i) {
    const float u = random.next_centred();
    const float f = static_cast<float>(i) * t;
    const OutlinePoint q{static_cast<double>(u * ax) + p0.x + f * (p1.x - p0.x),
                         static_cast<double>(u * ay) + p0.y + f * (p1.y - p0.y)};
    points.insert(points.begin() + start + 1, q);
  }
}

void jag_outline_sides(std::vector<OutlinePoint>& points, int16_t h) {
  // Each call adds ten points, which moves the next corner on: from 1 to 11, then 22 and 33. The
  // sides must therefore be done in this order. The last two arguments displace the upright sides
  // horizontally and the level ones vertically.
  insert_jitter_points(points, kSidePoints, 0, h, 1, 0);
  insert_jitter_points(points, kSidePoints, 11, h, 0, -1);
  insert_jitter_points(points, kSidePoints, 22, h, -1, 0);
  insert_jitter_points(points, kSidePoints, 33, h, 0, 1);
}

std::vector<OutlinePoint> jagged_outline(const ShortRect& r, int16_t h) {
  std::vector<OutlinePoint> points;
  // Five corners, the first repeated to close the outline, plus four sides of ten points.
  points.reserve(45);
  points.push_back({static_cast<double>(r.left), static_cast<double>(r.top)});
  points.push_back({static_cast<double>(r.left), static_cast<double>(r.bottom)});
  points.push_back({static_cast<double>(r.right), static_cast<double>(r.bottom)});
  points.push_back({static_cast<double>(r.right), static_cast<double>(r.top)});
  points.push_back({static_cast<double>(r.left), static_cast<double>(r.top)});
  jag_outline_sides(points, h);
  return points;
}

bool apply_edge_effect(bool show_progress, bool had_selection) {
  canvas* c = current_canvas;
  if (!c) return false;
  float base = 0.0f;
  bool cancelled = false;
  const auto report = [&](float step) {
    base += step;
    if (!show_progress) return;
    // Once set, the cancel answer is kept through later steps; it does not stop the pass, only the
    // return value tells the caller.
    cancelled = set_progress_fraction(std::min(base, 1.0f), true) || cancelled;
  };
  if (show_progress) {
    unsigned char title[256] = {};
    get_indexed_pstring(title, kProgressList, kEdgeTitle);
    begin_progress(title);
    report(0.0f);
  }
  uint8_t rectangular = 0, on_layer = 0;
  // Must come first, as on_layer decides whether the layer or the canvas is cleared; if the cast
  // gives no layer, the canvas is used.
  compute_operation_rect(c, &rectangular, &on_layer, nullptr, nullptr, false);
  layer* l = on_layer ? dynamic_cast<layer*>(c->current_layer) : nullptr;
  // The canvas's pass has a step more (the lifted area), so it advances in sevenths.
  const float span = l ? 0.2f : 1.0f / 7.0f;
  if (!l) report(span);

  const UnderpaintingState& s = underpainting_state();
  const int16_t h = underpainting_edge_inset(s.edge_amount, c->width, c->height);
  const ShortRect inset{h, h, static_cast<int16_t>(c->height - h), static_cast<int16_t>(c->width - h)};
  Coverage kept{c->width, c->height, std::vector<float>(static_cast<size_t>(c->width) * c->height, 0.0f)};
  // The user's selection takes precedence over the edge type. For type 3, a failed selection falls
  // through to the polygon, which is built from fresh jitter.
  if (had_selection)
    cover_selection(kept, c);
  else if (s.edge_type == 1)
    cover_rectangle(kept, inset);
  else if (s.edge_type == 2)
    cover_oval(kept, inset);
  else if (s.edge_type == 3 && select_jagged_outline(c, inset, h))
    cover_selection(kept, c);
  else if (s.edge_type == 3)
    cover_polygon(kept, jagged_outline(inset, h));
  report(span);
  // The feather is as wide as the inset up to the cap: an inset of 300 is feathered by 181, in
  // boxes of 60.
  feather(kept, std::min<int>(h, kLargestFeather));
  report(span);
  report(span);  // the kept weight read inverted as what to clear
  picture* target = l ? static_cast<picture*>(l) : c;
  // If the operation area starts at canvas column 100 and layer column 20, dx is 80, so layer
  // column 20 reads the weight at canvas column 100.
  const int16_t dx = l ? static_cast<int16_t>(c->operation_rect.left - l->op_rect_local.left) : 0;
  const int16_t dy = l ? static_cast<int16_t>(c->operation_rect.top - l->op_rect_local.top) : 0;
  clear_outside(kept, target, l != nullptr, dx, dy, c->paper_colour);
  report(span);
  if (!l) report(span);
  // The jagged outline went through the selection, which the pass leaves empty as it found it.
  if (!had_selection && s.edge_type == 3) select_none(c);
  // The steps so far add up to 0.8 on a layer or 6/7 on the canvas; this one passes 1 and is
  // capped there, filling the bar.
  report(1.0f);
  if (show_progress) end_progress();
  return show_progress && cancelled;
}

shape* make_outline_shape(canvas* c, const std::vector<OutlinePoint>& points) {
  const auto n = static_cast<int16_t>(points.size());
  if (n < 2) return nullptr;
  shape* s = create_shape_from_defaults(c, nullptr, kOutlineShapeCode, static_cast<int16_t>(n - 1), -1);
  if (!s || !s->points || !*s->points) return s;
  auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
  std::fill(p, p + n, ShapeControlPoint{});
  // To 16.16, adding a half before truncating: 10.25 becomes 671744.
  const auto fixed = [](double v) { return static_cast<int32_t>(std::trunc(0.5 + 65536.0 * v)); };
  for (int16_t i = 0; i + 1 < n; ++i) {
    const int32_t h = fixed(points[static_cast<size_t>(i)].x), v = fixed(points[static_cast<size_t>(i)].y);
    p[i].point_flags = POINT_CORNER | kSegmentLeaves;
    p[i].anchor[0] = p[i].out_control[0] = h;
    p[i].anchor[1] = p[i].out_control[1] = v;
    // Both handles of every side on its ends: the sides are straight.
    ShapeControlPoint& before = p[i == 0 ? n - 2 : i - 1];
    // A point's incoming handle is stored in the point before it. For point 0 that is n - 2, since
    // n - 1 only repeats point 0.
    before.in_control_next[0] = h;
    before.in_control_next[1] = v;
  }
  // Copied after the loop, because p[0] gets its in_control_next only when point 1 is handled.
  p[n - 1] = p[0];
  return s;
}

bool select_jagged_outline(canvas* c, const ShortRect& inset, int16_t h) {
  // Built before the selection is cleared, so if no shape can be made the existing selection is
  // still there.
  shape* outline = make_outline_shape(c, jagged_outline(inset, h));
  if (!outline) return false;
  select_none(c);
  // The shape is only the outline's carrier: converting it releases it.
  return shape_to_selection(c, outline, 0, 0, 1);
}

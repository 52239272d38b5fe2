// Shapes as the scan converter fills them, their bounds and their window bounds.
#include <gtest/gtest.h>

#include <vector>

#include "windows/view/FixedAffine.h"
#include "document/tree/canvas.h"
#include "document/tree/shape.h"
#include "shapes/scan_converter.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "shapes/shape_rasterising.h"
#include "tile_engine_run.h"
#include "shapes/shape_rendering.h"
#include "composite_methods.h"
#include "document/tree/layer.h"
#include "PicDB/picture_database.h"
#include "tbx_memory.h"

namespace {

constexpr int32_t kOne = 0x10000;

std::vector<int32_t> coverage_of(const ScanConverter& sc, int32_t w, int32_t h) {
  std::vector<int32_t> out(static_cast<size_t>(w * h), 0);
  sc.run([&](int32_t row, int32_t x, int32_t count, const int32_t* c) {
    for (int32_t i = 0; i < count; ++i) out[row * w + x + i] = c[i];
  });
  return out;
}

void square(ScanConverter& sc, double l, double t, double r, double b) {
  sc.add_edge(l, t, r, t);
  sc.add_edge(r, t, r, b);
  sc.add_edge(r, b, l, b);
  sc.add_edge(l, b, l, t);
}

TEST(ScanConverter, CoversInsideFullyAndEdgesByTheirShare) {
  ScanConverter sc(10, 10, false);
  square(sc, 2.0, 2.0, 6.5, 6.0);
  const std::vector<int32_t> c = coverage_of(sc, 10, 10);
  EXPECT_EQ(c[3 * 10 + 3], kOne);
  EXPECT_EQ(c[3 * 10 + 6], kOne / 2);  // the right edge halves its column
  EXPECT_EQ(c[1 * 10 + 3], 0);
  EXPECT_EQ(c[6 * 10 + 3], 0);
}

TEST(ScanConverter, TheFillRuleDecidesAboutAHole) {
  for (bool even_odd : {false, true}) {
    ScanConverter sc(10, 10, even_odd);
    square(sc, 0, 0, 9, 9);
    square(sc, 3, 3, 6, 6);  // the same direction: winding 2 inside it
    const std::vector<int32_t> c = coverage_of(sc, 10, 10);
    EXPECT_EQ(c[4 * 10 + 4], even_odd ? 0 : kOne) << even_odd;
    EXPECT_EQ(c[1 * 10 + 1], kOne);
  }
}

// A closed rectangle shape from (left, top) to (right, bottom) in whole pixels.
shape* rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto* s = new shape;
  s->point_count = 4;
  s->points = tbx_alloc_handle(5 * static_cast<int32_t>(sizeof(ShapeControlPoint)));
  auto* p = reinterpret_cast<ShapeControlPoint*>(*s->points);
  const int32_t xy[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 5; ++i) {
    const int32_t* a = xy[i % 4];
    const int32_t* n = xy[(i + 1) % 4];
    p[i] = ShapeControlPoint{};
    p[i].point_flags = kSegmentLeaves | POINT_CORNER;
    p[i].anchor[0] = p[i].out_control[0] = a[0] * kOne;
    p[i].anchor[1] = p[i].out_control[1] = a[1] * kOne;
    p[i].in_control_next[0] = n[0] * kOne;
    p[i].in_control_next[1] = n[1] * kOne;
  }
  s->flags = SHAPE_FILL;
  s->fill_colour = 0x00FF0000;
  s->stroke_colour = 0x000000FF;
  set_shape_fill_opacity(*s, 0xFFFF);
  set_shape_stroke_opacity(*s, 0xFFFF);
  return s;
}

TEST(ShapeDrawing, TheFillAndTheStrokeGoIntoTheBufferThroughTheAffine) {
  shape* s = rectangle(10, 10, 30, 20);
  update_object_bounds(s);
  std::vector<uint32_t> buffer(40 * 40, 0x00FFFFFF);
  FixedAffine shift;
  shift.tx = 5 * kOne;  // the band starts five pixels to the left of the document
  render_shape_with_affine(s, shift, kFillPass, buffer.data(), 40, 40);
  EXPECT_EQ(buffer[15 * 40 + 20], 0x00FF0000u);
  EXPECT_EQ(buffer[15 * 40 + 12], 0x00FFFFFFu);  // document column 7: outside
  EXPECT_EQ(buffer[25 * 40 + 20], 0x00FFFFFFu);
  s->flags |= SHAPE_STROKE;
  s->stroke_width = 4 * kOne;
  update_object_bounds(s);  // widened for the stroke
  render_shape_with_affine(s, shift, kStrokePass, buffer.data(), 40, 40);
  EXPECT_EQ(buffer[10 * 40 + 25], 0x000000FFu);  // on the top edge
  EXPECT_EQ(buffer[15 * 40 + 25], 0x00FF0000u);  // inside, away from the stroke
  // A pass without opacity draws nothing.
  std::vector<uint32_t> clean(40 * 40, 0x00FFFFFF);
  set_shape_fill_opacity(*s, 0);
  render_shape_with_affine(s, shift, kFillPass, clean.data(), 40, 40);
  EXPECT_EQ(clean, std::vector<uint32_t>(40 * 40, 0x00FFFFFF));
  delete s;
}

TEST(ShapeBoundsTest, TheStrokeWidensTheBoundsAndAProjectingCapWidensAnOpenOneMore) {
  shape* s = rectangle(10, 10, 30, 20);
  update_object_bounds(s);
  EXPECT_EQ(s->bounds.left, 10);
  EXPECT_EQ(s->bounds.bottom, 20);
  EXPECT_EQ(s->origin_h, 10);
  s->flags |= SHAPE_STROKE;
  s->stroke_width = 4 * kOne;
  shape_cap_join(*s) = 0x10;  // round join: no mitre tips
  update_object_bounds(s);
  EXPECT_EQ(s->bounds.left, 8);
  EXPECT_EQ(s->bounds.right, 32);
  s->flags |= SHAPE_OPEN;
  shape_cap_join(*s) = 0x12;  // projecting cap
  update_object_bounds(s);
  EXPECT_EQ(s->bounds.left, 7);
  EXPECT_EQ(shape_paint_value(s, 2), 4 * kOne);
  EXPECT_EQ(shape_paint_value(s, 0), 0x00FF0000);
  delete s;
}

TEST(ShapeBoundsTest, TheWindowBoundsAreTheMappedCornersGrownByFour) {
  canvas c;
  c.width = 100;
  c.height = 100;
  c.view.viewCentre = c.view.docCentre = FixedPoint{50 * kOne, 50 * kOne};
  c.build_view();
  shape empty;
  ShortRect w{};
  EXPECT_TRUE(shape_window_bounds(c, &empty, w));  // no points: nothing to draw
  shape* s = rectangle(10, 10, 30, 20);
  update_object_bounds(s);
  ASSERT_FALSE(shape_window_bounds(c, s, w));
  const ShortPoint corner = c.doc_point_to_window(ShortPoint{10, 10});
  EXPECT_EQ(w.left, corner.h - 4);
  EXPECT_EQ(w.top, corner.v - 4);
  delete s;
}

}  // namespace

// Made into layers of their own, the parts take their colour whole and the coverage as their
// opacity: the clear pixels of the new layer do not darken the edges.
TEST(ShapeRasterising, TheFillAndTheStrokeEachGetALayerOverTheShapesBounds) {
  riptest::TileEngineRun engine;
  ASSERT_TRUE(engine.start("shape_rasterising"));
  shape* s = rectangle(10, 10, 30, 20);
  update_object_bounds(s);
  s->flags |= static_cast<uint32_t>(kCompositeMultiply) << kFillCompositeShift;
  layer* fill = nullptr;
  layer* stroke = nullptr;
  ASSERT_TRUE(rasterize_shape_to_layers(s, &fill, &stroke));
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(stroke, nullptr);  // no stroke flag
  EXPECT_EQ(fill->origin_h, s->bounds.left);
  EXPECT_EQ(fill->origin_v, s->bounds.top);
  EXPECT_EQ(fill->composite_method, kCompositeMultiply);
  auto pixel = [](layer* l, int x, int y) {
    return l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x - l->origin_h));
  };
  EXPECT_EQ(pixel(fill, 20, 15), 0x00FF0000u);
  EXPECT_EQ(pixel(fill, 9, 15) >> 24, 0xFFu);  // outside: clear
  release_cruiser(fill);

  s->flags = SHAPE_FILL | SHAPE_STROKE;
  s->stroke_width = 3 * kOne;
  update_object_bounds(s);  // widened for the stroke
  ASSERT_TRUE(rasterize_shape_to_layers(s, &fill, &stroke));
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(pixel(stroke, 20, 10), 0x000000FFu);  // on the top edge
  EXPECT_EQ(pixel(stroke, 20, 15) >> 24, 0xFFu);  // inside, away from the stroke
  // The stroke's outer edge covers part of a pixel: the colour whole, partly transparent.
  const uint32_t edge = pixel(stroke, 20, 8);
  EXPECT_EQ(edge & 0x00FFFFFF, 0x000000FFu);
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_LT(edge >> 24, 0xFFu);
  release_cruiser(fill);
  release_cruiser(stroke);

  s->flags = SHAPE_STROKE;
  s->stroke_width = 0;  // a stroke without width and no fill: nothing to make
  EXPECT_FALSE(rasterize_shape_to_layers(s, &fill, &stroke));
  EXPECT_EQ(fill, nullptr);
  EXPECT_EQ(stroke, nullptr);
  delete s;
}

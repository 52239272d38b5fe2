#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas_creation.h"
#include "canvas_services.h"
#include "compositor.h"
#include "document_changes.h"
#include "document_fixture.h"
#include "dynamic_layers.h"
#include "rip.h"

namespace {

using doctest::DocumentTest;

constexpr int16_t kW = 500, kH = 300;

class CompositorTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    canvas_services() = CanvasServices{};
    compositor_services() = CompositorServices{};
    canvas_services().document_background_colour = []() -> uint32_t { return 0x00404040; };
    c = create_canvas(kH, kW, "doc", 0x00FFFFFF, false);
    // Window pixel (x, y) shows document pixel (x, y).
    c->view.window_centre = c->view.document_centre;
    c->build_view();
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW);
      for (int16_t x = 0; x < kW; ++x) row[x] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
  }
  void TearDown() override {
    release_cruiser(c);
    compositor_services() = CompositorServices{};
    canvas_services() = CanvasServices{};
    DocumentTest::TearDown();
  }
  layer* add_layer(int16_t method, int16_t v, int16_t h, int16_t rows, int16_t cols, uint32_t value) {
    layer* l = create_layer(rows, cols, kEmptyLayerPixel);
    l->origin_v = v;
    l->origin_h = h;
    l->bounds = ShortRect{v, h, static_cast<int16_t>(v + rows), static_cast<int16_t>(h + cols)};
    l->composite_method = method;
    std::vector<uint32_t> row(cols, value);
    for (int16_t y = 0; y < rows; ++y) {
      // Every other row half transparent, so that the methods' coverage handling shows.
      for (int16_t x = 0; x < cols; ++x) row[x] = y & 1 ? (value & 0x00FFFFFF) | 0x80000000 : value;
      l->plane_database(plane_colour)->pb_put(y, 0, cols, row.data());
    }
    c->append_child(l);
    return l;
  }
  // The band as the engine's procedures give it when applied by hand, layer by layer.
  std::vector<uint32_t> by_hand(const ShortRect& band) {
    const int w = band.right - band.left;
    std::vector<uint32_t> out(static_cast<size_t>(w) * (band.bottom - band.top), 0x00404040);
    for (int y = band.top; y < band.bottom; ++y) {
      if (y >= kH) continue;
      const int n = std::min<int>(band.right, kW) - band.left;
      if (n > 0) c->plane_database(plane_colour)->pb_get(y, band.left, n, &out[(y - band.top) * w]);
    }
    for (ListNode* node = c->children.next; node != &c->children; node = node->next) {
      layer* l = static_cast<layer*>(cruiser::from_link(node));
      IRIP::float_combine_setup(0xFFFF, false, l->composite_method, true, false, false, false, false);
      for (int y = std::max<int>(band.top, l->bounds.top); y < std::min<int>(band.bottom, l->bounds.bottom); ++y) {
        const int x0 = std::max<int>({band.left, l->bounds.left, 0});
        const int x1 = std::min<int>({band.right, l->bounds.right, kW});
        if (x1 <= x0) continue;
        std::vector<uint32_t> src(x1 - x0);
        l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - l->origin_v),
                                                static_cast<int16_t>(x0 - l->origin_h),
                                                static_cast<int16_t>(x1 - x0), src.data());
        IRIP::SetCombineCoordinates(x0, y);
        IRIP::GetFloatCombineProc()(&out[(y - band.top) * w + (x0 - band.left)], src.data(),
                                    static_cast<int16_t>(x1 - x0));
      }
    }
    return out;
  }
  canvas* c = nullptr;
};

TEST_F(CompositorTest, LayersCombineThroughTheEngineProceduresOfTheirMethods) {
  add_layer(0, 10, 20, 300, 300, 0x00FF0000);    // reaches over tile edges
  add_layer(3, 200, 230, 60, 100, 0x0000FF00);
  add_layer(7, -20, 400, 100, 150, 0x000000FF);  // partly outside the canvas
  const ShortRect band{0, 0, 290, 520};
  std::vector<uint32_t> buffer(static_cast<size_t>(290) * 520, 0);
  EXPECT_FALSE(composite_band(c, buffer.data(), band, c->view.view_transform, false, nullptr, c));
  const std::vector<uint32_t> want = by_hand(band);
  int differing = 0;
  for (size_t i = 0; i < buffer.size(); ++i) differing += buffer[i] != want[i];
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(buffer[519], 0x00404040u);  // beyond the canvas: the background
}

TEST_F(CompositorTest, HiddenCanvasShowsTheCheckerboardUnderItsLayers) {
  c->flags |= kItemHidden;
  const ShortRect band{0, 0, 16, 16};
  std::vector<uint32_t> buffer(256, 0);
  composite_band(c, buffer.data(), band, c->view.view_transform, false, nullptr, c);
  EXPECT_EQ(buffer[0], 0x00CCCCCCu);
  EXPECT_EQ(buffer[8], 0x00FFFFFFu);
}

TEST_F(CompositorTest, PendingInputStopsBeforeTheNextTileAndRecordsTheSkippedArea) {
  static int asked;
  asked = 0;
  // Input arrives after the first tile.
  compositor_services().input_probe = []() { return ++asked > 1; };
  TbxRgnHandle pending = tbx_new_region();
  const ShortRect band{0, 0, 300, 500};
  std::vector<uint32_t> buffer(static_cast<size_t>(300) * 500, 0);
  EXPECT_TRUE(composite_band(c, buffer.data(), band, c->view.view_transform, false, pending, c));
  EXPECT_EQ(asked, 2);
  ShortRect skipped;
  tbx_region_bounds(pending, &skipped);
  EXPECT_LE(skipped.top, 0);
  EXPECT_GE(skipped.right, 500);
  // The first tile was drawn, the rest of the band keeps the background.
  EXPECT_EQ(buffer[5 * 500 + 5], c->plane_database(plane_colour)->GetPixel(5, 5));
  EXPECT_EQ(buffer[5 * 500 + 400], 0x00404040u);
  // A band after an interrupted one draws nothing and asks nothing.
  EXPECT_TRUE(composite_band(c, buffer.data(), band, c->view.view_transform, true, pending, c));
  EXPECT_EQ(asked, 2);
  tbx_free_region(pending);
}

}  // namespace

namespace {

class RotatedViewTest : public CompositorTest {};

struct ViewCase {
  int32_t zoom;     // 16.16
  double angle;     // radians
};
class RotatedViewCases : public RotatedViewTest, public ::testing::WithParamInterface<ViewCase> {};

// Nearest-neighbour sampling through the view, pixel by pixel, against the compositor's stepped
// rows; the stepping may round differently from a direct mapping at a few edge pixels.
TEST_P(RotatedViewCases, BandShowsTheCanvasThroughTheView) {
  const double a = GetParam().angle;
  c->view.zoom = GetParam().zoom;
  c->view.rotation[0] = static_cast<int32_t>(std::lround(std::cos(a) * 65536.0));
  c->view.rotation[1] = static_cast<int32_t>(std::lround(std::sin(a) * 65536.0));
  c->view.rotation[2] = -c->view.rotation[1];
  c->view.rotation[3] = c->view.rotation[0];
  c->build_view();
  const ShortRect band{0, 0, 300, 500};
  std::vector<uint32_t> buffer(static_cast<size_t>(300) * 500, 0);
  composite_band(c, buffer.data(), band, c->view.view_transform, false, nullptr, c);
  int checked = 0, differing = 0;
  for (int16_t y = 2; y < 298; y += 3)
    for (int16_t x = 2; x < 498; x += 3) {
      const FixedPoint d = view_point_to_doc(c->view.view_transform, ShortPoint{y, x});
      const int32_t dx = d.x >> 16, dy = d.y >> 16;
      // Pixels next to the canvas edge may fall either way.
      if (dx < 1 || dy < 1 || dx >= kW - 1 || dy >= kH - 1) continue;
      ++checked;
      differing += buffer[y * 500 + x] != c->plane_database(plane_colour)->GetPixel(
                                              static_cast<int16_t>(dy), static_cast<int16_t>(dx));
    }
  ASSERT_GT(checked, 1000);
  EXPECT_LE(differing, checked / 100) << differing << " of " << checked;
}

INSTANTIATE_TEST_SUITE_P(Views, RotatedViewCases,
                         ::testing::Values(ViewCase{0x10000, 0.0}, ViewCase{0x8000, 0.5},
                                           ViewCase{0x6000, -1.2}, ViewCase{0x18000, 2.0}));

}  // namespace

namespace {

TEST_F(CompositorTest, DraggedLayersShowAtTheirPositionPlusTheOffset) {
  layer* l = add_layer(0, 10, 20, 50, 60, 0x00FF00FF);
  l->selected = 1;
  dynamic_layer_services().drag_offset = [](int16_t& dv, int16_t& dh) {
    dv = 5;
    dh = 7;
  };
  const ShortRect band{0, 0, 100, 120};
  std::vector<uint32_t> buffer(static_cast<size_t>(100) * 120, 0);
  composite_band(c, buffer.data(), band, c->view.view_transform, false, nullptr, c);
  dynamic_layer_services() = DynamicLayerServices{};
  l->origin_v += 5, l->origin_h += 7;
  l->bounds = ShortRect{15, 27, 65, 87};
  const std::vector<uint32_t> want = by_hand(band);
  int differing = 0;
  for (size_t i = 0; i < buffer.size(); ++i) differing += buffer[i] != want[i];
  EXPECT_EQ(differing, 0);
}

}  // namespace

namespace {

TEST_F(CompositorTest, EmptyLayerPixelsLeaveTheCanvasShowing) {
  add_layer(0, 0, 0, 40, 40, kEmptyLayerPixel);
  const ShortRect band{0, 0, 40, 40};
  std::vector<uint32_t> buffer(1600, 0);
  composite_band(c, buffer.data(), band, c->view.view_transform, false, nullptr, c);
  // Even rows hold empty pixels; odd rows the same with transparency 0x80, still empty colour.
  EXPECT_EQ(buffer[0], c->plane_database(plane_colour)->GetPixel(0, 0));
  EXPECT_EQ(buffer[2 * 40 + 7], c->plane_database(plane_colour)->GetPixel(2, 7));
}

}  // namespace

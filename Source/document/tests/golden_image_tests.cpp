// What a document window shows after a redraw, held against reviewed reference pictures: a
// canvas with layers in several composite methods, at full size and zoomed out and turned.
// Set BRISAL_UPDATE_GOLDENS=1 to write the references anew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop.h"
#include "document/compositing/compositor.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas_creation.h"
#include "document_window_fixture.h"
#include "png_image.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"

namespace {

using doctest::DocumentWindowTest;

constexpr int16_t kW = 200, kH = 150;
constexpr int16_t kClientW = 240, kClientH = 200;
constexpr uint32_t kBackground = 0x00404040;
// Pixels may differ by this much per channel (rounding in the engine's combine procedures)...
constexpr int kChannelTolerance = 2;
// ...and this share of pixels may differ by more (edge pixels of the turned view).
constexpr double kOutlierShare = 0.002;

using Image = plat::test::RgbImage;
using plat::test::read_png;
using plat::test::write_png;

class GoldenImageTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    start(kBackground);
    c = create_canvas(kH, kW, "doc", 0x00FFFFFF, false);
    // A canvas gradient, so that every method has something to work against.
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x)
        row[x] = static_cast<uint32_t>((x * 255 / kW) << 16 | (y * 255 / kH) << 8 | 0x60);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    // Overlapping layers in several methods; one crosses the canvas edge.
    add_layer(0, 10, 10, 60, 80, 0x00E03020);
    add_layer(3, 40, 50, 70, 90, 0x002060E0);
    add_layer(5, 80, 20, 50, 120, 0x4080F040);
    add_layer(11, 20, 120, 90, 60, 0x00F0D000);
    add_layer(17, 100, 140, 80, 100, 0x20C040C0);

    open_window(kClientW, kClientH);
  }
  void add_layer(int16_t method, int16_t v, int16_t h, int16_t rows, int16_t cols, uint32_t value) {
    layer* l = create_layer(rows, cols, kEmptyLayerPixel);
    l->origin_v = v;
    l->origin_h = h;
    l->bounds = ShortRect{v, h, static_cast<int16_t>(v + rows), static_cast<int16_t>(h + cols)};
    l->composite_method = method;
    l->attributes.mask_enabled = 1;  // a new layer's own transparency shows what lies below
    std::vector<uint32_t> row(cols);
    for (int16_t y = 0; y < rows; ++y) {
      // A ramp of transparency down the layer, so coverage handling shows in the picture.
      const uint32_t cover = static_cast<uint32_t>(y * 0xC0 / rows) << 24;
      for (int16_t x = 0; x < cols; ++x) row[x] = (value & 0x00FFFFFF) | std::max(cover, value & 0xFF000000);
      l->plane_database(plane_colour)->pb_put(y, 0, cols, row.data());
    }
    c->append_child(l);
  }
  void set_view(int32_t zoom, double degrees) {
    c->view.zoom = zoom;
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const int32_t cs = static_cast<int32_t>(std::lround(std::cos(r) * 65536.0));
    const int32_t sn = static_cast<int32_t>(std::lround(std::sin(r) * 65536.0));
    c->view.rotation[0] = cs;
    c->view.rotation[1] = sn;
    c->view.rotation[2] = -sn;
    c->view.rotation[3] = cs;
    c->build_view();
  }
  Image shown() {
    Image img;
    img.width = kClientW;
    img.height = kClientH;
    img.rgb.reserve(static_cast<size_t>(kClientW) * kClientH * 3);
    for (int16_t y = 0; y < kClientH; ++y)
      for (int16_t x = 0; x < kClientW; ++x) {
        const uint32_t px = desktop.window_pixel(area.native, POINT{x, y});
        img.rgb.push_back(static_cast<uint8_t>(px >> 16));
        img.rgb.push_back(static_cast<uint8_t>(px >> 8));
        img.rgb.push_back(static_cast<uint8_t>(px));
      }
    return img;
  }
  void expect_matches_golden(const std::string& name) {
    ASSERT_EQ(redraw_window_rect(area, nullptr, nullptr), 0);
    desktop.run_until_idle();
    const Image got = shown();
    const std::string path = std::string(BRISAL_TEST_DATA) + "/" + name;
    const char* update = std::getenv("BRISAL_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
      ASSERT_TRUE(write_png(path, got)) << "cannot write " << path;
      std::printf("wrote reference picture %s\n", path.c_str());
      return;
    }
    // A missing reference is a failure: a run without one would prove nothing.
    ASSERT_TRUE(std::filesystem::exists(path))
        << "no reference picture " << path << " (BRISAL_UPDATE_GOLDENS=1 writes it)";
    Image want;
    ASSERT_TRUE(read_png(path, want)) << "cannot read " << path;
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    const plat::test::RgbDifference d = plat::test::compare_rgb(got.rgb, want.rgb, kChannelTolerance);
    const size_t pixels = got.rgb.size() / 3;
    EXPECT_LE(static_cast<double>(d.pixels_beyond), kOutlierShare * static_cast<double>(pixels))
        << d.pixels_beyond << " of " << pixels << " pixels differ by more than " << kChannelTolerance
        << " (worst " << d.worst << ") from " << path;
  }
};

TEST_F(GoldenImageTest, FullSizeViewMatchesTheReference) {
  // Window pixel (x, y) shows document pixel (x, y); the right and bottom show the background.
  c->view.viewCentre = c->view.docCentre;
  c->build_view();
  expect_matches_golden("golden_layers_100.png");
}

TEST_F(GoldenImageTest, ZoomedOutTurnedViewMatchesTheReference) {
  c->view.viewCentre = FixedPoint{kClientW / 2 * 0x10000, kClientH / 2 * 0x10000};
  set_view(0xA000, 30.0);
  expect_matches_golden("golden_layers_zoomed_rotated.png");
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/files/preference_fields.h"
#include "brushes/wet_fringe.h"
#include "color/adjust/colour_target.h"
#include "color/adjust/tonal_tables.h"
#include "composite_methods.h"
#include "depth_combine.h"
#include "desktop.h"
#include "direzazida.h"
#include "document/compositing/band_threads.h"
#include "document/compositing/compositor.h"
#include "document/compositing/compositor_settings.h"
#include "document/compositing/layer_composite.h"
#include "document/compositing/mask_display.h"
#include "document/compositing/selection_blends.h"
#include "document/compositing/tile_rows.h"
#include "document/compositing/view_mapping.h"
#include "document/layers/composited_rows.h"
#include "document/layers/current_layer.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_rendering.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/tree/layer.h"
#include "document/tree/LayerMask.h"
#include "document_fixture.h"
#include "effects/impasto_surface.h"
#include "files/movies/MovieRecord.h"
#include "paint/clone_points.h"
#include "rip.h"
#include "scoped_override.h"
#include "selection/ChannelEntry.h"
#include "selection/layer_masks.h"
#include "selection/layer_moves.h"
#include "selection/mask_channels.h"
#include "selection/masks/mask_row_kernels.h"
#include "tbx_fixed.h"
#include "tbx_rect.h"
#include "Tiles/reduced_copy.h"
#include "Tiles/tile.h"
#include "Tiles/tile_constants.h"
#include "Tiles/tile_control.h"
#include "win32_user.h"
#include "windows/view_settings.h"

namespace {

using doctest::DocumentTest;

constexpr int16_t kW = 500, kH = 300;

class CompositorTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    surround_color() = 0x00404040;
    c = create_canvas(kH, kW, "doc", 0x00FFFFFF, false);
    // Window pixel (x, y) shows document pixel (x, y).
    c->view.viewCentre = c->view.docCentre;
    c->build_view();
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> row(kW);
      for (int16_t x = 0; x < kW; ++x) row[x] = static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
  }
  void TearDown() override {
    surround_color() = kDefaultSurroundColor;
    release_cruiser(c);
    DocumentTest::TearDown();
  }
  layer* add_layer(int16_t method, int16_t v, int16_t h, int16_t rows, int16_t cols, uint32_t value) {
    layer* l = create_layer(rows, cols, kEmptyLayerPixel);
    l->origin_v = v;
    l->origin_h = h;
    l->bounds = ShortRect{v, h, static_cast<int16_t>(v + rows), static_cast<int16_t>(h + cols)};
    l->composite_method = method;
    l->attributes.mask_enabled = 1;  // a new layer's own transparency shows what lies below
    std::vector<uint32_t> row(cols, value);
    for (int16_t y = 0; y < rows; ++y) {
      // Every other row half transparent, so that the methods' coverage handling shows.
      for (int16_t x = 0; x < cols; ++x) row[x] = y & 1 ? (value & 0x00FFFFFF) | 0x80000000 : value;
      l->plane_database(plane_colour)->pb_put(y, 0, cols, row.data());
    }
    c->append_child(l);
    return l;
  }
  // The window shows the canvas at zoom (16.16) turned by angle (radians).
  void show_view(int32_t zoom, double angle) {
    c->view.zoom = zoom;
    c->view.rotation[0] = static_cast<int32_t>(std::lround(std::cos(angle) * 65536.0));
    c->view.rotation[1] = static_cast<int32_t>(std::lround(std::sin(angle) * 65536.0));
    c->view.rotation[2] = -c->view.rotation[1];
    c->view.rotation[3] = c->view.rotation[0];
    c->build_view();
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
      IRIP::float_combine_setup(l->attributes.opacity, false, l->composite_method, true, false, false, false, false);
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
  // A composited row by hand: the procedures get the document position of the first pixel each
  // layer covers as their coordinates, as in the window (dissolve scatters by them).
  std::vector<uint32_t> row_by_hand(int16_t y, int16_t count) {
    std::vector<uint32_t> out(static_cast<size_t>(count));
    c->plane_database(plane_colour)->pb_get(y, 0, count, out.data());
    for (ListNode* node = c->children.next; node != &c->children; node = node->next) {
      layer* l = static_cast<layer*>(cruiser::from_link(node));
      if (y < l->bounds.top || y >= l->bounds.bottom) continue;
      const int x0 = std::max<int>(0, l->bounds.left), x1 = std::min<int>(count, l->bounds.right);
      std::vector<uint32_t> src(static_cast<size_t>(x1 - x0));
      l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x0 - l->origin_h),
                                              static_cast<int16_t>(x1 - x0), src.data());
      IRIP::float_combine_setup(l->attributes.opacity, false, l->composite_method, true, false, false, false, false);
      IRIP::SetCombineCoordinates(x0, y);
      IRIP::GetFloatCombineProc()(&out[static_cast<size_t>(x0)], src.data(), static_cast<int16_t>(x1 - x0));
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
  EXPECT_FALSE(composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c));
  const std::vector<uint32_t> want = by_hand(band);
  int differing = 0;
  for (size_t i = 0; i < buffer.size(); ++i) differing += buffer[i] != want[i];
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(buffer[519], 0x00404040u);  // beyond the canvas: the background
}

// Every method at full, partial and faint opacity, in the window and in the composited rows the
// file writers and previews read, against the engine's procedures applied by hand.
TEST_F(CompositorTest, EveryMethodAndOpacityShowsInTheWindowAndInCompositedRows) {
  const ShortRect band{0, 0, 40, 260};
  for (int16_t method = 0; method < kCompositeMethodCount; ++method) {
    for (uint16_t opacity : {uint16_t{0xFFFF}, uint16_t{0x9000}, uint16_t{0x1000}}) {
      while (!list_head_empty(c->children)) {
        cruiser* old = cruiser::from_link(c->children.next);
        list_unlink(old->link);
        release_cruiser(old);
      }
      add_layer(0, 2, 10, 30, 200, 0x00C08020)->attributes.opacity = 0xFFFF;
      add_layer(method, 5, 30, 30, 210, 0x003060E0)->attributes.opacity = opacity;
      std::vector<uint32_t> buffer(static_cast<size_t>(40) * 260, 0);
      composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
      const std::vector<uint32_t> want = by_hand(band);
      int differing = 0;
      for (size_t i = 0; i < buffer.size(); ++i) differing += buffer[i] != want[i];
      EXPECT_EQ(differing, 0) << "method " << method << " opacity " << opacity;
      std::vector<uint32_t> row(260);
      for (int16_t y : {int16_t{6}, int16_t{7}, int16_t{33}}) {
        get_composited_row(c, y, 0, 260, row.data(), 0, 0, 0);
        const std::vector<uint32_t> expected = row_by_hand(y, 260);
        for (int16_t x = 0; x < 260; ++x)
          ASSERT_EQ(row[x] & 0x00FFFFFF, expected[x] & 0x00FFFFFF)
              << "method " << method << " opacity " << opacity << " at " << x << "," << y;
      }
    }
  }
}

// Tonal tables that halve every colour byte, shown as a tonal dialog shows them.
bool show_halving_tables() {
  if (!allocate_tonal_tables()) return false;
  for (int i = 0; i < kTonalTableSize; ++i)
    tonal_tables.red[i] = tonal_tables.green[i] = tonal_tables.blue[i] = static_cast<uint8_t>(i / 2);
  tonal_tables_identity = 0;
  return true;
}

// While a tonal dialog shows its tables, the window shows what confirming will do: the tables
// only over the operation area (here across tile edges), blended there by a selection that is
// not a plain rectangle with the kernel the change is written back with.
TEST_F(CompositorTest, ShownTonalTablesChangeOnlyWhatApplyingThemWould) {
  ASSERT_TRUE(show_halving_tables());
  testkit::ScopedOverride<canvas*> current(current_canvas, c);
  const ShortRect area{40, 100, 170, 300};
  // A selection whose mask byte runs across the area; nothing is selected outside it.
  std::vector<uint32_t> stored(static_cast<size_t>(kH) * kW);
  for (int16_t y = 0; y < kH; ++y) {
    uint32_t* row = &stored[static_cast<size_t>(y) * kW];
    c->plane_database(plane_colour)->pb_get(y, 0, kW, row);
    for (int16_t x = 0; x < kW; ++x) {
      const bool inside = y >= area.top && y < area.bottom && x >= area.left && x < area.right;
      row[x] = (row[x] & 0x00FFFFFFu) | (inside ? static_cast<uint32_t>(x * 3 & 0xFF) << 24 : 0xFF000000u);
    }
    c->plane_database(plane_colour)->pb_put(y, 0, kW, row);
  }
  c->operation_rect = area;
  c->selection_active = 1;
  struct Case {
    const char* name;
    bool mask;     // a mask selection rather than a rectangle
    bool outside;  // painting held to the outside of the selection
  };
  for (const Case& k : {Case{"rectangle", false, false}, Case{"mask", true, false}, Case{"mask, outside", true, true}}) {
    c->has_sel_rect = k.mask ? 0 : 1;
    c->selection_state.mask_selection = k.mask ? 1 : 0;
    c->draw_restricted = k.outside ? 1 : 0;
    c->draw_inside = 0;
    const ShortRect band{0, 0, kH, kW};
    std::vector<uint32_t> buffer(static_cast<size_t>(kH) * kW, 0);
    composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
    int differing = 0;
    for (int16_t y = 0; y < kH; ++y) {
      std::vector<uint32_t> want(stored.begin() + y * kW, stored.begin() + (y + 1) * kW);
      if (y >= area.top && y < area.bottom) {
        const int16_t n = area.right - area.left;
        std::vector<uint32_t> before(want.begin() + area.left, want.begin() + area.right), changed = before;
        map_rgb_through_tonal_tables(changed.data(), changed.data(), n);
        if (k.mask) merge_rgb_by_own_mask(changed.data(), before.data(), n, k.outside);
        std::copy(changed.begin(), changed.end(), want.begin() + area.left);
      }
      for (int16_t x = 0; x < kW; ++x)
        differing += (buffer[static_cast<size_t>(y) * kW + x] & 0x00FFFFFFu) != (want[x] & 0x00FFFFFFu);
    }
    EXPECT_EQ(differing, 0) << k.name;
  }
  c->draw_restricted = 0;
  set_tonal_tables_identity();
}

// With a layer current the tables show on that layer, and there too only over the operation
// area; zoomed out the pixels sampled still decide.
TEST_F(CompositorTest, ShownTonalTablesChangeTheCurrentLayerOnlyOverTheOperationArea) {
  ASSERT_TRUE(show_halving_tables());
  testkit::ScopedOverride<canvas*> current(current_canvas, c);
  layer* l = add_layer(0, 20, 30, 200, 300, 0x00C08060);
  const std::vector<uint32_t> opaque(300, 0x00C08060u);
  for (int16_t y = 0; y < 200; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 300, opaque.data());
  c->set_current_layer(l);
  c->operation_rect = ShortRect{60, 100, 160, 250};  // a rectangle selection, canvas coordinates
  c->selection_active = 1;
  c->has_sel_rect = 1;
  for (const int32_t zoom : {0x10000, 0x8000}) {
    c->view.zoom = zoom;
    c->build_view();
    const ShortRect band{0, 0, kH, kW};
    std::vector<uint32_t> buffer(static_cast<size_t>(kH) * kW, 0);
    composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
    int wrong = 0, inside = 0;
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) {
        const FixedPoint d = view_point_to_doc(c->view.viewTransform, ShortPoint{y, x});
        const int32_t dh = d.x >> 16, dv = d.y >> 16;
        if (dv < 20 || dv >= 220 || dh < 30 || dh >= 330) continue;
        const bool in_area = dv >= 60 && dv < 160 && dh >= 100 && dh < 250;
        inside += in_area;
        wrong += (buffer[static_cast<size_t>(y) * kW + x] & 0x00FFFFFFu) != (in_area ? 0x00604030u : 0x00C08060u);
      }
    }
    EXPECT_GT(inside, 0) << zoom;
    EXPECT_EQ(wrong, 0) << zoom;
  }
  set_tonal_tables_identity();
}

TEST_F(CompositorTest, HiddenCanvasShowsTheCheckerboardUnderItsLayers) {
  c->flags |= kItemHidden;
  const ShortRect band{0, 0, 16, 16};
  std::vector<uint32_t> buffer(256, 0);
  composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
  EXPECT_EQ(buffer[0], 0x00CCCCCCu);
  EXPECT_EQ(buffer[8], 0x00FFFFFFu);
}

TEST_F(CompositorTest, PendingInputStopsBeforeTheNextTileAndRecordsTheSkippedArea) {
  // A click arrives a moment after the redraw began: after the first tile, as the headless
  // desktop's clock moves on with each look at the input queue.
  plat::test::Desktop desktop;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "CompositorInputTarget";
  RegisterClassA(&wc);
  HWND target = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  desktop.input().at(plat::test::ms(2)).move_to(target, POINT{10, 10}).click();
  TbxRgnHandle pending = tbx_new_region();
  const ShortRect band{0, 0, 300, 500};
  std::vector<uint32_t> buffer(static_cast<size_t>(300) * 500, 0);
  EXPECT_TRUE(composite_band(c, buffer.data(), band, c->view.viewTransform, false, pending, c));
  ShortRect skipped;
  tbx_region_bounds(pending, &skipped);
  EXPECT_LE(skipped.top, 0);
  EXPECT_GE(skipped.right, 500);
  // The first tile was drawn, the rest of the band was not (the canvas covers the band, so no
  // background went under it either; a band cut short is never shown).
  EXPECT_EQ(buffer[5 * 500 + 5], c->plane_database(plane_colour)->GetPixel(5, 5));
  EXPECT_EQ(buffer[5 * 500 + 400], 0u);
  // A band after an interrupted one draws nothing.
  std::fill(buffer.begin(), buffer.end(), 0u);
  EXPECT_TRUE(composite_band(c, buffer.data(), band, c->view.viewTransform, true, pending, c));
  EXPECT_EQ(buffer[5 * 500 + 5], 0u);
  tbx_free_region(pending);
  DestroyWindow(target);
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
  show_view(GetParam().zoom, GetParam().angle);
  const ShortRect band{0, 0, 300, 500};
  std::vector<uint32_t> buffer(static_cast<size_t>(300) * 500, 0);
  composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
  int checked = 0, differing = 0;
  for (int16_t y = 2; y < 298; y += 3)
    for (int16_t x = 2; x < 498; x += 3) {
      const FixedPoint d = view_point_to_doc(c->view.viewTransform, ShortPoint{y, x});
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

// No background goes under a band the canvas covers, so every pixel must come from a canvas
// tile: a marker left in the buffer shows a pixel nothing drew. Where the band reaches past the
// canvas, the background still shows there.
TEST_F(RotatedViewTest, EveryPixelOfABandTheCanvasCoversIsDrawnAtEveryZoom) {
  constexpr uint32_t kMarker = 0xDEADBEEF;
  for (const int32_t zoom : {0x5555, 0x10000, 0x20000, 0x30000}) {
    c->view.zoom = zoom;
    c->build_view();
    const ShortRect inside = tbx_sect_rect(doc_rect_to_window_rect(c->view.viewTransform, c->bounds),
                                           ShortRect{0, 0, 300, 500});
    // Bands a few pixels inside the canvas's window rectangle, at odd offsets to the tiles.
    const ShortRect band{static_cast<int16_t>(inside.top + 3), static_cast<int16_t>(inside.left + 5),
                         static_cast<int16_t>(inside.bottom - 2), static_cast<int16_t>(inside.right - 3)};
    const int32_t w = band.right - band.left;
    std::vector<uint32_t> buffer(static_cast<size_t>(band.bottom - band.top) * w, kMarker);
    composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
    for (int16_t y = band.top; y < band.bottom; ++y)
      for (int16_t x = band.left; x < band.right; ++x) {
        const FixedPoint d = view_point_to_doc(c->view.viewTransform, ShortPoint{y, x});
        ASSERT_EQ(buffer[static_cast<size_t>(y - band.top) * w + (x - band.left)],
                  c->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(d.y >> 16),
                                                            static_cast<int16_t>(d.x >> 16)))
            << "zoom " << zoom << " at " << x << ", " << y;
      }
  }
  // Zoomed out, the window shows the surround beside the canvas.
  c->view.zoom = 0x5555;
  c->build_view();
  const ShortRect band{0, 0, 300, 500};
  std::vector<uint32_t> buffer(static_cast<size_t>(300) * 500, kMarker);
  composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
  EXPECT_EQ(buffer[0], 0x00404040u);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kMarker), 0);
}

// A hidden canvas shows the checks only where the page lies: turned, a tile's window rectangle
// reaches past the tile's own corner, and the checks must not cover the surround there.
TEST_F(RotatedViewTest, AHiddenCanvasShowsItsChecksOnlyOnTheTurnedPage) {
  c->flags |= kItemHidden;
  show_view(0x8000, 0.5);
  const ShortRect band{0, 0, 300, 500};
  std::vector<uint32_t> buffer(static_cast<size_t>(300) * 500, 0);
  composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
  int outside = 0, wrong_outside = 0, inside = 0, wrong_inside = 0;
  for (int16_t y = 0; y < 300; ++y)
    for (int16_t x = 0; x < 500; ++x) {
      const FixedPoint d = view_point_to_doc(c->view.viewTransform, ShortPoint{y, x});
      const int32_t dx = d.x >> 16, dy = d.y >> 16;
      const uint32_t shown = buffer[static_cast<size_t>(y) * 500 + x];
      // Pixels next to the page's edge may fall either way.
      if (dx < -2 || dy < -2 || dx >= kW + 2 || dy >= kH + 2) {
        ++outside;
        wrong_outside += shown != 0x00404040u;
      } else if (dx >= 2 && dy >= 2 && dx < kW - 2 && dy < kH - 2) {
        ++inside;
        wrong_inside += shown != 0x00CCCCCCu && shown != 0x00FFFFFFu;
      }
    }
  ASSERT_GT(outside, 1000);
  ASSERT_GT(inside, 1000);
  EXPECT_EQ(wrong_outside, 0);
  EXPECT_EQ(wrong_inside, 0);
}

}  // namespace

namespace {

TEST_F(CompositorTest, DraggedLayersShowAtTheirPositionPlusTheOffset) {
  layer* l = add_layer(0, 10, 20, 50, 60, 0x00FF00FF);
  l->selected = 1;
  const ShortRect band{0, 0, 100, 120};
  std::vector<uint32_t> buffer(static_cast<size_t>(100) * 120, 0);
  {
    // The layer is being dragged by (7, 5).
    testkit::ScopedOverride dragged_v(drag_offset_v, int16_t{5});
    testkit::ScopedOverride dragged_h(drag_offset_h, int16_t{7});
    composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
  }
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
  composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
  // Even rows hold empty pixels; odd rows the same with transparency 0x80, still empty colour.
  EXPECT_EQ(buffer[0], c->plane_database(plane_colour)->GetPixel(0, 0));
  EXPECT_EQ(buffer[2 * 40 + 7], c->plane_database(plane_colour)->GetPixel(2, 7));
}

}  // namespace

namespace {

// A mask plane of the canvas's size: 8-bit values, four tile columns to a 32-bit tile.
template <typename Mask = MaskChannel>
Mask* add_mask(ListHead& list, uint8_t value_left, uint8_t value_right, int16_t split) {
  auto* m = new Mask;
  IPictureDatabase* db = IRIP::CreatePictureDatabase(static_cast<int16_t>((kW + 3) / 4), kH, 0,
                                                     tdt_pixel32, 0.0, 0.0);
  m->mask_plane.adopt(db, nullptr);
  std::vector<uint8_t> row(kW);
  for (int16_t x = 0; x < kW; ++x) row[x] = x < split ? value_left : value_right;
  for (int16_t y = 0; y < kH; ++y) db->pb_put_mask_packed(y, 0, kW, row.data());
  m->bounds = ShortRect{0, 0, kH, kW};
  list_append(list, m->link);
  return m;
}

// A layer mask in use on the layer, split as `add_mask` splits it; the layer owns it from here.
LayerMask* give_enabled_mask(layer* l, uint8_t value_left, uint8_t value_right, int16_t split) {
  ListHead holder;
  list_head_init(holder);
  LayerMask* m = add_mask<LayerMask>(holder, value_left, value_right, split);
  list_unlink(m->link);
  l->layer_mask = m;
  m->enabled = 1;
  return m;
}

class CompositorModesTest : public CompositorTest {
 protected:
  void TearDown() override {
    surround_color() = kDefaultSurroundColor;
    for (MaskChannel* m : masks) {
      list_unlink(m->link);
      delete m;
    }
    compositor_settings() = CompositorSettings{};
    // An averaged view reduces through scratch tiles of this test's tile engine.
    release_scratch_tiles();
    CompositorTest::TearDown();
  }
  std::vector<uint32_t> draw(const ShortRect& band) {
    std::vector<uint32_t> buffer(static_cast<size_t>(band.bottom - band.top) * (band.right - band.left), 0);
    composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
    return buffer;
  }
  // The window area composited in bands of rows, laid together: the bands come in order, none
  // cut short, each at most tallest rows high.
  std::vector<uint32_t> in_bands(const ShortRect& area, int32_t rows, int32_t tallest) {
    const int32_t width = area.right - area.left;
    std::vector<uint32_t> out(static_cast<size_t>(area.bottom - area.top) * width, 0);
    std::vector<uint32_t> buffer(static_cast<size_t>(rows) * width);
    int16_t next_top = area.top;
    composite_bands(c, buffer.data(), area, rows, c->view.viewTransform, nullptr, c,
                    [&](const ShortRect& band, uint32_t* pixels, bool cut_short) {
                      EXPECT_FALSE(cut_short);
                      EXPECT_EQ(band.top, next_top);
                      EXPECT_LE(band.bottom - band.top, tallest);
                      next_top = band.bottom;
                      std::copy_n(pixels, static_cast<size_t>(band.bottom - band.top) * width,
                                  out.begin() + static_cast<ptrdiff_t>(band.top - area.top) * width);
                    });
    EXPECT_EQ(next_top, area.bottom);
    return out;
  }
  // The averaged window of the canvas's whole picture in bands, its tiles' means kept or averaged
  // again (the view shows averaged only with the preference on).
  std::vector<uint32_t> averaged_window(bool kept_means) {
    compositor_settings().kept_means = kept_means;
    std::vector<uint32_t> out = in_bands(ShortRect{0, 0, 290, 517}, 64, 64);
    compositor_settings().kept_means = true;
    return out;
  }
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The averaged view at zoom on the threads given (where names them); then, after each change in
  // turn, the window of its first redraw and of the next is what averaging every tile again shows.
  void kept_means_follow(const std::vector<Change>& changes, int32_t zoom, int32_t threads, const std::string& where) {
    show_view(zoom, 0.0);
    compositor_settings().threads = threads;
    for (const Change& change : changes) {
      change.make();
      for (const char* redraw : {"first", "again"})
        ASSERT_EQ(averaged_window(true), averaged_window(false)) << where << ", " << change.what << ", " << redraw;
    }
  }
  // The canvas the document slot of a movie of two slots, the earlier frame below it as onion skin.
  void show_over(canvas* earlier, MovieRecord& movie) {
    movie.slot_count = 2;
    movie.document_slot = 1;
    movie.slots[0].shown = earlier;
    movie.slots[1].shown = c;
    c->frame_stack = &movie;
  }
  // The engine's two-frame tracing of the first tile of a frame over that of the earlier one, by hand.
  static std::vector<uint32_t> traced_by_hand(canvas* frame, canvas* earlier) {
    ITile* now = frame->plane_database(plane_colour)->load_tile(0, 0, false, false);
    now->Lock();
    ITile* before = earlier->plane_database(plane_colour)->load_tile(0, 0, false, false);
    std::vector<uint32_t> want(240 * 240);
    const Rect r{0, 0, 240, 240};
    IRIP::get_view_tracing(2)(now, before, nullptr, nullptr, nullptr, want.data(), 240, 240, 1, &r);
    now->Unlock();
    return want;
  }
  std::vector<MaskChannel*> masks;
};

TEST_F(CompositorModesTest, ManyThreadsGiveThePixelsOfOne) {
  add_layer(0, 10, 20, 280, 300, 0x00FF0000);
  add_layer(9, 40, 200, 200, 280, 0x0000FF00);  // dissolve: seeded per row
  add_layer(13, 150, -30, 100, 300, 0x00336699);
  add_layer(3, 0, 0, 300, 500, 0xC0000000);
  show_view(0x9000, 0.7);
  const ShortRect band{3, 0, 290, 517};
  compositor_settings().threads = 1;
  const std::vector<uint32_t> one = draw(band);
  for (int32_t threads : {2, 3, 8, 13}) {
    compositor_settings().threads = threads;
    EXPECT_EQ(draw(band), one) << threads << " threads";
  }
  // The layers did draw: most pixels differ from the canvas alone.
  for (ListNode* n = c->children.next; n != &c->children; n = n->next) cruiser::from_link(n)->flags |= kItemHidden;
  const std::vector<uint32_t> canvas_only = draw(band);
  size_t changed = 0;
  for (size_t i = 0; i < one.size(); ++i) changed += one[i] != canvas_only[i];
  EXPECT_GT(changed, one.size() / 4);
}

// A layer whose method number has no procedure of its own draws as method 0: the same picture
// on every redraw, on one thread or many, whatever the previous draw left set up.
TEST_F(CompositorModesTest, MethodsWithoutAProcedureDrawTheSameEveryTime) {
  layer* unassigned[] = {add_layer(kCompositeUnassigned10, 10, 20, 280, 300, 0x00FF0000),
                         add_layer(kCompositeMultiply, 40, 200, 200, 280, 0x0000FF00),
                         add_layer(kCompositeUnassigned7, 150, -30, 100, 300, 0x00336699),
                         add_layer(kCompositeUnassigned20, 0, 0, 300, 500, 0x80C06030)};
  unassigned[1] = nullptr;
  for (layer* l : unassigned)
    if (l) l->attributes.opacity = 0xB000;
  c->view.zoom = 0x5555;
  c->build_view();
  const ShortRect band{0, 0, 120, 190};
  // What the program set up last before the redraw: another layer's method, or a dissolve.
  auto after = [&](int16_t method, int32_t threads) {
    IRIP::float_combine_setup(0x7000, false, method, true, false, false, false, false);
    compositor_settings().threads = threads;
    return draw(band);
  };
  const std::vector<uint32_t> first = after(kCompositeReverse, 1);
  for (int32_t threads : {1, 15})
    for (int16_t before : std::initializer_list<int16_t>{kCompositeReverse, kCompositeDifference, kCompositeDissolve})
      EXPECT_EQ(after(before, threads), first) << threads << " threads, after method " << before;
  for (layer* l : unassigned)
    if (l) l->composite_method = kCompositeNormal;
  EXPECT_EQ(after(kCompositeScreen, 15), first);
}

// Zoomed out to a whole step, the tiles are read through their reduced copies: every pixel is
// still the nearest sample of the canvas under its layers, at every step and phase, on one thread
// and on several, in the redraw that makes the tiles' copies from what it samples, the ones that
// read them, and the same after the canvas and a layer were painted: written row by row (the
// copies kept up as the rows are written) and into a tile taken for writing, as the brush engine
// writes (the copy made again).
TEST_F(CompositorModesTest, ZoomedOutViewsShowEveryChangeToTheTilesTheyRead) {
  add_layer(0, 10, 20, 280, 300, 0x00FF0000);
  layer* top = add_layer(0, 0, 0, 300, 500, 0x80336699);
  const ShortRect area{0, 0, 290, 517};
  auto composite = [&] { return in_bands(area, 64, RIP::kTileSide); };
  // Each window pixel's nearest document pixel through the stack, one pixel at a time; pixels
  // next to an edge of the canvas or a layer may fall either way and are passed over.
  auto differing = [&](const std::vector<uint32_t>& shown, int& checked) {
    int wrong = 0;
    for (int16_t y = area.top; y < area.bottom; ++y)
      for (int16_t x = area.left; x < area.right; ++x) {
        const FixedPoint d = view_point_to_doc(c->view.viewTransform, ShortPoint{y, x});
        const int32_t dx = d.x >> 16, dy = d.y >> 16;
        if (dx < 1 || dy < 1 || dx >= kW - 1 || dy >= kH - 1) continue;
        uint32_t v = c->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(dy), static_cast<int16_t>(dx));
        bool near_edge = false;
        for (ListNode* node = c->children.next; node != &c->children; node = node->next) {
          layer* l = static_cast<layer*>(cruiser::from_link(node));
          const ShortRect& b = l->bounds;
          if (dy < b.top - 1 || dy > b.bottom || dx < b.left - 1 || dx > b.right) continue;
          if (dy < b.top + 1 || dy >= b.bottom - 1 || dx < b.left + 1 || dx >= b.right - 1) near_edge = true;
          if (dy < b.top || dy >= b.bottom || dx < b.left || dx >= b.right) continue;
          uint32_t src = l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(dy - l->origin_v),
                                                                   static_cast<int16_t>(dx - l->origin_h));
          IRIP::float_combine_setup(l->attributes.opacity, false, l->composite_method, true, false, false, false, false);
          IRIP::SetCombineCoordinates(x, y);
          IRIP::GetFloatCombineProc()(&v, &src, 1);
        }
        if (near_edge) continue;
        ++checked;
        wrong += shown[static_cast<size_t>(y) * area.right + x] != v;
      }
    return wrong;
  };
  auto paint = [&](IPictureDatabase* db, int16_t from_row, uint32_t value) {
    std::vector<uint32_t> row(200, value);
    for (int16_t y = from_row; y < from_row + 90; ++y) db->pb_put(y, 30, 200, row.data());
    ITile* tile = db->load_tile(1, 0, true, false);
    ASSERT_NE(tile, nullptr);
    for (int32_t y = 0; y < 60; ++y) std::fill_n(tile->tile_pixels + y * RIP::kTileSide + 100, 50, value ^ 0x00FFFF);
    // And as the brush engine paints a dab: the tile taken to be handed back with what was
    // written, its copy good again for the next view.
    ITile* dabbed = db->GetLoadTileToHandBack(0, 0);
    ASSERT_NE(dabbed, nullptr);
    const bool had_copy = reduced_copy_held(dabbed);
    for (int32_t y = 150; y < 200; ++y) std::fill_n(dabbed->tile_pixels + y * RIP::kTileSide + 40, 50, value ^ 0xFF00FF);
    IPictureDatabase::hand_back_tile(dabbed, 40, 150, 90, 200);
    EXPECT_EQ(dabbed->has_flags(RIP::kTileReduced), had_copy);
    EXPECT_FALSE(reduced_copy_held(dabbed));
  };
  uint32_t colour = 0x00123456;
  for (const int32_t zoom : {0x8000, 0x5555, 0x4000})
    for (const int32_t shift : {0, 0x10000, 0x28000})
      for (const int32_t threads : {1, 4}) {
        compositor_settings().threads = threads;
        c->view.zoom = zoom;
        c->view.docCentre.x += shift;
        c->view.docCentre.y += shift;
        c->build_view();
        const std::string where = "zoom " + std::to_string(zoom) + ", shift " + std::to_string(shift) +
                                  ", threads " + std::to_string(threads);
        int checked = 0;
        for (const char* redraw : {"made", "read", "read again"})
          EXPECT_EQ(differing(composite(), checked), 0) << where << ", " << redraw;
        EXPECT_GT(reduced_copy_bytes(), 0u) << where;
        // The canvas's right-hand tiles hold its last 20 columns: their copies hold no more.
        IPictureDatabase* canvas_db = c->plane_database(plane_colour);
        ITile* edge = canvas_db->GetTileControl(canvas_db->GetXTiles() - 1)->GetTile();
        ASSERT_TRUE(edge && edge->reduced_copy && edge->has_flags(RIP::kTileReduced)) << where;
        EXPECT_LE(edge->reduced_copy->width, (kW % 240 + 1) / 2) << where;
        paint(c->plane_database(plane_colour), 20, colour += 0x030507);
        paint(top->plane_database(plane_colour), 100, (colour += 0x050301) | 0x40000000);
        for (const char* redraw : {"made", "read", "read again"})
          EXPECT_EQ(differing(composite(), checked), 0) << where << ", painted, " << redraw;
        EXPECT_GT(checked, 6 * 2000) << where;
      }
}

// The bands of a window area go to the threads whole while the next are walked: on any number
// of threads, through any view, they come back in order, each once, with the pixels of one thread
// band by band; one thread's bands, of a tile's height too, show what the redraw's own bands
// drawn one by one show.
TEST_F(CompositorModesTest, BandsOnEveryThreadGiveThePixelsOfOneInOrder) {
  add_layer(0, 10, 20, 280, 300, 0x00FF0000);
  add_layer(9, 40, 200, 200, 280, 0x0000FF00);
  add_layer(0, 0, 0, 300, 500, 0x80336699);
  const ShortRect area{0, 0, 290, 517};
  auto composite = [&](int32_t rows) { return in_bands(area, rows, std::max<int32_t>(rows, RIP::kTileSide)); };
  auto band_by_band = [&](int16_t rows) {
    const size_t width = static_cast<size_t>(area.right - area.left);
    std::vector<uint32_t> out;
    for (int16_t top = area.top; top < area.bottom; top = static_cast<int16_t>(top + rows)) {
      const std::vector<uint32_t> band = draw(ShortRect{top, area.left, std::min<int16_t>(static_cast<int16_t>(top + rows), area.bottom), area.right});
      out.insert(out.end(), band.begin(), band.end());
    }
    EXPECT_EQ(out.size(), width * static_cast<size_t>(area.bottom - area.top));
    return out;
  };
  struct View {
    int32_t zoom;
    double angle;
  };
  for (const View v : {View{0x10000, 0.0}, View{0x5555, 0.0}, View{0x20000, 0.0}, View{0x9000, 0.7}}) {
    show_view(v.zoom, v.angle);
    compositor_settings().threads = 1;
    const std::vector<uint32_t> one = composite(64);
    EXPECT_EQ(one, band_by_band(64)) << "zoom " << v.zoom << ", angle " << v.angle;
    for (int32_t threads : {2, 4, 13}) {
      compositor_settings().threads = threads;
      EXPECT_EQ(composite(64), one) << threads << " threads, zoom " << v.zoom;
      EXPECT_EQ(composite(7), one) << threads << " threads, zoom " << v.zoom << ", short bands";
    }
  }
  // A layer mask in use is applied on the calling thread: the bands then go one at a time.
  layer* l = static_cast<layer*>(cruiser::from_link(c->children.next));
  LayerMask* m = give_enabled_mask(l, 255, 0, 100);
  compositor_settings().threads = 1;
  const std::vector<uint32_t> one = composite(64);
  compositor_settings().threads = 4;
  EXPECT_EQ(composite(64), one);
  l->layer_mask = nullptr;
  m->mask_plane.release();
  delete m;
}

// Zoomed in, rows that show one document row are drawn once and copied down where the rows below
// are known to hold what they hold; a window drawn in bands a row high (nothing to copy down to)
// is the reference: with the canvas shown or hidden (checks that change every eight window rows),
// dissolve scattering by the window row, the surround beside the canvas, on one thread and many.
TEST_F(CompositorModesTest, ZoomedInBandsGiveThePixelsOfBandsARowHigh) {
  add_layer(0, 10, 20, 280, 300, 0x00FF0000);
  add_layer(9, 40, 200, 200, 280, 0x0000FF00);
  add_layer(0, 0, 0, 300, 500, 0x80336699);
  const ShortRect band{0, 0, 100, 1100};
  for (const bool hidden : {false, true}) {
    if (hidden) c->flags |= kItemHidden;
    for (const int32_t zoom : {0x20000, 0x18000, 0x30000}) {
      show_view(zoom, 0.0);
      compositor_settings().threads = 1;
      std::vector<uint32_t> rows;
      for (int16_t y = band.top; y < band.bottom; ++y) {
        const std::vector<uint32_t> row = draw(ShortRect{y, band.left, static_cast<int16_t>(y + 1), band.right});
        rows.insert(rows.end(), row.begin(), row.end());
      }
      EXPECT_NE(std::count(rows.begin(), rows.end(), 0x00404040u), 0) << "the surround shows";
      for (const int32_t threads : {1, 4}) {
        compositor_settings().threads = threads;
        const std::vector<uint32_t> whole = draw(band);
        int differing = 0;
        for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != rows[i];
        EXPECT_EQ(differing, 0) << (hidden ? "hidden, " : "") << "zoom " << zoom << ", " << threads << " threads";
      }
    }
  }
  c->flags &= ~kItemHidden;
}

// The averaged display reduces a zoomed-out tile in room of each thread's own: a redraw keeps
// the pool's threads at every zoom.
TEST_F(CompositorModesTest, TheAveragedDisplayKeepsThePoolsThreads) {
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  compositor_settings().threads = 0;
  EXPECT_EQ(compositing_threads(), available_band_threads());
  compositor_settings().threads = 5;
  EXPECT_EQ(compositing_threads(), 5);
}

// Averaged zoomed-out views (5:4, 3:2 and box reductions, turned too) give on any number of
// threads, whole bands or row shares, the pixels of one thread; and they do average.
TEST_F(CompositorModesTest, AveragedViewsOnEveryThreadGiveThePixelsOfOne) {
  add_layer(0, 10, 20, 280, 300, 0x80FF0000);
  add_layer(3, 0, 0, 300, 500, 0xC0000000);
  add_layer(0, 100, 50, 150, 400, 0x40336699);
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride restored(bits, bits);
  const ShortRect area{0, 0, 290, 517};
  // An averaged view's pixels depend on where its bands are cut: they keep the redraw's height.
  auto composite = [&](int32_t rows) { return in_bands(area, rows, rows); };
  struct View {
    int32_t zoom;
    double angle;
  };
  for (const View v : {View{0xCCCC, 0.0}, View{0xAAAA, 0.0}, View{0x5555, 0.0}, View{0x2900, 0.0},
                       View{0x5555, 0.5}, View{0xAAAA, 2.0}}) {
    show_view(v.zoom, v.angle);
    compositor_settings().threads = 1;
    bits = static_cast<uint8_t>(bits & ~kAveragedZoomedOutBit);
    // Sampled, not averaged, one thread takes bands of a tile's height.
    const std::vector<uint32_t> sampled = in_bands(area, 64, RIP::kTileSide);
    bits = static_cast<uint8_t>(bits | kAveragedZoomedOutBit);
    const std::vector<uint32_t> one = composite(64), one_short = composite(7);
    EXPECT_NE(one, sampled) << "zoom " << v.zoom;
    for (int32_t threads : {2, 5, 15}) {
      compositor_settings().threads = threads;
      EXPECT_EQ(composite(64), one) << threads << " threads, zoom " << v.zoom << ", angle " << v.angle;
      EXPECT_EQ(composite(7), one_short) << threads << " threads, zoom " << v.zoom << ", angle " << v.angle << ", short bands";
    }
    bits = static_cast<uint8_t>(bits & ~kAveragedZoomedOutBit);
  }
}

// Averaged zoomed-out views keep each tile's block means from one redraw to the next, at 50 % and
// below and between 50 % and 80 % (where the means overlap), a layer with a mask in use among
// them. Whatever reaches the tiles between redraws (rows written into the canvas and a layer, a
// tile taken for writing, a dab's tile handed back, the mask written, turned off and on, a
// layer's opacity, method or visibility changed, the view scrolled), on one thread and several,
// turned or not, the window shows what averaging every tile again shows; and the means of tiles
// nothing wrote are read from the copies, the masked layer's too.
TEST_F(CompositorModesTest, AveragedViewsKeepingTheTilesMeansShowWhatAveragingThemAgainShows) {
  add_layer(0, 10, 20, 280, 300, 0x80FF0000);
  layer* middle = add_layer(3, 0, 0, 300, 500, 0xC0000000);
  layer* top = add_layer(0, 100, 50, 150, 400, 0x40336699);
  LayerMask* mask = give_enabled_mask(middle, 200, 30, 170);
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  auto composite = [&](bool kept) { return averaged_window(kept); };
  IPictureDatabase* canvas_db = c->plane_database(plane_colour);
  uint32_t colour = 0x00123456;
  auto write_rows = [&](IPictureDatabase* db, int16_t from_row, int16_t count) {
    std::vector<uint32_t> row(200, colour += 0x030507);
    for (int16_t y = from_row; y < from_row + count; ++y) db->pb_put(y, 30, 200, row.data());
  };
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes{
      {"nothing", [] {}},
      {"canvas rows written", [&] { write_rows(canvas_db, 20, 5); }},
      {"layer rows written", [&] { write_rows(middle->plane_database(plane_colour), 100, 90); }},
      // Rows that the overlapping means of two rows of blocks read.
      {"single rows written",
       [&] {
         write_rows(canvas_db, 100, 1);
         write_rows(middle->plane_database(plane_colour), 103, 1);
       }},
      {"tile taken for writing",
       [&] {
         ITile* tile = canvas_db->load_tile(1, 0, true, false);
         ASSERT_NE(tile, nullptr);
         for (int32_t y = 0; y < 60; ++y) std::fill_n(tile->tile_pixels + y * RIP::kTileSide + 100, 50, colour ^= 0x00FFFF);
       }},
      {"dab handed back",
       [&] {
         for (IPictureDatabase* db : {canvas_db, top->plane_database(plane_colour)}) {
           ITile* tile = db->GetLoadTileToHandBack(0, 0);
           ASSERT_NE(tile, nullptr);
           for (int32_t y = 130; y < 141; ++y) std::fill_n(tile->tile_pixels + y * RIP::kTileSide + 40, 9, colour ^= 0x40FF00FF);
           IPictureDatabase::hand_back_tile(tile, 40, 130, 49, 141);
         }
       }},
      {"mask rows written",
       [&] {
         std::vector<uint8_t> bytes(90, static_cast<uint8_t>(colour += 77));
         for (int16_t y = 40; y < 47; ++y) mask->mask_plane.database()->pb_put_mask_packed(y, 150, 90, bytes.data());
       }},
      {"mask off", [&] { mask->enabled = 0; }},
      {"mask on", [&] { mask->enabled = 1; }},
      {"opacity", [&] { middle->attributes.opacity = 0x5000; }},
      {"method", [&] { top->composite_method = kCompositeMultiply; }},
      {"hidden", [&] { top->flags |= kItemHidden; }},
      {"shown", [&] { top->flags &= ~kItemHidden; }},
      {"scrolled",
       [&] {
         c->view.docCentre.x += 0x2F8000;
         c->view.docCentre.y += 0x118000;
         c->build_view();
       }},
  };
  struct View {
    int32_t zoom;
    double angle;
  };
  const FixedPoint centre = c->view.docCentre;
  for (const View v : {View{0x8000, 0.0}, View{0x4000, 0.0}, View{0x2900, 0.0}, View{0x1EB8, 0.0}, View{0x4000, 0.5},
                       View{0xA8F6, 0.0}, View{0xC000, 0.0}, View{0xA8F6, 0.5}})
    for (const int32_t threads : {1, 4}) {
      c->view.docCentre = centre;
      show_view(v.zoom, v.angle);
      compositor_settings().threads = threads;
      const std::string where = "zoom " + std::to_string(v.zoom) + ", angle " + std::to_string(v.angle) + ", " +
                                std::to_string(threads) + " threads";
      for (const Change& change : changes) {
        change.make();
        for (const char* redraw : {"first", "again"})
          ASSERT_EQ(composite(true), composite(false)) << where << ", " << change.what << ", " << redraw;
      }
      // The masked layer's tile, its copy dropped, makes its means again with its mask in use.
      IPictureDatabase* middle_db = middle->plane_database(plane_colour);
      ASSERT_NE(middle_db->load_tile(static_cast<int16_t>(middle_db->GetXTiles() - 1), 0, true, false), nullptr);
      ASSERT_EQ(composite(true), composite(false)) << where << ", masked tile written";
      // A canvas tile and a layer tile no write reached since hold their means.
      for (IPictureDatabase* db : {canvas_db, middle_db}) {
        ITile* tile = db->GetTileControl(db->GetXTiles() - 1)->GetTile();
        ASSERT_TRUE(tile && tile->reduced_copy && tile->has_flags(RIP::kTileReduced)) << where;
        EXPECT_EQ(tile->reduced_copy->kind, db == canvas_db ? kReducedOpaqueMeans : kReducedWeightedMeans) << where;
        const Averaging a = averaging_for(tbx_fixed_div(0x10000, v.zoom));
        EXPECT_EQ(tile->reduced_copy->step, a.block) << where;
        EXPECT_EQ(tile->reduced_copy->outputs, a.outputs) << where;
      }
    }
  middle->layer_mask = nullptr;
  mask->mask_plane.release();
  delete mask;
}

// Wet paint laid over the canvas and over a layer keeps its block means with the tile's, at 50 %,
// 25 % and 66 %: whatever reaches the tiles or their paint between redraws (a stroke's rows on a
// wet plane, a wet tile taken for writing, a dab handed back, paint where a plane held none, the
// second plane painted, the pixels under the paint written, the fringe changed), the window shows
// what averaging the tiles with their paint again shows, on one thread and four; and a tile with
// paint holds its means with it, its wet tile the marks of the rows that hold.
TEST_F(CompositorModesTest, AveragedViewsKeepTheMeansOfWetPaintUpToDate) {
  layer* l = add_layer(0, 20, 30, 260, 450, 0x60336699);
  IPictureDatabase* canvas_db = c->plane_database(plane_colour);
  IPictureDatabase* canvas_wet[2] = {IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0),
                                     IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0)};
  IPictureDatabase* layer_wet = IRIP::CreatePictureDatabase(450, 260, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(canvas_wet[0], c));
  ASSERT_TRUE(c->planes[plane_wet_2].adopt(canvas_wet[1], c));
  ASSERT_TRUE(l->planes[plane_wet_1].adopt(layer_wet, l));
  uint32_t paint = 0x80204060;
  auto paint_rows = [&](IPictureDatabase* db, int16_t top, int16_t count, int16_t left, int16_t width) {
    std::vector<uint32_t> row(static_cast<size_t>(width), paint += 0x03050301);
    for (int16_t y = top; y < top + count; ++y) db->pb_put(y, left, width, row.data());
  };
  paint_rows(canvas_wet[0], 10, 100, 250, 200);  // the second tile column only
  paint_rows(layer_wet, 0, 200, 0, 300);
  DirezazIda canvas_paint(c, 0, false), layer_paint(l, 0, false);
  c->wet_layer = &canvas_paint;
  l->wet_layer = &layer_paint;
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  testkit::ScopedOverride fringe(wet_fringe_value, wet_fringe_value);
  auto composite = [&](bool kept) { return averaged_window(kept); };
  const std::vector<Change> changes{
      {"nothing", [] {}},
      {"stroke rows on the canvas's paint", [&] { paint_rows(canvas_wet[0], 40, 3, 260, 90); }},
      {"stroke rows on the layer's paint", [&] { paint_rows(layer_wet, 101, 1, 10, 200); }},
      {"wet tile taken for writing",
       [&] {
         ITile* tile = canvas_wet[0]->load_tile(1, 0, true, false);
         ASSERT_NE(tile, nullptr);
         for (int32_t y = 50; y < 90; ++y) std::fill_n(tile->tile_pixels + y * RIP::kTileSide + 20, 60, paint ^= 0x00301020);
       }},
      {"dab handed back on the paint",
       [&] {
         ITile* tile = layer_wet->GetLoadTileToHandBack(0, 0);
         ASSERT_NE(tile, nullptr);
         for (int32_t y = 130; y < 141; ++y) std::fill_n(tile->tile_pixels + y * RIP::kTileSide + 40, 9, paint ^= 0x10203040);
         IPictureDatabase::hand_back_tile(tile, 40, 130, 49, 141);
       }},
      {"paint where the plane held none", [&] { paint_rows(canvas_wet[0], 200, 30, 20, 100); }},
      {"second plane painted", [&] { paint_rows(canvas_wet[1], 30, 20, 240, 120); }},
      {"pixels under the paint written", [&] { paint_rows(canvas_db, 60, 4, 250, 100); }},
      {"layer pixels under the paint written", [&] { paint_rows(l->plane_database(plane_colour), 70, 2, 0, 200); }},
      {"fringe changed", [&] { wet_fringe_value += 0x4000; }},
  };
  for (const int32_t zoom : {0x8000, 0x4000, 0xA8F6})
    for (const int32_t threads : {1, 4}) {
      const std::string where = "zoom " + std::to_string(zoom) + ", " + std::to_string(threads) + " threads";
      kept_means_follow(changes, zoom, threads, where);
      ASSERT_FALSE(HasFatalFailure());
      const Averaging a = averaging_for(tbx_fixed_div(0x10000, zoom));
      for (IPictureDatabase* db : {canvas_db, l->plane_database(plane_colour)}) {
        ITile* tile = db->GetTileControl(db == canvas_db ? 1 : 0)->GetTile();
        ASSERT_TRUE(tile && tile->reduced_copy && tile->has_flags(RIP::kTileReduced)) << where;
        EXPECT_NE(tile->reduced_copy->made_with, 0u) << where;
        EXPECT_EQ(tile->reduced_copy->step, a.block) << where;
      }
      for (IPictureDatabase* wet : canvas_wet) {
        ITile* marked = wet->GetTileControl(1)->GetTile();
        ASSERT_TRUE(marked && marked->reduced_copy) << where;
        EXPECT_EQ(marked->reduced_copy->kind, kReducedRowMarks) << where;
      }
      // A redraw with nothing changed makes no row of the canvas tile's means again.
      ITile* canvas_tile = canvas_db->GetTileControl(1)->GetTile();
      const std::vector<uint32_t> before = composite(true);
      const uint32_t first_mean = canvas_tile->reduced_copy->values()[0];
      canvas_tile->reduced_copy->values()[0] = first_mean ^ 0x00010101;
      const std::vector<uint32_t> again = composite(true);
      canvas_tile->reduced_copy->values()[0] = first_mean;
      EXPECT_NE(again, before) << where << ": the kept means are not what the window shows";
    }
  // The paint does show: without it the window is another.
  const std::vector<uint32_t> with_paint = composite(true);
  c->wet_layer = nullptr;
  l->wet_layer = nullptr;
  EXPECT_NE(composite(true), with_paint);
}

// A current layer shown changed through a selection that is not a plain rectangle, under its
// own layer mask, seen averaged: its tiles keep their means from one redraw to the next, and
// after a stroke, new selection bytes, new tables, painting held to the other side or new mask
// bytes the window shows what averaging the tiles again shows.
TEST_F(CompositorModesTest, AveragedViewsKeepTheMeansOfALayerShownChangedThroughASelection) {
  testkit::ScopedOverride<canvas*> current(current_canvas, c);
  const ShortRect area{40, 100, 270, 460};
  IPictureDatabase* selection = c->plane_database(plane_colour);
  auto select = [&](int32_t turn) {
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      selection->pb_get(y, 0, kW, row.data());
      for (int16_t x = 0; x < kW; ++x) {
        const bool inside = y >= area.top && y < area.bottom && x >= area.left && x < area.right;
        row[x] = (row[x] & 0x00FFFFFFu) |
                 (inside ? static_cast<uint32_t>((x + y + turn) * 3 & 0xFF) << 24 : 0xFF000000u);
      }
      selection->pb_put(y, 0, kW, row.data());
    }
  };
  select(0);
  c->operation_rect = area;
  c->selection_active = 1;
  c->has_sel_rect = 0;
  c->selection_state.mask_selection = 1;
  layer* l = add_layer(0, 10, 20, 280, 470, 0);
  auto paint = [&](int16_t top, int16_t bottom, int32_t turn) {
    std::vector<uint32_t> row(static_cast<size_t>(l->width));
    for (int16_t y = top; y < bottom; ++y) {
      for (int16_t x = 0; x < l->width; ++x)
        row[x] = static_cast<uint32_t>(((y + turn) * 5 & 0xFF) << 16 | (x * 7 & 0xFF) << 8 | 0xC0);
      l->plane_database(plane_colour)->pb_put(y, 0, l->width, row.data());
    }
  };
  paint(0, l->height, 0);
  LayerMask* m = give_enabled_mask(l, 255, 90, 300);
  c->set_current_layer(l);
  ASSERT_TRUE(show_halving_tables());
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  const std::vector<Change> changes{
      {"nothing", [] {}},
      {"stroke rows on the layer", [&] { paint(50, 53, 7); }},
      {"selection changed", [&] { select(11); }},
      {"tables changed",
       [&] {
         for (int i = 0; i < kTonalTableSize; ++i)
           tonal_tables.red[i] = tonal_tables.green[i] = tonal_tables.blue[i] = static_cast<uint8_t>(255 - i);
       }},
      {"painting held to the outside", [&] { c->draw_restricted = 1; }},
      {"mask bytes written",
       [&] {
         const std::vector<uint8_t> bytes(100, 30);
         for (int16_t y = 60; y < 70; ++y) m->mask_plane.database()->pb_put_mask_packed(y, 200, 100, bytes.data());
       }},
  };
  for (const int32_t zoom : {0x8000, 0x4000, 0xA8F6})
    for (const int32_t threads : {1, 4}) {
      const std::string where = "zoom " + std::to_string(zoom) + ", " + std::to_string(threads) + " threads";
      kept_means_follow(changes, zoom, threads, where);
      ASSERT_FALSE(HasFatalFailure());
      c->draw_restricted = 0;
      // The window reads the means the layer's tile keeps.
      ITile* tile = l->plane_database(plane_colour)->GetTileControl(0)->GetTile();
      ASSERT_TRUE(tile && tile->reduced_copy && tile->has_flags(RIP::kTileReduced)) << where;
      EXPECT_EQ(tile->reduced_copy->step, averaging_for(tbx_fixed_div(0x10000, zoom)).block) << where;
      const std::vector<uint32_t> before = averaged_window(true);
      uint32_t& mean = tile->reduced_copy->values()[tile->reduced_copy->pitch * 40 + 40];
      const uint32_t kept = mean;
      mean = kept ^ 0x00808080;
      const std::vector<uint32_t> again = averaged_window(true);
      mean = kept;
      EXPECT_NE(again, before) << where << ": the kept means are not what the window shows";
    }
  set_tonal_tables_identity();
  c->set_current_layer(nullptr);
}

// A redraw that found every mean of a tile with its wet paint made reads them without laying the
// paint; a painting thread that marks a row of them between that check and the reading leaves
// the paint showing as it stood a moment before, never the tile without it.
TEST_F(CompositorModesTest, AveragedMeansAPainterMarksAfterTheCheckStillShowThePaint) {
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  IPictureDatabase* wet = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(wet, c));
  const std::vector<uint32_t> water(240, 0x80204060);
  for (int16_t y = 0; y < 240; ++y) wet->pb_put(y, 0, 240, water.data());
  ITile* tile = c->plane_database(plane_colour)->load_tile(0, 0, false, false);
  ASSERT_NE(tile, nullptr);
  tile->Lock();
  ITile* paint = wet->GetLoadTile(0, 0, false, nullptr);
  ASSERT_NE(paint, nullptr);
  // The tile as its paint shows it.
  std::vector<uint32_t> painted(tile->pixels(), tile->pixels() + 240 * 240);
  for (uint32_t& v : painted) v ^= 0x00FFFFFF;
  FixedAffine half;
  half.xx = half.yy = 0x20000;
  std::vector<uint32_t> buffer(64 * 64, 0);
  auto draw = [&](bool laid, const std::function<void()>& meanwhile) {
    TileCombineJob job;
    job.mode = combine_copy;
    job.window_to_doc = &half;
    job.window_rect = ShortRect{0, 0, 64, 64};
    job.band = job.window_rect;
    job.piece = ShortRect{0, 0, 240, 240};
    job.buffer = buffer.data();
    job.zoom = 0x8000;
    CombinedMeans kept = combined_means_for_job(tile, &paint, 1, 3, job);
    EXPECT_NE(kept.copy, nullptr);
    const SourceRows rows = rows_to_combine(kept, job);
    EXPECT_EQ(rows.bottom > rows.top, laid);
    kept.may_make = laid;
    job.source = laid ? painted.data() : tile->pixels();
    job.combined = &kept;
    meanwhile();
    combine_tile_rows(job);
    return buffer;
  };
  const std::vector<uint32_t> with_paint = draw(true, [] {});
  EXPECT_EQ(draw(false, [] {}), with_paint);
  // The painter marks a row of its plane after the check.
  const std::vector<uint32_t> marked = draw(false, [&] { reduced_copy_row_written(paint, 10, 0, 240); });
  EXPECT_EQ(marked, with_paint);
  tile->Unlock();
}

// A tall window holds many bands in hand at once, each cut into shares of a few rows: on any
// number of threads they still come back in order with the pixels of one thread, zoomed in
// (every share starts inside a run of window rows reading one source row) and at 100 % with
// rows past the canvas.
TEST_F(CompositorModesTest, ManyBandsInHandGiveThePixelsOfOneInOrder) {
  add_layer(0, 10, 20, 280, 300, 0x80FF0000);
  add_layer(3, 0, 0, 300, 500, 0xC0000000);
  add_layer(0, 100, 50, 150, 400, 0x40336699);
  for (const int32_t zoom : {0x60000, 0x10000}) {
    c->view.zoom = zoom;
    c->build_view();
    const ShortRect area{0, 0, 2100, 130};
    auto composite = [&] {
      std::vector<uint32_t> out(static_cast<size_t>(area.bottom) * area.right, 0);
      std::vector<uint32_t> buffer(static_cast<size_t>(64) * area.right);
      int16_t next_top = area.top;
      int32_t bands = 0;
      composite_bands(c, buffer.data(), area, 64, c->view.viewTransform, nullptr, c,
                      [&](const ShortRect& band, uint32_t* pixels, bool) {
                        EXPECT_EQ(band.top, next_top);
                        next_top = band.bottom;
                        ++bands;
                        std::copy_n(pixels, static_cast<size_t>(band.bottom - band.top) * area.right,
                                    out.begin() + static_cast<ptrdiff_t>(band.top) * area.right);
                      });
      EXPECT_EQ(next_top, area.bottom);
      EXPECT_GE(bands, 8);
      return out;
    };
    compositor_settings().threads = 1;
    const std::vector<uint32_t> one = composite();
    for (int32_t threads : {2, 5, 15}) {
      compositor_settings().threads = threads;
      EXPECT_EQ(composite(), one) << threads << " threads, zoom " << zoom;
      // Zoomed in, one tile is read by many of the bands in hand; once the last is drawn, every
      // tile read is free again.
      std::vector<IPictureDatabase*> planes{c->plane_database(plane_colour)};
      for (ListNode* n = c->children.next; n != &c->children; n = n->next)
        planes.push_back(static_cast<picture*>(cruiser::from_link(n))->plane_database(plane_colour));
      int32_t resident = 0;
      for (IPictureDatabase* db : planes)
        for (int32_t i = 0; i < db->GetXTiles() * db->GetYTiles(); ++i)
          if (ITile* t = db->GetTileControl(i)->GetTile()) {
            ++resident;
            EXPECT_FALSE(t->has_flags(RIP::kTileLocked)) << threads << " threads, zoom " << zoom << ", tile " << i;
            EXPECT_EQ(t->work_holds, 0) << threads << " threads, zoom " << zoom << ", tile " << i;
          }
      EXPECT_GT(resident, 0);
    }
  }
}

// What is done with a band may composite again (a nested redraw): that call goes one band at a
// time in its own buffer and leaves the bands in hand as they were, on one thread as on several.
TEST_F(CompositorModesTest, ACompositeInsideAShownBandLeavesTheBandsInHandAlone) {
  add_layer(0, 10, 20, 280, 300, 0x80FF0000);
  const ShortRect area{0, 0, 290, 500};
  auto composite = [&](bool nest) {
    std::vector<uint32_t> out(static_cast<size_t>(area.bottom) * area.right, 0), inner;
    std::vector<uint32_t> buffer(static_cast<size_t>(16) * area.right);
    composite_bands(c, buffer.data(), area, 16, c->view.viewTransform, nullptr, c,
                    [&](const ShortRect& band, uint32_t* pixels, bool) {
                      if (nest && band.top == 0) {
                        std::vector<uint32_t> own(static_cast<size_t>(16) * area.right);
                        composite_bands(c, own.data(), area, 16, c->view.viewTransform, nullptr, c,
                                        [&](const ShortRect& b, uint32_t* p, bool) {
                                          inner.insert(inner.end(), p, p + static_cast<size_t>(b.bottom - b.top) * area.right);
                                        });
                      }
                      std::copy_n(pixels, static_cast<size_t>(band.bottom - band.top) * area.right,
                                  out.begin() + static_cast<ptrdiff_t>(band.top) * area.right);
                    });
    if (nest) {
      EXPECT_EQ(inner, out);
    }
    return out;
  };
  for (int32_t threads : {1, 4}) {
    compositor_settings().threads = threads;
    const std::vector<uint32_t> plain = composite(false);
    EXPECT_EQ(composite(true), plain) << threads << " threads";
  }
}

TEST_F(CompositorModesTest, ChannelShownAloneDrawsItInGreyAndNoLayer) {
  add_layer(0, 0, 0, 100, 100, 0x00FF0000);
  masks.push_back(add_mask(c->mask_channels, 255, 40, 250));
  masks.back()->shown = 1;
  c->channel_view[0] = c->channel_view[1] = 1;
  const ShortRect band{0, 0, 50, 300};
  for (int32_t threads : {1, 4}) {
    compositor_settings().threads = threads;
    const std::vector<uint32_t> out = draw(band);
    EXPECT_EQ(out[10 * 300 + 10], 0x00FFFFFFu);  // selected: white, the layer is not drawn
    EXPECT_EQ(out[10 * 300 + 260], 0x00282828u);
  }
}

TEST_F(CompositorModesTest, ShownChannelsAreLaidOverInTheirColour) {
  masks.push_back(add_mask(c->mask_channels, 0, 255, 100));
  MaskChannel* m = masks.back();
  m->shown = 1;
  m->overlay_colour = 0x00FF0000;
  m->overlay_opacity = 0xFFFF;
  c->channel_view[0] = c->channel_view[2] = 1;
  const ShortRect band{0, 0, 20, 200};
  const std::vector<uint32_t> out = draw(band);
  const uint32_t canvas_px = c->plane_database(plane_colour)->GetPixel(5, 150);
  EXPECT_EQ(out[5 * 200 + 150], canvas_px);  // fully selected: untouched
  EXPECT_EQ(out[5 * 200 + 50] & 0x00FFFFFF, blend_rgb(c->plane_database(plane_colour)->GetPixel(5, 50),
                                                    0x00FF0000, (255u * 0xFFFF + 0x8000) >> 8) & 0x00FFFFFF);
}

TEST_F(CompositorModesTest, LayerMaskInUseHidesTheMaskedPart) {
  layer* l = add_layer(0, 0, 0, 100, 200, 0x000000FF);
  l->layer_mask = new LayerMask;
  ListHead holder;
  list_head_init(holder);
  LayerMask* m = add_mask<LayerMask>(holder, 255, 0, 100);
  list_unlink(m->link);
  delete l->layer_mask;
  l->layer_mask = m;
  m->enabled = 1;
  const ShortRect band{0, 0, 10, 200};
  for (int32_t threads : {1, 4}) {
    compositor_settings().threads = threads;
    const std::vector<uint32_t> out = draw(band);
    // Mask 255 leaves the layer's own coverage (255 of 256) on the canvas.
    const uint32_t shown = out[2 * 200 + 50];
    EXPECT_LE(shown >> 16 & 0xFF, 1u);
    EXPECT_LE(shown >> 8 & 0xFF, 1u);
    EXPECT_GE(shown & 0xFF, 0xFEu);
    EXPECT_EQ(out[2 * 200 + 150], c->plane_database(plane_colour)->GetPixel(2, 150));  // mask 0
  }
  l->layer_mask = nullptr;
  m->mask_plane.release();
  delete m;
}

// On a current layer under a selection that is not a plain rectangle, the window shows, while
// a tonal dialog shows its tables, exactly what confirming them leaves: the layer blended by the
// canvas's mask byte under each of its pixels (held by a layer mask where it has one).
TEST_F(CompositorModesTest, ShownTonalTablesOnALayerUnderAMaskSelectionShowWhatConfirmingLeaves) {
  testkit::ScopedOverride<canvas*> current(current_canvas, c);
  const ShortRect area{40, 100, 170, 300};
  IPictureDatabase* selection = c->plane_database(plane_colour);
  for (int16_t y = 0; y < kH; ++y) {
    std::vector<uint32_t> row(kW);
    selection->pb_get(y, 0, kW, row.data());
    for (int16_t x = 0; x < kW; ++x) {
      const bool inside = y >= area.top && y < area.bottom && x >= area.left && x < area.right;
      row[x] = (row[x] & 0x00FFFFFFu) | (inside ? static_cast<uint32_t>((x + y) * 3 & 0xFF) << 24 : 0xFF000000u);
    }
    selection->pb_put(y, 0, kW, row.data());
  }
  c->operation_rect = area;
  c->selection_active = 1;
  c->has_sel_rect = 0;
  c->selection_state.mask_selection = 1;
  struct Case {
    const char* name;
    int16_t v, h;       // the layer's place on the canvas
    bool outside;       // painting held to the outside of the selection
    bool layer_mask;    // the left part of the layer hidden by its own mask
  };
  const Case cases[] = {{"placed off the corner", 10, 20, false, false},
                        {"outside the selection", 10, 20, true, false},
                        {"with a layer mask", 0, 0, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(show_halving_tables());
    c->draw_restricted = k.outside ? 1 : 0;
    c->draw_inside = 0;
    layer* l = add_layer(0, k.v, k.h, static_cast<int16_t>(kH - k.v), static_cast<int16_t>(kW - k.h), 0);
    for (int16_t y = 0; y < l->height; ++y) {
      std::vector<uint32_t> row(static_cast<size_t>(l->width));
      for (int16_t x = 0; x < l->width; ++x)
        row[x] = static_cast<uint32_t>((y * 5 & 0xFF) << 16 | (x * 7 & 0xFF) << 8 | 0xC0);
      l->plane_database(plane_colour)->pb_put(y, 0, l->width, row.data());
    }
    LayerMask* m = nullptr;
    if (k.layer_mask) m = give_enabled_mask(l, 255, 0, 150);
    c->set_current_layer(l);
    const ShortRect band{0, 0, kH, kW};
    tonal_tables_identity = 1;
    const std::vector<uint32_t> before = draw(band);
    tonal_tables_identity = 0;
    const std::vector<uint32_t> preview = draw(band);
    ColourTarget ok;
    ok.owner = c;
    ok.target = l;
    ok.area = tbx_moved_rect(area, static_cast<int16_t>(-k.h), static_cast<int16_t>(-k.v));
    ok.merge = true;
    ASSERT_EQ(apply_tonal_tables_to_target(ok, 0, 0), RowPass::done);
    set_tonal_tables_identity();
    const std::vector<uint32_t> confirmed = draw(band);
    int differing = 0, changed = 0;
    for (size_t i = 0; i < preview.size(); ++i) {
      differing += (preview[i] & 0x00FFFFFFu) != (confirmed[i] & 0x00FFFFFFu);
      changed += (preview[i] & 0x00FFFFFFu) != (before[i] & 0x00FFFFFFu);
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(differing, 0);
    // The layer stays below the next case's, confirmed and no longer current.
    c->set_current_layer(nullptr);
    l->layer_mask = nullptr;
    if (m) {
      m->mask_plane.release();
      delete m;
    }
  }
  c->draw_restricted = 0;
}

TEST_F(CompositorModesTest, AMaskedLayerOfAnotherKindIsDrawnThroughItsRasterCompanion) {
  layer* l = add_layer(0, 0, 0, 60, 60, 0x0000FF00);
  l->kind = kind_dynamic_layer;
  auto* m = new LayerMask;
  m->enabled = 1;  // no database: reads as hidden outside, so only the companion's own pixels decide
  l->layer_mask = m;
  const ShortRect band{0, 0, 60, 60};
  std::vector<uint32_t> out = draw(band);
  ASSERT_NE(l->linked_raster, nullptr);
  layer* first = l->linked_raster;
  EXPECT_EQ(first->kind, kind_image_layer);
  EXPECT_EQ(first->layer_mask, m);
  // The companion holds the layer's pixels at the layer's place.
  EXPECT_EQ(first->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(4 - first->origin_v),
                                                          static_cast<int16_t>(4 - first->origin_h)),
            0x0000FF00u);
  // The companion's mask is the layer's (no plane: nothing shows) so the canvas stays.
  EXPECT_EQ(out[5 * 60 + 5], c->plane_database(plane_colour)->GetPixel(5, 5));
  draw(band);
  EXPECT_EQ(l->linked_raster, first);  // kept while up to date
  l->linked_raster_stale = 1;
  draw(band);
  EXPECT_NE(l->linked_raster, nullptr);
  EXPECT_EQ(l->linked_raster_stale, 0);
  l->layer_mask = nullptr;
  l->linked_raster->layer_mask = nullptr;  // the companion borrowed the mask
  release_cruiser(l->linked_raster);
  l->linked_raster = nullptr;
  l->kind = kind_image_layer;
  delete m;
}

// Takes a masked layer of another kind out of the stack again, with the mask its companion
// borrowed.
void drop_masked_layer(layer* l, LayerMask* m) {
  l->layer_mask = nullptr;
  l->linked_raster->layer_mask = nullptr;
  release_cruiser(l->linked_raster);
  l->linked_raster = nullptr;
  m->mask_plane.release();
  delete m;
  l->kind = kind_image_layer;
  list_unlink(l->link);
  release_cruiser(l);
}

// A masked layer of another kind shows through its companion at the layer's own opacity and
// method: with a mask that hides nothing it looks as it does without one.
TEST_F(CompositorModesTest, AMaskedLayerOfAnotherKindKeepsItsOpacityAndMethod) {
  struct Case {
    const char* name;
    int16_t method;
    uint16_t opacity;
  };
  const Case cases[] = {{"half opacity", kCompositeNormal, 0x8000},
                        {"multiply", kCompositeMultiply, 0xFFFF},
                        {"multiply at a quarter", kCompositeMultiply, 0x4000}};
  const ShortRect band{0, 0, 60, 60};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    layer* l = add_layer(k.method, 0, 0, 60, 60, 0x0020C040);
    l->kind = kind_dynamic_layer;
    l->attributes.opacity = k.opacity;
    const std::vector<uint32_t> unmasked = draw(band);
    LayerMask* m = give_enabled_mask(l, 255, 0, 60);
    const std::vector<uint32_t> masked = draw(band);
    ASSERT_NE(l->linked_raster, nullptr);
    int differing = 0;
    for (size_t i = 0; i < masked.size(); ++i)
      for (int shift : {0, 8, 16})
        differing += std::abs(static_cast<int>(masked[i] >> shift & 0xFF) -
                              static_cast<int>(unmasked[i] >> shift & 0xFF)) > 2;
    EXPECT_EQ(differing, 0);
    drop_masked_layer(l, m);
  }
}

// The companion is made once, at the layer's opacity and method of that moment: one changed since
// then shows in the composited rows and in a render of the layer with its mask as it shows
// without a mask.
TEST_F(CompositorModesTest, AMaskedLayersCompanionTakesAChangedOpacityOrMethodEverywhere) {
  struct Case {
    const char* name;
    int16_t method;
    uint16_t opacity;
  };
  const Case cases[] = {{"opacity", kCompositeNormal, 0x4000}, {"method", kCompositeMultiply, 0xFFFF}};
  constexpr int16_t kSide = 60;
  auto rows_of = [&] {
    std::vector<uint32_t> out(static_cast<size_t>(kSide) * kSide);
    for (int16_t y = 0; y < kSide; ++y) get_composited_row(c, y, 0, kSide, out.data() + y * kSide, 0, 0, 0);
    return out;
  };
  // Over an opaque grey, where a method other than normal shows.
  auto render_of = [&](layer* l) {
    layer* target = create_layer(kSide, kSide, 0x00808080);
    target->bounds = ShortRect{0, 0, kSide, kSide};
    render_item_into_layer(l, target, true, false);
    std::vector<uint32_t> out(static_cast<size_t>(kSide) * kSide);
    for (int16_t y = 0; y < kSide; ++y)
      target->plane_database(plane_colour)->pb_get(y, 0, kSide, out.data() + y * kSide);
    release_cruiser(target);
    return out;
  };
  auto differing = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
      for (int shift : {0, 8, 16})
        n += std::abs(static_cast<int>(a[i] >> shift & 0xFF) - static_cast<int>(b[i] >> shift & 0xFF)) > 2;
    return n;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    layer* l = add_layer(k.method, 0, 0, kSide, kSide, 0x0020C040);
    l->attributes.opacity = k.opacity;
    const std::vector<uint32_t> plain_rows = rows_of(), plain_render = render_of(l);
    // A liquid ink layer is rendered through its companion too.
    l->kind = kind_liquid_ink_layer;
    l->composite_method = kCompositeNormal;
    l->attributes.opacity = 0xFFFF;
    LayerMask* m = give_enabled_mask(l, 255, 255, kSide);
    draw(ShortRect{0, 0, kSide, kSide});
    ASSERT_NE(l->linked_raster, nullptr);
    l->composite_method = k.method;
    l->attributes.opacity = k.opacity;
    EXPECT_EQ(differing(rows_of(), plain_rows), 0);
    EXPECT_EQ(differing(render_of(l), plain_render), 0);
    drop_masked_layer(l, m);
  }
}

TEST_F(CompositorModesTest, AnImageLayerBeingTransformedStandsForItself) {
  layer* l = add_layer(0, 0, 0, 60, 60, 0x0000FF00);
  l->framed = 1;
  l->transform_state = transform_in_progress;
  auto* m = new LayerMask;
  m->enabled = 1;
  l->layer_mask = m;
  draw(ShortRect{0, 0, 60, 60});
  EXPECT_EQ(l->linked_raster, nullptr);
  l->layer_mask = nullptr;
  l->transform_state = transform_none;
  l->framed = 0;
  delete m;
}

TEST_F(CompositorModesTest, OnionSkinShowsTheEarlierFramesThroughTheViewTracing) {
  canvas* earlier = create_canvas(kH, kW, "frame", 0x00102030, false);
  testkit::ScopedOverride tracing(tracing_paper_shown, uint8_t{1});
  MovieRecord movie;
  show_over(earlier, movie);
  const ShortRect band{0, 0, 30, 30};
  const std::vector<uint32_t> out = draw(band);
  const std::vector<uint32_t> want = traced_by_hand(c, earlier);
  for (int16_t y : {0, 7, 29})
    for (int16_t x : {0, 13, 28}) EXPECT_EQ(out[y * 30 + x], want[y * 240 + x]) << x << "," << y;
  EXPECT_NE(out[7 * 30 + 13], c->plane_database(plane_colour)->GetPixel(7, 13));
  c->frame_stack = nullptr;
  release_cruiser(earlier);
}

// Watercolour paint on the canvas shows under onion skins as it shows without them: the frames
// beneath are laid under the canvas with its paint, zoomed in and averaged, and a stroke on the
// paint shows in the next redraw.
TEST_F(CompositorModesTest, OnionSkinShowsTheCanvasWetPaint) {
  canvas* earlier = create_canvas(kH, kW, "frame", 0x00102030, false);
  testkit::ScopedOverride tracing(tracing_paper_shown, uint8_t{1});
  MovieRecord movie;
  show_over(earlier, movie);
  IPictureDatabase* wet = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(wet, c));
  uint32_t paint = 0x80204060;  // water 0x80 and three pigment densities
  auto paint_rows = [&](int16_t top, int16_t count, int16_t left, int16_t width) {
    std::vector<uint32_t> row(static_cast<size_t>(width), paint);
    for (int16_t y = top; y < top + count; ++y) wet->pb_put(y, left, width, row.data());
  };
  paint_rows(0, 20, 0, 40);
  DirezazIda wet_paint(c, 0, false);
  c->wet_layer = &wet_paint;
  // The first tile as the paint shows it, traced with the earlier frame by hand.
  canvas* painted = create_canvas(kH, kW, "painted", 0, false);
  std::vector<uint32_t> pixels(240);
  for (int16_t y = 0; y < 240; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, 240, pixels.data());
    if (y < 20) {
      const std::vector<uint32_t> water(40, paint);
      DirezazIda::ApplyWetPaint(pixels.data(), water.data(), 40, wet_fringe_value);
    }
    painted->plane_database(plane_colour)->pb_put(y, 0, 240, pixels.data());
  }
  const std::vector<uint32_t> want = traced_by_hand(painted, earlier);
  const ShortRect band{0, 0, 30, 60};
  for (int32_t threads : {1, 4}) {
    compositor_settings().threads = threads;
    const std::vector<uint32_t> out = draw(band);
    for (int16_t y : {0, 7, 19, 25})
      for (int16_t x : {0, 13, 39, 50}) EXPECT_EQ(out[y * 60 + x], want[y * 240 + x]) << x << "," << y << ", " << threads;
  }
  // Averaged, the paint shows too, and a stroke on it shows at once.
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  for (const int32_t zoom : {0x8000, 0x4000}) {
    show_view(zoom, 0.0);
    const std::vector<uint32_t> first = averaged_window(true);
    EXPECT_EQ(first, averaged_window(false)) << zoom;
    paint += 0x10203040;
    paint_rows(4, 8, 8, 24);
    const std::vector<uint32_t> stroked = averaged_window(true);
    EXPECT_NE(stroked, first) << zoom;
    EXPECT_EQ(stroked, averaged_window(false)) << zoom;
    c->wet_layer = nullptr;
    EXPECT_NE(averaged_window(true), stroked) << zoom << ": the paint does not show";
    c->wet_layer = &wet_paint;
  }
  c->wet_layer = nullptr;
  c->frame_stack = nullptr;
  release_cruiser(painted);
  release_cruiser(earlier);
}

// Onion skins seen averaged at 50 % and 25 %: after the earlier frame is written, the current
// one is, or the movie moves on to show another frame beneath, the window shows what averaging
// the frames laid together again shows, never the means of what was laid together before.
TEST_F(CompositorModesTest, AveragedOnionSkinsShowTheFramesAsTheyStandAfterAChange) {
  canvas* frames[2] = {create_canvas(kH, kW, "frame", 0x00102030, false), create_canvas(kH, kW, "frame", 0x00E0C0A0, false)};
  testkit::ScopedOverride tracing(tracing_paper_shown, uint8_t{1});
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  MovieRecord movie;
  movie.slot_count = 2;
  movie.document_slot = 1;
  movie.slots[0].shown = frames[0];
  movie.slots[1].shown = c;
  c->frame_stack = &movie;
  uint32_t colour = 0x00345678;
  auto write_rows = [&](canvas* frame, int16_t top, int16_t count) {
    std::vector<uint32_t> row(300, colour += 0x050301);
    for (int16_t y = top; y < top + count; ++y) frame->plane_database(plane_colour)->pb_put(y, 100, 300, row.data());
  };
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Change> changes{
      {"nothing", [] {}},
      {"earlier frame written", [&] { write_rows(frames[0], 30, 40); }},
      {"current frame written", [&] { write_rows(c, 101, 3); }},
      {"another frame beneath", [&] { movie.slots[0].shown = movie.slots[0].shown == frames[0] ? frames[1] : frames[0]; }},
  };
  for (const int32_t zoom : {0x8000, 0x4000}) {
    show_view(zoom, 0.0);
    // Averaged again, the window is the same whichever rows its bands cut the tiles at: a block
    // that a band's edge cuts is averaged from the frames laid together, not from what the
    // onion-skin block held for the tile before.
    compositor_settings().kept_means = false;
    const std::vector<uint32_t> in_tall_bands = in_bands(ShortRect{0, 0, 290, 517}, 64, 64);
    EXPECT_EQ(in_bands(ShortRect{0, 0, 290, 517}, 37, 37), in_tall_bands) << zoom;
    compositor_settings().kept_means = true;
    for (const Change& change : changes) {
      change.make();
      for (const char* redraw : {"first", "again"})
        ASSERT_EQ(averaged_window(true), averaged_window(false)) << zoom << ", " << change.what << ", " << redraw;
    }
  }
  // The current frame's tile keeps the means of the frames laid together, the frame beneath marks.
  ITile* tile = c->plane_database(plane_colour)->GetTileControl(0)->GetTile();
  ASSERT_TRUE(tile && tile->reduced_copy && tile->has_flags(RIP::kTileReduced));
  EXPECT_NE(tile->reduced_copy->made_with, 0u);
  ITile* beneath = static_cast<canvas*>(movie.slots[0].shown)->plane_database(plane_colour)->GetTileControl(0)->GetTile();
  ASSERT_TRUE(beneath && beneath->reduced_copy);
  EXPECT_EQ(beneath->reduced_copy->kind, kReducedRowMarks);
  // The frame beneath does show.
  const std::vector<uint32_t> skinned = averaged_window(true);
  c->frame_stack = nullptr;
  EXPECT_NE(averaged_window(true), skinned);
  for (canvas* frame : frames) release_cruiser(frame);
}

TEST_F(CompositorModesTest, CanvasWetPaintShowsWhereItsTileHoldsPaint) {
  IPictureDatabase* wet = IRIP::CreatePictureDatabase(kW, kH, 0, tdt_pixel32, 0.0, 0.0);
  ASSERT_TRUE(c->planes[plane_wet_1].adopt(wet, c));
  const uint32_t paint = 0x80204060;  // water 0x80 and three pigment densities
  std::vector<uint32_t> row(40, paint);
  for (int16_t y = 10; y < 20; ++y) wet->pb_put(y, 250, 40, row.data());  // second tile column only
  DirezazIda wet_paint(c, 0, false);
  c->wet_layer = &wet_paint;
  const ShortRect band{0, 0, 30, 300};
  for (int32_t threads : {1, 4}) {
    compositor_settings().threads = threads;
    const std::vector<uint32_t> out = draw(band);
    uint32_t want = c->plane_database(plane_colour)->GetPixel(15, 260);
    DirezazIda::ApplyWetPaint(&want, &paint, 1, wet_fringe_value);  // the brush controls' fringe
    EXPECT_NE(want, c->plane_database(plane_colour)->GetPixel(15, 260));
    EXPECT_EQ(out[15 * 300 + 260], want);
    // Outside the paint, and in the first tile column whose wet tile is constant, the pixels
    // are the canvas's own.
    EXPECT_EQ(out[25 * 300 + 260], c->plane_database(plane_colour)->GetPixel(25, 260));
    EXPECT_EQ(out[15 * 300 + 100], c->plane_database(plane_colour)->GetPixel(15, 100));
  }
  c->wet_layer = nullptr;
}

// A layer mask shown as its grey values shows every byte where it lies in the mask's tiles (a
// mask tile is four layer tiles wide), and shows the mask as it stands after each change: bytes
// written, values shown in the mask's place and taken away again.
TEST_F(CompositorModesTest, LayerMaskOnViewShowsEveryChangeOfItsBytes) {
  layer* l = add_layer(0, 0, 0, kH, kW, 0x000000FF);
  LayerMask* m = give_enabled_mask(l, 0, 0, 0);
  IPictureDatabase* db = m->mask_plane.database();
  auto value = [](int32_t x, int32_t y, int32_t turn) { return static_cast<uint8_t>(x * 7 + y * 3 + turn * 41); };
  auto write = [&](int16_t top, int16_t bottom, int16_t left, int16_t right, int32_t turn) {
    std::vector<uint8_t> row(static_cast<size_t>(right - left));
    for (int16_t y = top; y < bottom; ++y) {
      for (int16_t x = left; x < right; ++x) row[x - left] = value(x, y, turn);
      db->pb_put_mask_packed(y, left, static_cast<int16_t>(right - left), row.data());
    }
  };
  write(0, kH, 0, kW, 0);
  m->shown = 1;
  ChannelEntry row{};
  row.kind = kChannelEntryLayerMask;
  row.owner = l;
  row.mask = m;
  c->current_channel = &row;
  c->current_layer = l;
  std::vector<uint32_t> in_place(40 * 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) in_place[y * 40 + x] = 0x11u * static_cast<uint32_t>(x + y);
  const ShortRect band{0, 0, kH, kW};
  struct Change {
    const char* what;
    std::function<void()> make;
    std::function<uint8_t(int32_t, int32_t)> want;
  };
  const std::vector<Change> changes{
      {"nothing", [] {}, [&](int32_t x, int32_t y) { return value(x, y, 0); }},
      {"bytes written", [&] { write(20, 30, 230, 490, 1); },
       [&](int32_t x, int32_t y) { return value(x, y, y >= 20 && y < 30 && x >= 230 && x < 490 ? 1 : 0); }},
      {"values shown in place", [&] { show_layer_mask_values(m, ShortRect{100, 250, 140, 290}, in_place.data()); },
       [&](int32_t x, int32_t y) {
         if (y >= 100 && y < 140 && x >= 250 && x < 290) return static_cast<uint8_t>(in_place[(y - 100) * 40 + x - 250]);
         return value(x, y, y >= 20 && y < 30 && x >= 230 && x < 490 ? 1 : 0);
       }},
      {"values taken away", [&] { stop_showing_layer_mask_values(m); },
       [&](int32_t x, int32_t y) { return value(x, y, y >= 20 && y < 30 && x >= 230 && x < 490 ? 1 : 0); }},
  };
  for (const Change& change : changes) {
    change.make();
    for (int32_t threads : {1, 4}) {
      compositor_settings().threads = threads;
      const std::vector<uint32_t> out = draw(band);
      for (int32_t y : {0, 25, 120, 239, 240, 299})
        for (int32_t x : {0, 235, 240, 260, 479, 480, 499}) {
          const uint32_t grey = change.want(x, y);
          ASSERT_EQ(out[y * kW + x] & 0x00FFFFFF, grey * 0x010101u) << change.what << ", " << x << "," << y << ", " << threads;
        }
    }
  }
  c->current_channel = nullptr;
  c->current_layer = nullptr;
}

TEST_F(CompositorModesTest, LayerMaskOnViewShowsOnlyTheCurrentLayerAsItsMask) {
  add_layer(0, 0, 0, 100, 300, 0x00FF0000);  // another layer: not drawn
  layer* l = add_layer(0, 0, 0, 100, 200, 0x000000FF);
  ListHead holder;
  list_head_init(holder);
  LayerMask* m = add_mask<LayerMask>(holder, 200, 30, 100);
  list_unlink(m->link);
  m->bounds = ShortRect{0, 0, 100, 200};
  m->shown = 1;
  l->layer_mask = m;
  // Chosen in the Channels palette, as the user does to paint on it.
  ChannelEntry row{};
  row.kind = kChannelEntryLayerMask;
  row.owner = l;
  row.mask = m;
  c->current_channel = &row;
  c->current_layer = l;
  const ShortRect band{0, 0, 20, 250};
  for (int32_t threads : {1, 4}) {
    compositor_settings().threads = threads;
    const std::vector<uint32_t> out = draw(band);
    EXPECT_EQ(out[5 * 250 + 50] & 0x00FFFFFF, 0x00C8C8C8u);
    EXPECT_EQ(out[5 * 250 + 150] & 0x00FFFFFF, 0x001E1E1Eu);
    // Beyond the layer nothing of it is drawn: the canvas shows.
    EXPECT_EQ(out[5 * 250 + 220], c->plane_database(plane_colour)->GetPixel(5, 220));
  }
  EXPECT_EQ(l->view_as_mask, 0);  // restored after drawing
  c->current_channel = nullptr;
  c->current_layer = nullptr;
  l->layer_mask = nullptr;
  m->mask_plane.release();
  delete m;
}

}  // namespace


namespace {

// The canvas's row, then the given layers bottom up, through the engine's procedures.
std::vector<uint32_t> below_by_hand(canvas* c, int16_t y, int16_t count, const std::vector<layer*>& layers) {
  std::vector<uint32_t> out(static_cast<size_t>(count));
  c->plane_database(plane_colour)->pb_get(y, 0, count, out.data());
  for (layer* l : layers) {
    if (y < l->bounds.top || y >= l->bounds.bottom) continue;
    const int x0 = std::max<int>(0, l->bounds.left), x1 = std::min<int>(count, l->bounds.right);
    std::vector<uint32_t> src(static_cast<size_t>(x1 - x0));
    l->plane_database(plane_colour)->pb_get(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(x0 - l->origin_h),
                                            static_cast<int16_t>(x1 - x0), src.data());
    IRIP::float_combine_setup(l->attributes.opacity, false, l->composite_method, true, false, false, false, false);
    IRIP::GetFloatCombineProc()(&out[static_cast<size_t>(x0)], src.data(), static_cast<int16_t>(x1 - x0));
  }
  return out;
}

}  // namespace

TEST_F(CompositorTest, TheCompositeBelowAnItemEndsAtItWhereverItLies) {
  layer* a = add_layer(kCompositeNormal, 10, 20, 40, 100, 0x00FF0000);
  layer* b = add_layer(kCompositeMultiply, 20, 50, 40, 100, 0x000000FF);
  b->attributes.opacity = 0x9000;
  layer* t = add_layer(kCompositeScreen, 0, 0, 60, 200, 0x0000FF00);
  constexpr int16_t kY = 26, kCount = 220;
  std::vector<uint32_t> row(kCount);
  const struct {
    const cruiser* stop;
    std::vector<layer*> drawn;
  } cases[] = {{t, {a, b}}, {b, {a}}, {a, {}}, {c, {a, b, t}}};  // the canvas is no item of the stack
  for (const auto& k : cases) {
    composite_row_below(c, k.stop, kY, 0, kCount, row.data());
    EXPECT_EQ(row, below_by_hand(c, kY, kCount, k.drawn)) << k.drawn.size();
  }
  // The column form gives the same pixels, row by row.
  std::vector<uint32_t> column(30), one(1);
  composite_column_below(c, t, 10, 60, 30, column.data());
  for (int16_t i = 0; i < 30; ++i) {
    composite_row_below(c, t, static_cast<int16_t>(10 + i), 60, 1, one.data());
    EXPECT_EQ(column[static_cast<size_t>(i)], one[0]) << i;
  }
  // A hidden canvas still lies below everything.
  c->flags |= kItemHidden;
  composite_row_below(c, a, kY, 0, kCount, row.data());
  EXPECT_EQ(row, below_by_hand(c, kY, kCount, {}));
  c->flags &= ~kItemHidden;
  // A stop inside a group ends the walk there: nothing above the group is drawn either.
  list_unlink(b->link);
  cruiser_group* g = create_layer_group();
  list_prepend(a->link, g->link);  // the group goes right above a, below t
  g->append_child(b);
  composite_row_below(c, b, kY, 0, kCount, row.data());
  EXPECT_EQ(row, below_by_hand(c, kY, kCount, {a}));
}

// The two-by-two sample below an item holds the composite-below pixels around the position,
// with the position's fractions past the pixel centres.
TEST_F(CompositorTest, TheSampleBelowAnItemHoldsTheCompositeAroundThePoint) {
  layer* a = add_layer(kCompositeNormal, 10, 20, 40, 100, 0x00FF0000);
  layer* b = add_layer(kCompositeMultiply, 20, 50, 40, 100, 0x000000FF);
  b->attributes.opacity = 0x9000;
  layer* t = add_layer(kCompositeScreen, 0, 0, 60, 200, 0x0000FF00);
  // Inside a and b. (An item counts only when the point itself lies inside it, so that near its
  // edge it is in all four values or in none.)
  constexpr int16_t kX = 60, kY = 30;
  for (const cruiser* stop : {static_cast<const cruiser*>(t), static_cast<const cruiser*>(b)}) {
    uint32_t top[2] = {}, bottom[2] = {};
    uint16_t fh = 0xFFFF, fv = 0xFFFF;
    sample_composite_below(c, stop, kX * 65536 + 0x8000 + 0x4000, kY * 65536 + 0x8000, top, bottom, &fh, &fv);
    EXPECT_EQ(fh, 0x2000);  // a quarter, in 15 bits
    EXPECT_EQ(fv, 0);
    std::vector<uint32_t> upper(2), lower(2);
    composite_row_below(c, stop, kY, kX, 2, upper.data());
    composite_row_below(c, stop, kY + 1, kX, 2, lower.data());
    EXPECT_EQ(std::vector<uint32_t>(top, top + 2), upper);
    EXPECT_EQ(std::vector<uint32_t>(bottom, bottom + 2), lower);
  }
  // Shown as its mask, the canvas gives the greys of its selection bytes.
  c->view_as_mask = 1;
  uint32_t top[2] = {}, bottom[2] = {};
  uint16_t fh = 0, fv = 0;
  sample_composite_below(c, a, 0x8000, 0x8000, top, bottom, &fh, &fv);
  const uint32_t t0 = c->plane_database(plane_colour)->GetPixel(0, 0) >> 24;
  EXPECT_EQ(top[0], t0 * 0x010101u);
  c->view_as_mask = 0;
}

// An averaged view scales each tile's start down with its own rounding, so a window column at a
// tile's edge can fall outside both tiles beside it: no pixel of the band keeps what the buffer
// held before, whatever the view.
TEST_F(CompositorModesTest, AveragedViewsDrawEveryPixelOfTheBand) {
  add_layer(0, 10, 20, 280, 300, 0x80FF0000);
  uint8_t& bits = preference_record().level;
  testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
  constexpr uint32_t kHeld = 0x12345678;
  const ShortRect band{0, 0, 230, 517};
  for (const int32_t zoom : {0xCCCC, 0xAAAA, 0x5555, 0x2900}) {
    show_view(zoom, 0.0);
    std::vector<uint32_t> buffer(static_cast<size_t>(band.bottom) * band.right, kHeld);
    composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), kHeld), 0) << "zoom " << zoom;
  }
}

// Averaged, each tile's start, steps and bounds are scaled down with their own rounding: a layer
// still shows at every window pixel it covers, exactly once (a translucent one combined twice
// would show darker), on its own, through its mask and under shown tonal tables, wherever its
// tile edges fall in the window and however the view is turned.
TEST_F(CompositorModesTest, AveragedViewsShowALayerAtEveryPixelItCovers) {
  testkit::ScopedOverride<canvas*> current(current_canvas, c);
  c->operation_rect = ShortRect{0, 0, kH, kW};  // the tables' area: all of it
  for (int16_t y = 0; y < kH; ++y) {
    const std::vector<uint32_t> blue(kW, 0x000000FF);
    c->plane_database(plane_colour)->pb_put(y, 0, kW, blue.data());
  }
  uint8_t& bits = preference_record().level;
  struct Case {
    const char* name;
    bool toned, masked;
    uint32_t pixel;   // the layer's own
    uint32_t colour;  // what each covered window pixel shows; 0: what the plain 100 % view shows
  };
  const Case cases[] = {{"alone", false, false, 0x00FF0000, 0x00FF0000},
                        {"under tonal tables", true, false, 0x00FF0000, 0x007F0000},
                        {"translucent", false, false, 0x80FF0000, 0},
                        {"through its mask", false, true, 0x00FF0000, 0}};
  struct View {
    int32_t zoom;
    double angle;
  };
  const View views[] = {{0xCCCC, 0.0}, {0xAAAA, 0.0}, {0x5555, 0.0}, {0x2900, 0.0},
                        {0xCCCC, 0.3}, {0x5555, 0.5}, {0xAAAA, 2.0}};
  const ShortRect band{0, 0, 290, 517};
  // Places that put the layer's tile edges at other roundings than the canvas's.
  const ShortRect places[] = {{10, 20, 290, 490}, {3, 7, 297, 499}, {0, 0, kH, kW}};
  // Every averaged view shows colour at each window pixel whose whole footprint, with the
  // averaging box around it, lies inside inner (picture coordinates).
  auto shows_everywhere = [&](const ShortRect& inner, uint32_t colour) {
    testkit::ScopedOverride averaged(bits, static_cast<uint8_t>(bits | kAveragedZoomedOutBit));
    for (const View v : views) {
      show_view(v.zoom, v.angle);
      const std::vector<uint32_t> out = draw(band);
      int covered = 0, missing = 0;
      for (int16_t y = band.top; y < band.bottom; ++y) {
        for (int16_t x = band.left; x < band.right; ++x) {
          const ShortRect pixel{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)};
          const ShortRect doc = window_rect_to_doc_rect(c->view.viewTransform, pixel);
          const ShortRect in = tbx_sect_rect(doc, inner);
          if (!tbx_equal_rect(&in, &doc)) continue;
          ++covered;
          const uint32_t got = out[static_cast<size_t>(y) * band.right + x] & 0x00FFFFFF;
          if (got != colour && missing++ < 3)
            ADD_FAILURE() << "window " << x << "," << y << " shows " << std::hex << got << " for " << colour;
        }
      }
      EXPECT_GT(covered, 1000) << "zoom " << v.zoom;
      EXPECT_EQ(missing, 0) << "zoom " << v.zoom << " angle " << v.angle << " inside " << inner.top << "," << inner.left;
    }
  };
  {
    SCOPED_TRACE("the canvas alone");
    shows_everywhere(ShortRect{8, 8, kH - 8, kW - 8}, 0x000000FF);
  }
  for (const ShortRect& at : places) {
    const int16_t rows = static_cast<int16_t>(at.bottom - at.top), cols = static_cast<int16_t>(at.right - at.left);
    layer* l = create_layer(rows, cols, kEmptyLayerPixel);
    l->origin_v = at.top;
    l->origin_h = at.left;
    l->bounds = at;
    l->attributes.mask_enabled = 1;
    c->append_child(l);
    // A new layer mask, made for the layer where it lies: it reveals everything.
    ASSERT_TRUE(create_layer_mask(l, l->bounds, c->bounds, 255));
    LayerMask* shows_all = l->layer_mask;
    const ShortRect inner{static_cast<int16_t>(at.top + 8), static_cast<int16_t>(at.left + 8),
                          static_cast<int16_t>(at.bottom - 8), static_cast<int16_t>(at.right - 8)};
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      const std::vector<uint32_t> pixels(static_cast<size_t>(cols), k.pixel);
      for (int16_t y = 0; y < rows; ++y) l->plane_database(plane_colour)->pb_put(y, 0, cols, pixels.data());
      if (k.toned) {
        ASSERT_TRUE(show_halving_tables());
      }
      c->set_current_layer(k.toned ? l : nullptr);
      l->layer_mask = k.masked ? shows_all : nullptr;
      shows_all->enabled = k.masked ? 1 : 0;
      uint32_t colour = k.colour;
      if (!colour) {
        show_view(0x10000, 0.0);
        const std::vector<uint32_t> plain = draw(band);
        const ShortRect w = doc_rect_to_window_rect(
            c->view.viewTransform, ShortRect{inner.top, inner.left, static_cast<int16_t>(inner.top + 1),
                                             static_cast<int16_t>(inner.left + 1)});
        colour = plain[static_cast<size_t>(w.top) * band.right + w.left] & 0x00FFFFFF;
      }
      EXPECT_GE(colour >> 16, 0x7Fu) << "the layer shows";
      EXPECT_LE(colour & 0xFF, 0x80u) << "the layer shows";
      shows_everywhere(inner, colour);
      if (k.toned) set_tonal_tables_identity();
    }
    c->set_current_layer(nullptr);
    l->layer_mask = shows_all;
    free_layer_mask(l);
    list_unlink(l->link);
    release_cruiser(l);
  }
}

// A layer mask covers the layer and the canvas, so on a layer away from the canvas's corner it
// reaches above and left of the layer: what it hides stays where it was put in the canvas, in
// plain and averaged views, whether the mask was made for the layer, read from a file with a
// wider rectangle, or made at the corner and carried along when the layer moved.
TEST_F(CompositorModesTest, ALayerMaskHidesWhereItWasPutWhereverTheLayerLies) {
  for (int16_t y = 0; y < kH; ++y) {
    const std::vector<uint32_t> blue(kW, 0x000000FF);
    c->plane_database(plane_colour)->pb_put(y, 0, kW, blue.data());
  }
  uint8_t& bits = preference_record().level;
  const ShortRect hidden{100, 150, 160, 260};  // canvas coordinates
  enum class Made { for_the_layer, from_a_file, moved_along };
  struct Case {
    const char* name;
    Made made;
  };
  const Case cases[] = {{"Create Layer Mask", Made::for_the_layer},
                        {"read from a file", Made::from_a_file},
                        {"moved with its layer", Made::moved_along}};
  struct View {
    int32_t zoom;
    bool averaged;
  };
  const View views[] = {{0x10000, false}, {0x8000, false}, {0x5555, false}, {0xAAAA, true}, {0x5555, true}};
  const ShortRect band{0, 0, 300, 517};
  const ShortRect places[] = {{10, 20, 290, 490}, {0, 0, kH, kW}};
  for (const ShortRect& at : places) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(at.top) + "," + std::to_string(at.left));
      const int16_t rows = static_cast<int16_t>(at.bottom - at.top), cols = static_cast<int16_t>(at.right - at.left);
      layer* l = create_layer(rows, cols, kEmptyLayerPixel);
      const std::vector<uint32_t> red(static_cast<size_t>(cols), 0x00FF0000);
      for (int16_t y = 0; y < rows; ++y) l->plane_database(plane_colour)->pb_put(y, 0, cols, red.data());
      l->attributes.mask_enabled = 1;
      c->append_child(l);
      const ShortRect made_at = k.made == Made::moved_along ? ShortRect{0, 0, rows, cols} : at;
      l->origin_v = made_at.top;
      l->origin_h = made_at.left;
      l->bounds = made_at;
      const ShortRect wider{-5, -15, kH + 5, kW + 15};
      ASSERT_TRUE(create_layer_mask(l, k.made == Made::from_a_file ? wider : l->bounds, c->bounds,
                                    k.made == Made::from_a_file ? 0 : 255));
      LayerMask* m = l->layer_mask;
      const ShortRect r = mask_bounds_in_canvas(*m);
      // What the user painted, or the file held: shown everywhere but the hidden rectangle.
      const int16_t w = static_cast<int16_t>(r.right - r.left);
      std::vector<uint8_t> values(static_cast<size_t>(w));
      for (int16_t y = r.top; y < r.bottom; ++y) {
        for (int16_t x = r.left; x < r.right; ++x)
          values[static_cast<size_t>(x - r.left)] =
              y >= hidden.top && y < hidden.bottom && x >= hidden.left && x < hidden.right ? 0 : 255;
        m->mask_plane.database()->pb_put_mask_packed(static_cast<int16_t>(y - r.top), 0, w, values.data());
      }
      if (k.made == Made::moved_along) {
        // Moved off the corner, the layer carries its mask: what it hides moves with it.
        l->origin_v = at.top;
        l->origin_h = at.left;
        l->bounds = at;
        ASSERT_TRUE(fit_layer_mask_to_layer(l, c->bounds));
      }
      const ShortRect hides = k.made == Made::moved_along ? tbx_moved_rect(hidden, at.left, at.top) : hidden;
      for (const View v : views) {
        testkit::ScopedOverride averaged(
            bits, static_cast<uint8_t>(v.averaged ? bits | kAveragedZoomedOutBit : bits & ~kAveragedZoomedOutBit));
        show_view(v.zoom, 0.0);
        const std::vector<uint32_t> out = draw(band);
        int shown = 0, hid = 0, wrong = 0;
        for (int16_t y = band.top; y < band.bottom; ++y) {
          for (int16_t x = band.left; x < band.right; ++x) {
            // The pixel's footprint with the averaging box around it.
            ShortRect doc = window_rect_to_doc_rect(
                c->view.viewTransform,
                ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)});
            doc = ShortRect{static_cast<int16_t>(doc.top - 3), static_cast<int16_t>(doc.left - 3),
                            static_cast<int16_t>(doc.bottom + 3), static_cast<int16_t>(doc.right + 3)};
            const ShortRect in_layer = tbx_sect_rect(doc, at), in_hidden = tbx_sect_rect(doc, hides);
            uint32_t want = 0;
            if (tbx_equal_rect(&in_layer, &doc) && tbx_empty_rect(in_hidden)) {
              want = 0x00FF0000;
              ++shown;
            } else if (tbx_equal_rect(&in_hidden, &doc)) {
              want = 0x000000FF;
              ++hid;
            } else {
              continue;
            }
            const uint32_t got = out[static_cast<size_t>(y) * band.right + x] & 0x00FFFFFF;
            // A fully showing mask byte passes 255/256 of the layer's cover.
            const bool layer_shows = (got >> 16) >= 0xFE && (got & 0xFF) <= 0x01 && ((got >> 8) & 0xFF) == 0;
            if ((want == 0x00FF0000 ? !layer_shows : got != want) && wrong++ < 3)
              ADD_FAILURE() << "window " << x << "," << y << " shows " << std::hex << got << " for " << want;
          }
        }
        EXPECT_GT(shown, 1000) << "zoom " << v.zoom;
        EXPECT_GT(hid, 50) << "zoom " << v.zoom;
        EXPECT_EQ(wrong, 0) << "zoom " << v.zoom << (v.averaged ? " averaged" : "");
      }
      free_layer_mask(l);
      list_unlink(l->link);
      release_cruiser(l);
    }
  }
}

// Beyond its rectangle a layer mask reads as its fill value, whatever its inverted flag (which is
// only how the mask is viewed): a layer under a mask that stops short of it looks, there, as it
// does under a mask reaching that far with the fill value; in plain, zoomed and averaged views.
TEST_F(CompositorModesTest, ALayerMaskReadsAsItsFillValueBeyondItsRectangle) {
  for (int16_t y = 0; y < kH; ++y) {
    const std::vector<uint32_t> blue(kW, 0x000000FF);
    c->plane_database(plane_colour)->pb_put(y, 0, kW, blue.data());
  }
  layer* l = create_layer(kH, kW, kEmptyLayerPixel);
  const std::vector<uint32_t> red(kW, 0x00FF0000);
  for (int16_t y = 0; y < kH; ++y) l->plane_database(plane_colour)->pb_put(y, 0, kW, red.data());
  l->bounds = c->bounds;
  l->attributes.mask_enabled = 1;
  c->append_child(l);
  uint8_t& bits = preference_record().level;
  struct View {
    int32_t zoom;
    bool averaged;
  };
  const View views[] = {{0x10000, false}, {0x8000, false}, {0xAAAA, true}, {0x5555, true}};
  const ShortRect band{0, 0, 300, 517};
  // A mask over rect, every value the given one, with the given fill and inverted flag.
  auto give_mask = [&](const ShortRect& rect, uint8_t value, uint8_t fill, uint8_t inverted) {
    if (l->layer_mask) free_layer_mask(l);
    ASSERT_TRUE(create_layer_mask(l, rect, rect, fill));
    LayerMask* m = l->layer_mask;
    m->flags = inverted;
    const std::vector<uint8_t> values(static_cast<size_t>(rect.right - rect.left), value);
    for (int16_t y = 0; y < rect.bottom - rect.top; ++y)
      m->mask_plane.database()->pb_put_mask_packed(y, 0, static_cast<int16_t>(values.size()), values.data());
  };
  auto draw_in = [&](const View& v) {
    testkit::ScopedOverride averaged(
        bits, static_cast<uint8_t>(v.averaged ? bits | kAveragedZoomedOutBit : bits & ~kAveragedZoomedOutBit));
    show_view(v.zoom, 0.0);
    return draw(band);
  };
  // Each view as it is under a mask of one value over the whole canvas.
  auto under_whole_mask = [&](uint8_t value) {
    give_mask(c->bounds, value, 0, 1);
    std::vector<std::vector<uint32_t>> out;
    for (const View& v : views) out.push_back(draw_in(v));
    return out;
  };
  constexpr uint8_t kInside = 180;
  const ShortRect rect{40, 60, 200, 330};  // the short mask's rectangle, inside the layer
  const std::vector<std::vector<uint32_t>> inside_looks = under_whole_mask(kInside);
  struct Case {
    uint8_t inverted, fill;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {0, 255}, {1, 255}, {0, 90}, {1, 90}};
  for (const Case& k : cases) {
    SCOPED_TRACE("inverted " + std::to_string(k.inverted) + ", fill " + std::to_string(k.fill));
    const std::vector<std::vector<uint32_t>> outside_looks = under_whole_mask(k.fill);
    give_mask(rect, kInside, k.fill, k.inverted);
    for (size_t i = 0; i < std::size(views); ++i) {
      const View& v = views[i];
      const std::vector<uint32_t> out = draw_in(v);
      int inside = 0, outside = 0, wrong = 0;
      for (int16_t y = band.top; y < band.bottom; ++y) {
        for (int16_t x = band.left; x < band.right; ++x) {
          // The pixel's footprint with the averaging box around it, wholly on one side.
          ShortRect doc = window_rect_to_doc_rect(
              c->view.viewTransform, ShortRect{y, x, static_cast<int16_t>(y + 1), static_cast<int16_t>(x + 1)});
          doc = ShortRect{static_cast<int16_t>(doc.top - 3), static_cast<int16_t>(doc.left - 3),
                          static_cast<int16_t>(doc.bottom + 3), static_cast<int16_t>(doc.right + 3)};
          const ShortRect in_canvas = tbx_sect_rect(doc, c->bounds), in_rect = tbx_sect_rect(doc, rect);
          if (!tbx_equal_rect(&in_canvas, &doc)) continue;
          const std::vector<uint32_t>* want = nullptr;
          if (tbx_equal_rect(&in_rect, &doc)) {
            want = &inside_looks[i];
            ++inside;
          } else if (tbx_empty_rect(in_rect)) {
            want = &outside_looks[i];
            ++outside;
          } else {
            continue;
          }
          const size_t at = static_cast<size_t>(y) * band.right + x;
          if (out[at] != (*want)[at] && wrong++ < 3)
            ADD_FAILURE() << "window " << x << "," << y << " shows " << std::hex << out[at] << " for " << (*want)[at];
        }
      }
      EXPECT_GT(inside, 500) << "zoom " << v.zoom;
      EXPECT_GT(outside, 500) << "zoom " << v.zoom;
      EXPECT_EQ(wrong, 0) << "zoom " << v.zoom << (v.averaged ? " averaged" : "");
    }
  }
  // The two looks differ, so the comparison tells inside from outside.
  EXPECT_NE(inside_looks[0][100 * band.right + 100], under_whole_mask(0)[0][100 * band.right + 100]);
  free_layer_mask(l);
  list_unlink(l->link);
  release_cruiser(l);
}

// With impasto lighting shown, a composited row is lit by the stack's depth: a ridge painted in
// the canvas's depth changes the colours beside it, but not under an opaque layer without depth
// of its own, which takes the lighting weight away where it covers.
TEST_F(CompositorTest, CompositedRowsAreLitByTheDepthOfTheStackUnlessALayerCoversIt) {
  ASSERT_TRUE(ensure_impasto_map(c));
  add_layer(kCompositeNormal, 0, 100, 40, 60, 0x00808080);  // the cover
  constexpr int16_t kY = 20, kCount = 200;
  // A ridge down columns 40 and 130, the second under the cover.
  std::vector<uint32_t> ridge(1, kFlatDepth + 0x4000);
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x : {int16_t{40}, int16_t{130}}) c->plane_database(plane_depth)->pb_put(y, x, 1, ridge.data());
  std::vector<uint32_t> depth(kCount);
  composite_depth_row(c, nullptr, kY, 0, kCount, depth.data());
  EXPECT_EQ(depth[40] >> 24, 255u);   // the canvas alone: fully lit
  EXPECT_EQ(depth[130] >> 24, 0u);    // under the opaque cover: unlit
  EXPECT_GT(depth[40] & 0xFFFFFF, depth[39] & 0xFFFFFF);  // the ridge stands up

  std::vector<uint32_t> unlit(kCount), lit(kCount);
  get_composited_row(c, kY, 0, kCount, unlit.data(), 0, 0, 0);
  c->impasto_lit = 1;
  reset_layer_pick_cache();
  get_composited_row(c, kY, 0, kCount, lit.data(), 0, 0, 0);
  c->impasto_lit = 0;
  EXPECT_NE(lit[40], unlit[40]);   // the ridge's slopes are shaded
  EXPECT_NE(lit[41], unlit[41]);
  for (int16_t x = 100; x < 160; ++x) EXPECT_EQ(lit[x], unlit[x]) << x;  // the cover keeps its colour
}

// A layer's relief is lit through its layer mask, as Collapse renders it: where the mask hides
// the layer its ridge stands in neither the window's depth nor the collapsed layer's, and where
// the mask shows it, in both; the column form follows the rows.
TEST_F(CompositorTest, ALayersReliefIsLitThroughItsLayerMaskAsCollapseRendersIt) {
  ASSERT_TRUE(ensure_impasto_map(c));
  constexpr int16_t kY = 20, kCount = 200;
  layer* l = add_layer(kCompositeNormal, 0, 0, 40, kCount, 0x00808080);  // opaque on even rows
  ASSERT_TRUE(ensure_depth_database(l));
  l->depth_composite_method = surfacer::depth_add;
  std::vector<uint32_t> ridge(1, kFlatDepth + 0x4000);
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x : {int16_t{40}, int16_t{130}}) l->plane_database(plane_depth)->pb_put(y, x, 1, ridge.data());
  LayerMask* m = give_enabled_mask(l, 255, 0, 100);  // shows the left part, hides from column 100 on
  std::vector<uint32_t> window(kCount);
  composite_depth_row(c, nullptr, kY, 0, kCount, window.data());
  layer* collapsed = create_layer(kH, kW, kEmptyLayerPixel);
  ASSERT_TRUE(ensure_depth_database(collapsed));
  render_item_into_layer(l, collapsed, true, false);
  std::vector<uint32_t> rendered(kCount);
  collapsed->plane_database(plane_depth)->pb_get(kY, 0, kCount, rendered.data());
  const auto rise = [](const std::vector<uint32_t>& d, int16_t x, uint32_t bits) {
    return static_cast<int32_t>(d[static_cast<size_t>(x)] & bits) - static_cast<int32_t>(d[static_cast<size_t>(x - 1)] & bits);
  };
  EXPECT_GT(rise(rendered, 40, 0xFFFF), 0);
  EXPECT_EQ(rise(rendered, 130, 0xFFFF), 0);
  EXPECT_GT(rise(window, 40, 0xFFFFFF), 0) << "the shown ridge";
  EXPECT_EQ(rise(window, 130, 0xFFFFFF), 0) << "the ridge the mask hides";
  for (int16_t x : {int16_t{40}, int16_t{130}}) {
    std::vector<uint32_t> column(kCount);
    composite_depth_column(c, nullptr, 0, x, 40, column.data());
    EXPECT_EQ(column[kY] & 0xFFFFFF, window[static_cast<size_t>(x)] & 0xFFFFFF) << x;
  }
  l->layer_mask = nullptr;
  m->mask_plane.release();
  delete m;
  release_cruiser(collapsed);
}

// With the lighting shown, the column below an item is lit as its rows are: the column form
// reads its depth by columns, each column's depth serving the next as its left neighbours.
TEST_F(CompositorTest, TheColumnBelowAnItemIsLitAsItsRowsAre) {
  ASSERT_TRUE(ensure_impasto_map(c));
  add_layer(kCompositeNormal, 0, 100, 40, 60, 0x00808080);  // without depth: it covers the light
  layer* top = add_layer(kCompositeScreen, 0, 0, 60, 200, 0x0000FF00);
  // A ridge down column 40 and one across row 20.
  std::vector<uint32_t> ridge(1, kFlatDepth + 0x4000);
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_depth)->pb_put(y, 40, 1, ridge.data());
  for (int16_t x = 0; x < 200; ++x) c->plane_database(plane_depth)->pb_put(20, x, 1, ridge.data());
  c->impasto_lit = 1;
  constexpr int16_t kTop = 5, kCount = 30;
  for (int16_t col : {int16_t{0}, int16_t{40}, int16_t{41}, int16_t{120}}) {
    for (int16_t first : {int16_t{0}, kTop}) {
      std::vector<uint32_t> column(kCount), one(1);
      reset_layer_pick_cache();
      composite_column_below(c, top, first, col, kCount, column.data());
      for (int16_t i = 0; i < kCount; ++i) {
        reset_layer_pick_cache();
        composite_row_below(c, top, static_cast<int16_t>(first + i), col, 1, one.data());
        EXPECT_EQ(column[static_cast<size_t>(i)], one[0]) << col << " " << first + i;
      }
    }
  }
  // Two columns side by side: the second reuses the first's depth and still matches.
  std::vector<uint32_t> left(kCount), right(kCount), again(kCount);
  reset_layer_pick_cache();
  composite_column_below(c, top, kTop, 40, kCount, left.data());
  composite_column_below(c, top, kTop, 41, kCount, right.data());
  reset_layer_pick_cache();
  composite_column_below(c, top, kTop, 41, kCount, again.data());
  EXPECT_EQ(right, again);
  // The lighting did take part: the ridge's slope is shaded.
  c->impasto_lit = 0;
  std::vector<uint32_t> unlit(kCount);
  composite_column_below(c, top, kTop, 41, kCount, unlit.data());
  EXPECT_NE(unlit, again);
}

// A picture read as shown: the document's own rows lit by its own depth while the lighting is
// shown, as its composite is where nothing covers it; a layer that does not show its depth, and
// any picture while the lighting is off, as its plane holds it.
TEST_F(CompositorTest, APictureReadAsShownIsLitByItsOwnDepthOnlyWhileTheLightingIsShown) {
  ASSERT_TRUE(ensure_impasto_map(c));
  layer* cover = add_layer(kCompositeNormal, 0, 100, 40, 60, 0x00808080);
  constexpr int16_t kY = 20, kCount = 100;
  std::vector<uint32_t> ridge(1, kFlatDepth + 0x4000);
  for (int16_t y = 0; y < 40; ++y) c->plane_database(plane_depth)->pb_put(y, 40, 1, ridge.data());
  std::vector<uint32_t> plain(kCount), shown(kCount), composite(kCount);
  c->plane_database(plane_colour)->pb_get(kY, 0, kCount, plain.data());
  get_layer_row_with_impasto(c, c, kY, 0, kCount, shown.data());
  EXPECT_EQ(shown, plain);
  c->impasto_lit = 1;
  reset_layer_pick_cache();
  get_composited_row(c, kY, 0, kCount, composite.data(), 0, 0, 0);
  for (int16_t col : {int16_t{0}, int16_t{35}}) {
    const auto n = static_cast<int16_t>(kCount - col);
    get_layer_row_with_impasto(c, c, kY, col, n, shown.data());
    // The composite marks its result opaque; the colours are the same.
    for (int16_t i = 0; i < n; ++i)
      EXPECT_EQ(shown[static_cast<size_t>(i)] & 0xFFFFFF, composite[static_cast<size_t>(col + i)] & 0xFFFFFF) << col + i;
  }
  EXPECT_NE(composite[40], plain[40]);
  std::vector<uint32_t> layer_plain(10), layer_shown(10);
  cover->plane_database(plane_colour)->pb_get(5, 0, 10, layer_plain.data());
  get_layer_row_with_impasto(c, cover, 5, 0, 10, layer_shown.data());
  EXPECT_EQ(layer_shown, layer_plain);
  c->impasto_lit = 0;
}

// While an effect is previewed over a layer's whole plane, the layer covers the depth below where
// its new pixels do, not where its old ones did.
TEST_F(CompositorTest, APreviewOverAWholePlaneTakesTheLayersLightingWeightFromItsNewPixels) {
  layer* cover = add_layer(kCompositeNormal, 10, 20, 4, 8, 0x00808080);  // no depth: it hides the light
  constexpr int16_t kCount = 40;
  // The new pixels: clear in the first four columns of the layer, opaque in the rest.
  std::vector<uint32_t> block(static_cast<size_t>(2 * kCount), 0x00FFFFFF);
  for (int16_t r = 0; r < 2; ++r)
    for (int16_t x = 20; x < 24; ++x) block[static_cast<size_t>(r * kCount + x)] = 0xFF000000;
  const DepthReplacement replaced{cover, block.data(), 10, 0, 2, kCount};
  std::vector<uint32_t> plain(kCount), previewed(kCount);
  composite_depth_row(c, nullptr, 10, 0, kCount, plain.data());
  composite_depth_row_with_replacement(c, nullptr, 10, 0, kCount, previewed.data(), replaced);
  for (int16_t x = 0; x < kCount; ++x) {
    const uint32_t old_weight = plain[static_cast<size_t>(x)] >> 24, weight = previewed[static_cast<size_t>(x)] >> 24;
    if (x < 20 || x >= 28) {
      EXPECT_EQ(weight, 255u) << x;
    } else {
      EXPECT_EQ(old_weight, 0u) << x;
    }
    if (x >= 20 && x < 24) {
      EXPECT_EQ(weight, 255u) << x;  // clear now: lit from below
    } else if (x >= 24 && x < 28) {
      EXPECT_EQ(weight, 0u) << x;
    }
  }
  // Another item's preview leaves the layer's weight to its own pixels.
  std::vector<uint32_t> other(kCount);
  composite_depth_row_with_replacement(c, nullptr, 10, 0, kCount, other.data(), DepthReplacement{c, block.data(), 10, 0, 2, kCount});
  EXPECT_EQ(other, plain);
}

namespace {

// A padded row reaches past every edge of the canvas: the parts outside are grey, the rest the
// composite row.
TEST_F(CompositorTest, APaddedRowIsGreyOutsideTheCanvas) {
  add_layer(kCompositeMultiply, 0, 0, 10, 20, 0x003060E0);
  std::vector<uint32_t> inside(static_cast<size_t>(kW));
  get_composited_row(c, 3, 0, kW, inside.data(), 0, 0, 0);
  std::vector<uint32_t> padded(static_cast<size_t>(kW) + 5, 1);
  get_composited_row_padded(c, 3, -3, static_cast<int16_t>(kW + 5), padded.data());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(padded[i], 0x00606060u) << i;
  for (int x = 0; x < kW; ++x) ASSERT_EQ(padded[3 + x], inside[x]) << x;
  EXPECT_EQ(padded[kW + 3], 0x00606060u);
  EXPECT_EQ(padded[kW + 4], 0x00606060u);
  std::vector<uint32_t> above(4, 1);
  get_composited_row_padded(c, -1, 0, 4, above.data());
  EXPECT_EQ(above, std::vector<uint32_t>(4, 0x00606060u));
  // Without wet paint the canvas's row with wet paint is its plane's row.
  std::vector<uint32_t> plain(8), wet(8);
  c->plane_database(plane_colour)->pb_get(2, 1, 8, plain.data());
  get_canvas_row_with_wet_paint(c, 2, 1, 8, wet.data());
  EXPECT_EQ(wet, plain);
}

}  // namespace

namespace {

std::vector<uint32_t> colours_of(std::vector<uint32_t> values) {
  for (uint32_t& v : values) v &= 0x00FFFFFFu;
  return values;
}

}  // namespace

TEST_F(CompositorTest, AnAreaCompositeHasTheColoursOfTheCompositedRowsAndNeverShowsAMask) {
  add_layer(kCompositeMultiply, 20, 30, 40, 80, 0x000000FF)->attributes.opacity = 0x9000;
  layer* top = add_layer(0, 35, 60, 30, 50, 0x0000FF00);
  top->view_as_mask = 1;
  const ShortRect area{10, 20, 70, 130};
  constexpr int16_t kRows = 60, kWidth = 110;
  std::vector<uint32_t> block(kRows * kWidth);
  composite_area(c, block.data(), kRows, kWidth, area);
  EXPECT_EQ(top->view_as_mask, 1);  // held clear only while its combination is set up
  top->view_as_mask = 0;
  std::vector<uint32_t> row(kWidth);
  for (int16_t r = 0; r < kRows; ++r) {
    get_composited_row(c, static_cast<int16_t>(area.top + r), area.left, kWidth, row.data(), 0, 0, 0);
    const std::vector<uint32_t> got(block.begin() + r * kWidth, block.begin() + (r + 1) * kWidth);
    ASSERT_EQ(colours_of(got), colours_of(row)) << r;
  }
}

TEST_F(CompositorTest, AColumnCompositeHasThePixelsOfTheCompositedRows) {
  add_layer(0, 20, 30, 40, 80, 0x000000FF);
  add_layer(kCompositeScreen, 35, 60, 30, 50, 0x0000FF00)->attributes.opacity = 0x7000;
  constexpr int16_t kTop = 5, kCount = 90;
  for (int16_t col : {int16_t{0}, int16_t{45}, int16_t{70}, int16_t{109}}) {
    std::vector<uint32_t> column(kCount), one(1);
    get_composited_column(c, kTop, col, kCount, column.data(), 0);
    for (int16_t i = 0; i < kCount; ++i) {
      get_composited_row(c, static_cast<int16_t>(kTop + i), col, 1, one.data(), 0, 0, 0);
      ASSERT_EQ(column[static_cast<size_t>(i)] & 0x00FFFFFFu, one[0] & 0x00FFFFFFu) << col << " " << i;
    }
  }
}

// A small selection previewed in a larger window: the block beyond the area lies inside the
// picture, so it is neither marked as outside it nor composited, and keeps what the caller put.
TEST_F(CompositorTest, APreviewBlockLargerThanItsAreaKeepsWhatLiesBeyondTheArea) {
  constexpr uint32_t kNew = 0x00123456, kCallers = 0x00FFFFFF;
  constexpr int16_t kRows = 20, kWidth = 30;
  add_layer(0, 0, 20, 40, 20, 0x00FF0000);  // reaches beyond the area's right edge
  struct Case {
    ShortRect area;
    int16_t area_rows;      // rows of the block the area covers
    int16_t outside_rows;   // of them, the first ones lying above the canvas
  };
  for (const Case& k : {Case{{10, 10, 20, 25}, 10, 0}, Case{{-4, 10, 6, 25}, 10, 4}}) {
    std::vector<uint32_t> out(kRows * kWidth, kCallers), replacement(kRows * kWidth, kNew);
    composite_area_with_replacement(c, out.data(), kRows, kWidth, k.area, replacement.data(), 0, c);
    for (int16_t r = 0; r < kRows; ++r) {
      for (int16_t x = 0; x < kWidth; ++x) {
        const uint32_t got = out[r * kWidth + x];
        if (r >= k.area_rows || x >= 15) {
          ASSERT_EQ(got, kCallers) << k.area.top << ": row " << r << " column " << x;
        } else if (r < k.outside_rows) {
          ASSERT_EQ(got, 0x00606060u) << k.area.top << ": row " << r << " column " << x;
        } else if (x < 10) {
          ASSERT_EQ(got & 0x00FFFFFFu, kNew) << k.area.top << ": row " << r << " column " << x;
        }
      }
    }
    // The layer still shows inside the area: the first row on the canvas is an opaque one of it.
    EXPECT_EQ(out[k.outside_rows * kWidth + 12] & 0x00FFFFFFu, 0x00FF0000u) << k.area.top;
  }
}

TEST_F(CompositorTest, APreviewShowsTheReplacementInPlaceOfItsItem) {
  constexpr uint32_t kNew = 0x00123456;
  constexpr int16_t kRows = 40, kWidth = 60;
  const ShortRect area{10, 10, 50, 70};
  std::vector<uint32_t> out(kRows * kWidth), replacement(kRows * kWidth, kNew);
  // Wholly off the canvas: only the fill.
  composite_area_with_replacement(c, out.data(), kRows, kWidth, ShortRect{-100, -100, -60, -40}, replacement.data(), 0,
                                  c);
  EXPECT_EQ(out, std::vector<uint32_t>(out.size(), 0x00606060u));
  // The canvas previewed: its new pixels, with every visible layer still drawn over them.
  layer* l = add_layer(0, 20, 20, 10, 10, 0x00FF0000);
  composite_area_with_replacement(c, out.data(), kRows, kWidth, area, replacement.data(), 0, c);
  EXPECT_EQ(out[0] & 0x00FFFFFFu, kNew);
  EXPECT_EQ(out[(20 - 10) * kWidth + (25 - 10)] & 0x00FFFFFFu, 0x00FF0000u);  // an opaque row of the layer
  // A layer previewed keeps its own transparency: where it is clear the canvas shows.
  layer* clear = add_layer(0, 10, 40, 40, 30, kEmptyLayerPixel);
  std::vector<uint32_t> canvas_row(kWidth);
  c->plane_database(plane_colour)->pb_get(14, 10, kWidth, canvas_row.data());  // an opaque row of the layer
  composite_area_with_replacement(c, out.data(), kRows, kWidth, area, replacement.data(), 0, clear);
  EXPECT_EQ(out[4 * kWidth + 35] & 0x00FFFFFFu, canvas_row[35] & 0x00FFFFFFu);
  EXPECT_EQ(replacement[4 * kWidth + 35] >> 24, kEmptyLayerPixel >> 24);  // the block took its transparency
  // Over its whole plane the replacement's own transparency counts instead.
  std::fill(replacement.begin(), replacement.end(), kNew);
  composite_area_with_replacement(c, out.data(), kRows, kWidth, area, replacement.data(), 1, clear);
  EXPECT_EQ(out[4 * kWidth + 35] & 0x00FFFFFFu, kNew);
  // A layer shown as its mask shows the replacement as it stands.
  std::fill(replacement.begin(), replacement.end(), 0x80ABCDEFu);
  l->view_as_mask = 1;
  composite_area_with_replacement(c, out.data(), kRows, kWidth, area, replacement.data(), 0, l);
  EXPECT_EQ(out[(21 - 10) * kWidth + (25 - 10)], 0x80ABCDEFu);
  // Partly off the canvas: the fill where it lies outside, the composite inside.
  const ShortRect edge{-5, 480, 35, 540};
  composite_area_with_replacement(c, out.data(), kRows, kWidth, edge, replacement.data(), 0, l);
  EXPECT_EQ(out[0], 0x00606060u);
  EXPECT_EQ(out[10 * kWidth + 30], 0x00606060u);  // column 510
  std::vector<uint32_t> inside(1);
  get_composited_row(c, 5, 490, 1, inside.data(), 0, 0, 0);
  EXPECT_EQ(out[10 * kWidth + 10] & 0x00FFFFFFu, inside[0] & 0x00FFFFFFu);
}

namespace {

// Zoomed out, the background goes only beside the canvas: every window pixel that maps inside
// the canvas shows its canvas pixel and every other one the background, for bands that meet the
// canvas's edges on every side, on some sides or not at all, at odd offsets.
TEST_F(RotatedViewTest, ZoomedOutBandsShowTheBackgroundOnlyBesideTheCanvas) {
  constexpr uint32_t kMarker = 0xDEADBEEF;
  const ShortRect bands[] = {{0, 0, 300, 500}, {7, 11, 293, 489}, {120, 0, 170, 500},
                             {0, 240, 300, 260}, {0, 0, 40, 500}, {101, 3, 102, 497}};
  for (const int32_t zoom : {0x5555, 0x6000, 0x8000, 0xC000}) {
    c->view.zoom = zoom;
    c->build_view();
    for (const ShortRect& band : bands) {
      const int32_t w = band.right - band.left;
      std::vector<uint32_t> buffer(static_cast<size_t>(band.bottom - band.top) * w, kMarker);
      composite_band(c, buffer.data(), band, c->view.viewTransform, false, nullptr, c);
      for (int16_t y = band.top; y < band.bottom; ++y)
        for (int16_t x = band.left; x < band.right; ++x) {
          const FixedPoint d = view_point_to_doc(c->view.viewTransform, ShortPoint{y, x});
          const bool inside = d.x >= 0 && d.y >= 0 && (d.x >> 16) < kW && (d.y >> 16) < kH;
          const uint32_t expected =
              inside ? c->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(d.y >> 16),
                                                                static_cast<int16_t>(d.x >> 16))
                     : 0x00404040u;
          ASSERT_EQ(buffer[static_cast<size_t>(y - band.top) * w + (x - band.left)], expected)
              << "zoom " << zoom << " at " << x << ", " << y;
        }
    }
  }
}

}  // namespace

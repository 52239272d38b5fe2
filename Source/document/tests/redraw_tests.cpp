#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/graphics/packed_colours.h"
#include "desktop.h"
#include "document/compositing/compositor.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/GuideSet.h"
#include "document/tree/text_cruiser.h"
#include "document_window_fixture.h"
#include "paint/brush_host.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "port_pixels.h"
#include "rip.h"
#include "scoped_override.h"
#include "scoped_tool.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "text/text_record.h"
#include "text/TextRecord.h"
#include "tools/tool.h"
#include "view/current_grid.h"
#include "view/Guide.h"
#include "view/guides.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"

namespace {

using doctest::DocumentWindowTest;

constexpr int16_t kW = 500, kH = 300;
constexpr uint32_t kBackground = 0x00404040;

class RedrawTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    start(kBackground);
    c = create_canvas(kH, kW, "doc", 0x00FFFFFF, false);
    c->view.viewCentre = c->view.docCentre;
    c->build_view();
    std::vector<uint32_t> row(kW);
    for (int16_t y = 0; y < kH; ++y) {
      for (int16_t x = 0; x < kW; ++x) row[x] = static_cast<uint32_t>((x & 0xFF) << 16 | y << 8 | 0x20);
      c->plane_database(plane_colour)->pb_put(y, 0, kW, row.data());
    }
    layer* l = create_layer(100, 200, kEmptyLayerPixel);
    l->origin_v = 250;  // crosses the canvas's bottom edge and the band boundary
    l->origin_h = 100;
    l->bounds = ShortRect{250, 100, 350, 300};
    l->composite_method = 3;
    l->attributes.mask_enabled = 1;  // a new layer's own transparency shows what lies below
    std::vector<uint32_t> lr(200, 0x400000FF);
    for (int16_t y = 0; y < 100; ++y) l->plane_database(plane_colour)->pb_put(y, 0, 200, lr.data());
    c->append_child(l);

    open_window(kClientW, kClientH);
  }
  // The expected window pixel: canvas, then the layer through the engine's procedure.
  uint32_t expected(int16_t x, int16_t y) {
    if (x >= kW || y >= kH) return kBackground;
    uint32_t px = c->plane_database(plane_colour)->GetPixel(y, x);
    if (x >= 100 && x < 300 && y >= 250) {
      IRIP::float_combine_setup(0xFFFF, false, 3, true, false, false, false, false);
      uint32_t src = 0x400000FF;
      IRIP::SetCombineCoordinates(x, y);
      IRIP::GetFloatCombineProc()(&px, &src, 1);
    }
    return px & 0x00FFFFFF;
  }
  uint32_t shown(int16_t x, int16_t y) {
    return desktop.window_pixel(area.native, POINT{x, y}) & 0x00FFFFFF;
  }
  static constexpr int16_t kClientW = 600, kClientH = 500;  // two bands of the buffer
};

TEST_F(RedrawTest, WindowShowsTheCompositedCanvasBandByBand) {
  EXPECT_EQ(redraw_window_rect(area, nullptr, nullptr), 0);
  desktop.run_until_idle();
  const int16_t points[][2] = {{0, 0}, {499, 0}, {150, 260}, {299, 299}, {300, 299},
                               {10, 436}, {550, 10}, {120, 299}, {599, 499}};
  for (const auto& p : points) EXPECT_EQ(shown(p[0], p[1]), expected(p[0], p[1])) << p[0] << "," << p[1];
}

TEST_F(RedrawTest, InputStopsTheRedrawAndTheUnshownBandsStayPending) {
  // A click comes in while the first band is drawn (the headless clock moves on with each look
  // at the input queue).
  desktop.input().at(plat::test::ms(3)).move_to(area.native, POINT{10, 10}).click();
  TbxRgnHandle pending = tbx_new_region();
  EXPECT_EQ(redraw_window_rect(area, nullptr, pending), 1);
  desktop.run_until_idle();
  ShortRect left;
  tbx_region_bounds(pending, &left);
  // Nothing was shown: the first band was cut short, the second never started.
  EXPECT_EQ(left.top, 0);
  EXPECT_EQ(left.left, 0);
  EXPECT_EQ(left.bottom, kClientH);
  EXPECT_EQ(left.right, kClientW);
  EXPECT_NE(shown(5, 5), expected(5, 5));
  tbx_free_region(pending);
  // The click was handled: without input the next redraw paints what was left.
  const ShortRect rect{0, 0, kH, kW};
  EXPECT_EQ(redraw_window_rect(area, &rect, nullptr), 0);
  desktop.run_until_idle();
  EXPECT_EQ(shown(5, 5), expected(5, 5));
  EXPECT_EQ(shown(150, 290), expected(150, 290));
}

}  // namespace

namespace {

TEST(TracingPaperBlend, HalfAveragesWordsOtherOpacitiesRoundPerByte) {
  struct Case {
    uint32_t band, tracing;
    float t;
    uint32_t want;
  };
  const Case cases[] = {
      {0x00FF0080, 0x00000081, 0.5f, 0x007F0080},  // (a >> 1) + (b >> 1) per byte, low bits lost
      {0xFF102030, 0x00F0E0D0, 0.25f, 0xBF485058},
      {0x00102030, 0x00F0E0D0, 0.0f, 0x00102030},
      {0x00102030, 0x00F0E0D0, 1.0f, 0x00F0E0D0},
  };
  for (const Case& k : cases) {
    uint32_t band = k.band;
    blend_tracing_paper(&band, &k.tracing, 1, k.t);
    EXPECT_EQ(band, k.want) << k.t;
  }
}

class RedrawStepsTest : public RedrawTest {
 protected:
  void TearDown() override {
    clone_source = nullptr;
    release_cruiser(source);
    RedrawTest::TearDown();
  }
  static inline std::vector<std::string> calls;
  canvas* source = nullptr;
};

TEST_F(RedrawStepsTest, TracingPaperShowsTheCloneSourceThroughTheImage) {
  source = create_canvas(kH, kW, "source", 0x00E0A060, false);
  clone_source = source;
  testkit::ScopedOverride tracing(tracing_paper_shown, uint8_t{1});
  ASSERT_EQ(tracing_paper_opacity, 0.5f);
  current_brush_variant.clone_type = 0;
  EXPECT_EQ(redraw_window_rect(area, nullptr, nullptr), 0);
  desktop.run_until_idle();
  for (const auto& p : {std::pair<int16_t, int16_t>{10, 10}, {150, 260}, {480, 120}}) {
    const uint32_t want = ((expected(p.first, p.second) >> 1) & 0x7F7F7F7F) + ((0x00E0A060 >> 1) & 0x7F7F7F7F);
    EXPECT_EQ(shown(p.first, p.second), want & 0x00FFFFFF) << p.first << "," << p.second;
  }
  // A brush that samples with an offset does not line up with the paper: no tracing.
  current_brush_variant.clone_type = 1;
  clone_points.offset_h = 12;
  redraw_window_rect(area, nullptr, nullptr);
  clone_points.offset_h = 0;
  desktop.run_until_idle();
  EXPECT_EQ(shown(10, 10), expected(10, 10));
}

// Paints a small rectangle of a colour straight into the window.
void paint_into(TbxWindowRecord* window, const ShortRect& r, uint32_t colour) {
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&window->port);
  set_fore_color_packed(colour);
  tbx_fill_rect(&r);
  tbx_set_current_port(saved);
}

TbxWindowRecord* g_window = nullptr;
constexpr uint32_t kGridColour = 0x00FF00FF, kGuideColour = 0x00123456, kFeedbackColour = 0x0000AA00;

// The grid lines are drawn into each band before the text decorations; the guides go into the
// window after the tools' feedback; the marker is put back last of all.
TEST_F(RedrawStepsTest, MarkerGuidesAndTextDecorationsComeInTheirOrder) {
  calls.clear();
  g_window = window;
  clone_source = c;
  c->port = window;
  // The document's window, so that the marker finds the clone source's edit area.
  const CanvasViewState view = c->view;
  auto* document_window = new BrslWinDocWindow(window, c, false);
  c->view = view;
  document_window->GetEditArea()->GetView() = area;
  // The window's own controls and canvas view stay out of the pixels this test reads.
  for (HWND child = GetWindow(tbx_get_native_window(window), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    ShowWindow(child, SW_HIDE);
  desktop.run_until_idle();
  grid_flags().visible = 1;
  current_grid().kind = 2;  // vertical lines every 50 pixels
  current_grid().spacing_x = 50.0f;
  current_grid().line_colour = kGridColour;
  c->guides->visible = 1;
  add_guide(c, 120 << 16, true)->colour = kGuideColour;
  // The text tool is current, and draws its own feedback over the fresh pixels.
  class TextTool : public Vantyr::Brisal::Tools::CTool {
   public:
    using CTool::CTool;
    void DrawOverlay(BrslWinDocWindow*) override {
      calls.push_back("feedback");
      paint_into(g_window, ShortRect{40, 115, 60, 126}, kFeedbackColour);
    }
  };
  testkit::ScopedTool<TextTool> text_tool(Vantyr::Brisal::Tools::kTextTool);
  auto* text = new text_cruiser;
  text->selected = 1;
  text->bounds = ShortRect{60, 40, 60, 40};  // the text is anchored at (40, 60)
  text->text_record = new TextRecord();
  text->text_record->construct(text, c, nullptr);
  ASSERT_NE(text->text_record, nullptr);
  for (char ch : std::string("Text")) text->text_record->insert_character(static_cast<uint8_t>(ch), false);
  c->append_child(text);
  ASSERT_LT(text->bounds.left, text->bounds.right);
  show_clone_source_marker(120, 11);  // the cross over the guide's column
  calls.clear();  // the document window's own redraws so far
  const ShortRect rect{0, 0, 100, 300};
  EXPECT_EQ(redraw_window_rect(area, &rect, nullptr), 0);
  const std::vector<std::string> want = {"feedback"};
  EXPECT_EQ(calls, want);
  desktop.run_until_idle();
  EXPECT_EQ(shown(150, 80), kGridColour);  // in the composited bands
  // The text's editing frame was drawn into the band after the grid: its outline (one pixel,
  // anti-aliased) darkens the band where a grid line crosses its top edge.
  const FloatRect frame = text->text_record->placement->FrameBounds();
  ASSERT_FALSE(frame.IsEmpty());
  const ShortPoint corner = c->doc_point_to_window(
      ShortPoint{static_cast<int16_t>(std::floor(frame.top)), static_cast<int16_t>(std::floor(frame.left))});
  const ShortPoint far_corner = c->doc_point_to_window(
      ShortPoint{static_cast<int16_t>(std::floor(frame.bottom)), static_cast<int16_t>(std::floor(frame.right))});
  const auto around_frame = [&] {
    std::vector<uint32_t> pixels;
    for (int v = corner.v - 2; v <= far_corner.v + 2; ++v)
      for (int h = corner.h - 2; h <= far_corner.h + 2; ++h) pixels.push_back(shown(static_cast<int16_t>(h), static_cast<int16_t>(v)));
    return pixels;
  };
  const std::vector<uint32_t> framed = around_frame();
  int16_t grid_h = -1;
  for (int16_t h = static_cast<int16_t>(corner.h + 1); h < far_corner.h && grid_h < 0; ++h)
    if (shown(h, 95) == kGridColour) grid_h = h;
  ASSERT_GE(grid_h, 0) << "no grid line under the frame";
  bool grid_darkened = false;
  for (int v = corner.v - 1; v <= corner.v + 1; ++v) {
    const uint32_t px = shown(grid_h, static_cast<int16_t>(v));
    grid_darkened = grid_darkened || (px != kGridColour && (px >> 16 & 0xFF) < (kGridColour >> 16 & 0xFF));
  }
  EXPECT_TRUE(grid_darkened);
  // What was drawn through the port shows once the layer presents its back buffer.
  auto port_pixel = [&](int h, int v) { return testkit::port_pixel(desktop, window, h, v); };
  EXPECT_EQ(port_pixel(120, 50), kGuideColour);  // the guide over the feedback
  EXPECT_EQ(port_pixel(121, 50), kFeedbackColour);
  // The marker was taken off before the bands and put back last of all, over the guide.
  EXPECT_EQ(clone_point_marker.shown, 1);
  EXPECT_NE(port_pixel(120, 8), kGuideColour);
  hide_clone_source_marker();
  EXPECT_EQ(port_pixel(120, 8), kGuideColour);
  // Other tools show no frame.
  tool_stack().select(Vantyr::Brisal::Tools::kBrushTool);
  EXPECT_EQ(redraw_window_rect(area, &rect, nullptr), 0);
  desktop.run_until_idle();
  const std::vector<uint32_t> plain = around_frame();
  int outline = 0;
  for (size_t i = 0; i < plain.size(); ++i) outline += plain[i] != framed[i];
  EXPECT_GT(outline, 2 * (far_corner.h - corner.h));  // at least its top and bottom edges
  clone_source = nullptr;
  c->port = nullptr;
  c->window = nullptr;
  delete document_window;  // the window's tree only: the document is the fixture's
  current_grid() = GridSettings{};
  grid_flags() = GridFlags{};
}

// Far zoomed out (1 %, the smallest zoom the window offers) on a wide picture, a band of the whole
// content area stands for more document pixels than a rectangle can hold: the text tool still
// shows the editing frame of a selected text there.
class FarZoomedOutRedrawTest : public DocumentWindowTest {
 protected:
  static constexpr int16_t kWide = 16000, kTall = 1000;
  void SetUp() override {
    start(kBackground);
    c = create_canvas(kTall, kWide, "wide", 0x00FFFFFF, false);
    ASSERT_NE(c, nullptr);
    open_window(600, 500);
    c->view.docCentre = FixedPoint{(kWide / 2) << 16, (kTall / 2) << 16};
    c->view.viewCentre = FixedPoint{300 << 16, 250 << 16};
    c->view.zoom = 0x028F;
    c->build_view();
  }
};

TEST_F(FarZoomedOutRedrawTest, TheTextToolShowsTheFrameOfASelectedText) {
  class TextTool : public Vantyr::Brisal::Tools::CTool {
   public:
    using CTool::CTool;
  };
  testkit::ScopedTool<TextTool> text_tool(Vantyr::Brisal::Tools::kTextTool);
  auto* text = new text_cruiser;
  text->selected = 1;
  text->bounds = ShortRect{400, 7000, 400, 7000};  // anchored left of the middle
  text->text_record = new TextRecord();
  text->text_record->construct(text, c, nullptr);
  text->text_record->set_point_size(1000.0f);
  for (char ch : std::string("Text")) text->text_record->insert_character(static_cast<uint8_t>(ch), false);
  c->append_child(text);
  const FloatRect frame = text->text_record->placement->FrameBounds();
  ASSERT_GT(frame.right - frame.left, 1000.0f);
  const ShortPoint corner = c->doc_point_to_window(
      ShortPoint{static_cast<int16_t>(std::floor(frame.top)), static_cast<int16_t>(std::floor(frame.left))});
  const ShortPoint far_corner = c->doc_point_to_window(
      ShortPoint{static_cast<int16_t>(std::ceil(frame.bottom)), static_cast<int16_t>(std::ceil(frame.right))});
  const auto around_frame = [&] {
    EXPECT_EQ(redraw_window_rect(area, nullptr, nullptr), 0);
    desktop.run_until_idle();
    std::vector<uint32_t> pixels;
    for (int v = corner.v - 2; v <= far_corner.v + 2; ++v)
      for (int h = corner.h - 2; h <= far_corner.h + 2; ++h)
        pixels.push_back(desktop.window_pixel(area.native, POINT{h, v}) & 0x00FFFFFF);
    return pixels;
  };
  const std::vector<uint32_t> framed = around_frame();
  tool_stack().select(Vantyr::Brisal::Tools::kBrushTool);
  const std::vector<uint32_t> plain = around_frame();
  int outline = 0;
  for (size_t i = 0; i < plain.size(); ++i) outline += plain[i] != framed[i];
  EXPECT_GE(outline, far_corner.h - corner.h);  // at least along its top or bottom edge
}

}  // namespace

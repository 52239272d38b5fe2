// The clone-source cross in the source's window (drawn by exclusive-or, clipped to the view) and
// the tracing-paper availability rules.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "brush_parameters.h"
#include "content/current_nozzle.h"
#include "dabworks.h"
#include "desktop.h"
#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "files/movies/MovieRecord.h"
#include "paint/brush_host.h"
#include "paint/clone_point_marker.h"
#include "paint/clone_points.h"
#include "paint_fixture.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_region.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"

namespace {

constexpr int16_t kClientW = 300, kClientH = 400;

class ClonePointMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current_brush_variant = default_brush_record();
    current_brush_variant.clone_type = 0;
    clone_points = ClonePoints{};
    clone_point_marker = ClonePointMarker{};
    source.is_canvas = 1;
    source.width = 600;
    source.height = 800;
    source.view.docCentre = FixedPoint{300 << 16, 400 << 16};
    source.view.viewCentre = source.view.docCentre;
    source.build_view();
    static const unsigned char title[] = "\x03" "Src";
    window = painttest::open_edit_area(desktop, 40, 40, kClientW, kClientH, title, source, area);
    ASSERT_NE(window, nullptr);
    // The source's document window, its edit area keeping the view the tests' points are in.
    const CanvasViewState view = source.view;
    document_window = new BrslWinDocWindow(window, &source, false);
    source.view = view;
    document_window->GetEditArea()->GetView() = area;
    // The tests look at what the port itself shows: the edit area's child window, which would
    // paint the canvas and its surround over it, goes.
    DestroyWindow(static_cast<BrslWinEditArea*>(document_window->GetEditArea())->GetChildWindow());
    clone_source = &source;
  }
  void TearDown() override {
    clone_source = nullptr;
    source.port = nullptr;
    source.window = nullptr;
    delete document_window;  // the window's tree only: the source is the test's
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
    tbx_flush_events(kTbxEveryEvent, 0);
    tbx_set_current_port(nullptr);
  }
  // What the window shows once the layer has presented its back buffer (as its event loop
  // does while it waits), at a point of the port.
  void present() {
    tbx::present_window(window);
    desktop.run_until_idle();
    ShortRect frame, content;
    tbx_window_screen_rect(window, kTbxStructureRect, &frame);
    tbx_window_screen_rect(window, kTbxContentRect, &content);
    inset = POINT{content.left - frame.left, content.top - frame.top};
  }
  uint32_t shown(int h, int v) const {
    return desktop.window_pixel(area.native, POINT{h + inset.x, v + inset.y}) & 0x00FFFFFF;
  }
  uint32_t pixel(int16_t h, int16_t v) {
    present();
    return shown(h, v);
  }
  // The points that differ from the untouched white window, in a box around (h, v).
  std::set<std::pair<int, int>> changed_around(int16_t h, int16_t v, int16_t reach = 12) {
    present();
    std::set<std::pair<int, int>> out;
    for (int y = v - reach; y <= v + reach; ++y)
      for (int x = h - reach; x <= h + reach; ++x)
        if (x >= 0 && y >= 0 && x < kClientW && y < kClientH && shown(x, y) != 0x00FFFFFF) out.insert({x, y});
    return out;
  }
  // Both lines cover the centre, so exclusive-or leaves the centre pixel itself as it was.
  static std::set<std::pair<int, int>> cross(int h, int v, int top, int left, int bottom, int right) {
    std::set<std::pair<int, int>> out;
    if (h >= left && h < right)
      for (int y = std::max(v - 8, top); y <= std::min(v + 9, bottom) - 1; ++y) out.insert({h, y});
    if (v >= top && v < bottom)
      for (int x = std::max(h - 8, left); x <= std::min(h + 9, right) - 1; ++x)
        if (!out.erase({x, v})) out.insert({x, v});
    return out;
  }

  plat::test::Desktop desktop;
  canvas source;
  TbxWindowRecord* window = nullptr;
  EditAreaView area;
  BrslWinDocWindow* document_window = nullptr;
  POINT inset{0, 0};
};

TEST_F(ClonePointMarkerTest, TheCrossIsSeventeenPixelsEachWayAndHidingRestoresTheWindow) {
  ASSERT_EQ(pixel(50, 100), 0x00FFFFFFu);
  show_clone_source_marker(50, 100);
  EXPECT_EQ(clone_point_marker.shown, 1);
  EXPECT_EQ(clone_point_marker.window_point.h, 50);
  EXPECT_EQ(clone_point_marker.window_point.v, 100);
  EXPECT_EQ(changed_around(50, 100), cross(50, 100, 0, 0, kClientH, kClientW));
  EXPECT_TRUE(changed_around(50, 100).count({50, 92}) && changed_around(50, 100).count({50, 108}));
  EXPECT_TRUE(changed_around(50, 100).count({42, 100}) && changed_around(50, 100).count({58, 100}));
  hide_clone_source_marker();
  EXPECT_EQ(clone_point_marker.shown, 0);
  EXPECT_TRUE(changed_around(50, 100).empty());
}

TEST_F(ClonePointMarkerTest, TheCrossIsClippedToTheViewRectangle) {
  document_window->GetEditArea()->GetView().canvas_area = ShortRect{20, 10, kClientH, kClientW};
  show_clone_source_marker(40, 25);  // 5 pixels inside the view's top edge
  EXPECT_EQ(changed_around(40, 25), cross(40, 25, 20, 10, kClientH, kClientW));
  EXPECT_EQ(pixel(40, 19), 0x00FFFFFFu);
  EXPECT_NE(pixel(40, 20), 0x00FFFFFFu);
  hide_clone_source_marker();
  // A point whose whole box lies outside the view draws nothing, but still counts as shown.
  show_clone_source_marker(40, 5);
  EXPECT_EQ(clone_point_marker.shown, 1);
  EXPECT_TRUE(changed_around(40, 5).empty());
}

TEST_F(ClonePointMarkerTest, ShowingTwiceLeavesOneCrossAndMovingErasesTheOldOne) {
  show_clone_source_marker(50, 100);
  show_clone_source_marker(50, 100);
  EXPECT_EQ(changed_around(50, 100), cross(50, 100, 0, 0, kClientH, kClientW));
  show_clone_source_marker(150, 200);
  EXPECT_TRUE(changed_around(50, 100).empty());
  EXPECT_EQ(changed_around(150, 200), cross(150, 200, 0, 0, kClientH, kClientW));
}

TEST_F(ClonePointMarkerTest, ACoveredWindowKeepsTheMarkerShownUntilTheNextShow) {
  show_clone_source_marker(50, 100);
  TbxRgnHandle saved = tbx_new_region();
  tbx_copy_region(window->port.visRgn, saved);
  tbx_make_region_empty(window->port.visRgn);
  hide_clone_source_marker();
  EXPECT_EQ(clone_point_marker.shown, 1);
  show_clone_source_marker(150, 200);  // nothing happens while covered
  EXPECT_EQ(clone_point_marker.document_point.h, 50);
  tbx_copy_region(saved, window->port.visRgn);
  tbx_free_region(saved);
  show_clone_source_marker(150, 200);
  EXPECT_TRUE(changed_around(50, 100).empty());
  EXPECT_EQ(changed_around(150, 200), cross(150, 200, 0, 0, kClientH, kClientW));
}

TEST_F(ClonePointMarkerTest, ToggleDrawsWithoutChangingShownAndForgetDrawsNothing) {
  toggle_clone_source_marker();  // not shown: nothing
  EXPECT_TRUE(changed_around(50, 100).empty());
  show_clone_source_marker(50, 100);
  toggle_clone_source_marker();
  EXPECT_EQ(clone_point_marker.shown, 1);
  EXPECT_TRUE(changed_around(50, 100).empty());
  toggle_clone_source_marker();
  EXPECT_EQ(changed_around(50, 100), cross(50, 100, 0, 0, kClientH, kClientW));
  forget_clone_source_marker();
  EXPECT_EQ(clone_point_marker.shown, 0);
  EXPECT_FALSE(changed_around(50, 100).empty());  // forgetting draws nothing
}

TEST_F(ClonePointMarkerTest, NothingIsDrawnWithoutAnOpenSourceWindow) {
  picture plain;  // not a document
  clone_source = &plain;
  show_clone_source_marker(50, 100);
  EXPECT_EQ(clone_point_marker.shown, 0);
  clone_source = &source;
  source.port = nullptr;
  show_clone_source_marker(50, 100);
  EXPECT_EQ(clone_point_marker.shown, 0);
  source.port = window;
  EXPECT_TRUE(changed_around(50, 100).empty());
}

TEST_F(ClonePointMarkerTest, TheStrokeCodeAndTheEngineMoveTheMarkerToTheSourcePoint) {
  show_clone_source_marker(50, 100);
  EXPECT_EQ(clone_point_marker.document_point.h, 50);
  EXPECT_EQ(clone_point_marker.document_point.v, 100);
  forget_clone_source_marker();
  EXPECT_EQ(clone_point_marker.shown, 0);
  // With no clone points the engine maps a point onto itself (a stroke before this one may have
  // left it a mapping of its own).
  refigure_clone_mapping();
  clone_marker_engine_callback(EnginePoint{30, 60});
  EXPECT_EQ(clone_point_marker.document_point.h, 60);
  EXPECT_EQ(clone_point_marker.document_point.v, 30);
  hide_clone_source_marker();
  EXPECT_EQ(clone_point_marker.shown, 0);
  EXPECT_TRUE(changed_around(60, 30).empty());
}

TEST_F(ClonePointMarkerTest, AReplayedStrokeLeavesTheMarkerDown) {
  refigure_clone_mapping();
  brush_host_globals.replaying_stored_stroke = 1;
  clone_marker_engine_callback(EnginePoint{30, 60});
  brush_host_globals.replaying_stored_stroke = 0;
  EXPECT_EQ(clone_point_marker.shown, 0);
  EXPECT_TRUE(changed_around(60, 30).empty());
}

// ---- Tracing paper -----------------------------------------------------------------------


class TracingPaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    current_brush_variant = default_brush_record();
    current_brush_variant.clone_type = 1;
    clone_points = ClonePoints{};
    doc.is_canvas = 1;
    doc.width = 640;
    doc.height = 480;
    source.width = 640;
    source.height = 480;
    doc.port = reinterpret_cast<TbxWindowRecord*>(&fake_window);
    clone_source = &source;
    current_canvas = &doc;
    current_nozzle_state().nozzle = nullptr;
  }
  void TearDown() override {
    doc.port = nullptr;
    doc.frame_stack = nullptr;
    doc.current_layer = nullptr;
    clone_source = nullptr;
    current_canvas = nullptr;
    current_nozzle_state().nozzle = nullptr;
  }

 public:
  canvas doc;
  picture source;
  layer source_layer;
  int fake_window = 0;  // only its presence is tested
};

TEST_F(TracingPaperTest, AvailableForASameSizedSourceAtNoOffset) {
  EXPECT_TRUE(tracing_paper_available(nullptr));
  EXPECT_TRUE(tracing_paper_available(&doc));
  current_canvas = nullptr;
  EXPECT_FALSE(tracing_paper_available(nullptr));
}

TEST_F(TracingPaperTest, EachRuleThatTakesItAway) {
  struct Case {
    const char* what;
    void (*apply)(TracingPaperTest&);
  };
  const Case cases[] = {
      {"clone type 2", [](TracingPaperTest&) { current_brush_variant.clone_type = 2; }},
      {"no clone source", [](TracingPaperTest&) { clone_source = nullptr; }},
      {"itself", [](TracingPaperTest& t) { clone_source = &t.doc; }},
      {"an offset", [](TracingPaperTest&) { clone_points.offset_h = 3; }},
      {"source layer current", [](TracingPaperTest& t) {
         t.source_layer.flags = kCloneSourceFlag;
         t.doc.current_layer = &t.source_layer;
       }},
      {"one row taller", [](TracingPaperTest& t) { t.source.height = 481; }},
      {"the nozzle", [](TracingPaperTest& t) { current_nozzle_state().nozzle = &t.source; }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.apply(*this);
    EXPECT_FALSE(tracing_paper_available(&doc)) << c.what;
    TearDown();
  }
}

TEST_F(TracingPaperTest, TheWindowFlagOrNoWindowLiftsTheSizeTest) {
  source.height = 481;
  EXPECT_FALSE(tracing_paper_available(&doc));  // an ordinary window: the sizes must agree
  // The brush creator's scratch pad traces a source of any size.
  plat::test::Desktop desktop;
  const ShortRect bounds{40, 40, 300, 400};
  TbxWindowRecord* w = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01" "S"), true,
                                      kTbxPlainBoxProc, kTbxInFront, false, 0);
  auto* scratch_pad = new BrslWinDocWindow(w, &doc, true);
  EXPECT_TRUE(tracing_paper_available(&doc));
  doc.window = nullptr;
  delete scratch_pad;  // the window's tree only: the document is the test's
  tbx_dispose_window(w);
  doc.port = nullptr;
  EXPECT_TRUE(tracing_paper_available(&doc));
}

TEST_F(TracingPaperTest, AMovieAlwaysHasIt) {
  clone_source = nullptr;
  current_brush_variant.clone_type = 5;
  doc.frame_stack = reinterpret_cast<MovieRecord*>(&fake_window);
  EXPECT_TRUE(tracing_paper_available(&doc));
}

}  // namespace

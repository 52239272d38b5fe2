#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "app/graphics/cursor_registry.h"
#include "clock.h"
#include "tbx_event.h"
#include "TbxEventRecord.h"
#include "tool_fixture.h"
#include "tools/delegates/event_delegate.h"
#include "tools/tool_stack.h"
#include "tools/view/view_tools.h"
#include "document/tree/RulerRecord.h"
#include "palettes/info_palette.h"
#include "port_pixels.h"
#include "tbx_draw.h"
#include "view/rulers.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/controls/BrslDocScrollBar.h"
#include "windows/document_mouse.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/view_navigation.h"
#include "windows/view_tool_events.h"

namespace {

namespace T = Vantyr::Brisal::Tools;
using plat::test::Button;
using plat::test::ms;

class ViewTools : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    area = document_window->GetEditArea();
    image_centre = FixedPoint{doc->width * 0x8000, doc->height * 0x8000};
  }
  void TearDown() override {
    tool_stack().select(T::kBrushTool);
    ToolTest::TearDown();
  }
  // The pointer at a window point, as the backend reports it to the next query.
  void pointer_at(int32_t h, int32_t v) {
    desktop.input().at(ms(0)).move_to({tooltest::kWindowLeft + h, tooltest::kWindowTop + v});
    desktop.run_input();
  }
  FixedPoint centre() const { return doc->view.docCentre; }

  BrslEditArea* area = nullptr;
  FixedPoint image_centre{};
};

// A quick click is one that moves less than 3 pixels each way within 30 ticks: it centres the
// image in the view; any other grab only scrolls.
TEST_F(ViewTools, AQuickHandClickCentresTheImageAndALongerOneOnlyScrolls) {
  struct Case {
    int32_t moved_h, moved_v;
    uint64_t held_ms;
    bool centred;
  };
  for (const Case& c : {Case{2, 2, 400, true}, Case{3, 0, 400, false}, Case{0, 3, 400, false}, Case{2, 0, 600, false}}) {
    SCOPED_TRACE(testing::Message() << c.moved_h << "," << c.moved_v << " in " << c.held_ms << " ms");
    doc->view.docCentre = image_centre;
    scroll_view_by(area, 0, 40);  // the image 40 pixels off to the left
    const FixedPoint before = centre();
    T::CHandTool hand(T::kHandTool);
    pointer_at(100, 100);
    T::DocMousePoint press = at(100, 100);
    hand.MouseDown(press);
    EXPECT_TRUE(hand.tracking());
    EXPECT_EQ(cursor_registry().current_id, T::kHandCursor);
    EXPECT_FALSE(hand.AllowsBackgroundErase());
    pointer_at(100 + c.moved_h, 100 + c.moved_v);
    T::DocMousePoint move = at(100 + c.moved_h, 100 + c.moved_v);
    hand.MouseMove(move);
    // The image follows the pointer.
    EXPECT_EQ(centre().x, before.x - c.moved_h * 65536);
    EXPECT_EQ(centre().y, before.y - c.moved_v * 65536);
    plat::Clock::instance().advance(c.held_ms);
    hand.MouseUp(move);
    EXPECT_TRUE(hand.AllowsBackgroundErase());
    if (c.centred) {
      EXPECT_EQ(centre().x, image_centre.x);
      EXPECT_EQ(centre().y, image_centre.y);
    } else {
      EXPECT_EQ(centre().x, before.x - c.moved_h * 65536);
    }
  }
}

// While the hand drags, the scroll bars and the rulers follow the image at every move, not only
// after the release.
TEST_F(ViewTools, TheScrollBarsAndRulersFollowTheImageWhileTheHandDrags) {
  RulerRecord rulers;
  rulers.visible = 1;
  RulerRecord* kept = doc->rulers;
  doc->rulers = &rulers;
  BrslDocScrollBar* bar = document_window->horizontalScrollBar;
  ASSERT_NE(bar, nullptr);
  scroll_view_by(area, 0, 40);
  bar->UpdateRange();
  const int32_t before = bar->position;
  draw_rulers(area);
  // A black patch in the top ruler above its ticks: a redrawn ruler is white there.
  tbx_set_current_port(&window->port);
  const ShortRect patch{1, 100, 4, 160};
  tbx_fill_rect(&patch);
  ASSERT_EQ(testkit::port_pixel(desktop, window, 130, 2), 0x000000u);
  T::CHandTool hand(T::kHandTool);
  pointer_at(100, 100);
  T::DocMousePoint press = at(100, 100);
  hand.MouseDown(press);
  pointer_at(130, 100);
  T::DocMousePoint move = at(130, 100);
  hand.MouseMove(move);
  // The image moved right, so the view now shows less of its right part: the thumb moved left.
  EXPECT_LT(bar->position, before);
  const CanvasViewState& s = area->ViewState();
  EXPECT_EQ(bar->position, scroll_bar_range(s.scrollRect.left, s.scrollRect.right - s.scrollRect.left,
                                            s.scrollExtent.right - s.scrollExtent.left, s.scrollStep)
                               .position);
  EXPECT_EQ(testkit::port_pixel(desktop, window, 130, 2), 0xFFFFFFu);
  hand.MouseUp(move);
  doc->rulers = kept;
}

TEST_F(ViewTools, ACtrlClickWithTheHandZoomsAndThenGrabs) {
  const int32_t zoom = doc->view.zoom;
  T::CHandTool hand(T::kHandTool);
  T::DocMousePoint press = at(100, 100, T::kCtrl);
  hand.MouseDown(press);
  EXPECT_GT(doc->view.zoom, zoom);
  EXPECT_EQ(hand.grabbing, 1);
  hand.MouseUp(press);
  T::DocMousePoint out = at(100, 100, T::kCtrl | T::kAlt);
  hand.MouseDown(out);
  EXPECT_EQ(doc->view.zoom, zoom);
  hand.MouseUp(out);
}

// The record made at the pointer carries the keys held in its own bits, Ctrl as the command bit
// alone, so that the hand turns into the zoom for Ctrl alone and the zoom out with Alt too.
TEST_F(ViewTools, ThePointersRecordHoldsTheKeysAsTheToolsCompareThem) {
  struct Case {
    std::vector<UINT> keys;
    uint32_t modifiers;
    int32_t hand_cursor;
  };
  const Case cases[] = {
      {{}, 0, T::kHandCursor},
      {{VK_SHIFT}, T::kShift, T::kHandCursor},
      {{VK_CONTROL}, T::kCtrl, kZoomInCursor},
      {{VK_MENU}, T::kAlt, T::kHandCursor},
      {{VK_CONTROL, VK_SHIFT}, T::kCtrl | T::kShift, T::kHandCursor},
      {{VK_CONTROL, VK_MENU}, T::kCtrl | T::kAlt, kZoomOutCursor},
      {{VK_SHIFT, VK_MENU}, T::kShift | T::kAlt, T::kHandCursor},
      {{VK_CONTROL, VK_SHIFT, VK_MENU}, T::kCtrl | T::kShift | T::kAlt, T::kHandCursor},
  };
  T::CHandTool hand(T::kHandTool);
  pointer_at(100, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers);
    for (UINT key : c.keys) desktop.input().at(ms(0)).key_down(key);
    desktop.run_input();
    T::DocMousePoint point = T::DocMousePoint::FromPointer(document_window);
    EXPECT_EQ(point.modifiers, c.modifiers);
    EXPECT_EQ(point.doc, doc);
    hand.AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.hand_cursor);
    for (UINT key : c.keys) desktop.input().at(ms(0)).key_up(key);
    desktop.run_input();
  }
}

TEST_F(ViewTools, TheMagnifierZoomsInOutOrLeavesCtrlClicksToTheSelection) {
  struct Case {
    uint32_t modifiers;
    uint8_t view_state;
    int change;  // 1 in, -1 out, 0 none
  };
  const Case cases[] = {
      {0, 0, 1},
      {T::kShift, 0, 1},
      {T::kAlt, 0, -1},
      {T::kShift | T::kAlt, 0, -1},
      {T::kCtrl, 0, 0},
      {T::kCtrl | T::kAlt, 0, 0},
      {T::kCtrl | T::kShift, 0, 0},
      {T::kCtrl | T::kShift, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers << " view state " << int(c.view_state));
    doc->view.zoom = 0x10000;
    doc->build_view();
    area->view_state = c.view_state;
    T::CMagnifierTool magnifier(T::kMagnifierTool);
    T::DocMousePoint press = at(100, 100, c.modifiers);
    magnifier.MouseDown(press);
    const int32_t zoom = doc->view.zoom;
    EXPECT_EQ(zoom > 0x10000 ? 1 : zoom < 0x10000 ? -1 : 0, c.change);
    magnifier.MouseUp(press);
  }
  area->view_state = 0;
}

TEST_F(ViewTools, TheMagnifiersCursorShowsTheHandlesWheneverCtrlGoesToTheSelection) {
  struct Case {
    uint32_t modifiers;
    uint8_t view_state;
    int32_t cursor;
  };
  const Case cases[] = {
      {0, 0, T::kZoomInCursor},
      {T::kAlt, 0, T::kZoomOutCursor},
      {T::kShift | T::kAlt, 0, T::kZoomInCursor},
      {T::kCtrl, 0, T::kMoveCursor},
      {T::kCtrl | T::kAlt, 0, T::kDragCopyCursor},
      {T::kCtrl | T::kShift | T::kAlt, 0, T::kMoveCursor},
      {T::kCtrl, 1, T::kZoomInCursor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers << " view state " << int(c.view_state));
    area->view_state = c.view_state;
    T::CMagnifierTool magnifier(T::kMagnifierTool);
    T::DocMousePoint point = at(100, 100, c.modifiers);
    magnifier.AdjustCursor(point);
    EXPECT_EQ(cursor_registry().current_id, c.cursor);
    EXPECT_EQ(magnifier.ctrl_consumed, 0);
  }
  area->view_state = 0;
}

// A delegate of an effect's dialog that counts the clicks it handles itself.
// The Info readout shows where the pointer is over the document while the button is held and at
// the release, both for a tool fed each move and for a drag a tool follows itself: it kept the
// press point until the pointer next moved.
TEST_F(ViewTools, TheInfoReadoutFollowsTheButtonHeldPointerToTheRelease) {
  auto document_pixel = [&](int16_t h, int16_t v) {
    FixedPoint d;
    area->WindowPointToDocFixed(ShortPoint{v, h}, d);
    return std::pair<int32_t, int32_t>{(d.x + 0x8000) >> 16, (d.y + 0x8000) >> 16};
  };
  auto shown = [] { return std::pair<int32_t, int32_t>{info_readout().x, info_readout().y}; };
  tool_stack().select(T::kRectSelectionTool);
  pointer_at(100, 100);
  T::DocMousePoint press = at(100, 100);
  adjust_document_cursor(press);
  EXPECT_EQ(shown(), document_pixel(100, 100));
  T::DocMousePoint move = at(140, 120);
  document_mouse_drag(move);
  EXPECT_EQ(shown(), document_pixel(140, 120));
  T::DocMousePoint release = at(150, 125);
  document_mouse_up(release);
  EXPECT_EQ(shown(), document_pixel(150, 125));

  plat::test::InputScript& input = desktop.input();
  input.at(ms(0)).move_to({tooltest::kWindowLeft + 100, tooltest::kWindowTop + 100}).press(Button::Left);
  desktop.run_input();
  input.at(ms(0)).after(ms(20)).move_to({tooltest::kWindowLeft + 170, tooltest::kWindowTop + 90});
  input.after(ms(20)).release(Button::Left);
  T::DocMousePoint drag = at(100, 100);
  follow_view_drag(drag);
  EXPECT_EQ(shown(), document_pixel(170, 90));
  tbx_flush_events(kTbxEveryEvent, 0);
}

class CountingDelegate : public IEventDelegate {
 public:
  int32_t MouseDown(T::DocMousePoint& point) override {
    if (HandleSpaceBar(point)) return 1;
    ++own_clicks;
    return 0;
  }
  int own_clicks = 0;
};

class EventDelegates : public ViewTools {
 protected:
  void TearDown() override {
    desktop.input().at(ms(0)).key_up(VK_SPACE);
    desktop.run_input();
    ViewTools::TearDown();
  }
  // The view's cursor routine at the pointer, as the window's cursor requests run it.
  void adjust_cursor() {
    T::DocMousePoint point = T::DocMousePoint::FromPointer(area->GetDocWindow());
    adjust_document_cursor(point);
  }
  void hold_space() {
    desktop.input().at(ms(0)).key_down(VK_SPACE, L' ');
    desktop.run_input();
  }
};

TEST_F(EventDelegates, AnAttachedDelegateLeavesTheViewWhenItGoes) {
  {
    CountingDelegate delegate;
    delegate.Attach(area, window);
    EXPECT_EQ(area->GetDelegate(), &delegate);
  }
  EXPECT_EQ(area->GetDelegate(), nullptr);
  CountingDelegate other;
  other.Attach(area, window);
  {
    CountingDelegate never_attached;
  }
  EXPECT_EQ(area->GetDelegate(), &other);
  {
    CountingDelegate second;
    second.Attach(area, window);
    EXPECT_EQ(area->GetDelegate(), &second);
  }
  EXPECT_EQ(area->GetDelegate(), nullptr);
  // Attached to no view, as an editor does at its end, it leaves the view at once.
  CountingDelegate editor;
  editor.Attach(area, window);
  editor.Attach(nullptr, nullptr);
  EXPECT_EQ(area->GetDelegate(), nullptr);
}

TEST_F(EventDelegates, WithoutTheSpaceBarTheDelegateHandlesTheClick) {
  CountingDelegate delegate;
  delegate.Attach(area, window);
  T::DocMousePoint press = at(100, 100, T::kCtrl);
  EXPECT_EQ(delegate.MouseDown(press), 0);
  EXPECT_EQ(delegate.own_clicks, 1);
}

TEST_F(EventDelegates, CtrlAndTheSpaceBarZoomByANinthWithinTheLimits) {
  struct Case {
    uint32_t modifiers;
    int32_t zoom, after;
  };
  const Case cases[] = {
      {T::kCtrl, 0x10000, 0x10000 * 10 / 9},
      {T::kCtrl, 0xF0000, 16 << 16},  // at most 16
      {T::kCtrl, 16 << 16, 16 << 16},
      {T::kCtrl | T::kAlt, 0x10000, 0x10000 * 9 / 10},
      {T::kCtrl | T::kAlt, 700, kDelegateSmallestZoom},  // not below 1/100
      {T::kCtrl | T::kAlt, kDelegateSmallestZoom, kDelegateSmallestZoom},
  };
  hold_space();
  CountingDelegate delegate;
  delegate.Attach(area, window);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " modifiers " << c.modifiers);
    doc->view.zoom = c.zoom;
    doc->build_view();
    T::DocMousePoint press = at(100, 100, c.modifiers);
    EXPECT_EQ(delegate.MouseDown(press), 1);
    // At a limit nothing changes; every other zoom of a view with a scale slider passes once
    // through the slider's logarithm.
    EXPECT_EQ(doc->view.zoom, c.zoom == c.after ? c.after : zoom_of_slider_value(slider_value_of_zoom(c.after)));
  }
  EXPECT_EQ(delegate.own_clicks, 0);
}

TEST_F(EventDelegates, TheSpaceBarAloneLendsTheHandForOneDragUnlessItIsCurrentAlready) {
  hold_space();
  CountingDelegate delegate;
  delegate.Attach(area, window);
  T::CTool* brush = tool_stack().current();
  const FixedPoint before = centre();
  plat::test::InputScript& input = desktop.input();
  input.at(ms(0)).move_to({tooltest::kWindowLeft + 100, tooltest::kWindowTop + 100}).press(Button::Left);
  desktop.run_input();
  input.at(ms(0)).after(ms(20)).move_to({tooltest::kWindowLeft + 130, tooltest::kWindowTop + 110});
  input.after(ms(20)).release(Button::Left);
  T::DocMousePoint press = at(100, 100);
  EXPECT_EQ(delegate.MouseDown(press), 1);
  EXPECT_EQ(centre().x, before.x - 30 * 65536);
  EXPECT_EQ(centre().y, before.y - 10 * 65536);
  EXPECT_EQ(tool_stack().current(), brush);  // popped again
  EXPECT_EQ(tool_stack().pushed_count(), 0u);

  // With the hand current the push fails and the click does nothing.
  tool_stack().select(T::kHandTool);
  const FixedPoint now = centre();
  input.at(ms(0)).move_to({tooltest::kWindowLeft + 100, tooltest::kWindowTop + 100}).press(Button::Left);
  desktop.run_input();
  input.at(ms(0)).after(ms(20)).move_to({tooltest::kWindowLeft + 130, tooltest::kWindowTop + 110});
  input.after(ms(20)).release(Button::Left);
  T::DocMousePoint again = at(100, 100);
  EXPECT_EQ(delegate.MouseDown(again), 1);
  EXPECT_EQ(centre().x, now.x);
  EXPECT_EQ(delegate.own_clicks, 0);
  tbx_flush_events(kTbxEveryEvent, 0);
}

// The view's cursor routine lends the hand while the space bar is held over the document.
TEST_F(EventDelegates, TheViewPushesTheHandWhileTheSpaceBarIsHeldAndPopsItAfter) {
  tool_stack().select(T::kBrushTool);
  T::CTool* brush = tool_stack().current();
  pointer_at(100, 100);
  hold_space();
  adjust_cursor();
  EXPECT_EQ(current_tool_id(), T::kHandTool);
  EXPECT_EQ(tool_stack().pushed_count(), 1u);
  EXPECT_EQ(cursor_registry().current_id, T::kHandCursor);
  adjust_cursor();  // still held: pushed once only
  EXPECT_EQ(tool_stack().pushed_count(), 1u);
  desktop.input().at(ms(0)).key_up(VK_SPACE);
  desktop.run_input();
  adjust_cursor();
  EXPECT_EQ(tool_stack().current(), brush);  // the same brush tool, set aside and back
  EXPECT_EQ(tool_stack().pushed_count(), 0u);

  // Over the text tool the space bar types: nothing is pushed.
  tool_stack().select(T::kTextTool);
  hold_space();
  adjust_cursor();
  EXPECT_EQ(current_tool_id(), T::kTextTool);
  EXPECT_EQ(tool_stack().pushed_count(), 0u);
}

// The space bar pressed in the middle of a stroke: the stroke keeps the brush to its release.
TEST_F(EventDelegates, TheSpaceBarPressedDuringAStrokeLeavesTheBrushToItsRelease) {
  tool_stack().select(T::kBrushTool);
  T::CTool* brush = tool_stack().current();
  pointer_at(100, 100);
  brush->tracking_flag = 1;
  hold_space();
  adjust_cursor();
  EXPECT_EQ(tool_stack().current(), brush);
  EXPECT_EQ(tool_stack().pushed_count(), 0u);
  // Released with the space bar still held, the next look lends the hand.
  brush->tracking_flag = 0;
  adjust_cursor();
  EXPECT_EQ(current_tool_id(), T::kHandTool);
  EXPECT_EQ(tool_stack().pushed_count(), 1u);
}

}  // namespace

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "clock.h"
#include "input_script.h"
#include "tbx_event.h"
#include "ruler_fixture.h"
#include "view/guides.h"
#include "view/ruler_commands.h"
#include "view/ruler_mouse.h"

namespace {

using plat::test::Button;
using plat::test::ms;
using viewtest::kOne;

class RulerMouse : public viewtest::RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    toggle_rulers();
    doc->document_changed.changed = 0;
    desktop.run_until_idle();
    top = top_ruler_rect(area->ViewRect());
    left = left_ruler_rect(area->ViewRect());
    native = tbx_get_native_window(window);
  }
  // A press at a window point handed to the rulers as the document view hands it, then the
  // pointer moved through the points given (hold apart) and released at the last. A drag's own
  // loop takes the pointer's changes one by one, so each step is queued only once the pointer has
  // reached the step before it (by a timer the loop's waits run).
  void drag(ShortPoint from, const std::vector<ShortPoint>& through, ms hold = ms(40), uint32_t modifiers = 0) {
    input().after(ms(10)).move_to(native, client(from)).press(Button::Left);
    desktop.run_input();
    Gesture& g = gesture();
    g = Gesture{};
    g.owner = this;
    g.hold = hold;
    for (const ShortPoint& p : through) {
      POINT screen = client(p);
      ClientToScreen(native, &screen);
      g.targets.push_back(screen);
    }
    g.reached = client(from);
    ClientToScreen(native, &g.reached);
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR, DWORD) { gesture().step(); });
    gesture().step();
    Vantyr::Brisal::Tools::DocMousePoint press;
    press.doc = doc;
    press.view = area;
    press.port = window;
    press.window_h = from.h;
    press.window_v = from.v;
    press.modifiers = modifiers;
    press.ticks = tbx_ticks_since_start();
    track_ruler_click(press);
    KillTimer(nullptr, timer);
    desktop.run_input();
  }
  struct Gesture {
    RulerMouse* owner = nullptr;
    ms hold{40};
    std::vector<POINT> targets;
    size_t next = 0;
    POINT reached{};
    bool released = false;
    void step() {
      POINT now{};
      GetCursorPos(&now);
      if (released || now.x != reached.x || now.y != reached.y) return;
      if (next < targets.size()) {
        reached = targets[next++];
        owner->input().at(hold).move_to(reached);
      } else {
        released = true;
        owner->input().at(ms(20)).release(Button::Left);
      }
    }
  };
  static Gesture& gesture() {
    static Gesture g;
    return g;
  }
  void click(ShortPoint at) { drag(at, {}, ms(0)); }
  // In the top ruler above a document column; in the left ruler beside a document row.
  ShortPoint in_top_ruler(int32_t x) const { return ShortPoint{static_cast<int16_t>(top.top + 7), window_of(x, 0).h}; }
  ShortPoint in_left_ruler(int32_t y) const { return ShortPoint{window_of(0, y).v, static_cast<int16_t>(left.left + 7)}; }
  ShortPoint over(int32_t x, int32_t y) const { return window_of(x, y); }
  ShortPoint marker_of_vertical(int32_t x) const {
    return ShortPoint{static_cast<int16_t>(top.bottom - 6), window_of(x, 0).h};
  }

  ShortRect top{}, left{};
  HWND native = nullptr;
};

TEST_F(RulerMouse, DraggingOutOfARulerMakesAGuideWhereItIsReleasedAndShowsTheGuides) {
  drag(in_top_ruler(60), {over(80, 50), over(100, 50)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{100 * kOne}));
  EXPECT_TRUE(guides_shown(doc));
  EXPECT_EQ(doc->document_changed.changed, 1);
  drag(in_left_ruler(30), {over(40, 70)});
  EXPECT_EQ(positions(false), (std::vector<int32_t>{70 * kOne}));
}

TEST_F(RulerMouse, AGuideDraggedByItsMarkerMovesAndOffTheImageIsDeleted) {
  doc->guides->visible = 1;
  add_guide(doc, 50 * kOne, true);
  add_guide(doc, 150 * kOne, true);
  drag(marker_of_vertical(50), {over(170, 20), over(200, 20)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{200 * kOne, 150 * kOne}));  // filed again
  EXPECT_EQ(doc->document_changed.changed, 1);
  drag(marker_of_vertical(150), {over(120, 20), over(-5, 20)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{200 * kOne}));
}

TEST_F(RulerMouse, ALockedGuideStaysAndHiddenGuidesAreNeitherGrabbedNorMade) {
  doc->guides->visible = 1;
  add_guide(doc, 50 * kOne, true)->locked = 1;
  drag(marker_of_vertical(50), {over(100, 20)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{50 * kOne}));
  doc->guides->visible = 0;
  drag(in_top_ruler(100), {over(120, 20)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{50 * kOne}));
}

TEST_F(RulerMouse, TheCornerDragsTheOriginAfterAMomentAndADoubleClickResetsIt) {
  const ShortPoint corner{static_cast<int16_t>(top.top + 7), static_cast<int16_t>(top.left - 7)};
  drag(corner, {over(30, 20)}, ms(100));  // released too soon
  EXPECT_EQ(doc->rulers->origin_x, 0);
  plat::Clock::instance().advance(1000);  // not a double click with the press before
  drag(corner, {over(30, 20), over(40, 25)}, ms(400));
  EXPECT_EQ(doc->rulers->origin_x, 40 * kOne);
  EXPECT_EQ(doc->rulers->origin_y, 25 * kOne);
  EXPECT_EQ(doc->document_changed.changed, 0);  // the origin is not part of the document's changes
  plat::Clock::instance().advance(1000);
  click(corner);
  click(corner);
  EXPECT_EQ(doc->rulers->origin_x, 0);
  EXPECT_EQ(doc->rulers->origin_y, 0);
}

TEST_F(RulerMouse, GuidesPlacedWhileSnappingToTicksLandOnATick) {
  doc->rulers->snap_to_ticks = 1;
  drag(in_top_ruler(10), {over(40, 50), over(40, 50)});
  drag(in_left_ruler(10), {over(30, 42)});
  EXPECT_EQ(positions(true), (std::vector<int32_t>{36 * kOne}));   // sixteenths of 4.5 pixels
  EXPECT_EQ(positions(false), (std::vector<int32_t>{static_cast<int32_t>(40.5 * kOne)}));
}

}  // namespace

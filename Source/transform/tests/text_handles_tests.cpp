// The layer adjuster's handles on a text layer: they sit on the laid-out characters, and each
// drag lays the text out again at its new size, ratio or angle as one undo step.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "document/layers/layer_indicators.h"
#include "document/tree/text_cruiser.h"
#include "document/undo/undo_redo.h"
#include "text/CTextPlacement.h"
#include "text/TextRecord.h"
#include "text/text_tool_clicks.h"
#include "port_pixels.h"
#include "tools/selecting/adjuster_tools.h"
#include "tools/tests/tool_fixture.h"
#include "transform/reference_handles.h"
#include "windows/edit_area_update.h"
#include "TbxEventRecord.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

class TextHandles : public tooltest::ToolTest {
 protected:
  void SetUp() override {
    tooltest::ToolTest::SetUp();
    text = start_text_layer_at(doc, 60 * 65536, 100 * 65536);
    ASSERT_NE(text, nullptr);
    r = text->text_record;
    if (!r->font) GTEST_SKIP() << "no font installed";
    r->set_point_size(24);
    for (unsigned char ch : std::string("Harbour")) r->insert_character(ch, false);
    r->update_layer_bounds();
  }
  // The handle's window point (the canvas is shown 1:1 at the window's origin).
  POINT handle(int16_t h) {
    ShortPoint points[8];
    EXPECT_TRUE(transform_handle_points(document_window->GetEditArea(), text, points));
    return POINT{points[h].h, points[h].v};
  }
  // A drag of the layer adjuster from one window point to another, in two moves.
  void drag(POINT from, POINT to, uint32_t modifiers = 0) {
    T::CFloaterAdjusterTool tool(T::kLayerAdjusterTool);
    drag_tool(tool, from, to, modifiers);
  }
  text_cruiser* text = nullptr;
  TextRecord* r = nullptr;
};

TEST_F(TextHandles, TheHandlesSitOnTheLaidOutCharacters) {
  const FloatRect box = r->placement->GetGlyphBounds();
  ASSERT_FALSE(box.IsEmpty());
  EXPECT_NEAR(handle(0).x, box.left, 1);
  EXPECT_NEAR(handle(0).y, box.bottom, 1);
  EXPECT_NEAR(handle(4).x, box.right, 1);
  EXPECT_NEAR(handle(4).y, box.top, 1);
  EXPECT_NEAR(handle(3).x, (box.left + box.right) / 2, 1);
  // With the layer indicators shown the marks are drawn there: each handle's frame inverts the
  // white around the characters.
  desktop.run_until_idle();
  const POINT top_right = handle(4);
  const int fh = top_right.x - 3, fv = top_right.y - 3;
  ASSERT_EQ(testkit::port_pixel(desktop, window, fh, fv), 0xFFFFFFu);
  show_layer_indicators() = 1;
  draw_layer_adjuster_marks(document_window->GetEditArea(), doc);
  show_layer_indicators() = 0;
  EXPECT_EQ(testkit::port_pixel(desktop, window, fh, fv), 0x000000u);
  int16_t hit = -1;
  const POINT corner = handle(2);
  EXPECT_TRUE(hit_test_transform_handles(document_window->GetEditArea(), ShortPoint{static_cast<int16_t>(corner.y), static_cast<int16_t>(corner.x)}, &hit));
  EXPECT_EQ(hit, 2);
}

// The right side's handle pulled away from the left side widens the characters only: the
// width part of the size grows by the factor, the height part stays.
TEST_F(TextHandles, DraggingTheRightSideWidensTheTextAndUndoGivesItBack) {
  const float s0 = r->point_size, r0 = r->ratio;
  const ShortRect before = text->bounds;
  const POINT from = handle(5);
  const double anchor = text->bounds.left;
  const double g = 1.5;
  const POINT to{static_cast<LONG>(std::lround(anchor + g * (from.x - anchor))), from.y};
  const double gx = (to.x - anchor) / (from.x - anchor);
  drag(from, to);
  EXPECT_NEAR(r->point_size, s0 * (gx * r0 + 1 - r0), 1e-3);
  EXPECT_NEAR(r->ratio, gx * r0 / (gx * r0 + 1 - r0), 1e-4);
  EXPECT_GT(text->bounds.right, before.right + 10);
  EXPECT_NEAR(text->bounds.left, before.left, 2);  // the anchor side stays
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(r->point_size, s0);
  EXPECT_FLOAT_EQ(r->ratio, r0);
}

// A corner with Shift on text wider than high keeps its proportions by the horizontal factor.
TEST_F(TextHandles, ACornerWithShiftScalesBothWaysByTheHorizontalFactor) {
  ASSERT_LT(text->bounds.bottom - text->bounds.top, text->bounds.right - text->bounds.left);
  const float s0 = r->point_size, r0 = r->ratio;
  const POINT from = handle(6);
  const double anchor_h = text->bounds.left;
  const POINT to{static_cast<LONG>(std::lround(anchor_h + 2 * (from.x - anchor_h))), from.y + 3};
  const double gx = (to.x - anchor_h) / (from.x - anchor_h);
  drag(from, to, kTbxShiftKey);
  EXPECT_NEAR(r->point_size, s0 * gx, 1e-3);
  EXPECT_NEAR(r->ratio, r0, 1e-4);
}

// A corner with Ctrl turns the text about the layer's centre; with Shift too the angle snaps to
// a multiple of 45 degrees.
TEST_F(TextHandles, ACornerWithCtrlTurnsTheTextAndShiftSnapsTo45Degrees) {
  const ShortRect b = text->bounds;
  const double ch = (b.left + b.right) / 2.0, cv = (b.top + b.bottom) / 2.0;
  const POINT from = handle(4);
  // A quarter turn and a little more, counter-clockwise on the screen.
  const double a0 = std::atan2(-(from.y - cv), from.x - ch), a = a0 + std::numbers::pi / 2 + 0.1;
  const double reach = std::hypot(from.x - ch, from.y - cv);
  const POINT to{static_cast<LONG>(std::lround(ch + reach * std::cos(a))), static_cast<LONG>(std::lround(cv - reach * std::sin(a)))};
  drag(from, to, kTbxCmdKey | kTbxShiftKey);
  EXPECT_NEAR(r->angle, std::numbers::pi / 2, 1e-5);
  EXPECT_GT(text->bounds.bottom - text->bounds.top, b.bottom - b.top);  // standing up now
  undo_last_operation(false);
  EXPECT_FLOAT_EQ(r->angle, 0);
}

// A side with Ctrl slants the text against the opposite side.
TEST_F(TextHandles, TheTopWithCtrlSlantsTheText) {
  const POINT from = handle(3);
  const double pivot_v = text->bounds.bottom;
  drag(from, POINT{from.x + 20, from.y}, kTbxCmdKey);
  EXPECT_NEAR(r->slant, 20 / (from.y - pivot_v), 0.02);
  EXPECT_FLOAT_EQ(r->angle, 0);
}

}  // namespace

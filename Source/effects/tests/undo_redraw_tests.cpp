// An undo or a redo of pixels shows the tiles it gives back at once: it leaves no part of the
// document window to be painted later, since a paint message composites the whole view, which
// on a large picture seen whole costs far more than the step.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include "document/compositing/redraw.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/layers/layer_indicators.h"
#include "document/tree/layer.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "document/undo/undo_shapes.h"
#include "document/tree/shape.h"
#include "PicDB/picture_database.h"
#include "selection/ants/marching_ants.h"
#include "selection/selection_outline.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "shapes/shape_geometry.h"
#include "tbx_rect.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "win32_user.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/edit_area_registry.h"

namespace {

constexpr int16_t kHeight = 300, kWidth = 500;
constexpr int16_t kOperation = 12;

class UndoRedraw : public effectstest::DocumentWindowTest {
 protected:
  UndoRedraw() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void SetUp() override {
    DocumentWindowTest::SetUp();
    current_canvas = c;
    // The window is shown and laid out before anything is drawn into it.
    desktop_.run_until_idle();
  }
  static std::vector<uint32_t> pixels(picture* p) {
    std::vector<uint32_t> out(static_cast<size_t>(kHeight) * kWidth);
    for (int16_t y = 0; y < kHeight; ++y)
      p->plane_database(plane_colour)->pb_get(y, 0, kWidth, out.data() + static_cast<size_t>(y) * kWidth);
    return out;
  }
  // Whether any part of the edit area waits for a paint message.
  bool paint_pending() {
    RECT r{};
    return GetUpdateRect(c->window->GetEditArea()->NativeWindow(), &r, FALSE) != FALSE;
  }
};

TEST_F(UndoRedraw, AStepRestoresItsTilesExactlyAndLeavesNoPaintPending) {
  // A layer painted over the left half, where its step leaves its bounds as they are; the
  // canvas's step is in the right half, which the layer does not cover.
  layer* l = add_layer(0, 0, kHeight, kWidth, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  paint(l, ShortRect{10, 10, 290, 240}, 0x00336699, true);
  update_layer_bounds(l, false);
  paint(c, ShortRect{0, 0, kHeight, kWidth}, 0x00EEDDCC);
  struct Case {
    const char* name;
    bool on_layer;
    ShortRect changed;  // across two tiles
  };
  const Case cases[] = {{"canvas", false, {100, 300, 260, 350}}, {"layer", true, {200, 100, 280, 150}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const ShortRect& changed = k.changed;
    picture* target = k.on_layer ? static_cast<picture*>(l) : c;
    const std::vector<uint32_t> before = pixels(target);
    if (k.on_layer) checkpoint_given_layer(c, l, &changed, kOperation);
    else checkpoint_canvas_pixels(c, changed, kOperation);
    paint(target, changed, 0x00CC2211, true);
    end_undo_checkpoint();
    const std::vector<uint32_t> painted = pixels(target);
    desktop_.run_until_idle();
    ASSERT_FALSE(paint_pending());

    undo_last_operation(false);
    EXPECT_FALSE(paint_pending());
    EXPECT_EQ(pixels(target), before);
    redo_last_operation();
    EXPECT_FALSE(paint_pending());
    EXPECT_EQ(pixels(target), painted);
    undo_last_operation(true);
  }
}

// Under a selection shown, a step of pixels leaves the selection's outline as it was: its ants
// are not drawn again from the whole outline, and once the window is updated it shows what
// drawing the whole view anew with its ants shows.
TEST_F(UndoRedraw, UnderASelectionShownAStepKeepsTheAntsOutline) {
  layer* l = add_layer(0, 0, kHeight, kWidth, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  paint(l, ShortRect{10, 10, 290, 240}, 0x00336699, true);
  update_layer_bounds(l, false);
  // The canvas's mask selects a rectangle whose lower edge runs through the step's area.
  BrslEditArea* area = select_rectangle_shown(ShortRect{40, 40, 250, 420}, 0xEEDDCC);
  ASSERT_NE(area, nullptr);
  // The picture the view's own window shows around the step, then the port the ants are drawn
  // into there.
  ShortRect around;
  area->DocRectToWindowBounds(ShortRect{170, 50, 300, 220}, around);
  auto shown = [&] {
    const ShortRect r = tbx_sect_rect(around, area->GetView().canvas_area);
    // The window's pixels are copied once and read at each point: a copy for each point takes
    // minutes under the sanitizers.
    const HWND native = area->GetView().native;
    RECT client{};
    GetClientRect(native, &client);
    const std::vector<uint32_t> window = desktop_.window_pixels(native);
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
        out.push_back(inside ? window[static_cast<size_t>(y) * static_cast<size_t>(client.right) + static_cast<size_t>(x)] : 0);
      }
    const std::vector<COLORREF> ants = effectstest::port_pixels_on_screen(area, r);
    out.insert(out.end(), ants.begin(), ants.end());
    return out;
  };
  // The whole view drawn anew, then its ants.
  auto draw_all = [&] {
    redraw_canvas_rect(c, nullptr, nullptr);
    marquee_bitmaps().last_drawing = 0;
    draw_marching_ants(area, false);
  };
  const ShortRect changed{200, 100, 280, 150};
  checkpoint_given_layer(c, l, &changed, kOperation);
  paint(l, changed, 0x00CC2211, true);
  end_undo_checkpoint();
  desktop_.run_until_idle();
  draw_all();
  const std::vector<COLORREF> painted = shown();
  ASSERT_FALSE(paint_pending());
  ASSERT_EQ(marquee_bitmap_valid, 1);

  // The window's update, then the next drawing of the ants.
  auto update = [&] {
    desktop_.run_until_idle();
    marquee_bitmaps().last_drawing = 0;
    draw_marching_ants(area, false);
  };
  undo_last_operation(false);
  EXPECT_EQ(marquee_bitmap_valid, 1);
  update();
  const std::vector<COLORREF> undone = shown();
  EXPECT_NE(undone, painted);
  draw_all();
  EXPECT_EQ(shown(), undone);

  redo_last_operation();
  EXPECT_EQ(marquee_bitmap_valid, 1);
  update();
  EXPECT_EQ(shown(), painted);
  undo_last_operation(true);
  c->selection_active = 0;
  free_marquee_bitmaps();
}

// Under the layer adjuster a step that moves the selected layer's corner shows the marks of the
// layer as it now is: none left where the corner was, one drawn where it is.
TEST_F(UndoRedraw, UnderTheLayerAdjusterAStepShowsTheMarksOfTheSelectionAsItIs) {
  layer* l = add_layer(0, 0, kHeight, kWidth, kEmptyLayerPixel);
  ASSERT_NE(l, nullptr);
  paint(l, ShortRect{50, 50, 200, 250}, 0x00336699, true);
  update_layer_bounds(l, false);
  l->selected = 1;
  c->current_layer = l;
  show_layer_indicators() = 1;
  tool_stack().select(Vantyr::Brisal::Tools::kLayerAdjusterTool);
  BrslEditArea* area = edit_area_of(c);
  ASSERT_NE(area, nullptr);
  // Whether a corner mark runs right from a document point: a pixel on it is inverted from white.
  auto marked = [&](int16_t v, int16_t h) {
    const ShortPoint p = area->DocPointToWindow(ShortPoint{v, h});
    const ShortRect on{p.v, static_cast<int16_t>(p.h + 2), static_cast<int16_t>(p.v + 1), static_cast<int16_t>(p.h + 3)};
    return (effectstest::port_pixels_on_screen(area, on).at(0) & 0xFFFFFFu) == 0;
  };
  // The step grows the layer up and left, moving its corner.
  const ShortRect changed{30, 30, 120, 120};
  checkpoint_given_layer(c, l, &changed, kOperation);
  paint(l, changed, 0x00CC2211, true);
  end_undo_checkpoint();
  update_layer_bounds(l, false);
  area->InvalidateArea(area->ViewRect());
  desktop_.run_until_idle();
  ASSERT_TRUE(marked(30, 30));
  ASSERT_FALSE(marked(50, 50));

  undo_last_operation(false);
  desktop_.run_until_idle();
  EXPECT_FALSE(marked(30, 30));
  EXPECT_TRUE(marked(50, 50));
  redo_last_operation();
  desktop_.run_until_idle();
  EXPECT_TRUE(marked(30, 30));
  undo_last_operation(true);
  tool_stack().select(Vantyr::Brisal::Tools::kBrushTool);
  show_layer_indicators() = 0;
}

// Under the direct selection tool a step that moves a selected shape's points shows the shape's
// points where they now are, as the view's paint draws them over the pixels.
TEST_F(UndoRedraw, UnderTheDirectSelectionToolAStepShowsTheSelectedShapesPoints) {
  shape* s = add_shape_to_canvas(c, rectangle_points(ShortRect{50, 50, 150, 250}), false);
  ASSERT_NE(s, nullptr);
  s->flags = SHAPE_FILL;
  s->fill_colour = 0x00336699;
  set_shape_fill_opacity(*s, 0xFFFF);
  update_object_bounds(s);
  s->selected = 1;
  c->current_layer = s;
  tool_stack().select(Vantyr::Brisal::Tools::kShapeSelectionTool);
  BrslEditArea* area = edit_area_of(c);
  ASSERT_NE(area, nullptr);
  // Whether an anchor's marker shows at a corner: the paper just up and left of it is covered.
  auto marked = [&](int16_t v, int16_t h) {
    const ShortPoint p = area->DocPointToWindow(ShortPoint{v, h});
    const ShortRect box{static_cast<int16_t>(p.v - 2), static_cast<int16_t>(p.h - 2), p.v, p.h};
    for (COLORREF pixel : effectstest::port_pixels_on_screen(area, box))
      if ((pixel & 0xFFFFFFu) != 0xFFFFFFu) return true;
    return false;
  };
  // The step moves the shape 20 pixels up and left.
  begin_layer_list_undo(kOperation, c);
  ASSERT_TRUE(snapshot_shape_points(s));
  ASSERT_TRUE(set_shape_points(s, rectangle_points(ShortRect{30, 30, 130, 230}), false));
  end_undo_checkpoint();
  update_object_bounds(s);
  area->InvalidateArea(area->ViewRect());
  desktop_.run_until_idle();
  ASSERT_TRUE(marked(30, 30));
  ASSERT_FALSE(marked(50, 50));

  undo_last_operation(false);
  EXPECT_TRUE(marked(50, 50)) << "the points are shown with the pixels the undo draws";
  desktop_.run_until_idle();
  EXPECT_TRUE(marked(50, 50));
  redo_last_operation();
  desktop_.run_until_idle();
  EXPECT_TRUE(marked(30, 30));
  undo_last_operation(true);
  tool_stack().select(Vantyr::Brisal::Tools::kBrushTool);
}

}  // namespace

// A layer's bounds through the whole program: strokes with the brush tool paint and erase on a
// layer, and once the program idles the bounds fit the paint the layer holds.
#include <algorithm>
#include <cstdint>

#include "brush_parameters.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "layer_canvas.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "round_brush.h"
#include "tbx_dialog_answers.h"
#include "tick_wait.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::brush_tool_stroke;
using e2e::build_round_brush;
using e2e::ProgramRun;
using e2e::Ticker;

constexpr int16_t kW = 200, kH = 150;

// The canvas pixels where the layer holds paint (any coverage at all), or an empty box.
ShortRect painted_box(layer* l) {
  ShortRect box{kH, kW, 0, 0};
  for (int16_t v = 0; v < kH; ++v)
    for (int16_t h = 0; h < kW; ++h) {
      const uint32_t p = l->plane_database(plane_colour)
                             ->GetPixel(static_cast<int16_t>(v - l->origin_v), static_cast<int16_t>(h - l->origin_h));
      if ((p >> 24) == 0xFF) continue;
      box.top = std::min(box.top, v), box.left = std::min(box.left, h);
      box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(v + 1));
      box.right = std::max<int16_t>(box.right, static_cast<int16_t>(h + 1));
    }
  return box;
}

bool same(const ShortRect& a, const ShortRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class LayerBounds : public ProgramRun {};

// The stroke's paint, then what the eraser leaves of it, become the layer's bounds at the idle
// time; with nothing left they are the canvas the layer covers.
TEST_F(LayerBounds, PaintingAndErasingOnALayerRefitItsBoundsAtIdle) {
  int step = 0;
  e2e::TickWait wait(80);
  canvas* c = nullptr;
  layer* l = nullptr;
  BrslEditArea* area = nullptr;
  ShortRect canvas_area{}, painted{}, painted_bounds{}, left{}, left_bounds{}, emptied_bounds{};
  ShortRect emptied{};
  bool refitted_painted = false, refitted_erased = false, refitted_emptied = false;
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(kH, kW, e2e::scratch_document("layer_bounds"), 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        e2e::command("MenuLayers|New_Layer");
        l = dynamic_cast<layer*>(c->current_layer);
        ASSERT_NE(l, nullptr);
        canvas_area = c->bounds;
        ASSERT_TRUE(build_round_brush(6.0f, 0x00204090));
        brush_tool_stroke(area, 70, 40, 160, 5);
        painted = painted_box(l);
        return;
      case 2:
        if (wait.not_yet(step, l->bounds_pending == 0)) return;
        refitted_painted = l->bounds_pending == 0;
        painted_bounds = l->bounds;
        // The right half of the stroke goes under a wide hard eraser.
        ASSERT_TRUE(build_round_brush(14.0f, 0x00204090, brush::kDabEraser, brush::kMethodEraser, brush::kProfileFlat));
        brush_tool_stroke(area, 70, 100, 185, 5);
        left = painted_box(l);
        return;
      case 3:
        if (wait.not_yet(step, l->bounds_pending == 0)) return;
        refitted_erased = l->bounds_pending == 0;
        left_bounds = l->bounds;
        brush_tool_stroke(area, 70, 15, 185, 5);
        emptied = painted_box(l);
        return;
      case 4:
        if (wait.not_yet(step, l->bounds_pending == 0)) return;
        refitted_emptied = l->bounds_pending == 0;
        emptied_bounds = l->bounds;
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the painted document closes without saving
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  // The stroke painted a band along row 70.
  ASSERT_LT(painted.left, painted.right);
  EXPECT_LE(painted.left, 40);
  EXPECT_GE(painted.right, 160);
  EXPECT_LT(painted.bottom - painted.top, 30);
  // Idle: the bounds are the paint's.
  EXPECT_TRUE(refitted_painted);
  EXPECT_TRUE(same(painted_bounds, painted)) << painted_bounds.top << "," << painted_bounds.left << ","
                                             << painted_bounds.bottom << "," << painted_bounds.right;
  // The eraser took the right half: the bounds shrink to what is left.
  ASSERT_LT(left.left, left.right);
  EXPECT_LT(left.right, painted.right - 40);
  EXPECT_TRUE(refitted_erased);
  EXPECT_TRUE(same(left_bounds, left)) << left_bounds.top << "," << left_bounds.left << ","
                                       << left_bounds.bottom << "," << left_bounds.right;
  // Nothing left: a layer without content is bounded by the canvas it covers.
  EXPECT_GE(emptied.left, emptied.right);
  EXPECT_TRUE(refitted_emptied);
  EXPECT_TRUE(same(emptied_bounds, canvas_area));
}

}  // namespace

// The tools through the whole program: Brisal started headless, a document opened in its
// window, the brush chosen through the toolbox, a pen stroke over the window (its packets reach
// the program's tablet through the frame, as a tablet driver sends them) handed to the current
// tool in the records the document view builds from its events; then the pen turned round, which
// makes the eraser current, and a magic-wand click.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bound_control_spy.h"
#include "brush_parameters.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "view_events.h"
#include "TbxEventRecord.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::PenPoint;
using Vantyr::Brisal::Tools::DocMousePoint;
using e2e::event_record;
using e2e::screen_of;

constexpr int16_t kW = 200, kH = 150;
constexpr uint32_t kPaper = 0x00FFFFFF;

std::vector<uint32_t> canvas_pixels(canvas* c) {
  std::vector<uint32_t> out(static_cast<size_t>(kW) * kH);
  for (int16_t y = 0; y < kH; ++y) c->plane_database(plane_colour)->pb_get(y, 0, kW, out.data() + static_cast<size_t>(y) * kW);
  return out;
}

// The bounding box of the pixels whose colour (not the mask byte) differs.
struct Changed {
  int count = 0;
  ShortRect box{kH, kW, 0, 0};
};
Changed changed_between(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  Changed c;
  for (int16_t y = 0; y < kH; ++y)
    for (int16_t x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if ((a[i] & 0x00FFFFFF) == (b[i] & 0x00FFFFFF)) continue;
      ++c.count;
      c.box.top = std::min(c.box.top, y), c.box.left = std::min(c.box.left, x);
      c.box.bottom = std::max<int16_t>(c.box.bottom, static_cast<int16_t>(y + 1));
      c.box.right = std::max<int16_t>(c.box.right, static_cast<int16_t>(x + 1));
    }
  return c;
}

class ToolPainting : public ProgramRun {
 protected:
  // A horizontal pen stroke over the document from (h0, v) to (h1, v), queued for the program.
  void queue_pen(BrslEditArea* area, int16_t h0, int16_t h1, int16_t v, plat::PenKind kind) {
    plat::test::PenStroke stroke;
    for (int16_t h = h0; h <= h1; h = static_cast<int16_t>(h + 6)) {
      const POINT s = screen_of(area, h, v);
      stroke.points.push_back(PenPoint{static_cast<double>(s.x) + 0.25, static_cast<double>(s.y) + 0.5, 0.8});
    }
    PenPoint up = stroke.points.back();
    up.pressure = 0;
    stroke.points.push_back(up);
    stroke.kind = kind;
    stroke.with_pointer = false;
    desktop->input().at(plat::test::ms(0)).tablet_stroke(stroke);
  }
  // The current tool's press, one move and release, as the view hands them over.
  static void press_move_release(BrslEditArea* area, int16_t h0, int16_t h1, int16_t v) {
    Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
    DocMousePoint down = event_record(screen_of(area, h0, v));
    tool->MouseDown(down);
    DocMousePoint move = event_record(screen_of(area, h1, v));
    tool->MouseMove(move);
    tool->MouseUp(move);
  }
};

TEST_F(ToolPainting, ThePenPaintsWithTheBrushItsEraserEndErasesAndTheWandSelects) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  std::vector<uint32_t> blank, painted, erased;
  int16_t brush_tool = 0, after_turn = 0, wand_tool = 0;
  uint32_t mask_in_stroke = 0, mask_in_paper = 0;
  std::unique_ptr<testkit::BoundControlSpy> toolbox;  // the toolbox's "Current Tool" buttons
  std::vector<int16_t> toolbox_shown;
  Ticker::start(200, [&] {
    HWND main = main_window();
    // Ticks that come while the close asked for below is under way find nothing more to do.
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        c = create_canvas(kH, kW, e2e::scratch_document("tools"), kPaper, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        ASSERT_EQ(area->GetCanvas(), c);
        current_brush_variant = default_brush_record();
        current_brush_variant.dab_type = brush::kDabCircular;
        current_brush_variant.pen_type = brush::kMethodOpacity;
        current_brush_variant.radius = 5.0f;
        current_brush_variant.profile = brush::kProfileCubic;
        current_brush_variant.advance = 0.2f;
        current_brush_variant.min_advance = 0.1f;
        brush_host_globals.painting_colour[0] = 0x00204090;
        ASSERT_EQ(build_brush(nullptr, nullptr), kBuildOk);
        std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
        blank = canvas_pixels(c);
        toolbox = std::make_unique<testkit::BoundControlSpy>(kCurrentToolControl);
        queue_pen(area, 40, 160, 60, plat::PenKind::Pen);
        return;
      }
      case 2:
        // The pen came near: the pointer memory chose the brush for it; the toolbox's button
        // too, through the "Set Tool" command it sends with its index.
        set_tool_by_index(Vantyr::Brisal::Tools::kBrushTool - 1);
        brush_tool = current_tool_id();
        press_move_release(area, 40, 160, 60);
        painted = canvas_pixels(c);
        queue_pen(area, 40, 100, 60, plat::PenKind::Eraser);
        return;
      case 3:
        after_turn = current_tool_id();
        press_move_release(area, 40, 100, 60);
        erased = canvas_pixels(c);
        return;
      case 4: {
        set_tool_by_index(Vantyr::Brisal::Tools::kMagicWandTool - 1);
        wand_tool = current_tool_id();
        // A plain click on the paint still there: its colour is selected where it is connected.
        DocMousePoint click = event_record(screen_of(area, 140, 60));
        tool_stack().current()->MouseDown(click);
        tool_stack().current()->MouseUp(click);
        IPictureDatabase* db = c->plane_database(plane_colour);
        mask_in_stroke = db->GetPixel(60, 150) >> 24;
        mask_in_paper = db->GetPixel(120, 20) >> 24;
        return;
      }
      default:
        toolbox_shown = toolbox->values;
        toolbox.reset();
        step = 100;
        // The quit asks about the changed document: Don't Save, as a person done with it answers.
        quit_saving_nothing(main, 1);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(brush_tool, Vantyr::Brisal::Tools::kBrushTool);
  ASSERT_EQ(painted.size(), blank.size());

  // The stroke painted along its path and nowhere else.
  const Changed stroke = changed_between(blank, painted);
  EXPECT_GT(stroke.count, 500);
  EXPECT_GE(stroke.box.left, 40 - 8);
  EXPECT_LE(stroke.box.right, 160 + 8);
  EXPECT_GE(stroke.box.top, 60 - 8);
  EXPECT_LE(stroke.box.bottom, 60 + 8);

  // Turning the pen made the eraser current; it took paint off where it went, only there.
  EXPECT_EQ(after_turn, Vantyr::Brisal::Tools::kEraserTool);
  const Changed erasure = changed_between(painted, erased);
  EXPECT_GT(erasure.count, 100);
  EXPECT_LE(erasure.box.right, 100 + 20);
  EXPECT_GE(erasure.box.left, 40 - 20);
  EXPECT_EQ(erased[static_cast<size_t>(60) * kW + 150], painted[static_cast<size_t>(60) * kW + 150]);

  EXPECT_EQ(wand_tool, Vantyr::Brisal::Tools::kMagicWandTool);
  // The toolbox showed each tool as it was chosen (a tool chosen again is shown again): the
  // brush for the pen that came near and for its button, the eraser for the pen's other end,
  // the wand.
  toolbox_shown.erase(std::unique(toolbox_shown.begin(), toolbox_shown.end()), toolbox_shown.end());
  EXPECT_EQ(toolbox_shown, (std::vector<int16_t>{0, 27, 7}));
  EXPECT_EQ(mask_in_stroke, 0u);
  EXPECT_EQ(mask_in_paper, 255u);
}

}  // namespace

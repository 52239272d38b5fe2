// The layer adjuster through the whole program: a drag shorter than the threshold leaves the
// layer where it is, a longer one moves it and Undo moves it back, and a rubber band dragged
// over the canvas with no layer current selects the layers it meets.
#include <cstdint>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "input_script.h"
#include "program_run.h"
#include "view_events.h"
#include "tbx_dialog_answers.h"
#include "selection/selection_commands.h"
#include "tbx_port.h"
#include "TbxWindowRecord.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

class LayerAdjusterRun : public ProgramRun {
 protected:
  // An opaque layer of the colour covering the rectangle of the canvas.
  static layer* opaque_layer(const ShortRect& r, uint32_t colour) {
    layer* l = create_layer(static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left), colour);
    if (!l) return nullptr;
    l->origin_h = r.left;
    l->origin_v = r.top;
    l->bounds = r;
    return l;
  }
  // A press, the pointer moved in steps by (dx, dy) screen pixels, the release.
  void queue_drag(POINT from, int dx, int dy) {
    e2e::queue_drag(desktop->input(), from, POINT{from.x + dx, from.y + dy}, 4);
  }
};

TEST_F(LayerAdjusterRun, AShortDragStaysALongOneMovesAndARubberBandSelects) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer *a = nullptr, *b = nullptr;
  ShortRect after_short{}, after_long{}, after_undo{};
  bool both_selected = false;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(150, 200, "/tmp/layer-adjuster.rif", 0x00FFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        a = opaque_layer(ShortRect{20, 20, 50, 60}, 0x00C02010);
        b = opaque_layer(ShortRect{80, 100, 120, 160}, 0x001040D0);
        ASSERT_TRUE(a && b);
        c->append_child(a);
        c->append_child(b);
        c->set_current_layer(a);
        set_tool_by_index(tools::kLayerAdjusterTool - 1);
        queue_drag(e2e::screen_of(area, 40, 35), 4, 0);
        return;
      case 2:
        after_short = a->bounds;
        // Away from the first press, which would make it a double click.
        queue_drag(e2e::screen_of(area, 50, 45), 30, 20);
        return;
      case 3: {
        after_long = a->bounds;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = a->bounds;
        deselect_layers(c, false);
        queue_drag(e2e::screen_of(area, 5, 5), 190, 140);
        return;
      }
      case 4:
        both_selected = a->selected && b->selected;
        return;
      default:
        step = 100;
        // The quit asks about the changed document: it is not saved.
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(after_short.left, 20);  // 4 pixels: no move
  EXPECT_EQ(after_long.left, 50);
  EXPECT_EQ(after_long.top, 40);
  EXPECT_EQ(after_undo.left, 20);
  EXPECT_EQ(after_undo.top, 20);
  EXPECT_TRUE(both_selected);
}

}  // namespace

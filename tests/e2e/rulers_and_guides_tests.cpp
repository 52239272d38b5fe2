// Rulers and guides through the whole program: the View menu's Show Rulers brings the rulers up
// (its item then reads Hide Rulers), a guide dragged out of the top ruler stays where it is
// released and brings the guides up, Snap to Guides and Show Guides switch the document's guides,
// a guide dragged off the image goes away, and the perspective grid comes on with its tool.
#include <cstdint>
#include <string>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "input_script.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_port.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "view/Guide.h"
#include "view/grid_visibility.h"
#include "view/guides.h"
#include "view/ruler_commands.h"
#include "view/rulers.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

// The screen point of a point of the view's window.
POINT screen_of_window_point(BrslEditArea* area, int16_t h, int16_t v) {
  ShortPoint p{v, h};
  TbxCGrafPort* saved = nullptr;
  tbx_get_current_port(&saved);
  tbx_set_current_port(&area->GetToolboxWindow()->port);
  tbx_port_to_screen_point(&p);
  tbx_set_current_port(saved);
  return POINT{p.h, p.v};
}

int32_t first_vertical_guide(const canvas* c) {
  const ListHead& ring = c->guides->vertical;
  return ring.next == &ring ? -1 : reinterpret_cast<const Guide*>(ring.next)->position;
}

using RulersRun = ProgramRun;

TEST_F(RulersRun, ShowRulersAndAGuideDraggedOutOfTheTopRulerWorkThroughTheMenus) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  std::wstring text_before, text_after;
  bool shown = false, guides_came = false, snap = false, hidden = false;
  int32_t guide_at = -1, after_delete = 0;
  int16_t perspective_tool = 0;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(160, 240, e2e::scratch_document("rulers-and-guides"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        rulers_menu_text(text_before);
        run_menu_command("MenuRulers|Show_Rulers");
        shown = rulers_shown(c);
        rulers_menu_text(text_after);
        return;
      }
      case 2: {
        // From the top ruler above document column 40 to column 120 in the image.
        const ShortRect top = top_ruler_rect(area->ViewRect());
        const ShortPoint column = area->DocPointToWindow(ShortPoint{0, 40});
        e2e::queue_drag(desktop->input(), screen_of_window_point(area, column.h, static_cast<int16_t>(top.top + 7)),
                        e2e::screen_of(area, 120, 80));
        return;
      }
      case 3:
        guide_at = first_vertical_guide(c);
        guides_came = guides_shown(c);
        run_menu_command("MenuGuides|Snap_to_Guides");
        snap = c->guides->snap != 0;
        return;
      case 4: {
        // The guide's marker dragged off the left of the image.
        const ShortRect top = top_ruler_rect(area->ViewRect());
        const ShortPoint marker = area->DocPointToWindow(ShortPoint{0, 120});
        e2e::queue_drag(desktop->input(), screen_of_window_point(area, marker.h, static_cast<int16_t>(top.bottom - 6)),
                        e2e::screen_of(area, -10, 80));
        return;
      }
      case 5:
        after_delete = first_vertical_guide(c);
        run_menu_command("MenuGuides|Show_Guides");
        hidden = !guides_shown(c);
        // The perspective grid comes on with its tool.
        run_menu_command("MenuPerspGrid|Show_Grid");
        perspective_tool = current_tool_id();
        run_menu_command("MenuPerspGrid|Show_Grid");
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(text_before, L"Show Rulers");
  EXPECT_TRUE(shown);
  EXPECT_EQ(text_after, L"Hide Rulers");
  EXPECT_EQ(guide_at, 120 * 65536);
  EXPECT_TRUE(guides_came);
  EXPECT_TRUE(snap);
  EXPECT_EQ(after_delete, -1);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(perspective_tool, Vantyr::Brisal::Tools::kPerspectiveGridTool);
}

int32_t first_horizontal_guide(const canvas* c) {
  const ListHead& ring = c->guides->horizontal;
  return ring.next == &ring ? -1 : reinterpret_cast<const Guide*>(ring.next)->position;
}

// A guide flicked out of the window, its button let go over the window's title bar: the drag ends
// there and the guide is gone, rather than the drag waiting on for a release it never sees.
TEST_F(RulersRun, AGuideReleasedOverTheTitleBarIsRemovedAndTheDragEnds) {
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  int32_t before = -1, after = 0;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(160, 240, e2e::scratch_document("rulers-guide-flick"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        run_menu_command("MenuRulers|Show_Rulers");
        add_guide(c, 80 * 65536, false);
        c->guides->visible = 1;
        c->invalidate_window();
        return;
      case 2: {
        before = first_horizontal_guide(c);
        const ShortRect left = left_ruler_rect(area->ViewRect());
        const ShortPoint row = area->DocPointToWindow(ShortPoint{80, 0});
        const int16_t h = static_cast<int16_t>(left.right - 6);
        e2e::queue_drag(desktop->input(), screen_of_window_point(area, h, row.v),
                        screen_of_window_point(area, h, -8), 3);
        return;
      }
      case 3:
        return;
      case 4:
        after = first_horizontal_guide(c);
        return;
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_EQ(before, 80 * 65536);
  EXPECT_EQ(after, -1);
}

}  // namespace

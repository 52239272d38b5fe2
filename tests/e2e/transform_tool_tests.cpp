// The transform tool through the whole program, dragged with the mouse as an artist drags it: a
// drag inside the layer moves its handles, a drag of a corner scales them about the opposite
// corner, and the commit leaves the layer's pixels where the handles went.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "document/layers/layer_creation.h"
#include "document/tree/layer.h"
#include "input_script.h"
#include "menu_titles.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "transform/tool/transform_tool.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
namespace tools = Vantyr::Brisal::Tools;

constexpr uint32_t kPaper = 0xFFFFFF, kRed = 0xC02010;

// A new layer over the whole canvas, as New Layer makes it, painted with the colour over the
// rectangle.
layer* painted_layer(canvas* c, const ShortRect& r, uint32_t colour) {
  layer* l = create_layer_at_rect(c, 0, 0, c->width, c->height, false, false, 0xFF000000, true, false, true);
  if (!l) return nullptr;
  std::vector<uint32_t> row(static_cast<size_t>(r.right - r.left), colour);
  for (int16_t y = r.top; y < r.bottom; ++y)
    l->plane_database(plane_colour)
        ->pb_put(static_cast<int16_t>(y - l->origin_v), static_cast<int16_t>(r.left - l->origin_h),
                 static_cast<int16_t>(row.size()), row.data());
  update_layer_bounds(l, false);
  return l;
}

uint32_t layer_colour_at(layer* l, int16_t h, int16_t v) {
  return l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(v - l->origin_v),
                                                   static_cast<int16_t>(h - l->origin_h)) &
         0x00FFFFFF;
}

void run_menu_command(const char* name) {
  CommandInvocation invocation = performed_invocation();
  run_command_by_name(name, &invocation);
}

struct Corner {
  double x = 0, y = 0;
};

// How the tool is taken up (from the menu, or by Transform Duplicate, which lifts a copy) and the
// view it is dragged in.
struct ToolRunCase {
  const char* name;
  bool copy;
  int32_t zoom;     // 16.16
  double rotation;  // radians
};

class TransformToolRun : public ProgramRun, public ::testing::WithParamInterface<ToolRunCase> {};
using TransformToolKeysRun = ProgramRun;

TEST_P(TransformToolRun, DraggingInsideMovesTheHandlesAndDraggingACornerScalesThem) {
  const std::string document_path = e2e::scratch_document("transform-tool");
  const ToolRunCase& run_case = GetParam();
  const bool copy = run_case.copy;
  // A turned or zoomed view puts each press within a window pixel of its document point.
  const double reach = run_case.rotation != 0 || run_case.zoom != 0x10000 ? 1.0 : 0.01;
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer* red = nullptr;
  Corner moved_first{}, moved_third{}, scaled_first{}, scaled_third{};
  bool started = false;
  uint32_t inside_after = 0, left_behind = 0, beyond = 0;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(150, 200, document_path, kPaper, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        red = painted_layer(c, ShortRect{20, 20, 50, 60}, kRed);
        ASSERT_NE(red, nullptr);
        if (run_case.zoom != 0x10000) {
          const int32_t centre[2] = {70, 55};
          set_view_zoom(run_case.zoom, area, true, centre);
        }
        if (run_case.rotation != 0) set_view_rotation(run_case.rotation);
        if (copy)
          run_menu_command("MenuOther|TransformDuplicate");
        else
          set_tool_by_index(tools::kTransformTool - 1);
        // Inside the layer, off its centre handle: the move of the tool's Move mode.
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 30, 28), e2e::screen_of(area, 60, 48));
        return;
      case 2: {
        auto* tool = tools::current_transform_tool();
        ASSERT_NE(tool, nullptr);
        started = tool->started;
        moved_first = {tool->handles.corners[0].x, tool->handles.corners[0].y};
        moved_third = {tool->handles.corners[2].x, tool->handles.corners[2].y};
        // The bottom right corner, now at (90, 70), pulled out by 20 and 10.
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 90, 70), e2e::screen_of(area, 110, 80));
        return;
      }
      case 3: {
        auto* tool = tools::current_transform_tool();
        ASSERT_NE(tool, nullptr);
        scaled_first = {tool->handles.corners[0].x, tool->handles.corners[0].y};
        scaled_third = {tool->handles.corners[2].x, tool->handles.corners[2].y};
        run_menu_command("MenuOrientation|Commit");
        inside_after = layer_colour_at(red, 100, 75);
        left_behind = layer_colour_at(red, 25, 25);
        beyond = layer_colour_at(red, 112, 82);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  EXPECT_TRUE(started);
  EXPECT_NEAR(moved_first.x, 50, reach);
  EXPECT_NEAR(moved_first.y, 40, reach);
  EXPECT_NEAR(moved_third.x, 90, reach);
  EXPECT_NEAR(moved_third.y, 70, reach);
  EXPECT_NEAR(scaled_first.x, 50, reach);  // the opposite corner stays
  EXPECT_NEAR(scaled_first.y, 40, reach);
  EXPECT_NEAR(scaled_third.x, 110, reach);
  EXPECT_NEAR(scaled_third.y, 80, reach);
  EXPECT_EQ(inside_after, kRed);
  EXPECT_EQ(left_behind == kRed, copy);
  EXPECT_NE(beyond, kRed);
}

// Shift held through a corner drag keeps the proportions: the corner goes along its diagonal by
// the pointer's distance from the opposite corner. Escape gives the transformation up and puts the
// pixels and the handles back.
TEST_F(TransformToolKeysRun, ShiftKeepsTheProportionsAndEscapeCancels) {
  const std::string document_path = e2e::scratch_document("transform-keys");
  int step = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer* red = nullptr;
  Corner scaled{}, cancelled{};
  bool pending_after_escape = true;
  uint32_t grown_while_pending = 0, grown_after_escape = 0, back_after_escape = 0;
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(150, 200, document_path, kPaper, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        red = painted_layer(c, ShortRect{20, 20, 50, 60}, kRed);
        ASSERT_NE(red, nullptr);
        set_tool_by_index(tools::kTransformTool - 1);
        plat::test::InputScript& input = desktop->input();
        input.at(plat::test::ms(0)).key_down(VK_SHIFT);
        e2e::queue_drag(input, e2e::screen_of(area, 60, 50), e2e::screen_of(area, 100, 60));
        input.after(plat::test::ms(40)).key_up(VK_SHIFT);
        return;
      }
      case 2: {
        auto* tool = tools::current_transform_tool();
        ASSERT_NE(tool, nullptr);
        scaled = {tool->handles.corners[2].x, tool->handles.corners[2].y};
        grown_while_pending = layer_colour_at(red, 85, 65);
        desktop->input().at(plat::test::ms(0)).key(VK_ESCAPE, 27);
        return;
      }
      case 3: {
        auto* tool = tools::current_transform_tool();
        ASSERT_NE(tool, nullptr);
        pending_after_escape = tool->started;
        cancelled = {tool->handles.corners[2].x, tool->handles.corners[2].y};
        back_after_escape = layer_colour_at(red, 22, 22);
        grown_after_escape = layer_colour_at(red, 85, 65);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  // From (20, 20): the pointer's offset (80, 40) against the corner's (40, 30).
  const double s = std::hypot(80.0, 40.0) / 50.0;
  EXPECT_NEAR(scaled.x, 20 + 40 * s, 0.01);
  EXPECT_NEAR(scaled.y, 20 + 30 * s, 0.01);
  EXPECT_EQ(grown_while_pending, kRed);  // the preview past the layer's old corner
  EXPECT_FALSE(pending_after_escape);
  EXPECT_NEAR(cancelled.x, 60, 0.01);
  EXPECT_NEAR(cancelled.y, 50, 0.01);
  EXPECT_EQ(back_after_escape, kRed);
  EXPECT_NE(grown_after_escape, kRed);
}

// A corner pressed in Move mode scales for the drag and goes back to Move after it. A Shift or an
// Alt that comes after the press but before the first move, let go before or after the release,
// used to leave the tool in Scale: the drag's own mode was taken as the one to return to.
TEST_F(TransformToolKeysRun, AKeyBetweenThePressAndTheFirstMoveLeavesTheModeAsItWasAtThePress) {
  const std::string document_path = e2e::scratch_document("transform-held-keys");
  const struct KeyCase {
    const char* name;
    int key;
    bool up_before_release;
  } cases[] = {{"Shift let go after the release", VK_SHIFT, false},
               {"Shift let go before the release", VK_SHIFT, true},
               {"Alt let go after the release", VK_MENU, false},
               {"Alt let go before the release", VK_MENU, true}};
  constexpr size_t kCases = sizeof cases / sizeof cases[0];
  int step = 0;
  size_t next = 0;
  BrslEditArea* area = nullptr;
  int32_t mode_at_press[kCases] = {}, mode_after[kCases] = {};
  bool pending[kCases] = {};
  Ticker::start(400, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    auto* tool = tools::current_transform_tool();
    const int now = step++;
    switch (now) {
      case 0:
        return;
      case 1: {
        canvas* c = create_canvas(150, 200, document_path, kPaper, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        area = current_edit_area();
        ASSERT_NE(area, nullptr);
        ASSERT_NE(painted_layer(c, ShortRect{20, 20, 50, 60}, kRed), nullptr);
        set_tool_by_index(tools::kTransformTool - 1);
        return;
      }
      default:
        break;
    }
    ASSERT_NE(tool, nullptr);
    if (now % 2 == 1) {
      // The mode the last drag left, once its key is up; Escape puts the handles back for the next.
      mode_after[next - 1] = tool->mode;
      pending[next - 1] = tool->started;
      desktop->input().at(plat::test::ms(0)).key(VK_ESCAPE, 27);
      return;
    }
    if (next == kCases) {
      step = 100;
      tbxtest_push_answer(3);  // the changed document is not saved (Escape left nothing pending)
      PostMessageA(main, WM_CLOSE, 0, 0);
      return;
    }
    const KeyCase& k = cases[next];
    mode_at_press[next++] = tool->mode;
    // The bottom right corner at (60, 50), pulled out by 30 and 20.
    const POINT from = e2e::screen_of(area, 60, 50), to = e2e::screen_of(area, 90, 70);
    plat::test::InputScript& input = desktop->input();
    input.at(plat::test::ms(0)).move_to(from).press(plat::test::Button::Left).after(plat::test::ms(30)).key_down(static_cast<UINT>(k.key));
    for (int i = 1; i <= 6; ++i)
      input.after(plat::test::ms(16)).move_to(POINT{from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
    if (k.up_before_release) input.after(plat::test::ms(20)).key_up(static_cast<UINT>(k.key));
    input.after(plat::test::ms(60)).release(plat::test::Button::Left);
    if (!k.up_before_release) input.after(plat::test::ms(60)).key_up(static_cast<UINT>(k.key));
  });
  run("");
  ASSERT_GE(step, 100);
  ASSERT_EQ(next, kCases);
  for (size_t i = 0; i < kCases; ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(mode_at_press[i], Move);
    EXPECT_EQ(mode_after[i], Move);
    EXPECT_TRUE(pending[i]);  // the drag did scale
  }
}

// Rotate... and Scale..., chosen from Effects > Orientation over a layer, take up the transform
// tool and open their numeric dialogs (the angle's, and the two percentages' with the constrain
// box), each taken down again by Escape.
TEST_F(TransformToolKeysRun, RotateAndScaleFromTheMenuOpenTheirDialogs) {
  const std::string document_path = e2e::scratch_document("transform-dialogs");
  struct Choice {
    const char* command;
    int16_t least_items;  // the dialog's items reach at least so far
  };
  const Choice kChoices[] = {{"MenuOrientation|RotateDlg", 3}, {"MenuOrientation|ScaleDlg", 10}};
  int16_t items_up[std::size(kChoices)] = {};
  bool chosen[std::size(kChoices)] = {};
  size_t next = 0;
  int step = 0, waited = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    if (step == 0) {
      canvas* c = create_canvas(150, 200, document_path, kPaper, false);
      ASSERT_NE(c, nullptr);
      ASSERT_TRUE(open_document_window(c, false, ""));
      ASSERT_NE(painted_layer(c, ShortRect{20, 20, 50, 60}, kRed), nullptr);
      step = 1;
      return;
    }
    TbxWindowRecord* front = tbx_front_window();
    const int16_t items = front ? tbx_count_dialog_items(front) : 0;
    if (step == 2) {
      // The chosen item's dialog, up and waiting: taken down by Escape.
      if (items > 0) {
        items_up[next - 1] = items;
        desktop->input().at(plat::test::ms(0)).key(VK_ESCAPE, 27);
        step = 1;
        return;
      }
      if (++waited < 10) return;
      step = 1;
    }
    waited = 0;
    if (items > 0) return;  // a dialog still closing
    if (next < std::size(kChoices)) {
      // Chosen as the artist chooses it: the item of the Orientation menu sends its own command
      // to the frame window.
      const MenuItemRef& orientation = menu_item_ref_by_name("MenuOrientation|Orientation");
      auto* menu = static_cast<TbxMenuHandle>(orientation.menu);
      const int16_t item = menu ? e2e::item_of_text(menu, kChoices[next].command) : 0;
      const uint32_t command = item ? tbx::native_command_of(orientation.menuId, item) : 0;
      chosen[next] = command != 0 && PostMessageA(main, WM_COMMAND, command, 0);
      ++next;
      step = 2;
      return;
    }
    step = 100;
    // The cancelled dialogs leave the transformation started: it is committed before the quit.
    run_menu_command("MenuOrientation|Commit");
    tbxtest_push_answer(3);  // the changed document is not saved
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  ASSERT_GE(step, 100);
  for (size_t i = 0; i < std::size(kChoices); ++i) {
    SCOPED_TRACE(kChoices[i].command);
    EXPECT_TRUE(chosen[i]) << "the menu holds the item";
    EXPECT_GE(items_up[i], kChoices[i].least_items) << "the dialog was shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Views, TransformToolRun,
                         ::testing::Values(ToolRunCase{"Layer", false, 0x10000, 0},
                                           ToolRunCase{"Copy", true, 0x10000, 0},
                                           ToolRunCase{"LayerAtTwiceTheSize", false, 0x20000, 0},
                                           ToolRunCase{"LayerOnATurnedView", false, 0x10000, M_PI / 6}),
                         [](const ::testing::TestParamInfo<ToolRunCase>& info) { return info.param.name; });

}  // namespace

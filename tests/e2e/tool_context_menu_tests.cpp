// The tools' context menus through the whole program: a right click over the document with the
// brush chosen pops up the brush menu, and its first item, chosen with the keys, makes the brush
// larger by the size step; the rotate menu turns the view to the next quarter.
#include <cmath>
#include <functional>
#include <numbers>

#include "app/frame/run_loop.h"
#include "brush_variant_record.h"
#include "paint/brush_substitution.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/canvas_creation.h"
#include "effects/crop_settings.h"
#include "input_script.h"
#include "palettes/context_menus/CContextMenu.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view/grid_commands.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_rotation.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;
namespace tools = Vantyr::Brisal::Tools;

double brush_radius() { return the_brush_substitution().variant().radius; }

class ToolMenuRun : public ProgramRun {
 protected:
  // With the tool chosen over a new document, a right click there and the menu's first item
  // chosen with the keys; `before` runs once the document shows, `after` when the choice is done.
  void choose_first_item(int16_t tool, const std::function<void()>& before, const std::function<void()>& after) {
    int step = 0;
    Ticker::start(300, [&] {
      HWND main = main_window();
      if (!main || step >= 100) return;
      switch (step++) {
        case 0:
          return;
        case 1: {
          canvas* c = create_canvas(120, 160, e2e::scratch_document("context-menu"), 0xFFFFFF, false);
          if (!c || !open_document_window(c, false, "")) break;
          set_tool_by_index(static_cast<int16_t>(tool - 1));
          before();
          const POINT at = e2e::screen_of(current_edit_area(), 60, 50);
          desktop->input().at(ms(0)).move_to(at).press(Button::Right).after(ms(40)).release(Button::Right);
          return;
        }
        case 2:
          desktop->input().after(ms(5)).key(VK_DOWN);
          desktop->input().after(ms(5)).key(VK_RETURN);
          return;
        case 3:
          return;
        case 4:
          after();
          break;
        default:
          break;
      }
      step = 100;
      for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // the document is not saved
      PostMessageA(main, WM_CLOSE, 0, 0);
    });
    // As a new process would: the window classes and the run loop's flags start afresh.
    run_afresh();
    Ticker::stop();
  }
};

TEST_F(ToolMenuRun, TheBrushMenuOfARightClickMakesTheBrushLarger) {
  double before = 0, after = 0;
  choose_first_item(tools::kBrushTool, [&] { before = brush_radius(); }, [&] { after = brush_radius(); });
  ASSERT_GT(before, 0.0);
  EXPECT_NEAR(after, std::min(before + 1.0, 750.0), 0.02);
}

// The crop tool's menu: its first item crops the document to the crop rectangle.
TEST_F(ToolMenuRun, TheCropMenuCropsToTheRectangle) {
  int16_t height = 0, width = 0;
  choose_first_item(
      tools::kCropTool, [] { *crop_rect_record(current_canvas) = ShortRect{20, 30, 80, 130}; },
      [&] {
        height = current_canvas->height;
        width = current_canvas->width;
      });
  EXPECT_EQ(height, 60);
  EXPECT_EQ(width, 100);
}

TEST_F(ToolMenuRun, TheLayoutGridMenuShowsTheGrid) {
  bool before = true, after = false;
  using Vantyr::Brisal::Tools::kProportionalGridTool;
  choose_first_item(kProportionalGridTool, [&] { before = layout_grid_visible(); },
                    [&] { after = layout_grid_visible(); });
  EXPECT_FALSE(before);
  EXPECT_TRUE(after);
}

// Over an empty new layer only the canvas is under the pointer: choosing it leaves no layer
// current.
TEST_F(ToolMenuRun, TheLayerAdjusterMenuChoosesTheCanvasUnderThePointer) {
  bool layer_before = false, layer_after = true;
  using Vantyr::Brisal::Tools::kLayerAdjusterTool;
  choose_first_item(
      kLayerAdjusterTool,
      [&] {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuLayers|New_Layer", &invocation);
        layer_before = current_canvas && current_canvas->current_layer && current_canvas->current_layer != current_canvas;
      },
      [&] { layer_after = current_canvas && current_canvas->current_layer && current_canvas->current_layer != current_canvas; });
  EXPECT_TRUE(layer_before);
  EXPECT_FALSE(layer_after);
}

TEST(ToolContextMenus, TheRotateItemsTurnToTheQuarterBeforeOrAfter) {
  using Vantyr::Brisal::Palettes::next_quarter_turn;
  const double quarter = std::numbers::pi / 2;
  const struct {
    double angle;
    bool forward;
    double expected;
  } cases[] = {{quarter, false, 0}, {quarter, true, 2 * quarter}, {0.3, true, quarter}, {0.3, false, 0},
               {3.5 * quarter, true, 4 * quarter}, {0, false, -quarter}};
  for (const auto& c : cases) EXPECT_NEAR(next_quarter_turn(c.angle, c.forward), c.expected, 1e-9) << c.angle << " " << c.forward;
}

}  // namespace

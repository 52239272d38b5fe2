// The Toolbox while the brush creator is in front: it shows the brush creator's seven tools, a
// click on the button with the Rectangular Selection picture chooses that tool (with which a
// rectangle is then selected on the scratch pad, for Capture Dab), and leaving the brush creator
// brings back the Toolbox of every tool and the tool chosen before, with its property bar page.
#include <string>

#include "command_rows.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "kept_brush.h"
#include "palettes/PaletteRecord.h"
#include "palettes/bars_list.h"
#include "palettes/PaletteObjectKind.h"
#include "palettes/objects/icon_button_object.h"
#include "program_run.h"
#include "tbx_window.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;
namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kRectangularSelectionPicture = 1004;

}  // namespace

TEST_F(ProgramRun, TheToolboxOffersTheBrushCreatorsToolsWhileItIsInFrontAndItsButtonsChooseThem) {
  int step = 0;
  int16_t page_in_front = 0, tool_after_click = 0, page_after = 0, tool_after = 0;
  int16_t bar_page_before = -1, bar_page_after = -2;
  bool found = false;
  e2e::KeptBrush brush;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 99) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    switch (step++) {
      case 0:
        return;
      case 1:
        brush.take();
        if (PaletteRecord* property_bar = bar(kPropertyBar)) bar_page_before = property_bar->current_page;
        show_brush_creator_canvas();
        return;
      case 2: {
        if (!current_canvas || !current_canvas->brush_creator_handler || !toolbox || !toolbox->window ||
            !toolbox->page_record)
          break;
        page_in_front = toolbox->current_page;
        ShortRect content{};
        tbx_window_screen_rect(toolbox->window, kTbxContentRect, &content);
        for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next) {
          auto* icon = static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
          if (icon->kind != kIconButtonKind || icon->picture_id != kRectangularSelectionPicture) continue;
          found = true;
          desktop->input().at(ms(0)).move_to(POINT{content.left + (icon->bounds.left + icon->bounds.right) / 2,
                                                        content.top + (icon->bounds.top + icon->bounds.bottom) / 2})
              .click();
        }
        if (!found) break;
        return;
      }
      case 3:
        return;
      case 4:
        tool_after_click = current_tool_id();
        testkit::run_command_row("MenuFile|Hide_Brush_Creator");
        return;
      case 5:
        return;
      case 6:
        page_after = toolbox ? toolbox->current_page : 0;
        tool_after = current_tool_id();
        if (PaletteRecord* property_bar = bar(kPropertyBar)) bar_page_after = property_bar->current_page;
        break;
      default:
        break;
    }
    step = 99;
    brush.put_back();
    Ticker::stop();
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run_afresh();
  ASSERT_EQ(step, 99);
  EXPECT_TRUE(page_in_front == kToolboxBrushCreatorClassicPage || page_in_front == kToolboxBrushCreatorThemedPage)
      << page_in_front;
  ASSERT_TRUE(found);
  EXPECT_EQ(tool_after_click, T::kRectSelectionTool);
  EXPECT_TRUE(page_after == kToolboxClassicPage || page_after == kToolboxThemedPage) << page_after;
  // The tool in use when the brush creator opened, with its page of the property bar.
  EXPECT_EQ(tool_after, T::kBrushTool);
  EXPECT_EQ(bar_page_after, bar_page_before);
}

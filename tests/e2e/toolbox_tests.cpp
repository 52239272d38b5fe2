// The Toolbox through the whole program: it opens at start-up showing the brush chosen; the user
// clicks the Dropper's button, then the Brush's, and a stroke paints with the brush; holding the
// mouse on the selection tools' button opens its flyout, and the oval chosen there becomes the
// current tool and the tool the button shows.
#include <cstdint>
#include <cstring>
#include <vector>

#include "brush_parameters.h"
#include "dabworks.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "input_script.h"
#include "paint/brush_host.h"
#include "paint/dab_rebuild.h"
#include "palettes/PaletteRecord.h"
#include "palettes/RadioGroupRecord.h"
#include "palettes/bars_list.h"
#include "palettes/objects/icon_button_object.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::event_record;
using e2e::ProgramRun;
using e2e::screen_of;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;
namespace T = Vantyr::Brisal::Tools;

constexpr int16_t kW = 200, kH = 150;
constexpr uint32_t kPaper = 0x00FFFFFF;

// The number of pixels of row v from h0 to h1 whose colour is not the paper's.
int painted_along(canvas* c, int16_t v, int16_t h0, int16_t h1) {
  std::vector<uint32_t> row(kW);
  c->plane_database(plane_colour)->pb_get(v, 0, kW, row.data());
  int count = 0;
  for (int16_t h = h0; h < h1; ++h) count += (row[static_cast<size_t>(h)] & 0x00FFFFFF) != kPaper;
  return count;
}

// The button of the tool, found among the toolbox's objects.
rect_rb_icon_object* button_of(PaletteRecord* toolbox, int16_t tool) {
  for (TQueue* n = toolbox->objects.next; n != &toolbox->objects; n = n->next)
    if (static_cast<palette_obj*>(n)->object_id == tool) return static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
  return nullptr;
}

POINT centre_on_screen(PaletteRecord* toolbox, const rect_rb_icon_object* button, int16_t dh = 0) {
  ShortRect content{};
  tbx_window_screen_rect(toolbox->window, kTbxContentRect, &content);
  return POINT{content.left + (button->bounds.left + button->bounds.right) / 2 + dh,
               content.top + (button->bounds.top + button->bounds.bottom) / 2};
}

class Toolbox : public ProgramRun {
 protected:
  // The current tool's press, one move and release, as the view hands them over.
  static void stroke(BrslEditArea* area, int16_t h0, int16_t h1, int16_t v) {
    T::CTool* tool = tool_stack().current();
    T::DocMousePoint down = event_record(screen_of(area, h0, v));
    tool->MouseDown(down);
    T::DocMousePoint move = event_record(screen_of(area, h1, v));
    tool->MouseMove(move);
    tool->MouseUp(move);
  }
};

TEST_F(Toolbox, ButtonsAndTheFlyoutChooseTheToolThatPaints) {
  int step = 0;
  bool shown = false, brush_shown = false;
  int16_t after_dropper = 0, after_brush = 0, after_flyout = 0, slot_shows = 0;
  int painted = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        shown = toolbox && toolbox->window && toolbox->window->visible;
        rect_rb_icon_object* brush_button = shown ? button_of(toolbox, T::kBrushTool) : nullptr;
        brush_shown = brush_button && brush_button->selected && current_tool_id() == T::kBrushTool;
        if (!brush_shown) break;
        // The user clicks the Dropper's button.
        desktop->input().at(ms(10)).move_to(centre_on_screen(toolbox, button_of(toolbox, T::kDropperTool))).click();
        return;
      }
      case 2:
        after_dropper = current_tool_id();
        desktop->input().at(ms(10)).move_to(centre_on_screen(toolbox, button_of(toolbox, T::kBrushTool))).click();
        return;
      case 3: {
        after_brush = current_tool_id();
        canvas* c = create_canvas(kH, kW, "/tmp/toolbox.rif", kPaper, false);
        if (!c || !open_document_window(c, false, "")) break;
        current_brush_variant = default_brush_record();
        current_brush_variant.dab_type = brush::kDabCircular;
        current_brush_variant.pen_type = brush::kMethodOpacity;
        current_brush_variant.radius = 5.0f;
        current_brush_variant.profile = brush::kProfileCubic;
        current_brush_variant.advance = 0.2f;
        current_brush_variant.min_advance = 0.1f;
        brush_host_globals.painting_colour[0] = 0x00204090;
        if (build_brush(nullptr, nullptr) != kBuildOk) break;
        std::memcpy(&last_built_variant, &current_brush_variant, sizeof last_built_variant);
        stroke(current_edit_area(), 40, 100, 60);
        painted = painted_along(c, 60, 40, 100);
        // The button held on the selection tools' slot opens the flyout; the oval is the
        // second cell, one button's width on.
        rect_rb_icon_object* slot = button_of(toolbox, T::kRectSelectionTool);
        const int16_t w = static_cast<int16_t>(slot->bounds.right - slot->bounds.left);
        plat::test::InputScript& input = desktop->input();
        input.at(ms(10)).move_to(centre_on_screen(toolbox, slot)).press(Button::Left);
        input.after(ms(800)).move_to(centre_on_screen(toolbox, slot, 1));
        input.after(ms(40)).move_to(centre_on_screen(toolbox, slot, w));
        input.after(ms(40)).move_to(centre_on_screen(toolbox, slot, static_cast<int16_t>(w + 1)));
        input.after(ms(40)).release(Button::Left);
        return;
      }
      case 4:
      case 5:
      case 6:
      case 7:
        return;  // the ticks go on while the button is held
      case 8: {
        after_flyout = current_tool_id();
        rect_rb_icon_object* slot = button_of(toolbox, T::kRectSelectionTool);
        slot_shows = slot && slot->slot_group ? slot->slot_group->selected_value : 0;
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  run("");
  ASSERT_TRUE(shown);
  ASSERT_TRUE(brush_shown);
  EXPECT_EQ(after_dropper, T::kDropperTool);
  EXPECT_EQ(after_brush, T::kBrushTool);
  EXPECT_GT(painted, 20);
  EXPECT_EQ(after_flyout, T::kOvalSelectionTool);
  EXPECT_EQ(slot_shows, T::kOvalSelectionTool);
}

}  // namespace

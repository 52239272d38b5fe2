// The palettes through the whole program: the program starts with the Toolbox, the Property Bar,
// the Brush Selector Bar and the Colors palette shown; with the mouse the user chooses the Brush
// in the Toolbox (after the Dropper), another variant in the Brush Selector Bar and a red on the
// colour wheel, and paints a stroke: it is painted with the brush, in that variant and colour.
// Holding the mouse on a Toolbox button of several tools opens its flyout.
#include <cstdint>
#include <string>
#include <vector>

#include "brushes/commands/palette_areas.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/selectors/variant_lists.h"
#include "palettes/CSelectorWindow.h"
#include "color/current_colours.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "input_script.h"
#include "palettes/PaletteRecord.h"
#include "palettes/PaletteRadioGroup.h"
#include "palettes/bars_list.h"
#include "palettes/card_windows.h"
#include "palettes/color_wheel/CColorWheelBuddy.h"
#include "palettes/objects/icon_button_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "tools/tool_stack.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "win32_user.h"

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

POINT on_screen(PaletteRecord* palette, int16_t h, int16_t v) {
  ShortRect content{};
  tbx_window_screen_rect(palette->window, kTbxContentRect, &content);
  return POINT{content.left + h, content.top + v};
}

POINT centre_of(PaletteRecord* palette, const ShortRect& r) {
  return on_screen(palette, static_cast<int16_t>((r.left + r.right) / 2), static_cast<int16_t>((r.top + r.bottom) / 2));
}

const ShortRect* button_rect(PaletteRecord* toolbox, int16_t tool) {
  for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next)
    if (static_cast<palette_obj*>(n)->object_id == tool) return &static_cast<palette_obj*>(n)->bounds;
  return nullptr;
}

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

class PalettesPainting : public ProgramRun {};

TEST_F(PalettesPainting, TheToolVariantAndColourChosenWithTheMousePaintTheStroke) {
  int step = 0;
  bool all_shown = false;
  int16_t tool = 0;
  std::string first_variant, chosen_variant;
  uint32_t chosen_colour = 0;
  int painted = 0, reddish = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    PaletteRecord* selector = bar(kBrushSelectorBar);
    PaletteRecord* colours = colour_palette_window();
    auto* variant_area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(kCurrentVariantControl));
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        for (PaletteRecord* p : {toolbox, selector, bar(kPropertyBar), colours}) all_shown = p && p->window && p->window->visible;
        all_shown = all_shown && toolbox->window->visible && selector->window->visible && variant_area;
        if (!all_shown) break;
        first_variant = text_of(get_current_variant_name());
        plat::test::InputScript& input = desktop->input();
        input.at(ms(10)).move_to(centre_of(toolbox, *button_rect(toolbox, T::kDropperTool))).click();
        input.after(ms(100)).move_to(centre_of(toolbox, *button_rect(toolbox, T::kBrushTool))).click();
        return;
      }
      case 2: {
        tool = current_tool_id();
        // A click opens the variant list below the area with the current variant at its top.
        desktop->input().at(ms(10)).move_to(centre_of(selector, variant_area->bounds)).click();
        return;
      }
      case 3: {
        // A click on the list's second row chooses the next variant.
        CVariantSelector* variants = get_variant_selector();
        TbxWindowRecord* popup = selector_popup_window();
        if (!variants || !variants->list || !popup || !popup->visible) break;
        ShortRect shown{};
        tbx_window_screen_rect(popup, kTbxContentRect, &shown);
        const POINT row{shown.left + variants->view.left + 40,
                        shown.top + variants->view.top + variants->cell_size.v * 3 / 2};
        desktop->input().at(ms(10)).move_to(row).click();
        return;
      }
      case 4:
        return;
      case 5: {
        chosen_variant = text_of(get_current_variant_name());
        // On the wheel: the ring a third of a turn on from below the centre (red), then the
        // triangle's tip.
        auto* wheel_area = static_cast<quickdraw_rect_object*>(find_bound_quickdraw_rect(136));
        if (!wheel_area || !colours) break;
        const ShortRect& b = wheel_area->bounds;
        const int16_t side = static_cast<int16_t>(b.right - b.left);
        const auto centre = static_cast<int16_t>(side / 2);
        plat::test::InputScript& input = desktop->input();
        const double ring = side / 2.0 - 12;
        input.at(ms(10))
            .move_to(on_screen(colours, static_cast<int16_t>(b.left + centre - 0.866 * ring), static_cast<int16_t>(b.top + centre - 0.5 * ring)))
            .click();
        input.after(ms(100))
            .move_to(on_screen(colours, static_cast<int16_t>(b.left + side - 30), static_cast<int16_t>(b.top + centre)))
            .click();
        return;
      }
      case 6:
        return;
      case 7: {
        chosen_colour = current_colours().current;
        canvas* c = create_canvas(kH, kW, e2e::scratch_document("palettes"), kPaper, false);
        if (!c || !open_document_window(c, false, "")) break;
        BrslEditArea* area = current_edit_area();
        T::CTool* current = tool_stack().current();
        T::DocMousePoint down = event_record(screen_of(area, 40, 60));
        current->MouseDown(down);
        T::DocMousePoint move = event_record(screen_of(area, 100, 60));
        current->MouseMove(move);
        current->MouseUp(move);
        std::vector<uint32_t> row(kW);
        for (int16_t v = 50; v < 70; ++v) {
          c->plane_database(plane_colour)->pb_get(v, 0, kW, row.data());
          for (int16_t h = 30; h < 110; ++h) {
            const uint32_t p = row[static_cast<size_t>(h)] & 0x00FFFFFF;
            if (p == kPaper) continue;
            ++painted;
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, bl = p & 0xFF;
            reddish += r > g + 10 && r > bl + 10;
          }
        }
        // The painted document asks at the quit: Don't Save, as the user would.
        tbxtest_push_answer(3);
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  // A run that ended after an error skipped its shutdown and leaves its documents to the next.
  EXPECT_EQ(run(""), 0);
  ASSERT_TRUE(all_shown);
  EXPECT_EQ(tool, T::kBrushTool);
  EXPECT_FALSE(first_variant.empty());
  EXPECT_NE(chosen_variant, first_variant);
  // A saturated red of middle lightness.
  EXPECT_GT(static_cast<int>(chosen_colour >> 16 & 0xFF), 200);
  EXPECT_LT(static_cast<int>(chosen_colour >> 8 & 0xFF), 60);
  EXPECT_LT(static_cast<int>(chosen_colour & 0xFF), 60);
  EXPECT_GT(painted, 20);
  EXPECT_GT(reddish, painted / 2);
}

// Holding the mouse on the selection tools' button opens its flyout; the oval chosen there
// becomes the current tool and the tool the button shows.
TEST_F(PalettesPainting, TheHeldToolboxButtonOpensItsFlyout) {
  int step = 0;
  bool brush_shown = false;
  int16_t after_flyout = 0, slot_shows = 0;
  auto slot_button = [](PaletteRecord* toolbox) {
    for (TQueue* n = toolbox->page_record->objects.next; n != &toolbox->page_record->objects; n = n->next)
      if (static_cast<palette_obj*>(n)->object_id == T::kRectSelectionTool)
        return static_cast<rect_rb_icon_object*>(static_cast<palette_obj*>(n));
    return static_cast<rect_rb_icon_object*>(nullptr);
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 100) return;
    PaletteRecord* toolbox = bar(kToolboxBar);
    switch (step++) {
      case 0:
        return;  // the start-up finishes
      case 1: {
        rect_rb_icon_object* slot = toolbox && toolbox->window ? slot_button(toolbox) : nullptr;
        brush_shown = slot && current_tool_id() == T::kBrushTool && slot->ShownInSlot();
        if (!brush_shown) break;
        // The oval is the flyout's second cell, one button's width on.
        const POINT at = centre_of(toolbox, slot->bounds);
        const int w = slot->bounds.right - slot->bounds.left;
        plat::test::InputScript& input = desktop->input();
        input.at(ms(10)).move_to(at).press(Button::Left);
        input.after(ms(800)).move_to(POINT{at.x + 1, at.y});
        input.after(ms(40)).move_to(POINT{at.x + w, at.y});
        input.after(ms(40)).move_to(POINT{at.x + w + 1, at.y});
        input.after(ms(40)).release(Button::Left);
        return;
      }
      case 2:
      case 3:
      case 4:
      case 5:
        return;  // the ticks go on while the button is held
      case 6: {
        after_flyout = current_tool_id();
        rect_rb_icon_object* slot = slot_button(toolbox);
        slot_shows = slot && slot->slot_group ? slot->slot_group->selected_value : 0;
        break;
      }
      default:
        break;
    }
    step = 100;
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  // A run that ended after an error skipped its shutdown and leaves its documents to the next.
  EXPECT_EQ(run(""), 0);
  ASSERT_TRUE(brush_shown);
  EXPECT_EQ(after_flyout, T::kOvalSelectionTool);
  EXPECT_EQ(slot_shows, T::kOvalSelectionTool);
}

}  // namespace

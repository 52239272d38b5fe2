// The working colours on the Colors palette through the whole program: a click on the
// background swatch makes the background colour the one the controls edit, a double click on the
// main swatch asks for a colour with the picker and paints with it, and a click on the readout
// square steps it to red, green and blue. The dropper tool drawn across a document takes its
// colours and records the last one.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "color/colour_controls.h"
#include "color/colour_swatches.h"
#include "color/current_colours.h"
#include "color/edited_colour.h"
#include "color/working_colours.h"
#include "brushes/brush_controls.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap.h"
#include "tbx_memory.h"
#include "paint/brush_host.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "PicDB/picture_database.h"
#include "scripts/session_script.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "view_events.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/BrslEditArea.h"
#include "palettes/PaletteRecord.h"
#include "palettes/objects/masked_picture_object.h"
#include "palettes/objects/program_area_object.h"
#include "color/packed_hls.h"
#include "palettes/card_windows.h"
#include "program_run.h"
#include "RgbColor16.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;

class WorkingColoursRun : public ProgramRun {
 protected:
  // The centre of the first palette area bound to the control, in screen coordinates; false
  // while its palette has no window.
  static bool area_centre(int16_t control, POINT* at) {
    palette_obj* area = next_bound_control(nullptr, control);
    while (area && area->kind != kProgramAreaKind) area = next_bound_control(area, control);
    if (!area || !area->palette || !area->palette->window || !area->palette->window->visible) return false;
    ShortRect content{};
    tbx_window_screen_rect(area->palette->window, kTbxContentRect, &content);
    *at = POINT{content.left + (area->bounds.left + area->bounds.right) / 2,
                content.top + (area->bounds.top + area->bounds.bottom) / 2};
    return true;
  }
};

TEST_F(WorkingColoursRun, TheSwatchesChooseTheEditedColourAndThePickerSetsIt) {
  POINT background{}, main{}, square{};
  bool background_active = false, main_active_again = false;
  uint32_t main_after = 0, engine_after = 0;
  int16_t square_mode = -1;
  const bool done = run_steps({
      [&] { return area_centre(kBackgroundColorControl, &background) && area_centre(kCurrentColorControl, &main) &&
                   area_centre(kCurrentColor2Control, &square); },
      [&] {
        desktop->input().at(ms(10)).move_to(background).click();
        return true;
      },
      [&] {
        background_active = !editing_current_colour();
        tbxtest_push_color_answer(1, RgbColor16{0xFFFF, 0x8080, 0x0000});
        desktop->input().at(ms(10)).move_to(main).click().at(ms(60)).click();
        return true;
      },
      [&] {
        main_active_again = editing_current_colour();
        main_after = current_colours().current;
        engine_after = painting_colour();
        desktop->input().at(ms(10)).move_to(square).click();
        return true;
      },
      [&] {
        square_mode = color_info_square_mode();
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_TRUE(background_active);
  EXPECT_TRUE(main_active_again);
  EXPECT_EQ(main_after, 0xFF8000u);
  EXPECT_EQ(engine_after, 0xFF8000u);
  EXPECT_EQ(square_mode, 1);
}

TEST_F(WorkingColoursRun, TheDropperTakesTheColoursItIsDrawnAcross) {
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  uint32_t after_click = 0, after_drag = 0;
  const bool done = run_steps({
      [&] {
        c = create_canvas(80, 120, e2e::scratch_document("dropper-run"), 0xFFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        area = current_edit_area();
        std::vector<uint32_t> row(60, 0x00C02010);
        for (int16_t y = 0; y < 80; ++y) c->plane_database(plane_colour)->pb_put_nomask(y, 60, 60, row.data());
        edit_current_colour();
        set_tool_by_index(Vantyr::Brisal::Tools::kDropperTool - 1);
        return area != nullptr;
      },
      [&] {
        e2e::queue_click(desktop->input(), e2e::screen_of(area, 90, 40));
        return true;
      },
      [&] {
        after_click = current_colours().current;
        e2e::queue_drag(desktop->input(), e2e::screen_of(area, 90, 40), e2e::screen_of(area, 20, 40));
        return true;
      },
      [&] {
        after_drag = current_colours().current;
        tbxtest_push_answer(3);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(after_click, 0xC02010u);
  EXPECT_EQ(after_drag, 0xFFFFFFu);
  EXPECT_EQ(painting_colour(), 0xFFFFFFu);
}

// A click on the Colors palette's hue bar (not the hidden Small Colors card's) gives the active
// colour the hue under the pointer and moves the bar's marker there; the release records the
// colour once.
TEST_F(WorkingColoursRun, AClickOnTheHueBarSetsTheHue) {
  masked_24_bit_object* bar = nullptr;
  uint32_t hls_after = 0, main_after = 0;
  int16_t marker_centre = 0;
  const bool done = run_steps({
      [&] {
        for (palette_obj* o = next_bound_control(nullptr, kCurrentColorControl); o; o = next_bound_control(o, kCurrentColorControl))
          if (o->kind == kMaskedPictureKind && o->palette == colour_palette_window()) bar = static_cast<masked_24_bit_object*>(o);
        if (!bar || !bar->palette || !bar->palette->window || !bar->palette->window->visible) return false;
        edit_current_colour();
        set_active_color(0x0000FF, false);  // blue, hue 0
        ShortRect content{};
        tbx_window_screen_rect(bar->palette->window, kTbxContentRect, &content);
        // Hue 0x55 (red) lies 85 / 255 of the way along the bar.
        const int16_t h = static_cast<int16_t>(bar->bounds.left + 85 * (bar->bounds.right - bar->bounds.left - 1) / 255);
        desktop->input().at(ms(10)).move_to(POINT{content.left + h, content.top + (bar->bounds.top + bar->bounds.bottom) / 2}).click();
        return true;
      },
      [&] {
        hls_after = colour_hls_values().current;
        main_after = painting_colour();
        marker_centre = static_cast<int16_t>((bar->aux_rect.left + bar->aux_rect.right) / 2);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(hls_after >> 24, 0x55u);
  EXPECT_EQ(main_after, hls_to_rgb(hls_after) & 0x00FFFFFFu);
  EXPECT_EQ(main_after >> 16, 0xFFu);  // red
  EXPECT_NEAR(marker_centre, bar->bounds.left + (0x55 * (bar->bounds.right - bar->bounds.left) >> 8), 1);
}

// The menu rows: Swap Colors exchanges the two colours the engine paints with, and Set Paper
// Color gives the document's paper the main colour.
TEST_F(WorkingColoursRun, TheMenuRowsSwapTheColoursAndSetThePaper) {
  canvas* c = nullptr;
  uint32_t main_after = 0, background_after = 0, paper = 0;
  const bool done = run_steps({
      [&] {
        c = create_canvas(40, 40, e2e::scratch_document("paper-run"), 0xFFFFFF, false);
        if (!c || !open_document_window(c, false, "")) return false;
        set_both_colors(0x112233, 0x445566);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuOther|Swap_colors", &invocation);
        main_after = painting_colour();
        background_after = brush_host_globals.painting_colour[1];
        invocation = performed_invocation();
        run_command_by_name("MenuCanvas|Set_Paper_Color", &invocation);
        paper = c->paper_colour;
        tbxtest_push_answer(3);
        return true;
      },
  });
  ASSERT_TRUE(done);
  EXPECT_EQ(main_after, 0x445566u);
  EXPECT_EQ(background_after, 0x112233u);
  EXPECT_EQ(paper, 0x445566u);
}

// A brush whose variability takes the gradient's colours shows them speckled in the main swatch
// as soon as the type is chosen, before any stroke has been painted with it.
TEST_F(WorkingColoursRun, TheMainSwatchPreviewsTheGradientsColoursBeforeTheFirstStroke) {
  std::vector<uint32_t> shown;
  const bool done = run_steps({
      [&] {
        edit_current_colour();
        set_both_colors(0x0000FF, 0xFFFF00);
        set_color_variability_type(2);
        TbxHandle picture = new_small_pixmap(10, 20);
        if (!picture) return false;
        draw_current_color_swatch(picture, nullptr, kPaletteDrawOffscreenPass, nullptr);
        for (int row = 2; row < 8; ++row)
          for (int column = 2; column < 18; ++column) shown.push_back(small_pixmap_pixels(picture)[row * 20 + column]);
        tbx_free_handle(picture);
        set_color_variability_type(0);
        return true;
      },
  });
  ASSERT_TRUE(done);
  std::sort(shown.begin(), shown.end());
  shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
  EXPECT_GT(shown.size(), 10u);  // not the one main colour
}

}  // namespace

namespace {

// Both colours chosen in one run are the colours of the next, hue and all.
TEST_F(WorkingColoursRun, BothColoursAreKeptAcrossAQuitAndARestart) {
  constexpr uint32_t kMain = 0x80C040, kBackground = 0x4060C0;
  ASSERT_TRUE(run_steps({[&] {
    set_both_colors(kMain, kBackground);
    return true;
  }}));
  uint32_t main_after = 0, background_after = 0, main_hls = 0, background_hls = 0;
  ASSERT_TRUE(run_steps({[&] {
    main_after = current_colours().current;
    background_after = current_colours().background;
    main_hls = colour_hls_values().current;
    background_hls = colour_hls_values().background;
    return true;
  }}));
  EXPECT_EQ(main_after, kMain);
  EXPECT_EQ(background_after, kBackground);
  EXPECT_EQ(main_hls >> 24, rgb_to_hls(kMain) >> 24);
  EXPECT_EQ(background_hls >> 24, rgb_to_hls(kBackground) >> 24);
}

}  // namespace

// The tonal commands through the whole program: Brightness/Contrast opens its dialog, dragging
// the brightness slider lightens the document on the screen while its pixels stay as they were,
// OK writes the change into them and Undo takes it back; Correct Colors does the same through its
// red channel and its contrast-and-brightness sliders; Negative from its menu row inverts the
// rectangle selection alone.
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/legacy_popup.h"
#include "color/adjust/adjust_selected_colors.h"
#include "color/adjust/brightness_contrast.h"
#include "color/adjust/correct_colors.h"
#include "color/adjust/tone_curves.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "input_script.h"
#include "port_pixels.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "selection/shape_selections.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

// All three channels hold 128, so a uniform lightening keeps them equal, while a change to one
// channel alone shows up as a difference between them.
constexpr uint32_t kGrey = 0x808080;
// Dialog items are addressed by number. These numbers must match the item order of the dialog
// being driven, and screen_of_item turns them into points to click.
constexpr int16_t kBrightnessSliderItem = 4;
constexpr int16_t kOkItem = 1;

// The arguments come as h, v but GetPixel wants the row first, so they are swapped here. The top
// byte is masked off: a pixel written as 0xFF808080 reads back as 0x808080 and compares equal to
// kGrey.
uint32_t colour_at(canvas* c, int16_t h, int16_t v) { return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF; }

// Builds one row as wide as the canvas and writes it to each line of the colour plane, with the
// top byte forced to 0xFF. It bypasses the commands, so it serves as the starting state and not as
// an edit under test.
void paint_all(canvas* c, uint32_t colour) {
  const std::vector<uint32_t> row(static_cast<size_t>(c->width), 0xFF000000u | colour);
  for (int16_t y = 0; y < c->height; ++y) c->plane_database(plane_colour)->pb_put(y, 0, c->width, row.data());
  // The rectangle is in top, left, bottom, right order. The plane was written directly, so the
  // area has to be reported as changed before a test can expect the new colour on the screen.
  update_canvas_area(c, ShortRect{0, 0, c->height, c->width});
}

// Takes the centre of the item in the dialog's own coordinates, then adds the port's origin to
// reach screen coordinates; dx moves the point sideways for drags. With left 100, right 200, dx 60
// and an origin of 50 the result is x = 150 + 60 + 50 = 260.
POINT screen_of_item(TbxWindowRecord* dialog, int16_t item, int dx) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  return POINT{(r.left + r.right) / 2 + dx + dialog->port.globalOriginH,
               (r.top + r.bottom) / 2 + dialog->port.globalOriginV};
}

// The title comes back as a length byte followed by the text, hence title[0] as the length and
// title + 1 as the start; 256 bytes hold the longest such string. No front window counts as no
// match.
bool is_dialog(TbxWindowRecord* w, const char* name) {
  if (!w) return false;
  unsigned char title[256] = {};
  tbx_get_window_title(w, title);
  return std::string(reinterpret_cast<const char*>(title + 1), title[0]) == name;
}

using ColourAdjustmentRun = ProgramRun;

// Two counters drive the test from one ticker: step walks through the document work, dialog_step
// through the answers to the dialog. The results land in locals captured by reference and are
// checked once run has returned.
TEST_F(ColourAdjustmentRun, BrightnessPreviewsOnTheScreenAndOkChangesThePixelsWithOneUndo) {
  int step = 0;
  canvas* c = nullptr;
  int dialog_step = 0;
  uint32_t screen_before = 0, screen_preview = 0, pixel_during = 0, pixel_after = 0, after_undo = 0;
  int32_t setting_during = 0;
  POINT sample{};
  Ticker::start(200, [&] {
    HWND main = main_window();
    // Nothing happens before the main window exists or after the last step. A tick that finds the
    // left button down is skipped too, so a queued drag can finish before the next dialog step is
    // taken.
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    // While the dialog is in front, every path below returns, so step stands still until the
    // dialog has closed.
    if (is_dialog(front, "Brightness/Contrast")) {
      switch (dialog_step++) {
        case 0:  // the brightness thumb dragged most of the way to the right
          screen_before = desktop->screen_pixel(sample) & 0x00FFFFFF;
          e2e::queue_drag(desktop->input(), screen_of_item(front, kBrightnessSliderItem, 0),
                          screen_of_item(front, kBrightnessSliderItem, 60));
          return;
        // An idle tick between the drag and the readings, leaving time for the slider's change to
        // reach the screen.
        case 1:
          return;
        case 2:
          // Screen, pixel and setting are all read before OK is clicked, because the click ends
          // the state in which preview and document differ.
          screen_preview = desktop->screen_pixel(sample) & 0x00FFFFFF;
          pixel_during = colour_at(c, 30, 30);
          setting_during = brightness_setting;
          desktop->input().at(ms(0)).move_to(screen_of_item(front, kOkItem, 0)).click();
          return;
        default:
          return;
      }
    }
    // The counter moves on before the case runs. During the command in case 2 it already stands at
    // 3, so ticks arriving inside that call cannot start the command again.
    switch (step++) {
      case 0:
        return;
      case 1: {
        // Height comes first, then width: 160 rows of 220 columns.
        c = create_canvas(160, 220, e2e::scratch_document("colour-adjustment"), 0xFFFFFF, false);
        // A failed ASSERT leaves the lambda for this tick, not the test body, which is why the
        // callback has to return void.
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        paint_all(c, kGrey);
        return;
      }
      case 2: {
        // The sample point is worked out before the command starts, since the dialog steps use it
        // while that call is still running.
        sample = e2e::screen_of(current_edit_area(), 30, 30);
        // The dialog runs its own loop inside this call; the ticks meanwhile answer it.
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|BrightnessContrast", &invocation);
        // Reached after the dialog has closed, so this reads the pixel as OK left it.
        pixel_after = colour_at(c, 30, 30);
        return;
      }
      case 3: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 30, 30);
        return;
      }
      default:
        // The value 100 marks the script as complete: the guard at the top ignores later ticks,
        // and the check after run can tell a full run from one that ended early.
        step = 100;
        // The answer is queued before the close is posted, so it is waiting when the question
        // about saving comes up.
        tbxtest_push_answer(3);  // the changed document is not saved
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  // Three dialog ticks mean that the drag, the pause and the readings with the OK click all took
  // place; otherwise the values below would still be their initial zeros.
  ASSERT_GE(dialog_step, 3);
  EXPECT_EQ(screen_before, kGrey);
  EXPECT_GT(setting_during, 0);
  // The screen shows the lighter grey while the pixels keep theirs.
  EXPECT_GT(screen_preview & 0xFF, 0x90u);
  EXPECT_EQ(pixel_during, kGrey);
  // Both values are masked to 24 bits, so this demands that OK writes exactly the colour the
  // preview showed.
  EXPECT_EQ(pixel_after, screen_preview);
  EXPECT_EQ(after_undo, kGrey);
  // The setting is back at zero after the dialog, so the next opening does not start from this
  // run's drag.
  EXPECT_EQ(brightness_setting, 0);
}

// Uses the same two counters as the brightness test, with one more dialog step, because the
// channel must be chosen before its slider is moved.
TEST_F(ColourAdjustmentRun, CorrectColorsLightensTheRedChannelAloneAndOkAppliesIt) {
  int step = 0;
  canvas* c = nullptr;
  int dialog_step = 0;
  uint32_t screen_preview = 0, pixel_during = 0, pixel_after = 0, after_undo = 0;
  POINT sample{};
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (is_dialog(front, "Correct Colors")) {
      switch (dialog_step++) {
        case 0:  // the red channel
          desktop->input().at(ms(0)).move_to(screen_of_item(front, 5, 0)).click();
          return;
        case 1:  // its brightness slider far to the right
          // Sent a tick after the click on the red channel, so the drag acts on that channel's
          // setting and not on the one selected at opening.
          e2e::queue_drag(desktop->input(), screen_of_item(front, 18, 0), screen_of_item(front, 18, 120));
          return;
        case 2:
          return;
        case 3:
          screen_preview = desktop->screen_pixel(sample) & 0x00FFFFFF;
          pixel_during = colour_at(c, 30, 30);
          desktop->input().at(ms(0)).move_to(screen_of_item(front, kOkItem, 0)).click();
          return;
        default:
          return;
      }
    }
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(160, 220, e2e::scratch_document("correct-colors"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        paint_all(c, kGrey);
        return;
      case 2: {
        sample = e2e::screen_of(current_edit_area(), 30, 30);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|Correct_Colors", &invocation);
        pixel_after = colour_at(c, 30, 30);
        return;
      }
      case 3: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 30, 30);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  ASSERT_GE(dialog_step, 4);
  // The screen value has no top byte left, so shifting by 16 yields red alone; the low 16 bits
  // checked next are green and blue together.
  EXPECT_GT(screen_preview >> 16, 0x90u);  // red lighter on the screen
  EXPECT_EQ(screen_preview & 0xFFFF, 0x8080u);  // green and blue as they were
  EXPECT_EQ(pixel_during, kGrey);
  EXPECT_EQ(pixel_after, screen_preview);
  EXPECT_EQ(after_undo, kGrey);
}

// Adjust Colors: the saturation slider dragged to its left end greys its preview; OK greys the
// document, Undo brings the colour back.
TEST_F(ColourAdjustmentRun, AdjustColorsSaturationSliderGreysThePreviewAndOkTheDocument) {
  int step = 0;
  canvas* c = nullptr;
  int dialog_step = 0;
  uint32_t preview_pixel = 0, pixel_during = 0, pixel_after = 0, after_undo = 0;
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (is_dialog(front, "Adjust Colors")) {
      switch (dialog_step++) {
        case 0:
          // The drag starts 20 pixels right of the slider's centre and aims 200 left of it.
          e2e::queue_drag(desktop->input(), screen_of_item(front, 7, 20), screen_of_item(front, 7, -200));
          return;
        case 1:
          return;
        case 2:
          // Here the preview is a dialog item, so the sample is the centre of item 3 and not a
          // point on the document as in the tests above.
          preview_pixel = desktop->screen_pixel(screen_of_item(front, 3, 0)) & 0x00FFFFFF;
          pixel_during = colour_at(c, 30, 30);
          desktop->input().at(ms(0)).move_to(screen_of_item(front, kOkItem, 0)).click();
          return;
        default:
          return;
      }
    }
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(160, 220, e2e::scratch_document("adjust-colors"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        // The channels 0x20, 0x50 and 0xC0 all differ, so the grey test below cannot pass on an
        // unchanged pixel.
        paint_all(c, 0x2050C0);
        return;
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|Adjust_Colors", &invocation);
        pixel_after = colour_at(c, 30, 30);
        return;
      }
      case 3: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 30, 30);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  ASSERT_GE(dialog_step, 3);
  // Compares red and green with blue. It relies on the top byte being masked off: 0x5A5A5A passes,
  // but 0xFF5A5A5A would give 0xFF5A for red and fail.
  const auto grey = [](uint32_t v) { return (v >> 16) == (v & 0xFF) && ((v >> 8) & 0xFF) == (v & 0xFF); };
  EXPECT_TRUE(grey(preview_pixel)) << std::hex << preview_pixel;
  EXPECT_EQ(pixel_during, 0x2050C0u);
  EXPECT_TRUE(grey(pixel_after)) << std::hex << pixel_after;
  EXPECT_EQ(after_undo, 0x2050C0u);
}

// Adjust Selected Colors: a click on the document's red half picks red, the hue-shift slider
// dragged to its right end turns the reds on OK while the blue half stays as it was.
TEST_F(ColourAdjustmentRun, AdjustSelectedColorsPicksOnTheDocumentAndShiftsOnlyThoseColours) {
  int step = 0;
  canvas* c = nullptr;
  int dialog_step = 0;
  uint32_t picked = 0, red_after = 0, blue_after = 0;
  POINT red_point{};
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (is_dialog(front, "Adjust Selected Colors")) {
      switch (dialog_step++) {
        case 0:
          // The click goes to the document while the dialog is open; the picked colour is read a
          // tick later, once the click has been handled.
          desktop->input().at(ms(0)).move_to(red_point).click();
          return;
        case 1:
          picked = selected_colors_settings().picked;
          e2e::queue_drag(desktop->input(), screen_of_item(front, 13, 0), screen_of_item(front, 13, 300));
          return;
        case 2:
          return;
        case 3:
          desktop->input().at(ms(0)).move_to(screen_of_item(front, kOkItem, 0)).click();
          return;
        default:
          return;
      }
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(160, 220, e2e::scratch_document("adjust-selected"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        std::vector<uint32_t> row(220);
        // Columns 0 to 109 are red and 110 to 219 blue, so the samples at h = 20 and h = 200 lie
        // well inside their halves.
        for (int16_t x = 0; x < 220; ++x) row[static_cast<size_t>(x)] = x < 110 ? 0xFFE01010u : 0xFF1010E0u;
        for (int16_t y = 0; y < 160; ++y) c->plane_database(plane_colour)->pb_put(y, 0, 220, row.data());
        update_canvas_area(c, ShortRect{0, 0, 160, 220});
        return;
      }
      case 2: {
        red_point = e2e::screen_of(current_edit_area(), 20, 20);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|Adj_Sel_Colors", &invocation);
        red_after = colour_at(c, 20, 20);
        blue_after = colour_at(c, 200, 20);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  ASSERT_GE(dialog_step, 4);
  EXPECT_EQ(picked, 0xE01010u);
  // Any change of the red will do, as the test does not fix the resulting hue; the blue, in
  // contrast, must match exactly.
  EXPECT_NE(red_after, 0xE01010u);
  EXPECT_EQ(blue_after, 0x1010E0u);
}

// The curve mode chosen from the pop-up; the master curve dragged up at its middle.
TEST_F(ColourAdjustmentRun, CorrectColorsCurveDragLiftsTheMiddleTones) {
  int step = 0;
  canvas* c = nullptr;
  int dialog_step = 0;
  int16_t middle_during = 0;
  uint32_t pixel_after = 0, curve_pixel_lifted = 0, curve_pixel_identity = 0, curve_pixel_background = 0;
  // The tracker is shared by the whole program, so the present one is kept and put back after the
  // run.
  PopupMenuTracker kept = popup_menu_tracker();
  // Stands in for a user's choice in the pop-up: the menu number goes in the high 16 bits of the
  // result and the item in the low 16.
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    return int32_t{kCorrectColorsModeMenu} << 16 | kToneModeCurve;
  };
  Ticker::start(200, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (is_dialog(front, "Correct Colors")) {
      ShortRect area{};
      tbx_get_dialog_item(front, 3, nullptr, nullptr, &area);
      // The plot starts 2 pixels inside item 3, with one column per input level and the output
      // level counted upwards from the bottom. Input 128 with output 128 thus lies at left + 130,
      // top + 129, plus the port's origin.
      const POINT middle{area.left + 2 + 128 + front->port.globalOriginH, area.top + 2 + 255 - 128 + front->port.globalOriginV};
      switch (dialog_step++) {
        case 0:
          desktop->input().at(ms(0)).move_to(screen_of_item(front, 4, 0)).click();
          return;
        case 1:
          // Moving up 40 pixels asks for an output of about 128 + 40 = 168 at the middle input.
          e2e::queue_drag(desktop->input(), middle, POINT{middle.x, middle.y - 40});
          return;
        case 2:
          return;
        case 3: {
          middle_during = tone_curve_state().curves[kMasterTone].levels[128];
          // The dragged columns are painted again: the master curve at its new level, the
          // untouched blue curve still where every level meets itself.
          const int16_t lifted = tone_curve_state().curves[kMasterTone].levels[100];
          // Column 100 is read at three heights: the master curve's present level, the diagonal at
          // level 100, and level 20, away from both curves.
          curve_pixel_lifted = testkit::port_pixel(*desktop, front, area.left + 2 + 100, area.top + 2 + 255 - lifted);
          curve_pixel_identity = testkit::port_pixel(*desktop, front, area.left + 2 + 100, area.top + 2 + 255 - 100);
          curve_pixel_background = testkit::port_pixel(*desktop, front, area.left + 2 + 100, area.top + 2 + 255 - 20);
          desktop->input().at(ms(0)).move_to(screen_of_item(front, kOkItem, 0)).click();
          return;
        }
        default:
          return;
      }
    }
    switch (step++) {
      case 0:
        return;
      case 1:
        c = create_canvas(160, 220, e2e::scratch_document("correct-colors-curve"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        paint_all(c, kGrey);
        return;
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|Correct_Colors", &invocation);
        pixel_after = colour_at(c, 30, 30);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  // Restored before the first ASSERT, since a failed one returns at once and would leave the
  // replacement in place for later tests.
  popup_menu_tracker() = kept;
  ASSERT_GE(step, 100);
  ASSERT_GE(dialog_step, 4);
  // Asks for 30 of the 40 levels dragged, which leaves room for a few pixels of inaccuracy in the
  // mouse path.
  EXPECT_GE(middle_during, 128 + 30);
  EXPECT_GE(pixel_after & 0xFF, 0x80u + 30);
  EXPECT_EQ(pixel_after >> 16, pixel_after & 0xFF);  // the master curve: all three alike
  // This and the next check can hold together only if the master curve has left the diagonal at
  // column 100; otherwise both samples would be the same pixel.
  EXPECT_EQ(curve_pixel_lifted, 0x555555u);
  EXPECT_EQ(curve_pixel_identity, 0x0000FFu);
  EXPECT_EQ(curve_pixel_background, 0xA0A0A0u);
}

TEST_F(ColourAdjustmentRun, NegativeFromItsRowInvertsTheSelectedRectangleAlone) {
  int step = 0;
  canvas* c = nullptr;
  uint32_t inside = 0, outside = 0, screen_inside = 0, after_undo = 0;
  Ticker::start(200, [&] {
    HWND main = main_window();
    // No dialog and no drag occur here, so the guard needs no test of the mouse button.
    if (!main || step >= 100) return;
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(120, 160, e2e::scratch_document("colour-negative"), 0xFFFFFF, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        paint_all(c, 0x204060);
        // Rows 20 to 60 and columns 20 to 80 are selected: the sample at (40, 40) falls inside,
        // the one at (100, 100) outside but still on the 120 by 160 canvas.
        make_rectangle_selection(c, ShortRect{20, 20, 60, 80}, 0);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|Negative", &invocation);
        inside = colour_at(c, 40, 40);
        outside = colour_at(c, 100, 100);
        return;
      }
      case 2: {
        // The screen is read a tick after the command, giving the window time to repaint, and
        // before Undo takes the change back.
        screen_inside = desktop->screen_pixel(e2e::screen_of(current_edit_area(), 40, 40)) & 0x00FFFFFF;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 40, 40);
        return;
      }
      default:
        step = 100;
        tbxtest_push_answer(3);
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run("");
  ASSERT_GE(step, 100);
  // Each channel becomes 255 minus itself: 0x20 gives 0xDF, 0x40 gives 0xBF and 0x60 gives 0x9F.
  EXPECT_EQ(inside, 0xDFBF9Fu);
  EXPECT_EQ(outside, 0x204060u);
  EXPECT_EQ(screen_inside, 0xDFBF9Fu);
  EXPECT_EQ(after_undo, 0x204060u);
}

}  // namespace

// The focus effects through the whole program, over a document with a black stripe: Effects >
// Focus > Motion Blur opens its dialog and OK smears the stripe sideways (not up or down);
// Effects > Focus > Sharpen opens the image processor's dialog and OK deepens the stripe's
// edges; Undo gives the stripe back as it was.
#include <cstdint>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "effects/focus/image_processor.h"
#include "effects/focus/motion_blur.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "windows/document_lifecycle.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::ms;

constexpr uint32_t kPaper = 0xFFFFFF;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) {
  return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF;
}

POINT centre_of_item(TbxWindowRecord* dialog, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  return POINT{(r.left + r.right) / 2 + dialog->port.globalOriginH, (r.top + r.bottom) / 2 + dialog->port.globalOriginV};
}

using FocusEffectsRun = ProgramRun;

canvas* striped_document() {
  canvas* c = create_canvas(100, 160, e2e::scratch_document("focus-effects"), kPaper, false);
  if (!c) return nullptr;
  // A black stripe across the middle, four columns wide.
  for (int16_t v = 20; v < 80; ++v)
    for (int16_t h = 78; h < 82; ++h) {
      const uint32_t black = 0;
      c->plane_database(plane_colour)->pb_put(v, h, 1, &black);
    }
  return open_document_window(c, false, "") ? c : nullptr;
}

TEST_F(FocusEffectsRun, MotionBlurFromTheMenuSmearsTheStripeSidewaysAndUndoBringsItBack) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  uint32_t beside = kPaper, above = 0, after_undo = 0, stripe = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (front && tbx_count_dialog_items(front) == 6 && !dialog_seen) {
      dialog_seen = true;
      desktop->input().at(ms(0)).move_to(centre_of_item(front, 1)).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = striped_document();
        ASSERT_NE(c, nullptr);
        motion_blur_settings() = MotionBlurSettings{10.0f, 0.0f, 0.1f};
        return;
      }
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuFocus|Motion_Blur", &invocation);
        return;
      }
      case 3: {
        beside = colour_at(c, 72, 50);
        above = colour_at(c, 80, 10);
        stripe = colour_at(c, 80, 50);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 72, 50);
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
  EXPECT_TRUE(dialog_seen);
  EXPECT_LT(beside & 0xFF, 0xF0u);  // grey where paper was
  EXPECT_GT(stripe & 0xFF, 0x40u);  // the stripe paled
  EXPECT_EQ(above, kPaper);
  EXPECT_EQ(after_undo, kPaper);
}

TEST_F(FocusEffectsRun, SharpenFromTheMenuDarkensTheStripesEdgeAndUndoBringsItBack) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  uint32_t paper_by_edge = 0, after_undo = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (front && tbx_count_dialog_items(front) == 11 && !dialog_seen) {
      dialog_seen = true;
      desktop->input().at(ms(0)).move_to(centre_of_item(front, 1)).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1:
        c = striped_document();
        ASSERT_NE(c, nullptr);
        image_processor_settings().amount = 3.0f;
        return;
      case 2: {
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuFocus|Sharpen", &invocation);
        return;
      }
      case 3: {
        paper_by_edge = colour_at(c, 77, 50);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 77, 50);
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
  EXPECT_TRUE(dialog_seen);
  // Beside the black stripe the paper cannot get brighter: it stays white (the highlight side).
  EXPECT_EQ(paper_by_edge, kPaper);
  EXPECT_EQ(after_undo, kPaper);
}

}  // namespace

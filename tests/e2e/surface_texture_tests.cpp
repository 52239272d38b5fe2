// Effects > Surface Control > Apply Surface Texture through the whole program: the dialog opens
// over a document holding a bright square, a click on its light sphere adds a light, OK lights
// the picture as a relief of its own luminance, and Undo gives the picture back.
#include <cstdint>

#include "CEmap.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/surface_texture.h"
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

constexpr uint32_t kGrey = 0x808080, kBright = 0xF0F0F0;
constexpr int16_t kDialogItems = 26;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) { return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF; }

POINT point_of_item(TbxWindowRecord* dialog, int16_t item, int dv, int dh) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  const int h = dh < 0 ? (r.left + r.right) / 2 : r.left + dh;
  const int v = dv < 0 ? (r.top + r.bottom) / 2 : r.top + dv;
  return POINT{h + dialog->port.globalOriginH, v + dialog->port.globalOriginV};
}

using SurfaceTextureRun = ProgramRun;

TEST_F(SurfaceTextureRun, TheDialogAddsALightAndOkLightsThePictureAsOneUndoStep) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  int16_t lights_before = -1, lights_after = -1;
  uint32_t left_edge = 0, right_edge = 0, flat = 0, after_undo_edge = 0, after_undo_flat = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (step >= 2 && front && tbx_count_dialog_items(front) == kDialogItems && !dialog_seen) {
      dialog_seen = true;
      lights_before = surface_texture_map()->light_count;
      // The luminance relief, a light low at the left of the sphere, then OK.
      surface_texture_settings().using_source = kReliefLuminance;
      desktop->input().at(ms(0)).move_to(point_of_item(front, 12, 80, 10)).click();
      desktop->input().after(ms(60)).move_to(point_of_item(front, 1, -1, -1)).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(100, 140, "/tmp/surface-texture.rif", kGrey, false);
        ASSERT_NE(c, nullptr);
        for (int16_t v = 30; v < 70; ++v)
          for (int16_t h = 50; h < 90; ++h) {
            const uint32_t bright = 0xFF000000u | kBright;
            c->plane_database(plane_colour)->pb_put(v, h, 1, &bright);
          }
        ASSERT_TRUE(open_document_window(c, false, ""));
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuSurfaceControl|Apply_Surface_Tex", &invocation);
        return;
      }
      case 2:
        return;  // the dialog
      case 3: {
        lights_after = surface_texture_map()->light_count;
        left_edge = colour_at(c, 49, 50);
        right_edge = colour_at(c, 89, 50);
        flat = colour_at(c, 10, 10);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo_edge = colour_at(c, 49, 50);
        after_undo_flat = colour_at(c, 10, 10);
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
  EXPECT_EQ(lights_after, lights_before + 1);
  // The square's two side edges face the lights differently; the flat grey is shaded evenly.
  EXPECT_NE(left_edge, right_edge);
  EXPECT_NE(flat, kGrey);
  EXPECT_EQ(after_undo_edge, kGrey);
  EXPECT_EQ(after_undo_flat, kGrey);
}

}  // namespace

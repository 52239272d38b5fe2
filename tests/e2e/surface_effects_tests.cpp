// Effects of the Surface Control and Focus menus through the whole program, each over a document
// holding a bright square: Apply Surface Texture (a click on its light sphere adds a light, OK
// lights the picture as a relief of its own luminance) and Zoom Blur (a click into the document
// moves the centre, OK smears the square along the rays) and Video Legal Colors (OK darkens an
// over-bright yellow); Undo gives the picture back.
#include <cstdint>
#include <string>

#include "CEmap.h"
#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "effects/surface_texture.h"
#include "effects/zoom_blur.h"
#include "input_script.h"
#include "PicDB/picture_database.h"
#include "program_run.h"
#include "scratch_root.h"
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

constexpr uint32_t kGrey = 0x808080, kBright = 0xF0F0F0;
constexpr int16_t kDialogItems = 26;
constexpr int16_t kZoomDialogItems = 5;

uint32_t colour_at(canvas* c, int16_t h, int16_t v) { return c->plane_database(plane_colour)->GetPixel(v, h) & 0x00FFFFFF; }

POINT point_of_item(TbxWindowRecord* dialog, int16_t item, int dv, int dh) {
  ShortRect r{};
  tbx_get_dialog_item(dialog, item, nullptr, nullptr, &r);
  const int h = dh < 0 ? (r.left + r.right) / 2 : r.left + dh;
  const int v = dv < 0 ? (r.top + r.bottom) / 2 : r.top + dv;
  return POINT{h + dialog->port.globalOriginH, v + dialog->port.globalOriginV};
}

// Documents are saved inside this test program's own scratch folder, never in /tmp's shared root.
// A document of grey with a bright square, in a window.
canvas* open_square_document(const char* path) {
  canvas* c = create_canvas(100, 140, path, kGrey, false);
  if (!c) return nullptr;
  for (int16_t v = 30; v < 70; ++v)
    for (int16_t h = 50; h < 90; ++h) {
      const uint32_t bright = 0xFF000000u | kBright;
      c->plane_database(plane_colour)->pb_put(v, h, 1, &bright);
    }
  return open_document_window(c, false, "") ? c : nullptr;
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
        c = open_square_document(testkit::scratch_path("surface-texture.rif").c_str());
        ASSERT_NE(c, nullptr);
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

using ZoomBlurRun = ProgramRun;

TEST_F(ZoomBlurRun, AClickIntoTheDocumentMovesTheCentreAndOkBlursAsOneUndoStep) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  int32_t centre_x = 0, centre_y = 0;
  uint32_t outside_ray = 0, along_ray = 0, after_undo = 0;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (step >= 2 && front && tbx_count_dialog_items(front) == kZoomDialogItems && !dialog_seen) {
      dialog_seen = true;
      // The centre at the square's middle, then OK.
      BrslEditArea* area = current_edit_area();
      ASSERT_NE(area, nullptr);
      desktop->input().at(ms(0)).move_to(e2e::screen_of(area, 70, 50)).click();
      desktop->input().after(ms(60)).move_to(point_of_item(front, 1, -1, -1)).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = open_square_document(testkit::scratch_path("zoom-blur.rif").c_str());
        ASSERT_NE(c, nullptr);
        zoom_blur_settings().amount = 0.5;  // what the dialog's slider opens with
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuFocus|Zoom_Blur", &invocation);
        return;
      }
      case 2:
        return;  // the dialog
      case 3: {
        centre_x = zoom_blur_settings().centre_x >> 16;
        centre_y = zoom_blur_settings().centre_y >> 16;
        // Zooming out, each pixel averages its ray outwards: near the square's lower edge the ray
        // runs out into the grey, far to the side it meets only grey.
        along_ray = colour_at(c, 70, 65);
        outside_ray = colour_at(c, 20, 50);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 70, 65);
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
  EXPECT_NEAR(centre_x, 70, 1);
  EXPECT_NEAR(centre_y, 50, 1);
  EXPECT_GT(along_ray & 0xFF, kGrey & 0xFF);
  EXPECT_LT(along_ray & 0xFF, kBright & 0xFF);
  EXPECT_EQ(outside_ray, kGrey);
  EXPECT_EQ(after_undo, kBright);
}

using VideoLegalColorsRun = ProgramRun;

TEST_F(VideoLegalColorsRun, OkDarkensTheColoursATelevisionCouldNotCarryAndUndoBringsThemBack) {
  int step = 0;
  canvas* c = nullptr;
  bool dialog_seen = false;
  uint32_t limited = 0, after_undo = 0;
  constexpr uint32_t kYellow = 0xFFFF00;
  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main || step >= 100 || (GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return;
    TbxWindowRecord* front = tbx_front_window();
    if (step >= 2 && front && tbx_count_dialog_items(front) == kZoomDialogItems && !dialog_seen) {
      dialog_seen = true;
      desktop->input().at(ms(0)).move_to(point_of_item(front, 1, -1, -1)).click();
      return;
    }
    switch (step++) {
      case 0:
        return;
      case 1: {
        c = create_canvas(60, 80, testkit::scratch_path("video-legal.rif").c_str(), kYellow, false);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(open_document_window(c, false, ""));
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuTonalControl|Video_Legal_Colors", &invocation);
        return;
      }
      case 2:
        return;  // the dialog
      case 3: {
        limited = colour_at(c, 30, 30);
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuEdit|Undo", &invocation);
        after_undo = colour_at(c, 30, 30);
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
  EXPECT_LT(limited >> 16, 0xFFu);
  EXPECT_EQ(limited >> 16, limited >> 8 & 0xFF);
  EXPECT_EQ(after_undo, kYellow);
}

}  // namespace

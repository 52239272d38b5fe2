// A layer drag with the layer adjuster on the X11 backend, on an X server of the test's own: while
// the server's pointer holds the button, the selected layers show at the pointer's offset framed
// by their outlines (the screen read back then is written as a PNG for people to look at,
// BRISAL_SCREENSHOT_DIR or the test's scratch folder); the release moves them there.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/frame/run_loop.h"
#include "document/layers/current_layer.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "palettes/palette_group_hiding.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog_answers.h"
#include "tools/tool.h"
#include "tools/toolbox/tool_selection.h"
#include "user_session.h"
#include "view_events.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

// Xlib last: its macros would break the headers above.
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

constexpr uint32_t kRed = 0x00C02010;
constexpr uint32_t kBlue = 0x001040D0;

layer* opaque_layer(const ShortRect& r, uint32_t colour) {
  layer* l = create_layer(static_cast<int16_t>(r.bottom - r.top), static_cast<int16_t>(r.right - r.left), colour);
  if (!l) return nullptr;
  l->origin_h = r.left;
  l->origin_v = r.top;
  l->bounds = r;
  return l;
}

// A pixel that is neither the paper nor a layer's own colour: where an outline inverted them.
bool outlined(uint32_t p) { return p != 0x00FFFFFF && p != kRed && p != kBlue; }

class LayerDragX11 : public ProgramRun {};

TEST_F(LayerDragX11, TheDraggedLayersShowFramedAtThePointersOffsetUntilTheRelease) {
  plat::test::PrivateXServer server("1000x800x24");
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  int step = 0, waited = 0;
  canvas* c = nullptr;
  BrslEditArea* area = nullptr;
  layer *a = nullptr, *member = nullptr;
  cruiser_group* group = nullptr;
  RECT shown{};
  POINT from{}, moved_top{};
  plat::test::RgbImage during;
  int framed_pixels = -1;
  ShortRect a_after{}, member_after{};
  std::atomic<bool> dragged{false};
  std::atomic<int> ticks_since_press{0};
  std::thread dragger;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main || step >= 99) return;
    if (step == 3) ++ticks_since_press;
    switch (step) {
      case 0:
        ++step;
        return;
      case 1: {
        c = create_canvas(240, 320, e2e::scratch_document("layer-drag-x11"), 0x00FFFFFF, false);
        if (!c || !open_document_window(c, false, "")) {
          step = 98;
          return;
        }
        area = current_edit_area();
        a = opaque_layer(ShortRect{30, 30, 90, 110}, kRed);
        member = opaque_layer(ShortRect{130, 60, 190, 160}, kBlue);
        group = create_layer_group();
        if (!area || !a || !member || !group) {
          step = 98;
          return;
        }
        c->append_child(a);
        c->append_child(group);
        group->append_child(member);
        group->bounds = member->bounds;
        a->selected = group->selected = 1;
        c->set_current_layer(a);
        set_tool_by_index(Vantyr::Brisal::Tools::kLayerAdjusterTool - 1);
        toggle_hide_palettes();
        c->invalidate_window();
        ++step;
        return;
      }
      case 2: {
        // The whole screen, the program's windows on it.
        shown = RECT{0, 0, 1000, 800};
        from = e2e::screen_of(area, 60, 50);
        // Where the red layer's top edge runs once moved by (40, 30): row 60, columns 70 to 150.
        moved_top = e2e::screen_of(area, 110, 60);
        dragger = std::thread([&] {
          XTestFakeMotionEvent(probe, -1, from.x, from.y, 0);
          XTestFakeButtonEvent(probe, 1, True, 0);
          XSync(probe, False);
          // The program's loop has come round twice since: it has the press before the moves.
          for (int i = 0; i < 40 && ticks_since_press < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
          for (int i = 1; i <= 8; ++i) XTestFakeMotionEvent(probe, -1, from.x + 40 * i / 8, from.y + 30 * i / 8, 20);
          XFlush(probe);
          // The screen is read until the outline shows there, the button still held.
          for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
               std::chrono::steady_clock::now() < until;) {
            during = e2e::x_screen(probe, shown);
            int n = 0;
            for (int x = -30; x <= 30; ++x) n += outlined(e2e::picture_pixel(during, moved_top.x + x, moved_top.y));
            if (n > 50) {
              framed_pixels = n;
              break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
          XTestFakeButtonEvent(probe, 1, False, 0);
          XFlush(probe);
          dragged = true;
        });
        ++step;
        return;
      }
      case 3:
        if (!dragged) return;
        dragger.join();
        ++step;
        return;
      case 4:
        // The release has been seen once the layers moved (or the wait runs out).
        if (a->bounds.left == 30 && ++waited < 120) return;
        a_after = a->bounds;
        member_after = member->bounds;
        ++step;
        return;
      default:
        step = 99;
        tbxtest_push_answer(3);  // the changed document: Don't Save
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  if (dragger.joinable()) dragger.join();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  ASSERT_FALSE(during.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(e2e::picture_dir() + "layer_drag_outline_x11.png", during));
  EXPECT_GT(framed_pixels, 50);
  EXPECT_EQ(a_after.left, 70);
  EXPECT_EQ(a_after.top, 60);
  EXPECT_EQ(member_after.left, 100);
  EXPECT_EQ(member_after.top, 160);
}

}  // namespace

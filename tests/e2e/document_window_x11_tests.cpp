// The document window on the X11 backend, on an X server of the test's own: File New with the
// dialog answered, a stroke painted with the server's own pointer over the document's window,
// and the screen read back from the server: the picture (written as a PNG file for people to
// look at, BRISAL_SCREENSHOT_DIR or the test's scratch folder) shows the paper and the stroke.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brush_parameters.h"
#include "clock.h"
#include "dabworks.h"
#include "commands/menu_state.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "paint/brush_host.h"
#include "png_image.h"
#include "private_x_server.h"
#include "palettes/palette_group_hiding.h"
#include "kept_brush.h"
#include "program_run.h"
#include "round_brush.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/keysym.h>
#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::picture_dir;
using e2e::x_screen;

constexpr uint32_t kInk = 0x00204090;

// The brush tool with a round brush of the ink, the palette windows hidden to keep clear of the
// strokes: the document's view on the screen.
RECT ink_brush_over(canvas* doc) {
  e2e::build_round_brush(8.0f, kInk);
  select_tool(Vantyr::Brisal::Tools::kBrushTool);
  toggle_hide_palettes();
  HWND view = static_cast<BrslWinEditArea*>(doc->window->GetEditArea())->GetChildWindow();
  RECT shown{};
  GetWindowRect(view, &shown);
  return shown;
}

class DocumentWindowX11 : public ProgramRun {};

TEST_F(DocumentWindowX11, ANewDocumentShowsItsPaperAndAStrokePaintedWithThePointer) {
  // The program on the test's own X server instead of the headless desktop.
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  RECT shown{};
  plat::test::RgbImage picture;
  int stroke_pixels = -1, paper_pixels = -1;
  bool all_closed = false;
  POINT from{}, to{};
  e2e::TickWait wait;
  e2e::XTickDrag stroke;
  // The round brush goes before the run ends.
  e2e::KeptBrush brush;
  const auto open = [&] { return doc = e2e::document_from_file_new(); };
  const bool finished = run_document_script(open, 5, [&](int& step) {
    switch (step++) {
      case 1: {
        brush.take();
        shown = ink_brush_over(doc);
        from = POINT{shown.left + 60, shown.top + 60};
        to = POINT{shown.left + 260, shown.top + 160};
        // The server's own pointer: pressed, moved in steps, released.
        stroke = e2e::XTickDrag(from, to, 20, 5);
        return;
      }
      case 2:
        stroke.not_done(step, probe);
        return;
      case 3:
        return;
      case 4: {
        // The stroke drawn in the window.
        picture = x_screen(probe, shown);
        stroke_pixels = paper_pixels = 0;
        for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
          const int r = picture.rgb[i], g = picture.rgb[i + 1], b = picture.rgb[i + 2];
          if (r == 0xFF && g == 0xFF && b == 0xFF) ++paper_pixels;
          // The ink, and at the view's reduced size the ink averaged with the paper at its edges.
          if (b - r > 0x30 && b - g > 0x20) ++stroke_pixels;
        }
        if (wait.not_yet(step, stroke_pixels > 500)) return;
        tbxtest_push_answer(3);  // the painted document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      }
      case 5:
        all_closed = document_list().next == &document_list();
        brush.put_back();
        return;
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  ASSERT_FALSE(picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "document_window_x11.png", picture));
  // The paper fills most of the view and the stroke crosses it in the brush's colour.
  EXPECT_GT(paper_pixels, static_cast<int>(picture.rgb.size() / 3 / 2));
  EXPECT_GT(stroke_pixels, 500);
  EXPECT_TRUE(all_closed);
}

// While the prompt to save a changed document waits for its answer, a drag across the document
// paints nothing: the program is in its modal state. Once the prompt is cancelled the same
// brush paints again.
TEST_F(DocumentWindowX11, ADragWhileTheSavePromptWaitsPaintsNothing) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  RECT shown{};
  RECT during_prompt{}, after_prompt{};
  int painted_during_prompt = -1, painted_after_prompt = -1;
  bool prompt_seen = false, modal_during_prompt = false;
  e2e::TickWait wait;
  e2e::XTickDrag stroke;
  // The pixels of the brush's colour in a band of the document window.
  auto ink_in = [&](const RECT& band) {
    const plat::test::RgbImage picture = x_screen(probe, band);
    int n = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
      if (std::abs(picture.rgb[i] - 0x20) < 24 && std::abs(picture.rgb[i + 1] - 0x40) < 24 &&
          std::abs(picture.rgb[i + 2] - 0x90) < 24)
        ++n;
    return n;
  };
  auto prompt_up = [&] {
    TbxWindowRecord* front = tbx_front_window();
    return front && (!doc || !doc->window || front != doc->window->GetToolboxWindow()) && tbx_count_dialog_items(front) == 4;
  };
  const auto open = [&] { return doc = e2e::document_from_file_new(); };
  e2e::KeptBrush brush;
  const bool finished = run_document_script(open, 6, [&](int& step) {
    switch (step++) {
      case 1: {
        brush.take();
        shown = ink_brush_over(doc);
        during_prompt = RECT{shown.left + 20, shown.top + 20, shown.left + 300, shown.top + 100};
        after_prompt = RECT{shown.left + 20, shown.top + 140, shown.left + 300, shown.top + 220};
        // Nothing queued: the prompt waits for a person.
        tbxtest_clear_answers();
        doc->document_changed.changed = 1;
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      }
      case 2:
        if (wait.not_yet(step, prompt_up())) return;
        prompt_seen = prompt_up();
        modal_during_prompt = main_menus_disabled();
        stroke = e2e::XTickDrag(POINT{during_prompt.left + 20, during_prompt.top + 40},
                                POINT{during_prompt.right - 20, during_prompt.top + 40}, 20, 5);
        return;
      case 3:
        if (stroke.not_done(step, probe)) return;
        {
          // Escape cancels the prompt.
          const KeyCode escape = XKeysymToKeycode(probe, XK_Escape);
          XTestFakeKeyEvent(probe, escape, True, 0);
          XTestFakeKeyEvent(probe, escape, False, 20);
          XSync(probe, False);
        }
        return;
      case 4:
        if (wait.not_yet(step, !prompt_up())) return;
        stroke = e2e::XTickDrag(POINT{after_prompt.left + 20, after_prompt.top + 40},
                                POINT{after_prompt.right - 20, after_prompt.top + 40}, 20, 5);
        return;
      case 5:
        if (stroke.not_done(step, probe)) return;
        return;
      case 6:
        // The stroke after the prompt shows: whatever the first drag painted would show by now.
        painted_after_prompt = ink_in(after_prompt);
        if (wait.not_yet(step, painted_after_prompt > 300)) return;
        painted_during_prompt = ink_in(during_prompt);
        brush.put_back();
        tbxtest_push_answer(3);  // Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  ASSERT_TRUE(prompt_seen);
  EXPECT_TRUE(modal_during_prompt);
  EXPECT_GT(painted_after_prompt, 300);
  EXPECT_EQ(painted_during_prompt, 0);
}

}  // namespace

// A stroke dragged off the document's window and let go there ends at the release: the tool
// stops tracking, the window gives the pointer back, and the pointer passing over the paper
// afterwards with the button up paints nothing.
TEST_F(DocumentWindowX11, AStrokeLetGoOutsideTheWindowEndsThere) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  RECT shown{}, hover_band{};
  plat::test::RgbImage band;
  bool tracking_after = true;
  HWND capture_after = reinterpret_cast<HWND>(1);
  e2e::TickWait wait;
  e2e::XTickDrag stroke;
  e2e::KeptBrush brush;
  const auto open = [&] { return doc = e2e::document_from_file_new(); };
  const bool finished = run_document_script(open, 6, [&](int& step) {
    switch (step++) {
      case 1: {
        brush.take();
        shown = ink_brush_over(doc);
        RECT frame{};
        GetWindowRect(doc->window->NativeWindow(), &frame);
        // Across the view's top part and off the window's right edge.
        stroke = e2e::XTickDrag(POINT{shown.left + 40, shown.top + 40}, POINT{frame.right + 40, shown.top + 40}, 20, 5);
        hover_band = RECT{shown.left + 40, shown.top + 120, shown.left + 240, shown.top + 140};
        return;
      }
      case 2:
        stroke.not_done(step, probe);
        return;
      case 3: {
        Vantyr::Brisal::Tools::CTool* tool = tool_stack().current();
        tracking_after = tool != nullptr && tool->tracking();
        capture_after = GetCapture();
        if (wait.not_yet(step, !tracking_after && capture_after == nullptr)) return;
        // Button up, across the paper well below the stroke.
        XTestFakeMotionEvent(probe, -1, hover_band.right, hover_band.top + 10, 0);
        XTestFakeMotionEvent(probe, -1, hover_band.left, hover_band.top + 10, 30);
        XSync(probe, False);
        return;
      }
      case 4:
        return;
      case 5:
        band = x_screen(probe, hover_band);
        tbxtest_push_answer(3);  // Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      case 6:
        brush.put_back();
        return;
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  EXPECT_FALSE(tracking_after) << "the stroke goes on after its release outside the window";
  EXPECT_EQ(capture_after, nullptr);
  ASSERT_FALSE(band.rgb.empty());
  int ink = 0;
  for (size_t i = 0; i + 2 < band.rgb.size(); i += 3)
    if (band.rgb[i + 2] - band.rgb[i] > 0x30) ++ink;
  EXPECT_EQ(ink, 0) << "the pointer moved with the button up painted";
}

namespace {

// Control (and Shift) with a key of the server's keyboard, pressed and let go.
void control_key(Display* probe, KeySym key, bool shift = false) {
  const KeyCode control = XKeysymToKeycode(probe, XK_Control_L), code = XKeysymToKeycode(probe, key);
  const KeyCode shift_key = XKeysymToKeycode(probe, XK_Shift_L);
  XTestFakeKeyEvent(probe, control, True, 0);
  if (shift) XTestFakeKeyEvent(probe, shift_key, True, 0);
  XTestFakeKeyEvent(probe, code, True, 10);
  XTestFakeKeyEvent(probe, code, False, 10);
  if (shift) XTestFakeKeyEvent(probe, shift_key, False, 0);
  XTestFakeKeyEvent(probe, control, False, 10);
  XSync(probe, False);
}

}  // namespace

// Control with the keypad's plus and minus zooms the view in and out, as Control with the main
// keyboard's equals and minus does; Control with plus typed on the main keyboard (Shift with
// equals), as the menu shows it, zooms in too.
TEST_F(DocumentWindowX11, ControlWithTheKeypadsPlusAndMinusZoomsInAndOut) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  canvas* doc = nullptr;
  int32_t start = 0, after_main_plus = 0, after_keypad_plus = 0, after_keypad_minus = 0, after_shifted_plus = 0;
  e2e::TickWait wait;
  const auto zoom = [&] { return doc->window->GetEditArea()->Zoom(); };
  const auto open = [&] { return doc = e2e::document_from_file_new(); };
  const bool finished = run_document_script(open, 6, [&](int& step) {
    switch (step++) {
      case 1:
        start = zoom();
        control_key(probe, XK_equal);
        return;
      case 2:
        after_main_plus = zoom();
        if (wait.not_yet(step, after_main_plus > start)) return;
        control_key(probe, XK_KP_Add);
        return;
      case 3:
        after_keypad_plus = zoom();
        if (wait.not_yet(step, after_keypad_plus > after_main_plus)) return;
        control_key(probe, XK_KP_Subtract);
        return;
      case 4:
        after_keypad_minus = zoom();
        if (wait.not_yet(step, after_keypad_minus < after_keypad_plus)) return;
        control_key(probe, XK_equal, true);
        return;
      case 5:
        after_shifted_plus = zoom();
        if (wait.not_yet(step, after_shifted_plus > after_keypad_minus)) return;
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      case 6:
        return;
    }
  });
  XCloseDisplay(probe);
  ASSERT_TRUE(finished);
  EXPECT_GT(after_main_plus, start);
  EXPECT_GT(after_keypad_plus, after_main_plus);
  EXPECT_LT(after_keypad_minus, after_keypad_plus);
  EXPECT_GT(after_shifted_plus, after_keypad_minus);
}

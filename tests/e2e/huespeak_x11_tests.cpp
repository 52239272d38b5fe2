// The Huespeak dialog on the X11 backend, on an X server of the test's own: words dragged from
// the lists into the sentence, Preview, and OK applying the sentence to the document. The dialog
// is written as a PNG file for people to look at (BRISAL_SCREENSHOT_DIR or the scratch folder).
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "commands/CommandInvocation.h"
#include "commands/command_table.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/huespeak/huespeak_saved.h"
#include "color/huespeak/huespeak_words.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "PicDB/picture_database.h"
#include "png_image.h"
#include "private_x_server.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_session.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslWinEditArea.h"
#include "windows/document_lifecycle.h"
#include "x11/x11_backend.h"

// Xlib last: its macros would break the headers above.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "x_screen.h"
#include "program_on_x_server.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using e2e::picture_dir;
using e2e::x_screen;

constexpr int16_t kHuespeakItems = 28;

// Presses the button at (x, y) of the dialog, moves the pointer in steps to (tx, ty) and lets go.
void click(Display* probe, int h, int v, ShortPoint at) {
  XTestFakeMotionEvent(probe, -1, h + at.h, v + at.v, 0);
  XTestFakeButtonEvent(probe, 1, True, 40);
  XTestFakeMotionEvent(probe, -1, h + at.h + 1, v + at.v, 60);
  XTestFakeButtonEvent(probe, 1, False, 60);
  XTestFakeMotionEvent(probe, -1, h + at.h + 2, v + at.v, 60);
  XFlush(probe);
}

void press(Display* probe, KeySym key) {
  const KeyCode code = XKeysymToKeycode(probe, key);
  XTestFakeKeyEvent(probe, code, True, 0);
  XTestFakeKeyEvent(probe, code, False, 20);
  XFlush(probe);
}

ShortPoint centre(TbxWindowRecord* d, int16_t item) {
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  return ShortPoint{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
}

// Row n of a word list, in the middle of the row.
ShortPoint list_row(TbxWindowRecord* d, int16_t item, int row) {
  ShortRect r{};
  tbx_get_dialog_item(d, item, nullptr, nullptr, &r);
  return ShortPoint{static_cast<int16_t>(r.top + row * 12 + 6), static_cast<int16_t>(r.left + 20)};
}

class HuespeakX11 : public ProgramRun {
 protected:
  std::string skipped_;
};

// The sentence "Red = Red * 1/2" dragged together from the word lists and previewed; the glossary
// of a word, the sentence saved as "Untitled" and loaded again from the load dialog; OK: the
// document's red halves.
TEST_F(HuespeakX11, ASentenceDraggedFromTheListsPreviewsAndOkAppliesIt) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;
  int step = 0, waited = 0;
  canvas* doc = nullptr;
  plat::test::RgbImage dialog_picture, glossary_picture, save_picture, load_picture;
  uint32_t after = 0;
  size_t saved_names = 0;
  int32_t loaded_words = 0;
  int16_t history_after_load = 0;
  e2e::XTickDrag word;
  e2e::TickWait wait;
  // The preview's colour in the middle of its well.
  auto preview_shown = [](const plat::test::RgbImage& picture) {
    const size_t middle = (static_cast<size_t>(347) * picture.width + 170) * 3;
    return middle + 2 < picture.rgb.size() && std::abs(picture.rgb[middle] - 0x80) <= 8 &&
           std::abs(picture.rgb[middle + 1] - 0x80) <= 8 && std::abs(picture.rgb[middle + 2] - 0x40) <= 8;
  };
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    TbxWindowRecord* front = tbx_front_window();
    const bool dialog_up = front && tbx_count_dialog_items(front) == kHuespeakItems;
    // The dialogs the Huespeak dialog opens: each pictured, then closed from the keyboard.
    if (step >= 39 && step <= 50) {
      // A safeguard only: under a loaded machine the dialogs can take long to come and go.
      if (++waited > 400) {
        step = 199;
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
      }
      const int16_t items = front ? tbx_count_dialog_items(front) : 0;
      const int h = front ? front->port.globalOriginH : 0, v = front ? front->port.globalOriginV : 0;
      const auto picture = [&](int width, int height) { return x_screen(probe, RECT{h, v, h + width, v + height}); };
      switch (step) {
        case 40:
          click(probe, h, v, list_row(front, 8, 0));  // "Red" selected in its list
          step = 39;
          return;
        case 39: click(probe, h, v, centre(front, 3)); step = 41; return;  // its glossary
        case 41: if (items == 6) step = 42; return;
        case 42: glossary_picture = picture(420, 170); press(probe, XK_Return); step = 43; return;
        case 43: if (items == kHuespeakItems) { click(probe, h, v, centre(front, 4)); step = 44; } return;  // Save
        case 44: if (items == 4) step = 45; return;
        case 45: save_picture = picture(340, 110); press(probe, XK_Return); step = 46; return;
        case 46: if (items == kHuespeakItems) { click(probe, h, v, centre(front, 5)); step = 47; } return;  // Load
        case 47: if (items == 4) step = 48; return;
        case 48: {
          load_picture = picture(320, 250);
          saved_names = saved_sentence_names().size();
          // The first name chosen, then Return loads it.
          ShortRect list{};
          tbx_get_dialog_item(front, 4, nullptr, nullptr, &list);
          click(probe, h, v, ShortPoint{static_cast<int16_t>(list.top + 8), static_cast<int16_t>(list.left + 20)});
          step = 50;
          return;
        }
        case 50: if (items == 4) { press(probe, XK_Return); step = 49; } return;
        case 49:
          if (items != kHuespeakItems) return;
          loaded_words = word_count(huespeak_sentence());
          history_after_load = huespeak_history_state().count;
          step = 19;
          return;
      }
      return;
    }
    if (step >= 10 && step < 20) {
      if (!dialog_up) {
        if (++waited > 200) {
          step = 199;
          PostMessageA(main, WM_CLOSE, 0, 0);
        }
        return;
      }
      // Each word has landed in the sentence before the next is dragged: on a loaded machine a
      // drop can take longer than a tick.
      if (step >= 12 && step <= 16 && word_count(huespeak_sentence()) < step - 11) {
        if (++waited > 200) {
          step = 199;
          PostMessageA(main, WM_CLOSE, 0, 0);
        }
        return;
      }
      const int h = front->port.globalOriginH, v = front->port.globalOriginV;
      const ShortPoint box = centre(front, 7);
      const ShortPoint end{box.v, static_cast<int16_t>(box.h + 290)};
      // A word dragged from its list into the sentence, a part a tick.
      const auto drag = [&](ShortPoint from) {
        if (word.idle()) word = e2e::XTickDrag(POINT{h + from.h, v + from.v}, POINT{h + end.h, v + end.v}, 6);
        word.not_done(step, probe);
      };
      switch (step++) {
        case 10: return;  // let it draw
        case 11: drag(list_row(front, 8, 0)); return;    // Red
        case 12: drag(list_row(front, 11, 0)); return;   // =
        case 13: drag(list_row(front, 8, 0)); return;    // Red
        case 14: drag(list_row(front, 11, 3)); return;   // *
        case 15: drag(list_row(front, 17, 5)); return;   // 1/2
        case 16:
          click(probe, h, v, centre(front, 28));
          return;
        case 17: return;
        case 18:
          // The preview drawn before the picture.
          dialog_picture = x_screen(probe, RECT{h, v, h + 640, v + 440});
          if (wait.not_yet(step, preview_shown(dialog_picture))) return;
          step = 40;  // the glossary, save and load dialogs next
          return;
        case 19:
          press(probe, XK_Return);
          step = 20;
          return;
      }
      return;
    }
    if (dialog_up) return;
    switch (step++) {
      case 0: return;
      case 1: {
        doc = create_canvas(120, 160, e2e::scratch_document("huespeak-x11"), 0x00FF8040, false);
        if (!doc || !open_document_window(doc, false, "")) {
          step = 199;
          PostMessageA(main, WM_CLOSE, 0, 0);
        }
        return;
      }
      case 2: {
        step = 10;
        CommandInvocation invocation = performed_invocation();
        run_command_by_name("MenuOther|Huespeak", &invocation);
        return;
      }
      case 21:
        after = doc->plane_database(plane_colour)->GetPixel(60, 80);
        tbxtest_push_answer(3);  // the changed document: Don't Save
        PostMessageA(doc->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      default:
        if (step < 22) return;
        step = 199;
        tbxtest_clear_answers();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  XCloseDisplay(probe);
  EXPECT_GE(step, 199);
  ASSERT_FALSE(dialog_picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "huespeak_dialog_x11.png", dialog_picture));
  EXPECT_EQ(saved_names, 1u) << "the sentence saved as Untitled";
  EXPECT_EQ(loaded_words, 5) << "the loaded sentence: Red = Red * 1/2";
  EXPECT_EQ(history_after_load, 2) << "Preview and the load each filed the sentence";
  ASSERT_FALSE(glossary_picture.rgb.empty());
  ASSERT_FALSE(save_picture.rgb.empty());
  ASSERT_FALSE(load_picture.rgb.empty());
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "huespeak_glossary_x11.png", glossary_picture));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "huespeak_save_x11.png", save_picture));
  ASSERT_TRUE(plat::test::write_png(picture_dir() + "huespeak_load_x11.png", load_picture));
  // The middle of the preview shows the halved red before OK.
  const size_t middle = (static_cast<size_t>(347) * dialog_picture.width + 170) * 3;
  ASSERT_LT(middle + 2, dialog_picture.rgb.size());
  EXPECT_NEAR(dialog_picture.rgb[middle], 0x80, 8);
  EXPECT_NEAR(dialog_picture.rgb[middle + 1], 0x80, 8);
  EXPECT_NEAR(dialog_picture.rgb[middle + 2], 0x40, 8);
  EXPECT_EQ(after & 0x00FFFFFFu, 0x00808040u) << std::hex << after;
}

}  // namespace

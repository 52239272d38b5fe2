// Documents through the whole program on the headless backend: File New twice with the dialog
// answered, a switch between the two, a mouse stroke through the front document's own window,
// zoom by the scale slider and the wheel, a turn of the view, and both closed through their
// windows answering the save prompt.
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "document/tree/canvas.h"
#include "document/tree/document_changes.h"
#include "document/tree/document_globals.h"
#include "files/file_commands.h"
#include "app/dialogs/legacy_slider.h"
#include "app/dialogs/message_boxes.h"
#include "brush_parameters.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/paint_target.h"
#include "paint/stroke_loop.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "PicDB/picture_database.h"
#include "QZCharset.h"
#include "kept_brush.h"
#include "program_run.h"
#include "round_brush.h"
#include "tbx_dialog_answers.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinEditArea.h"
#include "windows/controls/BrslDocScaleSlider.h"
#include "windows/document_lifecycle.h"
#include "windows/view_rotation.h"
#include "app/frame/host_globals.h"
#include "windows/BrslDocWindow.h"
#include "windows/controls/BrslDocScrollBar.h"

namespace {

using e2e::ProgramRun;
using e2e::Ticker;
using plat::test::Button;
using plat::test::ms;

// Pixels of the colour plane that are not the paper's.
size_t painted_pixels(canvas* c) {
  size_t n = 0;
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
    for (uint32_t px : row)
      if ((px & 0x00FFFFFFu) != (c->paper_colour & 0x00FFFFFFu)) ++n;
  }
  return n;
}

std::vector<canvas*> open_documents() {
  std::vector<canvas*> out;
  for (ListNode* n = document_list().next; n && n != &document_list(); n = n->next) out.push_back(document_of_link(n));
  return out;
}

HWND edit_window(canvas* c) { return static_cast<BrslWinEditArea*>(c->window->GetEditArea())->GetChildWindow(); }

// The bounding box of the pixels that differ from the paper.
ShortRect painted_box(canvas* c) {
  ShortRect box{c->height, c->width, 0, 0};
  std::vector<uint32_t> row(static_cast<size_t>(c->width));
  for (int16_t y = 0; y < c->height; ++y) {
    c->plane_database(plane_colour)->pb_get(y, 0, c->width, row.data());
    for (int16_t x = 0; x < c->width; ++x) {
      if ((row[static_cast<size_t>(x)] & 0x00FFFFFFu) == (c->paper_colour & 0x00FFFFFFu)) continue;
      box.top = std::min(box.top, y), box.left = std::min(box.left, x);
      box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(y + 1));
      box.right = std::max<int16_t>(box.right, static_cast<int16_t>(x + 1));
    }
  }
  return box;
}

class DocumentWindows : public ProgramRun {};

TEST_F(DocumentWindows, TwoNewDocumentsArePaintedZoomedTurnedAndClosed) {
  int step = 0;
  canvas* first = nullptr;
  canvas* second = nullptr;
  std::vector<canvas*> after_new;
  canvas* current_after_switch = nullptr;
  size_t painted = 0, painted_in_second = 0;
  int32_t zoom_before_wheel = 0, zoom_after_wheel = 0, zoom_after_slider = 0, rotation = 0;
  std::wstring title_after_slider;
  std::vector<TbxShownDialog> shown;
  size_t documents_at_end = 99;
  int16_t tool_id = 0;
  ShortPoint stroke_start{}, stroke_end{};
  ShortRect stroke_box{};
  bool first_changed = false;
  // The round brush goes before the run ends.
  e2e::KeptBrush brush;

  Ticker::start(300, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step++) {
      case 0:
        return;  // the start-up's own idle work first
      case 1:
        brush.take();
        tbxtest_clear_shown_dialogs();
        // The dialog's defaults: OK twice.
        tbxtest_push_answer(1);
        file_new_command();
        tbxtest_push_answer(1);
        file_new_command();
        after_new = open_documents();
        if (after_new.size() == 2) {
          second = current_canvas;
          first = after_new[0] == second ? after_new[1] : after_new[0];
        }
        if (!first || !second) {
          step = 99;
          PostMessageA(main, WM_CLOSE, 0, 0);
          return;
        }
        set_current_document(first);
        current_after_switch = current_canvas;
        e2e::build_round_brush(6.0f, 0x00204090);
        select_tool(Vantyr::Brisal::Tools::kBrushTool);
        tool_id = current_tool_id();
        {
          // Where the drag's ends lie in the document, through the view.
          BrslEditArea* area = first->window->GetEditArea();
          const ShortRect& view = area->ViewRect();
          area->WindowPointToDoc(ShortPoint{static_cast<int16_t>(view.top + 40), static_cast<int16_t>(view.left + 40)},
                                 stroke_start);
          area->WindowPointToDoc(ShortPoint{static_cast<int16_t>(view.top + 100), static_cast<int16_t>(view.left + 160)},
                                 stroke_end);
        }
        // A stroke with the mouse through the edit area's own window.
        desktop->input()
            .at(ms(10))
            .move_to(edit_window(first), POINT{40, 40})
            .press(Button::Left)
            .drag_by(POINT{120, 60}, 12, ms(16))
            .release(Button::Left);
        return;
      case 2:
        return;
      case 3:
        painted = painted_pixels(first);
        stroke_box = painted_box(first);
        first_changed = first->document_changed.changed;
        painted_in_second = painted_pixels(second);
        zoom_before_wheel = first->view.zoom;
        desktop->input().at(ms(10)).move_to(edit_window(first), POINT{100, 100}).wheel(120);
        return;
      case 4: {
        zoom_after_wheel = first->view.zoom;
        // The slider's thumb dragged to 200 %: its value and the change notice.
        LegacySlider* slider = first->window->GetEditArea()->GetZoomSlider();
        if (slider) {
          slider_set_value(slider, slider_value_of_zoom(0x20000), 0);
          zoom_slider_changed();
        }
        zoom_after_slider = first->view.zoom;
        wchar_t text[128] = {};
        GetWindowTextW(first->window->NativeWindow(), text, 128);
        title_after_slider = text;
        set_view_rotation(M_PI / 6);
        rotation = first->view.rotationAngle;
        return;
      }
      case 5:
        // The painted one asks: Don't Save. The other was never changed and goes without asking.
        tbxtest_push_answer(3);
        PostMessageA(first->window->NativeWindow(), WM_CLOSE, 0, 0);
        PostMessageA(second->window->NativeWindow(), WM_CLOSE, 0, 0);
        return;
      case 6:
        return;
      default:
        shown = tbxtest_shown_dialogs();
        documents_at_end = open_documents().size();
        brush.put_back();
        tbxtest_clear_answers();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  // As a new process would run: the window classes and the run loop's flags start afresh.
  run_afresh();
  ASSERT_EQ(after_new.size(), 2u);
  ASSERT_NE(first, second);
  EXPECT_EQ(current_after_switch, first);
  // The brush painted along the drag, at the document points under the pointer, and only in
  // the document it was drawn over, which now counts as changed.
  EXPECT_EQ(tool_id, Vantyr::Brisal::Tools::kBrushTool);
  EXPECT_NEAR(stroke_box.left, stroke_start.h, 10);
  EXPECT_NEAR(stroke_box.top, stroke_start.v, 10);
  EXPECT_NEAR(stroke_box.right, stroke_end.h, 10);
  EXPECT_NEAR(stroke_box.bottom, stroke_end.v, 10);
  EXPECT_TRUE(first_changed);
  EXPECT_GT(painted, 300u);
  EXPECT_EQ(painted_in_second, 0u);
  // One notch toward the user zooms in by 10/9, through the scale slider's logarithm.
  EXPECT_EQ(zoom_after_wheel, zoom_of_slider_value(slider_value_of_zoom(zoom_before_wheel * 10 / 9)));
  EXPECT_EQ(zoom_after_slider, 0x1FFFF);  // through the slider's logarithm and back
  EXPECT_EQ(title_after_slider.substr(title_after_slider.find(L" @ ")), L" @ 200%");
  EXPECT_EQ(title_after_slider.find(L"Untitled-"), 0u) << std::string(title_after_slider.begin(), title_after_slider.end());
  EXPECT_EQ(rotation, static_cast<int32_t>(M_PI / 6 * 65536 + 0.5));
  // Two New Image dialogs, then one save prompt.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, "dialog");
  EXPECT_EQ(shown[1].kind, "dialog");
  EXPECT_EQ(shown[2].kind, "alert");
  EXPECT_EQ(shown[2].id, 210);
  EXPECT_EQ(shown[2].item, 3);
  // The question names the program in its title bar, as the message boxes do.
  EXPECT_EQ(shown[2].title, w_to_utf8(message_box_caption()));
  EXPECT_FALSE(shown[2].title.empty());
  EXPECT_EQ(documents_at_end, 0u);
}

// A new document beside a maximised one opens maximised (the other hands its state over, as
// the document area's windows do), with its scroll bars; only full-screen view carries over to
// it as full-screen view.
TEST_F(DocumentWindows, ANewDocumentBesideAMaximisedOneIsMaximisedAndFullScreenCarriesOver) {
  struct Look {
    bool made = false, full_screen = false, zoomed = false, bars_shown = false;
  };
  Look beside_maximised, beside_full_screen;
  bool maximised_after_leaving = false;
  const auto look = [](canvas* front) {
    Look l;
    tbxtest_push_answer(1);  // the New dialog's defaults
    file_new_command();
    if (current_canvas == front || !current_canvas || !current_canvas->window) return l;
    BrslDocWindow* w = current_canvas->window;
    l.made = true;
    l.full_screen = full_screen_flag() != 0;
    l.zoomed = IsZoomed(w->NativeWindow()) != 0;
    l.bars_shown = w->verticalScrollBar && IsWindowVisible(w->verticalScrollBar->native);
    return l;
  };
  bool came_up = false;
  run_until_up(
      [&](HWND) {
        tbxtest_push_answer(1);
        file_new_command();
        canvas* first = current_canvas;
        if (!first || !first->window) return;
        SendMessageA(host_globals().clientWindow, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(first->window->NativeWindow()), 0);
        beside_maximised = look(first);
        canvas* second = current_canvas;
        second->window->EnterFullScreen();
        beside_full_screen = look(second);
        // Left from the new window, the view gives back the windows as they were before it.
        if (current_canvas && current_canvas->window) {
          current_canvas->window->LeaveFullScreen();
          maximised_after_leaving = IsZoomed(current_canvas->window->NativeWindow()) != 0;
        }
        for (int i = 0; i < 4; ++i) tbxtest_push_answer(3);  // quit without saving
      },
      &came_up);
  ASSERT_TRUE(came_up);
  ASSERT_TRUE(beside_maximised.made);
  EXPECT_FALSE(beside_maximised.full_screen);
  EXPECT_TRUE(beside_maximised.zoomed);
  EXPECT_TRUE(beside_maximised.bars_shown);
  ASSERT_TRUE(beside_full_screen.made);
  EXPECT_TRUE(beside_full_screen.full_screen);
  EXPECT_TRUE(beside_full_screen.zoomed);
  EXPECT_FALSE(beside_full_screen.bars_shown);
  EXPECT_TRUE(maximised_after_leaving);
}

}  // namespace

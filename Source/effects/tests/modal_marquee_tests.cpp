// A modal dialog's live preview redraws the document under a selection; the events the dialog
// hands to the background keep the selection's ants marching there.
#include <gtest/gtest.h>

#include "document_window_test.h"

#include <vector>

#include "commands/main_dispatcher.h"
#include "document/compositing/redraw.h"
#include "selection/ants/marching_ants.h"
#include "tbx_event.h"
#include "tbx_rect.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"

namespace {

constexpr int16_t kHeight = 120, kWidth = 160;

class ModalMarquee : public effectstest::DocumentWindowTest {
 protected:
  ModalMarquee() : DocumentWindowTest(kHeight, kWidth, 0x00FFFFFF) {}
  void TearDown() override {
    if (dialog_) tbx_dispose_window(dialog_);
    c->selection_active = 0;
    free_marquee_bitmaps();
    DocumentWindowTest::TearDown();
  }
  TbxWindowRecord* dialog_ = nullptr;
};

TEST_F(ModalMarquee, ANullEventUnderADialogDrawsTheAntsThePreviewWipedOut) {
  // The canvas's mask selects a rectangle inside the picture.
  BrslEditArea* area = select_rectangle_shown(ShortRect{20, 30, 90, 120}, 0xFFFFFF);
  ASSERT_NE(area, nullptr);
  ShortRect r{};
  area->DocRectToWindowBounds(ShortRect{10, 20, 100, 130}, r);
  r = tbx_sect_rect(r, area->GetView().canvas_area);
  ShortRect at{400, 600, 500, 800};
  dialog_ = tbx_new_window(&at, reinterpret_cast<const unsigned char*>("\x01" "D"), true, kTbxPlainBoxProc,
                           kTbxInFront, false, 0);
  ASSERT_NE(dialog_, nullptr);
  desktop_.run_until_idle();

  // The preview's redraw of the view leaves the picture without its ants.
  redraw_canvas_rect(c, nullptr, nullptr);
  const std::vector<COLORREF> bare = effectstest::port_pixels_on_screen(area, r);
  marquee_bitmaps().last_drawing = 0;
  TbxEventRecord idle{};
  idle.what = kTbxNullEvent;
  idle.where = ShortPoint{450, 700};  // over the dialog
  EXPECT_TRUE(dispatch_event(&idle, dialog_, 1, nullptr));
  EXPECT_NE(effectstest::port_pixels_on_screen(area, r), bare) << "the ants are drawn again";
}

}  // namespace

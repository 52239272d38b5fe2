/*
 * Checks how update events reach a window's own update procedure. An event carries its window in
 * the message field; the redraw makes that window's port current and calls the procedure of the
 * attached handler record, unless the window is a document and document redraws are held. The file
 * dialog case follows the same path from inside a running dialog and reads the result back from
 * the screen. Handlers must be attached before an event is sent.
 */
#include <gtest/gtest.h>

#include "app/dialogs/file_choosing.h"
#include "app/dialogs/window_update_redraw.h"
#include "app/values/byte_order.h"
#include "app/frame/main_window_handlers.h"
#include "desktop.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/document_redraws.h"

namespace {

int g_updates = 0;
// Kept as a pointer so a case can check that the very same event was passed on, not a copy.
const TbxEventRecord* g_event = nullptr;
void count_update(WindowHandlerRecord*, const TbxEventRecord* event) {
  ++g_updates;
  g_event = event;
}

// A window of the given kind behind a file dialog, with an update procedure that counts.
class UpdateRedraw : public plat::test::DesktopTest {
 protected:
  void SetUp() override {
    init_background_record();
    g_updates = 0;
    // A length-prefixed title. The literal is split because 'B' and 'e' are hexadecimal digits and
    // would otherwise be read as part of the \x06 escape.
    static const unsigned char title[] = "\x06" "Behind";
    const ShortRect bounds{40, 40, 140, 240};
    window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(window, nullptr);
    // Opened second at the same bounds, so it lies in front. It never gets handlers.
    other = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  }
  void TearDown() override {
    // Some cases end with the hold still on; left so, it would stop document redraws in later
    // ones.
    hold_document_redraws(kRedrawHeldByDrag, false);
    init_background_record();
    tbx_dispose_window(other);
    tbx_dispose_window(window);
  }
  void attach(uint32_t kind) {
    set_window_handlers_for_kind(&record, kind);
    // Set after the kind, so that the counting procedure is the one in place when the record is
    // attached.
    record.update = &count_update;
    attach_window(&record, window);
  }
  TbxEventRecord update_event(TbxWindowRecord* w) {
    TbxEventRecord event{};
    event.what = kTbxUpdateEvent;
    event.message = reinterpret_cast<uintptr_t>(w);
    return event;
  }
  TbxWindowRecord* window = nullptr;
  TbxWindowRecord* other = nullptr;
  WindowHandlerRecord record;
};

TEST_F(UpdateRedraw, AWindowIsRedrawnByItsOwnProcedureInItsPort) {
  attach(kWindowKindPlain);
  hold_document_redraws(kRedrawHeldByDrag, true);  // held document redraws leave other kinds alone
  // Another port is made current first, so the last check proves that the redraw switched ports.
  tbx_set_current_port(&other->port);
  const TbxEventRecord event = update_event(window);
  redraw_window_on_update(event);
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(g_event, &event);
  EXPECT_EQ(tbx_current_port(), &window->port);
}

TEST_F(UpdateRedraw, ADocumentWindowWaitsWhileDocumentRedrawsAreHeld) {
  attach(kWindowKindDocument);
  hold_document_redraws(kRedrawHeldByDrag, true);
  redraw_window_on_update(update_event(window));
  EXPECT_EQ(g_updates, 0);
  hold_document_redraws(kRedrawHeldByDrag, false);
  // The event sent during the hold was not counted, and a fresh one is sent after the release.
  redraw_window_on_update(update_event(window));
  EXPECT_EQ(g_updates, 1);
}

// A palette shown or refitted just before a file dialog comes is drawn by its own procedure
// while the dialog is up, not left black until it goes.
void paint_red(WindowHandlerRecord*, const TbxEventRecord*) {
  const RgbColor16 red{0xFFFF, 0, 0};
  tbx_set_fore_color(&red);
  // Fills whatever port is current, so the window turns red only if its port was selected before
  // the call.
  tbx_fill_rect(&tbx_current_port()->portRect);
}

TEST_F(UpdateRedraw, AWindowBehindAFileDialogIsDrawnWhileItRuns) {
  set_window_handlers_for_kind(&record, kWindowKindPlain);
  record.update = &paint_red;
  attach_window(&record, window);
  const auto content_pixel = [&] {
    desktop.run_until_idle();
    ShortRect frame, content;
    tbx_window_screen_rect(window, kTbxStructureRect, &frame);
    tbx_window_screen_rect(window, kTbxContentRect, &content);
    // The pixel is addressed from the corner of the whole window, frame included. The difference
    // between content and structure gives the content's origin, and 5 more each way keeps clear of
    // its edge. The mask drops the top byte, leaving 0xFF0000 for red.
    return desktop.window_pixel(tbx_get_native_window(window), POINT{content.left - frame.left + 5, content.top - frame.top + 5}) &
           0xFFFFFF;
  };
  static const unsigned char prompt[] = "\x05" "Save:";
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "save" : "open");
    tbx_set_current_port(&window->port);
    tbx_request_redraw_rect(&window->port.portRect);
    ASSERT_NE(content_pixel(), 0xFF0000u);
    // Queued before the chooser runs, because the call returns only when the dialog is done; this
    // answer makes it return false.
    tbxtest_push_file_answer(2, "");
    FileLocation chosen;
    uint32_t type = 0;
    EXPECT_FALSE(save ? choose_save_file_spec(&chosen, prompt, prompt, kAnyFourCC, nullptr)
                      : choose_open_file_spec(&chosen, &type, prompt, 0, nullptr, nullptr));
    // An empty region shows that the pending redraw was used up during the dialog.
    EXPECT_TRUE(tbx_region_is_empty(window->updateRgn));
    EXPECT_EQ(content_pixel(), 0xFF0000u);
    // White again for the next dialog.
    tbx_set_current_port(&window->port);
    // Without this the second pass would begin with the red of the first and fail its check for a
    // pixel that is not yet red.
    tbx_request_redraw_rect(&window->port.portRect);
    tbx_begin_window_redraw(window);
    tbx_erase_rect(&window->port.portRect);
    tbx_end_window_redraw(window);
  }
  // Answers wait in a shared queue, so none may be left for a later case.
  tbxtest_clear_answers();
}

TEST_F(UpdateRedraw, AWindowWithoutHandlersIsOnlyValidated) {
  redraw_window_on_update(update_event(other));
  EXPECT_EQ(g_updates, 0);
  // The port is switched even though there is no procedure to call.
  EXPECT_EQ(tbx_current_port(), &other->port);
}

}  // namespace

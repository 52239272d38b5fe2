#include <gtest/gtest.h>

#include "app/dialogs/window_update_redraw.h"
#include "app/frame/main_window_handlers.h"
#include "desktop.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "windows/document_redraws.h"

namespace {

int g_updates = 0;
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
    static const unsigned char title[] = "\x06" "Behind";
    const ShortRect bounds{40, 40, 140, 240};
    window = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
    ASSERT_NE(window, nullptr);
    other = tbx_new_window(&bounds, title, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  }
  void TearDown() override {
    hold_document_redraws(kRedrawHeldByDrag, false);
    init_background_record();
    tbx_dispose_window(other);
    tbx_dispose_window(window);
  }
  void attach(uint32_t kind) {
    set_window_handlers_for_kind(&record, kind);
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
  redraw_window_on_update(update_event(window));
  EXPECT_EQ(g_updates, 1);
}

TEST_F(UpdateRedraw, AWindowWithoutHandlersIsOnlyValidated) {
  redraw_window_on_update(update_event(other));
  EXPECT_EQ(g_updates, 0);
  EXPECT_EQ(tbx_current_port(), &other->port);
}

}  // namespace

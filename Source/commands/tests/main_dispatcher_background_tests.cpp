#include <gtest/gtest.h>

#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/frame/main_window_handlers.h"
#include "commands/help_documents.h"
#include "commands/main_dispatcher.h"
#include "desktop.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
#include "user_metrics.h"
#include "win32_user.h"

namespace {

std::vector<const char*> g_steps;

class BackgroundEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    init_background_record();
    g_steps.clear();
    ShortRect r{100, 100, 300, 400};
    other = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01W"), true, kTbxPlainBoxProc, kTbxInFront,
                           false, 0);
    set_window_handlers_for_kind(&handlers, kWindowKindPlain);
    handlers.update = [](WindowHandlerRecord*, const TbxEventRecord*) { g_steps.push_back("update"); };
    handlers.attach(&handlers, other);
    r = ShortRect{150, 500, 250, 700};
    dialog = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01" "D"), true, kTbxPlainBoxProc,
                            kTbxInFront, false, 0);
  }
  void TearDown() override {
    handlers.forget(&handlers);
    init_background_record();
    while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
  }
  plat::test::Desktop desktop;
  WindowHandlerRecord handlers;
  TbxWindowRecord* other = nullptr;
  TbxWindowRecord* dialog = nullptr;
};

TEST_F(BackgroundEvents, OtherWindowsAreRedrawnAndTheDialogStaysInFront) {
  tbx_select_window(other);
  TbxEventRecord update{kTbxUpdateEvent, reinterpret_cast<uintptr_t>(other), 0, {}, 0};
  EXPECT_TRUE(dispatch_event(&update, dialog, 1, [](const TbxEventRecord*) { g_steps.push_back("overlay"); }));
  // Only the front document's window gets the dialog's overlay; this one is no document.
  EXPECT_EQ(g_steps, std::vector<const char*>{"update"});
  EXPECT_EQ(tbx_front_window(), dialog);
  EXPECT_TRUE(dialog->hilited);
  TbxCGrafPort* port = nullptr;
  tbx_get_current_port(&port);
  EXPECT_EQ(port, &dialog->port);
  TbxEventRecord key{kTbxKeyDown, 'a', 0, {}, 0};
  EXPECT_TRUE(dispatch_event(&key, dialog, 0, nullptr));  // keys are not the background's
  EXPECT_EQ(g_steps.size(), 1u);
}

TEST_F(BackgroundEvents, AClickOnADocumentDoesNothingWhileTheDialogRuns) {
  WindowHandlerRecord document;
  set_window_handlers_for_kind(&document, kWindowKindDocument);
  document.click = [](WindowHandlerRecord*, const TbxEventRecord*) { g_steps.push_back("click"); };
  ShortRect r{400, 100, 500, 300};
  TbxWindowRecord* w =
      tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01" "C"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  document.attach(&document, w);
  ShortRect content;
  tbx_window_screen_rect(w, kTbxContentRect, &content);
  TbxEventRecord down{kTbxMouseDown, 0, 0, ShortPoint{static_cast<int16_t>(content.top + 10),
                                                      static_cast<int16_t>(content.left + 10)}, 0};
  EXPECT_TRUE(dispatch_event(&down, dialog, 0, nullptr));
  EXPECT_TRUE(g_steps.empty());
  document.forget(&document);
}

// Once the session is ending a dialog's loop takes no more input, only null events, and the
// background handler tells it to end.
TEST_F(BackgroundEvents, AnEndingSessionGivesNoInputAndEndsTheDialog) {
  PostMessageA(tbx_get_native_window(dialog), WM_KEYDOWN, 'A', 0);
  plat::announce_session_end();
  TbxEventRecord event{};
  const bool got = get_next_event(kTbxEveryEvent, &event);
  const bool stays = dispatch_event(&event, dialog, 0, nullptr);
  plat::reset_system_metrics();
  EXPECT_FALSE(got);
  EXPECT_EQ(event.what, kTbxNullEvent);
  EXPECT_FALSE(stays);
  EXPECT_EQ(tbx_front_window(), dialog);
  EXPECT_TRUE(dispatch_event(&event, dialog, 0, nullptr));
}

TEST(HelpDocuments, AddressesGoToTheBrowserWithTheirBlanksEscaped) {
  plat::test::Desktop desktop;
  EXPECT_TRUE(open_url_in_browser("https://example.com/a page.html"));
  ASSERT_EQ(desktop.recorded().shell_execute.size(), 1u);
  EXPECT_EQ(desktop.recorded().shell_execute[0].target, L"https://example.com/a%20page.html");
  EXPECT_FALSE(open_help_document(12345, 1, true));  // no such list: nothing opens
  EXPECT_EQ(desktop.recorded().shell_execute.size(), 1u);
}

}  // namespace

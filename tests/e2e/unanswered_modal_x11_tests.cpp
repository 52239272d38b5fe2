// A modal alert that nothing of the test answers fails the test at once and ends the run,
// instead of holding the whole test binary until something outside kills it.
#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest-spi.h>

#include "app/dialogs/alerts.h"
#include "program_run.h"
#include "program_on_x_server.h"

namespace e2e {
namespace {

class UnansweredModalX11 : public ProgramRun {
 protected:
  // A run whose failures are caught here instead of failing the test: the message of the one
  // failure it must have; empty, and the test failed, when it had none or more than one.
  std::string the_one_failure_of_a_run() {
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      run_afresh();
    }
    EXPECT_EQ(failures.size(), 1);
    return failures.size() == 1 ? failures.GetTestPartResult(0).message() : std::string();
  }
};

TEST_F(UnansweredModalX11, AnAlertNobodyAnswersFailsTheTestWithItsTextAndEndsTheRun) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = move_program_to_x_server(desktop, server, probe); !why.empty())
    GTEST_SKIP() << why;
  unanswered_modal_limit = std::chrono::milliseconds(1500);
  bool alert_returned = false;
  Ticker::start(250, [&] {
    if (!main_window()) return;
    // The test's ticks end and no answer is queued: nothing will ever answer the alert.
    Ticker::stop();
    alert_message_text("Nobody is here to answer this");
    alert_returned = true;
  });
  const std::string said = the_one_failure_of_a_run();
  EXPECT_NE(said.find("UnansweredModalX11.AnAlertNobodyAnswersFailsTheTestWithItsTextAndEndsTheRun"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Nobody is here to answer this"), std::string::npos) << said;
  // The alert ended and the run with it.
  EXPECT_TRUE(alert_returned);
  EXPECT_TRUE(met_unanswered_modal());
  EXPECT_EQ(main_window(), nullptr);
  XCloseDisplay(probe);
}

// The window layer's own dialogs and message boxes, which the program's modal interface does not
// run, are watched the same way.
INT_PTR CALLBACK plain_dialog(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

TEST_F(UnansweredModalX11, AWindowLayerBoxOrDialogNobodyAnswersFailsTheTestAndEndsTheRun) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = move_program_to_x_server(desktop, server, probe); !why.empty())
    GTEST_SKIP() << why;
  unanswered_modal_limit = std::chrono::milliseconds(1500);
  DLGTEMPLATE dialog;
  dialog.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE;
  dialog.cx = 160, dialog.cy = 60;
  dialog.title = L"Left waiting";
  DLGTEMPLATE::Item line;
  line.window_class = L"STATIC";
  line.text.text = L"Nobody is here to answer this";
  line.style = WS_VISIBLE;
  line.cx = 150, line.cy = 12;
  dialog.items.push_back(line);
  struct Case {
    const char* kind;
    std::function<void(HWND)> show;
  };
  const Case cases[] = {
      {"message box", [](HWND main) { MessageBoxW(main, L"Nobody is here to answer this", L"Left waiting", MB_OK); }},
      {"dialog", [&](HWND main) { DialogBoxIndirectParamW(nullptr, &dialog, main, plain_dialog, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    bool returned = false;
    Ticker::start(250, [&] {
      HWND main = main_window();
      if (!main) return;
      Ticker::stop();
      c.show(main);
      returned = true;
    });
    const std::string said = the_one_failure_of_a_run();
    EXPECT_NE(said.find(std::string("modal ") + c.kind + " (\"Left waiting\")"), std::string::npos) << said;
    EXPECT_NE(said.find("Nobody is here to answer this"), std::string::npos) << said;
    EXPECT_TRUE(returned);
    EXPECT_TRUE(met_unanswered_modal());
    EXPECT_EQ(main_window(), nullptr);
  }
  XCloseDisplay(probe);
}

}  // namespace
}  // namespace e2e

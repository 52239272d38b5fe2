// A modal alert that nothing of the test answers fails the test at once and ends the run,
// instead of holding the whole test binary until something outside kills it.
#include <chrono>
#include <string>

#include <gtest/gtest-spi.h>

#include "app/dialogs/alerts.h"
#include "program_run.h"
#include "program_on_x_server.h"

namespace e2e {
namespace {

class UnansweredModalX11 : public ProgramRun {};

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
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    run_afresh();
  }
  ASSERT_EQ(failures.size(), 1);
  const std::string said = failures.GetTestPartResult(0).message();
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

}  // namespace
}  // namespace e2e

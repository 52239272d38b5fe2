/*
 * Checks how help requests are logged: WinHelpA calls go into a process-wide list that the test
 * empties before and after, so that nothing carries over.
 */
#include <gtest/gtest.h>

#include "win32_error.h"
#include "win32_help.h"

TEST(WinHelp, RequestsAreRecordedInOrderAndOnlyQuittingMayNameNoFile) {
  plat::clear_help_requests();
  HWND window = reinterpret_cast<HWND>(uintptr_t{0x1234});
  EXPECT_TRUE(WinHelpA(window, "Brisal.hlp", HELP_CONTEXT, 42));
  EXPECT_TRUE(WinHelpA(window, nullptr, HELP_QUIT, 0));
  // The error is zeroed first, so the code read after the refusal can only come from this call.
  SetLastError(0);
  EXPECT_FALSE(WinHelpA(window, "", HELP_FINDER, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  auto requests = plat::help_requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].window, window);
  EXPECT_EQ(requests[0].file, "Brisal.hlp");
  EXPECT_EQ(requests[0].command, HELP_CONTEXT);
  EXPECT_EQ(requests[0].data, 42u);
  EXPECT_EQ(requests[1].command, HELP_QUIT);
  EXPECT_EQ(requests[1].file, "");
  plat::clear_help_requests();
  EXPECT_TRUE(plat::help_requests().empty());
}

// The window layer on an X server of its own that goes away while a message box waits: nobody
// can answer any more, so the box ends by itself and the program can go on to its quit.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "clock.h"
#include "headless/headless_backend.h"
#include "private_x_server.h"
#include "user_session.h"
#include "win32_user.h"
#include "x_server_fixture.h"
#include "x11/x11_backend.h"

namespace {

using namespace std::chrono_literals;

using DisplayLoss = user_test::OnOwnXServer;

TEST_F(DisplayLoss, AMessageBoxEndsByItsCancelOrItsDefaultButton) {
  std::thread ending([&] {
    std::this_thread::sleep_for(300ms);
    server_.stop();
  });
  const int answer = MessageBoxW(nullptr, L"Keep the changes?", L"Brisal", MB_OKCANCEL);
  ending.join();
  EXPECT_EQ(answer, IDCANCEL);
  EXPECT_EQ(GetSystemMetrics(SM_SHUTTINGDOWN), 1);
  // A box without Cancel ends by its default button.
  EXPECT_EQ(MessageBoxW(nullptr, L"Replace the file?", L"Brisal", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

}  // namespace

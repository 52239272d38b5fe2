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
#include "x11/x11_backend.h"

namespace {

using namespace std::chrono_literals;

class DisplayLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << server_.why();
    plat::reset_window_layer();
    plat::Clock::instance().set_virtual(false);
    auto backend = plat::x11::make_x11_backend(server_.display().c_str());
    ASSERT_TRUE(backend);
    plat::set_backend(std::move(backend));
    plat::attached_backend();
  }
  void TearDown() override {
    plat::reset_window_layer();
    plat::set_backend(std::make_unique<plat::headless::HeadlessBackend>());
  }
  plat::test::PrivateXServer server_;
};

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

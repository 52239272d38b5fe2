// The window layer on an X server of the test's own: each test starts with a fresh layer over
// the X11 backend on that server, real time, and ends back on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "clock.h"
#include "headless/headless_backend.h"
#include "private_x_server.h"
#include "user_session.h"
#include "win32_user.h"
#include "x11/x11_backend.h"

namespace user_test {

class OnOwnXServer : public ::testing::Test {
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

}  // namespace user_test

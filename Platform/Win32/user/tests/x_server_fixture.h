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

// A visible tab-stop control added to a dialog template, in dialog units.
inline void add_dialog_item(DLGTEMPLATE& t, const wchar_t* cls, uint32_t id, uint32_t style, int16_t x, int16_t y,
                            int16_t cx, int16_t cy) {
  DLGTEMPLATE::Item i;
  i.window_class = cls;
  i.id = id;
  i.style = WS_VISIBLE | WS_TABSTOP | style;
  i.x = x, i.y = y, i.cx = cx, i.cy = cy;
  t.items.push_back(i);
}

}  // namespace user_test

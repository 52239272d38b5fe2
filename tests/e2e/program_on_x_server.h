// A whole-program test's program moved from the headless desktop onto the test's own X server,
// with a connection of the test's own to drive the server's pointer and read its screen.
// Include it after every other header (with x_screen.h): Xlib's macros would break them.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "clock.h"
#include "desktop.h"
#include "private_x_server.h"
#include "user_session.h"
#include "x11/x11_backend.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef Status

namespace e2e {

// Empty when the program now runs on the server and probe is the test's connection; otherwise
// why the test cannot run there (a server that does not answer is also reported as a failure).
inline std::string move_program_to_x_server(std::unique_ptr<plat::test::Desktop>& desktop,
                                            plat::test::PrivateXServer& server, Display*& probe) {
  if (!server.running()) return server.why();
  probe = XOpenDisplay(server.display().c_str());
  if (!probe) {
    ADD_FAILURE() << "the test's X server does not answer";
    return "no connection to the test's X server";
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(probe, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(probe);
    probe = nullptr;
    return "the X server has no XTEST extension";
  }
  desktop.reset();
  plat::reset_window_layer();
  plat::Clock::instance().set_virtual(false);
  auto backend = plat::x11::make_x11_backend(server.display().c_str());
  if (!backend) {
    ADD_FAILURE() << "no X11 backend on the test's X server";
    return "no X11 backend";
  }
  plat::set_backend(std::move(backend));
  plat::attached_backend();
  return {};
}

}  // namespace e2e

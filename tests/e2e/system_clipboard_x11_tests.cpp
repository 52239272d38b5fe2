// Text through the system clipboard with the program on the X11 backend, on an X server of the
// test's own: what the text tool copies another program pastes, and what another program copies
// the text tool pastes, its length known to the Edit menu beforehand. The text tool's text is in
// the program's code page (Windows-1252), the other program's in UTF-8.
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "app/frame/run_loop.h"
#include "private_x_server.h"
#include "program_run.h"
#include "selection/clipboard/clipboard_text.h"
#include "tbx_memory.h"
#include "user_session.h"

// Xlib last: its macros would break the headers above.
#include "program_on_x_server.h"

#include <X11/Xatom.h>

namespace {

using e2e::ProgramRun;
using e2e::Ticker;

// Another program on the display, in a thread of its own with a connection of its own, so that
// it waits for the program's answers while the program's loop runs.
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& display) : display_(display) {}
  ~OtherProgram() { stop(); }

  // Asks for the clipboard's text; done() turns true once it came (or did not).
  void paste() {
    worker_ = std::thread([this] {
      Display* dpy = XOpenDisplay(display_.c_str());
      if (!dpy) return finish();
      const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
      const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
      const Atom property = XInternAtom(dpy, "OTHER_PASTE", False);
      XConvertSelection(dpy, clipboard, utf8, property, w, CurrentTime);
      XFlush(dpy);
      for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
           std::chrono::steady_clock::now() < until && !stopping_;) {
        if (!XPending(dpy)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != SelectionNotify) continue;
        if (ev.xselection.property == 0) break;
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* bytes = nullptr;
        if (XGetWindowProperty(dpy, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after,
                               &bytes) == Success &&
            bytes) {
          text_.assign(reinterpret_cast<const char*>(bytes), n);
          XFree(bytes);
        }
        break;
      }
      XCloseDisplay(dpy);
      finish();
    });
  }

  // Takes the clipboard with the text and answers every request for it until stopped.
  void copy(const std::string& text) {
    text_ = text;
    worker_ = std::thread([this] {
      Display* dpy = XOpenDisplay(display_.c_str());
      if (!dpy) return finish();
      const Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
      const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False), utf8 = XInternAtom(dpy, "UTF8_STRING", False);
      const Atom targets = XInternAtom(dpy, "TARGETS", False);
      XSetSelectionOwner(dpy, clipboard, w, CurrentTime);
      XFlush(dpy);
      done_ = true;
      while (!stopping_) {
        if (!XPending(dpy)) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type != SelectionRequest) continue;
        XSelectionRequestEvent& r = ev.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.property = r.property;
        reply.time = r.time;
        if (r.target == targets) {
          long list[3] = {static_cast<long>(targets), static_cast<long>(utf8), static_cast<long>(XA_STRING)};
          XChangeProperty(dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(list), 3);
        } else if (r.target == utf8 || r.target == XA_STRING) {
          XChangeProperty(dpy, r.requestor, r.property, r.target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
        } else {
          reply.property = 0;
        }
        XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(dpy);
      }
      XCloseDisplay(dpy);
    });
  }

  bool done() const { return done_; }
  // What the paste received (read once done).
  const std::string& text() const { return text_; }
  void stop() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
    stopping_ = false;
    done_ = false;
  }

 private:
  void finish() { done_ = true; }
  std::string display_;
  std::thread worker_;
  std::atomic<bool> done_{false}, stopping_{false};
  std::string text_;
};

class SystemClipboardX11 : public ProgramRun {};

// The other program's text in the code page: a character the page lacks becomes '?'.
constexpr const char* kPastedHere = "Words of caf\xE9 \x80 ?";

TEST_F(SystemClipboardX11, TextGoesToAnotherProgramAndComesBackFromIt) {
  plat::test::PrivateXServer server;
  Display* probe = nullptr;
  if (const std::string why = e2e::move_program_to_x_server(desktop, server, probe); !why.empty()) GTEST_SKIP() << why;

  OtherProgram other(server.display());
  int step = 0, waited = 0;
  bool put = false;
  std::string pasted_there, pasted_here;
  int32_t length_here = 0;
  Ticker::start(250, [&] {
    HWND main = main_window();
    if (!main) return;
    switch (step) {
      case 0:
        ++step;
        return;
      case 1:
        put = put_text_on_system_clipboard("Painted caf\xE9 \x80");
        other.paste();
        ++step;
        return;
      case 2:
        // The program answers the request in its loop while the other program waits.
        if (!other.done() && ++waited < 200) return;
        pasted_there = other.text();
        other.stop();
        other.copy("Words of caf\xC3\xA9 \xE2\x82\xAC \xC4\x81");
        waited = 0;
        ++step;
        return;
      case 3: {
        // The program hears of the new owner and fetches what it offers.
        if (TbxHandle text = get_text_from_system_clipboard()) {
          pasted_here = *text;
          tbx_free_handle(text);
        }
        if (pasted_here != kPastedHere && ++waited < 200) return;
        length_here = system_clipboard_text_length();
        ++step;
        return;
      }
      default:
        step = 99;
        other.stop();
        Ticker::stop();
        PostMessageA(main, WM_CLOSE, 0, 0);
        return;
    }
  });
  run_afresh();
  other.stop();
  XCloseDisplay(probe);
  ASSERT_GE(step, 99);
  EXPECT_TRUE(put);
  EXPECT_EQ(pasted_there, "Painted caf\xC3\xA9 \xE2\x82\xAC");
  EXPECT_EQ(pasted_here, kPastedHere);
  EXPECT_EQ(length_here, static_cast<int32_t>(std::strlen(kPastedHere)));
}

}  // namespace

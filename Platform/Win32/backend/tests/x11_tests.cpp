#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <cstdlib>
#include <string>
#include <thread>

#include "clipboard_formats.h"
#include "clock.h"
#include "input_codes.h"
#include "private_x_server.h"
#include "recording_events.h"
#include "x11/clipboard_convert.h"
#include "x11/pen_translate.h"
#include "x11/write_watch.h"
#include "x11/x11_backend.h"

// Xlib last: its macros (None, Bool, CursorShape) would break the headers above.
#include <sys/socket.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#undef None
#undef Bool
#undef CursorShape

namespace plat::x11 {
namespace {

using ::testing::DoubleNear;
using testing_support::RecordingEvents;

// The shared test display's server starts afresh when its last client goes, and for that moment
// it drops every connection it is given: a test opening the display just after the test before
// closed its own would find it gone. One connection held for the whole process keeps the server
// up between tests; it is left to the process's end, so that no round of a repeated run closes it.
class SharedDisplayHold : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* display = std::getenv("BRISAL_X11_TEST_DISPLAY");
    if (!display || !*display) return;
    // The process before may have been the last client: wait out that start afresh.
    for (int tries = 0; !held_ && tries < 50; ++tries) {
      held_ = XOpenDisplay(display);
      if (!held_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

 private:
  Display* held_ = nullptr;
};

const auto* const g_shared_display_hold = ::testing::AddGlobalTestEnvironment(new SharedDisplayHold);

// A pen as a typical driver describes it: pressure 0..65535 on valuator 2, tilt in degrees on 3
// and 4, the airbrush wheel 0..1023 on 5.
PenDevice stylus() {
  PenDevice d;
  d.pressure = PenAxis{2, 0, 65535};
  d.tilt_x = PenAxis{3, -64, 63};
  d.tilt_y = PenAxis{4, -64, 63};
  d.wheel = PenAxis{5, 0, 1023};
  return d;
}

PenSample sample(PenSample::Type type, std::map<int, double> valuators, int button = 0) {
  PenSample s;
  s.type = type;
  s.root_x = 100.25;
  s.root_y = 50.75;
  s.valuators = std::move(valuators);
  s.button = button;
  s.time = 77;
  return s;
}

TEST(PenTranslation, FirstPacketBringsTheDeviceIntoProximity) {
  PenState state;
  auto out = translate_pen_sample(stylus(), state, sample(PenSample::Type::Motion, {{2, 32767.5}}));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, TabletEvent::Type::ProximityIn);
  EXPECT_EQ(out[1].type, TabletEvent::Type::Packet);
  EXPECT_DOUBLE_EQ(out[1].x, 100.25);
  EXPECT_DOUBLE_EQ(out[1].y, 50.75);
  EXPECT_THAT(out[1].pressure, DoubleNear(0.5, 1e-9));
  EXPECT_EQ(out[1].time, 77u);
  EXPECT_EQ(translate_pen_sample(stylus(), state, sample(PenSample::Type::Motion, {})).size(), 1u);
}

struct AxisCase {
  const char* name;
  std::map<int, double> valuators;
  double pressure, tilt_x, tilt_y, bearing, wheel;
};

void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class PenAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(PenAxes, ScaledToTabletUnits) {
  PenState state;
  state.in_proximity = true;
  auto out = translate_pen_sample(stylus(), state, sample(PenSample::Type::Motion, GetParam().valuators));
  ASSERT_EQ(out.size(), 1u);
  const TabletEvent& e = out[0];
  EXPECT_THAT(e.pressure, DoubleNear(GetParam().pressure, 1e-6));
  EXPECT_THAT(e.tilt_x, DoubleNear(GetParam().tilt_x, 1e-6));
  EXPECT_THAT(e.tilt_y, DoubleNear(GetParam().tilt_y, 1e-6));
  EXPECT_THAT(e.bearing, DoubleNear(GetParam().bearing, 1e-6));
  EXPECT_THAT(e.wheel, DoubleNear(GetParam().wheel, 1e-3));
}

INSTANTIATE_TEST_SUITE_P(
    X11, PenAxes,
    ::testing::Values(AxisCase{"FullPressure", {{2, 65535}}, 1, 0, 0, 0, 0},
                      AxisCase{"PressureClamped", {{2, 70000}}, 1, 0, 0, 0, 0},
                      AxisCase{"LeaningRight", {{3, 40}}, 0, 40, 0, 90, 0},
                      AxisCase{"LeaningDown", {{4, 30}}, 0, 0, 30, 180, 0},
                      AxisCase{"LeaningUpLeft", {{3, -20}, {4, -20}}, 0, -20, -20, 315, 0},
                      AxisCase{"WheelHalfway", {{5, 511.5}}, 0, 0, 0, 0, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PenTranslation, AxesKeepTheirLastValuesAndButtonsTrack) {
  PenState state;
  translate_pen_sample(stylus(), state, sample(PenSample::Type::Motion, {{2, 65535}, {3, 10}}));
  auto press = translate_pen_sample(stylus(), state, sample(PenSample::Type::Press, {}, 1));
  ASSERT_EQ(press.size(), 1u);
  EXPECT_EQ(press[0].buttons, 1u);
  EXPECT_DOUBLE_EQ(press[0].pressure, 1.0);
  EXPECT_DOUBLE_EQ(press[0].tilt_x, 10.0);
  auto barrel = translate_pen_sample(stylus(), state, sample(PenSample::Type::Press, {}, 2));
  EXPECT_EQ(barrel[0].buttons, 3u);
  auto release = translate_pen_sample(stylus(), state, sample(PenSample::Type::Release, {}, 1));
  EXPECT_EQ(release[0].buttons, 2u);
}

// An axis at its low end is still an axis: the packet tells which ones the pen has, whatever
// they read.
TEST(PenTranslation, ThePacketSaysWhichAxesThePenHas) {
  PenState state;
  state.in_proximity = true;
  auto full = translate_pen_sample(stylus(), state, sample(PenSample::Type::Motion, {{5, 0}}));
  ASSERT_EQ(full.size(), 1u);
  EXPECT_TRUE(full[0].has_tilt);
  EXPECT_TRUE(full[0].has_wheel);
  EXPECT_DOUBLE_EQ(full[0].wheel, 0);
  EXPECT_FALSE(full[0].has_rotation);

  PenDevice plain;
  plain.pressure = PenAxis{2, 0, 2047};
  plain.rotation = PenAxis{6, 0, 359};
  PenState plain_state;
  auto out = translate_pen_sample(plain, plain_state, sample(PenSample::Type::Motion, {{2, 100}}));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FALSE(out[1].has_tilt);
  EXPECT_FALSE(out[1].has_wheel);
  EXPECT_TRUE(out[1].has_rotation);
}

TEST(PenTranslation, ProximityOutOnceAndKindFromName) {
  PenDevice eraser = stylus();
  eraser.kind = pen_kind_from_name("Wacom Intuos Pro M Pen eraser");
  EXPECT_EQ(eraser.kind, PenKind::Eraser);
  EXPECT_EQ(pen_kind_from_name("Wacom Intuos Pro M Pen stylus"), PenKind::Pen);
  EXPECT_EQ(pen_kind_from_name("Tablet Cursor"), PenKind::Puck);
  PenState state;
  auto in = translate_pen_sample(eraser, state, sample(PenSample::Type::ProximityIn, {}));
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].type, TabletEvent::Type::ProximityIn);
  EXPECT_EQ(in[0].kind, PenKind::Eraser);
  auto out = translate_pen_sample(eraser, state, sample(PenSample::Type::ProximityOut, {}));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, TabletEvent::Type::ProximityOut);
  EXPECT_TRUE(translate_pen_sample(eraser, state, sample(PenSample::Type::ProximityOut, {})).empty());
}

TEST(PenTranslation, NoPressureAxisMeansTipOnOrOff) {
  PenDevice puck;
  puck.kind = PenKind::Puck;
  PenState state;
  auto up = translate_pen_sample(puck, state, sample(PenSample::Type::Motion, {}));
  EXPECT_DOUBLE_EQ(up.back().pressure, 0.0);
  auto down = translate_pen_sample(puck, state, sample(PenSample::Type::Press, {}, 1));
  EXPECT_DOUBLE_EQ(down.back().pressure, 1.0);
}

// ---- clipboard and drops ----

TEST(ClipboardConvert, TextBothWays) {
  ClipboardData data;
  set_clipboard_text(data, "caf\xC3\xA9 \xE2\x82\xAC");  // café €
  ASSERT_EQ(data.count(CF_UNICODETEXT), 1u);
  EXPECT_EQ(data[CF_UNICODETEXT].size(), 6u * 2 + 2);  // terminated UTF-16LE
  EXPECT_EQ(data[CF_TEXT].back(), 0);
  EXPECT_EQ(clipboard_text_utf8(data), "caf\xC3\xA9 \xE2\x82\xAC");
  data.erase(CF_UNICODETEXT);
  EXPECT_EQ(clipboard_text_utf8(data), "caf\xC3\xA9 \xE2\x82\xAC");  // from the ANSI page
  EXPECT_FALSE(clipboard_text_utf8({}));
}

std::vector<uint8_t> tiny_dib() {
  // 2x1, 24 bits, bottom-up: a red and a blue pixel, each row padded to 8 bytes.
  std::vector<uint8_t> dib(40 + 8, 0);
  dib[0] = 40;
  dib[4] = 2;
  dib[8] = 1;
  dib[12] = 1;
  dib[14] = 24;
  dib[40 + 2] = 0xFF;  // red (B, G, R)
  dib[40 + 3] = 0xFF;  // blue
  return dib;
}

TEST(ClipboardConvert, BitmapsThroughBmpAndPng) {
  auto file = dib_to_bmp_file(tiny_dib());
  ASSERT_TRUE(file);
  EXPECT_EQ((*file)[0], 'B');
  EXPECT_EQ((*file)[10], 54);  // pixels after both headers
  EXPECT_EQ(bmp_file_to_dib(*file), tiny_dib());

  auto png = dib_to_png(tiny_dib());
  ASSERT_TRUE(png);
  auto back = png_to_dib(*png);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 40u + 8);
  EXPECT_EQ((*back)[14], 32);
  EXPECT_EQ((*back)[40 + 2], 0xFF);  // red pixel: B G R A
  EXPECT_EQ((*back)[40 + 0], 0x00);
  EXPECT_EQ((*back)[40 + 4], 0xFF);  // blue pixel

  std::vector<uint8_t> truncated = tiny_dib();
  truncated.resize(20);
  EXPECT_FALSE(dib_to_bmp_file(truncated));
  EXPECT_FALSE(png_to_dib({1, 2, 3}));
}

// Another program's transparent picture comes in as it shows on white paper: a program that reads
// the bitmap's colours alone would otherwise see black wherever the picture was clear.
TEST(ClipboardConvert, ATransparentPngComesInOverWhite) {
  // B G R A: clear black, red at half cover, opaque blue.
  const uint8_t pixels[] = {0, 0, 0, 0, 0, 0, 0xFF, 0x80, 0xFF, 0, 0, 0xFF};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 1;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, nullptr));
  std::vector<uint8_t> png(size);
  ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, nullptr));
  auto dib = png_to_dib(png);
  ASSERT_TRUE(dib);
  ASSERT_EQ(dib->size(), 40u + 12);
  const std::vector<uint8_t> seen(dib->begin() + 40, dib->end());
  EXPECT_EQ(seen, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF}));
}

// The owner's answer to a selection request whose property it has filled.
void tell_requestor(Display* dpy, const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.property = r.property;
  reply.time = r.time;
  XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy);
}

// A 32-bit bottom-up DIB of w x h pixels of noise, which no compressor shrinks much.
std::vector<uint8_t> noisy_dib(int w, int h) {
  std::vector<uint8_t> dib(40 + static_cast<size_t>(w) * h * 4, 0);
  dib[0] = 40;
  for (int i = 0; i < 4; ++i) {
    dib[4 + i] = static_cast<uint8_t>(w >> (8 * i));
    dib[8 + i] = static_cast<uint8_t>(h >> (8 * i));
  }
  dib[12] = 1;
  dib[14] = 32;
  uint32_t seed = 12345;
  for (size_t i = 40; i < dib.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    dib[i] = (i - 40) % 4 == 3 ? 0xFF : static_cast<uint8_t>(seed >> 16);
  }
  return dib;
}

// The colours of a 32-bit DIB, alpha left out, so that two encodings can be compared.
std::vector<uint8_t> dib_colours(const std::vector<uint8_t>& dib) {
  std::vector<uint8_t> out;
  for (size_t i = 40; i + 3 < dib.size(); i += 4) out.insert(out.end(), dib.begin() + i, dib.begin() + i + 3);
  return out;
}

// Another program on the display: a window of its own, taking and giving the clipboard the way
// toolkits do, large data in increments.
class OtherClient {
 public:
  explicit OtherClient(const char* display) : dpy(XOpenDisplay(display)) {
    if (!dpy) return;
    window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(dpy, window, PropertyChangeMask);
    clipboard = XInternAtom(dpy, "CLIPBOARD", False);
    png = XInternAtom(dpy, "image/png", False);
    targets = XInternAtom(dpy, "TARGETS", False);
    incr = XInternAtom(dpy, "INCR", False);
    property = XInternAtom(dpy, "OTHER_PASTE", False);
  }
  ~OtherClient() {
    if (dpy) XCloseDisplay(dpy);
  }

  // Asks for the clipboard as PNG and collects it (whole or in increments) while `pump` runs
  // the program's side; the bytes, and whether they came in increments.
  std::optional<std::vector<uint8_t>> paste_png(const std::function<void()>& pump, bool* incremental) {
    return paste(png, pump, incremental);
  }
  // The same for any target; `type` gets the type the owner gave the data.
  std::optional<std::vector<uint8_t>> paste(Atom target, const std::function<void()>& pump, bool* incremental,
                                            Atom* given = nullptr) {
    Atom ignored = 0;
    if (!given) given = &ignored;
    XConvertSelection(dpy, clipboard, target, property, window, CurrentTime);
    XFlush(dpy);
    std::vector<uint8_t> got;
    bool receiving = false;
    // Bounded by time, not turns: on a loaded machine a turn can take far longer than its wait.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until;) {
      pump();
      while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == SelectionNotify) {
          if (ev.xselection.property == 0) return std::nullopt;
          auto bytes = read(given);
          if (*given == incr) {
            receiving = *incremental = true;
            continue;
          }
          return bytes;
        }
        if (ev.type == PropertyNotify && receiving && ev.xproperty.atom == property &&
            ev.xproperty.state == PropertyNewValue) {
          auto bytes = read(given);
          if (!bytes) return std::nullopt;
          if (bytes->empty()) return got;
          got.insert(got.end(), bytes->begin(), bytes->end());
        }
      }
    }
    return std::nullopt;
  }

  // Takes the clipboard with the PNG and answers requests (in increments of `step` bytes when
  // it is larger) while `pump` runs the program's side, until `done` says so.
  void copy_png(const std::vector<uint8_t>& data, size_t step, const std::function<void()>& pump,
                const std::function<bool()>& done) {
    if (XGetSelectionOwner(dpy, clipboard) != window) XSetSelectionOwner(dpy, clipboard, window, CurrentTime);
    XFlush(dpy);
    Window requestor = 0;
    Atom requested = 0;
    size_t sent = 0;
    bool sending = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until && !done();) {
      pump();
      while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == SelectionRequest) {
          XSelectionRequestEvent& r = ev.xselectionrequest;
          if (r.target == targets) {
            long list[2] = {static_cast<long>(targets), static_cast<long>(png)};
            XChangeProperty(dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list), 2);
          } else if (data.size() > step) {
            XSelectInput(dpy, r.requestor, PropertyChangeMask);
            long size = static_cast<long>(data.size());
            XChangeProperty(dpy, r.requestor, r.property, incr, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
            requestor = r.requestor;
            requested = r.property;
            sending = true;
            sent = 0;
          } else {
            XChangeProperty(dpy, r.requestor, r.property, png, 8, PropModeReplace, data.data(),
                            static_cast<int>(data.size()));
          }
          tell_requestor(dpy, r);
        } else if (ev.type == PropertyNotify && sending && ev.xproperty.window == requestor &&
                   ev.xproperty.atom == requested && ev.xproperty.state == PropertyDelete) {
          const size_t n = std::min(step, data.size() - sent);
          XChangeProperty(dpy, requestor, requested, png, 8, PropModeReplace, data.data() + sent, static_cast<int>(n));
          sent += n;
          if (n == 0) sending = false;
          XFlush(dpy);
        }
      }
    }
  }

  Display* dpy = nullptr;
  Window window = 0;
  Atom clipboard = 0, png = 0, targets = 0, incr = 0, property = 0;

 private:
  std::optional<std::vector<uint8_t>> read(Atom* type) {
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* bytes = nullptr;
    if (XGetWindowProperty(dpy, window, property, 0, 1 << 26, True, AnyPropertyType, type, &format, &n, &after,
                           &bytes) != Success)
      return std::nullopt;
    std::vector<uint8_t> out;
    if (bytes) {
      out.assign(bytes, bytes + n * (format == 32 ? sizeof(long) : static_cast<size_t>(format / 8)));
      XFree(bytes);
    }
    return out;
  }
};

// The clipboard between the program and another program, on a server of the test's own: on a
// shared display any other program that takes the clipboard meanwhile would take it from under
// the test. The other program is there from the start (and, held for the whole test, keeps the
// server from starting afresh when the program's last connection goes); the program's backend
// comes when the test opens it, as some cases need the clipboard taken before the start.
class X11Clipboard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.running()) GTEST_SKIP() << server_.why();
    Clock::instance().set_virtual(false);
    other_ = std::make_unique<OtherClient>(display());
    ASSERT_NE(other_->dpy, nullptr);
  }
  const char* display() const { return server_.display().c_str(); }
  // The program's backend on the server, its events recorded.
  void open_backend(uint64_t write_deadline_ms = kX11WriteDeadlineMs) {
    backend_ = make_x11_backend(display(), write_deadline_ms);
    ASSERT_TRUE(backend_);
    backend_->set_events(&events_);
  }
  // The program's side takes its turn while the other program waits for an answer.
  std::function<void()> pump() {
    return [this] { backend_->wait(2); };
  }

  test::PrivateXServer server_;
  std::unique_ptr<OtherClient> other_;
  RecordingEvents events_;
  std::unique_ptr<Backend> backend_;
};

TEST_F(X11Clipboard, PicturesReachAnotherProgramAndComeBackWholeAndInIncrements) {
  ASSERT_NO_FATAL_FAILURE(open_backend());
  OtherClient& other = *other_;
  Backend* backend = backend_.get();
  RecordingEvents& events = events_;
  const auto pump = this->pump();

  struct Case {
    int w, h;
    bool incremental;
  };
  for (const Case& k : {Case{8, 4, false}, Case{400, 300, true}}) {
    // Our copy pasted there.
    const std::vector<uint8_t> dib = noisy_dib(k.w, k.h);
    backend->publish_clipboard({{CF_DIB, dib}});
    bool incremental = false;
    auto png = other.paste_png(pump, &incremental);
    ASSERT_TRUE(png) << k.w;
    EXPECT_EQ(incremental, k.incremental) << k.w;
    auto pasted = png_to_dib(*png);
    ASSERT_TRUE(pasted) << k.w;
    EXPECT_EQ(dib_colours(*pasted), dib_colours(dib)) << k.w;

    // Its copy pasted here, the large one given in small increments.
    const size_t before = events.clipboards.size();
    const std::vector<uint8_t> theirs = *dib_to_png(noisy_dib(k.h, k.w));
    other.copy_png(theirs, 64 * 1024, pump, [&] { return events.clipboards.size() > before; });
    ASSERT_GT(events.clipboards.size(), before) << k.w;
    const auto& got = events.clipboards.back();
    ASSERT_EQ(got.count(CF_DIB), 1u) << k.w;
    EXPECT_EQ(dib_colours(got.at(CF_DIB)), dib_colours(*png_to_dib(theirs))) << k.w;
  }
}

// Text asked for by each name other programs use: TEXT comes as Latin-1 while that holds the
// text and as UTF-8 once it does not, so that no character is lost.
TEST_F(X11Clipboard, TextIsGivenUnderEveryTextTarget) {
  ASSERT_NO_FATAL_FAILURE(open_backend());
  OtherClient& other = *other_;
  Backend* backend = backend_.get();
  const Atom utf8 = XInternAtom(other.dpy, "UTF8_STRING", False), text = XInternAtom(other.dpy, "TEXT", False);
  struct Case {
    std::string words;
    Atom target, type;
    std::string given;
  };
  const std::string latin = "caf\xC3\xA9", euro = "caf\xC3\xA9 \xE2\x82\xAC";
  for (const Case& c : {Case{latin, text, XA_STRING, "caf\xE9"}, Case{euro, text, utf8, euro},
                        Case{euro, utf8, utf8, euro}, Case{euro, XA_STRING, XA_STRING, "caf\xE9 ?"}}) {
    ClipboardData data;
    set_clipboard_text(data, c.words);
    backend->publish_clipboard(data);
    bool incremental = false;
    Atom type = 0;
    auto got = other.paste(c.target, pump(), &incremental, &type);
    ASSERT_TRUE(got) << c.given;
    EXPECT_EQ(std::string(got->begin(), got->end()), c.given);
    EXPECT_EQ(type, c.type) << c.given;
  }
  bool incremental = false;
  auto targets = other.paste(other.targets, pump(), &incremental);
  ASSERT_TRUE(targets);
  const auto* atoms = reinterpret_cast<const long*>(targets->data());
  EXPECT_THAT(std::vector<long>(atoms, atoms + targets->size() / sizeof(long)), ::testing::Contains(long(text)));
}

// The program's end: a clipboard manager keeps what was copied last, a large picture taken in
// increments; without one the end does not wait.
TEST_F(X11Clipboard, AtTheEndAClipboardManagerIsHandedTheContents) {
  const char* display = this->display();
  const std::vector<uint8_t> dib = noisy_dib(400, 300);
  Display* probe = other_->dpy;

  auto alone = make_x11_backend(display);
  ASSERT_TRUE(alone);
  alone->publish_clipboard({{CF_DIB, dib}});
  alone.reset();
  // Nobody kept it: the clipboard ended with its owner.
  EXPECT_EQ(XGetSelectionOwner(probe, XInternAtom(probe, "CLIPBOARD", False)), 0u);

  auto backend = make_x11_backend(display);
  ASSERT_TRUE(backend);
  ClipboardData data{{CF_DIB, dib}};
  set_clipboard_text(data, "caf\xC3\xA9");
  backend->publish_clipboard(data);
  std::atomic<bool> managing{false};
  std::vector<long> asked;
  std::optional<std::vector<uint8_t>> kept;
  bool incremental = false, told = false;
  std::thread manager([&] {
    OtherClient m(display);
    if (!m.dpy) return;
    const Atom selection = XInternAtom(m.dpy, "CLIPBOARD_MANAGER", False);
    const Atom save = XInternAtom(m.dpy, "SAVE_TARGETS", False);
    XSetSelectionOwner(m.dpy, selection, m.window, CurrentTime);
    XFlush(m.dpy);
    managing = true;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until;) {
      XEvent ev;
      if (!XPending(m.dpy)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      XNextEvent(m.dpy, &ev);
      if (ev.type != SelectionRequest || ev.xselectionrequest.target != save) continue;
      XSelectionRequestEvent r = ev.xselectionrequest;
      Atom type = 0;
      int format = 0;
      unsigned long n = 0, after = 0;
      unsigned char* bytes = nullptr;
      if (XGetWindowProperty(m.dpy, r.requestor, r.property, 0, 1024, False, XA_ATOM, &type, &format, &n, &after,
                             &bytes) == Success && bytes) {
        asked.assign(reinterpret_cast<long*>(bytes), reinterpret_cast<long*>(bytes) + n);
        XFree(bytes);
      }
      kept = m.paste_png([] {}, &incremental);
      XSetSelectionOwner(m.dpy, m.clipboard, m.window, CurrentTime);
      tell_requestor(m.dpy, r);
      told = true;
      return;
    }
  });
  while (!managing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  backend.reset();
  manager.join();
  EXPECT_TRUE(told);
  EXPECT_THAT(asked, ::testing::Contains(long(XInternAtom(probe, "image/png", False))));
  EXPECT_THAT(asked, ::testing::Contains(long(XInternAtom(probe, "UTF8_STRING", False))));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(incremental);
  auto pasted = png_to_dib(*kept);
  ASSERT_TRUE(pasted);
  EXPECT_EQ(dib_colours(*pasted), dib_colours(dib));
}

// A server that stops reading while the program copies, or while its end asks a clipboard manager
// to keep the copy, is given up at the write deadline: neither waits on the server for ever.
TEST_F(X11Clipboard, AServerThatStopsReadingHoldsNeitherACopyNorTheEndPastTheWriteDeadline) {
  constexpr uint64_t kDeadline = 300;
  const Atom manager = XInternAtom(other_->dpy, "CLIPBOARD_MANAGER", False);
  XSetSelectionOwner(other_->dpy, manager, other_->window, CurrentTime);
  XSync(other_->dpy, False);
  ClipboardData words;
  set_clipboard_text(words, "caf\xC3\xA9");
  struct Case {
    const char* what;
    bool copied_before;  // the copy is made while the server still reads
    std::function<void(std::unique_ptr<Backend>&)> step;
  };
  const Case cases[] = {
      {"a copy", false, [&](std::unique_ptr<Backend>& b) { b->publish_clipboard(words); }},
      {"the end", true, [](std::unique_ptr<Backend>& b) { b.reset(); }},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(open_backend(kDeadline));
    if (c.copied_before) {
      backend_->publish_clipboard(words);
      backend_->wait(20);
    }
    server_.pause();
    testing::internal::CaptureStderr();
    std::atomic<bool> done{false};
    const auto start = std::chrono::steady_clock::now();
    std::thread program([&] {
      c.step(backend_);
      done = true;
    });
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(20 * kDeadline))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // A step the deadline did not end goes on once the server reads again.
    server_.resume();
    program.join();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(done) << c.what;
    EXPECT_GE(took.count(), static_cast<long>(kDeadline)) << c.what;
    EXPECT_LT(took.count(), static_cast<long>(20 * kDeadline)) << c.what;
    EXPECT_THAT(said, ::testing::HasSubstr("took nothing the program wrote for 300 ms")) << c.what;
    if (backend_) {
      EXPECT_TRUE(backend_->display_lost()) << c.what;
    }
    backend_.reset();
  }
}

// What another program copied before the program started is there to paste; an owner that
// stops in the middle of its increments does not keep the next owner's copy out.
TEST_F(X11Clipboard, TakesTheClipboardFoundAtTheStartAndGetsOverAnUnfinishedTransfer) {
  const char* display = this->display();
  OtherClient& other = *other_;
  RecordingEvents& events = events_;
  const std::vector<uint8_t> first = *dib_to_png(noisy_dib(4, 3));
  XSetSelectionOwner(other.dpy, other.clipboard, other.window, CurrentTime);
  XFlush(other.dpy);
  ASSERT_NO_FATAL_FAILURE(open_backend());
  const auto pump = this->pump();
  other.copy_png(first, 64 * 1024, pump, [&] { return !events.clipboards.empty(); });
  ASSERT_EQ(events.clipboards.size(), 1u);
  EXPECT_EQ(events.clipboards[0].count(CF_DIB), 1u);

  // An owner announces increments and then goes away without giving them.
  {
    OtherClient quitter(display);
    ASSERT_NE(quitter.dpy, nullptr);
    XSetSelectionOwner(quitter.dpy, quitter.clipboard, quitter.window, CurrentTime);
    XFlush(quitter.dpy);
    bool announced = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !announced && std::chrono::steady_clock::now() < until;) {
      pump();
      while (XPending(quitter.dpy)) {
        XEvent ev;
        XNextEvent(quitter.dpy, &ev);
        if (ev.type != SelectionRequest) continue;
        XSelectionRequestEvent& r = ev.xselectionrequest;
        if (r.target == quitter.targets) {
          long list[2] = {static_cast<long>(quitter.targets), static_cast<long>(quitter.png)};
          XChangeProperty(quitter.dpy, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(list), 2);
        } else {
          long size = 1 << 20;
          XChangeProperty(quitter.dpy, r.requestor, r.property, quitter.incr, 32, PropModeReplace,
                          reinterpret_cast<unsigned char*>(&size), 1);
          announced = true;
        }
        tell_requestor(quitter.dpy, r);
      }
    }
    ASSERT_TRUE(announced);
    for (int i = 0; i < 20; ++i) pump();
  }
  const std::vector<uint8_t> second = *dib_to_png(noisy_dib(5, 2));
  other.copy_png(second, 64 * 1024, pump, [&] { return events.clipboards.size() > 1; });
  ASSERT_EQ(events.clipboards.size(), 2u);
  ASSERT_EQ(events.clipboards[1].count(CF_DIB), 1u);
  EXPECT_EQ(dib_colours(events.clipboards[1].at(CF_DIB)), dib_colours(*png_to_dib(second)));
}

TEST(X11Drops, LocalFilesFromUriList) {
  std::string list =
      "# a comment\r\n"
      "file:///home/u/My%20Picture.rif\r\n"
      "file://localhost/tmp/a.rif\r\n"
      "file://otherhost/tmp/b.rif\r\n"
      "http://example.org/c.rif\r\n"
      "file:///tmp/bad%zz.rif\r\n"
      "file:///tmp/nul%00.rif\r\n"
      "file:/tmp/short.rif";
  EXPECT_THAT(paths_from_uri_list(list),
              ::testing::ElementsAre("/home/u/My Picture.rif", "/tmp/a.rif", "/tmp/short.rif"));
}

// ---- one real X server (CI starts Xvfb and names it) ----

// Servers started at the same moment (other test programs of the machine, or these threads, which
// try the same display numbers) each get one of their own: a server that lost the display
// number to another is not taken for its own, or the test would stop and talk to the other's.
TEST(PrivateServers, StartedTogetherEachHaveTheirOwnDisplay) {
  constexpr int kServers = 6;
  std::vector<std::unique_ptr<test::PrivateXServer>> servers(kServers);
  std::vector<std::thread> starting;
  for (auto& server : servers) starting.emplace_back([&server] { server = std::make_unique<test::PrivateXServer>(); });
  for (std::thread& t : starting) t.join();
  if (!servers[0]->running()) GTEST_SKIP() << servers[0]->why();
  std::set<std::string> displays;
  for (const auto& server : servers) {
    ASSERT_TRUE(server->running()) << server->why();
    displays.insert(server->display());
  }
  EXPECT_EQ(displays.size(), static_cast<size_t>(kServers)) << ::testing::PrintToString(displays);
  // Each one answers, and only its own pause stops it.
  servers[0]->pause();
  for (int n = 1; n < kServers; ++n) {
    Display* dpy = XOpenDisplay(servers[n]->display().c_str());
    ASSERT_NE(dpy, nullptr) << servers[n]->display();
    XCloseDisplay(dpy);
  }
  servers[0]->resume();
}

// On a server of its own: on a shared display any other window over ours, or a pointer moved by
// another client, takes the pixels, the click or the keys from under the test. Each answer is
// waited for until it comes (30 s at most): a loaded machine can take seconds to give the server
// and this process their turns.
TEST(X11Smoke, PresentsPixelsAndReceivesClicks) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  const char* display = server.display().c_str();
  Display* probe = XOpenDisplay(display);
  ASSERT_NE(probe, nullptr);
  Clock::instance().set_virtual(false);  // other tests of this program may have left it virtual
  auto backend = make_x11_backend(display);
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);

  RECT rect{40, 30, 140, 110};
  SurfaceId id = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, rect, L"smoke"});
  backend->show_surface(id, true);
  std::vector<uint32_t> pixels(100 * 80, 0xFF20A040);
  PixelView view{pixels.data(), 100, 80, 100};

  // Without a window manager the window maps at once; presenting again after each round covers
  // the time before the map has been processed.
  const auto within = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(30); };
  unsigned long seen = 0;
  for (const auto until = within(); (seen & 0xFFFFFF) != 0x20A040 && std::chrono::steady_clock::now() < until;) {
    backend->present(id, view, {});
    backend->wait(20);
    XImage* img = XGetImage(probe, DefaultRootWindow(probe), 90, 70, 1, 1, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    seen = XGetPixel(img, 0, 0);
    XDestroyImage(img);
  }
  EXPECT_EQ(seen & 0xFFFFFF, 0x20A040u);

  XTestFakeMotionEvent(probe, DefaultScreen(probe), 60, 50, 0);
  XTestFakeButtonEvent(probe, 1, True, 0);
  XTestFakeButtonEvent(probe, 1, False, 0);
  XFlush(probe);
  auto has_up = [&] {
    for (const PointerEvent& p : events.pointer)
      if (p.type == PointerEvent::Type::Up) return true;
    return false;
  };
  for (const auto until = within(); !has_up() && std::chrono::steady_clock::now() < until;) backend->wait(20);
  std::vector<PointerEvent> clicks;
  for (const PointerEvent& p : events.pointer)
    if (p.type != PointerEvent::Type::Move) clicks.push_back(p);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(clicks[0].button, PointerButton::Left);
  EXPECT_EQ(clicks[0].screen.x, 60);
  EXPECT_EQ(clicks[0].screen.y, 50);
  EXPECT_EQ(clicks[1].type, PointerEvent::Type::Up);

  // Two moves a second apart, both read only afterwards (the program was busy): each keeps the
  // time it was made at, not the moment it was read.
  XTestFakeMotionEvent(probe, DefaultScreen(probe), 70, 55, 0);
  XSync(probe, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  XTestFakeMotionEvent(probe, DefaultScreen(probe), 80, 60, 0);
  XSync(probe, False);
  auto move_to = [&](LONG x) -> const PointerEvent* {
    for (const PointerEvent& p : events.pointer)
      if (p.type == PointerEvent::Type::Move && p.screen.x == x) return &p;
    return nullptr;
  };
  for (const auto until = within(); !move_to(80) && std::chrono::steady_clock::now() < until;) backend->wait(20);
  ASSERT_NE(move_to(70), nullptr);
  ASSERT_NE(move_to(80), nullptr);
  EXPECT_GE(move_to(80)->time, move_to(70)->time + 500);
  EXPECT_LE(move_to(80)->time, Clock::instance().now_ms());

  // Without a window manager the keyboard follows the pointer, which is over our window.
  KeyCode a = XKeysymToKeycode(probe, XK_a);
  XTestFakeKeyEvent(probe, a, True, 0);
  XTestFakeKeyEvent(probe, a, False, 0);
  XFlush(probe);
  for (const auto until = within(); events.keys.size() < 2 && std::chrono::steady_clock::now() < until;) backend->wait(20);
  ASSERT_EQ(events.keys.size(), 2u);
  EXPECT_TRUE(events.keys[0].down);
  EXPECT_EQ(events.keys[0].vk, UINT('A'));
  EXPECT_EQ(events.keys[0].ch, L'a');
  EXPECT_FALSE(events.keys[1].down);
  backend->destroy_surface(id);
  XCloseDisplay(probe);
}

// The colour the screen shows at (x, y) once it is `rgb`, or what it still shows after a while.
// Another client's requests reach the server in their own time: the screen is watched, not read
// once.
unsigned long wait_for_screen_colour(Display* probe, int x, int y, unsigned long rgb) {
  unsigned long seen = 0;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       (seen & 0xFFFFFF) != rgb && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XImage* img = XGetImage(probe, DefaultRootWindow(probe), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    seen = XGetPixel(img, 0, 0);
    XDestroyImage(img);
  }
  return seen & 0xFFFFFF;
}

// A window given its picture before it is shown (a start-up screen, shown while the program is
// still starting and reads no events) shows that picture once it is mapped, without waiting for
// the exposure to be handled.
TEST(X11Smoke, AWindowShownAfterItsPictureShowsItWithoutReadingEvents) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Display* probe = XOpenDisplay(server.display().c_str());
  ASSERT_NE(probe, nullptr);
  auto backend = make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  // Layered with a picture of its own, as the start-up screen is: shaped by its opaque pixels.
  SurfaceDesc desc{SurfaceKind::Popup, RECT{40, 30, 140, 110}, L"early"};
  desc.layered = true;
  SurfaceId id = backend->create_surface(desc);
  backend->set_per_pixel_alpha(id, true);
  backend->set_input_shape(id, std::nullopt, true);  // clicks go through it
  std::vector<uint32_t> pixels(100 * 80, 0xFF3060C0);
  const PixelView view{pixels.data(), 100, 80, 100};
  backend->present(id, view, {});
  backend->show_surface(id, true);
  EXPECT_EQ(wait_for_screen_colour(probe, 90, 70, 0x3060C0), 0x3060C0u);
  backend->destroy_surface(id);
  XCloseDisplay(probe);
}

// The program's own top-level window on the server, found by its title.
Window window_titled(Display* probe, const char* title) {
  Window root_back, parent, *kids = nullptr;
  unsigned int n = 0;
  Window found = 0;
  XQueryTree(probe, DefaultRootWindow(probe), &root_back, &parent, &kids, &n);
  for (unsigned int i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(probe, kids[i], &name) && name && std::string(name) == title) found = kids[i];
    if (name) XFree(name);
  }
  if (kids) XFree(kids);
  return found;
}

// Minimised with no window manager the window leaves the screen; mapped again from outside (as
// a window manager does on a task bar click) the program hears it was shown. A window manager
// that iconifies the window by its WM_STATE is heard too, while our own hides and shows are not.
TEST(X11Smoke, TheDesktopShowingOrIconifyingAWindowIsReported) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Display* probe = XOpenDisplay(server.display().c_str());
  ASSERT_NE(probe, nullptr);
  Clock::instance().set_virtual(false);
  auto backend = make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);
  SurfaceId id = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{40, 30, 140, 110}, L"iconic"});
  backend->show_surface(id, true);
  std::vector<uint32_t> pixels(100 * 80, 0xFF20A040);
  backend->present(id, PixelView{pixels.data(), 100, 80, 100}, {});
  Window win = 0;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !win && std::chrono::steady_clock::now() < until;)
    backend->wait(20), win = window_titled(probe, "iconic");
  ASSERT_NE(win, 0u);
  const auto map_state = [&] {
    XWindowAttributes a{};
    XGetWindowAttributes(probe, win, &a);
    return a.map_state;
  };
  const auto wait_for_shown = [&](size_t count) {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         events.shown.size() < count && std::chrono::steady_clock::now() < until;)
      backend->wait(20);
  };

  // Our own hide and show, back to back, are no news.
  backend->show_surface(id, false);
  backend->show_surface(id, true);
  backend->minimize_surface(id);
  for (int i = 0; i < 10; ++i) backend->wait(20);
  EXPECT_TRUE(events.shown.empty());
  EXPECT_EQ(map_state(), IsUnmapped);

  XMapWindow(probe, win);
  XFlush(probe);
  wait_for_shown(1);
  ASSERT_EQ(events.shown.size(), 1u);
  EXPECT_EQ(events.shown[0], std::make_pair(id, true));
  // Shown by the desktop, the window has its picture back.
  EXPECT_EQ(wait_for_screen_colour(probe, 90, 70, 0x20A040), 0x20A040u);

  const Atom wm_state = XInternAtom(probe, "WM_STATE", False);
  long iconic[2] = {IconicState, 0};
  XChangeProperty(probe, win, wm_state, wm_state, 32, PropModeReplace, reinterpret_cast<unsigned char*>(iconic), 2);
  XFlush(probe);
  wait_for_shown(2);
  ASSERT_EQ(events.shown.size(), 2u);
  EXPECT_EQ(events.shown[1], std::make_pair(id, false));
  backend->destroy_surface(id);
  XCloseDisplay(probe);
}

// The start-up screen comes up first; the main window is then shown over it and the start-up
// screen raised above it again, all before the program reads any event. Raised, it shows its
// picture, not the background the server fills the uncovered window with.
TEST(X11Smoke, AWindowRaisedOverAnotherShowsItsPictureWithoutReadingEvents) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Display* probe = XOpenDisplay(server.display().c_str());
  ASSERT_NE(probe, nullptr);
  auto backend = make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  SurfaceDesc splash_desc{SurfaceKind::Popup, RECT{200, 150, 400, 300}, L"splash"};
  splash_desc.layered = true;
  const SurfaceId splash = backend->create_surface(splash_desc);
  backend->set_per_pixel_alpha(splash, true);
  backend->set_input_shape(splash, std::nullopt, true);
  std::vector<uint32_t> splash_pixels(200 * 150, 0xFF1D2433);
  backend->present(splash, PixelView{splash_pixels.data(), 200, 150, 200}, {});
  backend->show_surface(splash, true);
  ASSERT_EQ(wait_for_screen_colour(probe, 300, 225, 0x1D2433), 0x1D2433u);

  const SurfaceId main = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{0, 0, 800, 600}, L"main"});
  std::vector<uint32_t> main_pixels(800 * 600, 0xFFA0A0A0);
  backend->present(main, PixelView{main_pixels.data(), 800, 600, 800}, {});
  backend->show_surface(main, true);
  ASSERT_EQ(wait_for_screen_colour(probe, 300, 225, 0xA0A0A0), 0xA0A0A0u) << "the main window covers the splash";

  backend->restack_surface(splash, kNoSurface, true);
  EXPECT_EQ(wait_for_screen_colour(probe, 300, 225, 0x1D2433), 0x1D2433u);
  backend->destroy_surface(main);
  backend->destroy_surface(splash);
  XCloseDisplay(probe);
}

// The welcome screen stands outside the window manager; its pages, owned by it, are windows of
// their own. A window manager stacks the windows it manages under every window outside it, so
// managed pages would sit hidden under their owner: they stand outside it too, whether owned from
// the start or given their owner before they are shown. The test's other client plays the window
// manager here, one that holds back every map it is asked for.
TEST(X11Smoke, WindowsOwnedByOneOutsideTheWindowManagerStandOutsideItToo) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Display* wm = XOpenDisplay(server.display().c_str());
  ASSERT_NE(wm, nullptr);
  XSelectInput(wm, DefaultRootWindow(wm), SubstructureRedirectMask);
  XSync(wm, False);
  auto backend = make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  SurfaceDesc welcome_desc{SurfaceKind::Popup, RECT{100, 100, 500, 400}, L"welcome"};
  welcome_desc.layered = true;
  const SurfaceId welcome = backend->create_surface(welcome_desc);
  std::vector<uint32_t> welcome_pixels(400 * 300, 0xFF1D2433);
  backend->present(welcome, PixelView{welcome_pixels.data(), 400, 300, 400}, {});
  backend->show_surface(welcome, true);
  ASSERT_EQ(wait_for_screen_colour(wm, 300, 120, 0x1D2433), 0x1D2433u);

  SurfaceDesc left_desc{SurfaceKind::Tool, RECT{120, 200, 280, 380}, L"left"};
  left_desc.owner = welcome;
  const SurfaceId left = backend->create_surface(left_desc);
  const SurfaceId right = backend->create_surface(SurfaceDesc{SurfaceKind::Tool, RECT{320, 200, 480, 380}, L"right"});
  backend->set_owner(right, welcome);
  std::vector<uint32_t> page_pixels(160 * 180, 0xFFF5F2EA);
  for (SurfaceId page : {left, right}) {
    backend->present(page, PixelView{page_pixels.data(), 160, 180, 160}, {});
    backend->show_surface(page, true);
  }
  EXPECT_EQ(wait_for_screen_colour(wm, 200, 290, 0xF5F2EA), 0xF5F2EAu) << "the page owned from the start";
  EXPECT_EQ(wait_for_screen_colour(wm, 400, 290, 0xF5F2EA), 0xF5F2EAu) << "the page given its owner later";

  // A palette of a managed main window stays the window manager's.
  const SurfaceId main = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{0, 0, 90, 90}, L"main"});
  SurfaceDesc palette_desc{SurfaceKind::Tool, RECT{10, 10, 60, 60}, L"palette"};
  palette_desc.owner = main;
  const SurfaceId palette = backend->create_surface(palette_desc);
  backend->wait(20);
  const Window palette_window = window_titled(wm, "palette");
  ASSERT_NE(palette_window, 0u);
  XWindowAttributes attrs{};
  XGetWindowAttributes(wm, palette_window, &attrs);
  EXPECT_FALSE(attrs.override_redirect);
  for (SurfaceId id : {palette, main, right, left, welcome}) backend->destroy_surface(id);
  XCloseDisplay(wm);
}

std::chrono::steady_clock::time_point within_seconds(int seconds) {
  return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

// Reads the backend's events until another client sees the top-level window of that name; 0 when
// it never comes.
Window wait_for_named_window(Backend& backend, Display* probe, const std::string& wanted) {
  Window win = 0;
  for (const auto until = within_seconds(30); !win && std::chrono::steady_clock::now() < until;) {
    backend.wait(10);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(probe, DefaultRootWindow(probe), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n; ++i) {
      char* name = nullptr;
      if (XFetchName(probe, children[i], &name) && name) {
        if (std::string(name) == wanted) win = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
  }
  return win;
}

// Reads the backend's events until another client sees the window at that size.
bool wait_for_size(Backend& backend, Display* probe, Window win, int width, int height) {
  for (const auto until = within_seconds(30); std::chrono::steady_clock::now() < until;) {
    backend.wait(10);
    XWindowAttributes seen{};
    if (XGetWindowAttributes(probe, win, &seen) && seen.width == width && seen.height == height) return true;
  }
  return false;
}

// One window of the backend's, shown, and the same window as another client (the probe) sees it;
// the moves reported back are recorded from the moment it is found.
class X11Moves : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("BRISAL_X11_TEST_DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "BRISAL_X11_TEST_DISPLAY is not set";
    probe = XOpenDisplay(display);
    ASSERT_NE(probe, nullptr);
    Clock::instance().set_virtual(false);
    backend = make_x11_backend(display);
    ASSERT_TRUE(backend);
    backend->set_events(&events);
  }
  void TearDown() override {
    if (backend && id != kNoSurface) backend->destroy_surface(id);
    if (probe) XCloseDisplay(probe);
  }
  void show(SurfaceKind kind, const wchar_t* title, const std::string& name) {
    id = backend->create_surface(SurfaceDesc{kind, RECT{10, 10, 110, 60}, title});
    backend->show_surface(id, true);
    win = wait_for_named_window(*backend, probe, name);
    events.moved.clear();
  }

  Display* probe = nullptr;
  std::unique_ptr<Backend> backend;
  RecordingEvents events;
  SurfaceId id = kNoSurface;
  Window win = 0;
};

// Moves asked in quick succession come back from the server one after the other; none of those
// echoes is a move by someone else, so nothing is reported and the window stays where it was last
// asked to be. A move the program did not ask for is still reported. The server answers its
// clients in their order, so once it shows our last move done, the echoes come before the other
// client's move: the first move reported must be that one, however slowly the server answers.
TEST_F(X11Moves, TheEchoesOfOurOwnMovesAreNotReportedBack) {
  show(SurfaceKind::Normal, L"moves", "moves");
  ASSERT_NE(win, 0u);
  backend->move_surface(id, RECT{10, 10, 400, 60});
  backend->move_surface(id, RECT{10, 10, 200, 62});
  backend->move_surface(id, RECT{10, 10, 400, 60});
  backend->move_surface(id, RECT{10, 10, 300, 64});
  ASSERT_TRUE(wait_for_size(*backend, probe, win, 290, 54)) << "the server never made our last move";
  // Someone else moves the window: that is reported.
  XMoveResizeWindow(probe, win, 30, 40, 150, 70);
  XFlush(probe);
  for (const auto until = within_seconds(30); events.moved.empty() && std::chrono::steady_clock::now() < until;)
    backend->wait(10);
  ASSERT_FALSE(events.moved.empty());
  EXPECT_EQ(events.moved[0].second.left, 30) << "one of our own moves came back as a move";
  EXPECT_EQ(events.moved[0].second.top, 40);
  EXPECT_EQ(events.moved[0].second.right, 180);
  // Nothing after it: a late echo would be reported after the other client's move.
  for (int i = 0; i < 20; ++i) backend->wait(10);
  EXPECT_EQ(events.moved.size(), 1u);
}

// A palette that lays out its cards one by one asks for more sizes in a row than the backend
// keeps in mind. The oldest echoes, already forgotten, must not come back as moves either: the
// window procedure would ask for each of them again, and the window would cycle through the
// sizes for ever.
TEST_F(X11Moves, EchoesOfALongRunOfMovesAreNotReportedBack) {
  show(SurfaceKind::Tool, L"long run", "long run");
  ASSERT_NE(win, 0u);
  constexpr int kMoves = 40;
  for (int i = 1; i <= kMoves; ++i) backend->move_surface(id, RECT{10, 10, 200, 60 + 17 * i});
  ASSERT_TRUE(wait_for_size(*backend, probe, win, 190, 50 + 17 * kMoves)) << "the server never made our last move";
  for (int i = 0; i < 20; ++i) backend->wait(10);
  EXPECT_TRUE(events.moved.empty()) << events.moved.size() << " of our own moves came back, the first to height "
                                    << (events.moved.empty() ? 0 : events.moved[0].second.bottom - 10);
}

// A window without a sizing frame (a palette, which sizes itself with its own box) tells the
// window manager its size is fixed, so that resizing it by the window manager's frame or by Alt
// and a button cannot leave its picture cut or padded; each size the program gives it is the
// new fixed size, given before the move is asked for. A window with a sizing frame says nothing.
TEST_F(X11Moves, AWindowWithoutASizingFrameHoldsItsSizeAgainstTheWindowManager) {
  SurfaceDesc fixed{SurfaceKind::Tool, RECT{10, 10, 110, 60}, L"fixed"};
  fixed.sizable = false;
  id = backend->create_surface(fixed);
  backend->show_surface(id, true);
  win = wait_for_named_window(*backend, probe, "fixed");
  ASSERT_NE(win, 0u);
  const auto fixed_size = [&](Window w, int* width, int* height) {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(probe, w, &hints, &supplied)) return false;
    if (!(hints.flags & PMinSize) || !(hints.flags & PMaxSize)) return false;
    if (hints.min_width != hints.max_width || hints.min_height != hints.max_height) return false;
    *width = hints.min_width;
    *height = hints.min_height;
    return true;
  };
  int width = 0, height = 0;
  ASSERT_TRUE(fixed_size(win, &width, &height));
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 50);
  backend->move_surface(id, RECT{10, 10, 150, 130});
  ASSERT_TRUE(wait_for_size(*backend, probe, win, 140, 120));
  ASSERT_TRUE(fixed_size(win, &width, &height));
  EXPECT_EQ(width, 140);
  EXPECT_EQ(height, 120);

  const SurfaceId sizable = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{200, 10, 300, 60}, L"sizable"});
  backend->show_surface(sizable, true);
  const Window sizable_win = wait_for_named_window(*backend, probe, "sizable");
  ASSERT_NE(sizable_win, 0u);
  EXPECT_FALSE(fixed_size(sizable_win, &width, &height));
  backend->destroy_surface(sizable);
}

// Alt pressed in our window and let go while a window manager held the keyboard (moving a window
// with Alt and the button): the release went to the window manager. Once it lets go of the
// keyboard the backend looks at the keys again and reports the release, or the program would
// take every later click for an Alt-click.
TEST_F(X11Moves, AModifierLetGoWhileAnotherClientHeldTheKeyboardIsSeenReleased) {
  show(SurfaceKind::Tool, L"held keys", "held keys");
  ASSERT_NE(win, 0u);
  XSetInputFocus(probe, win, RevertToParent, CurrentTime);
  XSync(probe, False);
  const KeyCode alt = XKeysymToKeycode(probe, XK_Alt_L);
  ASSERT_NE(alt, 0);
  const auto alt_held = [&] {
    bool held = false;
    for (const KeyEvent& k : events.keys)
      if (k.vk == vk::Menu || k.vk == vk::LMenu) held = k.down;
    return held;
  };
  XTestFakeKeyEvent(probe, alt, True, 0);
  XSync(probe, False);
  for (const auto until = within_seconds(30); !alt_held() && std::chrono::steady_clock::now() < until;)
    backend->wait(10);
  ASSERT_TRUE(alt_held()) << "the press never came";
  // The window manager takes the keyboard, Alt is let go, and the keyboard is given back.
  ASSERT_EQ(XGrabKeyboard(probe, DefaultRootWindow(probe), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(probe, False);
  XTestFakeKeyEvent(probe, alt, False, 0);
  XSync(probe, False);
  XUngrabKeyboard(probe, CurrentTime);
  XSync(probe, False);
  for (const auto until = within_seconds(30); alt_held() && std::chrono::steady_clock::now() < until;)
    backend->wait(10);
  EXPECT_FALSE(alt_held());
}

// Another program dragging a file over our window with the XDND protocol: it offers
// text/uri-list, waits for our status after each position, drops, hands the list over when we
// ask and waits to hear that we finished.
TEST(X11Smoke, FilesDraggedInOverXdndArriveStepByStep) {
  const char* display = std::getenv("BRISAL_X11_TEST_DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "BRISAL_X11_TEST_DISPLAY is not set";
  Display* other = XOpenDisplay(display);
  ASSERT_NE(other, nullptr);
  Clock::instance().set_virtual(false);
  auto backend = make_x11_backend(display);
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);
  RECT rect{300, 300, 400, 380};
  SurfaceId id = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, rect, L"xdnd"});
  backend->show_surface(id, true);
  std::vector<uint32_t> pixels(100 * 80, 0xFF404040);
  backend->present(id, PixelView{pixels.data(), 100, 80, 100}, {});
  // Our window, as the other program finds it once it is mapped and says it takes drops. It is
  // looked for by its title among the top windows: the tests that share the display put windows
  // of their own over the spot, and under the pointer the other program could pick one of them.
  Window root = DefaultRootWindow(other);
  const Atom aware = XInternAtom(other, "XdndAware", False);
  auto ours = [&](Window w) {
    char* name = nullptr;
    const bool named = XFetchName(other, w, &name) && name && std::string(name) == "xdnd";
    if (name) XFree(name);
    if (!named) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(other, w, &attributes) || attributes.map_state != IsViewable) return false;
    Atom type;
    int format;
    unsigned long n = 0, after;
    unsigned char* data = nullptr;
    const bool takes_drops = XGetWindowProperty(other, w, aware, 0, 1, False, AnyPropertyType, &type, &format, &n,
                                                &after, &data) == Success && n == 1;
    if (data) XFree(data);
    return takes_drops;
  };
  Window target = 0;
  // Bounded by time, not turns: a turn of the program's side ends at its first event.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !target && std::chrono::steady_clock::now() < until;) {
    backend->wait(20);
    Window parent = 0, top = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(other, root, &top, &parent, &children, &count)) continue;
    for (unsigned int i = count; i-- > 0 && !target;)
      if (ours(children[i])) target = children[i];
    if (children) XFree(children);
  }
  ASSERT_NE(target, 0u);

  Window source = XCreateSimpleWindow(other, root, 0, 0, 1, 1, 0, 0, 0);
  Atom selection = XInternAtom(other, "XdndSelection", False), uri = XInternAtom(other, "text/uri-list", False);
  XSetSelectionOwner(other, selection, source, CurrentTime);
  auto send = [&](const char* type, long l1, long l2, long l3, long l4) {
    XClientMessageEvent m{};
    m.type = ClientMessage;
    m.display = other;
    m.window = target;
    m.message_type = XInternAtom(other, type, False);
    m.format = 32;
    m.data.l[0] = static_cast<long>(source);
    m.data.l[1] = l1;
    m.data.l[2] = l2;
    m.data.l[3] = l3;
    m.data.l[4] = l4;
    XSendEvent(other, target, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
    XFlush(other);
  };
  std::vector<std::pair<std::string, long>> replies;  // message name and its first flag word
  size_t answered = 0;
  // Runs both sides until the other program has heard `count` replies; our side answers each
  // step the way the window core does, taking the copy.
  auto run_until_replies = [&](size_t count) {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         replies.size() < count && std::chrono::steady_clock::now() < until;) {
      backend->wait(10);
      for (; answered < events.drags.size(); ++answered)
        if (events.drags[answered].phase != ExternalDrag::Phase::Leave) backend->answer_external_drag(1);
      while (XPending(other)) {
        XEvent ev;
        XNextEvent(other, &ev);
        if (ev.type == SelectionRequest) {
          XSelectionRequestEvent& r = ev.xselectionrequest;
          std::string list = "file:///tmp/dragged%20picture.png\r\n";
          XChangeProperty(other, r.requestor, r.property, uri, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
          tell_requestor(other, r);
        } else if (ev.type == ClientMessage) {
          char* name = XGetAtomName(other, ev.xclient.message_type);
          replies.emplace_back(name, ev.xclient.data.l[1]);
          XFree(name);
        }
      }
    }
  };
  send("XdndEnter", 5L << 24, static_cast<long>(uri), 0, 0);
  send("XdndPosition", 0, (350L << 16) | 340L, CurrentTime, static_cast<long>(XInternAtom(other, "XdndActionCopy", False)));
  run_until_replies(1);
  send("XdndPosition", 0, (360L << 16) | 345L, CurrentTime, static_cast<long>(XInternAtom(other, "XdndActionCopy", False)));
  run_until_replies(2);
  send("XdndDrop", 0, CurrentTime, 0, 0);
  run_until_replies(3);
  ASSERT_EQ(replies.size(), 3u);
  EXPECT_EQ(replies[0].first, "XdndStatus");
  EXPECT_EQ(replies[0].second & 1, 1);  // accepted
  EXPECT_EQ(replies[1].first, "XdndStatus");
  EXPECT_EQ(replies[2].first, "XdndFinished");
  EXPECT_EQ(replies[2].second & 1, 1);
  ASSERT_EQ(events.drags.size(), 3u);
  EXPECT_EQ(events.drags[0].phase, ExternalDrag::Phase::Enter);
  EXPECT_EQ(events.drags[0].screen.x, 350);
  EXPECT_EQ(events.drags[1].phase, ExternalDrag::Phase::Over);
  EXPECT_EQ(events.drags[1].screen.y, 345);
  EXPECT_EQ(events.drags[2].phase, ExternalDrag::Phase::Drop);
  ASSERT_EQ(events.drags[2].paths.size(), 1u);
  EXPECT_EQ(events.drags[2].paths[0], L"/tmp/dragged picture.png");
  EXPECT_EQ(events.drags[2].surface, id);
  XDestroyWindow(other, source);
  backend->destroy_surface(id);
  XCloseDisplay(other);
}

// Our drag over another program's window: that program (here a thread with a connection of
// its own) hears XdndEnter and positions, answers that it would copy, asks for the files when
// they are dropped and says it has finished.
TEST(X11Smoke, FilesDraggedOutOverXdndReachAnotherProgram) {
  const char* display = std::getenv("BRISAL_X11_TEST_DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "BRISAL_X11_TEST_DISPLAY is not set";
  Clock::instance().set_virtual(false);
  auto backend = make_x11_backend(display);
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);

  Display* other = XOpenDisplay(display);
  ASSERT_NE(other, nullptr);
  Window root = DefaultRootWindow(other);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  Window target = XCreateWindow(other, root, 600, 600, 100, 100, 0, CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect, &attrs);
  long version = 5;
  XChangeProperty(other, target, XInternAtom(other, "XdndAware", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&version), 1);
  XMapRaised(other, target);
  XSync(other, False);

  std::vector<std::string> heard;
  std::string received;
  std::atomic<bool> done{false};
  std::thread program([&] {
    Atom uri = XInternAtom(other, "text/uri-list", False), prop = XInternAtom(other, "OTHER_DROP", False);
    auto reply = [&](Window source, const char* type, long l1, long l2, long l4) {
      XClientMessageEvent m{};
      m.type = ClientMessage;
      m.display = other;
      m.window = source;
      m.message_type = XInternAtom(other, type, False);
      m.format = 32;
      m.data.l[0] = static_cast<long>(target);
      m.data.l[1] = l1;
      m.data.l[2] = l2;
      m.data.l[4] = l4;
      XSendEvent(other, source, False, NoEventMask, reinterpret_cast<XEvent*>(&m));
      XFlush(other);
    };
    Window source = 0;
    long copy = static_cast<long>(XInternAtom(other, "XdndActionCopy", False));
    for (int i = 0; i < 400 && !done; ++i) {
      if (!XPending(other)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      XEvent ev;
      XNextEvent(other, &ev);
      if (ev.type == ClientMessage) {
        char* name = XGetAtomName(other, ev.xclient.message_type);
        std::string n = name;
        XFree(name);
        heard.push_back(n);
        source = static_cast<Window>(ev.xclient.data.l[0]);
        if (n == "XdndPosition") reply(source, "XdndStatus", 1, 0, copy);
        if (n == "XdndDrop")
          XConvertSelection(other, XInternAtom(other, "XdndSelection", False), uri, prop, target,
                            static_cast<Time>(ev.xclient.data.l[2]));
      } else if (ev.type == SelectionNotify) {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(other, target, prop, 0, 65536, True, AnyPropertyType, &type, &format, &count, &after,
                               &data) == Success && data)
          received.assign(reinterpret_cast<char*>(data), count);
        if (data) XFree(data);
        reply(source, "XdndFinished", 1, copy, 0);
        done = true;
      }
    }
  });
  OutgoingDrag drag;
  drag.paths = {L"/tmp/out one.png"};
  drag.effects = 1 | 2;
  ASSERT_TRUE(backend->begin_outgoing_drag(drag));
  uint32_t effect = 0;
  for (int i = 0; i < 100 && !effect; ++i) {
    effect = backend->outgoing_drag_over(POINT{650, 650}, 0);
    backend->wait(10);
  }
  EXPECT_EQ(effect, 1u);
  EXPECT_EQ(backend->outgoing_drop(), 1u);
  backend->end_outgoing_drag();
  done = true;
  program.join();
  ASSERT_GE(heard.size(), 3u);
  EXPECT_EQ(heard.front(), "XdndEnter");
  EXPECT_EQ(heard[1], "XdndPosition");
  EXPECT_EQ(heard.back(), "XdndDrop");
  EXPECT_EQ(received, "file:///tmp/out%20one.png\r\n");
  XDestroyWindow(other, target);
  XCloseDisplay(other);
}

// Shift held while the program starts (how the start mode is chosen) is seen by the first look
// at the keys, though no key event ever came for it; and its release is seen when it comes.
TEST(X11StartKeys, AShiftHeldBeforeTheStartIsSeenAtTheFirstLook) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Display* probe = XOpenDisplay(server.display().c_str());
  ASSERT_NE(probe, nullptr);
  Clock::instance().set_virtual(false);
  const KeyCode shift = XKeysymToKeycode(probe, XK_Shift_L);
  XTestFakeKeyEvent(probe, shift, True, 0);
  XSync(probe, False);
  auto backend = make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);
  backend->poll();
  ASSERT_EQ(events.keys.size(), 1u);
  EXPECT_TRUE(events.keys[0].down);
  EXPECT_EQ(events.keys[0].vk, vk::Shift);
  backend->poll();
  EXPECT_EQ(events.keys.size(), 1u);  // told once
  XTestFakeKeyEvent(probe, shift, False, 0);
  XCloseDisplay(probe);
}

// The X server going away does not end the process: the backend asks the program's main windows
// (the top-levels that belong to no other) to close, so that the program quits as it should.
TEST(X11ConnectionLoss, AServerThatGoesAwayAsksTheMainWindowToClose) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Clock::instance().set_virtual(false);
  auto backend = make_x11_backend(server.display().c_str());
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);
  SurfaceId main = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{0, 0, 200, 100}, L"main"});
  SurfaceId palette = backend->create_surface(SurfaceDesc{SurfaceKind::Tool, RECT{0, 0, 50, 50}, L"palette", main});
  backend->show_surface(main, true);
  backend->show_surface(palette, true);
  backend->wait(20);
  server.stop();
  std::vector<uint32_t> pixels(200 * 100, 0xFF000000);
  for (int i = 0; i < 100 && events.closes.empty(); ++i) {
    backend->present(main, PixelView{pixels.data(), 200, 100, 200}, {});
    backend->wait(20);
  }
  EXPECT_EQ(events.closes, std::vector<SurfaceId>{main});
  EXPECT_TRUE(backend->display_lost());
  // A dead connection keeps answering without a word: what the quit still shows, asks and makes
  // (an alert's window among them) goes nowhere, and the quit destroys what it made.
  EXPECT_FALSE(backend->wait(10));
  backend->present(main, PixelView{pixels.data(), 200, 100, 200}, {});
  SurfaceId alert = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{10, 10, 110, 60}, L"alert", main});
  EXPECT_NE(alert, kNoSurface);
  backend->show_surface(alert, true);
  backend->move_surface(alert, RECT{20, 20, 120, 70});
  backend->set_title(alert, L"alert");
  backend->present(alert, PixelView{pixels.data(), 100, 50, 200}, {});
  backend->set_cursor(CursorShape::Wait);
  backend->cursor_pos();
  backend->beep(0);
  (void)backend->monitors();
  backend->destroy_surface(alert);
  backend->destroy_surface(palette);
  backend->destroy_surface(main);
  backend.reset();
}

// A server that stops reading (stopped or hung) would hold the program in its write for ever
// once the connection's buffers are full: the write gives up after its deadline, with a word on
// standard error, and the program's main window is asked to close as when the server goes away.
TEST(X11ConnectionLoss, AServerThatStopsReadingIsGivenUpAfterTheWriteDeadline) {
  test::PrivateXServer server;
  if (!server.running()) GTEST_SKIP() << server.why();
  Clock::instance().set_virtual(false);
  constexpr uint64_t kDeadline = 300;
  auto backend = make_x11_backend(server.display().c_str(), kDeadline);
  ASSERT_TRUE(backend);
  RecordingEvents events;
  backend->set_events(&events);
  SurfaceId main = backend->create_surface(SurfaceDesc{SurfaceKind::Normal, RECT{0, 0, 200, 100}, L"main"});
  backend->show_surface(main, true);
  std::vector<uint32_t> pixels(200 * 100, 0xFF336699);
  backend->present(main, PixelView{pixels.data(), 200, 100, 200}, {});
  backend->wait(50);
  ASSERT_FALSE(backend->display_lost());

  server.pause();
  testing::internal::CaptureStderr();
  // Every present is a request and a flush: the socket fills, and the flush that finds it full
  // blocks until the deadline shuts the connection.
  const uint64_t start = Clock::instance().now_ms();
  int presents = 0;
  while (!backend->display_lost() && presents < 1000000) {
    backend->present(main, PixelView{pixels.data(), 200, 100, 200}, {RECT{0, 0, 200, 100}});
    ++presents;
  }
  const uint64_t took = Clock::instance().now_ms() - start;
  for (int i = 0; i < 50 && events.closes.empty(); ++i) backend->wait(20);
  const std::string said = testing::internal::GetCapturedStderr();
  server.resume();

  EXPECT_TRUE(backend->display_lost()) << presents << " presents";
  EXPECT_GE(took, kDeadline);
  EXPECT_LT(took, 20 * kDeadline);
  EXPECT_EQ(events.closes, std::vector<SurfaceId>{main});
  EXPECT_THAT(said, ::testing::HasSubstr("took nothing the program wrote for 300 ms"));
  // Given up, the backend answers without touching the connection again.
  EXPECT_FALSE(backend->wait(10));
  backend->destroy_surface(main);
  backend.reset();
}

// The server has the whole deadline to take a write, wherever within the clock's millisecond the
// write begins: a write begun just before a millisecond ends is not given up a millisecond early.
// The shortest deadlines are looked at every millisecond, so an early give-up would show at once.
TEST(X11ConnectionLoss, AWriteIsGivenUpOnlyOnceItOutlastsTheWholeDeadline) {
  Clock& clock = Clock::instance();
  clock.set_virtual(false);
  constexpr uint64_t kDeadline = 4;
  for (int round = 0; round < 10; ++round) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    testing::internal::CaptureStderr();
    uint64_t began = 0, given_up = 0;
    {
      WriteWatch watch(fds[0], ":test", kDeadline);
      // Late in a millisecond, where a mark in whole milliseconds falls furthest before the write.
      for (const uint64_t until = clock.now_us() + 100000; clock.now_us() % 1000 < 900 && clock.now_us() < until;) {
      }
      began = clock.now_us();
      watch.begin();
      for (const uint64_t until = began + 2000000; !watch.gave_up() && clock.now_us() < until;)
        std::this_thread::yield();
      given_up = clock.now_us();
      watch.end();
      EXPECT_TRUE(watch.gave_up()) << round;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    ::close(fds[0]);
    ::close(fds[1]);
    EXPECT_GE(given_up - began, kDeadline * 1000) << round;
    EXPECT_THAT(said, ::testing::HasSubstr("took nothing the program wrote for 4 ms")) << round;
  }
}

}  // namespace
}  // namespace plat::x11

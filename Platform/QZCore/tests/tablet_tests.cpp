#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "QZMath.h"
#include "QZPlatform.h"
#include "QZTablet.h"
#include "clock.h"
#include "desktop.h"
#include "headless/headless_backend.h"
#include "user_constants.h"
#include "win32_user.h"

namespace {

// The whole program runs on the virtual clock, so stale packets can be made without waiting.
class VirtualClock : public ::testing::Environment {
 public:
  void SetUp() override { plat::Clock::instance().set_virtual(true, 100000); }
};
const auto* const kClock = ::testing::AddGlobalTestEnvironment(new VirtualClock);

// The program's frame: its procedure hands the tablet range to the hook, as the main window
// procedure does, and keeps the pointer events the hook reports.
std::vector<TQZTabletEventData>& reported() {
  static std::vector<TQZTabletEventData> events;
  return events;
}

LRESULT frame_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_TABLET_FIRST && message <= WM_TABLET_LAST) {
    TQZTabletEventData data;
    if (TWIN_QZTablet::WinTabMessageHook(hwnd, message, wParam, lParam, &data)) reported().push_back(data);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

void register_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = frame_proc;
  wc.lpszClassName = "TabletTestFrame";
  RegisterClassA(&wc);
  wc.lpfnWndProc = DefWindowProcA;  // a document window: leaves the tablet range to the default
  wc.lpszClassName = "TabletTestDocument";
  RegisterClassA(&wc);
}

using Type = plat::TabletEvent::Type;

class Tablet : public ::testing::Test {
 protected:
  void SetUp() override {
    qz::tablet_reset();
    qz::tablet_set_device_present(true);
    reported().clear();
    register_classes();
    frame = CreateWindowExA(0, "TabletTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                            nullptr, nullptr);
    document = CreateWindowExA(0, "TabletTestDocument", "document", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, frame,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(document, nullptr);
    tablet = TQZTablet::Create(250, 10000);
    ASSERT_NE(tablet, nullptr);
  }
  void TearDown() override { delete tablet; }

  // One backend event now, handled before the call returns.
  void pen(Type type, double x, double y, double pressure, plat::PenKind kind = plat::PenKind::Pen) {
    plat::TabletEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.pressure = pressure;
    e.kind = kind;
    e.buttons = pressure > 0 ? 1 : 0;
    desktop.backend().schedule(plat::now_ms(), e);
    desktop.run_until_idle();
  }

  plat::test::Desktop desktop;
  HWND frame = nullptr;
  HWND document = nullptr;
  TWIN_QZTablet* tablet = nullptr;
};

TEST_F(Tablet, ObjectKeepsItsFieldsWhereTheProgramReadsThem) {
  auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<TQZTablet*>(tablet));
  EXPECT_EQ(bytes[10], 1);
  uint16_t levels;
  std::memcpy(&levels, bytes + 12, 2);
  EXPECT_EQ(levels, kQZTabletPressureLevels);
  EXPECT_EQ(TQZTablet::Create(0, 10000), nullptr);
  qz::tablet_reset();
  TQZTablet* none = TQZTablet::Create(250, 10000);
  EXPECT_FALSE(none->TabletPresent());
  delete none;
}

// A pen the backend found attached is a tablet from the start, before its first sample.
TEST_F(Tablet, APenAttachedBeforeItsFirstSampleIsATablet) {
  qz::tablet_reset();
  desktop.backend().attach_pen(true);
  TQZTablet* pen = TQZTablet::Create(250, 10000);
  EXPECT_TRUE(pen->TabletPresent());
  delete pen;
  desktop.backend().attach_pen(false);
  TQZTablet* none = TQZTablet::Create(250, 10000);
  EXPECT_FALSE(none->TabletPresent());
  delete none;
}

// A stroke over a document window reaches the frame's procedure and, through the hook, the
// program's packet reads, in the program's units.
TEST_F(Tablet, DesktopStrokeReachesThePacketReads) {
  EXPECT_FALSE(tablet->StrokeStart(0, 0, 0));  // no pen on the surface
  plat::test::PenStroke stroke;
  stroke.points = {plat::test::PenPoint{100.25, 80.5, 0.5, 45, 0}, plat::test::PenPoint{101, 81, 1.0, 0, 0, 90, 0, 45},
                   plat::test::PenPoint{102, 82, 0}};
  desktop.input().at(plat::test::ms(0)).tablet_stroke(stroke);
  ASSERT_TRUE(desktop.run_until_idle());
  ASSERT_EQ(reported().size(), 2u);
  EXPECT_EQ(reported()[0].event, 1u);  // came near
  EXPECT_EQ(reported()[0].pointerKind, 1u);
  EXPECT_EQ(reported()[1].event, 2u);  // left
  EXPECT_NE(reported()[0].context, reported()[1].context);

  ASSERT_TRUE(tablet->StrokeStart(1, 100, 80));
  TQZScaledTabletPacket p;
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 1);
  EXPECT_EQ(p.hasPressure, 1);
  EXPECT_EQ(p.rawPressure, 512);  // 0.5 of 1024 levels, rounded
  EXPECT_DOUBLE_EQ(p.pressure, 0.5);
  EXPECT_DOUBLE_EQ(p.x, 100.25);  // screen pixels
  EXPECT_DOUBLE_EQ(p.y, 80.5);
  EXPECT_DOUBLE_EQ(p.tilt, 0.5);
  EXPECT_DOUBLE_EQ(p.bearing, 0.25);  // leaning right
  EXPECT_EQ(p.hasWheel, 0);
  EXPECT_EQ(p.hasRotation, 1);  // the pen turns (its second point says so), here at 0
  EXPECT_DOUBLE_EQ(p.rotation, 0);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.rawPressure, 1023);
  EXPECT_DOUBLE_EQ(p.bearing, 0.25);  // 90 degrees
  EXPECT_EQ(p.hasRotation, 1);
  EXPECT_DOUBLE_EQ(p.rotation, 0.125);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 0);  // the stroke's end
  EXPECT_EQ(p.rawPressure, 0);
  EXPECT_FALSE(tablet->ReadScaledPacket(&p));
}

// A wheel turned right down reads 0 and is there all the same; a pen without tilt sensors says
// so, so that the program can put its own tilt in.
TEST_F(Tablet, PacketsTellTheAxesThePenHasNotWhatTheyRead) {
  plat::test::PenStroke airbrush;
  airbrush.points = {plat::test::PenPoint{10, 10, 0.5, 20, 0}, plat::test::PenPoint{12, 10, 0}};
  airbrush.wheel_axis = true;
  plat::test::PenStroke simple;
  simple.points = {plat::test::PenPoint{20, 20, 0.5}, plat::test::PenPoint{22, 20, 0}};
  simple.tilt_axes = false;
  desktop.input().at(plat::test::ms(0)).tablet_stroke(airbrush);
  ASSERT_TRUE(desktop.run_until_idle());
  ASSERT_TRUE(tablet->StrokeStart(1, 10, 10));
  TQZScaledTabletPacket p;
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.hasWheel, 1);
  EXPECT_DOUBLE_EQ(p.wheel, 0);
  EXPECT_EQ(p.hasTiltAndBearing, 1);
  EXPECT_EQ(p.hasRotation, 0);

  desktop.input().at(plat::test::ms(0)).tablet_stroke(simple);
  ASSERT_TRUE(desktop.run_until_idle());
  ASSERT_TRUE(tablet->StrokeStart(1, 20, 20));
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.hasTiltAndBearing, 0);
  EXPECT_EQ(p.hasWheel, 0);
}

TEST_F(Tablet, HoverPacketsOnlyWhenCollecting) {
  pen(Type::ProximityIn, 1, 1, 0);
  pen(Type::Packet, 1, 1, 0);
  TQZScaledTabletPacket p;
  EXPECT_FALSE(tablet->ReadScaledHoverPacket(&p));
  tablet->EnablePacketCollection();
  pen(Type::Packet, 2, 3, 0);
  ASSERT_TRUE(tablet->ReadScaledHoverPacket(&p));
  EXPECT_EQ(p.penDown, 0);
  EXPECT_DOUBLE_EQ(p.x, 2);
  tablet->ApplicationToBackground();
  pen(Type::Packet, 4, 4, 0);
  pen(Type::Packet, 4, 4, 0.3);
  EXPECT_FALSE(tablet->ReadScaledHoverPacket(&p));
  EXPECT_FALSE(tablet->StrokeStart(0, 4, 4));
  tablet->ApplicationToForeground();
}

TEST_F(Tablet, StaleStrokeIsDiscardedAndLeavingEndsTheStroke) {
  pen(Type::Packet, 1, 1, 0.4);
  pen(Type::Packet, 1, 1, 0);
  plat::Clock::instance().advance(20000);
  EXPECT_FALSE(tablet->StrokeStart(static_cast<uint32_t>(TQZPlatformUtilities::TickCount()), 1, 1));
  TQZScaledTabletPacket p;
  EXPECT_FALSE(tablet->ReadScaledPacket(&p));

  // The pen leaves while it still touches: the stroke gets its end all the same.
  pen(Type::Packet, 5, 5, 0.4);
  pen(Type::ProximityOut, 5, 5, 0);
  ASSERT_FALSE(reported().empty());
  EXPECT_EQ(reported().back().event, 2u);
  ASSERT_TRUE(tablet->StrokeStart(0, 5, 5));
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 1);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 0);
}

// The pen went down while the program was busy for longer than the packet life and is still
// on the surface: the press the program now handles is that stroke's, start and all.
TEST_F(Tablet, AStrokeStillDrawnAfterALongHoldKeepsItsStart) {
  pen(Type::Packet, 3, 4, 0.4);
  plat::Clock::instance().advance(12000);
  pen(Type::Packet, 6, 8, 0.5);
  ASSERT_TRUE(tablet->StrokeStart(0, 3, 4));
  TQZScaledTabletPacket p;
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_DOUBLE_EQ(p.x, 3);
  EXPECT_EQ(p.penDown, 1);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_DOUBLE_EQ(p.x, 6);
  EXPECT_FALSE(tablet->ReadScaledPacket(&p));
}

// The pen tapped while the program was busy for longer than the packet life: when the program
// comes to the press, the tap is that press's stroke, timed from the press. Pressed only now,
// the same tap is an old stroke's leftover.
TEST_F(Tablet, ATapMadeAndLiftedDuringALongHoldIsThePressesStroke) {
  for (const bool pressed_at_the_tap : {true, false}) {
    SCOPED_TRACE(pressed_at_the_tap ? "pressed at the tap" : "pressed after the hold");
    const auto at_tap = static_cast<uint32_t>(TQZPlatformUtilities::TickCount());
    pen(Type::Packet, 7, 9, 0.6);
    pen(Type::Packet, 7, 9, 0);
    plat::Clock::instance().advance(12000);
    const auto press = pressed_at_the_tap ? at_tap : static_cast<uint32_t>(TQZPlatformUtilities::TickCount());
    TQZScaledTabletPacket p;
    if (!pressed_at_the_tap) {
      EXPECT_FALSE(tablet->StrokeStart(press, 7, 9));
      EXPECT_FALSE(tablet->ReadScaledPacket(&p));
      continue;
    }
    ASSERT_TRUE(tablet->StrokeStart(press, 7, 9));
    ASSERT_TRUE(tablet->ReadScaledPacket(&p));
    EXPECT_EQ(p.penDown, 1);
    EXPECT_DOUBLE_EQ(p.x, 7);
    ASSERT_TRUE(tablet->ReadScaledPacket(&p));
    EXPECT_EQ(p.penDown, 0);
    EXPECT_FALSE(tablet->ReadScaledPacket(&p));
  }
}

// A long stroke drawn while the program reads nothing (six seconds of a 200-packet tablet):
// once it reads again, every packet is there, in order.
TEST_F(Tablet, AStrokeDrawnWhileTheProgramWasBusyKeepsEveryPacket) {
  constexpr int kPackets = 1200;
  for (int i = 0; i < kPackets; ++i) {
    plat::TabletEvent e;
    e.type = Type::Packet;
    e.x = 10 + i % 200;
    e.y = 10 + (i / 200) * 20 + (i % 2);
    e.pressure = 0.5;
    e.buttons = 1;
    desktop.backend().schedule(plat::now_ms(), e);
  }
  desktop.run_until_idle();
  ASSERT_TRUE(tablet->StrokeStart(0, 10, 10));
  TQZScaledTabletPacket p;
  int read = 0;
  while (tablet->ReadScaledPacket(&p)) {
    EXPECT_DOUBLE_EQ(p.x, 10 + read % 200) << read;
    EXPECT_DOUBLE_EQ(p.y, 10 + (read / 200) * 20 + (read % 2)) << read;
    if (::testing::Test::HasFailure()) break;
    ++read;
  }
  EXPECT_EQ(read, kPackets);
}

TEST_F(Tablet, TurningThePenRoundReportsTheOtherPointer) {
  pen(Type::ProximityIn, 10, 10, 0);
  pen(Type::Packet, 10, 10, 0);  // the same pointer again: nothing new
  pen(Type::Packet, 10, 10, 0, plat::PenKind::Eraser);
  pen(Type::ProximityOut, 10, 10, 0, plat::PenKind::Eraser);
  ASSERT_EQ(reported().size(), 3u);
  EXPECT_EQ(reported()[0].pointerKind, 1u);
  EXPECT_EQ(reported()[1].event, 1u);
  EXPECT_EQ(reported()[1].pointerKind, 2u);
  EXPECT_EQ(reported()[1].identityLow, 2u);
  EXPECT_EQ(reported()[2].event, 2u);
  EXPECT_EQ(reported()[2].pointerKind, 2u);
}

TEST_F(Tablet, HookIgnoresWhatIsNotItsOwn) {
  TQZTabletEventData data;
  EXPECT_FALSE(TWIN_QZTablet::WinTabMessageHook(frame, WM_TABLET_FIRST - 1, 0, 0, &data));
  EXPECT_FALSE(TWIN_QZTablet::WinTabMessageHook(frame, WM_TABLET_PACKET, 0xFFFFFF00u, 0, &data));
  TQZScaledTabletPacket p;
  EXPECT_FALSE(tablet->ReadScaledPacket(&p));
  // A proximity change whose packet the window layer no longer keeps still counts.
  ASSERT_TRUE(TWIN_QZTablet::WinTabMessageHook(frame, WM_TABLET_PROXIMITY, 0xFFFFFF00u, MAKELPARAM(1, 1), &data));
  EXPECT_EQ(data.event, 1u);
  EXPECT_FALSE(TWIN_QZTablet::WinTabMessageHook(frame, WM_TABLET_PROXIMITY, 0xFFFFFF00u, MAKELPARAM(0, 0), nullptr));
}

TEST(PlatformUtilities, TicksAndBrowserAddresses) {
  int32_t t0 = TQZPlatformUtilities::TickCount();
  plat::Clock::instance().advance(1000);
  EXPECT_EQ(TQZPlatformUtilities::TickCount() - t0, 60);
  struct { const char* url; bool ok; } urls[] = {
      {"https://example.com/help", true}, {"http://x.org", true}, {"mailto:a@b.c", true},
      {"HTTPS://EXAMPLE.COM", true}, {"/usr/bin/xterm", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"https://", false}, {"https://a\nb", false}, {"", false}};
  for (auto c : urls) EXPECT_EQ(TQZPlatformUtilities::IsBrowsableURL(TQZStringUTF8(c.url)), c.ok) << c.url;

  plat::headless::Config config;
  config.virtual_clock = false;
  auto owned = std::make_unique<plat::headless::HeadlessBackend>(config);
  plat::headless::HeadlessBackend* desktop = owned.get();
  plat::set_backend(std::move(owned));
  EXPECT_TRUE(TQZPlatformUtilities::OpenURLInBrowser(TQZStringUTF8("https://example.com/help")));
  EXPECT_FALSE(TQZPlatformUtilities::OpenURLInBrowser(TQZStringUTF8("file:///etc/passwd")));
  desktop->set_open_external_result(false);
  EXPECT_FALSE(TQZPlatformUtilities::OpenURLInBrowser(TQZStringUTF8("https://example.com/refused")));
  ASSERT_EQ(desktop->recorded().open_external.size(), 2u);  // the refused file: URL never got there
  EXPECT_EQ(desktop->recorded().open_external[0].target, L"https://example.com/help");
  plat::set_backend(nullptr);
}

TEST(Maths, ReciprocalSquareRootAndRectangles) {
  for (double x : {1e-30, 0.25, 1.0, 2.0, 12345.678, 1e300}) {
    EXPECT_NEAR(sqrtinv_(x, 1e-38, 0.5, 3) * std::sqrt(x), 1.0, 1e-14) << x;
  }
  EXPECT_TRUE(std::isfinite(sqrtinv_(0.0, 1e-38, 0.5, 3)));
  EXPECT_TRUE(std::isfinite(sqrtinv_(-4.0, 1e-38, 0.5, 3)));
  LongRect r{10, 20, 30, 40};
  EXPECT_TRUE(TQZRect::PtInside(r, {10, 20}));
  EXPECT_FALSE(TQZRect::PtInside(r, {30, 25}));
  EXPECT_FALSE(TQZRect::PtInside(r, {15, 40}));
  EXPECT_TRUE(TQZRect::PtInside(r, {29, 39}));
}

}  // namespace

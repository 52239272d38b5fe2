#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "QZMath.h"
#include "QZPlatform.h"
#include "QZTablet.h"
#include "clock.h"
#include "headless/headless_backend.h"

namespace {

// The whole program runs on the virtual clock, so stale packets can be made without waiting.
class VirtualClock : public ::testing::Environment {
 public:
  void SetUp() override { plat::Clock::instance().set_virtual(true, 100000); }
};
const auto* const kClock = ::testing::AddGlobalTestEnvironment(new VirtualClock);

plat::TabletEvent sample(double x, double y, double pressure,
                         plat::TabletEvent::Type type = plat::TabletEvent::Type::Packet) {
  plat::TabletEvent e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.pressure = pressure;
  e.tilt_x = 45;
  e.time = plat::now_ms();
  return e;
}

class Tablet : public ::testing::Test {
 protected:
  void SetUp() override {
    qz::tablet_reset();
    qz::tablet_set_device_present(true);
    tablet = TQZTablet::Create(250, 10000);
    ASSERT_NE(tablet, nullptr);
  }
  void TearDown() override { delete tablet; }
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

TEST_F(Tablet, SampleToStrokePackets) {
  EXPECT_FALSE(tablet->StrokeStart(0, 0, 0));  // no pen on the surface
  qz::TabletNotice in = qz::tablet_deliver_sample(sample(10, 20, 0, plat::TabletEvent::Type::ProximityIn));
  ASSERT_EQ(in.message, kWTProximity);
  TQZTabletEventData data;
  EXPECT_FALSE(TWIN_QZTablet::WinTabMessageHook(nullptr, kWTPacket, in.wParam, in.lParam, &data));
  ASSERT_TRUE(TWIN_QZTablet::WinTabMessageHook(nullptr, in.message, in.wParam, in.lParam, &data));
  EXPECT_EQ(data.event, 1u);
  EXPECT_EQ(data.pointerKind, 1u);
  EXPECT_FALSE(TWIN_QZTablet::WinTabMessageHook(nullptr, in.message, in.wParam, in.lParam, &data));

  qz::tablet_deliver_sample(sample(10.25, 20.5, 0.5));
  qz::tablet_deliver_sample(sample(11, 21, 1.0));
  qz::tablet_deliver_sample(sample(12, 22, 0));  // lifted
  ASSERT_TRUE(tablet->StrokeStart(1, 10, 20));
  TQZScaledTabletPacket p;
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 1);
  EXPECT_EQ(p.hasPressure, 1);
  EXPECT_EQ(p.rawPressure, 512);  // 0.5 of 1024 levels, rounded
  EXPECT_DOUBLE_EQ(p.x, 10.25);
  EXPECT_DOUBLE_EQ(p.y, 20.5);
  EXPECT_DOUBLE_EQ(p.tilt, 0.5);
  EXPECT_DOUBLE_EQ(p.bearing, 0.25);  // leaning right
  EXPECT_EQ(p.hasWheel, 0);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.rawPressure, 1023);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 0);  // the stroke's end
  EXPECT_FALSE(tablet->ReadScaledPacket(&p));
}

TEST_F(Tablet, HoverPacketsOnlyWhenCollecting) {
  qz::tablet_deliver_sample(sample(1, 1, 0));
  TQZScaledTabletPacket p;
  EXPECT_FALSE(tablet->ReadScaledHoverPacket(&p));
  tablet->EnablePacketCollection();
  qz::tablet_deliver_sample(sample(2, 3, 0));
  ASSERT_TRUE(tablet->ReadScaledHoverPacket(&p));
  EXPECT_EQ(p.penDown, 0);
  EXPECT_DOUBLE_EQ(p.x, 2);
  tablet->ApplicationToBackground();
  qz::tablet_deliver_sample(sample(4, 4, 0));
  qz::tablet_deliver_sample(sample(4, 4, 0.3));
  EXPECT_FALSE(tablet->ReadScaledHoverPacket(&p));
  EXPECT_FALSE(tablet->StrokeStart(0, 4, 4));
  tablet->ApplicationToForeground();
}

TEST_F(Tablet, StaleStrokeIsDiscardedAndLeavingEndsTheStroke) {
  qz::tablet_deliver_sample(sample(1, 1, 0.4));
  qz::tablet_deliver_sample(sample(1, 1, 0));
  plat::Clock::instance().advance(20000);
  EXPECT_FALSE(tablet->StrokeStart(0, 1, 1));
  TQZScaledTabletPacket p;
  EXPECT_FALSE(tablet->ReadScaledPacket(&p));

  qz::tablet_deliver_sample(sample(5, 5, 0.4));
  plat::TabletEvent out = sample(5, 5, 0, plat::TabletEvent::Type::ProximityOut);
  out.kind = plat::PenKind::Eraser;
  qz::TabletNotice n = qz::tablet_deliver_sample(out);
  TQZTabletEventData data;
  ASSERT_TRUE(TWIN_QZTablet::WinTabMessageHook(nullptr, n.message, n.wParam, n.lParam, &data));
  EXPECT_EQ(data.event, 2u);
  EXPECT_EQ(data.pointerKind, 2u);
  ASSERT_TRUE(tablet->StrokeStart(0, 5, 5));
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 1);
  ASSERT_TRUE(tablet->ReadScaledPacket(&p));
  EXPECT_EQ(p.penDown, 0);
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

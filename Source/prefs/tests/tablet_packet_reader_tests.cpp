#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/frame/app_services.h"
#include "desktop.h"
#include "paint/brush_host.h"
#include "prefs/tablet_packet_reader.h"
#include "QZTablet.h"
#include "win32_user.h"

namespace {

// The shell's tablet, made as start-up makes it, over a tablet device that is there.
class TabletReader : public ::testing::Test {
 protected:
  void SetUp() override {
    qz::tablet_set_device_present(true);
    ASSERT_TRUE(create_tablet());
    ASSERT_TRUE(tablet_present());
    pressure_curve() = PressureCurve{};
  }
  void TearDown() override {
    TabletPacketReader::Release();
    pressure_curve() = PressureCurve{};
    delete_tablet();
    qz::tablet_reset();
  }
  static int16_t top() { return static_cast<int16_t>(tablet_object()->PressureLevels() - 1); }
};

TEST_F(TabletReader, StartsWithNoStreamAndNoMapUntilTheFirstBuild) {
  TabletPacketReader* reader = TabletPacketReader::Instance();
  EXPECT_EQ(TabletPacketReader::Instance(), reader);
  EXPECT_FALSE(reader->tablet_reader_active());
  EXPECT_FALSE(reader->StrokeBegun());
  EXPECT_EQ(reader->PressureMap(), nullptr);
  EXPECT_EQ(reader->HighestMapIndex(), -10);
  int32_t v[8] = {};
  // No stream: nothing is asked of the tablet, a null rotation place is fine.
  EXPECT_FALSE(reader->ReadPacket(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], nullptr));
  EXPECT_FALSE(reader->ReadHoverPacket(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], nullptr));
}

TEST_F(TabletReader, TheMapFollowsThePressureCurve) {
  TabletPacketReader* reader = TabletPacketReader::Instance();
  pressure_curve() = PressureCurve{0x10000, 0x10000};
  reader->UpdatePressureMap();
  const Fixed* map = reader->PressureMap();
  ASSERT_NE(map, nullptr);
  int16_t m = top();
  EXPECT_EQ(reader->HighestMapIndex(), m);
  EXPECT_EQ(map[0], 0);  // a base below 21 gives 0 for every power
  EXPECT_NEAR(map[m / 2], 0x8000, 80);
  EXPECT_EQ(map[m], 0x10000);

  // Half the range already gives full pressure.
  pressure_curve().scale = 0x8000;
  reader->RebuildPressureMap(true);
  EXPECT_EQ(reader->PressureMap(), map);  // the same array, recomputed
  EXPECT_EQ(map[(m + 1) / 2 + 1], 0x10000);
  EXPECT_EQ(map[m], 0x10000);
  EXPECT_LT(map[m / 4], 0x10000);

  // An unchanged level count without force leaves the map as it was.
  pressure_curve() = PressureCurve{0x10000, 0x20000};
  Fixed before = map[m / 2];
  reader->RebuildPressureMap(false);
  EXPECT_EQ(map[m / 2], before);
  reader->UpdatePressureMap();  // the start-up build never stops early
  EXPECT_NEAR(map[m / 2], 0x4000, 80);
}

TEST_F(TabletReader, WithoutATabletTheMapIsNeverBuilt) {
  delete_tablet();
  qz::tablet_set_device_present(false);
  ASSERT_TRUE(create_tablet());
  ASSERT_FALSE(tablet_present());
  TabletPacketReader* reader = TabletPacketReader::Instance();
  reader->UpdatePressureMap();
  reader->RebuildPressureMap(true);
  EXPECT_EQ(reader->PressureMap(), nullptr);
  reader->BeginStroke(ShortPoint{10, 10}, 100);
  EXPECT_TRUE(reader->StrokeBegun());
  EXPECT_EQ(reader->PressureMap(), nullptr);
}

TEST_F(TabletReader, AStrokeWithoutPacketsLeavesTheStreamEnded) {
  TabletPacketReader* reader = TabletPacketReader::Instance();
  reader->BeginStroke(ShortPoint{5, 5}, 1000);
  EXPECT_TRUE(reader->StrokeBegun());
  EXPECT_NE(reader->PressureMap(), nullptr);  // the stroke start builds a missing map
  EXPECT_FALSE(reader->tablet_reader_active());
  int32_t v[8] = {};
  EXPECT_FALSE(reader->ReadPacket(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]));
  // A new reader after the release starts afresh.
  TabletPacketReader::Release();
  EXPECT_FALSE(TabletPacketReader::Instance()->StrokeBegun());
  EXPECT_EQ(TabletPacketReader::Instance()->PressureMap(), nullptr);
}

// Strokes drawn with a pen on the desktop, reaching the reader as they reach the program: the
// window layer's tablet messages go to a frame whose procedure hands them to the core library.
LRESULT frame_proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_TABLET_FIRST && message <= WM_TABLET_LAST) {
    TQZTabletEventData data;
    TWIN_QZTablet::WinTabMessageHook(hwnd, message, wParam, lParam, &data);
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

struct Sample {
  int32_t x, y, pressure, time, tilt, bearing, wheel, rotation;
};

class TabletReaderStroke : public TabletReader {
 protected:
  void SetUp() override {
    TabletReader::SetUp();
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = frame_proc;
      wc.lpszClassName = "ReaderTestFrame";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    frame_ = CreateWindowExA(0, "ReaderTestFrame", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(frame_);
    TabletReader::TearDown();
  }

  // Draws the stroke, then reads it as a stroke loop does, until the stream ends.
  std::vector<Sample> draw(const plat::test::PenStroke& stroke) {
    desktop_.input().at(plat::test::ms(0)).tablet_stroke(stroke);
    EXPECT_TRUE(desktop_.run_until_idle());
    TabletPacketReader* reader = TabletPacketReader::Instance();
    reader->BeginStroke(ShortPoint{static_cast<int16_t>(stroke.points[0].x), static_cast<int16_t>(stroke.points[0].y)},
                        0);
    std::vector<Sample> out;
    for (int asked = 0; reader->tablet_reader_active() && asked < 100; ++asked) {
      Sample s{};
      if (reader->ReadPacket(&s.x, &s.y, &s.pressure, &s.time, &s.tilt, &s.bearing, &s.wheel, &s.rotation))
        out.push_back(s);
    }
    EXPECT_FALSE(reader->tablet_reader_active());
    return out;
  }

  plat::test::Desktop desktop_;
  HWND frame_ = nullptr;
};

// Each raw pressure comes out as the curve maps it: min(1, pressure / scale) to the power.
TEST_F(TabletReaderStroke, AStrokesPressureRampsAsTheCurveSays) {
  struct Curve {
    Fixed scale, power;
  };
  const double raw[] = {0.1, 0.25, 0.5, 0.75, 1.0};
  for (Curve c : {Curve{0x10000, 0x20000}, Curve{0x8000, 0x10000}, Curve{18350, 146145}}) {
    SCOPED_TRACE(c.scale);
    pressure_curve() = PressureCurve{c.scale, c.power};
    TabletPacketReader::Instance()->RebuildPressureMap(true);
    plat::test::PenStroke stroke;
    for (int i = 0; i < 5; ++i) stroke.points.push_back(plat::test::PenPoint{10.0 + 4 * i, 20, raw[i], 30, 0});
    stroke.points.push_back(plat::test::PenPoint{30, 20, 0});
    std::vector<Sample> got = draw(stroke);
    ASSERT_EQ(got.size(), 5u);  // the pen-up packet ends the stream and is not delivered
    for (int i = 0; i < 5; ++i) {
      double expected = std::pow(std::min(1.0, raw[i] / (c.scale / 65536.0)), c.power / 65536.0);
      EXPECT_NEAR(got[i].pressure / 65536.0, expected, 0.004) << i;
      EXPECT_EQ(got[i].x, static_cast<int32_t>((10 + 4 * i) * 65536));
      if (i > 0) {
        EXPECT_GE(got[i].pressure, got[i - 1].pressure);
      }
    }
    int32_t v[8];
    EXPECT_FALSE(TabletPacketReader::Instance()->ReadPacket(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]));
  }
}

// A pen that is attached when the program starts, and has sent nothing yet, makes the program's
// tablet: its strokes come through the pressure curve rather than at the mouse's full pressure.
TEST_F(TabletReaderStroke, APenAttachedAtStartIsDrawnThroughTheCurve) {
  TabletPacketReader::Release();
  delete_tablet();
  qz::tablet_reset();
  desktop_.backend().attach_pen(true);
  ASSERT_TRUE(create_tablet());
  EXPECT_TRUE(tablet_present());
  pressure_curve() = PressureCurve{0x10000, 0x20000};
  TabletPacketReader::Instance()->UpdatePressureMap();  // as start-up does
  plat::test::PenStroke stroke;
  stroke.points = {plat::test::PenPoint{10, 20, 0.5, 30, 0}, plat::test::PenPoint{14, 20, 1.0, 30, 0},
                   plat::test::PenPoint{18, 20, 0}};
  std::vector<Sample> got = draw(stroke);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].pressure / 65536.0, 0.25, 0.004);
  EXPECT_EQ(got[1].pressure, 0x10000);
  desktop_.backend().attach_pen(false);
}

// What the pen has is delivered as it reads, a wheel turned right down included; what it lacks
// comes from the mouse settings.
TEST_F(TabletReaderStroke, AnAxisAtItsLowEndIsDeliveredAndAMissingOneTakesTheMouseValue) {
  mouse_defaults() = MouseDefaults{0x6000, 0x9000};
  plat::test::PenStroke airbrush;
  airbrush.points = {plat::test::PenPoint{10, 10, 0.5, 45, 0, 0, 0}, plat::test::PenPoint{12, 10, 0.5, 45, 0, 0, 0.5},
                     plat::test::PenPoint{14, 10, 0}};
  airbrush.wheel_axis = true;
  std::vector<Sample> got = draw(airbrush);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].wheel, 0);
  EXPECT_EQ(got[1].wheel, 0x8000);
  EXPECT_EQ(got[0].tilt, 0x8000);        // 45 degrees of 90
  EXPECT_EQ(got[0].bearing, 0x4000);     // leaning right: a quarter turn
  EXPECT_EQ(got[0].rotation, 0);

  plat::test::PenStroke puck;
  puck.kind = plat::PenKind::Puck;
  puck.points = {plat::test::PenPoint{20, 20, 1.0}, plat::test::PenPoint{22, 20, 0}};
  got = draw(puck);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].pressure, 0x6000);
  EXPECT_EQ(got[0].wheel, 0x9000);
  mouse_defaults() = MouseDefaults{};

  // A pen without tilt sensors leans as the current brush's mouse tilt and bearing say.
  const BrushVariantRecord kept = current_brush_variant;
  current_brush_variant.mouse_tilt = 0.25f;
  current_brush_variant.mouse_bearing = 0.5f;
  plat::test::PenStroke upright;
  upright.points = {plat::test::PenPoint{30, 30, 0.5}, plat::test::PenPoint{32, 30, 0}};
  upright.tilt_axes = false;
  got = draw(upright);
  current_brush_variant = kept;
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].tilt, 0x4000);
  EXPECT_EQ(got[0].bearing, 0x8000);
}

}  // namespace

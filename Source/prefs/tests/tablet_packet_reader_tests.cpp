#include <gtest/gtest.h>


#include "app/frame/app_services.h"
#include "prefs/tablet_packet_reader.h"
#include "QZTablet.h"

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

}  // namespace

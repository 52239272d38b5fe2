// The brush-tracking settings: the defaults when nothing is stored, the record stored as 'BTST' 0
// in the preference file (one record, replaced) and read back in the next run, the pressure pair
// becoming the pressure map's curve.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/files/resource_file_scopes.h"
#include "content/contents_manager.h"
#include "desktop.h"
#include "paint/brush_host.h"
#include "prefs/brush_tracking.h"
#include "prefs/tablet_packet_reader.h"
#include "program_flipper.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_resource.h"

namespace {

class BrushTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::install_program_flipper();
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("tracking-") + "/cfg").c_str(), 1);
    start();
    get_brush_tracking(&saved_);
  }
  void TearDown() override {
    commit_brush_tracking(&saved_);
    TabletPacketReader::Release();
    delete_contents_manager();
  }
  static void start() {
    delete_contents_manager();
    ASSERT_EQ(ContentsManager::Instance()->Startup(-1, 2), 0);
    ASSERT_NE(preference_resource_file(), -1);
  }
  // The stored record's bytes, as a read gives them back.
  static std::vector<uint8_t> stored_bytes() {
    CurrentResourceFile current(preference_resource_file());
    TbxHandle h = tbx_find_resource_in_current_file(kBrushTrackingType, kBrushTrackingId);
    if (!h) return {};
    tbx_load_resource_data(h);
    std::vector<uint8_t> bytes(*h, *h + tbx_get_handle_size(h));
    tbx_release_resource_memory(h);
    return bytes;
  }

  plat::test::Desktop desktop_;
  BrushTrackingRecord saved_;
};

TEST_F(BrushTracking, WithNothingStoredTheDefaultsAreUsed) {
  brush_host_globals.velocity_scale = 1;
  pressure_curve().scale = 1;
  load_brush_tracking();
  BrushTrackingRecord now;
  get_brush_tracking(&now);
  EXPECT_EQ(now.velocity_scale, 0x40000);
  EXPECT_EQ(now.velocity_power, 91012);
  EXPECT_EQ(now.pressure_scale, 18350);
  EXPECT_EQ(now.pressure_power, 146145);
  get_brush_tracking(nullptr);
  commit_brush_tracking(nullptr);
}

TEST_F(BrushTracking, ACommittedRecordIsInEffectStoredAndReadBackInTheNextRun) {
  const BrushTrackingRecord chosen{0x50000, 0x10000, 0x8000, 0x18000};
  commit_brush_tracking(&chosen);
  EXPECT_EQ(brush_host_globals.velocity_scale, 0x50000);
  EXPECT_EQ(pressure_curve().scale, 0x8000);
  EXPECT_EQ(pressure_curve().power, 0x18000);
  const std::vector<uint8_t> bytes = stored_bytes();
  ASSERT_EQ(bytes.size(), 16u);
  int32_t words[4];
  std::memcpy(words, bytes.data(), sizeof words);
  EXPECT_EQ(words[0], 0x50000);
  EXPECT_EQ(words[3], 0x18000);
  // Committing again replaces the one record.
  const BrushTrackingRecord again{0x60000, 0x10000, 0x8000, 0x18000};
  commit_brush_tracking(&again);
  {
    CurrentResourceFile current(preference_resource_file());
    EXPECT_EQ(tbx_count_current_file_resources(kBrushTrackingType), 1);
  }
  // The next run reads it.
  start();
  brush_host_globals.velocity_scale = 0;
  load_brush_tracking();
  BrushTrackingRecord read;
  get_brush_tracking(&read);
  EXPECT_EQ(read.velocity_scale, 0x60000);
  EXPECT_EQ(read.pressure_power, 0x18000);
}

}  // namespace

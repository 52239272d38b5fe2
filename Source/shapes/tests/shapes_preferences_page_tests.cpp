// The Shapes page of the Preferences dialog: the pick distance shows rounded to a whole pixel and
// is stored from the field when the page ends, the check boxes turn their paint bits and the pick
// flag over, a distance out of range is refused with an alert and leaves the stored one, and OK
// and Cancel answer the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "desktop.h"
#include "program_alerts.h"
#include "shapes/shape_preferences_panel.h"
#include "tbx_dialog_answers.h"
#include "tbx_resource.h"
#include "windows/preferences/preferences_panel.h"

namespace {

class ShapesPreferencesPage : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = open_resource_file_path(BRISAL_SHAPES_RESOURCES_FIXTURE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    set_default_shape_preferences(record);
  }
  void TearDown() override { tbx_close_resource_file(resources_); }
  // The page's texts as it opened.
  static std::string shown_page_text() {
    for (const TbxShownDialog& d : tbxtest_shown_dialogs())
      if (d.id == kShapesPreferencesDialog) return d.text;
    return {};
  }
  plat::test::Desktop desktop;
  ShapePreferenceRecord record{};
  int16_t resources_ = kNoResourceFile;
};

TEST_F(ShapesPreferencesPage, TheDistanceShowsRoundedAndTheBoxesTurnTheirBitsOver) {
  testkit::ProgramAlerts alerts({3, 26, 1});
  ASSERT_TRUE(alerts.open());
  record.pick_tolerance = 0x148000;  // 20.5
  record.curve_paint_flags = 0x2;
  EXPECT_EQ(run_shapes_preferences_page(&record), kPreferencesOk);
  EXPECT_NE(shown_page_text().find("21"), std::string::npos);
  EXPECT_EQ(record.pick_tolerance, 21 << 16);
  EXPECT_EQ(record.curve_paint_flags, 0x3);
  EXPECT_EQ(record.pick_force, 1);
}

TEST_F(ShapesPreferencesPage, ADistanceOutOfRangeIsRefusedAndThePageStillEnds) {
  testkit::ProgramAlerts alerts({2, 1});
  ASSERT_TRUE(alerts.open());
  record.pick_tolerance = 1000 << 16;
  EXPECT_EQ(run_shapes_preferences_page(&record), kPreferencesCancel);
  EXPECT_EQ(record.pick_tolerance, 1000 << 16);
  EXPECT_FALSE(alerts.messages().empty());
}

TEST_F(ShapesPreferencesPage, WithoutARecordThePageAnswersCancel) {
  EXPECT_EQ(run_shapes_preferences_page(nullptr), kPreferencesCancel);
}

}  // namespace

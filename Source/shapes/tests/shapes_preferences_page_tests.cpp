// The Shapes page of the Preferences dialog as a person uses it: the pick distance shows rounded
// and takes a typed whole number, the check boxes turn their paint bits over, a distance out of
// range is refused with an alert and leaves the stored one, and OK and Cancel answer the driver.
#include <gtest/gtest.h>

#include <vector>

#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "desktop.h"
#include "program_alerts.h"
#include "shapes/shape_preferences_panel.h"
#include "tbx_resource.h"
#include "view/tests/dialog_hand.h"
#include "windows/preferences/preferences_panel.h"

namespace {

class ShapesPreferencesPage : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = open_resource_file_path(BRISAL_SHAPES_RESOURCES_FIXTURE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    set_default_shape_preferences(record);
    viewtest::g_hand = viewtest::DialogHand{};
    viewtest::g_hand.desktop = &desktop;
    viewtest::g_hand.item_count = 26;
    viewtest::g_hand.text_items = {25};
    viewtest::g_hand.value_items = {3, 26};
  }
  void TearDown() override { tbx_close_resource_file(resources_); }
  int16_t run(std::vector<viewtest::DialogStep> steps) {
    viewtest::g_hand.steps = std::move(steps);
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, viewtest::watch_dialog);
    const int16_t code = run_shapes_preferences_page(&record);
    KillTimer(nullptr, timer);
    return code;
  }
  plat::test::Desktop desktop;
  ShapePreferenceRecord record{};
  int16_t resources_ = kNoResourceFile;
};

TEST_F(ShapesPreferencesPage, TheDistanceShowsRoundedTakesATypedNumberAndTheBoxesTurnTheirBitsOver) {
  record.fixed56 = 0x148000;  // 20.5
  record.value0 = 0x2;
  const int16_t code = run({viewtest::type_text(L"7"), viewtest::press_item(3), viewtest::press_item(26),
                            viewtest::press_item(1)});
  EXPECT_EQ(code, kPreferencesOk);
  ASSERT_EQ(viewtest::g_hand.shown_texts.size(), 1u);
  EXPECT_EQ(viewtest::g_hand.shown_texts[0], "21");
  EXPECT_EQ(viewtest::g_hand.values, (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(record.fixed56, 0x70000);
  EXPECT_EQ(record.value0, 0x3);
  EXPECT_EQ(record.byte60, 1);
}

TEST_F(ShapesPreferencesPage, ADistanceOutOfRangeIsRefusedAndCancelStillEndsThePage) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  const int32_t before = record.fixed56;
  const int16_t code = run({viewtest::type_text(L"1000"), viewtest::press_item(2)});
  EXPECT_EQ(code, kPreferencesCancel);
  EXPECT_EQ(record.fixed56, before);
  EXPECT_FALSE(alerts.shown().empty());
}

TEST_F(ShapesPreferencesPage, WithoutARecordThePageAnswersCancel) {
  EXPECT_EQ(run_shapes_preferences_page(nullptr), kPreferencesCancel);
}

}  // namespace

// The Shapes page of the Preferences dialog: the pick distance shows rounded to a whole pixel and
// is stored from the field when the page ends, the check boxes turn their paint bits and the pick
// flag over, a distance out of range is refused with an alert and leaves the stored one, and OK
// and Cancel answer the driver; a colour picked in a palette while the page is up goes to the
// swatch with the colour focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "app/frame/main_window_handlers.h"
#include "color/current_colours.h"
#include "commands/main_dispatcher.h"
#include "desktop.h"
#include "program_alerts.h"
#include "shapes/shape_preferences_panel.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "TbxWindowRecord.h"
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

// A palette stands beside the page: its first click moves the colour focus to the selected-point
// swatch and comes back for a second click, which picks a colour as the Colors palette does;
// Return then ends the page. Only the focused swatch takes the colour.
constexpr int16_t kSelectedPointSwatch = 8;
int g_palette_clicks = 0;
ShortPoint g_palette_point{};

void palette_click(WindowHandlerRecord*, const TbxEventRecord*) {
  if (++g_palette_clicks == 1) {
    TbxDialogPtr page = tbx_front_window();
    ShortRect r{};
    tbx_get_dialog_item(page, kSelectedPointSwatch, nullptr, nullptr, &r);
    const ShortPoint swatch{static_cast<int16_t>((r.top + r.bottom) / 2 + page->port.globalOriginV),
                            static_cast<int16_t>((r.left + r.right) / 2 + page->port.globalOriginH)};
    tbx::post_event(kTbxMouseDown, 0, 0, &swatch);
    tbx::post_event(kTbxMouseDown, 0, 0, &g_palette_point);
    tbx::post_event(kTbxKeyDown, 13, 0);
    return;
  }
  current_colours().current = 0x2080C0;
}

TEST_F(ShapesPreferencesPage, AColourPickedInAPaletteGoesToTheFocusedSwatchOnly) {
  init_background_record();
  g_palette_clicks = 0;
  ShortRect bounds{300, 300, 360, 400};
  TbxWindowRecord* palette = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01P"), true,
                                            kTbxPlainBoxProc, kTbxInFront, false, 0);
  WindowHandlerRecord handlers;
  set_window_handlers_for_kind(&handlers, kWindowKindPlain);
  handlers.click = palette_click;
  handlers.attach(&handlers, palette);
  g_palette_point = ShortPoint{330, 350};
  tbx::post_event(kTbxMouseDown, 0, 0, &g_palette_point);
  const uint32_t outline = record.outline_color;
  const uint32_t handle = record.handle_color;

  EXPECT_EQ(run_shapes_preferences_page(&record), kPreferencesOk);
  EXPECT_EQ(g_palette_clicks, 2);
  EXPECT_EQ(record.selected_point_color, 0x2080C0u);
  EXPECT_EQ(record.outline_color, outline);
  EXPECT_EQ(record.handle_color, handle);
  handlers.forget(&handlers);
  tbx_dispose_window(palette);
  init_background_record();
}

TEST_F(ShapesPreferencesPage, WithoutARecordThePageAnswersCancel) {
  EXPECT_EQ(run_shapes_preferences_page(nullptr), kPreferencesCancel);
}

}  // namespace

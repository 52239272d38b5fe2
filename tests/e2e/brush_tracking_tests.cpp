// The brush-tracking page through the whole program: chosen in the Preferences menu, a pen stroke
// drawn into its test area that speeds up and presses harder, then OK: the program's tracking
// settings are the ones the stroke measured, and the next run reads them back.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "QZCharset.h"
#include "QZTablet.h"
#include "commands/command_table.h"
#include "commands/menu_item_refs.h"
#include "paint/brush_host.h"
#include "prefs/brush_tracking.h"
#include "prefs/tablet_packet_reader.h"
#include "prefs/tracking_preferences.h"
#include "menu_titles.h"
#include "program_run.h"
#include "tbx_dialog.h"
#include "tbx_menu.h"
#include "tbx_window.h"

namespace {

using e2e::ProgramRun;
using plat::test::ms;

// The page when it is the front window.
TbxWindowRecord* tracking_page() {
  TbxWindowRecord* front = tbx_front_window();
  return front && tbx_count_dialog_items(front) == 12 ? front : nullptr;
}

POINT item_point(TbxWindowRecord* page, int16_t item, double across, double down) {
  ShortRect r{};
  tbx_get_dialog_item(page, item, nullptr, nullptr, &r);
  return POINT{static_cast<LONG>(page->port.globalOriginH + r.left + across * (r.right - r.left)),
               static_cast<LONG>(page->port.globalOriginV + r.top + down * (r.bottom - r.top))};
}

// A tablet is attached when the program starts.
class BrushTrackingRun : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    qz::tablet_set_device_present(true);
  }
  void TearDown() override {
    qz::tablet_reset();
    qz::tablet_set_device_present(false);
    ProgramRun::TearDown();
  }
};

TEST_F(BrushTrackingRun, AStrokeInTheTestAreaSetsTheTrackingAndTheNextRunKeepsIt) {
  BrushTrackingRecord before{}, after{}, next_run{};
  bool stroke_queued = false;
  int waited = 0;
  std::vector<std::function<bool()>> steps;
  steps.push_back([&] {
    get_brush_tracking(&before);
    const MenuItemRef& preferences = menu_item_ref_by_name("MenuPreferences|Preferences");
    if (!GetMenu(main_window()) || !preferences.menu) return false;
    const int16_t item = e2e::item_of_text(static_cast<TbxMenuHandle>(preferences.menu), "MenuPreferences|Brush_Tracking");
    const uint32_t command = tbx::native_command_of(preferences.menuId, item);
    if (!command) return false;
    PostMessageA(main_window(), WM_COMMAND, command, 0);
    return true;
  });
  // Left to right across the test area, ever faster and pressing harder.
  steps.push_back([&] {
    TbxWindowRecord* page = tracking_page();
    if (!page) return false;
    std::vector<plat::test::PenPoint> points;
    double x = 0.05;
    for (int i = 0; i < 24; ++i) {
      const POINT at = item_point(page, kTrackingTestArea, x, 0.5 + 0.3 * std::sin(i * 0.4));
      points.push_back(plat::test::PenPoint{static_cast<double>(at.x), static_cast<double>(at.y), 0.2 + 0.03 * i});
      x += 0.002 * i;
    }
    plat::test::PenPoint up = points.back();
    up.pressure = 0;
    points.push_back(up);
    desktop->input().at(ms(0)).tablet_stroke(plat::test::PenStroke{points});
    stroke_queued = true;
    return true;
  });
  steps.push_back([&] {
    if (!tracking_page() || ++waited < 3) return false;
    desktop->input().at(ms(0)).move_to(item_point(tracking_page(), 1, 0.5, 0.5)).click();
    return true;
  });
  steps.push_back([&] {
    if (tracking_page()) return false;
    get_brush_tracking(&after);
    return true;
  });
  ASSERT_TRUE(run_steps(steps));
  ASSERT_TRUE(stroke_queued);
  // The stroke's fastest speed became the velocity scale, its hardest pressure the pressure scale
  // (about 0.89 of the linear pressure the page reads with).
  EXPECT_NE(after.velocity_scale, before.velocity_scale);
  EXPECT_NE(after.velocity_power, before.velocity_power);
  EXPECT_NEAR(after.pressure_scale / 65536.0, 0.89, 0.02);
  EXPECT_GT(after.pressure_power, 0);
  EXPECT_EQ(pressure_curve().scale, after.pressure_scale);

  ASSERT_TRUE(run_steps({[&] {
    get_brush_tracking(&next_run);
    return true;
  }}));
  EXPECT_EQ(next_run.velocity_scale, after.velocity_scale);
  EXPECT_EQ(next_run.velocity_power, after.velocity_power);
  EXPECT_EQ(next_run.pressure_scale, after.pressure_scale);
  EXPECT_EQ(next_run.pressure_power, after.pressure_power);
}

}  // namespace

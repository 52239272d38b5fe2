// The layout grid's commands as the palette and the menus run them: counts and sizes land in the
// front document's record, a synchronised partner follows with its slider redrawn at once,
// edits that change something mark the document and clear the preset pop-up, showing and hiding
// keep the pop-up's item, and the palette follows the record.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>
#include <string>

#include "bound_control_spy.h"
#include "commands/menu_commands.h"
#include "ruler_fixture.h"
#include "view/layout_grid.h"

namespace viewtest {
namespace {

using testkit::BoundControlSpy;

class Control : public palette_obj {
 public:
  std::optional<int32_t> fixed;
  std::optional<bool> flag;
  bool QueryA() override { return fixed.has_value(); }
  bool QueryC() override { return flag.has_value(); }
  int32_t GetFixedValue() override { return fixed.value_or(0); }
  bool GetBoolValue() override { return flag.value_or(false); }
};

void send(const std::string& command, std::optional<int32_t> fixed, std::optional<bool> flag = std::nullopt) {
  Control c;
  c.fixed = fixed;
  c.flag = flag;
  std::basic_string<unsigned char> text(1, static_cast<unsigned char>(command.size()));
  text.append(command.begin(), command.end());
  perform_menu_command_by_text(text.c_str(), &c, 0, 0);
}

class LayoutGrid : public RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    doc->document_changed.changed = 0;
  }
  LayoutGridParam& rec() { return doc->layout_grid; }
  bool changed() const { return doc->document_changed.changed != 0; }
};

TEST_F(LayoutGrid, WithSyncOnTheRowsFollowTheColumnsAndTheirSliderRedrawsAtOnce) {
  BoundControlSpy rows(kLayoutHorizontalControl), sync(kLayoutSyncControl);
  send("Set Layout Grid Vertical", 5 * 65536 - 30000);  // rounds to 5
  EXPECT_EQ(rec().divisions_h, 5);
  EXPECT_EQ(rec().divisions_v, 3);  // no sync yet
  EXPECT_TRUE(rows.long_values.empty());
  send("Layout Grid Sync", std::nullopt, true);
  EXPECT_EQ(rec().divisions_v, 5);
  EXPECT_EQ(rows.long_values.back(), 5 * 65536 - 30000);
  EXPECT_EQ(sync.bool_values.back(), true);
  send("Set Layout Grid Horizontal", 7 * 65536);  // the mirror carries the columns along
  EXPECT_EQ(rec().divisions_h, 7);
  EXPECT_EQ(layout_slider_storages().vertical, 7 * 65536);
  EXPECT_TRUE(changed());
}

TEST_F(LayoutGrid, SizeSyncCopiesTheHeightIntoTheWidthAndOffKeepsBoth) {
  send("Set Layout Grid Size Vertical", 65536 / 2);
  EXPECT_DOUBLE_EQ(rec().height, 50.0);
  EXPECT_DOUBLE_EQ(rec().width, 100.0);
  send("Layout Grid Size Sync", std::nullopt, true);
  EXPECT_DOUBLE_EQ(rec().width, 50.0);
  send("Set Layout Grid Size Horizontal", 65536 / 4);
  EXPECT_DOUBLE_EQ(rec().width, 25.0);
  EXPECT_DOUBLE_EQ(rec().height, 25.0);
  send("Layout Grid Size Sync", std::nullopt, false);
  EXPECT_DOUBLE_EQ(rec().width, 25.0);
  EXPECT_DOUBLE_EQ(rec().height, 25.0);
  // The palette of a document whose size sync is on shows the box ticked.
  rec().square_cells = 1;
  BoundControlSpy box(kLayoutSizeSyncControl);
  update_layout_grid_palette(true);
  EXPECT_EQ(box.bool_values.back(), true);
}

TEST_F(LayoutGrid, OpacityAngleAndLineSwitchesLandInTheRecord) {
  BoundControlSpy opacity(kLayoutOpacityControl), swatch(kLayoutHorizontalColourControl),
      check(kLayoutHorizontalCheckControl), popup(kLayoutPresetsPopup);
  send("Set Layout Grid Opacity", 49152);
  EXPECT_EQ(rec().opacity, 75);
  EXPECT_EQ(opacity.long_values.back(), 49152);
  send("Set Layout Grid Angle", -kSliderPi);
  EXPECT_NEAR(rec().angle, std::numbers::pi, 1e-9);
  send("Enable Layout Grid Horizontal", std::nullopt, false);
  EXPECT_EQ(rec().lines[1].shown, 0);
  EXPECT_EQ(swatch.enabled.back(), false);
  EXPECT_EQ(check.bool_values.back(), false);
  EXPECT_EQ(popup.values, (std::vector<int16_t>{-1, -1, -1}));
}

TEST_F(LayoutGrid, ShowingAndHidingKeepThePresetAndAValueAlreadyThereChangesNothing) {
  BoundControlSpy popup(kLayoutPresetsPopup), rows(kLayoutHorizontalControl);
  send("Set Layout Grid Vertical", 3 * 65536);
  EXPECT_FALSE(changed());
  EXPECT_TRUE(popup.values.empty());
  send("Enable Layout Grid", std::nullopt, true);
  EXPECT_TRUE(layout_grid_visible());
  EXPECT_TRUE(changed());
  EXPECT_TRUE(popup.values.empty());
  EXPECT_EQ(popup.enabled.back(), true);
  EXPECT_EQ(rows.long_values.back(), 3 * 65536);
  send("Toggle Layout Grid", std::nullopt);
  EXPECT_FALSE(layout_grid_visible());
  EXPECT_EQ(popup.enabled.back(), false);
}

TEST_F(LayoutGrid, ResetWithTheLayoutToolRestoresTheHiddenDefaults) {
  rec().divisions_h = 9;
  rec().enabled = 1;
  reset_layout_grid();
  EXPECT_EQ(rec(), LayoutGridParam{});
}

}  // namespace
}  // namespace viewtest

// The divine-proportion grid's commands as the palette and the menus run them: each value lands
// in the front document's record in the record's own unit, marks the document changed only when
// it changed something, and leaves the preset pop-up at none; showing and hiding keep the
// pop-up's item; the palette follows the record; without a document the default record takes
// the values and no new document inherits them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "bound_control_spy.h"
#include "commands/menu_commands.h"
#include "commands/slider_procedures.h"
#include "ruler_fixture.h"
#include "view/golden_grid.h"

namespace viewtest {
namespace {

using testkit::BoundControlSpy;

// A palette control holding the value a command is sent with.
class Control : public palette_obj {
 public:
  std::optional<int32_t> fixed;
  std::optional<int16_t> small;
  std::optional<bool> flag;
  bool QueryA() override { return fixed.has_value(); }
  bool QueryB() override { return small.has_value(); }
  bool QueryC() override { return flag.has_value(); }
  int32_t GetFixedValue() override { return fixed.value_or(0); }
  int16_t GetShortValue() override { return small.value_or(0); }
  bool GetBoolValue() override { return flag.value_or(false); }
};

void send(const std::string& command, Control* control) {
  std::basic_string<unsigned char> text(1, static_cast<unsigned char>(command.size()));
  text.append(command.begin(), command.end());
  perform_menu_command_by_text(text.c_str(), control, 0, 0);
}
void send_fixed(const std::string& command, int32_t value) {
  Control c;
  c.fixed = value;
  send(command, &c);
}
void send_flag(const std::string& command, std::optional<bool> value) {
  Control c;
  c.flag = value;
  send(command, &c);
}

class GoldenGrid : public RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    doc->document_changed.changed = 0;
  }
  GoldenGridParam& rec() { return doc->divine_proportion; }
  bool changed() const { return doc->document_changed.changed != 0; }
};

TEST_F(GoldenGrid, SliderValuesLandInTheRecordsOwnUnits) {
  struct Case {
    const char* command;
    int32_t value;
    double GoldenGridParam::*real;
    double expected;
  };
  const double pi = std::numbers::pi;
  for (const Case& c : {Case{"Set Golden Size", 32768, &GoldenGridParam::size, 50.0},
                        Case{"Set Golden Angle", 3 * kSliderPi, &GoldenGridParam::angle, pi},
                        Case{"Set Golden Angle", -kSliderPi / 2, &GoldenGridParam::angle, 1.5 * pi},
                        Case{"Set Golden Angle", 4 * kSliderPi + kSliderPi / 4, &GoldenGridParam::angle, pi / 4}}) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.value));
    send_fixed(c.command, c.value);
    EXPECT_NEAR(rec().*c.real, c.expected, 1e-9);
  }
  send_fixed("Set Golden Opacity", 49152);  // three quarters
  EXPECT_EQ(rec().opacity, 75);
  send_fixed("Set Golden Opacity", 32768 + 200);  // 50.3 rounds to 50
  EXPECT_EQ(rec().opacity, 50);
  send_fixed("Set Golden Levels", 3 * 65536 - 20000);  // rounds to 3
  EXPECT_EQ(rec().levels, 3);
  Control orientation;
  orientation.small = 0x105;  // only the low byte counts
  send("Golden Orientation", &orientation);
  EXPECT_EQ(rec().orientation, 5);
  // The sliders' storages keep what was sent.
  EXPECT_EQ(golden_slider_storages().levels, 3 * 65536 - 20000);
  EXPECT_EQ(golden_slider_storages().opacity, 32768 + 200);
  EXPECT_TRUE(changed());
}

TEST_F(GoldenGrid, AnEditMarksTheDocumentAndClearsThePresetPopupOnlyWhenItChangedSomething) {
  BoundControlSpy popup(kGoldenPresetsPopup);
  send_fixed("Set Golden Size", 65536);  // 100, the value already there
  EXPECT_FALSE(changed());
  EXPECT_TRUE(popup.values.empty());
  send_fixed("Set Golden Size", 65536 / 2);
  EXPECT_TRUE(changed());
  ASSERT_EQ(popup.values.size(), 1u);
  EXPECT_EQ(popup.values[0], -1);
  EXPECT_FALSE(popup.values_now[0]);
}

TEST_F(GoldenGrid, AnElementsSwitchDrivesItsSwatchAndCheckBox) {
  struct Case {
    const char* command;
    int index;
    int16_t swatch, check;
  };
  for (const Case& c : {Case{"Enable Golden Grid", 0, kGoldenGridColourControl, kGoldenGridCheckControl},
                        Case{"Enable Golden Spiral", 1, kGoldenSpiralColourControl, kGoldenSpiralCheckControl},
                        Case{"Enable Golden Axis", 2, kGoldenAxisColourControl, kGoldenAxisCheckControl}}) {
    SCOPED_TRACE(c.command);
    BoundControlSpy swatch(c.swatch), check(c.check);
    send_flag(c.command, false);
    EXPECT_EQ(rec().lines[c.index].shown, 0);
    send_flag(c.command, true);
    EXPECT_EQ(rec().lines[c.index].shown, 1);
    EXPECT_EQ(swatch.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(check.bool_values, (std::vector<bool>{false, true}));
  }
}

TEST_F(GoldenGrid, ShowingAndHidingKeepThePresetAndEveryOtherSetting) {
  send_fixed("Set Golden Size", 65536 / 2);
  const GoldenGridParam before = rec();
  doc->document_changed.changed = 0;
  BoundControlSpy popup(kGoldenPresetsPopup), levels(kGoldenLevelsControl);
  send_flag("Enable Golden Section", true);
  EXPECT_TRUE(golden_section_visible());
  EXPECT_TRUE(changed());  // the shown flag is part of the record
  EXPECT_TRUE(popup.values.empty());
  EXPECT_EQ(popup.enabled.back(), true);  // the palette came alive with the grid
  EXPECT_EQ(levels.long_values.back(), 15 * 65536);
  send_flag("Enable Golden Section", std::nullopt);  // no flag: the switch flips
  EXPECT_FALSE(golden_section_visible());
  EXPECT_EQ(popup.enabled.back(), false);
  EXPECT_EQ(rec(), before);
}

TEST_F(GoldenGrid, ThePaletteShowsTheRecordThroughTheSliderStorages) {
  rec().size = 50.0;
  rec().angle = std::numbers::pi;
  rec().opacity = 75;
  rec().levels = 4;
  rec().orientation = 3;
  rec().lines[1].shown = 0;
  rec().enabled = 1;
  BoundControlSpy size(kGoldenSizeControl), angle(kGoldenAngleControl), opacity(kGoldenOpacityControl),
      orientation(kGoldenOrientationControl), spiral(kGoldenSpiralColourControl), grid(kGoldenGridColourControl),
      popup(kGoldenPresetsPopup);
  update_golden_grid_palette(true);
  EXPECT_EQ(size.long_values.back(), 32768);
  EXPECT_EQ(angle.long_values.back(), kSliderPi);
  EXPECT_EQ(opacity.long_values.back(), 49152);
  EXPECT_EQ(golden_slider_storages().levels, 4 * 65536);
  EXPECT_EQ(orientation.values.back(), 3);
  EXPECT_EQ(spiral.enabled.back(), false);  // its element is off
  EXPECT_EQ(grid.enabled.back(), true);
  EXPECT_EQ(popup.values.back(), -1);
  // A slider shows its storage and pushes it to the controls of its id after a move.
  init_golden_grid_palette_objects();
  LegacySlider slider{};
  const unsigned char name[] = "\x0fSet Golden Size";
  slider_init_proc(name)(&slider);
  ASSERT_EQ(slider.value_ptr, &golden_slider_storages().size);
  *slider.value_ptr = 40000;
  EXPECT_EQ(slider_action_proc(name)(), 1);
  EXPECT_EQ(size.long_values.back(), 40000);
}

TEST_F(GoldenGrid, WithoutADocumentTheDefaultRecordTakesTheValuesAndNewDocumentsStartFresh) {
  close_all_documents(false);
  ASSERT_EQ(current_edit_area(), nullptr);
  BoundControlSpy section(kGoldenSectionControl);
  send_fixed("Set Golden Levels", 2 * 65536);
  EXPECT_EQ(current_golden_grid_param().levels, 2);
  update_golden_grid_palette(false);
  EXPECT_EQ(section.enabled.back(), false);  // nothing to show it on
  canvas* fresh = create_canvas(50, 80, "fresh", 0xFFFFFFFF, false);
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(open_document_window(fresh, false, ""));
  EXPECT_EQ(current_golden_grid_param().levels, 15);
  EXPECT_EQ(&current_golden_grid_param(), &fresh->divine_proportion);
  EXPECT_EQ(fresh->document_changed.changed, 0);
  send_fixed("Set Golden Levels", 15 * 65536);  // the document's own value: nothing changes
  EXPECT_EQ(fresh->document_changed.changed, 0);
  close_all_documents(false);
  EXPECT_EQ(current_golden_grid_param().levels, 2);
  current_golden_grid_param() = GoldenGridParam{};  // the next tests' default record
}

TEST_F(GoldenGrid, ResetGoldenWithTheGoldenToolRestoresTheHiddenDefaults) {
  rec().size = 30;
  rec().enabled = 1;
  BoundControlSpy popup(kGoldenPresetsPopup);
  reset_golden_grid();
  EXPECT_EQ(rec(), GoldenGridParam{});
  EXPECT_EQ(popup.values.back(), -1);
}

}  // namespace
}  // namespace viewtest

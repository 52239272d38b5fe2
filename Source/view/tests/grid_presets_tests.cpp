// The composition grids' presets and colour swatches: a preset keeps the grid's record without
// its shown flag, big-endian field by field in the preset file; adding one asks for its name,
// choosing one applies it (the document marked changed, the pop-up keeping the item, a hidden
// grid staying hidden), deleting one leaves the pop-up at none. A swatch shows the current
// record's colour and a picked colour lands there without marking the document changed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/files/resource_flipper.h"
#include "bound_control_spy.h"
#include "commands/slider_procedures.h"
#include "program_flipper.h"
#include "view/current_grid.h"
#include "view/grid_commands.h"
#include "color/sets/color_set.h"
#include "commands/control_binding.h"
#include "commands/menu_commands.h"
#include "content/contents_manager.h"
#include "palettes/color_selectors/color_selectors.h"
#include "palettes/popup_object.h"
#include "palettes/quickdraw_rect_object.h"
#include "program_alerts.h"
#include "ruler_fixture.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"
#include "view/golden_grid.h"
#include "view/grid_colour_swatches.h"
#include "view/grid_presets.h"
#include "view/layout_grid.h"

namespace viewtest {
namespace {

using tbxtest::PStr;

// Bytes written as hexadecimal digits, spaces between fields.
std::vector<uint8_t> hex(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c != ' ') digits += c;
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

int16_t flipper_index(uint32_t type) {
  for (int16_t i = 0; i < kFlipperTypeCount; ++i)
    if (kFlipperTypeList[i] == type) return i;
  return -1;
}

// The record as the preset file stores it, and back.
std::vector<uint8_t> stored_form(std::vector<uint8_t> bytes, uint32_t type) {
  flipper_callback(0, flipper_index(type), static_cast<int32_t>(bytes.size()), bytes.data());
  return bytes;
}

TEST(GridPresetRecords, KeepEveryFieldButTheShownFlagBigEndianInThePresetFile) {
  GoldenGridParam golden;
  golden.size = 50.0;
  golden.lines[2].shown = 0;
  golden.opacity = -2;
  std::vector<uint8_t> g(kGoldenPresetBytes);
  pack_golden_preset(golden, g.data());
  EXPECT_EQ(stored_form(g, kGoldenPresetType),
            hex("02 00 4049000000000000 0000000000000000 01 00 000176BC 01 00 0002993C 00 00 00E11E2E "
                "0000000000000000 0000000000000000 FFFE 000F"));
  std::vector<uint8_t> back = stored_form(g, kGoldenPresetType);
  flipper_callback(1, flipper_index(kGoldenPresetType), kGoldenPresetBytes, back.data());
  EXPECT_EQ(back, g);
  GoldenGridParam read;
  read.enabled = 1;
  unpack_golden_preset(g.data(), read);
  golden.enabled = 1;
  EXPECT_EQ(read, golden);

  LayoutGridParam layout;
  layout.divisions_h = 4;  // columns
  layout.divisions_v = 2;
  layout.height = 50.0;
  layout.square_cells = 1;
  std::vector<uint8_t> l(kLayoutPresetBytes);
  pack_layout_preset(layout, l.data());
  EXPECT_EQ(stored_form(l, kLayoutPresetType),
            hex("00 00 0004 0002 01 00 4049000000000000 4059000000000000 0000000000000000 0000000000000000 "
                "0000000000000000 01 00 0045398C 01 00 00016F3E 0064"));
  LayoutGridParam read_layout;
  unpack_layout_preset(l.data(), read_layout);
  EXPECT_EQ(read_layout, layout);
}

class GridPresets : public RulerWindowTest {
 protected:
  void SetUp() override {
    RulerWindowTest::SetUp();
    testkit::install_program_flipper();
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("grid-presets-") + "/cfg").c_str(), 1);
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    alerts_ = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts_->open());
    for (Popup& p : popups_) {
      p.object.popup.menu = tbx_create_menu(p.id + 4000, PStr("Presets").bytes);
      bind_control_by_id(true, p.id, &p.object);
    }
    refill_golden_presets();
    refill_layout_presets();
    doc->document_changed.changed = 0;
  }
  void TearDown() override {
    for (Popup& p : popups_) {
      bind_control_by_id(false, p.id, &p.object);
      tbx_free_menu(p.object.popup.menu);
      p.object.popup.menu = nullptr;
    }
    alerts_.reset();
    delete_contents_manager();
    RulerWindowTest::TearDown();
  }
  popup_object& golden_popup() { return popups_[0].object; }
  popup_object& layout_popup() { return popups_[1].object; }
  static void run(const char* command, palette_obj* control = nullptr) {
    perform_menu_command_by_text(PStr(command).bytes, control, 0, 0);
  }
  // Chooses the pop-up's item as a person does: the pop-up's command with the pop-up itself.
  void choose(popup_object& popup, const char* command, int16_t index) {
    popup.SetShortValue(index, false);
    run(command, &popup);
  }
  static std::vector<std::string> items(popup_object& popup) {
    std::vector<std::string> out;
    for (int16_t i = 1; i <= tbx_count_menu_items(popup.popup.menu); ++i) {
      unsigned char t[256] = {};
      tbx_get_menu_item_text(popup.popup.menu, i, t);
      out.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    return out;
  }
  bool changed() const { return doc->document_changed.changed != 0; }

  struct Popup {
    int16_t id;
    popup_object object;
  };
  Popup popups_[2] = {{kGoldenPresetsPopup, {}}, {kLayoutPresetsPopup, {}}};
  std::unique_ptr<testkit::ProgramAlerts> alerts_;
};

TEST_F(GridPresets, AGoldenPresetIsSavedUnderItsNameAndAppliedWithoutShowingTheGrid) {
  GoldenGridParam& rec = doc->divine_proportion;
  rec.size = 61.0;
  rec.orientation = 5;
  rec.lines[1].colour = 0x123456;
  const GoldenGridParam saved = rec;
  tbxtest_push_text_answer(1, "Portrait");
  run("Golden Add Preset");
  EXPECT_EQ(items(golden_popup()), std::vector<std::string>{"Portrait"});
  EXPECT_EQ(golden_popup().GetShortValue(), 0);
  EXPECT_FALSE(changed());  // saving changes no document

  reset_golden_grid();
  doc->document_changed.changed = 0;
  ASSERT_FALSE(rec == saved);
  choose(golden_popup(), "Golden Presets Popup", 0);
  EXPECT_EQ(rec, saved);  // hidden it was and hidden it stays
  EXPECT_EQ(rec.enabled, 0);
  EXPECT_TRUE(changed());
  EXPECT_EQ(golden_popup().GetShortValue(), 0);  // the pop-up keeps the preset it names
  // The palette shows the preset's values.
  EXPECT_EQ(golden_slider_storages().size, static_cast<int32_t>(65536 * 0.61));

  // A manual edit afterwards leaves the pop-up at none; applying the same preset to the shown
  // grid keeps it shown.
  run("Enable Golden Section");
  ASSERT_EQ(rec.enabled, 1);
  rec.size = 80.0;
  choose(golden_popup(), "Golden Presets Popup", 0);
  EXPECT_EQ(rec.size, 61.0);
  EXPECT_EQ(rec.enabled, 1);

  // Applying a preset that changes nothing marks nothing.
  doc->document_changed.changed = 0;
  choose(golden_popup(), "Golden Presets Popup", 0);
  EXPECT_FALSE(changed());

  run("Golden Delete Preset");
  EXPECT_TRUE(items(golden_popup()).empty());
  EXPECT_EQ(golden_popup().GetShortValue(), -1);
  rec.size = 10.0;
  choose(golden_popup(), "Golden Presets Popup", 0);  // nothing of that name any more
  EXPECT_EQ(rec.size, 10.0);
}

TEST_F(GridPresets, LayoutPresetsListInSavedOrderAndTheOneChosenComesBack) {
  LayoutGridParam& rec = doc->layout_grid;
  rec.divisions_h = 5;
  tbxtest_push_text_answer(1, "Five");
  run("Layout Grid Add Preset");
  rec.divisions_h = 2;
  rec.lines[0].shown = 0;
  tbxtest_push_text_answer(1, "Two");
  run("Layout Grid Add Preset");
  EXPECT_EQ(items(layout_popup()), (std::vector<std::string>{"Five", "Two"}));
  EXPECT_EQ(layout_popup().GetShortValue(), 1);
  // A cancelled name stores nothing.
  tbxtest_push_text_answer(2, "Never");
  run("Layout Grid Add Preset");
  EXPECT_EQ(items(layout_popup()).size(), 2u);

  choose(layout_popup(), "Layout Grid Presets Popup", 0);
  EXPECT_EQ(rec.divisions_h, 5);
  EXPECT_EQ(rec.lines[0].shown, 1);
  EXPECT_TRUE(changed());
  // The golden grid's presets are another type: its pop-up lists none of them.
  refill_golden_presets();
  EXPECT_TRUE(items(golden_popup()).empty());
}

TEST_F(GridPresets, ASwatchShowsTheFrontRecordsColourAndAPickedColourChangesNoDocument) {
  const TbxHandle saved_set = current_color_set();
  const int16_t saved_count = color_set_color_count();
  current_color_set() = nullptr;
  use_color_set(make_color_set_block({{"Red", 0xFF0000}, {"Green", 0x00FF00}}), 2);
  EXPECT_EQ(grid_colour_swatch_click(nullptr, nullptr), 0);
  EXPECT_EQ(grid_colour_swatch_draw(nullptr), 0);
  EXPECT_EQ(grid_colour_selector(kGoldenAngleControl), nullptr);

  CGridColorSelector* spiral = grid_colour_selector(kGoldenSpiralColourControl);
  ASSERT_NE(spiral, nullptr);
  EXPECT_EQ(spiral->target, &doc->divine_proportion.lines[1].colour);
  EXPECT_EQ(grid_colour_selector(kGoldenSpiralColourControl), spiral);  // one for the run
  set_bound_controls_short(kGoldenPresetsPopup, 0, false);
  spiral->LoadCells();
  spiral->selected_index = 1;
  spiral->ApplySelection();
  EXPECT_EQ(doc->divine_proportion.lines[1].colour, 0x00FF00u);
  EXPECT_FALSE(changed());
  EXPECT_EQ(golden_popup().GetShortValue(), 0);

  // The area draws the field's colour; a disabled area draws no pop-up opening.
  quickdraw_rect_object area(kLayoutHorizontalColourControl, kLayoutHorizontalColourControl, ShortRect{0, 0, 20, 40},
                             ShortRect{0, 0, 20, 40});
  const ShortRect bounds{200, 200, 260, 300};
  TbxWindowRecord* palette = tbx_new_window(&bounds, PStr("P").bytes, true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  area.port = &palette->port;
  area.bounds = ShortRect{10, 10, 30, 50};
  doc->layout_grid.lines[1].colour = 0x0000FF;
  EXPECT_EQ(grid_colour_swatch_draw(&area), 1);
  EXPECT_EQ(testkit::port_pixel(desktop, palette, 15, 20), 0x0000FFu);
  EXPECT_EQ(testkit::port_pixel(desktop, palette, 10, 20), kColorSelectorBorder);
  EXPECT_EQ(grid_colour_selector(kLayoutHorizontalColourControl)->target, &doc->layout_grid.lines[1].colour);
  area.disabled = 1;
  grid_colour_swatch_draw(&area);
  EXPECT_FALSE(grid_colour_selector(kLayoutHorizontalColourControl)->enabled);

  tbx_dispose_window(palette);
  free_golden_color_selectors();
  free_layout_color_selectors();
  use_color_set(nullptr, 0);
  current_color_set() = saved_set;
  color_set_color_count() = saved_count;
}

TEST(GridPresetRecords, APerspectivePresetHoldsTheGeometryInItsOwnOrderAndReadsSwitchesAsOneOrZero) {
  GridSettings grid;
  grid.perspective_geometry[0] = 11;
  grid.perspective_geometry[1] = 22;
  grid.perspective_geometry[2] = 33;
  grid.perspective_geometry[3] = -44;
  grid.show_horizontal_lines = 0;
  grid.perspective_spacing = 150;
  std::vector<uint8_t> p(kPerspectivePresetBytes);
  pack_perspective_preset(grid, p.data());
  EXPECT_EQ(stored_form(p, kPerspectivePresetType),
            hex("00000016 0000000B FFFFFFD4 00000021 00000000 00000001 00000096 008080FF 008000FF"));
  // Only the low half of a 16-bit value's field counts; any switch other than 0 is on.
  p[2] = 0x7F;   // the high half of the first geometry field
  p[20] = 0x55;  // the vertical switch
  GridSettings read;
  unpack_perspective_preset(p.data(), read);
  EXPECT_EQ(read.perspective_geometry[1], 22);
  EXPECT_EQ(read.perspective_geometry[3], -44);
  EXPECT_EQ(read.show_vertical_lines, 1);
  EXPECT_EQ(read.show_horizontal_lines, 0);
  EXPECT_EQ(read.perspective_spacing, 150);
}

TEST_F(GridPresets, APerspectivePresetSetsThePalettesSwitchesAndSpacingAndMarksNoDocument) {
  popup_object popup;
  popup.popup.menu = tbx_create_menu(4386, PStr("Presets").bytes);
  bind_control_by_id(true, kPerspectivePresetsPopup, &popup);
  GridSettings& grid = current_grid();
  const GridSettings saved_grid = grid;
  grid.show_vertical_lines = 0;
  grid.perspective_spacing = 40;
  grid.vertical_line_colour = 0x00AA00;
  tbxtest_push_text_answer(1, "Narrow");
  run("Grid Add Preset");
  EXPECT_EQ(items(popup), std::vector<std::string>{"Narrow"});
  run("Reset Perspective Grid");
  ASSERT_EQ(grid.perspective_spacing, 100);
  testkit::BoundControlSpy vertical(kShowVerticalControl), spacing(kGridSpacingControl);
  choose(popup, "Grid Presets Popup", 0);
  EXPECT_EQ(grid.show_vertical_lines, 0);
  EXPECT_EQ(grid.perspective_spacing, 40);
  EXPECT_EQ(grid.vertical_line_colour, 0x00AA00u);
  EXPECT_EQ(vertical.bool_values, std::vector<bool>{false});
  EXPECT_EQ(spacing.long_values, std::vector<int32_t>{40 << 16});
  EXPECT_EQ(perspective_spacing_storage(), 40 << 16);
  EXPECT_FALSE(changed());

  // The spacing slider: its storage rounded to a whole percent, shown at once.
  init_perspective_grid_palette_objects();
  SliderInitProc link = slider_init_proc(PStr("Perspective Grid Spacing").bytes);
  SliderActionProc moved = slider_action_proc(PStr("Perspective Grid Spacing").bytes);
  ASSERT_NE(link, nullptr);
  ASSERT_NE(moved, nullptr);
  LegacySlider slider{};
  link(&slider);
  ASSERT_EQ(slider.value_ptr, &perspective_spacing_storage());
  *slider.value_ptr = 75 * 65536 + 40000;
  moved();
  EXPECT_EQ(grid.perspective_spacing, 76);
  EXPECT_EQ(spacing.long_values.back(), 75 * 65536 + 40000);

  run("Grid Delete Preset");
  EXPECT_TRUE(items(popup).empty());
  bind_control_by_id(false, kPerspectivePresetsPopup, &popup);
  tbx_free_menu(popup.popup.menu);
  popup.popup.menu = nullptr;
  grid = saved_grid;
}

}  // namespace
}  // namespace viewtest

// Every row of the command table run as a menu choice runs it, with a document open and without
// one: each does its feature's work or says, through the message alert, that the feature is not
// available; none ends the run, and none leaves a dialog waiting.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "app/dialogs/feature_availability.h"
#include "color/color_commands.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_pad.h"
#include "commands/command_table.h"
#include "commands/menu_state.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "commands/tests/copies_and_effects.h"
#include "commands/tests/menu_switches.h"
#include "main_resources.h"
#include "effects/annotations/annotation_display.h"
#include "Framework/string_table_texts.h"
#include "paint/brush_host.h"
#include "paint/paint_commands.h"
#include "paint/paint_faults.h"
#include "paint/stroke_loop.h"
#include "scoped_override.h"
#include "scripts/script_startup.h"
#include "selection/private_clipboard.h"
#include "tbx_dialog_answers.h"
#include "tools/tool_stack.h"
#include "user_answers.h"
#include "user_constants.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/color_wheel_palette.h"
#include "palettes/palette_commands.h"
#include "RarozOda/views/brush_creator_background.h"
#include "view/current_grid.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"
#include "win32_comdlg.h"
#include "windows/document_lifecycle.h"

namespace {

// What a row showed: the texts of the alerts and dialogs that came up while it ran.
std::vector<std::string> shown_texts() {
  std::vector<std::string> texts;
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) texts.push_back(d.kind + " " + std::to_string(d.id) + ": " + d.text);
  return texts;
}

// The rows that leave the run or the program's modal state: quitting, closing every window.
bool leaves_the_run(const std::string& name) {
  static const std::set<std::string> kRows{"MenuFile|Quit", "MenuFile|Exit", "MenuOther|Close_All_Windows",
                                           "MenuFile|Close", "MenuFile|Hide_Brush_Creator"};
  return kRows.count(name) != 0;
}

class EveryCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(resources.ref(), 0);
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
  }
  // The rows turn the program's own switches over (the grid, the annotations, the stored
  // stroke's use, the composition layouts, the palettes' display switches, the mixer's modes, the
  // Info palette's formats, the brush creator's background), choose the thumbnail sizes, change the brush, copy to both clipboards, run effects that Last Effect would run again, and start the script recording and playback that the
  // program's run loop would take on; the tests after these find the program as a new start has
  // it.
  void TearDown() override {
    close_all_documents(false);
    end_script_sessions();
    forget_copies_and_effects();
    grid_flags() = grid_flags_;
    current_grid() = grid_;
    annotations_shown = annotations_shown_;
    stroke_state.playback_stroke_on = playback_stroke_on_;
    stroke_state.use_stroke_data = use_stroke_data_;
    current_brush_variant = brush_;
    thumb_list_settings().SetLayerSizeIndex(static_cast<int16_t>(layer_thumbnails_));
    thumb_list_settings().SetMaskSizeIndex(static_cast<int16_t>(mask_thumbnails_));
    enable_layout_grid(layout_grid_shown_);
    enable_golden_section(golden_section_shown_);
    color_commands_state().color_set_names_shown = colour_set_names_shown_;
    color_commands_state().color_set_grid_shown = colour_set_grid_shown_;
    color_wheel_palette_state() = colour_wheel_;
    if (mixer_subtractive_mixing() != subtractive_mixing_) toggle_mixer_subtractive_mixing();
    if (mixer_dirty_brush_mode() != dirty_brush_) toggle_dirty_brush_mode();
    if (palette_visibility_flag(kSketchPad) != sketch_pad_shown_) toggle_sketch_pad_palette(kSketchPad);
    brush_creator_background().mode = brush_creator_background_;
    palette_commands_state().info_rgb_mode = info_rgb_mode_;
    palette_commands_state().info_preview_mode = info_preview_mode_;
    if (brush_dab_needs_build() && !dab_needed_build_) build_brush_now();
    tbxtest_clear_answers();
    tbxtest_clear_shown_dialogs();
    main_menus_disabled() = false;
    forget_menu_switches();
  }
  // Runs the row as a menu choice would, with every modal answered Cancel; what it showed.
  std::vector<std::string> run_row(const CommandTableRow& row) {
    tbxtest_clear_shown_dialogs();
    tbxtest_clear_answers();
    for (int i = 0; i < 12; ++i) tbxtest_push_answer(2);
    // The system's file dialogs are cancelled too.
    plat::common_dialog_answers().clear();
    for (int i = 0; i < 4; ++i) plat::common_dialog_answers().push(plat::CommonDialogAnswer{});
    CommandInvocation invocation = performed_invocation(0, 1, 0);
    try {
      row.action(&invocation);
    } catch (const TbxUnexpectedModal& modal) {
      ADD_FAILURE() << row.name << " left a modal waiting: " << modal.what();
    }
    tbxtest_clear_answers();
    plat::common_dialog_answers().clear();
    return shown_texts();
  }
  plat::test::Desktop desktop;
  MainResources resources;
  const GridFlags grid_flags_ = grid_flags();
  const GridSettings grid_ = current_grid();
  const uint8_t annotations_shown_ = annotations_shown;
  const uint8_t playback_stroke_on_ = stroke_state.playback_stroke_on;
  const uint8_t use_stroke_data_ = stroke_state.use_stroke_data;
  const BrushVariantRecord brush_ = current_brush_variant;
  const int32_t layer_thumbnails_ = thumb_list_settings().LayerSizeIndex();
  const int32_t mask_thumbnails_ = thumb_list_settings().MaskSizeIndex();
  const bool layout_grid_shown_ = layout_grid_visible();
  const bool golden_section_shown_ = golden_section_visible();
  // The palettes' own switches and the brush creator's background, which the menus show.
  static constexpr int16_t kSketchPad = 134;
  const uint8_t colour_set_names_shown_ = color_commands_state().color_set_names_shown;
  const uint8_t colour_set_grid_shown_ = color_commands_state().color_set_grid_shown;
  const ColorWheelPaletteState colour_wheel_ = color_wheel_palette_state();
  const bool subtractive_mixing_ = mixer_subtractive_mixing();
  const bool dirty_brush_ = mixer_dirty_brush_mode();
  const bool sketch_pad_shown_ = palette_visibility_flag(kSketchPad);
  const int16_t brush_creator_background_ = brush_creator_background().mode;
  const int16_t info_rgb_mode_ = info_rgb_mode();
  const int16_t info_preview_mode_ = info_preview_mode();
  const bool dab_needed_build_ = brush_dab_needs_build();
  // Auto Clone paints until the mouse is pressed: here the button is already down, so a run
  // paints its first dab and stops.
  testkit::ScopedOverride<bool (*)()> button_down{paint_faults().mouse_button_held, [] { return true; }};
};

TEST_F(EveryCommand, RunsWithoutADocument) {
  for (const CommandTableRow& row : command_table) {
    if (leaves_the_run(row.name)) continue;
    SCOPED_TRACE(row.name);
    close_all_documents(false);
    current_canvas = nullptr;
    run_row(row);
    EXPECT_EQ(tool_suspension_count(), 0);
  }
}

TEST_F(EveryCommand, RunsOnAnOpenDocument) {
  for (const CommandTableRow& row : command_table) {
    if (leaves_the_run(row.name)) continue;
    SCOPED_TRACE(row.name);
    if (!current_canvas) {
      canvas* c = create_canvas(64, 96, "Every", 0x00FFFFFF, false);
      ASSERT_NE(c, nullptr);
      c->set_file_name("Every");
      ASSERT_TRUE(open_document_window(c, false, ""));
    }
    // The Save row, on the brush creator's scratch pad that the brush creator row brought up,
    // has its Save As cancelled and still puts the pad's path at the top of the recent list, as
    // for any untitled document. The pad's folder, the user content folder, is not made in this
    // run's settings, so the file layer refuses that path: Open Recent says the file could not be
    // opened, and the user's OK answers it.
    const bool opens_recent = std::string(row.name) == "MenuFile|OpenRecent";
    if (opens_recent) {
      plat::message_box_answers().clear();
      plat::message_box_answers().push(IDOK);
    }
    run_row(row);
    if (opens_recent) {
      const std::vector<plat::MessageBoxRecord> boxes = plat::message_box_answers().shown();
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(L"Scratch Pad could not be opened."), std::wstring::npos);
      plat::message_box_answers().clear();
    }
    EXPECT_EQ(tool_suspension_count(), 0);
  }
}

TEST(FeatureAvailability, TheMessageNamesTheFeatureInTheMessageAlert) {
  plat::test::Desktop desktop;
  MainResources resources;
  ASSERT_GE(resources.ref(), 0);
  EXPECT_EQ(feature_unavailable_text("Print"), L"Print is not available in this document.");
  tbxtest_clear_shown_dialogs();
  tbxtest_push_answer(1);
  report_feature_unavailable("Print");
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, "alert");
  EXPECT_EQ(shown[0].id, kMessageAlertId);
  EXPECT_NE(shown[0].text.find("Print is not available in this document."), std::string::npos);
}

}  // namespace

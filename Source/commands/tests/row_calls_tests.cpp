// Each row of the command table calls what its row says, checked from a table wherever the call
// leaves something to observe: the tool chosen, the palettes' display settings, the swatch size
// and order, the mixer's switches. Rows marked as needing the perform flag do nothing without it.
#include <gtest/gtest.h>

#include "effects/underpainting.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include <functional>
#include <string>
#include <vector>

#include "document/undo/undo_redo.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_record.h"
#include "bound_control_spy.h"
#include "app/files/preference_fields.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_opacity.h"
#include "brushes/brush_size.h"
#include <cstring>

#include "color/color_commands.h"
#include "color/mixer/dirty_brush.h"
#include "color/mixer/mixer_pad.h"
#include "color/mixer/mixer_swatches.h"
#include "color/sets/color_set_editing.h"
#include "color/colour_controls.h"
#include "commands/actions/command_actions.h"
#include "document/layers/shape_tool_cursor.h"
#include "commands/command_table.h"
#include "commands/last_effects.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "color/current_colours.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/document_globals.h"
#include "document/tree/LayerMask.h"
#include "palettes/CThumbListSettings.h"
#include "document/layers/layer_indicators.h"
#include "Framework/string_table_texts.h"
#include "palettes/color_wheel_palette.h"
#include "desktop.h"
#include "main_resources.h"
#include "paint/clone_points.h"
#include "program_flipper.h"
#include "selection/selection_state.h"
#include "palettes/PaletteRecord.h"
#include "commands/tests/copies_and_effects.h"
#include "Framework/PaletteVisibilitySources.h"
#include "palettes/bars_list.h"
#include "palettes/palette_commands.h"
#include "tbx_dialog_answers.h"
#include "tbx_globals.h"
#include "tools/brush/straight_line_strokes.h"
#include "tools/tool.h"
#include "tools/tool_stack.h"
#include "tools/toolbox/tool_selection.h"
#include "view/current_grid.h"
#include "view/grid_commands.h"
#include "document/tree/GuideSet.h"
#include "document/tree/RulerRecord.h"
#include "view/guides.h"
#include "view/rulers.h"
#include "effects/effect_entries.h"
#include "shapes/shape_commands.h"
#include "document/tree/layer.h"
#include "document/tree/shape.h"
#include "document/undo/undo_notes.h"
#include "document/layers/current_layer.h"
#include "shapes/shape_creation.h"
#include "shapes/shape_fields.h"
#include "content/library_commands.h"
#include "content/current_paper.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "paint/stroke_loop.h"
#include "color/color_management_commands.h"
#include "windows/BrslDocWindow.h"
#include "selection/ChannelEntry.h"
#include "selection/channel_list.h"
#include "selection/channels/channel_lookup.h"
#include "selection/shape_selections.h"
#include "RarozOda/brush_creator_commands.h"
#include "RarozOda/views/brush_creator_background.h"
#include "windows/BrslEditArea.h"
#include "windows/document_keys.h"
#include "windows/edit_area_registry.h"
#include "PicDB/picture_database.h"
#include "selection/frisket.h"
#include "selection/selection_mask.h"
#include "selection/tests/frisket_squares.h"
#include "app/files/preferences.h"
#include "palettes/palette_group_hiding.h"
#include "dabworks.h"
#include "paint/brush_host.h"
#include "paint/water_color_layer.h"
#include "scoped_tool.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "app/text/pstring_helpers.h"
#include "brush_parameters.h"
#include "program_alerts.h"
#include "commands/control_binding.h"
#include "tile_engine_run.h"
#include "app/frame/dispatcher_services.h"
#include "app/frame/menu_bars.h"
#include "app/frame/run_loop.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"
#include "Framework/StringTable.h"
#include "tbx_file_sandbox.h"
#include "TbxEventRecord.h"
#include "modal_state_watch.h"
#include "question_keys.h"
#include "app/files/resource_files.h"
#include "windows/view_toggles.h"
#include "commands/custom/custom_palettes.h"
#include "palettes/score_card_object.h"
#include "direzazida.h"
#include "rip.h"
#include "content/loaded_nozzle.h"
#include "paint/dab_rebuild.h"
#include "prefs/recent_files.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/session_script.h"
#include "effects/annotations/annotation_display.h"
#include "document/tree/text_cruiser.h"
#include "text/TextRecord.h"
#include "text/text_tool_clicks.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"

namespace {

namespace T = Vantyr::Brisal::Tools;

const CommandTableRow* row_named(const std::string& name) {
  for (const CommandTableRow& row : command_table)
    if (name == row.name) return &row;
  return nullptr;
}

void run(const CommandTableRow& row, bool perform) {
  CommandInvocation invocation = performed_invocation(0, 1, 0);
  invocation.perform = perform ? 1 : 0;
  row.action(&invocation);
}

// The features a row reached that this build does not have yet, by the names in their
// not-available messages, in order.
std::vector<std::string> features_reached(const CommandTableRow& row, bool perform) {
  tbxtest_clear_shown_dialogs();
  tbxtest_clear_answers();
  for (int i = 0; i < 4; ++i) tbxtest_push_answer(1);
  run(row, perform);
  tbxtest_clear_answers();
  std::vector<std::string> features;
  for (const TbxShownDialog& d : tbxtest_shown_dialogs()) {
    const size_t end = d.text.find(" is not available in this document.");
    if (end == std::string::npos) continue;
    const size_t line = d.text.rfind('\n', end);
    const size_t start = line == std::string::npos ? 0 : line + 1;
    features.push_back(d.text.substr(start, end - start));
  }
  return features;
}

class RowCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(resources.ref(), 0);
    tbxtest_clear_answers();
    // A paper captured by a test before (every command run as a menu choice captures one) marks
    // the paper library as added to, and Open Paper Library would first offer the mover.
    paper_library_modified() = 0;
    if (bars_list().size() < kBarCount) palette_setup();
    ASSERT_GE(bars_list().size(), kBarCount);
  }
  void TearDown() override {
    select_tool(T::kBrushTool);
    color_commands_state() = ColorCommandsState{};
    close_all_documents(false);
    tbxtest_clear_answers();
    main_menus_disabled() = false;
    // The bars' windows go with this test's desktop: the next test makes its own.
    release_palette_bars();
    // The brush rows change the brush, which would then ask for a build in the tests after.
    current_brush_variant = brush_;
    forget_copies_and_effects();
  }
  plat::test::Desktop desktop;
  MainResources resources;
  const BrushVariantRecord brush_ = current_brush_variant;
};

// Every "Toolbox|" row selects its tool; the rows marked with the flag select it only when the
// invocation performs.
TEST_F(RowCalls, EachToolboxRowSelectsItsTool) {
  struct ToolRow {
    const char* name;
    int16_t id;
    bool flag;
  };
  const ToolRow kRows[] = {
      {"Toolbox|Brush", 1, false},           {"Toolbox|Layer_Adjuster", 2, true},
      {"Toolbox|Layer_Transform", 3, true},  {"Toolbox|Rectangular_Selection", 4, false},
      {"Toolbox|Oval_Selection", 5, false},  {"Toolbox|Lasso", 6, false},
      {"Toolbox|PolySel", 7, false},         {"Toolbox|Magic_Wand", 8, true},
      {"Toolbox|Crop", 9, true},             {"Toolbox|Selection_Adjuster", 10, true},
      {"Toolbox|Pen", 11, true},             {"Toolbox|Quick_Curve", 12, true},
      {"Toolbox|Rectangular_Shape", 13, true}, {"Toolbox|Oval_Shape", 14, true},
      {"Toolbox|Text", 15, true},            {"Toolbox|Shape_Selection", 16, true},
      {"Toolbox|Scissors", 17, true},        {"Toolbox|Add_Point", 18, true},
      {"Toolbox|Remove_Point", 19, true},    {"Toolbox|Convert_Point", 20, true},
      {"Toolbox|Dodge", 21, false},          {"Toolbox|Burn", 22, false},
      {"Toolbox|Divine_Proportion", 23, true}, {"Toolbox|Layout_Grid", 24, true},
      {"Toolbox|Perspective_Grid", 25, true}, {"Toolbox|Cloner", 26, false},
      {"Toolbox|Rubber_Stamp", 27, false},   {"Toolbox|Eraser", 28, false},
      {"Toolbox|Dropper", 29, true},         {"Toolbox|Paint_Bucket", 30, true},
      {"Toolbox|Magnifier", 31, false},      {"Toolbox|Grabber", 32, false},
      {"Toolbox|Rotate_Page", 33, true},
  };
  ASSERT_EQ(escape_mode_flag(), 0);
  for (const ToolRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    const int16_t other = r.id == T::kHandTool ? T::kBrushTool : T::kHandTool;
    select_tool(other);
    ASSERT_EQ(current_tool_id(), other);
    run(*row, false);
    EXPECT_EQ(current_tool_id(), r.flag ? other : r.id);
    select_tool(other);
    run(*row, true);
    EXPECT_EQ(current_tool_id(), r.id);
  }
  // The brush row also turns straight-line strokes off.
  set_straight_line_strokes(true);
  run(*row_named("Toolbox|Brush"), true);
  EXPECT_FALSE(get_straight_line_strokes());
}

// The colour palettes' rows: each sets or switches the setting its row names.
TEST_F(RowCalls, EachColourPaletteRowSetsItsSetting) {
  struct SettingRow {
    const char* name;
    std::function<void()> before;
    std::function<int32_t()> setting;
    int32_t expected;
  };
  ColorCommandsState& s = color_commands_state();
  // The mixer's two switches live outside the colour state the fixture puts back.
  const bool subtractive = mixer_subtractive_mixing(), dirty = mixer_dirty_brush_mode();
  const std::vector<SettingRow> kRows = {
      // The colour forms switch only by exchanging the Colors palette's card with its small
      // form's card; without the cards the form stays.
      {"MenuColorsPal|Small_Colors", [&] { s.colors_palette_size = 0; }, [&] { return s.colors_palette_size; }, 0},
      {"MenuColorsPal|Standard_Colors", [&] { s.colors_palette_size = 1; }, [&] { return s.colors_palette_size; }, 1},
      {"MenuColorsPal|Display_as_HSV", [&] { s.colors_display_mode = 0; },
       [&] { return s.colors_display_mode; }, 1},
      {"MenuColorSetPal|Display_as_RGB", [&] { s.color_info_hsv = 0; }, [] { return color_info_shows_hsv(); }, 1},
      {"MenuColorSetPal|Display_Name", [&] { s.color_set_names_shown = 0; },
       [] { return color_set_names_shown(); }, 1},
      {"MenuColorSetPal|Show_Grid", [&] { s.color_set_grid_shown = 0; }, [] { return color_set_grid_shown(); }, 1},
      {"MenuColorSize|8_x_8_Pixels", [] {}, [&] { return s.swatch_width << 8 | s.swatch_height; }, 8 << 8 | 8},
      {"MenuColorSize|8_x_16_Pixels", [] {}, [&] { return s.swatch_width << 8 | s.swatch_height; }, 8 << 8 | 16},
      {"MenuColorSize|16_x_16_Pixels", [&] { s.swatch_width = s.swatch_height = 8; },
       [&] { return s.swatch_width << 8 | s.swatch_height; }, 16 << 8 | 16},
      {"MenuColorSize|24_x_24_Pixels", [] {}, [&] { return s.swatch_width << 8 | s.swatch_height; }, 24 << 8 | 24},
      {"MenuColorSort|HLS", [] {}, [&] { return s.sort_order; }, 1},
      {"MenuColorSort|LHS", [] {}, [&] { return s.sort_order; }, 2},
      {"MenuColorSort|SHL", [] {}, [&] { return s.sort_order; }, 3},
      {"MenuColorSort|Saved", [&] { s.sort_order = 2; }, [&] { return s.sort_order; }, 0},
      {"MenuMixerPal|Use_Subtractive_Mixing", [] { if (mixer_subtractive_mixing()) toggle_mixer_subtractive_mixing(); },
       [] { return mixer_subtractive_mixing() ? 1 : 0; }, 1},
  };
  for (const SettingRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    r.before();
    run(*row, true);
    EXPECT_EQ(r.setting(), r.expected);
  }
  // The mixer's dirty-brush switch needs the perform flag.
  if (mixer_dirty_brush_mode()) toggle_dirty_brush_mode();
  run(*row_named("MenuMixerPal|Dirty_Brush_Mode"), false);
  EXPECT_FALSE(mixer_dirty_brush_mode());
  run(*row_named("MenuMixerPal|Dirty_Brush_Mode"), true);
  EXPECT_TRUE(mixer_dirty_brush_mode());
  if (mixer_subtractive_mixing() != subtractive) toggle_mixer_subtractive_mixing();
  if (mixer_dirty_brush_mode() != dirty) toggle_dirty_brush_mode();
}

}  // namespace

namespace {

// The brush rows keep straight-line strokes as their rows say and show the mode in control 42;
// the transform modes choose the transform tool and show the mode in control 488 at once; the
// opacity presets give the brush tool their opacity; the escape mode turns the selection adjuster
// row into a switch of the layer's option bit.
TEST_F(RowCalls, TheBrushTransformOpacityAndEscapeRowsDoWhatTheirRowsSay) {
  testkit::BoundControlSpy straight(42), transform_mode(488);
  set_straight_line_strokes(false);
  run(*row_named("Toolbox|Brush_Line"), true);
  EXPECT_EQ(current_tool_id(), T::kBrushTool);
  EXPECT_TRUE(get_straight_line_strokes());
  for (const char* name : {"Toolbox|Cloner", "Toolbox|Rubber_Stamp", "Toolbox|Burn", "Toolbox|Dodge"}) {
    SCOPED_TRACE(name);
    set_straight_line_strokes(true);
    straight.values.clear();
    run(*row_named(name), true);
    EXPECT_FALSE(get_straight_line_strokes());
    // Last of all the row shows the mode it read back.
    ASSERT_FALSE(straight.values.empty());
    EXPECT_EQ(straight.values.back(), 0);
  }
  struct ModeRow {
    const char* name;
    int16_t mode;
  };
  for (const ModeRow& r : {ModeRow{"MenuOrientation|PersDistort", 0}, ModeRow{"MenuOrientation|Distort", 1},
                           ModeRow{"MenuOrientation|Skew", 2}, ModeRow{"MenuOrientation|Rotate", 3},
                           ModeRow{"MenuOrientation|Scale", 4}, ModeRow{"MenuOrientation|Move", 5}}) {
    SCOPED_TRACE(r.name);
    select_tool(T::kHandTool);
    transform_mode.values.clear();
    transform_mode.values_now.clear();
    run(*row_named(r.name), true);
    EXPECT_EQ(current_tool_id(), T::kTransformTool);
    // The tool chosen afresh shows that it moves, then the row shows its mode at once.
    EXPECT_EQ(transform_mode.values, (std::vector<int16_t>{5, r.mode}));
    EXPECT_EQ(transform_mode.values_now, (std::vector<bool>{false, true}));
  }
  select_tool(T::kHandTool);
  run(*row_named("MenuOrientation|Free_Transform"), true);
  EXPECT_EQ(current_tool_id(), T::kTransformTool);

  select_tool(T::kBrushTool);
  for (int n = 10; n <= 100; n += 10) {
    const std::string name = "MenuOther|Set_Opacity_to_" + std::to_string(n) + "%";
    SCOPED_TRACE(name);
    run(*row_named(name), true);
    EXPECT_NEAR(get_brush_opacity(false), (n * 65536 / 100) / 65536.0, 1e-4);
  }
  // A tool that neither paints nor adjusts layers leaves the opacity alone.
  select_tool(T::kHandTool);
  run(*row_named("MenuOther|Set_Opacity_to_50%"), true);
  EXPECT_NEAR(get_brush_opacity(false), 1.0, 1e-4);

  // The escape mode: the selection adjuster row then clears option bit 8 instead of choosing
  // its tool, and the colour swap row sets it; both only when performing.
  run(*row_named("MenuUnknown|EscapeMode"), false);
  ASSERT_EQ(escape_mode_flag(), 1);
  tbx_set_option_bits(8, 8, 0, 0);
  run(*row_named("Toolbox|Selection_Adjuster"), true);
  EXPECT_EQ(current_tool_id(), T::kHandTool);
  EXPECT_EQ(tbx_option_word(0) & 8u, 0u);
  run(*row_named("MenuUnknown|SwapTavrinColors"), false);
  EXPECT_EQ(tbx_option_word(0) & 8u, 0u);
  run(*row_named("MenuUnknown|SwapTavrinColors"), true);
  EXPECT_EQ(tbx_option_word(0) & 8u, 8u);
  run(*row_named("MenuUnknown|EscapeMode"), false);
  EXPECT_EQ(escape_mode_flag(), 0);
  tbx_set_option_bits(8, 0, 0, 0);
}

}  // namespace

namespace {

// The switch rows: each turns its setting over, and a second run turns it back.
TEST_F(RowCalls, EachSwitchRowTurnsItsSettingOverAndBack) {
  struct SwitchRow {
    const char* name;
    std::function<int32_t()> setting;
  };
  const std::vector<SwitchRow> kRows = {
      {"MenuLayers|ShowHide_Layer_Indicators", [] { return show_layer_indicators(); }},
      {"MenuWindow|ShowHide_Sketch_Pad", [] { return palette_visibility_flag(134) ? 1 : 0; }},
      {"MenuColorsPal|Show_Hide_Color_TTip", [] { return color_wheel_palette_state().tooltip_shown; }},
      {"MenuColorsPal|Show_Hide_Color_Wheel", [] { return color_wheel_palette_state().state; }},
      {"MenuColorsPal|Show_Hide_Color_Info", [] { return color_wheel_palette_state().state; }},
      {"MenuColorSetPal|Display_as_RGB", [] { return color_info_shows_hsv(); }},
      {"MenuMixerPal|Use_Subtractive_Mixing", [] { return mixer_subtractive_mixing() ? 1 : 0; }},
      {"MenuOther|Toggle_Snap_To_Path", [] { return align_to_path_enabled() ? 1 : 0; }},
  };
  for (const SwitchRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    const int32_t before = r.setting();
    run(*row, true);
    EXPECT_NE(r.setting(), before);
    run(*row, true);
    EXPECT_EQ(r.setting(), before);
  }
}

}  // namespace

namespace {

// Each palette row toggles the palette of its number: a palette placed under that number alone
// shows, and no other number's state moves; with no palette placed there the row does nothing.
TEST_F(RowCalls, EachPaletteRowTogglesThePaletteOfItsNumber) {
  struct PaletteRow {
    const char* name;
    int16_t number;
  };
  const PaletteRow kRows[] = {
      {"MenuWindow|ShowHide_Colors", 1},
      {"MenuWindow|ShowHide_Mixer", 2},
      {"MenuWindow|ShowHide_Papers", 3},
      {"MenuWindow|ShowHide_Gradients", 4},
      {"MenuWindow|ShowHide_Patterns", 5},
      {"MenuWindow|ShowHide_Weaves", 6},
      {"MenuWindow|ShowHide_Color_Info", 8},
      {"MenuWindow|ShowHide_Swatches", 9},
      {"MenuWindow|S_H_Color_Variability", 10},
      {"MenuWindow|ShowHide_Color_Expression", 11},
      {"MenuWindow|ShowHide_Size", 12},
      {"MenuWindow|ShowHide_Spacing", 13},
      {"MenuWindow|ShowHide_Bristle", 14},
      {"MenuWindow|ShowHide_Mouse", 17},
      {"MenuWindow|ShowHide_Rake", 18},
      {"MenuWindow|ShowHide_Well", 19},
      {"MenuWindow|ShowHide_Random", 20},
      {"MenuWindow|ShowHide_Water", 21},
      {"MenuWindow|ShowHide_Cloning", 22},
      {"MenuWindow|ShowHide_Airbrush", 23},
      {"MenuWindow|ShowHide_General", 24},
      {"MenuWindow|ShowHide_Angle", 25},
      {"MenuWindow|ShowHide_Impasto", 26},
      {"MenuWindow|ShowHide_Liquid_Ink", 27},
      {"MenuWindow|ShowHide_Image_Hose", 28},
      {"MenuWindow|ShowHide_Layers", 30},
      {"MenuWindow|ShowHide_Channels", 31},
      {"MenuWindow|ShowHide_Scripts", 32},
      {"MenuWindow|S_H_Selection_Portfolio", 33},
      {"MenuWindow|ShowHide_Image_Portfolio", 34},
      {"MenuWindow|ShowHide_Text", 35},
      {"MenuWindow|ShowHide_Info", 36},
      {"MenuWindow|ShowHide_Tracker", 37},
      {"MenuWindow|S_H_Digital_Watercolor", 38},
      {"MenuWindow|ShowHide_Artists'_Oils", 39},
      {"MenuWindow|ShowHide_Underpainting", 40},
      {"MenuWindow|ShowHide_Restoration", 41},
      {"MenuWindow|ShowHide_Auto-Painting", 42},
      {"MenuWindow|ShowHide_Setaform", 43},
      {"MenuWindow|SHDivProp", 44},
      {"MenuWindow|SHLayout_Grid", 45},
      {"MenuWindow|ShowHide_HardMedia", 46}};
  PaletteRecord palette;
  for (const PaletteRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    PaletteRecord* kept = palette_commands_state().numbered[static_cast<size_t>(r.number)];
    const std::vector<uint8_t> before = palette_commands_state().shown;
    set_numbered_palette(r.number, &palette);
    tbxtest_clear_answers();
    tbxtest_push_answer(1);
    run(*row, true);
    std::vector<uint8_t> want = before;
    want[static_cast<size_t>(r.number)] = 1;
    EXPECT_EQ(palette_commands_state().shown, want);
    palette_commands_state().shown = before;
    // An empty entry toggles nothing and says nothing.
    set_numbered_palette(r.number, nullptr);
    tbxtest_clear_shown_dialogs();
    run(*row, true);
    EXPECT_EQ(palette_commands_state().shown, before);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
    set_numbered_palette(r.number, kept);
  }
  tbxtest_clear_answers();
}

}  // namespace

namespace {

// The document, layer and canvas rows, run on an open document window whose layers are made by
// the New Layer row itself and named after their order of making.
class DocumentRowCalls : public RowCalls {
 protected:
  void SetUp() override {
    RowCalls::SetUp();
    doc = open_document("Rows");
    ASSERT_NE(doc, nullptr);
  }
  canvas* open_document(const char* name) {
    canvas* c = create_canvas(64, 96, name, 0x00FFFFFF, false);
    if (!c) return nullptr;
    c->set_file_name(name);
    return open_document_window(c, false, "") ? c : nullptr;
  }
  cruiser* new_layer(const char* name) {
    const size_t before = count();
    run(*row_named("MenuLayers|New_Layer"), true);
    EXPECT_EQ(count(), before + 1);
    cruiser* made = doc->current_layer;
    if (made) made->name = name;
    return made;
  }
  size_t count() const {
    size_t n = 0;
    for (ListNode* node = doc->children.next; node != &doc->children; node = node->next) ++n;
    return n;
  }
  // The names of the top-level items, bottom first.
  std::string order() const {
    std::string s;
    for (ListNode* n = doc->children.next; n != &doc->children; n = n->next) s += cruiser::from_link(n)->name;
    return s;
  }
  canvas* doc = nullptr;
};

// The stacking rows move the current layer, Duplicate adds a copy above it and both Delete rows
// take the current layer out; each case runs on the stack the one before it left.
TEST_F(DocumentRowCalls, TheStackRowsMoveAddAndRemoveTheCurrentLayer) {
  new_layer("a");
  new_layer("b");
  cruiser* c = new_layer("c");
  ASSERT_EQ(order(), "abc");
  struct StackRow {
    const char* name;
    const char* want;
  };
  const StackRow kRows[] = {
      {"MenuLayers|Move_to_Bottom", "cab"},     {"MenuLayers|Move_Up_One_Layer", "acb"},
      {"MenuLayers|Move_to_Top", "abc"},        {"MenuLayers|Move_Down_One_Layer", "acb"},
      {"MenuLayers|Duplicate_Layer", "acCb"},   {"MenuLayers|Delete_Layer", "acb"},
      {"MenuOther|Delete_Layer", "ab"},
  };
  for (const StackRow& r : kRows) {
    SCOPED_TRACE(r.name);
    if (std::string(r.name) == "MenuLayers|Duplicate_Layer") {
      run(*row_named(r.name), true);
      ASSERT_NE(doc->current_layer, nullptr);
      ASSERT_NE(doc->current_layer, c);
      doc->current_layer->name = "C";
    } else {
      run(*row_named(r.name), true);
    }
    EXPECT_EQ(order(), r.want);
  }
}

// Lock turns the current layer's lock flag over, shows it in the lock control and passes a
// group's new state to its direct children.
// With the layer adjuster the opacity keys set the selected layer's opacity and the Layers
// palette's opacity control shows it; the increase starts from the brush's opacity.
TEST_F(DocumentRowCalls, TheOpacityKeysWithTheLayerAdjusterSetTheSelectedLayersOpacity) {
  testkit::BoundControlSpy opacity_control(195);
  cruiser* a = new_layer("a");
  select_tool(T::kLayerAdjusterTool);
  run(*row_named("MenuOther|Set_Opacity_to_50%"), true);
  EXPECT_EQ(a->attributes.opacity, 0x8000);
  ASSERT_FALSE(opacity_control.long_values.empty());
  EXPECT_EQ(opacity_control.long_values.back(), 0x8000);
  set_brush_opacity(0x8000, false);
  run(*row_named("MenuOther|Increase_Brush_Opacity"), true);
  EXPECT_NEAR(a->attributes.opacity / 65536.0, 0.60, 1e-3);
  run(*row_named("MenuOther|Set_Opacity_to_100%"), true);
  EXPECT_EQ(a->attributes.opacity, 0xFFFF);
  // From a brush at either end the keys stop at 100 and 0 percent, as they do for the brush.
  set_brush_opacity(0x10000, false);
  run(*row_named("MenuOther|Increase_Brush_Opacity"), true);
  EXPECT_EQ(a->attributes.opacity, 0xFFFF);
  EXPECT_EQ(opacity_control.long_values.back(), 0x10000);
  set_brush_opacity(0, false);
  run(*row_named("MenuOther|Decrease_Brush_Opacity"), true);
  EXPECT_EQ(a->attributes.opacity, 0);
  EXPECT_EQ(opacity_control.long_values.back(), 0);
  set_brush_opacity(0x10000, false);
}

TEST_F(DocumentRowCalls, LockTurnsTheLockOverShowsItAndPassesItToAGroupsChildren) {
  testkit::BoundControlSpy lock(389);
  cruiser* a = new_layer("a");
  run(*row_named("MenuLayers|Lock"), true);
  EXPECT_NE(a->flags & kItemLocked, 0u);
  EXPECT_EQ(lock.bool_values, std::vector<bool>{true});
  run(*row_named("MenuLayers|Lock"), true);
  EXPECT_EQ(a->flags & kItemLocked, 0u);
  EXPECT_EQ(lock.bool_values, (std::vector<bool>{true, false}));

  new_layer("b");
  run(*row_named("MenuOther|Select_All_Layers"), true);
  run(*row_named("MenuLayers|Group"), true);
  ASSERT_EQ(count(), 1u);
  cruiser* group = doc->current_layer;
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->kind, kind_group);
  run(*row_named("MenuLayers|Lock"), true);
  EXPECT_NE(group->flags & kItemLocked, 0u);
  int children = 0;
  auto* g = static_cast<cruiser_group*>(group);
  for (ListNode* n = g->children.next; n != &g->children; n = n->next, ++children)
    EXPECT_NE(cruiser::from_link(n)->flags & kItemLocked, 0u);
  EXPECT_EQ(children, 2);
  run(*row_named("MenuLayers|Lock"), true);
  for (ListNode* n = g->children.next; n != &g->children; n = n->next)
    EXPECT_EQ(cruiser::from_link(n)->flags & kItemLocked, 0u);
}

// Lock recorded and played back leaves every lock as the command did: an image layer that holds
// others locks and unlocks alone, whatever its members' locks are, and a group takes its members
// with it.
TEST_F(DocumentRowCalls, LockRecordedAndPlayedBackGivesTheSameLockStates) {
  ASSERT_TRUE(register_builtin_script_commands());
  cruiser* holder = new_layer("a");
  cruiser* member = new_layer("m");
  list_unlink(member->link);
  static_cast<cruiser_group*>(holder)->append_child(member);
  cruiser* b = new_layer("b");
  cruiser* c = new_layer("c");
  run(*row_named("MenuLayers|Deselect"), true);
  b->selected = c->selected = 1;
  run(*row_named("MenuLayers|Group"), true);
  cruiser* group = doc->current_layer;
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->kind, kind_group);
  const auto set_lock = [](cruiser* item, bool locked) {
    item->flags = locked ? item->flags | kItemLocked : item->flags & ~kItemLocked;
  };
  const auto locked = [](const cruiser* item) { return (item->flags & kItemLocked) != 0; };
  const struct {
    const char* name;
    cruiser* layer;
    cruiser* inside;
    bool layer_before, inside_before, layer_after, inside_after;
  } cases[] = {
      {"image layer locked", holder, member, false, false, true, false},
      {"image layer unlocked", holder, member, true, true, false, true},
      {"image layer locked over a locked member", holder, member, false, true, true, true},
      {"group locked", group, b, false, false, true, true},
      {"group unlocked", group, b, true, true, false, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    set_lock(k.layer, k.layer_before);
    set_lock(k.inside, k.inside_before);
    doc->current_layer = k.layer;
    ScriptSession recording;
    recording.flags = kSessionOpen | kSessionRecording;
    attach_recording_session(&recording);
    run(*row_named("MenuLayers|Lock"), true);
    detach_recording_session(&recording);
    EXPECT_EQ(locked(k.layer), k.layer_after);
    EXPECT_EQ(locked(k.inside), k.inside_after);
    for (const bool through_text : {false, true}) {
      SCOPED_TRACE(through_text ? "through its text" : "as recorded");
      ScriptSession played;
      if (through_text) {
        std::string text;
        recording.read_position = 0;
        ASSERT_TRUE(print_session(&recording, &text));
        ASSERT_TRUE(compile_script_string(text, &played)) << text;
      } else {
        played.bytes = recording.bytes;
      }
      set_lock(k.layer, k.layer_before);
      set_lock(k.inside, k.inside_before);
      PlaybackState state;
      ASSERT_TRUE(play_session(&played, &state));
      EXPECT_EQ(locked(k.layer), k.layer_after);
      EXPECT_EQ(locked(k.inside), k.inside_after);
    }
  }
}

// Select All Layers (only when performing) marks every layer and Deselect clears the marks;
// Group gathers the selected layers, Tightest Enclosing Group (only when performing) climbs
// from a member to its group and Ungroup gives the members back to the stack.
TEST_F(DocumentRowCalls, TheSelectionAndGroupRowsGatherAndReleaseTheLayers) {
  cruiser* a = new_layer("a");
  cruiser* b = new_layer("b");
  auto all_selected = [&] { return a->selected != 0 && b->selected != 0; };
  run(*row_named("MenuLayers|Deselect"), true);
  EXPECT_EQ(a->selected | b->selected, 0);
  run(*row_named("MenuOther|Select_All_Layers"), false);
  EXPECT_FALSE(all_selected());
  run(*row_named("MenuOther|Select_All_Layers"), true);
  EXPECT_TRUE(all_selected());
  run(*row_named("MenuLayers|Deselect"), true);
  EXPECT_EQ(a->selected | b->selected, 0);

  run(*row_named("MenuOther|Select_All_Layers"), true);
  run(*row_named("MenuLayers|Group"), true);
  ASSERT_EQ(count(), 1u);
  cruiser* group = cruiser::from_link(doc->children.next);
  ASSERT_EQ(group->kind, kind_group);

  doc->set_current_layer(a);
  a->selected = 1;
  run(*row_named("MenuOther|Tightest_Enclosing_Group"), false);
  EXPECT_EQ(doc->current_layer, a);
  run(*row_named("MenuOther|Tightest_Enclosing_Group"), true);
  EXPECT_EQ(doc->current_layer, group);
  EXPECT_EQ(a->selected, 0);
  // At the top level the holder is the canvas itself, so the canvas becomes current.
  run(*row_named("MenuOther|Tightest_Enclosing_Group"), true);
  EXPECT_EQ(doc->current_layer, nullptr);

  doc->set_current_layer(group);
  group->selected = 1;
  run(*row_named("MenuLayers|Ungroup"), true);
  EXPECT_EQ(order(), "ab");
}

// The thumbnail rows set the size index of their list and leave the other list's alone.
TEST_F(DocumentRowCalls, EachThumbnailRowSetsTheSizeOfItsList) {
  struct ThumbnailRow {
    const char* name;
    bool mask;
    int32_t index;
  };
  const ThumbnailRow kRows[] = {
      {"MenuLayers|No_Thumbnail_Layer", false, 0},    {"MenuLayers|Small_Thumbnail_Layer", false, 1},
      {"MenuLayers|Medium_Thumbnail_Layer", false, 2}, {"MenuLayers|Large_Thumbnail_Layer", false, 3},
      {"MenuLayers|No_Thumbnail_Mask", true, 0},      {"MenuLayers|Small_Thumbnail_Mask", true, 1},
      {"MenuLayers|Medium_Thumbnail_Mask", true, 2},  {"MenuLayers|Large_Thumbnail_Mask", true, 3},
  };
  CThumbListSettings& settings = thumb_list_settings();
  const int32_t layer_kept = settings.LayerSizeIndex(), mask_kept = settings.MaskSizeIndex();
  for (const ThumbnailRow& r : kRows) {
    SCOPED_TRACE(r.name);
    settings.SetLayerSizeIndex(r.index == 2 ? 1 : 2);
    settings.SetMaskSizeIndex(r.index == 2 ? 1 : 2);
    const int32_t other = r.index == 2 ? 1 : 2;
    run(*row_named(r.name), true);
    EXPECT_EQ(r.mask ? settings.MaskSizeIndex() : settings.LayerSizeIndex(), r.index);
    EXPECT_EQ(r.mask ? settings.LayerSizeIndex() : settings.MaskSizeIndex(), other);
  }
  settings.SetLayerSizeIndex(static_cast<int16_t>(layer_kept));
  settings.SetMaskSizeIndex(static_cast<int16_t>(mask_kept));
}

// Set Paper Color takes the colour the brush engine paints with; Options on an image layer
// opens nothing; Tracing Paper leaves a source-image layer alone.
TEST_F(DocumentRowCalls, PaperColourOptionsAndTracingPaperFollowTheCurrentLayer) {
  const uint32_t kept = painting_colour();
  set_painting_colour(0x123456);
  run(*row_named("MenuCanvas|Set_Paper_Color"), true);
  EXPECT_EQ(doc->paper_colour, 0x123456u);
  set_painting_colour(kept);

  cruiser* a = new_layer("a");
  tbxtest_clear_shown_dialogs();
  run(*row_named("MenuLayers|Options"), true);
  EXPECT_TRUE(tbxtest_shown_dialogs().empty());

  a->flags |= kItemCloneSource;
  const uint8_t before = tracing_paper_shown;
  run(*row_named("MenuCanvas|Tracing_Paper"), true);
  run(*row_named("MenuUnknown|TracingPaper"), true);
  EXPECT_EQ(tracing_paper_shown, before);
  a->flags &= ~kItemCloneSource;
}

// The new-layer rows of the other kinds make a current layer of their kind.
TEST_F(DocumentRowCalls, TheNewLayerRowsMakeALayerOfTheirKind) {
  struct KindRow {
    const char* name;
    int16_t kind;
  };
  for (const KindRow& r : {KindRow{"MenuLayers|New_Layer", kind_image_layer},
                           KindRow{"MenuLayers|New_Watercolor_Layer", kind_watercolour_layer},
                           KindRow{"MenuLayers|New_Liquid_Ink_Layer", kind_liquid_ink_layer}}) {
    SCOPED_TRACE(r.name);
    const size_t before = count();
    run(*row_named(r.name), true);
    EXPECT_EQ(count(), before + 1);
    ASSERT_NE(doc->current_layer, nullptr);
    EXPECT_EQ(doc->current_layer->kind, r.kind);
  }
}

// The selection rows on a document without layers: All makes a rectangular selection, None and
// Select None (only when performing) take it away, Reselect gives it back and Invert (only when
// performing) inverts the mask of a selection put away without putting it in force. Reselect is
// offered once None has kept a selection to bring back, not merely because one is in force.
TEST_F(DocumentRowCalls, TheSelectionRowsMakeRemoveAndRestoreTheSelection) {
  constexpr int16_t kCanReselect = 22;
  uint8_t rectangular = 0;
  auto selected = [&] { return canvas_has_selection(doc, &rectangular); };
  ASSERT_FALSE(selected());
  EXPECT_EQ(query_menu_condition(kCanReselect), 0);
  run(*row_named("MenuSelect|All"), true);
  EXPECT_TRUE(selected());
  EXPECT_NE(rectangular, 0);
  EXPECT_EQ(query_menu_condition(kCanReselect), 0);
  run(*row_named("MenuSelect|None"), true);
  EXPECT_FALSE(selected());
  EXPECT_EQ(query_menu_condition(kCanReselect), 1);
  run(*row_named("MenuSelect|Reselect"), true);
  EXPECT_TRUE(selected());
  run(*row_named("MenuOther|Select_None"), false);
  EXPECT_TRUE(selected());
  run(*row_named("MenuOther|Select_None"), true);
  EXPECT_FALSE(selected());
  run(*row_named("MenuSelect|Invert"), false);
  EXPECT_FALSE(selected());
  run(*row_named("MenuSelect|Invert"), true);
  EXPECT_FALSE(selected());
  EXPECT_EQ(doc->selection_state.mask_selection, 1);
  EXPECT_EQ(doc->has_sel_rect, 0);
}

// Undo takes the last step back and Redo does it again.
TEST_F(DocumentRowCalls, UndoAndRedoTakeTheLastStepBackAndAgain) {
  new_layer("a");
  new_layer("b");
  ASSERT_EQ(order(), "ab");
  run(*row_named("MenuEdit|Undo"), true);
  EXPECT_EQ(order(), "a");
  run(*row_named("MenuEdit|Redo"), true);
  EXPECT_EQ(count(), 2u);
}

// Tracing Paper turns the tracing paper over even without a clone source to show; Toggle Tracing
// Paper turns it only when one is there.
TEST_F(DocumentRowCalls, TheTracingPaperRowsTurnItOverTheToggleOnlyWithACloneSource) {
  const uint8_t before = tracing_paper_shown;
  run(*row_named("MenuCanvas|Tracing_Paper"), true);
  EXPECT_NE(tracing_paper_shown, before);
  const uint8_t forced = tracing_paper_shown;
  run(*row_named("MenuOther|Toggle_Tracing_Paper"), true);
  EXPECT_EQ(tracing_paper_shown, forced);
  run(*row_named("MenuUnknown|TracingPaper"), true);
  EXPECT_EQ(tracing_paper_shown, before);
}

// The layer-mask rows on an image layer: Create gives it a mask in use, Enable turns its use over,
// Delete and Apply take it away, and a mask made from the transparency replaces none.
TEST_F(DocumentRowCalls, TheLayerMaskRowsMakeSwitchAndRemoveTheMask) {
  cruiser* a = new_layer("a");
  ASSERT_EQ(a->layer_mask, nullptr);
  run(*row_named("MenuLayers|Create_Layer_Mask"), true);
  ASSERT_NE(a->layer_mask, nullptr);
  const uint8_t in_use = a->layer_mask->enabled;
  run(*row_named("MenuLayers|Enable_Layer_Mask"), true);
  EXPECT_NE(a->layer_mask->enabled, in_use);
  run(*row_named("MenuLayers|Enable_Layer_Mask"), true);
  EXPECT_EQ(a->layer_mask->enabled, in_use);
  run(*row_named("MenuLayers|Delete_Layer_Mask"), true);
  EXPECT_EQ(a->layer_mask, nullptr);
  run(*row_named("MenuLayers|Create_LM_From_Transp"), true);
  ASSERT_NE(a->layer_mask, nullptr);
  run(*row_named("MenuLayers|Apply_Layer_Mask"), true);
  EXPECT_EQ(a->layer_mask, nullptr);
}

// Drop and Drop and Select put the current layer into the canvas, Drop All empties the stack, and Collapse (only when performing) makes the selected layers one.
TEST_F(DocumentRowCalls, TheDropAndCollapseRowsMergeTheLayers) {
  new_layer("a");
  cruiser* b = new_layer("b");
  new_layer("c");
  run(*row_named("MenuLayers|Drop"), true);
  EXPECT_EQ(order(), "ab");
  doc->set_current_layer(b);
  b->selected = 1;
  run(*row_named("MenuLayers|Drop_and_Select"), true);
  EXPECT_EQ(order(), "a");
  new_layer("d");
  run(*row_named("MenuLayers|Drop_All"), true);
  EXPECT_EQ(count(), 0u);

  new_layer("e");
  new_layer("f");
  run(*row_named("MenuOther|Select_All_Layers"), true);
  run(*row_named("MenuLayers|Collapse"), false);
  EXPECT_EQ(order(), "ef");
  run(*row_named("MenuLayers|Collapse"), true);
  EXPECT_EQ(count(), 1u);
}

// Convert Text to Shapes puts a group of the text's glyph shapes, named with the text, in the
// place of the current text layer; performing it again on the group does nothing.
TEST_F(DocumentRowCalls, ConvertTextToShapesReplacesTheTextLayerByAGroupOfItsShapes) {
  text_cruiser* text = start_text_layer_at(doc, 20 * 65536, 60 * 65536);
  ASSERT_NE(text, nullptr);
  for (char ch : std::string("Hi")) text->text_record->insert_character(static_cast<uint8_t>(ch), false);
  run(*row_named("MenuLayers|Convert_Text_to_Shapes"), true);
  cruiser* group = doc->current_layer;
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->kind, kind_group);
  EXPECT_EQ(group->name, "Hi");
  EXPECT_EQ(count(), 1u);
  run(*row_named("MenuLayers|Convert_Text_to_Shapes"), true);
  EXPECT_EQ(doc->current_layer, group);
  EXPECT_EQ(count(), 1u);
}

// Float and Float Copy lift the canvas's selection into a new current layer and leave no
// selection; Copy
// then Paste, and Paste in Place (only when performing), bring the copied pixels back as a layer.
TEST_F(DocumentRowCalls, TheFloatAndClipboardRowsMakeLayersFromTheSelection) {
  uint8_t rectangular = 0;
  for (const char* name : {"MenuOther|Float_Copy", "MenuSelect|Float"}) {
    SCOPED_TRACE(name);
    doc->set_current_layer(nullptr);
    run(*row_named("MenuSelect|All"), true);
    const size_t before = count();
    run(*row_named(name), true);
    EXPECT_EQ(count(), before + 1);
    EXPECT_NE(doc->current_layer, nullptr);
    EXPECT_FALSE(canvas_has_selection(doc, &rectangular));
  }
  doc->set_current_layer(nullptr);
  run(*row_named("MenuSelect|All"), true);
  run(*row_named("MenuEdit|Copy"), true);
  size_t before = count();
  run(*row_named("MenuEdit|Paste"), true);
  EXPECT_EQ(count(), before + 1);
  // The pixel copy has no name of its own: the pasted layer is numbered like any new layer.
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->name.rfind("Layer ", 0), 0u) << doc->current_layer->name;
  before = count();
  run(*row_named("MenuEdit|Paste_In_Place"), false);
  EXPECT_EQ(count(), before);
  run(*row_named("MenuEdit|Paste_In_Place"), true);
  EXPECT_EQ(count(), before + 1);
}

// Next Document goes round the open documents, performing or not; Previous only when performing.
TEST_F(DocumentRowCalls, NextAndPreviousDocumentGoRoundTheOpenDocuments) {
  canvas* second = open_document("Second");
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(current_canvas, second);
  run(*row_named("MenuOther|Next_Document"), false);
  EXPECT_EQ(current_canvas, doc);
  run(*row_named("MenuOther|Next_Document"), false);
  EXPECT_EQ(current_canvas, second);
  run(*row_named("MenuOther|Previous_Document"), false);
  EXPECT_EQ(current_canvas, second);
  run(*row_named("MenuOther|Previous_Document"), true);
  EXPECT_EQ(current_canvas, doc);
  run(*row_named("MenuOther|Previous_Document"), true);
  EXPECT_EQ(current_canvas, second);

  // With three the order is the document list's, newest first: next goes to the older one and,
  // from the oldest, over the list's head to the newest; previous the other way.
  canvas* third = open_document("Third");
  ASSERT_NE(third, nullptr);
  ASSERT_EQ(current_canvas, third);
  run(*row_named("MenuOther|Next_Document"), false);
  EXPECT_EQ(current_canvas, second);
  run(*row_named("MenuOther|Next_Document"), false);
  EXPECT_EQ(current_canvas, doc);
  run(*row_named("MenuOther|Next_Document"), false);
  EXPECT_EQ(current_canvas, third);
  run(*row_named("MenuOther|Previous_Document"), true);
  EXPECT_EQ(current_canvas, doc);
  run(*row_named("MenuOther|Previous_Document"), true);
  EXPECT_EQ(current_canvas, second);
}

}  // namespace

namespace {

int32_t fixed_of(double value) { return static_cast<int32_t>(value * 65536.0 + 0.5); }

// The brush keys with the brush tool: the size keys step by the step preference (ten steps for
// the By10 keys) within 1 to 750, the opacity keys step by a hundredth near the bottom and by a
// tenth above it within 0 to 100 %, and the grain keys by 0.05 within 0 to 1.
TEST_F(RowCalls, TheBrushKeysStepTheSizeOpacityAndGrainWithinTheirLimits) {
  select_tool(T::kBrushTool);
  const double step_kept = brush_size_step_preference();
  set_brush_size_step_preference(3.0);
  struct SizeRow {
    const char* name;
    double from, to;
  };
  const SizeRow kSizes[] = {
      {"MenuOther|Increase_Brush_Size", 10.0, 13.0},        {"MenuOther|Decrease_Brush_Size", 10.0, 7.0},
      {"MenuOther|Increase_Brush_Size_By10", 10.0, 40.0},   {"MenuOther|Decrease_Brush_Size_By10", 40.0, 10.0},
      {"MenuOther|Decrease_Brush_Size", 2.0, 1.0},          {"MenuOther|Increase_Brush_Size_By10", 740.0, 750.0},
  };
  for (const SizeRow& r : kSizes) {
    SCOPED_TRACE(r.name);
    set_brush_size(fixed_of(r.from), false);
    run(*row_named(r.name), true);
    EXPECT_NEAR(current_brush_size(), r.to, 1e-2);
    EXPECT_EQ(dab_rebuild_enabled, 0) << "the dab waits for the commit after the last key";
  }
  set_dab_rebuild_enabled(true);
  set_brush_size_step_preference(step_kept);

  struct StepRow {
    const char* name;
    double from, to;
  };
  const StepRow kOpacities[] = {
      {"MenuOther|Decrease_Brush_Opacity", 0.10, 0.09}, {"MenuOther|Increase_Brush_Opacity", 0.09, 0.10},
      {"MenuOther|Increase_Brush_Opacity", 0.10, 0.20}, {"MenuOther|Decrease_Brush_Opacity", 0.50, 0.40},
      {"MenuOther|Decrease_Brush_Opacity", 0.0, 0.0},   {"MenuOther|Increase_Brush_Opacity", 1.0, 1.0},
  };
  // The "Opacity" and "Grain" controls of the property bar show what the keys made of the brush.
  testkit::BoundControlSpy opacity_control(75), grain_control(49);
  auto shown = [](const testkit::BoundControlSpy& control) {
    return control.long_values.empty() ? -1.0 : control.long_values.back() / 65536.0;
  };
  for (const StepRow& r : kOpacities) {
    SCOPED_TRACE(r.name);
    set_brush_opacity(fixed_of(r.from), false);
    run(*row_named(r.name), true);
    EXPECT_NEAR(get_brush_opacity(false), r.to, 2e-4);
    EXPECT_NEAR(shown(opacity_control), r.to, 2e-4);
  }
  run(*row_named("MenuOther|Set_Opacity_to_30%"), true);
  EXPECT_NEAR(shown(opacity_control), 0.30, 2e-4);
  const StepRow kGrains[] = {
      {"MenuOther|Increase_Brush_Grain", 0.5, 0.55}, {"MenuOther|Decrease_Brush_Grain", 0.5, 0.45},
      {"MenuOther|Increase_Brush_Grain", 0.98, 1.0}, {"MenuOther|Decrease_Brush_Grain", 0.02, 0.0},
  };
  for (const StepRow& r : kGrains) {
    SCOPED_TRACE(r.name);
    set_brush_grain(fixed_of(r.from), false);
    run(*row_named(r.name), true);
    EXPECT_NEAR(get_brush_grain(false), r.to, 2e-4);
    EXPECT_NEAR(shown(grain_control), r.to, 2e-4);
  }
  // The grain keys and the opacity keys leave the brush alone under a tool that does not paint.
  select_tool(T::kHandTool);
  set_brush_grain(fixed_of(0.5), false);
  set_brush_opacity(fixed_of(0.5), false);
  for (const char* name : {"MenuOther|Increase_Brush_Grain", "MenuOther|Increase_Brush_Opacity"}) run(*row_named(name), true);
  EXPECT_NEAR(get_brush_grain(false), 0.5, 2e-4);
  EXPECT_NEAR(get_brush_opacity(false), 0.5, 2e-4);
  set_brush_opacity(fixed_of(1.0), false);
}

}  // namespace

namespace {

// Each library mover row opens the mover's dialog (the lighting mover only when performing).
// The colour-swap key swaps the current and background colours only when performing.
TEST_F(RowCalls, TheMoverRowsReachTheMoverAndTheSwapKeySwapsTheColours) {
  struct MoverRow {
    const char* name;
    bool flag;
  };
  const MoverRow kRows[] = {
      {"MenuPapersPal|Paper_Mover", false},     {"MenuSelectionsPal|Selection_Mover", false},
      {"MenuOther|Look_Mover", false},          {"MenuScriptsPal|Script_Mover", false},
      {"MenuSelectionsPal|Image_Mover", false}, {"MenuGradientsPal|Gradient_Mover", false},
      {"MenuWeavePal|Weave_Mover", false},      {"MenuOther|Lighting_Mover", true},
      {"MenuPatternPal|Pattern_Mover", false},  {"MenuOther|Nozzle_Mover", false},
  };
  constexpr int16_t kMoverDialog = 45;
  for (const MoverRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    for (bool perform : {false, true}) {
      const bool opens = perform || !r.flag;
      EXPECT_TRUE(features_reached(*row, perform).empty());
      bool shown = false;
      for (const TbxShownDialog& d : tbxtest_shown_dialogs()) shown = shown || (d.kind == "dialog" && d.id == kMoverDialog);
      EXPECT_EQ(shown, opens);
    }
  }
  // Adding the current colour needs the perform flag.
  const uint32_t before_add = current_colours().current;
  current_colours().current = 0x0A0B0C;
  const int16_t swatches = color_set_color_count();
  run(*row_named("MenuOther|Add_Color_to_Color_Set"), false);
  EXPECT_EQ(color_set_color_count(), swatches);
  run(*row_named("MenuOther|Add_Color_to_Color_Set"), true);
  ASSERT_EQ(color_set_color_count(), swatches + 1);
  ColorSetSwatch added;
  ASSERT_TRUE(read_color_set_swatch(swatches, &added));
  EXPECT_EQ(added.colour, 0x0A0B0Cu);
  current_colours().current = before_add;

  const CurrentColours kept = current_colours();
  current_colours().current = 0x112233;
  current_colours().background = 0x445566;
  run(*row_named("MenuOther|Swap_colors"), false);
  EXPECT_EQ(current_colours().current, 0x112233u);
  run(*row_named("MenuOther|Swap_colors"), true);
  EXPECT_EQ(current_colours().current, 0x445566u);
  EXPECT_EQ(current_colours().background, 0x112233u);
  current_colours() = kept;
}

}  // namespace

namespace {

// The Info palette's rows set its preview and number format.
TEST_F(RowCalls, TheInfoRowsSetThePreviewAndTheNumberFormat) {
  struct InfoRow {
    const char* name;
    std::function<int16_t()> setting;
    int16_t expected;
  };
  const std::vector<InfoRow> kRows = {
      {"MenuInfoPal|Page_Layout_Preview", [] { return info_preview_mode(); }, 1},
      {"MenuInfoPal|Canvas_Preview", [] { return info_preview_mode(); }, 0},
      {"MenuInfoRGB|Percentage", [] { return info_rgb_mode(); }, 1},
      {"MenuInfoRGB|Hexadecimal", [] { return info_rgb_mode(); }, 2},
      {"MenuInfoRGB|Actual_Values", [] { return info_rgb_mode(); }, 0},
  };
  for (const InfoRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    run(*row, true);
    EXPECT_EQ(r.setting(), r.expected);
  }
}

// Four of the default-library rows ask first (alert 322) and, answered otherwise than 1, go no
// further; the nozzle and pattern rows reopen theirs without asking.
TEST_F(RowCalls, TheDefaultLibraryRowsAskFirstWhereTheirRowsSay) {
  auto alerts_shown = [](const CommandTableRow& row) {
    tbxtest_clear_shown_dialogs();
    tbxtest_clear_answers();
    for (int i = 0; i < 4; ++i) tbxtest_push_answer(2);
    run(row, true);
    tbxtest_clear_answers();
    std::vector<int16_t> ids;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) ids.push_back(static_cast<int16_t>(d.id));
    return ids;
  };
  for (const char* name : {"MenuUnknown|OpenDefaultLooksLibrary", "MenuUnknown|OpenDefaultGradLibrary",
                           "MenuUnknown|OpenDefaultWeavingLib", "MenuUnknown|OpenDefaultPaperLibrary"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = row_named(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(alerts_shown(*row), std::vector<int16_t>{322});
  }
  for (const char* name : {"MenuUnknown|OpenDefaultNozzleLibrary", "MenuUnknown|OpenDefaultPatternLib"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = row_named(name);
    ASSERT_NE(row, nullptr);
    for (int16_t id : alerts_shown(*row)) EXPECT_NE(id, 322);
  }
}

}  // namespace

namespace {

// A row whose operation this build does not have yet: the feature its not-available message
// names, and whether the row needs the perform flag.
struct ReachRow {
  const char* name;
  const char* feature;
  bool flag;
};

template <size_t N>
void expect_each_reaches(const ReachRow (&rows)[N]) {
  for (const ReachRow& r : rows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    const std::vector<std::string> reached{r.feature};
    EXPECT_EQ(features_reached(*row, false), r.flag ? std::vector<std::string>{} : reached);
    EXPECT_EQ(features_reached(*row, true), reached);
  }
}

}  // namespace

namespace {

// Each effect row runs its effect and records its own name as the last effect once the effect
// changed the document; an effect that ended without changing anything is not recorded.
TEST_F(DocumentRowCalls, EachEffectRowRunsItsEffectAndRecordsItselfAsTheLastEffect) {
  // Woodcut, Image Warp and Camera Motion Blur without their layouts end quietly, and are not recorded.
  {
    forget_last_effects();
    tbxtest_clear_shown_dialogs();
    run(*row_named("MenuSurfaceControl|Woodcut"), false);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
    EXPECT_EQ(last_effect_name(), "");
    run(*row_named("MenuSurfaceControl|Image_Warp"), false);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
    EXPECT_EQ(last_effect_name(), "");
    run(*row_named("MenuFocus|Camera_Motion_Blur"), false);
    EXPECT_TRUE(tbxtest_shown_dialogs().empty());
    EXPECT_EQ(last_effect_name(), "");
  }
  // Apply Surface Texture, Zoom Blur and Video Legal Colors go to their own dialogs (the effects and their dialogs
  // are tested with them): this file holds no layout for either, so the missing-layout message is
  // all that shows, and nothing is recorded.
  for (const char* name : {"MenuSurfaceControl|Apply_Surface_Tex", "MenuFocus|Zoom_Blur", "MenuTonalControl|Video_Legal_Colors"}) {
    SCOPED_TRACE(name);
    forget_last_effects();
    tbxtest_clear_shown_dialogs();
    tbxtest_clear_answers();
    tbxtest_push_answer(1);
    run(*row_named(name), false);
    tbxtest_clear_answers();
    std::vector<std::string> texts;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) texts.push_back(d.text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("its layout is missing"), std::string::npos) << texts[0];
    EXPECT_EQ(last_effect_name(), "");
  }
  // Equalize, Distress, Color Overlay, Match Palette, Quick Warp, Maze, Express Texture, Growth, Apply
  // Marbling, Depth of Field, Super Soften and Serigraphy go to their dialogs (tested with the
  // effects), whose templates this file does not hold: nothing reports itself missing, nothing
  // changes and nothing is recorded.
  for (const char* name : {"MenuTonalControl|Equalize", "MenuSurfaceControl|Distress", "MenuSurfaceControl|Color_Overlay",
                           "MenuTonalControl|Match_Palette", "MenuSurfaceControl|Quick_Warp", "MenuEsoterica|Maze",
                           "MenuSurfaceControl|Express_Texture", "MenuEsoterica|Growth",
                           "MenuEsoterica|Apply_Marbling", "MenuFocus|Depth_Of_Field", "MenuFocus|Super_Soften",
                           "MenuSurfaceControl|Serigraphy"}) {
    SCOPED_TRACE(name);
    forget_last_effects();
    EXPECT_EQ(features_reached(*row_named(name), false), std::vector<std::string>{});
    EXPECT_EQ(last_effect_name(), "");
  }
  // Fill runs the fill command itself (its dialog and the fill are tested with the command):
  // nothing reports itself missing, and without its dialog here nothing is filled or recorded.
  forget_last_effects();
  EXPECT_EQ(features_reached(*row_named("MenuEffects|Fill"), true), std::vector<std::string>{});
  EXPECT_EQ(last_effect_name(), "");
  // The focus and lighting rows run their own commands: without their dialogs' templates here
  // they end unchanged, and none is recorded.
  for (const char* name : {"MenuFocus|Motion_Blur", "MenuFocus|Soften", "MenuFocus|Sharpen", "MenuEsoterica|Highpass",
                           "MenuSurfaceControl|Apply_Lighting"}) {
    SCOPED_TRACE(name);
    forget_last_effects();
    EXPECT_EQ(features_reached(*row_named(name), false), std::vector<std::string>{});
    EXPECT_EQ(last_effect_name(), "");
  }
  // Auto Clone paints until the button comes up; without the perform flag it does not start.
  forget_last_effects();
  EXPECT_EQ(features_reached(*row_named("MenuEsoterica|Auto_Clone"), false), std::vector<std::string>{});
  EXPECT_EQ(last_effect_name(), "");
  forget_last_effects();
}

// Brightness/Contrast over tracing paper asks first: any answer but 1 stops with tracing paper
// still on and nothing recorded; 1 turns tracing paper off and runs the effect.
TEST_F(DocumentRowCalls, BrightnessContrastOverTracingPaperAsksFirst) {
  const CommandTableRow& row = *row_named("MenuTonalControl|BrightnessContrast");
  picture* const kept = clone_source;
  clone_source = doc;
  tracing_paper_shown = 1;
  forget_last_effects();
  auto alerts_answered = [&](int16_t answer) {
    tbxtest_clear_shown_dialogs();
    tbxtest_clear_answers();
    tbxtest_push_answer(answer);
    tbxtest_push_answer(1);
    run(row, true);
    tbxtest_clear_answers();
    std::vector<int16_t> ids;
    for (const TbxShownDialog& d : tbxtest_shown_dialogs()) ids.push_back(d.id);
    return ids;
  };
  EXPECT_EQ(alerts_answered(2), std::vector<int16_t>{81});
  EXPECT_EQ(tracing_paper_shown, 1);
  EXPECT_EQ(last_effect_name(), "");
  // Then the effect: its dialog's template is not among this fixture's resources, so it ends
  // without asking anything more and changes nothing (the dialog is tested with the command).
  EXPECT_EQ(alerts_answered(1), std::vector<int16_t>{81});
  EXPECT_EQ(tracing_paper_shown, 0);
  EXPECT_EQ(last_effect_name(), "");
  clone_source = kept;
  tracing_paper_shown = 0;
  forget_last_effects();
}

}  // namespace

namespace {

size_t open_document_count() {
  size_t n = 0;
  for (ListNode* node = document_list().next; node != &document_list(); node = node->next) ++n;
  return n;
}

// The first dialog or alert a row shows when every question is answered with Cancel (item 2), as
// kind and id ("dialog 9", "open 1620"); empty when it shows none.
std::string first_dialog_cancelled(const CommandTableRow& row, bool perform) {
  tbxtest_clear_shown_dialogs();
  tbxtest_clear_answers();
  for (int i = 0; i < 6; ++i) tbxtest_push_answer(2);
  run(row, perform);
  tbxtest_clear_answers();
  const std::vector<TbxShownDialog> shown = tbxtest_shown_dialogs();
  return shown.empty() ? std::string() : shown.front().kind + " " + std::to_string(shown.front().id);
}

// The rows that ask through a modal dialog: each opens its dialog (the flag rows only when
// performing), and cancelled, leaves the open documents as they were.
TEST_F(DocumentRowCalls, EachDialogRowOpensItsDialogAndCancelledChangesNoDocument) {
  struct DialogRow {
    const char* name;
    const char* dialog;
    bool flag;
  };
  const DialogRow kRows[] = {
      {"MenuFile|New", "dialog 9", false},
      {"MenuFile|Open", "open 1620", false},
      {"MenuFile|Place", "open 1620", false},
      {"MenuFile|Save", "save 1622", false},
      {"MenuFile|Save_As", "save 1622", false},
      {"MenuFile|Revert", "alert2 34", false},
      {"MenuFile|Get_Info", "dialog 1002", false},
      {"MenuFile|Send_To_Vantyr_Snap_Folio", "dialog 233", false},
      {"MenuOther|Memory_Info", "alert 109", true},
      {"MenuScriptsPal|Playback_Script", "dialog 57", false},
      {"MenuScriptsPal|Open_Script", "dialog 57", false},
      {"MenuScriptsPal|Script_Options", "dialog 135", false},
      {"MenuWindow|Organizer", "dialog 159", false},
      {"MenuWindow|Add_Command", "dialog 526", false},
      {"MenuWindow|Save_Layout", "dialog 519", false},
      {"MenuUnknown|SourceImageSelect", "open 1620", false},
      {"MenuGradientsPal|Open_Selections_Lib", "open 1623", false},
      {"MenuGradientsPal|Open_Images_Library", "open 1623", false},
      {"MenuGradientsPal|Open_Paper_Library", "open 1623", false},
      {"MenuGradientsPal|Open_Pattern_Lib", "open 1623", false},
      {"MenuUnknown|OpenNozzleLibrary", "open 1623", false},
      {"MenuPreferences|Customize_Keys", "dialog 228", true},
  };
  for (const DialogRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    if (r.flag) {
      EXPECT_EQ(first_dialog_cancelled(*row, false), "");
    }
    EXPECT_EQ(first_dialog_cancelled(*row, true), r.dialog);
    EXPECT_EQ(current_canvas, doc);
    EXPECT_EQ(open_document_count(), 1u);
  }
}

// Define Pattern makes the document a pattern that wraps round its edges and again a plain
// document; the colour-set rows make a set of the colours of the current layer and of the
// selection.
TEST_F(DocumentRowCalls, DefinePatternAndTheColourSetsOfTheLayerAndTheSelection) {
  run(*row_named("MenuPatternPal|Define_Pattern"), true);
  EXPECT_EQ(doc->wrap_around, 1);
  run(*row_named("MenuPatternPal|Define_Pattern"), true);
  EXPECT_EQ(doc->wrap_around, 0);
  color_commands_state().color_set_locked = 0;
  const std::vector<uint32_t> red(64, 0x00FF0000);
  for (int16_t y = 0; y < 10; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 64, red.data());
  current_color_set_state().modified = false;
  new_empty_color_set();
  current_color_set_state().modified = false;
  run(*row_named("MenuColorSetPal|New_Color_Set_Sel"), true);
  EXPECT_GT(current_color_set_state().count, 0) << "the whole canvas without a selection";
  cruiser* l = new_layer("A");
  ASSERT_NE(l, nullptr);
  current_color_set_state().modified = false;
  new_empty_color_set();
  current_color_set_state().modified = false;
  run(*row_named("MenuColorSetPal|New_Color_Set_Layer"), true);
  EXPECT_GT(current_color_set_state().count, 0);
  current_color_set_state().modified = false;
  new_empty_color_set();
  current_color_set_state().modified = false;
}

// No scanner manager is installed on this system: both scanner rows end without a question and
// without a document.
TEST_F(DocumentRowCalls, WithoutAScannerManagerTheScannerRowsEndQuietly) {
  for (const char* name : {"MenuFile|TWAIN_Acquire", "MenuFile|Select_TWAIN_Source"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(first_dialog_cancelled(*row_named(name), true), "");
    EXPECT_EQ(open_document_count(), 1u);
    EXPECT_EQ(current_canvas, doc);
  }
}

// Capture Paper turns the document into a paper of the paper library under the name given, and it
// becomes the current paper; Cancel stores nothing.
TEST_F(DocumentRowCalls, CapturePaperStoresTheDocumentAsANewCurrentPaper) {
  // Paper textures are stored big-endian: the layer turns them round as the program's own run does.
  testkit::install_program_flipper();
  const std::string folder = tbxtest::test_folder("capture-");
  std::filesystem::copy_file(BRISAL_SHIPPED_PAPERS, folder + "/Brisal Papers");
  FileLocation copy;
  ASSERT_EQ(tbx_path_to_file_location((folder + "/Brisal Papers").c_str(), &copy, nullptr), kTbxNoErr);
  const int16_t ref = open_resource_file(copy.volume, copy.parentId, copy.name, 3);
  ASSERT_NE(ref, kNoResourceFile);
  paper_library_item().SetRefNum(ref);
  paper_library_item().Opened(ref, copy.volume, copy.parentId);
  ASSERT_TRUE(open_paper_library_file(copy.name, copy.volume, copy.parentId));
  refresh_paper_selector();
  const int32_t before = paper_selector()->cell_count;
  tbxtest_push_answer(2);
  run(*row_named("MenuPapersPal|Capture_Paper"), true);
  EXPECT_EQ(paper_selector()->cell_count, before);
  tbxtest_push_text_answer(1, "Rows Paper");
  run(*row_named("MenuPapersPal|Capture_Paper"), true);
  EXPECT_EQ(paper_selector()->cell_count, before + 1);
  EXPECT_EQ(current_paper_name(), "Rows Paper");
  // The whole 96 x 64 document less the 16-pixel band.
  EXPECT_EQ(brush_host_globals.grain_width, 80);
  EXPECT_EQ(brush_host_globals.grain_height, 48);
  destroy_paper_selectors();
  close_paper_library();
  // The capture marked the library changed; the next library opened sets the mark anew, and until
  // then an open would ask about saving the library this test has closed.
  paper_library_modified() = 0;
}

// The preference rows open the preferences at their page.
TEST_F(RowCalls, EachPreferenceRowOpensItsPage) {
  struct PageRow {
    const char* name;
    int16_t page;
    bool flag;
  };
  const PageRow kRows[] = {
      {"MenuPreferences|General", 1, false},        {"MenuPreferences|Brush_Tracking", 2, false},
      {"MenuPreferences|Customize_Keys", 3, true},  {"MenuPreferences|Undo", 4, false},
      {"MenuPreferences|Shapes", 5, false},         {"MenuPreferences|Operating_System", 6, false},
      {"MenuUnknown|WindowsPrefs", 6, false},       {"MenuPreferences|Palettes_and_UI", 7, false},
      {"MenuPreferences|Memory_Scratch", 8, false},
  };
  for (const PageRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    document_commands_state().preferences_page = 0;
    if (r.flag) {
      EXPECT_EQ(first_dialog_cancelled(*row, false), "");
      EXPECT_EQ(document_commands_state().preferences_page, 0);
    }
    EXPECT_NE(first_dialog_cancelled(*row, true), "");
    EXPECT_EQ(document_commands_state().preferences_page, r.page);
  }
}

}  // namespace

namespace {

// The library launcher's rows, run on an open document, reach a palette and no missing feature.
TEST_F(DocumentRowCalls, TheLibraryLauncherRowsReachNoMissingFeature) {
  for (const char* name : {"MenuUnknown|LaunchPaperPal", "MenuUnknown|LaunchGradPal", "MenuUnknown|LaunchPatternPal",
                           "MenuUnknown|LaunchWeavePal"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = row_named(name);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(features_reached(*row, false).empty());
  }
}

}  // namespace

namespace {

// The view and display switches on an open document: each row turns its switch over and a
// second run turns it back; the flag rows only when performing.
TEST_F(DocumentRowCalls, EachDisplaySwitchRowTurnsItsSwitchOverAndBack) {
  struct SwitchRow {
    const char* name;
    std::function<int32_t()> setting;
    bool flag;
  };
  const std::vector<SwitchRow> kRows = {
      {"MenuGrid|Show_Grid", [] { return grid_flags().visible; }, false},
      {"MenuGrid|Snap_to_Grid", [] { return grid_flags().snap; }, false},
      {"MenuPerspGrid|Show_Grid",
       [] { return grid_flags().visible && current_grid().perspective_mode ? 1 : 0; }, false},
      {"MenuOther|Snap_To_Grid", [] { return grid_flags().snap; }, false},
      {"MenuRulers|Show_Rulers", [this] { return rulers_shown(doc) ? 1 : 0; }, false},
      {"MenuRulers|Snap_to_Ruler_Ticks", [this] { return doc->rulers ? doc->rulers->snap_to_ticks : -1; }, false},
      {"MenuGuides|Show_Guides", [this] { return guides_shown(doc) ? 1 : 0; }, false},
      {"MenuGuides|Snap_to_Guides", [this] { return doc->guides ? doc->guides->snap : -1; }, true},
      {"MenuCompositionLayouts|SHDivProp", [] { return golden_section_visible() ? 1 : 0; }, false},
      {"MenuCompositionLayouts|SHLayout_Grid", [] { return layout_grid_visible() ? 1 : 0; }, false},
      {"MenuAnnotations|Show_Annotations", [] { return annotations_shown; }, false},
      {"MenuShapes|Show_Shape_Marquee", [] { return shape_commands_state().shape_marquee_shown; }, true},
      {"MenuPapersPal|Invert_Paper", [] { return current_grain_settings().inverted; }, false},
      {"MenuBrushPalette|Playback_Stroke", [] { return stroke_state.playback_stroke_on; }, false},
      {"MenuBrushPalette|Use_Stroke_Data", [] { return stroke_state.use_stroke_data; }, false},
      {"MenuOther|Toggle_Impasto", [this] { return doc->impasto_lit; }, false},
      {"MenuCanvas|CM_ColorProofingToggle", [this] { return color_proofing_on(doc) ? 1 : 0; }, false},
      {"MenuSelect|ShowHide_Marquee", [this] { return doc->selection_state.marquee_shown; }, false},
      {"MenuWindow|Screen_Mode_Toggle", [] { return full_screen_flag(); }, false},
  };
  for (const SwitchRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    const int32_t before = r.setting();
    if (r.flag) {
      run(*row, false);
      EXPECT_EQ(r.setting(), before);
    }
    run(*row, true);
    EXPECT_NE(r.setting(), before);
    run(*row, true);
    EXPECT_EQ(r.setting(), before);
  }
}

}  // namespace

namespace {

// Answers every question of a row with OK (item 1), taking the values the dialogs offer.
void run_answered(const CommandTableRow& row, bool perform) {
  tbxtest_clear_answers();
  for (int i = 0; i < 6; ++i) tbxtest_push_answer(1);
  run(row, perform);
  tbxtest_clear_answers();
}

// The zoom rows: In and Out step the front document's zoom up and down, Actual Pixels goes back
// to 1:1 and To Fit makes the document fit its window.
TEST_F(DocumentRowCalls, TheZoomRowsStepFitAndResetTheFrontDocumentsZoom) {
  const int32_t start = doc->view.zoom;
  run(*row_named("MenuWindow|Zoom_In"), true);
  EXPECT_GT(doc->view.zoom, start);
  const int32_t in = doc->view.zoom;
  run(*row_named("MenuWindow|Zoom_Out"), true);
  EXPECT_LT(doc->view.zoom, in);
  run(*row_named("MenuWindow|Zoom_Out"), true);
  EXPECT_LT(doc->view.zoom, start);
  run(*row_named("MenuOther|Zoom_to_Actual_Pixels"), true);
  EXPECT_EQ(doc->view.zoom, 0x10000);
  run(*row_named("MenuWindow|Zoom_In"), true);
  run(*row_named("MenuWindow|Zoom_To_Fit"), true);
  EXPECT_NE(doc->view.zoom, in);
}

// Every zoom passes through the window's zoom slider, which leaves 150 % a hair below 0x18000 and
// 400 % a hair above 0x40000: each In and Out must still reach the next level, never the one the
// view already shows.
TEST_F(DocumentRowCalls, ZoomInAndOutReachEveryLevelInTurn) {
  run(*row_named("MenuOther|Zoom_to_Actual_Pixels"), true);
  ASSERT_EQ(zoom_level_index(), 7);
  for (int16_t level = 8; level < kZoomLevelCount; ++level) {
    run(*row_named("MenuWindow|Zoom_In"), true);
    EXPECT_EQ(zoom_level_index(), level) << doc->view.zoom;
  }
  for (int16_t level = kZoomLevelCount - 2; level >= 0; --level) {
    run(*row_named("MenuWindow|Zoom_Out"), true);
    EXPECT_EQ(zoom_level_index(), level) << doc->view.zoom;
  }
}

// A turned page fits by its turned outline: a square turned by 45 degrees needs the room of its
// diagonal, so it fits at about 1/sqrt(2) of the upright fit.
TEST_F(DocumentRowCalls, ZoomToFitMeasuresTheTurnedPage) {
  canvas* square = create_canvas(80, 80, "Square", 0x00FFFFFF, false);
  ASSERT_NE(square, nullptr);
  ASSERT_TRUE(open_document_window(square, false, ""));
  run(*row_named("MenuWindow|Zoom_To_Fit"), true);
  const int32_t upright = square->view.zoom;
  set_view_rotation(std::atan(1.0));
  run(*row_named("MenuWindow|Zoom_To_Fit"), true);
  EXPECT_NEAR(square->view.zoom / static_cast<double>(upright), 1.0 / std::sqrt(2.0), 0.03);
  set_view_rotation(0.0);
}

// Next Canvas and Previous Canvas are Next and Previous Document: Previous only when performing.
TEST_F(DocumentRowCalls, NextAndPreviousCanvasGoRoundTheOpenDocuments) {
  canvas* second = open_document("Second");
  ASSERT_NE(second, nullptr);
  run(*row_named("MenuWindow|Next_Canvas"), false);
  EXPECT_EQ(current_canvas, doc);
  run(*row_named("MenuWindow|Previous_Canvas"), false);
  EXPECT_EQ(current_canvas, doc);
  run(*row_named("MenuWindow|Previous_Canvas"), true);
  EXPECT_EQ(current_canvas, second);
}

// The Channels palette's rows: New adds a channel, Duplicate copies the current one, Delete
// takes it out; Save Selection stores the selection as one more channel.
TEST_F(DocumentRowCalls, TheChannelRowsAddCopyAndRemoveChannels) {
  const int16_t start = channel_count(doc);
  run_answered(*row_named("MenuMasksPal|New"), true);
  EXPECT_EQ(channel_count(doc), start + 1);
  run_answered(*row_named("MenuMasksPal|Duplicate"), true);
  EXPECT_EQ(channel_count(doc), start + 2);
  run_answered(*row_named("MenuMasksPal|Delete"), true);
  EXPECT_EQ(channel_count(doc), start + 1);
  run(*row_named("MenuSelect|All"), true);
  run_answered(*row_named("MenuSelect|Save_Selection"), true);
  EXPECT_EQ(channel_count(doc), start + 2);
}

// The Modify rows change the outline of the marked path around the selection by the distance
// asked: Widen grows it, Contract shrinks it, Border makes a band around its edge.
TEST_F(DocumentRowCalls, TheModifyRowsWidenContractAndBorderTheSelection) {
  ShortRect whole{0, 0, 96, 64};
  fill_mask_rect(doc, &whole);
  list_append(doc->frisket_list, seltest::square(16, 30, 30, kFrisketActive | kFrisketMarked)->link);
  rasterize_friskets_into_mask(doc, doc->frisket_list, &doc->mask_bounds);
  auto modify = [&](const char* name, const char* distance) {
    tbxtest_clear_answers();
    tbxtest_push_text_answer(1, distance);
    run(*row_named(name), true);
    tbxtest_clear_answers();
    return std::pair{doc->mask_bounds.left, doc->mask_bounds.right};
  };
  EXPECT_EQ(modify("MenuModify|Widen", "4"), (std::pair<int16_t, int16_t>{12, 50}));
  EXPECT_EQ(modify("MenuModify|Contract", "2"), (std::pair<int16_t, int16_t>{14, 48}));
  const auto border = modify("MenuModify|Border", "3");
  EXPECT_LT(border.first, 14);
  EXPECT_GT(border.second, 48);
  // Smooth rounds the marked outline's corners: its points move.
  auto outline = [&] {
    std::vector<int32_t> coordinates;
    for (ListNode* n = doc->frisket_list.next; n != &doc->frisket_list; n = n->next)
      if (Frisket::from_link(n)->flags & kFrisketMarked)
        for (const FrisketPoint& p : Frisket::from_link(n)->points) coordinates.insert(coordinates.end(), {p.h, p.v});
    return coordinates;
  };
  const std::vector<int32_t> sharp = outline();
  ASSERT_FALSE(sharp.empty());
  run_answered(*row_named("MenuModify|Smooth"), true);
  EXPECT_NE(outline(), sharp);
}

// The rows that open documents: Clone and Quick Clone copy the current document into a new
// window, Paste in New Image makes a document of what was copied.
TEST_F(DocumentRowCalls, TheCloneAndPasteInNewImageRowsOpenANewDocument) {
  for (const char* name : {"MenuFile|Clone", "MenuFile|Quick_Clone"}) {
    SCOPED_TRACE(name);
    set_current_document(doc);
    const size_t before = open_document_count();
    run_answered(*row_named(name), true);
    EXPECT_EQ(open_document_count(), before + 1);
    EXPECT_NE(current_canvas, doc);
  }
  set_current_document(doc);
  run(*row_named("MenuSelect|All"), true);
  run(*row_named("MenuEdit|Copy"), true);
  const size_t before = open_document_count();
  run_answered(*row_named("MenuEdit|Paste_In_New_Image"), true);
  EXPECT_EQ(open_document_count(), before + 1);
}

// Close closes the front document; Close All Windows (only when performing) closes them all.
TEST_F(DocumentRowCalls, CloseAndCloseAllWindowsCloseTheDocuments) {
  ASSERT_NE(open_document("Second"), nullptr);
  ASSERT_EQ(open_document_count(), 2u);
  run_answered(*row_named("MenuFile|Close"), true);
  EXPECT_EQ(open_document_count(), 1u);
  ASSERT_NE(open_document("Third"), nullptr);
  run_answered(*row_named("MenuOther|Close_All_Windows"), false);
  EXPECT_EQ(open_document_count(), 2u);
  run_answered(*row_named("MenuOther|Close_All_Windows"), true);
  EXPECT_EQ(open_document_count(), 0u);
  EXPECT_EQ(current_canvas, nullptr);
}

// With a document behind others current, closing it leaves none current: Close All Windows goes
// on with those in front of it.
TEST_F(DocumentRowCalls, CloseAllWindowsAlsoClosesTheDocumentsInFrontOfTheCurrentOne) {
  canvas* behind = current_canvas;
  ASSERT_NE(behind, nullptr);
  ASSERT_NE(open_document("Second"), nullptr);
  ASSERT_NE(open_document("Third"), nullptr);
  set_current_document(behind);
  ASSERT_EQ(current_canvas, behind);
  run_answered(*row_named("MenuOther|Close_All_Windows"), true);
  EXPECT_EQ(open_document_count(), 0u);
  EXPECT_EQ(current_canvas, nullptr);
}

// Ctrl+W with the Text tool over the document: Ctrl turns the tool into the temporary adjuster,
// whose page must not outlive the document, since no move over it will come to put the tool's
// page back. Closing the last one too leaves the Text tool's page on the bar.
TEST_F(DocumentRowCalls, ClosingTheDocumentUnderTheTemporaryAdjusterGivesTheBarTheToolsPageBack) {
  ASSERT_NE(open_document("Second"), nullptr);
  select_tool(Vantyr::Brisal::Tools::kTextTool);
  PaletteRecord* property_bar = bar(kPropertyBar);
  ASSERT_NE(property_bar, nullptr);
  const int16_t text_page = property_bar->current_page;
  for (size_t open = 2; open > 0; --open) {
    SCOPED_TRACE(testing::Message() << open << " open");
    Vantyr::Brisal::Tools::DocMousePoint point{};
    point.doc = current_canvas;
    point.modifiers = kTbxCmdKey;
    update_shape_tool_cursor(point);
    ASSERT_EQ(temporary_adjust_active, 1);
    ASSERT_NE(property_bar->current_page, text_page);
    run_answered(*row_named("MenuFile|Close"), true);
    EXPECT_EQ(open_document_count(), open - 1);
    EXPECT_EQ(temporary_adjust_active, 0);
    EXPECT_EQ(property_bar->current_page, text_page);
  }
  select_tool(Vantyr::Brisal::Tools::kBrushTool);
}

}  // namespace

namespace {

// The nudge keys move the selection by one screen pixel in document units, the move keys by ten;
// at twice the zoom a screen pixel is half a document pixel.
TEST_F(DocumentRowCalls, TheNudgeAndMoveKeysOffsetBySteps) {
  struct NudgeRow {
    const char* name;
    int32_t dx, dy;
  };
  constexpr int32_t d = 0x10000;
  const NudgeRow kRows[] = {
      {"MenuOther|Nudge_Selection_Left", -d, 0},    {"MenuOther|Nudge_Selection_Right", d, 0},
      {"MenuOther|Nudge_Selection_Up", 0, -d},      {"MenuOther|Nudge_Selection_Down", 0, d},
      {"MenuOther|Move_Selection_Left", -10 * d, 0}, {"MenuOther|Move_Selection_Right", 10 * d, 0},
      {"MenuOther|Move_Selection_Up", 0, -10 * d},   {"MenuOther|Move_Selection_Down", 0, 10 * d},
  };
  run(*row_named("MenuOther|Zoom_to_Actual_Pixels"), true);
  for (const NudgeRow& r : kRows) {
    SCOPED_TRACE(r.name);
    nudge_offset() = FixedPoint{};
    run(*row_named(r.name), true);
    EXPECT_EQ(nudge_offset(), (FixedPoint{r.dx, r.dy}));
  }
  run(*row_named("MenuWindow|Zoom_In"), true);
  run(*row_named("MenuWindow|Zoom_In"), true);
  ASSERT_GT(doc->view.zoom, 0x10000);
  run(*row_named("MenuOther|Nudge_Selection_Right"), true);
  EXPECT_EQ(nudge_offset(), (FixedPoint{doc->inverse_zoom(), 0}));
  EXPECT_LT(nudge_offset().x, d);
  nudge_offset() = FixedPoint{};
}

// The tracker's view rows set its view: 1 the list, 2 thumbnails, 3 strokes.
TEST_F(RowCalls, TheTrackerViewRowsSetItsView) {
  struct ViewRow {
    const char* name;
    int16_t view;
  };
  const ViewRow kRows[] = {{"MenuSelectionsPal|Thumbnails_Tracker", 2},
                           {"MenuTrackerPal|Stroke", 3},
                           {"MenuSelectionsPal|List_Tracker", 1}};
  BLTrackerBuddy list("", nullptr);
  BLTrackerBuddy** slot = tracker_buddy_slot("main");
  BLTrackerBuddy* before = *slot;
  *slot = &list;
  for (const ViewRow& r : kRows) {
    SCOPED_TRACE(r.name);
    run(*row_named(r.name), true);
    EXPECT_EQ(list.Mode(), r.view);
    EXPECT_EQ(tracker_view_mode(), r.view);
  }
  *slot = before;
}

// The numeric transform rows choose the transform tool in their mode before their dialogs; the
// cloner presets choose the cloner.
TEST_F(DocumentRowCalls, TheNumericTransformAndClonerPresetRowsChooseTheirTools) {
  testkit::BoundControlSpy transform_mode(488);
  struct DialogRow {
    const char* name;
    int16_t mode;
  };
  for (const DialogRow& r : {DialogRow{"MenuOrientation|RotateDlg", 3}, DialogRow{"MenuOrientation|ScaleDlg", 4}}) {
    SCOPED_TRACE(r.name);
    select_tool(T::kHandTool);
    transform_mode.values.clear();
    EXPECT_TRUE(features_reached(*row_named(r.name), true).empty());
    EXPECT_EQ(current_tool_id(), T::kTransformTool);
    EXPECT_EQ(transform_mode.values, (std::vector<int16_t>{5, r.mode}));
  }
  for (const char* name : {"MenuUnknown|ClonerHardEdge", "MenuUnknown|ClonerSoftEdge"}) {
    SCOPED_TRACE(name);
    select_tool(T::kBrushTool);
    run(*row_named(name), true);
    EXPECT_EQ(current_tool_id(), T::kClonerTool);
  }
}

}  // namespace

namespace {

// A tool that writes down the commits and cancels it is asked for.
class CommitRecordingTool : public testkit::RecordingTool {
 public:
  using RecordingTool::RecordingTool;
  void Commit() override { calls.push_back("commit"); }
  void Cancel() override { calls.push_back("cancel"); }
};

// Commit and Cancel Transformation ask the current tool, whatever it is, to commit or cancel;
// Reset Reference leaves a tool other than the transform tool alone.
TEST_F(RowCalls, CommitAndCancelTransformationAskTheCurrentTool) {
  testkit::ScopedTool<CommitRecordingTool> tool;
  auto* recording = static_cast<CommitRecordingTool*>(tool_stack().current());
  ASSERT_NE(recording, nullptr);
  recording->calls.clear();
  run(*row_named("MenuOrientation|Commit"), true);
  run(*row_named("MenuOther|CancelTransformation"), true);
  run(*row_named("MenuOrientation|ResetRef"), true);
  EXPECT_EQ(recording->calls, (std::vector<std::string>{"commit", "cancel"}));
}

// More switches: the clone colour of the brush (only when performing), the automatic brush
// rebuild, the palettes hidden all at once.
TEST_F(RowCalls, TheBrushAndPaletteSwitchRowsTurnTheirSwitchesOverAndBack) {
  struct SwitchRow {
    const char* name;
    std::function<int32_t()> setting;
    bool flag;
  };
  const std::vector<SwitchRow> kRows = {
      {"MenuColorsPal|Use_Clone_Color", [] { return current_brush_variant.clone_sample; }, true},
      {"MenuUnknown|ToggleAutoBuildBrush", [] { return preference_record().auto_build_brush; }, false},
      {"MenuWindow|Hide_Palettes", [] { return palettes_hidden(); }, false},
  };
  // The bars start hidden as a group on this desktop, so the second Hide Palettes hides the
  // layout palettes too: their shown states are put back at the end.
  namespace F = Vantyr::Brisal::Framework;
  const int16_t kLayoutPalettes[] = {F::kMediaControlsPalette, F::kStandardPalette, F::kColorPalette, F::kToolsPalette,
                                     F::kBrushesPalette,       F::kLayersPalette,   F::kSketchPadPalette};
  std::vector<bool> shown;
  for (int16_t palette : kLayoutPalettes) shown.push_back(PaletteVisibilitySources::Instance().IsVisible(palette));
  for (const SwitchRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    const int32_t before = r.setting();
    if (r.flag) {
      run(*row, false);
      EXPECT_EQ(r.setting(), before);
    }
    run(*row, true);
    EXPECT_NE(r.setting(), before);
    run(*row, true);
    EXPECT_EQ(r.setting(), before);
  }
  for (size_t i = 0; i < shown.size(); ++i) PaletteVisibilitySources::Instance().SetVisible(kLayoutPalettes[i], shown[i]);
}

// The rows on the current layer: Layer Attributes opens its dialog on it and Convert to Default
// Layer makes a liquid-ink layer an image layer.
TEST_F(DocumentRowCalls, TheLayerRowsWorkOnTheCurrentLayer) {
  new_layer("a");
  EXPECT_EQ(first_dialog_cancelled(*row_named("MenuLayers|Layer_Attributes"), true), "dialog 128");

  run(*row_named("MenuLayers|New_Liquid_Ink_Layer"), true);
  ASSERT_NE(doc->current_layer, nullptr);
  ASSERT_EQ(doc->current_layer->kind, kind_liquid_ink_layer);
  // The conversion works on the current layer, selected or not, which stays current as an image
  // layer.
  cruiser* ink = doc->current_layer;
  run(*row_named("MenuLayers|Deselect"), true);
  doc->set_current_layer(ink);
  ink->selected = 0;
  run_answered(*row_named("MenuLayers|Convert_To_Default_Layer"), true);
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->kind, kind_image_layer);
  EXPECT_EQ(count(), 2u);
}

// The channel dialogs: Load Selection (only when performing) and Channel Attributes open their
// dialogs once the document has a channel.
TEST_F(DocumentRowCalls, TheChannelDialogRowsOpenTheirDialogs) {
  run_answered(*row_named("MenuMasksPal|New"), true);
  ASSERT_GT(channel_count(doc), 0);
  EXPECT_EQ(first_dialog_cancelled(*row_named("MenuSelect|Load_Selection"), false), "");
  EXPECT_EQ(first_dialog_cancelled(*row_named("MenuSelect|Load_Selection"), true), "dialog 157");
  EXPECT_NE(first_dialog_cancelled(*row_named("MenuMasksPal|Channel_Attributes"), true), "");
}

// Clone Forwarding makes the current document the clone source and asks for the document to
// paint into.
TEST_F(DocumentRowCalls, CloneForwardingMakesTheDocumentTheSourceAndAsksForTheDestination) {
  picture* const kept = clone_source;
  clone_source = nullptr;
  EXPECT_EQ(first_dialog_cancelled(*row_named("MenuOther|Clone_Forwarding"), true), "open 1620");
  EXPECT_EQ(clone_source, doc);
  EXPECT_EQ(open_document_count(), 1u);
  clone_source = kept;
}

}  // namespace

namespace {

// A Window-menu document item makes its document current; with no menu (menu id 0) nothing.
TEST_F(DocumentRowCalls, TheWindowMenusDocumentItemsMakeTheirDocumentCurrent) {
  canvas* second = open_document("Second");
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(current_canvas, second);
  const auto& documents = window_menu_documents();
  size_t index = documents.size();
  for (size_t i = 0; i < documents.size(); ++i)
    if (documents[i]->GetCanvas() == doc) index = i;
  ASSERT_LT(index, documents.size());
  const CommandTableRow& row = *row_named("MenuWindow|SetCurrentImage");
  const int16_t item = static_cast<int16_t>(menu_bar_globals().window_menu_first_document_item + index);
  CommandInvocation no_menu = performed_invocation(0, item, 0);
  row.action(&no_menu);
  EXPECT_EQ(current_canvas, second);
  CommandInvocation past_the_list = performed_invocation(30, static_cast<int16_t>(item + 5), 0);
  row.action(&past_the_list);
  EXPECT_EQ(current_canvas, second);
  CommandInvocation chosen = performed_invocation(30, item, 0);
  row.action(&chosen);
  EXPECT_EQ(current_canvas, doc);
}

// Quit and Exit mark the quit as safe before asking for it; outside a running program the quit
// is refused and nothing closes.
TEST_F(DocumentRowCalls, QuitAndExitMarkTheQuitSafeAndAskForIt) {
  const RunLoopFlags kept = run_loop_flags();
  run_loop_flags().runLoopStarted = 0;
  for (const char* name : {"MenuFile|Quit", "MenuFile|Exit"}) {
    SCOPED_TRACE(name);
    safe_to_quit() = 0;
    const size_t open = open_document_count();
    run(*row_named(name), true);
    EXPECT_EQ(safe_to_quit(), 1);
    EXPECT_EQ(open_document_count(), open);
  }
  safe_to_quit() = 0;
  run_loop_flags() = kept;
}

// Without stored layouts Delete Layout has nothing to offer and opens nothing; the default
// arrangement asks nothing either.
TEST_F(DocumentRowCalls, TheLayoutRowsAskNothingWithoutLayouts) {
  for (const char* name : {"MenuWindow|Delete_Layout", "MenuWindow|Default"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = row_named(name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(first_dialog_cancelled(*row, true), "");
    EXPECT_EQ(open_document_count(), 1u);
  }
}

}  // namespace

namespace {

// The rows that take pixels away: Clear and Cut empty the selected part of the canvas (Cut
// keeps it for Paste), Copy Merged copies what shows for Paste, and File > Clear empties the
// whole canvas; each changes the document.
TEST_F(DocumentRowCalls, TheClearCutAndCopyMergedRowsTakeTheSelectedPixels) {
  const ShortRect inner{12, 12, 20, 20};
  for (const char* name : {"MenuEdit|Clear", "MenuEdit|Cut", "MenuFile|Clear"}) {
    SCOPED_TRACE(name);
    make_rectangle_selection(doc, inner, 0);
    doc->document_changed.changed = false;
    run_answered(*row_named(name), true);
    EXPECT_TRUE(doc->document_changed.changed);
  }
  // What Cut took comes back with Paste as a layer.
  size_t before = count();
  run_answered(*row_named("MenuEdit|Paste"), true);
  EXPECT_EQ(count(), before + 1);

  run(*row_named("MenuSelect|All"), true);
  run_answered(*row_named("MenuEdit|Copy_Merged"), true);
  before = count();
  run_answered(*row_named("MenuEdit|Paste"), true);
  EXPECT_EQ(count(), before + 1);
}

}  // namespace

namespace {

// The brush creator's canvas opens as a document of its own, and Hide Brush Creator closes the
// front document as Close does.
TEST_F(DocumentRowCalls, TheBrushCreatorRowsOpenAndCloseItsCanvas) {
  const size_t before = open_document_count();
  run_answered(*row_named("MenuWindow|ShowHide_Brush_Creator"), true);
  EXPECT_EQ(open_document_count(), before + 1);
  EXPECT_NE(current_canvas, doc);
  run_answered(*row_named("MenuFile|Hide_Brush_Creator"), true);
  EXPECT_EQ(open_document_count(), before);
}

// Iterative Save leaves an unchanged document alone and asks for a name for a changed one that
// has no file yet.
TEST_F(DocumentRowCalls, IterativeSaveAsksForANameForAChangedDocumentWithoutAFile) {
  const CommandTableRow& row = *row_named("MenuFile|Iterative_Save");
  doc->document_changed.changed = 0;
  EXPECT_EQ(first_dialog_cancelled(row, true), "");
  doc->document_changed.changed = 1;
  doc->has_file = 0;
  EXPECT_EQ(first_dialog_cancelled(row, true), "save 1622");
}

// The Delete key under a painting tool clears the selected pixels.
TEST_F(DocumentRowCalls, DeleteClearsTheSelectionUnderAPaintingTool) {
  select_tool(T::kBrushTool);
  make_rectangle_selection(doc, ShortRect{12, 12, 20, 20}, 0);
  doc->document_changed.changed = 0;
  run_answered(*row_named("MenuOther|Delete_SelectionNode"), true);
  EXPECT_TRUE(doc->document_changed.changed);
}

}  // namespace

namespace {

// The layer mask's attributes open their dialog once the current layer has a mask.
TEST_F(DocumentRowCalls, LayerMaskAttributesOpenTheirDialog) {
  new_layer("a");
  run_answered(*row_named("MenuLayers|Create_Layer_Mask"), true);
  EXPECT_NE(first_dialog_cancelled(*row_named("MenuUnknown|FloaterLayerMaskAttr"), true), "");
}

// The underpainting's Quick Clone is the File menu's.
TEST_F(DocumentRowCalls, TheUnderpaintingQuickCloneOpensTheClone) {
  const size_t before = open_document_count();
  run_answered(*row_named("MenuUnknown|UnderpaintingQuickClone"), true);
  EXPECT_EQ(open_document_count(), before + 1);
}

}  // namespace

namespace {

// The document rows whose work shows in the pixels, with the tile engine running so that the
// canvas keeps what is written to it. The mask byte of a canvas value: 0 selected, 255 not.
class PixelRowCalls : public DocumentRowCalls {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tiles.start("row_calls"));
    DocumentRowCalls::SetUp();
  }
  void TearDown() override {
    DocumentRowCalls::TearDown();
    tiles.stop();
  }
  uint32_t value_at(int16_t row, int16_t column) const { return doc->plane_database(plane_colour)->GetPixel(row, column); }
  riptest::TileEngineRun tiles;
};

// Use Open Image makes the document its own source image: a source-image layer holds it. (It
// takes itself back when the tile engine could not keep its rows, so it runs over the engine.)
TEST_F(PixelRowCalls, UseOpenImageMakesTheDocumentItsOwnSourceImage) {
  const size_t before = count();
  run_answered(*row_named("MenuUnknown|UseOpenImage"), true);
  ASSERT_EQ(count(), before + 1);
  bool source_layer = false;
  for (ListNode* n = doc->children.next; n != &doc->children; n = n->next)
    if (cruiser::from_link(n)->flags & kItemCloneSource) source_layer = true;
  EXPECT_TRUE(source_layer);
}

// The quarter turns turn the canvas, and only when performing: its height and width change
// places. (The turns and flips take their work back when the canvas could not keep its rows, so
// they run over the tile engine.) The arbitrary turns ask for their angle first (the dialog is tested with the rotation):
// nothing reports itself missing.
TEST_F(PixelRowCalls, TheCanvasTurnRowsTurnTheCanvasOnlyWhenPerforming) {
  for (const char* name : {"MenuCanvas|90_CCW", "MenuCanvas|Rotate_90_Left", "MenuCanvas|90_CW",
                           "MenuCanvas|Rotate_90_Right"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = row_named(name);
    ASSERT_NE(row, nullptr);
    const int16_t height = doc->height, width = doc->width;
    run(*row, false);
    EXPECT_EQ(doc->height, height);
    run(*row, true);
    EXPECT_EQ(doc->height, width);
    EXPECT_EQ(doc->width, height);
  }
  for (const char* name : {"MenuCanvas|Arbitrary", "MenuCanvas|Rotate_Arbitrary"}) {
    SCOPED_TRACE(name);
    const CommandTableRow* row = row_named(name);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(features_reached(*row, true).empty());
  }
}

// The flip rows reach the flips: the Orientation rows at once (and remember themselves as the
// last effect), the Canvas rows only when performing; each leaves one undo step (Rotate 180 one
// for both flips), which undo takes back. The pixels a flip moves are checked with the flips.
TEST_F(PixelRowCalls, TheFlipRowsReachTheFlipsAsOneUndoStepEach) {
  struct FlipRow {
    const char* name;
    bool needs_perform;
  };
  const FlipRow kRows[] = {
      {"MenuOrientation|Flip_Horizontal", false}, {"MenuOrientation|Flip_Vertical", false},
      {"MenuCanvas|Flip_Canvas_Horizontal", true}, {"MenuCanvas|Flip_Horizontal", true},
      {"MenuCanvas|Flip_Canvas_Vertical", true},   {"MenuCanvas|Flip_Vertical", true},
      {"MenuCanvas|180", true},                    {"MenuCanvas|Rotate_180", true},
  };
  const auto steps = [&] {
    size_t n = 0;
    for (ListNode* node = doc->undo_records.next; node && node != &doc->undo_records; node = node->next) ++n;
    return n;
  };
  for (const FlipRow& r : kRows) {
    SCOPED_TRACE(r.name);
    const CommandTableRow* row = row_named(r.name);
    ASSERT_NE(row, nullptr);
    forget_last_effects();
    const size_t before = steps();
    EXPECT_TRUE(features_reached(*row, false).empty());
    if (r.needs_perform) {
      EXPECT_EQ(steps(), before);
      EXPECT_TRUE(features_reached(*row, true).empty());
    } else {
      EXPECT_EQ(last_effect_name(), r.name);
    }
    EXPECT_GT(steps(), before);
    undo_last_operation(false);
  }
  forget_last_effects();
}

// On an open document the brush creator's background rows set its background kind: 1 none, 2 a colour,
// 3 the checkerboard, 4 a pattern.
// Lift Canvas to Watercolor Layer makes a watercolour layer of the canvas; Wet Entire Watercolor
// Layer wets the whole layer and Dry Watercolor Layer dries it again. The drying holds its rows
// in the tile engine's tiles, or is taken back.
TEST_F(PixelRowCalls, TheWatercolourRowsLiftWetAndDryTheLayer) {
  new_layer("a");
  const size_t before = count();
  run_answered(*row_named("MenuLayers|Lift_Canvas_To_WC_Layer"), true);
  EXPECT_EQ(count(), before + 1);
  ASSERT_NE(doc->current_layer, nullptr);
  EXPECT_EQ(doc->current_layer->kind, kind_watercolour_layer);
  auto* water = dynamic_cast<water_color_layer*>(doc->current_layer);
  ASSERT_NE(water, nullptr);
  run_answered(*row_named("MenuLayers|Wet_Entire_WC_Layer"), true);
  EXPECT_EQ(water->dry, 0);
  EXPECT_EQ(water->wet_rect.bottom - water->wet_rect.top, water->height);
  run_answered(*row_named("MenuLayers|Dry_Watercolor_Layer"), true);
  EXPECT_EQ(water->dry, 1);
}

TEST_F(PixelRowCalls, EachBackgroundRowSetsTheBrushCreatorsBackground) {
  struct BackgroundRow {
    const char* name;
    int16_t kind;
  };
  const BackgroundRow kRows[] = {{"MenuFile|Checkerboard", 3}, {"MenuFile|None", 1}, {"MenuFile|Pattern", 4},
                                 {"MenuFile|Color", 2}};
  for (const BackgroundRow& r : kRows) {
    SCOPED_TRACE(r.name);
    run(*row_named(r.name), true);
    EXPECT_EQ(brush_creator_background().mode, r.kind);
  }
  brush_creator_background() = BrushCreatorBackground{};
}

// Select Layer Content and Select Group Content select the current layer's covered pixels and
// nothing else; a layer with nothing painted selects nothing.
TEST_F(PixelRowCalls, SelectLayerContentSelectsTheCurrentLayersCoveredPixels) {
  new_layer("empty");
  run_answered(*row_named("MenuSelect|Select_Layer_Content"), true);
  EXPECT_EQ(value_at(8, 8) >> 24, 0xFFu);
  run(*row_named("MenuLayers|Delete_Layer"), true);
  for (const char* name : {"MenuSelect|Select_Layer_Content", "MenuSelect|Select_Group_Content"}) {
    SCOPED_TRACE(name);
    cruiser* item = new_layer("painted");
    auto* painted = dynamic_cast<picture*>(item);
    ASSERT_NE(painted, nullptr);
    const std::vector<uint32_t> opaque(10, 0x00336699u);
    for (int16_t row = 5; row < 15; ++row)
      painted->plane_database(plane_colour)->pb_put(static_cast<int16_t>(row - painted->origin_v),
                                                    static_cast<int16_t>(5 - painted->origin_h), 10, opaque.data());
    run(*row_named("MenuSelect|None"), true);
    run_answered(*row_named(name), true);
    EXPECT_TRUE(canvas_has_selection(doc, nullptr));
    EXPECT_EQ(value_at(8, 8) >> 24, 0u);
    EXPECT_EQ(value_at(30, 30) >> 24, 0xFFu);
    run(*row_named("MenuLayers|Delete_Layer"), true);
  }
}

// The underpainting's Apply row makes the pending adjustment one step; its Reset row puts the
// snapshot back.
TEST_F(PixelRowCalls, TheUnderpaintingRowsApplyAndResetThePendingAdjustment) {
  const std::vector<uint32_t> grey(20, 0x00808080u);
  for (int16_t row = 0; row < 20; ++row) doc->plane_database(plane_colour)->pb_put(row, 0, 20, grey.data());
  UnderpaintingState& s = underpainting_state();
  s.value = 0.4;
  underpainting_apply();
  ASSERT_EQ(s.pending, 1);
  const uint32_t adjusted = value_at(5, 5);
  EXPECT_NE(adjusted & 0x00FFFFFF, 0x00808080u);
  run(*row_named("MenuUnknown|UnderpaintingReset"), true);
  EXPECT_EQ(value_at(5, 5) & 0x00FFFFFF, 0x00808080u);
  EXPECT_EQ(s.pending, 0);
  s.value = 0.4;
  underpainting_apply();
  run(*row_named("MenuUnknown|UnderpaintingApply"), true);
  EXPECT_EQ(s.pending, 0);
  EXPECT_EQ(value_at(5, 5), adjusted);
  ASSERT_NE(newest_undo_record(doc), nullptr);
  EXPECT_EQ(newest_undo_record(doc)->operation, kUnderpaintingOperation);
}

// Convert to Layer replaces the current shape by an image layer of its fill, in its place and
// with its name, and Undo brings the shape back.
TEST_F(PixelRowCalls, ConvertToLayerMakesTheCurrentShapeAnImageLayer) {
  shape* s = add_shape_to_canvas(doc, rectangle_points(ShortRect{10, 10, 30, 40}), false);
  ASSERT_NE(s, nullptr);
  s->name = "box";
  s->flags = (s->flags | SHAPE_FILL) & ~SHAPE_STROKE;
  s->fill_colour = 0x00CC2200;
  set_shape_fill_opacity(*s, 0xFFFF);
  select_layer(doc, s, true, false, false);
  run(*row_named("MenuShapes|Convert_To_Layer"), true);
  cruiser* made = doc->current_layer;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->kind, kind_image_layer);
  EXPECT_EQ(made->name, "box");
  EXPECT_EQ(count(), 1u);
  auto* l = dynamic_cast<layer*>(made);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->plane_database(plane_colour)->GetPixel(static_cast<int16_t>(20 - l->origin_v),
                                                      static_cast<int16_t>(25 - l->origin_h)),
            0x00CC2200u);
  run(*row_named("MenuEdit|Undo"), true);
  ASSERT_EQ(count(), 1u);
  EXPECT_EQ(cruiser::from_link(doc->children.next)->kind, kind_shape);
}

// Duplicate puts a copy of the current shape right above it, moved by the duplicate transform's
// offsets (100 pixels both ways at start), and makes it current; Undo takes it away.
TEST_F(PixelRowCalls, DuplicateCopiesTheSelectedShapeAboveItselfMovedByTheOffsets) {
  shape* s = add_shape_to_canvas(doc, rectangle_points(ShortRect{10, 10, 30, 40}), false);
  ASSERT_NE(s, nullptr);
  select_layer(doc, s, true, false, false);
  run(*row_named("MenuShapes|Duplicate"), true);
  ASSERT_EQ(count(), 2u);
  auto* copy = dynamic_cast<shape*>(doc->current_layer);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, s);
  EXPECT_EQ(s->link.next, &copy->link);
  EXPECT_EQ(shape_points(*copy)[0].anchor[0], shape_points(*s)[0].anchor[0] + 100 * 0x10000);
  run(*row_named("MenuEdit|Undo"), true);
  EXPECT_EQ(count(), 1u);
}

// Negative inverts the colours of the selected part, with or without the perform flag, and is
// the last effect; Brightness/Contrast, Correct Colors and Adjust Colors reach their commands (with the perform
// flag only), which without their dialogs' templates change nothing and are not recorded.
TEST_F(PixelRowCalls, NegativeInvertsTheSelectedColoursAndIsTheLastEffect) {
  const std::vector<uint32_t> paint(30, 0x00123456u);
  for (int16_t row = 0; row < 30; ++row) doc->plane_database(plane_colour)->pb_put(row, 0, 30, paint.data());
  make_rectangle_selection(doc, ShortRect{10, 10, 20, 20}, 0);
  forget_last_effects();
  EXPECT_EQ(features_reached(*row_named("MenuTonalControl|Negative"), false), std::vector<std::string>{});
  EXPECT_EQ(value_at(15, 15) & 0x00FFFFFFu, 0x00EDCBA9u);
  EXPECT_EQ(value_at(25, 25) & 0x00FFFFFFu, 0x00123456u);
  EXPECT_EQ(last_effect_name(), "MenuTonalControl|Negative");
  run(*row_named("MenuTonalControl|Negative"), true);
  EXPECT_EQ(value_at(15, 15) & 0x00FFFFFFu, 0x00123456u);
  for (const char* name : {"MenuTonalControl|BrightnessContrast", "MenuTonalControl|Correct_Colors", "MenuTonalControl|Adjust_Colors"}) {
    SCOPED_TRACE(name);
    forget_last_effects();
    run(*row_named(name), false);
    EXPECT_EQ(last_effect_name(), "");
    EXPECT_EQ(features_reached(*row_named(name), true), std::vector<std::string>{});
    EXPECT_EQ(value_at(15, 15) & 0x00FFFFFFu, 0x00123456u);
    EXPECT_EQ(last_effect_name(), "");
  }
  forget_last_effects();
  EXPECT_EQ(features_reached(*row_named("MenuTonalControl|Adj_Sel_Colors"), false), std::vector<std::string>{});
  EXPECT_EQ(last_effect_name(), "");
  run(*row_named("MenuSelect|None"), true);
  forget_last_effects();
}

// Last Effect (only when performing) and 2nd Last Effect run the stored effects again: repeating
// the last leaves both names, repeating the second-last swaps them; with nothing stored both do
// nothing.
TEST_F(PixelRowCalls, TheLastEffectRowsRunTheStoredEffectsAgain) {
  const CommandTableRow& last = *row_named("MenuEffects|Last_Effect");
  const CommandTableRow& second = *row_named("MenuEffects|2nd_Last_Effect");
  forget_last_effects();
  const uint32_t marks = doc->document_changed.marks;
  EXPECT_EQ(features_reached(last, true), std::vector<std::string>{});
  EXPECT_EQ(features_reached(second, true), std::vector<std::string>{});
  EXPECT_EQ(doc->document_changed.marks, marks);
  // The two flips change the document without a dialog, so only the stored names decide.
  run(*row_named("MenuOrientation|Flip_Horizontal"), true);
  run(*row_named("MenuOrientation|Flip_Vertical"), true);
  run(last, false);
  EXPECT_EQ(last_effect_name(), "MenuOrientation|Flip_Vertical");
  EXPECT_EQ(second_last_effect_name(), "MenuOrientation|Flip_Horizontal");
  const uint32_t before_repeat = doc->document_changed.marks;
  run(last, true);
  EXPECT_GT(doc->document_changed.marks, before_repeat);
  EXPECT_EQ(last_effect_name(), "MenuOrientation|Flip_Vertical");
  EXPECT_EQ(second_last_effect_name(), "MenuOrientation|Flip_Horizontal");
  // The second-last runs without the perform flag too, and swaps the two names.
  run(second, false);
  EXPECT_EQ(last_effect_name(), "MenuOrientation|Flip_Horizontal");
  EXPECT_EQ(second_last_effect_name(), "MenuOrientation|Flip_Vertical");
  forget_last_effects();
}

// Clear and Cut fill the selected part of the canvas with its paper and leave the rest; File >
// Clear fills the whole canvas.
TEST_F(PixelRowCalls, ClearAndCutEmptyTheSelectedPixels) {
  const uint32_t paper = doc->paper_colour & 0x00FFFFFFu;
  const std::vector<uint32_t> paint(30, 0x00112233u);
  for (const char* name : {"MenuEdit|Clear", "MenuEdit|Cut"}) {
    SCOPED_TRACE(name);
    for (int16_t row = 0; row < 30; ++row) doc->plane_database(plane_colour)->pb_put(row, 0, 30, paint.data());
    make_rectangle_selection(doc, ShortRect{10, 10, 20, 20}, 0);
    run_answered(*row_named(name), true);
    EXPECT_EQ(value_at(15, 15) & 0x00FFFFFFu, paper);
    EXPECT_EQ(value_at(25, 25) & 0x00FFFFFFu, 0x00112233u);
  }
  run(*row_named("MenuSelect|None"), true);
  run_answered(*row_named("MenuFile|Clear"), true);
  EXPECT_EQ(value_at(25, 25) & 0x00FFFFFFu, paper);
}

// The masks palette's Invert and Clear work on the selected mask channel: Invert turns each
// value round, Clear (only when performing) empties the channel to 255; the canvas row's Clear
// drops the selection.
TEST_F(PixelRowCalls, InvertAndClearWorkOnTheSelectedMaskChannel) {
  ChannelEntry* row = add_canvas_channel(doc, nullptr);
  ASSERT_NE(row, nullptr);
  select_channel(doc, row);
  auto value = [&](int16_t h, int16_t v) {
    uint8_t out = 0;
    row->mask->mask_plane.database()->pb_get_mask_packed(v, h, 1, &out, false);
    return out;
  };
  const uint8_t before = value(20, 20);
  EXPECT_EQ(features_reached(*row_named("MenuMasksPal|Invert"), false), std::vector<std::string>{});
  EXPECT_EQ(value(20, 20), static_cast<uint8_t>(before ^ 0xFF));
  const uint32_t some = 10;
  row->mask->mask_plane.database()->pb_put_mask(5, 5, 1, &some, 0, false);
  run(*row_named("MenuMasksPal|Clear"), false);
  EXPECT_EQ(value(5, 5), 10);
  run(*row_named("MenuMasksPal|Clear"), true);
  EXPECT_EQ(value(5, 5), 255);
  EXPECT_EQ(value(60, 40), 255);
  ChannelEntry* canvas_row = channel_entry_at(doc, 0);
  ASSERT_NE(canvas_row, nullptr);
  ASSERT_EQ(canvas_row->kind, 0u);
  select_channel(doc, canvas_row);
  make_rectangle_selection(doc, ShortRect{10, 10, 20, 20}, 0);
  ASSERT_TRUE(canvas_has_selection(doc, nullptr));
  run(*row_named("MenuMasksPal|Clear"), true);
  EXPECT_FALSE(canvas_has_selection(doc, nullptr));
}

}  // namespace

namespace {

// Make Nozzle From Group needs a current layer and then reaches its operation; Transform
// Selection turns the selection into a path the transform can work on.
TEST_F(DocumentRowCalls, TheNozzleAndTransformSelectionRowsWorkOnTheCurrentItems) {
  const CommandTableRow& nozzle = *row_named("MenuOther|Make_Nozzle_From_Group");
  EXPECT_EQ(features_reached(nozzle, true), std::vector<std::string>{});
  new_layer("a");
  // A layer that is no group gives no nozzle.
  const size_t documents = open_document_count();
  run(nozzle, true);
  EXPECT_EQ(open_document_count(), documents);

  ASSERT_EQ(doc->frisket_list.next, &doc->frisket_list);
  make_rectangle_selection(doc, ShortRect{10, 10, 30, 40}, 0);
  run_answered(*row_named("MenuSelect|Transform_Selection"), true);
  EXPECT_NE(doc->frisket_list.next, &doc->frisket_list);
}

}  // namespace

namespace {

// The bars made by the palette set-up from the program's own resources, each with its window.
class BarRowCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_control_bindings();
    release_palette_bars();
    ASSERT_TRUE(program_.open());
    palette_setup();
  }
  void TearDown() override {
    release_palette_bars();
    clear_control_bindings();
  }
  plat::test::Desktop desktop_;
  testkit::ProgramAlerts program_;
};

// The bar rows hide a shown bar and show it again: the toolbox, the brush selector and the
// property bar.
TEST_F(BarRowCalls, EachBarRowTogglesItsBar) {
  struct BarRow {
    const char* name;
    size_t bar;
  };
  const BarRow kRows[] = {{"MenuWindow|ShowHide_Toolbox", kToolboxBar},
                          {"MenuWindow|ShowHide_Brush_Selector", kBrushSelectorBar},
                          {"MenuWindow|ShowHide_Property_Bar", kPropertyBar}};
  for (const BarRow& r : kRows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(bar(r.bar), nullptr);
    ASSERT_NE(bar(r.bar)->window, nullptr);
    const bool before = palette_is_visible(bar(r.bar));
    run(*row_named(r.name), true);
    EXPECT_NE(palette_is_visible(bar(r.bar)), before);
    run(*row_named(r.name), true);
    EXPECT_EQ(palette_is_visible(bar(r.bar)), before);
  }
}

}  // namespace

namespace {

// Exactly six rows do nothing by design; run, they show nothing and leave the document alone.
TEST_F(DocumentRowCalls, TheSixEmptyRowsDoNothing) {
  std::vector<std::string> empty;
  for (const CommandTableRow& row : command_table)
    if (row.action == no_operation_command) empty.push_back(row.name);
  EXPECT_EQ(empty, (std::vector<std::string>{"MenuUnknown|CreatePIKTResource", "MenuWindow|ShowHide_Source_Image",
                                              "MenuWindow|ShowHide_Quick_Guide", "MenuPreferences|Save",
                                              "MenuUnknown|QuickGuideMoreHelp", "MenuWindow|ImageBrowser"}));
  for (const std::string& name : empty) {
    SCOPED_TRACE(name);
    doc->document_changed.changed = 0;
    EXPECT_EQ(first_dialog_cancelled(*row_named(name), true), "");
    EXPECT_EQ(current_canvas, doc);
    EXPECT_EQ(doc->document_changed.changed, 0);
  }
}

}  // namespace

namespace {

// The tracker's rows work on the list published as "main": Lock Variant locks the selected entry,
// Save Variant asks for the variant's name, Clear Selected takes the selected entry out and Clear
// All the unlocked rest; without the list they do nothing.
TEST_F(RowCalls, TheTrackerRowsWorkOnTheMainList) {
  for (const char* name : {"MenuTrackerPal|Lock_Variant", "MenuTrackerPal|Clear_All"}) run(*row_named(name), true);
  const BrushVariantRecord kept = current_brush_variant;
  BLTrackerBuddy list("", nullptr);
  for (const char* variant : {"First", "Second", "Third"}) {
    current_brush_variant = default_brush_record();
    pstr_from_bytes(variant, current_brush_variant.variant_name, 63);
    list.RecordCurrentVariant();
  }
  ASSERT_EQ(list.Count(), 3u);
  BLTrackerBuddy*& slot = *tracker_buddy_slot("main");
  BLTrackerBuddy* const published = slot;
  slot = &list;
  ASSERT_TRUE(list.SelectItem(1));
  run(*row_named("MenuTrackerPal|Lock_Variant"), true);
  EXPECT_EQ(list.LockedCount(), 1u);
  EXPECT_NE(first_dialog_cancelled(*row_named("MenuTrackerPal|Save_Variant"), true), "");
  ASSERT_TRUE(list.SelectItem(3));
  run(*row_named("MenuTrackerPal|Clear_Selected"), true);
  EXPECT_EQ(list.Count(), 2u);
  run(*row_named("MenuTrackerPal|Clear_All"), true);
  EXPECT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.LockedCount(), 1u);
  slot = published;
  current_brush_variant = kept;
}

}  // namespace

namespace {

// What a row put into a recording under way, as script text.
std::string recorded_by(const CommandTableRow& row) {
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  run(row, true);
  detach_recording_session(&recording);
  std::string text;
  if (!recording.bytes.empty() && !print_session(&recording, &text)) return "(not printable)";
  return text;
}

// The rows reaching the print service, mail, recent files, custom palettes, the script delay, the
// nozzle, plug-ins, the wet layer, colour management and the dab: each does what its row names.
TEST_F(DocumentRowCalls, TheFileScriptNozzlePluginAndBrushRowsDoWhatTheirRowsSay) {
  ASSERT_TRUE(register_builtin_script_commands());
  ASSERT_TRUE(register_view_session_commands());

  // The printing service's address comes from the string files, its blanks escaped.
  const std::string strings = tbxtest::test_folder("print-") + "/strings.xml";
  tbxtest::write_file(strings,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n  <category key=\"Print\"/>\n"
                      "  <string key=\"URL\" value=\"https://print.example/our shop\"/>\n</strings>\n");
  ASSERT_TRUE(StringTable::Instance()->LoadFile(TQZStringUTF8(strings), false));
  const size_t opened = desktop.recorded().shell_execute.size();
  run(*row_named("MenuFile|Online_Print_Services"), true);
  ASSERT_EQ(desktop.recorded().shell_execute.size(), opened + 1);
  EXPECT_EQ(desktop.recorded().shell_execute.back().target, L"https://print.example/our%20shop");

  // Email asks through its dialog and, cancelled, sends nothing; both colour-management rows
  // open the settings dialog. The dialogs' layout files are the built program's.
  const std::string main_file = BRISAL_MAIN_RESOURCE_FILE;
  set_program_folder(TQZStringUTF8(main_file.substr(0, main_file.rfind("Resources/"))));
  for (const char* name : {"MenuFile|Email", "MenuCanvas|Color_Management", "MenuPreferences|Color_Management",
                           "MenuCanvas|CM_AssignProfile", "MenuCanvas|CM_ConvertProfile",
                           "MenuCanvas|CM_ColorProofingSettings"}) {
    SCOPED_TRACE(name);
    testkit::ModalStateWatch modal;
    // Each dialog disables the menus as it comes up; the Escape waits for that.
    testkit::QuestionKeys cancelling([&modal] { return modal.changes() == std::vector<bool>{true}; }, VK_ESCAPE);
    ASSERT_TRUE(cancelling.hooked());
    run(*row_named(name), true);
    EXPECT_EQ(modal.changes(), (std::vector<bool>{true, false}));
    EXPECT_EQ(cancelling.answered(), 1);
  }
  set_program_folder(TQZStringUTF8(""));
  EXPECT_EQ(desktop.recorded().shell_execute.size(), opened + 1);
  EXPECT_EQ(current_canvas, doc);

  // Open Recent opens the entry of the chosen item (from 1); an entry whose file is gone leaves
  // the list, an item past the list's end does nothing.
  const RecentFilesList kept_recent = recent_files_list();
  const std::wstring gone = (std::filesystem::temp_directory_path() / "brisal_rows_gone").wstring();
  RecentFilesList& list = recent_files_list();
  list.count = 2;
  list.base_item = 0;
  list.entries[0] = RecentFileEntry{gone + L"_1.png", L"one", false, ""};
  list.entries[1] = RecentFileEntry{gone + L"_2.png", L"two", false, ""};
  CommandInvocation recent = performed_invocation(0, 3);
  row_named("MenuFile|OpenRecent")->action(&recent);
  EXPECT_EQ(list.count, 2);
  recent.item = 2;
  desktop.answers().message_box(IDOK);
  row_named("MenuFile|OpenRecent")->action(&recent);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.entries[0].title, L"one");
  EXPECT_EQ(list.opening_index, -1);
  recent_files_list() = kept_recent;

  // Insert Script Delay records a five-second delay into the recording under way.
  EXPECT_EQ(recorded_by(*row_named("MenuOther|Insert_Script_Delay")), "delay 5\n");

  // Load Nozzle lets go of the nozzle the hose had before it asks for a file; cancelling the
  // file dialog leaves none loaded.
  CurrentNozzleState& nozzle = current_nozzle_state();
  const CurrentNozzleState kept_nozzle = nozzle;
  nozzle.nozzle = doc;
  nozzle.layout.cell_width = nozzle.layout.cell_height = 32;
  nozzle.layout.item_count[0] = 2;
  ASSERT_TRUE(use_library_nozzle());
  EXPECT_EQ(nozzle_params.nozzle, doc);
  EXPECT_EQ(loaded_nozzle().layout.columns, 3);  // the document is 96 wide and 64 high
  desktop.answers().cancel_dialog();
  run(*row_named("MenuOther|Load_Nozzle"), true);
  EXPECT_EQ(nozzle_params.nozzle, nullptr);
  EXPECT_EQ(loaded_nozzle().nozzle, nullptr);
  nozzle = kept_nozzle;

  // With no plug-in current, Invoke Current Plugin reaches no plug-in.
  EXPECT_EQ(features_reached(*row_named("MenuUnknown|InvokeCurrentPlugin"), true), std::vector<std::string>{});

  // Commit Plugin Floater commits the document's dynamic layers once there is a current layer,
  // and records the commit.
  EXPECT_EQ(recorded_by(*row_named("MenuUnknown|CommitPluginFloater")), "");
  new_layer("a");
  EXPECT_NE(recorded_by(*row_named("MenuUnknown|CommitPluginFloater")), "");
  EXPECT_EQ(count(), 1u);

  // Build Brush builds the dab and records the build: with the engine handed over, as start-up
  // does, and a brush whose dab is not the one built last, so that only a real build settles it.
  init_brush_engine();
  const BrushVariantRecord kept_brush = current_brush_variant;
  current_brush_variant = default_brush_record();
  current_brush_variant.radius = 9.0f;
  last_built_variant = BrushVariantRecord{};
  ASSERT_TRUE(dab_needs_rebuild());
  EXPECT_EQ(recorded_by(*row_named("MenuUnkown|BuildBrush")), "build\n");
  EXPECT_FALSE(dab_needs_rebuild());
  EXPECT_NE(brush_host_globals.built_dab_handle, nullptr);
  dispose_brush();
  last_built_variant = BrushVariantRecord{};
  current_brush_variant = kept_brush;
}

// Toggle Custom Palette counts its item from the first custom-palette item over the palettes
// present, so an empty number between two palettes takes no item; an item past the last palette
// does nothing.
TEST_F(RowCalls, ToggleCustomPaletteTogglesThePaletteItsItemCountsTo) {
  std::vector<score_card_object*>& cards = score_card_list();
  const std::vector<score_card_object*> kept_cards = cards;
  cards.assign(kFirstCustomPaletteCard, nullptr);
  MenuBarGlobals& g = menu_bar_globals();
  const MenuBarGlobals kept_globals = g;
  g.customPaletteMenu = nullptr;
  g.firstAddedCustomPaletteItem = 4;
  const ShortRect place{100, 100, 164, 300};
  score_card_object* first = new_custom_palette(place, 47, nullptr, 64, true);
  score_card_object* second = new_custom_palette(place, 49, nullptr, 64, true);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->card_index, 49);
  ASSERT_EQ(cards[48], nullptr);
  const CommandTableRow& row = *row_named("MenuWindow|ToggleCustomPalette");
  const bool first_shown = custom_palette_shown(first), second_shown = custom_palette_shown(second);
  CommandInvocation choice = performed_invocation(0, 5);
  row.action(&choice);
  EXPECT_EQ(custom_palette_shown(second), !second_shown);
  EXPECT_EQ(custom_palette_shown(first), first_shown);
  choice.item = 4;
  row.action(&choice);
  EXPECT_EQ(custom_palette_shown(first), !first_shown);
  choice.item = 6;
  row.action(&choice);
  EXPECT_EQ(custom_palette_shown(first), !first_shown);
  EXPECT_EQ(custom_palette_shown(second), !second_shown);
  delete_all_custom_palettes();
  cards = kept_cards;
  g = kept_globals;
}

// Diffuse Digital Watercolor spreads the wet paint of the current layer, or of the canvas when
// there is none: water runs from a wet pixel into its dry neighbours, and with transparency
// preserved not into a transparent one (whatever the record's other bytes say).
TEST_F(PixelRowCalls, DiffuseDigitalWatercolorSpreadsTheCanvasesWetPaint) {
  const CommandTableRow& row = *row_named("MenuLayers|Diffuse_Digital_WC");
  run(row, true);  // no wet paint: nothing to spread
  init_brush_engine();  // the wet paint reaches the planes through the host's table
  ASSERT_TRUE(doc->planes[plane_wet_1].adopt(
      IRIP::CreatePictureDatabase(doc->width, doc->height, 0, tdt_pixel32, 0.0, 0.0), doc));
  IPictureDatabase* wet = doc->plane_database(plane_wet_1);
  ASSERT_NE(wet, nullptr);
  const uint32_t drop = 0xFF204060u;  // full water and three pigment densities
  wet->pb_put(20, 30, 1, &drop);
  auto water_at = [wet](int16_t row_at, int16_t column) {
    uint32_t value = 0;
    wet->pb_get(row_at, column, 1, &value);
    return value >> 24;
  };
  ASSERT_EQ(water_at(20, 30), 0xFFu);
  DirezazIda paint(doc, 0, false);
  paint.SetWetRect(doc);
  ASSERT_FALSE(paint.AllDry());
  doc->wet_layer = &paint;
  EXPECT_EQ(water_at(20, 31), 0u);
  PreferenceRecord& prefs = preference_record();
  const PreferenceRecord kept_prefs = prefs;
  prefs.preserve_transparency = 1;
  prefs.byte704 = 0;
  const uint32_t clear = 0xFF000000u;
  doc->plane_database(plane_colour)->pb_put(20, 29, 1, &clear);
  run(row, true);
  EXPECT_EQ(water_at(20, 29), 0u) << "water ran into a transparent pixel";
  EXPECT_GT(water_at(20, 31), 0u);
  EXPECT_LT(water_at(20, 30), 0xFFu);
  prefs.preserve_transparency = 0;
  prefs.byte704 = 1;
  run(row, true);
  EXPECT_GT(water_at(20, 29), 0u) << "without preserved transparency the water runs everywhere";
  prefs = kept_prefs;
  doc->wet_layer = nullptr;
}

}  // namespace

namespace {

// The mixer menu's rows change the mixer: the pad, its swatches, the colour set made from them,
// and they mark the mixer changed so that its files are written at quit.
TEST_F(RowCalls, MixerRowsChangeTheMixer) {
  MixerPadState& pad = mixer_pad_state();
  clear_mixer_pad(false);
  ASSERT_TRUE(mixer_pad_valid());
  pad.image->pixel_row(10)[10] = 0xFF112233u;
  pad.scale = 4.0f;
  mixer_changed() = false;
  run(*row_named("MenuMixerPal|Clear_Mixer_Pad"), true);
  EXPECT_EQ(pad.image->pixel_row(10)[10], 0u);
  EXPECT_EQ(mixer_scale(), 1.0f);
  EXPECT_TRUE(mixer_changed());

  store_mixer_swatch(0, 0x123456);
  mixer_changed() = false;
  run(*row_named("MenuMixerPal|Reset_Mixer_Colors"), true);
  EXPECT_EQ(mixer_swatch_color(0), 0xE01D2Du);
  EXPECT_TRUE(mixer_changed());

  // No swatch selected adds black, to an empty set made by its row.
  current_color_set_state().modified = false;  // no save in place of the set it replaces
  run(*row_named("MenuColorSetPal|New_Empty_Color_Set"), true);
  EXPECT_EQ(color_set_color_count(), 0);
  select_mixer_swatch(-1);
  const int16_t before = color_set_color_count();
  run(*row_named("MenuMixerPal|Add_Swatch_to_Color_Set"), true);
  ASSERT_EQ(color_set_color_count(), before + 1);

  // An empty pad makes a set of the background alone (no black from the palette's unfilled entries).
  set_mixer_view(1.0f, 0.5f, 0.5f, 0xFF204060u, false);
  current_color_set_state().modified = false;  // no save in place of the set it replaces
  run(*row_named("MenuMixerPal|New_Color_Set_Mixer_Pad"), true);
  ASSERT_EQ(color_set_color_count(), 1);
  uint32_t words[kColorSetEntryBytes / 4];
  std::memcpy(words, *current_color_set(), sizeof words);
  // The histogram's cells are 5 bits a channel wide.
  EXPECT_EQ(words[kColorSetColorWord] & 0xF8F8F8u, 0x204060u);
  set_mixer_background(kDefaultMixerBackground);
}

}  // namespace

namespace {

// Posterizing with a set of two colours turns every pixel into the nearer one, its top byte kept,
// as one undoable step that the document undoes.
TEST_F(PixelRowCalls, PosterizeUsingColorSetTakesTheNearestSwatchAndUndoes) {
  color_commands_state().color_set_locked = 0;
  current_color_set_state().modified = false;
  new_empty_color_set();
  add_color_to_color_set(0x000000);
  add_color_to_color_set(0xFFFFFF);
  std::vector<uint32_t> row(32, 0x00303030u);
  for (int16_t y = 0; y < 64; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 32, row.data());
  ASSERT_EQ(doc->plane_database(plane_colour)->GetPixel(10, 5) & 0xFFFFFF, 0x303030u);
  run(*row_named("MenuTonalControl|Posterize_Color_Set"), true);
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(10, 5) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(10, 50) & 0xFFFFFF, 0xFFFFFFu);
  run(*row_named("MenuEdit|Undo"), true);
  EXPECT_EQ(doc->plane_database(plane_colour)->GetPixel(10, 5) & 0xFFFFFF, 0x303030u);
}

}  // namespace

namespace {

// A colour set made from the image holds its colours and nothing else (no black from the
// palette's unfilled entries), eight-pixel squares in one row.
TEST_F(PixelRowCalls, NewColorSetFromImageTakesTheImagesColours) {
  const std::vector<uint32_t> left(48, 0x00C01020u);
  for (int16_t y = 0; y < 64; ++y) doc->plane_database(plane_colour)->pb_put(y, 0, 48, left.data());
  current_color_set_state().modified = false;
  run(*row_named("MenuColorSetPal|New_Color_Set_Image"), true);
  const CurrentColorSet& set = current_color_set_state();
  ASSERT_EQ(set.count, 2);
  EXPECT_EQ(set.rows, 1);
  EXPECT_EQ(set.columns, 2);
  EXPECT_EQ(color_commands_state().swatch_width, 8);
  std::vector<uint32_t> colours;
  for (int32_t i = 0; i < set.count; ++i) {
    ColorSetSwatch s;
    ASSERT_TRUE(read_color_set_swatch(i, &s));
    colours.push_back(s.colour & 0xF8F8F8u);
  }
  EXPECT_NE(std::find(colours.begin(), colours.end(), 0xC01020u & 0xF8F8F8u), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), 0xF8F8F8u), colours.end());
}

}  // namespace

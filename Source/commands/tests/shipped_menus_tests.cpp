#include <gtest/gtest.h>
#include "tbx_scrap.h"
#include "selection/private_clipboard.h"
#include "selection/clipboard/clipboard_text.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <set>
#include <memory>
#include <map>

#include "app/files/resource_files.h"
#include "app/text/ui_texts.h"
#include "brushes/auto_painting_run.h"
#include "color/adjust/color_overlay.h"
#include "color/adjust/match_palette.h"
#include "color/huespeak/huespeak_dialog.h"
#include "effects/pop_art/pop_art.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_files.h"
#include "commands/command_bar_menus.h"
#include "commands/command_table.h"
#include "commands/last_effects.h"
#include "commands/edit_menu.h"
#include "commands/menu_command_names.h"
#include "commands/menu_item_refs.h"
#include "commands/menu_state.h"
#include "commands/menu_strings.h"
#include "commands/menu_table.h"
#include "commands/shortcut_keys.h"
#include "windows/preferences/cursor_sets.h"
#include "tbx_cursor.h"
#include "TbxEventRecord.h"
#include "commands/tests/main_resources.h"
#include "commands/tests/menu_switches.h"
#include "palettes/CScriptSelector.h"
#include "brushes/looks/look_selector.h"
#include "brushes/selectors/brush_category_selector.h"
#include "content/gradients/gradient_selector.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_selector.h"
#include "content/weaves/weave_selector.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/opacity_values.h"
#include "document/layers/layer_controls.h"
#include "document/layers/layer_conversion.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/layers/layer_order.h"
#include "selection/fills/fill_kernels.h"
#include "selection/floating/duplicate_layers.h"
#include "selection/floating_selections.h"
#include "selection/masks/mask_edit_commands.h"
#include "shapes/point_clicks.h"
#include "shapes/shape_attr_scripts.h"
#include "transform/canvas_rotation.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_pool.h"
#include "effects/align/align_layers.h"
#include "effects/canvas_size.h"
#include "effects/mask_generation/mask_generation.h"
#include "effects/flips/flip_commands.h"
#include "effects/mosaic/mosaic_scripts.h"
#include "effects/path_blur/path_blur.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "files/movies/movie_frames.h"
#include "Framework/StringTable.h"
#include "QZStringUTF8.h"
#include "tbx_file_sandbox.h"
#include "tbx_dialog_answers.h"
#include "tbx_menu.h"
#include "tile_engine_run.h"
#include "paint/paint_commands.h"
#include "paint/stroke_selection.h"
#include "palettes/palette_group_hiding.h"
#include "selection/friskets/frisket_clearing.h"
#include "selection/friskets/frisket_script_records.h"
#include "selection/friskets/frisket_selection_records.h"
#include "selection/friskets/frisket_widen.h"
#include "selection/shape_selections.h"
#include "shapes/pen_tool.h"
#include "shapes/scissors_cut.h"
#include "text/text_tool_clicks.h"
#include "shapes/quick_curves.h"
#include "tools/wand/magic_wand.h"
#include "transform/reference_layers.h"
#include "document/tree/layer.h"
#include "document/tree/canvas_creation.h"
#include "commands/MenuItemUpdateRecord.h"

namespace {

std::wstring shortcut_text(TbxMenuHandle menu, int16_t item) {
  wchar_t text[64] = {};
  tbx_get_menu_item_shortcut_text(menu, item, text, 64);
  return text;
}

// The menus of the three bars built from the files the program ships, as start-up builds them.
class ShippedMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tbxtest::test_folder("shipped-menus-");
    std::filesystem::create_directories(folder_ + "/Resources");
    for (const auto& entry : std::filesystem::directory_iterator(BRISAL_SHIPPED_INTERFACE_FOLDER))
      if (entry.is_regular_file())  // the interface files; their pictures lie in a folder beside them
        std::filesystem::copy_file(entry.path(), folder_ + "/Resources/" + entry.path().filename().string());
    set_program_folder(TQZStringUTF8((folder_ + "/").c_str()));
    destroy_menu_strings_table();
    tbx_init_menus();
    clear_menu_table();
    command_bar_manager().Clear();
    ASSERT_TRUE(parse_command_bar_file(kItemDataFile));
    ASSERT_TRUE(parse_command_bar_file(kCommandBarsFile));
    ASSERT_TRUE(parse_command_bar_file(kShortcutKeyTableFile));
    build_bar_menus("MainBrisalMenuBar", true, false);
    build_bar_menus("PaletteMenus", false, false);
    command_bar_manager().SelectShortcutTable("BrushCreatorShortcutKeyTable");
    build_bar_menus("BrushCreatorMenuBar", true, true);
    command_bar_manager().SelectShortcutTable("MainShortcutKeyTable");
  }
  void TearDown() override {
    release_bar_menus();
    clear_menu_table();
    command_bar_manager().Clear();
    destroy_menu_strings_table();
    set_program_folder(TQZStringUTF8());
  }
  std::string folder_;
  MainResources main_;
};

TEST_F(ShippedMenus, TheMenuBarHoldsEveryMenuTitledAndItsItemsShowTheirShortcuts) {
  const char* titles[][2] = {{"MenuFile|File", "File"},       {"MenuEdit|Edit", "Edit"},
                             {"MenuCanvas|Canvas", "Canvas"}, {"MenuLayers|Layers", "Layers"},
                             {"MenuSelect|Select", "Select"}, {"MenuShapes|Shapes", "Shapes"},
                             {"MenuEffects|Effects", "Effects"}, {"MenuMovie|Movie", "Movie"},
                             {"MenuWindow|Window", "Window"}};
  int16_t previous_id = 0;
  for (const auto& [guid, title] : titles) {
    SCOPED_TRACE(guid);
    const MenuItemRef& ref = menu_item_ref_by_name(guid);
    ASSERT_NE(ref.menu, nullptr);
    EXPECT_EQ(tbx_find_menu(ref.menuId), ref.menu);
    EXPECT_GT(ref.menuId, previous_id);
    EXPECT_NE(ref.menuId, 133);
    previous_id = ref.menuId;
    wchar_t shown[64] = {};
    GetUnicodeMenuTitle(ref.menuId, shown, 64);
    std::wstring expected(title, title + std::strlen(title));
    EXPECT_EQ(std::wstring(shown), expected);
  }
  TbxMenuHandle file = menu_item_ref_by_name("MenuFile|File").menu;
  EXPECT_EQ(shortcut_text(file, 1), L"Ctrl+N");
  EXPECT_EQ(shortcut_text(file, 2), L"Ctrl+O");
  // Opening the menu brings each item up to date; the shortcut text stays as built.
  MenuItemUpdateRecord record;
  record.menu_id = menu_item_ref_by_name("MenuFile|File").menuId;
  record.item = 1;
  record.item_data = find_item_data_by_name("MenuFile|New");
  default_update_menu_item(&record);
  EXPECT_EQ(shortcut_text(file, 1), L"Ctrl+N");
  // Every command item of the menu bar's menus shows a shortcut exactly when it has one.
  int with_shortcut = 0;
  for (const std::string& opener : find_command_bar_by_name("MainBrisalMenuBar")->items) {
    TbxMenuHandle menu = menu_item_ref_by_name(opener).menu;
    const CommandBarData* bar = find_command_bar_by_name(find_item_data_by_name(opener)->flyout_bar_ref);
    ASSERT_NE(bar, nullptr) << opener;
    ASSERT_EQ(tbx_count_menu_items(menu), static_cast<int16_t>(bar->items.size())) << opener;
    for (size_t n = 0; n < bar->items.size(); ++n) {
      if (bar->items[n] == "MenuFile|(-") continue;
      const ItemData* data = find_item_data_by_name(bar->items[n]);
      ASSERT_NE(data, nullptr) << bar->items[n];
      if (!data->flyout_bar_ref.empty()) continue;
      const bool bound = shortcut_key_for_item(data) != 0;
      with_shortcut += bound;
      EXPECT_EQ(!shortcut_text(menu, static_cast<int16_t>(n + 1)).empty(), bound) << data->guid;
    }
  }
  EXPECT_GT(with_shortcut, 40);
}

// The nozzle selector's menu is the one menu a user opens that offers the image hose's nozzle
// commands: after its display modes, each item runs its command, takes its command's state, and a
// second selector does not add them again.
TEST_F(ShippedMenus, TheNozzleSelectorsMenuOffersTheNozzleCommandsAfterItsModes) {
  // The menus are loaded once for the run: the next test loads them afresh, without the commands
  // of these bars.
  struct FreshMenusAfter {
    ~FreshMenusAfter() { free_selector_options_menus(); }
  } fresh_menus_after;
  CNozzleSelector nozzle;
  CNozzleSelector again;
  TbxMenuHandle menu = nozzle.popup_menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(again.popup_menu, menu);
  const struct {
    const char* text;
    const char* command;  // null for a mode or a dividing line
    bool enabled_without_document;
  } rows[] = {
      {"List", nullptr, true},
      {"Grid", nullptr, true},
      {"-", nullptr, false},
      {"Load Nozzle", "MenuOther|Load_Nozzle", true},
      {"Make Nozzle From Group", "MenuOther|Make_Nozzle_From_Group", false},
      {"Make Nozzle From Movie", "MenuOther|Make_Nozzle_From_Movie", false},
      {"Add Nozzle to Library", "MenuOther|Add_Nozzle_To_Library", false},
      {"Check Out Nozzle", "MenuOther|Check_Out_Nozzle", true},
      {"Set Nozzle Scale", "MenuOther|Set_Nozzle_Scale", true},
      {"-", nullptr, false},
      {"Open Nozzle Library", "MenuUnknown|OpenNozzleLibrary", true},
      {"Open Default Nozzle Library", "MenuUnknown|OpenDefaultNozzleLibrary", true},
      {"Nozzle Mover", "MenuOther|Nozzle_Mover", true},
  };
  ASSERT_EQ(tbx_count_menu_items(menu), static_cast<int16_t>(std::size(rows)));
  // Greyed first, so that only the commands' own rules can enable them.
  for (int16_t n = 1; n <= tbx_count_menu_items(menu); ++n) tbx_disable_menu_item(menu, n);
  refresh_command_items(menu);
  for (int16_t n = 1; n <= tbx_count_menu_items(menu); ++n) {
    const auto& row = rows[n - 1];
    SCOPED_TRACE(row.text);
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, n, text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), row.text);
    const ItemData* data = command_of_menu_item(menu, n);
    EXPECT_EQ(data ? data->guid : std::string(), row.command ? row.command : "");
    if (row.command) {
      EXPECT_EQ(tbx_is_menu_item_enabled(menu, n), row.enabled_without_document);
    }
  }
  // A mode is no command; Load Nozzle asks for the nozzle's file.
  EXPECT_FALSE(run_command_item(menu, kNozzleSelectorMenu, 1, 0));
  tbxtest_clear_shown_dialogs();
  tbxtest_push_file_answer(2, "");
  EXPECT_TRUE(run_command_item(menu, kNozzleSelectorMenu, 4, 0));
  tbxtest_clear_answers();
  const auto shown = tbxtest_shown_dialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front().kind, "open");
}

// The look selector's menu, in the Toolbox's look cell, is where a user saves a look and opens the
// look libraries: after its display modes come the look commands, once however many selectors.
TEST_F(ShippedMenus, TheLookSelectorsMenuOffersTheLookCommandsAfterItsModes) {
  struct FreshMenusAfter {
    ~FreshMenusAfter() { free_selector_options_menus(); }
  } fresh_menus_after;
  CLookSelector looks;
  CLookSelector again;
  TbxMenuHandle menu = looks.popup_menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(again.popup_menu, menu);
  const struct {
    const char* text;
    const char* command;  // null for a mode or a dividing line
  } rows[] = {
      {"List", nullptr},
      {"Grid", nullptr},
      {"-", nullptr},
      {"Save Look", "MenuOther|Save_Look"},
      {"Edit Look", "MenuOther|Edit_Look"},
      {"Import Look", "MenuOther|Import_Look"},
      {"Export Look", "MenuOther|Export_Look"},
      {"-", nullptr},
      {"Open Brush Looks Library", "MenuUnknown|OpenBrushLooksLibrary"},
      {"Open Default Looks Library", "MenuUnknown|OpenDefaultLooksLibrary"},
      {"Look Mover", "MenuOther|Look_Mover"},
  };
  ASSERT_EQ(tbx_count_menu_items(menu), static_cast<int16_t>(std::size(rows)));
  for (int16_t n = 1; n <= tbx_count_menu_items(menu); ++n) {
    const auto& row = rows[n - 1];
    SCOPED_TRACE(row.text);
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, n, text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), row.text);
    const ItemData* data = command_of_menu_item(menu, n);
    EXPECT_EQ(data ? data->guid : std::string(), row.command ? row.command : "");
  }
}

// The steps the shape, selection and transform tools leave on the undo list each have a name for
// the Undo and Redo items, never the "~key~" that a text missing from the table comes back as.
TEST_F(ShippedMenus, TheDrawingSelectionAndTransformStepsHaveUndoNames) {
  struct Step {
    int16_t operation;
    const char* what;
  };
  const Step steps[] = {
      {kPenAddPointOpcode, "a point added by the pen"},
      {kQuickCurveJoinOpcode, "a quick curve joined to a path"},
      {kWandUndoKind, "a lasso or magic wand selection"},
      {kFrisketSelectionUndoKind, "a selection path moved"},
      {kMaskMoveUndoKind, "a selection moved"},
      {kClearFrisketsUndoKind, "selection paths deleted"},
      {kSmoothUndoKind, "a selection smoothed"},
      {kStrokeSelectionOpcode, "a selection stroked"},
      {kOpOpacityChange, "a layer's opacity"},
      {kOpShapeComposite, "a shape's composite method"},
      {kFreeTransformUndoLabel, "a free transform begun"},
  };
  for (const Step& step : steps) {
    UndoRecord r;
    r.operation = step.operation;
    const std::wstring name = undo_operation_name(r, false);
    EXPECT_FALSE(name.empty() || name.front() == L'~') << step.what;
  }
}

// The colour and selection commands that checkpoint under a number of their own are named too:
// Match Palette's step showed "Undo ~342~" on the Edit menu.
TEST_F(ShippedMenus, TheColourAndSelectionStepsHaveUndoNames) {
  const struct {
    int16_t operation;
    const wchar_t* name;
  } steps[] = {
      {kMatchPaletteUndoKind, L"Match palette"},     {kHuespeakUndoKind, L"Huespeak"},
      {kAutoPaintingCopyUndoKind, L"Auto-painting copy"}, {kWidenUndoKind, L"Widen selection"},
      {kContractUndoKind, L"Contract selection"},    {kBorderUndoKind, L"Border selection"},
  };
  for (const auto& step : steps) {
    UndoRecord r;
    r.operation = step.operation;
    EXPECT_EQ(undo_operation_name(r, false), step.name) << step.operation;
  }
}

// A step is named as the menu item that made it: Camera Motion Blur's step read "Undo Path blur",
// a name no menu shows; the conversion a drop shadow on a shape makes first read "Convert to
// floater" after the Shapes menu's Convert to Layer; Pop Art Fill's step read "Pop art". The
// layer steps read as internal names ("Floating opacity", "Float move delta", "Drop command",
// "Commit to floater" after Convert to Default Layer, "Text char") or as reordering items no menu
// has ("Bring to Front" after Move to Top); the paint bucket's fill read as its session record,
// "Paint bucket click 3". Others were terse: "Text create" after a Text tool click, "Init mosaic"
// after Make Mosaic or Make Tesselation began a mosaic, "Pen point" after either pen click,
// "Scissors click", "Plug-in layer data".
TEST_F(ShippedMenus, AStepIsNamedAfterTheMenuItemThatMadeIt) {
  // The layer move (the Layer Adjuster's drag, the arrow keys), the plug-in suite's new layer and
  // its data, and the Text tool's typing keep their numbers to themselves.
  constexpr int16_t kLayerMoveOperation = 32;
  constexpr int16_t kNewDynamicLayerOperation = 283;
  constexpr int16_t kDynamicLayerDataOperation = 264;
  constexpr int16_t kTypingOperation = 310;
  const struct {
    int16_t operation;
    bool backward;  // the reordering went down: recorded as a list change without a direction
    const wchar_t* name;
  } steps[] = {{kPathBlurOpcode, false, L"Camera motion blur"},
               {kColorOverlayOpcode, false, L"Color overlay"},
               {kOpConvertShape, false, L"Convert to layer"},
               {kOpConvertDynamic, false, L"Convert to default layer"},
               {kPopArtOpcode, false, L"Pop art fill"},
               {kOpBringToFront, false, L"Move to top"},
               {kOpBringToFront, true, L"Move to bottom"},
               {kOpOrderOne, false, L"Move up one layer"},
               {kOpOrderOne, true, L"Move down one layer"},
               {kOpFloaterMove, false, L"Layer order"},
               {kLayerMoveOperation, false, L"Move layer"},
               {kDropOpcode, false, L"Drop"},
               {kOpLayerAttributes, false, L"Layer attributes"},
               {kDuplicateLayersOpcode, false, L"Duplicate layer"},
               {kOpFloatingFeather, false, L"Layer feather"},
               {kOpFloatingOpacity, false, L"Layer opacity"},
               {kControlPointAddOpcode, false, L"Add point"},
               {kControlPointSubOpcode, false, L"Remove point"},
               {kOpShapeLineWidth, false, L"Shape stroke width"},
               {kSetShapeAttrOpcode, false, L"Set shape attributes"},
               {kNewDynamicLayerOperation, false, L"New dynamic layer"},
               {kLayerMaskFromTransparencyOpcode, false, L"Create layer mask from transparency"},
               {kCanvasRotateOpcode, false, L"Rotate canvas"},
               {kTypingOperation, false, L"Type text"},
               {kTextLayerCreationOperation, false, L"New text layer"},
               {kInitMosaicOpcode, false, L"New mosaic"},
               {kPenPointOpcode, false, L"New shape"},
               {kPenAddPointOpcode, false, L"Add pen point"},
               {kScissorsClickOpcode, false, L"Scissors cut"},
               {kDynamicLayerDataOperation, false, L"Dynamic layer change"},
               {kPaintBucketUndo, false, L"Paint bucket"}};
  for (const auto& step : steps) {
    UndoRecord r;
    r.operation = step.operation;
    if (step.backward) {
      r.list_changed = 1;
      r.direction = 0;
    }
    EXPECT_EQ(undo_operation_name(r, false), step.name) << step.operation;
    EXPECT_EQ(undo_operation_name(r, true), step.name) << step.operation;
  }
}

// The Layers palette's method pop-ups checkpoint under the number the stroke dab records also
// carry: their step showed "Undo Pnt" on the Edit menu.
TEST_F(ShippedMenus, ALayersCompositeOrDepthMethodChangeIsNamedAsSuch) {
  canvas* document = create_canvas(40, 60, folder_ + "/methods.rif", 0x00FFFFFF, false);
  ASSERT_NE(document, nullptr);
  canvas* const previous_canvas = current_canvas;
  current_canvas = document;
  auto* image = new layer;
  document->append_child(image);
  document->set_current_layer(image);
  set_composite_method_choice(3);
  apply_composite_method_to_current_layer();
  EXPECT_EQ(image->composite_method, 3);
  EXPECT_EQ(undo_operation_name(*newest_undo_record(document), false), L"Composite method");
  set_depth_method_choice(2);
  apply_depth_method_to_current_layer();
  EXPECT_EQ(image->depth_composite_method, 2);
  EXPECT_EQ(undo_operation_name(*newest_undo_record(document), true), L"Composite method");
  set_composite_method_choice(0);
  set_depth_method_choice(0);
  current_canvas = previous_canvas;
  release_cruiser(document);
}

// Auto Select and New From share one step number: Auto Select's step is named after the
// selection it makes, on the Undo item and on the Redo item, and New From's after the mask.
TEST_F(ShippedMenus, AutoSelectsStepIsNamedApartFromNewFroms) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("generate_names", 0, 50));
  install_undo_pool();
  set_undo_levels(8);
  StringTable::Release();
  const std::string texts = std::string(BRISAL_SHIPPED_INTERFACE_FOLDER) + "/../EN/BrisalStrings.xml";
  ASSERT_TRUE(StringTable::Instance()->LoadFile(TQZStringUTF8(texts.c_str()), false)) << texts;
  canvas* document = create_canvas(40, 60, folder_ + "/generate.rif", 0x00FFFFFF, false);
  ASSERT_NE(document, nullptr);
  canvas* const previous_canvas = current_canvas;
  current_canvas = document;
  run_generate_selection(1);
  ASSERT_NE(newest_undo_record(document), nullptr);
  EXPECT_EQ(undo_operation_name(*newest_undo_record(document), false), L"Generate selection");
  undo_last_operation(false);
  ASSERT_NE(document->redo_records.next, &document->redo_records);
  EXPECT_EQ(undo_operation_name(*undo_record_from_link(document->redo_records.next), true), L"Generate selection");
  UndoRecord mask;
  mask.operation = kGenerateMaskOpcode;
  EXPECT_EQ(undo_operation_name(mask, false), L"Generate mask");
  StringTable::Release();
  current_canvas = previous_canvas;
  release_cruiser(document);
}

// A float that copied is named apart from one that cut, on the Undo item and on the Redo item.
TEST_F(ShippedMenus, ACopiedFloatIsNamedApartFromACutOne) {
  UndoRecord cut;
  cut.operation = 31;
  cut.list_changed = 1;
  cut.direction = 1;
  UndoRecord copied = cut;
  copied.direction = 0;
  for (const bool redo : {false, true}) {
    EXPECT_EQ(undo_operation_name(cut, redo), L"Float") << redo;
    EXPECT_EQ(undo_operation_name(copied, redo), L"Float Copy") << redo;
  }
}

// A step made of several records is named after the operation that groups them. The program ships
// no string list of group names, and every such step showed "Undo ~17_212~" and the like.
TEST_F(ShippedMenus, AStepGroupedUnderAnOperationIsNamedAfterIt) {
  canvas* document = create_canvas(40, 60, folder_ + "/grouped.rif", 0x00FFFFFF, false);
  ASSERT_NE(document, nullptr);
  canvas* const previous_canvas = current_canvas;
  current_canvas = document;
  auto* image = new layer;
  image->selected = 1;
  document->append_child(image);
  document->set_current_layer(image);
  auto plain_name = [](int16_t operation) {
    UndoRecord r;
    r.operation = operation;
    return undo_operation_name(r, false);
  };
  auto newest_name = [&] { return undo_operation_name(*newest_undo_record(document), false); };

  // The opacity typed or dragged in the Layers palette, through its own command.
  const int32_t previous_opacity = FloaterOpacity::Instance().Value();
  FloaterOpacity::Instance().SetValueQuietly(0x8000);
  apply_opacity_to_selected_layers();
  FloaterOpacity::Instance().SetValueQuietly(previous_opacity);
  EXPECT_EQ(image->attributes.opacity, 0x8000);
  EXPECT_EQ(newest_name(), plain_name(kOpOpacityChange));

  for (int16_t operation : {kOpCollapseGroup, kAlignOpcode, kInitMosaicOpcode, kFlipHorizontalOpcode,
                            kFlipVerticalOpcode, kRotate180Operation, kCanvasSizeOpcode, kCropOpcode}) {
    {
      UndoGroupScope one_step(document, operation);
      ASSERT_TRUE(begin_undo_record(document, undo_selection, operation, false));
    }
    const std::wstring name = newest_name();
    EXPECT_FALSE(name.empty() || name.front() == L'~') << operation;
    EXPECT_EQ(name, plain_name(operation)) << operation;
  }
  current_canvas = previous_canvas;
  release_cruiser(document);
}

TEST_F(ShippedMenus, TheFileMenuEndsWithOneSeparatorBeforeQuitSoTheRecentFilesFollowItsLastCommand) {
  // The recent files go in after the item two from the end with a separator of their own: that
  // item must be a command, or the menu shows two separators in a row.
  const CommandBarData* bar = find_command_bar_by_name("MenuFile_File_Bar");
  ASSERT_NE(bar, nullptr);
  const std::vector<std::string>& items = bar->items;
  ASSERT_GE(items.size(), 3u);
  EXPECT_EQ(items[items.size() - 1], "MenuFile|Quit");
  EXPECT_EQ(items[items.size() - 2], "MenuFile|(-");
  EXPECT_NE(items[items.size() - 3], "MenuFile|(-");
}

TEST_F(ShippedMenus, OpenRecentOpensTheSubMenuThatHoldsOnlyTheRecentFiles) {
  // A plain item there would run the open of no entry; the entries themselves carry the command.
  const MenuItemRef& recent = menu_item_ref_by_name("MenuFile|Recent");
  ASSERT_NE(recent.menu, nullptr);
  EXPECT_EQ(tbx_count_menu_items(recent.menu), 0);
  const MenuItemRef& opener = menu_item_ref_by_name("MenuFile|File");
  bool opens_it = false;
  for (int16_t i = 1; i <= tbx_count_menu_items(opener.menu); ++i) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(opener.menu, i, text);
    const ItemData* data = command_of_menu_item(opener.menu, i);
    EXPECT_FALSE(data && data->guid == "MenuFile|OpenRecent") << "item " << i;
    if (std::string(reinterpret_cast<const char*>(text + 1), text[0]) == "Open Recent") opens_it = true;
  }
  EXPECT_TRUE(opens_it);
}

// Window > Custom Palette: every fixed item does something when chosen. The palettes' own items
// carry the toggle command, which acts only on an item past the separator, so its record rides in
// the hidden keys menu (as the document list's does) where the submenu's rebuild still finds it.
TEST_F(ShippedMenus, TheCustomPaletteMenuShowsNoToggleItemOfItsOwn) {
  const MenuItemRef& custom = menu_item_ref_by_name("MenuWindow|Custom_Palette");
  ASSERT_NE(custom.menu, nullptr);
  std::vector<std::string> commands;
  for (int16_t i = 1; i <= tbx_count_menu_items(custom.menu); ++i) {
    const ItemData* data = command_of_menu_item(custom.menu, i);
    commands.push_back(data ? data->guid : "");
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"MenuWindow|Add_Command", "MenuWindow|Organizer"}));
  for (const char* carrier : {"MenuWindow|ToggleCustomPalette", "MenuWindow|SetCurrentImage"}) {
    SCOPED_TRACE(carrier);
    ASSERT_NE(find_item_data_by_name(carrier), nullptr);
    bool hidden = false;
    for (const std::string& opener : find_command_bar_by_name("MenuOtherMenuBar")->items) {
      const CommandBarData* bar = find_command_bar_by_name(find_item_data_by_name(opener)->flyout_bar_ref);
      if (bar && std::count(bar->items.begin(), bar->items.end(), carrier)) hidden = true;
    }
    EXPECT_TRUE(hidden);
  }
}

// Window > Palettes and Window > Brush Control Panels: each row shows its palette, named in full
// as "Show" and the palette, the check mark telling whether it is up.
TEST_F(ShippedMenus, EveryPaletteRowOfTheWindowMenuReadsShowAndItsPalette) {
  for (const char* name : {"MenuWindow_Palettes_Bar", "MenuWindow_Brush_Control_Panels_Bar"}) {
    const CommandBarData* bar = find_command_bar_by_name(name);
    ASSERT_NE(bar, nullptr) << name;
    for (const std::string& row : bar->items) {
      std::wstring text;
      ASSERT_TRUE(look_up_ui_text(row.c_str(), text)) << row;
      EXPECT_EQ(text.rfind(L"Show ", 0), 0u) << row << ": \"" << std::string(text.begin(), text.end()) << "\"";
    }
  }
}

TEST_F(ShippedMenus, TheSurfaceTextureItemCarriesTheCommandNameItsShortcutIsFoundBy) {
  std::wstring title;
  ASSERT_TRUE(look_up_ui_text("MenuSurfaceControl|Apply_Surface_Tex", title));
  EXPECT_EQ(title, L"Apply Surface Texture");
  EXPECT_EQ(menu_command_from_name(std::string(title.begin(), title.end()).c_str()), 22);
}

TEST_F(ShippedMenus, TheBrushCreatorsMenusAreBuiltButNotInstalledAndPaletteMenusArePopUps) {
  const MenuItemRef& creator = menu_item_ref_by_name("MenuCreator|File");
  ASSERT_NE(creator.menu, nullptr);
  EXPECT_EQ(tbx_find_menu(creator.menuId), nullptr);
  // The brush creator's menu shows the brush creator's shortcuts.
  EXPECT_EQ(shortcut_text(creator.menu, 1).empty(), false);
  TbxMenuHandle colors = palette_menu(17);
  ASSERT_NE(colors, nullptr);
  EXPECT_EQ(colors, menu_item_ref_by_name("MenuPalettes|Colors").menu);
  EXPECT_EQ(tbx_find_menu(menu_item_ref_by_name("MenuPalettes|Colors").menuId), colors);
  for (int16_t number : {17, 18, 19, 22, 28, 31, 35, 37, 38, 53, 176, 181, 226, 227, 228})
    EXPECT_NE(palette_menu(number), nullptr) << number;
  for (int16_t number : {20, 0, -1}) EXPECT_EQ(palette_menu(number), nullptr) << number;
  EXPECT_NE(menu_item_ref_by_name("MenuPalettes|Brush_Palette").menu, nullptr);
}

TEST_F(ShippedMenus, TheBrushCreatorExchangesTheMenuBarsMenusWithItsOwn) {
  const MenuItemRef file = menu_item_ref_by_name("MenuFile|File");
  const MenuItemRef creator = menu_item_ref_by_name("MenuCreator|File");
  uninstall_command_bar_menus("MainBrisalMenuBar");
  install_command_bar_menus("BrushCreatorMenuBar");
  EXPECT_EQ(tbx_find_menu(file.menuId), nullptr);
  EXPECT_EQ(tbx_find_menu(creator.menuId), creator.menu);
  uninstall_command_bar_menus("BrushCreatorMenuBar");
  install_command_bar_menus("MainBrisalMenuBar");
  EXPECT_EQ(tbx_find_menu(file.menuId), file.menu);
  EXPECT_EQ(tbx_find_menu(creator.menuId), nullptr);
  // A bar that does not exist changes nothing.
  uninstall_command_bar_menus("NoSuchBar");
  EXPECT_EQ(tbx_find_menu(file.menuId), file.menu);
}

// Each cursor kind the General preferences offer has a cursor of its own in the standard set;
// one missing from the program's resources would show as the arrow, in the preview and over the
// canvas alike.
// A selector's menu lists its modes first (item k is mode k for the script selector, whose
// offset is 0): the scripts palette's pop-up must offer its list and grid, not another palette's
// commands.
TEST(ShippedSelectorMenus, TheScriptSelectorsMenuOffersItsTwoModes) {
  MainResources main;
  ASSERT_GE(main.ref(), 0);
  TbxMenuHandle menu = tbx_load_menu(kScriptSelectorMenu);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (int16_t i = 1; i <= tbx_count_menu_items(menu); ++i) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, i, text);
    items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  tbx_free_menu(menu);
  EXPECT_EQ(items, (std::vector<std::string>{"List", "Grid"}));
}

// Each content library's selector opens its own menu at its mode button, and the menu's fixed
// items come before its modes: the check mark and a choice land on "List" and "Grid", never on
// another palette's commands (the pattern selector once offered the gradient commands, with
// "Capture Gradient..." checked as its mode).
TEST(ShippedSelectorMenus, EachLibrarySelectorsMenuOffersItsModesAfterItsFixedItems) {
  MainResources main;
  ASSERT_GE(main.ref(), 0);
  CPatternSelector pattern;
  CGradSelector gradient;
  CPaperSelector paper;
  CWeaveSelector weave;
  CNozzleSelector nozzle;
  CLookSelector look;
  const struct {
    const char* name;
    const CDropDownListControl& selector;
    TbxMenuHandle expected_menu;
    std::vector<std::string> items;
  } rows[] = {
      {"pattern", pattern, selector_options_menu(30), {"Pattern Library", "-", "List", "Grid"}},
      {"gradient", gradient, selector_options_menu(29), {"Library", "-", "List", "Grid"}},
      {"paper", paper, selector_options_menu(29), {"Library", "-", "List", "Grid"}},
      {"weave", weave, selector_options_menu(29), {"Library", "-", "List", "Grid"}},
      {"nozzle", nozzle, selector_options_menu(31), {"List", "Grid"}},
      {"look", look, selector_options_menu(25), {"List", "Grid"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.selector.popup_menu, nullptr);
    EXPECT_EQ(row.selector.popup_menu, row.expected_menu);
    std::vector<std::string> items;
    for (int16_t i = 1; i <= tbx_count_menu_items(row.selector.popup_menu); ++i) {
      unsigned char text[256] = {};
      tbx_get_menu_item_text(row.selector.popup_menu, i, text);
      items.emplace_back(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    EXPECT_EQ(items, row.items);
    // Mode 1 is the item after the fixed ones.
    ASSERT_LT(static_cast<size_t>(row.selector.menu_offset), items.size());
    EXPECT_EQ(items[static_cast<size_t>(row.selector.menu_offset)], "List");
  }
}

TEST(ShippedCursors, EveryCursorKindOfTheStandardSetHasACursorOfItsOwn) {
  MainResources main;
  ASSERT_GE(main.ref(), 0);
  set_cursor_table(1);
  std::set<int16_t> ids;
  for (int16_t kind = 0; kind < kCursorKindCount; ++kind) {
    if (kind == kSingleCursorKind) continue;
    const int16_t id = painting_cursor_table()[kind];
    ids.insert(id);
    EXPECT_NE(tbx_get_cursor(id), nullptr) << "kind " << kind << ", cursor " << id;
  }
  EXPECT_EQ(ids.size(), static_cast<size_t>(kCursorKindCount - 1));
  set_cursor_table(0);
}

// The other cursor sets and the single cursor kind have cursors of their own too: a set whose
// cursors were missing would paint under the arrow.
TEST(ShippedCursors, EveryCursorOfTheOtherSetsAndTheSingleCursorIsShipped) {
  MainResources main;
  ASSERT_GE(main.ref(), 0);
  std::set<int16_t> ids{kSingleCursorId};
  for (int16_t set = 2; set <= 7; ++set) {
    set_cursor_table(set);
    for (int16_t kind = 0; kind < kCursorKindCount; ++kind) ids.insert(painting_cursor_table()[kind]);
  }
  set_cursor_table(0);
  // 213, 228 to 254.
  EXPECT_EQ(ids.size(), 28u);
  for (int16_t id : ids) EXPECT_NE(tbx_get_cursor(id), nullptr) << "cursor " << id;
}

// Without Ctrl or Alt a shifted key arrives as the character it types, so a binding written
// with Shift and a key's unshifted character could never be pressed.
TEST_F(ShippedMenus, EveryShiftedKeyOfTheMainTableIsOneAKeyPressGives) {
  const ShortcutTable* table = command_bar_manager().CurrentShortcutTable();
  ASSERT_NE(table, nullptr);
  const std::string unshifted = "0123456789-=[]\\;',./`";
  for (const auto& [word, item] : *table) {
    if (!(word & kKeyWordShift) || (word & (kKeyWordCommand | kKeyWordOption))) continue;
    const char ch = static_cast<char>(word & 0xFF);
    EXPECT_EQ(unshifted.find(ch), std::string::npos) << item << " is bound to Shift+" << ch;
  }
  struct Press {
    uint8_t character, key_code;
    const char* item;
  };
  const Press presses[] = {{'}', 0x1E, "MenuOther|Increase_Brush_Size_By10"},
                           {'{', 0x21, "MenuOther|Decrease_Brush_Size_By10"},
                           {'C', 0x08, "Toolbox|Cloner"}};
  for (const Press& p : presses) {
    const auto found = table->find(shortcut_key_word(p.character, p.key_code, kTbxShiftKey));
    ASSERT_NE(found, table->end()) << p.item;
    EXPECT_EQ(found->second, p.item);
  }
  // With Ctrl the key's own character comes, Shift or not.
  const auto second = table->find(shortcut_key_word('/', 0x2C, kTbxCmdKey | kTbxShiftKey));
  ASSERT_NE(second, table->end());
  EXPECT_EQ(second->second, "MenuEffects|2nd_Last_Effect");
}

TEST_F(ShippedMenus, TheLastEffectItemsShowTheEffectTheyRunAgainWithTheirOwnShortcuts) {
  forget_last_effects();
  const MenuItemRef& effects = menu_item_ref_by_name("MenuEffects|Effects");
  auto text_of = [&](int16_t item) {
    wchar_t text[128] = {};
    GetUnicodeMenuString(effects.menuId, item, text, 128, 0);
    return std::wstring(text);
  };
  auto update = [&](int16_t item, const char* guid) {
    MenuItemUpdateRecord record;
    record.menu_id = effects.menuId;
    record.item = item;
    record.item_data = find_item_data_by_name(guid);
    update_menu_item_by_command(&record);
  };
  update(1, "MenuEffects|Last_Effect");
  update(2, "MenuEffects|2nd_Last_Effect");
  EXPECT_EQ(text_of(1), L"Last Effect");
  EXPECT_EQ(text_of(2), L"Second-Last Effect");
  // Before any effect has run they have nothing to run again.
  EXPECT_FALSE(tbx_menu_item_enabled(effects.menu, 1));
  EXPECT_FALSE(tbx_menu_item_enabled(effects.menu, 2));
  EXPECT_EQ(shortcut_text(effects.menu, 1), L"Ctrl+/");
  set_last_effect("MenuFocus|Soften");
  set_last_effect("MenuFocus|Sharpen");
  set_last_effect("MenuFocus|Sharpen");  // the same effect again keeps the one before
  set_last_effect(nullptr);               // no name: nothing moves
  update(1, "MenuEffects|Last_Effect");
  update(2, "MenuEffects|2nd_Last_Effect");
  EXPECT_EQ(text_of(1), L"Sharpen");
  EXPECT_EQ(text_of(2), L"Soften");
  EXPECT_EQ(shortcut_text(effects.menu, 1), L"Ctrl+/");
  EXPECT_EQ(shortcut_text(effects.menu, 2), L"Shift+Ctrl+/");
  // The effect's own rule decides: with no document open the effect cannot run.
  EXPECT_FALSE(tbx_menu_item_enabled(effects.menu, 2));
  forget_last_effects();
}

TEST_F(ShippedMenus, IterativeSaveGreysWhileAMovieIsCurrentAndLeavesItsShortcutAlone) {
  TbxMenuHandle file = menu_item_ref_by_name("MenuFile|File").menu;
  const CommandBarData* bar = find_command_bar_by_name(find_item_data_by_name("MenuFile|File")->flyout_bar_ref);
  const auto at = std::find(bar->items.begin(), bar->items.end(), "MenuFile|Iterative_Save");
  ASSERT_NE(at, bar->items.end());
  const auto item = static_cast<int16_t>(at - bar->items.begin() + 1);
  MenuItemUpdateRecord record;
  record.menu_id = menu_item_ref_by_name("MenuFile|File").menuId;
  record.item = item;
  record.item_data = find_item_data_by_name("MenuFile|Iterative_Save");
  tbx_enable_menu_item(file, item);
  tbx_set_menu_item_key_text(file, item, reinterpret_cast<const unsigned char*>("\x01" "Q"));
  // Only whether a movie is current is asked: any record stands for one here.
  canvas document;
  MovieRecord* movie = reinterpret_cast<MovieRecord*>(&document);
  document.frame_stack = movie;
  canvas* const previous_canvas = current_canvas;
  MovieRecord* const previous_movie = current_movie;
  current_canvas = &document;
  current_movie = movie;
  update_menu_item_by_command(&record);
  current_canvas = previous_canvas;
  current_movie = previous_movie;
  document.frame_stack = nullptr;
  EXPECT_FALSE(tbx_menu_item_enabled(file, item));
  EXPECT_EQ(shortcut_text(file, item), L"Ctrl+Alt+Q");
  // Without the movie the shortcut is shown again.
  update_menu_item_by_command(&record);
  EXPECT_EQ(shortcut_text(file, item), L"Ctrl+Alt+S");
}

TEST_F(ShippedMenus, TracingPaperNeedsADocumentThatCanShowItAndKeepsItsMarkWhileMenusAreOutOfUse) {
  const MenuItemRef& canvas_menu = menu_item_ref_by_name("MenuCanvas|Canvas");
  const CommandBarData* bar = find_command_bar_by_name(find_item_data_by_name("MenuCanvas|Canvas")->flyout_bar_ref);
  const auto at = std::find(bar->items.begin(), bar->items.end(), "MenuCanvas|Tracing_Paper");
  ASSERT_NE(at, bar->items.end());
  MenuItemUpdateRecord record;
  record.menu_id = canvas_menu.menuId;
  record.item = static_cast<int16_t>(at - bar->items.begin() + 1);
  record.item_data = find_item_data_by_name("MenuCanvas|Tracing_Paper");
  ASSERT_EQ(current_canvas, nullptr);
  tbx_check_menu_item(canvas_menu.menu, record.item, true);
  update_menu_item_by_command(&record);
  EXPECT_FALSE(tbx_menu_item_enabled(canvas_menu.menu, record.item));
  EXPECT_NE(tbx_get_menu_item_mark(canvas_menu.menu, record.item), kTbxCheckMark);
  {
    ModalMenusScope modal;
    tbx_check_menu_item(canvas_menu.menu, record.item, true);
    update_menu_item_by_command(&record);
    EXPECT_EQ(tbx_get_menu_item_mark(canvas_menu.menu, record.item), kTbxCheckMark);
  }
}

TEST(PaletteMenus, NothingIsFoundBeforeTheMenusAreBuiltAndARecordedMenuIsReplaced) {
  clear_menu_item_refs();
  EXPECT_EQ(palette_menu(17), nullptr);
  auto* first = reinterpret_cast<TbxMenuHandle>(0x10);
  auto* second = reinterpret_cast<TbxMenuHandle>(0x20);
  EXPECT_EQ(set_menu_ref_for_item("MenuFile|Clone_Source", MenuItemRef{first, 300, 0}), first);
  EXPECT_EQ(set_menu_ref_for_item("MenuFile|Clone_Source", MenuItemRef{second, 301, 0}), second);
  EXPECT_EQ(menu_item_ref_by_name("MenuFile|Clone_Source").menu, second);
  EXPECT_EQ(menu_item_ref_by_name("MenuFile|Clone_Source").menuId, 301);
  clear_menu_item_refs();
}

// The world states every item is read in, in the order of the columns below.
enum World { kNoDocument, kDocument, kSelection, kImageLayer, kWorldCount };
const char* const kWorldNames[kWorldCount] = {"no document", "document", "selection", "image layer"};

// One item of the shipped menus: per world its enabled and its checked state, each '1', '0', or
// '=' where the item's procedure leaves that state as it was.
struct ItemStateRow {
  const char* guid;
  const char* enabled;
  const char* checked;
};

const std::vector<ItemStateRow> kRows = {
#include "commands/tests/shipped_menu_states.inc"
};

// An item whose procedure words it otherwise than the menus were built: its text per world.
struct ItemTextRow {
  const char* guid;
  const char* texts[4];
};

const std::vector<ItemTextRow> kTextRows = {
#include "commands/tests/shipped_menu_texts.inc"
};

// The shipped menus read in each world: a document made as File > New makes it. The program's
// English texts are beside them, so that the items are worded as a person reads them.
class ShippedMenuStates : public ShippedMenus {
 protected:
  void SetUp() override {
    // The switches the rows below take as a fresh start has them; a test before may have turned
    // them over (every command run as a menu choice does). The menus are built with their texts.
    forget_menu_switches();
    ShippedMenus::SetUp();
    const std::string texts = folder_ + "/Resources/" + kDefaultLanguage;
    std::filesystem::create_directories(texts);
    for (const auto& entry : std::filesystem::directory_iterator(BRISAL_SHIPPED_TEXTS_FOLDER))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), texts + "/" + entry.path().filename().string());
    StringTable::Release();  // read again from the copies at the first look-up
    previous_canvas_ = current_canvas;
    // The palettes as a fresh start has them before any is placed: not hidden as a group.
    kept_palettes_hidden_ = palettes_hidden();
    set_palettes_hidden_flag(0);
    ASSERT_TRUE(tiles_.start("shipped_menu_states"));
    // A fresh start has the current brush's dab built; a brush an earlier test changed back
    // without building it would leave Build Brush enabled.
    if (brush_dab_needs_build()) build_brush_now();
  }
  void TearDown() override {
    if (brush_creator_shown_) show_brush_creator_bar(false);
    set_palettes_hidden_flag(kept_palettes_hidden_);
    leave();
    tiles_.stop();
    StringTable::Release();
    ShippedMenus::TearDown();
  }

  void enter(World world) {
    leave();
    if (world == kNoDocument) {
      current_canvas = nullptr;
      return;
    }
    document_ = create_canvas(40, 60, folder_ + "/world.rif", 0x00FFFFFF, false);
    ASSERT_NE(document_, nullptr);
    current_canvas = document_;
    if (world == kSelection) make_rectangle_selection(document_, ShortRect{4, 4, 20, 30}, kCombineNew);
    if (world == kImageLayer) {
      auto* image = new layer;
      image->selected = 1;
      document_->append_child(image);
      document_->set_current_layer(image);
    }
  }
  void leave() {
    current_canvas = previous_canvas_;
    if (document_) release_cruiser(document_);
    document_ = nullptr;
  }

  struct Item {
    std::string guid;
    TbxMenuHandle menu;
    int16_t menu_id;
    int16_t item;
    bool brush_creator;  // brought up to date only while the brush creator's bar is installed
  };

  // Every item of a bar's menu and of the sub-menus it opens, each with its place.
  void collect(const std::string& opener, bool brush_creator, std::vector<Item>& items) {
    const ItemData* data = find_item_data_by_name(opener);
    ASSERT_NE(data, nullptr) << opener;
    const CommandBarData* bar = find_command_bar_by_name(data->flyout_bar_ref);
    ASSERT_NE(bar, nullptr) << opener;
    const MenuItemRef& ref = menu_item_ref_by_name(opener);
    ASSERT_NE(ref.menu, nullptr) << opener;
    for (size_t n = 0; n < bar->items.size(); ++n) {
      const std::string& guid = bar->items[n];
      if (guid == "MenuFile|(-") continue;
      const ItemData* item = find_item_data_by_name(guid);
      ASSERT_NE(item, nullptr) << guid;
      items.push_back({guid, ref.menu, ref.menuId, static_cast<int16_t>(n + 1), brush_creator});
      if (!item->flyout_bar_ref.empty()) collect(guid, brush_creator, items);
    }
  }

  std::vector<Item> every_item() {
    std::vector<Item> items;
    for (const char* bar : {"MainBrisalMenuBar", "PaletteMenus", "BrushCreatorMenuBar"})
      for (const std::string& opener : find_command_bar_by_name(bar)->items)
        collect(opener, std::string(bar) == "BrushCreatorMenuBar", items);
    return items;
  }

  // The item's text as the menu shows it, in UTF-8.
  static std::string text_of(const Item& item) {
    wchar_t wide[256] = {};
    if (GetUnicodeMenuString(item.menu_id, item.item, wide, 256, 0)) return TQZStringUTF8(std::wstring(wide)).StrGet();
    unsigned char text[256] = {};
    tbx_get_menu_item_text(item.menu, item.item, text);
    return TQZStringUTF8(text).StrGet();
  }

  // The item's state after its procedure ran from the given start: '1'/'0', as it was left. Its
  // text starts as the menus were built, so that a text a procedure leaves alone reads so.
  std::pair<bool, bool> run(const Item& item, bool start) {
    TbxMenuHandle menu = item.menu;
    SetMenuItemTextUnicode(menu, static_cast<uint16_t>(item.item), TQZStringUTF8(built_texts_.at(item.guid)).GetWide().c_str());
    if (start)
      tbx_enable_menu_item(menu, item.item);
    else
      tbx_disable_menu_item(menu, item.item);
    tbx_check_menu_item(menu, item.item, start);
    MenuItemUpdateRecord record;
    record.menu_id = item.menu_id;
    record.item = item.item;
    record.item_data = find_item_data_by_name(item.guid);
    update_menu_item_by_command(&record);
    return {tbx_menu_item_enabled(menu, item.item), tbx_get_menu_item_mark(menu, item.item) == kTbxCheckMark};
  }

  void show_brush_creator_bar(bool shown) {
    uninstall_command_bar_menus(shown ? "MainBrisalMenuBar" : "BrushCreatorMenuBar");
    install_command_bar_menus(shown ? "BrushCreatorMenuBar" : "MainBrisalMenuBar");
    brush_creator_shown_ = shown;
  }

  static char state(bool from_off, bool from_on) {
    if (from_off == from_on) return from_on ? '1' : '0';
    return from_on ? '=' : '!';  // '!': the procedure turns the state over
  }

  riptest::TileEngineRun tiles_;
  std::map<std::string, std::string> built_texts_;
  bool brush_creator_shown_ = false;
  canvas* previous_canvas_ = nullptr;
  uint8_t kept_palettes_hidden_ = 0;
  canvas* document_ = nullptr;
};

TEST_F(ShippedMenuStates, EveryItemOfEveryMenuTakesItsStateInEachWorld) {
  const std::vector<Item> items = every_item();
  ASSERT_GT(items.size(), 400u);
  std::map<std::string, std::pair<std::string, std::string>> seen;
  std::map<std::string, std::vector<std::string>> texts;
  for (const Item& item : items) {
    seen[item.guid] = {std::string(kWorldCount, ' '), std::string(kWorldCount, ' ')};
    texts[item.guid] = std::vector<std::string>(kWorldCount);
    // The brush creator's items are worded while its bar is installed.
    if (item.brush_creator != brush_creator_shown_) show_brush_creator_bar(item.brush_creator);
    built_texts_.emplace(item.guid, text_of(item));
  }
  for (int w = 0; w < kWorldCount; ++w) {
    enter(static_cast<World>(w));
    for (const Item& item : items) {
      if (item.brush_creator != brush_creator_shown_) show_brush_creator_bar(item.brush_creator);
      const auto off = run(item, false);
      const auto on = run(item, true);
      auto& [enabled, checked] = seen[item.guid];
      const char e = state(off.first, on.first);
      const char c = state(off.second, on.second);
      // An item shown in two menus takes the same state in both.
      if (enabled[w] != ' ') {
        EXPECT_EQ(enabled[w], e) << item.guid << " in " << kWorldNames[w];
        EXPECT_EQ(checked[w], c) << item.guid << " in " << kWorldNames[w];
      }
      enabled[w] = e;
      checked[w] = c;
      const std::string text = text_of(item);
      if (!texts[item.guid][w].empty()) { EXPECT_EQ(texts[item.guid][w], text) << item.guid << " in " << kWorldNames[w]; }
      texts[item.guid][w] = text;
    }
  }
  std::set<std::string> listed;
  for (const ItemStateRow& row : kRows) {
    EXPECT_TRUE(listed.insert(row.guid).second) << row.guid << " is listed twice";
    const auto at = seen.find(row.guid);
    if (at == seen.end()) {
      ADD_FAILURE() << row.guid << " is in no shipped menu";
      continue;
    }
    for (int w = 0; w < kWorldCount; ++w) {
      EXPECT_EQ(at->second.first[w], row.enabled[w]) << row.guid << " enabled in " << kWorldNames[w];
      EXPECT_EQ(at->second.second[w], row.checked[w]) << row.guid << " checked in " << kWorldNames[w];
    }
  }
  for (const auto& [guid, states] : seen)
    if (!listed.count(guid))
      ADD_FAILURE() << "no row for {\"" << guid << "\", \"" << states.first << "\", \"" << states.second << "\"},";

  // The texts: an item without a row keeps the text it was built with in every world.
  std::set<std::string> worded;
  for (const ItemTextRow& row : kTextRows) {
    EXPECT_TRUE(worded.insert(row.guid).second) << row.guid << " is worded twice";
    const auto at = texts.find(row.guid);
    if (at == texts.end()) {
      ADD_FAILURE() << row.guid << " is in no shipped menu";
      continue;
    }
    for (int w = 0; w < kWorldCount; ++w) EXPECT_EQ(at->second[w], row.texts[w]) << row.guid << " text in " << kWorldNames[w];
  }
  for (const auto& [guid, shown] : texts) {
    if (worded.count(guid)) continue;
    const std::string& built = built_texts_.at(guid);
    if (std::all_of(shown.begin(), shown.end(), [&](const std::string& t) { return t == built; })) continue;
    std::string row = "no text row for {\"" + guid + "\", {";
    for (int w = 0; w < kWorldCount; ++w) row += std::string(w ? ", " : "") + "\"" + shown[w] + "\"";
    ADD_FAILURE() << row << "}}, (built: \"" << built << "\")";
  }
}


}  // namespace

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/actions/command_actions.h"
#include "color/color_commands.h"
#include "color/color_management_commands.h"
#include "commands/command_condition_map.h"
#include "commands/command_table.h"
#include "commands/ItemData.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "commands/MenuItemUpdateRecord.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/cruiser_group.h"
#include "document/tree/cruiser_kind.h"
#include "document/tree/cruiser_plugin.h"
#include "document/tree/layer.h"
#include "document/tree/text_cruiser.h"
#include "Framework/PaletteVisibilitySources.h"
#include "Framework/StringTable.h"
#include "RarozOda/brush_creator_commands.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "tbx_menu.h"
#include "tbx_scrap.h"
#include "desktop.h"
#include "app/frame/winmain.h"
#include "tbx_file_sandbox.h"
#include "TbxInitRecord.h"
#include "scoped_tool.h"
#include "selection/private_clipboard.h"
#include "document/tree/canvas_creation.h"
#include "tools/tool.h"
#include "text/TextRecord.h"
#include "text/text_record.h"
#include "view/grid_commands.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/palette_menu_items.h"
#include "palettes/palette_obj.h"
#include "plugins/PluginEntry.h"
#include "plugins/plugin_host.h"

namespace {

// The world states the items are read back in.
enum class World { NoDocument, Document, DocumentWithSelection, DocumentWithLayer };

struct ItemState {
  bool enabled;
  bool checked;
};

struct Row {
  const char* command;
  ItemState no_document;
  ItemState document;
  ItemState with_selection;
  ItemState with_layer;  // an image layer current and alone selected, no selection
};

constexpr ItemState kOn{true, false};
constexpr ItemState kOff{false, false};

// Each row goes through its command-table row, so a row wired to another row's procedure shows.
const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      // Out of use without a document, and while the transform tool is current.
      {"MenuFile|Clear", kOff, kOn, kOn, kOn},
      // Only a variant with its own definition file can be deleted (this run has none).
      {"MenuFile|Delete_Variant", kOff, kOff, kOff, kOff},
      {"MenuCanvas|Rotate_Arbitrary", kOff, kOn, kOn, kOn},
      {"MenuCanvas|Surface_Lighting", kOff, kOn, kOn, kOn},
      // Selection commands need a selection.
      {"MenuSelect|Feather", kOff, kOff, kOn, kOff},
      {"MenuSelect|Save_Selection", kOff, kOff, kOn, kOff},
      {"MenuSelect|Transform_Selection", kOff, kOff, kOn, kOff},
      {"MenuSelect|Convert_To_Shape", kOff, kOff, kOn, kOff},
      {"MenuSelect|Float", kOff, kOff, kOn, kOff},
      {"MenuOther|Float_Copy", kOff, kOff, kOn, kOff},
      // Applied to the document itself: out of use while a layer is current.
      {"MenuCanvas|Canvas_Size", kOff, kOn, kOn, kOff},
      {"MenuCanvas|Make_Mosaic", kOff, kOn, kOn, kOff},
      {"MenuCanvas|Make_Tesselation", kOff, kOn, kOn, kOff},
      {"MenuEsoterica|Custom_Tile", kOff, kOn, kOn, kOn},
      {"MenuEsoterica|Maze", kOff, kOn, kOn, kOn},
      {"MenuFile|Get_Info", kOff, kOn, kOn, kOn},
      // Nothing unsaved, no file, no movie, no layer, no transformation waiting.
      {"MenuFile|Revert", kOff, kOff, kOff, kOff},
      {"MenuMovie|Add_Frames", kOff, kOff, kOff, kOff},
      {"MenuMovie|Clear_New_Frames", kOff, kOff, kOff, kOff},
      {"MenuLayers|Move_to_Top", kOff, kOff, kOff, kOn},
      {"MenuSelect|Select_Layer_Content", kOff, kOff, kOff, kOn},
      {"MenuSelect|Select_Group_Content", kOff, kOff, kOff, kOff},
      {"MenuOrientation|Commit", kOff, kOff, kOff, kOff},
      {"MenuObjects|Align", kOff, kOff, kOff, kOff},
      {"MenuOther|CreateReference", kOff, kOff, kOff, kOn},
      // Its cells are the children of a current group: an image layer alone gives none.
      {"MenuOther|Make_Nozzle_From_Group", kOff, kOff, kOff, kOff},
      // Without a current layer no mask exists to act on; an image layer can take a new one.
      {"MenuLayers|Apply_Layer_Mask", kOff, kOff, kOff, kOff},
      {"MenuLayers|Create_Layer_Mask", kOff, kOff, kOff, kOn},
      // Without a layer only a selection makes Clear apply; a layer alone is cleared as a layer.
      {"MenuEdit|Clear", kOff, kOff, kOn, kOff},
      // No plug-in is current in any of these worlds.
      {"MenuUnknown|InvokeCurrentPlugin", kOff, kOff, kOff, kOff},
      // A fresh document: nothing unsaved, nothing to undo, nothing on the clipboard; adding the
      // layer changed its document.
      {"MenuFile|Save", kOff, kOff, kOff, kOn},
      {"MenuFile|Iterative_Save", kOff, kOff, kOff, kOn},
      {"MenuFile|Save_As", kOff, kOn, kOn, kOn},
      {"MenuFile|Print", kOff, kOn, kOn, kOn},
      {"MenuEdit|Undo", kOff, kOff, kOff, kOff},
      {"MenuEdit|Redo", kOff, kOff, kOff, kOff},
      {"MenuEdit|Fade", kOff, kOff, kOff, kOff},
      // Cut needs a selection or a layer that is not alone without one; Copy takes either.
      {"MenuEdit|Cut", kOff, kOff, kOn, kOff},
      {"MenuEdit|Copy", kOff, kOff, kOn, kOn},
      {"MenuEdit|Copy_Merged", kOff, kOff, kOn, kOn},
      // Layer commands: the document's layers, the current one and whether it is alone.
      {"MenuLayers|Layer_Attributes", kOff, kOff, kOff, kOn},
      {"MenuLayers|Drop_All", kOff, kOff, kOff, kOn},
      {"MenuOther|Select_All_Layers", kOff, kOff, kOff, kOn},
      {"MenuEffects|Fill", kOff, kOn, kOn, kOn},
      {"MenuSelect|Reselect", kOff, kOff, kOff, kOff},
      // No document window: no overlay to take the keys.
      {"MenuPreferences|Customize_Keys", kOn, kOn, kOn, kOn},
      // No script is open in the scripts palette: it can open one and do nothing else.
      {"MenuScriptsPal|Open_Script", kOn, kOn, kOn, kOn},
      {"MenuScriptsPal|Close_Script", kOff, kOff, kOff, kOff},
      {"MenuScriptsPal|Paste", kOff, kOff, kOff, kOff},
      // The shape commands that ask for an answer of exactly 1 are out of use without shapes,
      // and without a document too.
      {"MenuShapes|Blend", kOff, kOff, kOff, kOff},
      {"MenuShapes|Make_Compound", kOff, kOff, kOff, kOff},
      {"MenuShapes|Duplicate", kOff, kOff, kOff, kOff},
      // A current layer and no transform tool; deleting also wants it unlocked and not an open group.
      {"MenuLayers|Deselect", kOff, kOff, kOff, kOn},
      {"MenuLayers|Duplicate_Layer", kOff, kOff, kOff, kOn},
      {"MenuLayers|Delete_Layer", kOff, kOff, kOff, kOn},
      // Collapsing wants two layers or a group.
      {"MenuLayers|Collapse", kOff, kOff, kOff, kOff},
      {"MenuCanvas|Resize", kOff, kOn, kOn, kOn},
      {"MenuSelect|Invert", kOff, kOff, kOn, kOff},
      // Stroking traces the selection's mask, so it needs no path; reshaping the outline does.
      {"MenuSelect|Stroke_Selection", kOff, kOff, kOn, kOff},
      {"MenuModify|Widen", kOff, kOff, kOff, kOff},
      {"MenuSelect|Load_Selection", kOff, kOff, kOff, kOn},
  };
  return table;
}

class UpdateProcedureStates : public ::testing::Test {
 protected:
  static constexpr int16_t kMenuId = 3901;

  void SetUp() override {
    tbx_init_menus();
    static const unsigned char kTitle[] = "\x04Test";
    menu_ = tbx_create_menu(kMenuId, kTitle);
    tbx_append_menu_item(menu_, reinterpret_cast<const unsigned char*>("\x04item"));
    tbx_install_menu(menu_, -1);
    previous_canvas_ = current_canvas;
  }
  void TearDown() override {
    current_canvas = previous_canvas_;
    tbx_uninstall_menu(kMenuId);
    tbx_free_menu(menu_);
  }

  void enter(World world) {
    document_ = std::make_unique<canvas>();
    document_->is_canvas = 1;
    if (world == World::DocumentWithSelection) {
      document_->selection_active = 1;
      document_->has_sel_rect = 1;  // a plain rectangle
    }
    if (world == World::DocumentWithLayer) {
      auto* image = new layer;
      document_->append_child(image);
      document_->set_current_layer(image);
    }
    current_canvas = world == World::NoDocument ? nullptr : document_.get();
  }

  // The item's state after its procedure ran from a state that differs from the expected one,
  // so an item the procedure leaves alone is caught.
  ItemState read(const char* command, ItemState expected) {
    static std::map<std::string, std::unique_ptr<ItemData>> records;
    auto& data = records[command];
    if (!data) data = std::make_unique<ItemData>(ItemData{command, ""});
    if (expected.enabled)
      tbx_disable_menu_item(menu_, 1);
    else
      tbx_enable_menu_item(menu_, 1);
    tbx_check_menu_item(menu_, 1, !expected.checked);
    MenuItemUpdateRecord record;
    record.menu_id = kMenuId;
    record.item = 1;
    record.item_data = data.get();
    update_menu_item_by_command(&record);
    return {tbx_menu_item_enabled(menu_, 1), tbx_get_menu_item_mark(menu_, 1) == kTbxCheckMark};
  }

  std::wstring text() const {
    wchar_t buffer[64] = {};
    GetUnicodeMenuString(kMenuId, 1, buffer, 64, 0);
    return buffer;
  }

  TbxMenuHandle menu_ = nullptr;
  canvas* previous_canvas_ = nullptr;
  std::unique_ptr<canvas> document_;
};

TEST_F(UpdateProcedureStates, EachItemTakesItsRulesStateInEachWorld) {
  for (World world : {World::NoDocument, World::Document, World::DocumentWithSelection, World::DocumentWithLayer}) {
    enter(world);
    for (const Row& row : rows()) {
      ASSERT_NE(program_command_table().find_name(row.command), nullptr) << row.command;
      const ItemState expected = world == World::NoDocument ? row.no_document
                                 : world == World::Document ? row.document
                                 : world == World::DocumentWithSelection ? row.with_selection
                                                                         : row.with_layer;
      const ItemState got = read(row.command, expected);
      EXPECT_EQ(got.enabled, expected.enabled) << row.command << " in world " << static_cast<int>(world);
      if (std::string(row.command) != "MenuMovie|Clear_New_Frames") {
        EXPECT_EQ(got.checked, !expected.checked) << row.command << " keeps its mark";
      }
    }
    current_canvas = previous_canvas_;
  }
}

// The lasso and wand tools leave a pixel mask and no path (the oval tool makes a path): the outline
// can be stroked but not widened, contracted, bordered or smoothed, which work on paths.
TEST_F(UpdateProcedureStates, AMaskSelectionCanBeStrokedButNotReshaped) {
  enter(World::Document);
  document_->selection_active = 1;
  document_->selection_state.mask_selection = 1;
  EXPECT_TRUE(read("MenuSelect|Stroke_Selection", kOn).enabled);
  for (const char* reshaping : {"MenuModify|Widen", "MenuModify|Contract", "MenuModify|Border", "MenuModify|Smooth"})
    EXPECT_FALSE(read(reshaping, kOff).enabled) << reshaping;
  // With the mask gone there is nothing left to stroke.
  document_->selection_state.mask_selection = 0;
  document_->selection_active = 0;
  EXPECT_FALSE(read("MenuSelect|Stroke_Selection", kOff).enabled);
}

// A custom-palette button or command-bar control attached through the condition map greys out
// exactly when the command's menu item does.
class LastStateControl : public palette_obj {
 public:
  void SetEnabled(bool enabled, bool) override { this->enabled = enabled; }
  bool enabled = false;
};

TEST_F(UpdateProcedureStates, ControlsAttachedThroughTheMapFollowTheMenuItem) {
  struct Command {
    const char* text;  // the name a palette control carries
    const char* command;
  };
  const Command kCommands[] = {{"Stroke Selection", "MenuSelect|Stroke_Selection"},
                               {"Select Layer Content", "MenuSelect|Select_Layer_Content"}};
  enum class Extra { None, MaskSelection, GroupSelected };
  struct Case {
    const char* what;
    World world;
    Extra extra;
  };
  const Case kCases[] = {
      {"no document", World::NoDocument, Extra::None},
      {"a document alone", World::Document, Extra::None},
      {"a rectangle selection", World::DocumentWithSelection, Extra::None},
      {"a mask selection without a path", World::Document, Extra::MaskSelection},
      {"an image layer current", World::DocumentWithLayer, Extra::None},
      {"a group current and selected", World::Document, Extra::GroupSelected},
  };
  for (const Command& command : kCommands) {
    LastStateControl control;
    const unsigned char* name = nullptr;
    std::string pascal(1, static_cast<char>(std::strlen(command.text)));
    pascal += command.text;
    name = reinterpret_cast<const unsigned char*>(pascal.c_str());
    apply_command_condition_map(kConditionMapAttach, nullptr, 0, &control, name, nullptr);
    for (const Case& c : kCases) {
      enter(c.world);
      if (c.extra == Extra::MaskSelection) {
        document_->selection_active = 1;
        document_->selection_state.mask_selection = 1;
      }
      if (c.extra == Extra::GroupSelected) {
        auto* group = new cruiser_group;
        group->kind = kind_group;
        group->append_child(new layer);
        group->selected = 1;
        document_->append_child(group);
        document_->set_current_layer(group);
      }
      update_all_menu_conditions();
      const bool item = read(command.command, {!control.enabled, false}).enabled;
      EXPECT_EQ(control.enabled, item) << command.text << " with " << c.what;
    }
    apply_command_condition_map(kConditionMapDetach, nullptr, 0, &control, name, nullptr);
    current_canvas = previous_canvas_;
  }
}

// Make Nozzle From Group takes the current group's layers as its cells: the item is in use while
// a group is current and selected, and out of use again once an image layer is current instead.
TEST_F(UpdateProcedureStates, MakeNozzleFromGroupIsInUseWhileAGroupIsCurrent) {
  constexpr const char* kCommand = "MenuOther|Make_Nozzle_From_Group";
  enter(World::Document);
  auto* group = new cruiser_group;
  group->kind = kind_group;
  group->append_child(new layer);
  group->append_child(new layer);
  group->selected = 1;
  document_->append_child(group);
  document_->set_current_layer(group);
  EXPECT_TRUE(read(kCommand, kOn).enabled);

  auto* image = new layer;
  image->selected = 1;
  group->selected = 0;
  document_->append_child(image);
  document_->set_current_layer(image);
  EXPECT_FALSE(read(kCommand, kOff).enabled);
}

// Invoke Current Plugin runs the plug-in of the current dynamic layer again: in use while that
// plug-in is in the plug-in list, the layer is unlocked and no group is selected.
TEST_F(UpdateProcedureStates, InvokeCurrentPluginIsInUseWithACurrentDynamicLayer) {
  struct Case {
    const char* what;
    bool listed;          // the layer's plug-in is in the plug-in list
    bool locked;          // the layer is locked
    bool group_selected;  // a group is selected beside the layer
    bool enabled;
  };
  const Case kCases[] = {
      {"a current dynamic layer of a listed plug-in", true, false, false, true},
      {"its plug-in not in the list", false, false, false, false},
      {"the layer locked", true, true, false, false},
      {"a group selected beside it", true, false, true, false},
  };
  PluginEntry lens;
  lens.title = L"Liquid Lens";
  lens.menu_flag = 1;
  PluginItemList& list = plugin_list();
  const PluginItemList saved = list;
  for (const Case& c : kCases) {
    list = c.listed ? PluginItemList{&lens, &lens, 1} : PluginItemList{};
    enter(World::Document);
    auto* dynamic = new cruiser_plugin;
    dynamic->kind = kind_dynamic_layer;
    dynamic->plugin = &lens;
    dynamic->selected = 1;
    if (c.locked) dynamic->flags |= kItemLocked;
    document_->append_child(dynamic);
    if (c.group_selected) {
      auto* group = new cruiser_group;
      group->kind = kind_group;
      group->append_child(new layer);
      group->selected = 1;
      document_->append_child(group);
    }
    document_->set_current_layer(dynamic);
    const ItemState expected = c.enabled ? kOn : kOff;
    EXPECT_EQ(read("MenuUnknown|InvokeCurrentPlugin", expected).enabled, c.enabled) << c.what;
    current_canvas = previous_canvas_;
  }
  list = saved;
}

// A clear-new-frames option that does not apply (no current movie) leaves the mark alone.
TEST_F(UpdateProcedureStates, ClearNewFramesKeepsItsMarkWithoutACurrentMovie) {
  enter(World::Document);
  for (bool mark : {true, false}) {
    tbx_check_menu_item(menu_, 1, mark);
    ItemData data{"MenuMovie|Clear_New_Frames", ""};
    MenuItemUpdateRecord record;
    record.menu_id = kMenuId;
    record.item = 1;
    record.item_data = &data;
    update_menu_item_by_command(&record);
    EXPECT_EQ(tbx_get_menu_item_mark(menu_, 1) == kTbxCheckMark, mark);
  }
}

// While the menus are out of use the items that decide their enabled state stay disabled.
TEST_F(UpdateProcedureStates, ModalMenusKeepTheRuleItemsDisabled) {
  enter(World::DocumentWithSelection);
  ModalMenusScope modal;
  for (const char* command : {"MenuFile|Clear", "MenuSelect|Feather", "MenuEdit|Clear"})
    EXPECT_FALSE(read(command, kOff).enabled) << command;
}

// Convert to Default Layer: a document whose current layer is not a plain image layer, is not
// locked, and is the only one selected; while the menus are out of use the item stays as it was.
TEST_F(UpdateProcedureStates, ConvertToDefaultLayerNeedsAnUnlockedLayerToConvert) {
  constexpr const char* kCommand = "MenuLayers|Convert_To_Default_Layer";
  enter(World::NoDocument);
  EXPECT_FALSE(read(kCommand, kOff).enabled);
  enter(World::DocumentWithLayer);  // a plain image layer: nothing to convert
  EXPECT_FALSE(read(kCommand, kOff).enabled);
  enter(World::Document);
  auto* text = new layer;
  text->kind = kind_text;
  document_->append_child(text);
  document_->set_current_layer(text);
  EXPECT_TRUE(read(kCommand, kOn).enabled);
  text->flags |= kItemLocked;
  EXPECT_FALSE(read(kCommand, kOff).enabled);
  text->flags &= ~kItemLocked;
  {
    ModalMenusScope modal;
    tbx_disable_menu_item(menu_, 1);
    MenuItemUpdateRecord record;
    ItemData data{kCommand, ""};
    record.menu_id = kMenuId;
    record.item = 1;
    record.item_data = &data;
    update_menu_item_by_command(&record);
    EXPECT_FALSE(tbx_menu_item_enabled(menu_, 1));
  }
  current_canvas = previous_canvas_;
}

// Convert Text to Shapes is dimmed while the text or its shadow has a blur that shapes cannot
// carry, as choosing it then does nothing.
TEST_F(UpdateProcedureStates, ConvertTextToShapesIsDimmedWhileTheTextHasABlurShapesCannotCarry) {
  constexpr const char* kCommand = "MenuLayers|Convert_Text_to_Shapes";
  enter(World::Document);
  text_cruiser* text = create_text_layer(20 * 65536, 40 * 65536, document_.get(), nullptr);
  ASSERT_NE(text, nullptr);
  document_->append_child(text);
  document_->set_current_layer(text);
  TextRecord& r = *text->text_record;
  r.insert_character('A', false);
  EXPECT_TRUE(read(kCommand, kOff).enabled);
  r.blur = 3.0f;
  EXPECT_FALSE(read(kCommand, kOn).enabled);
  r.blur_method = 2;
  EXPECT_TRUE(read(kCommand, kOff).enabled);
  r.shadow_method = 1;
  r.shadow_blur = 2.0f;
  EXPECT_FALSE(read(kCommand, kOn).enabled);
  r.shadow_method = 0;
  EXPECT_TRUE(read(kCommand, kOff).enabled);
  current_canvas = previous_canvas_;
}

std::wstring general(const wchar_t* key) { return StringTable::Instance()->Lookup(L"General", key); }

// The layout items need a document, stay usable while the menus are out of use and say what
// choosing them will do.
TEST_F(UpdateProcedureStates, TheLayoutItemsFollowTheDocumentAndTheirGrids) {
  struct Case {
    const char* command;
    void (*show)(bool);
    const wchar_t* hide;
    const wchar_t* show_text;
  };
  GridCommandsState& grids = grid_commands_state();
  const GridCommandsState saved = grids;
  for (const Case& c : {Case{"MenuCompositionLayouts|SHLayout_Grid", enable_layout_grid,
                             L"Hide Layout Grid", L"Show Layout Grid"},
                        Case{"MenuCompositionLayouts|SHDivProp", enable_golden_section, L"Hide Divine Proportion",
                             L"Show Divine Proportion"}}) {
    enter(World::NoDocument);
    c.show(true);  // the default record: no document shows it
    EXPECT_FALSE(read(c.command, kOff).enabled) << c.command;
    EXPECT_EQ(text(), general(c.show_text)) << c.command;
    c.show(false);
    enter(World::Document);
    c.show(true);
    EXPECT_TRUE(read(c.command, kOn).enabled) << c.command;
    EXPECT_EQ(text(), general(c.hide)) << c.command;
    c.show(false);
    {
      ModalMenusScope modal;
      EXPECT_TRUE(read(c.command, kOn).enabled) << c.command;
    }
    EXPECT_EQ(text(), general(c.show_text)) << c.command;
  }
  grids = saved;
  read("MenuWindow|ShowHide_Brush_Creator", kOn);
  EXPECT_EQ(text(), general(L"Show Brush Creator"));
}

// The proofing switch needs a document, is checked while that document is proofed and stays usable
// while the menus are out of use.
TEST_F(UpdateProcedureStates, TheProofingSwitchFollowsTheDocumentsProofing) {
  const char* const command = "MenuCanvas|CM_ColorProofingToggle";
  enter(World::NoDocument);
  EXPECT_FALSE(read(command, kOff).enabled);
  EXPECT_FALSE(read(command, kOff).checked);
  enter(World::Document);
  EXPECT_TRUE(read(command, kOn).enabled);
  EXPECT_FALSE(read(command, kOn).checked);
  toggle_color_proofing(document_.get());
  ItemState on{true, true};
  {
    ModalMenusScope modal;
    const ItemState got = read(command, on);
    EXPECT_TRUE(got.enabled);
    EXPECT_TRUE(got.checked);
  }
  toggle_color_proofing(document_.get());
  EXPECT_FALSE(color_proofing_on(document_.get()));
}

// The Tracker's view items are checked by its list's view; without a list the list view counts.
TEST_F(UpdateProcedureStates, TheTrackerViewItemsFollowTheListsView) {
  struct Case {
    const char* command;
    int16_t view;
  };
  const Case kCases[] = {{"MenuSelectionsPal|List_Tracker", 1},
                         {"MenuSelectionsPal|Thumbnails_Tracker", 2},
                         {"MenuTrackerPal|Stroke", 3}};
  enter(World::Document);
  for (const Case& c : kCases) EXPECT_EQ(read(c.command, {true, c.view == 1}).checked, c.view == 1) << c.command;
  BLTrackerBuddy list("", nullptr);
  BLTrackerBuddy** slot = tracker_buddy_slot("main");
  BLTrackerBuddy* before = *slot;
  *slot = &list;
  for (int16_t view : {1, 2, 3}) {
    set_tracker_view_mode(view);
    for (const Case& c : kCases)
      EXPECT_EQ(read(c.command, {true, c.view == view}).checked, c.view == view) << c.command << " in view " << view;
  }
  set_tracker_view_mode(1);
  *slot = before;
}

// The two display items name the view a choice would switch to: the Colors palette's by its
// display mode, the Color Set palette's by whether the colour sliders show HSV.
TEST_F(UpdateProcedureStates, TheDisplayItemsNameTheOtherColourView) {
  enter(World::NoDocument);
  ColorCommandsState& colours = color_commands_state();
  const ColorCommandsState saved = colours;
  struct Case {
    int16_t mode;
    uint8_t hsv;
    const wchar_t* colors_text;
    const wchar_t* color_set_text;
  };
  for (const Case& c : {Case{0, 0, L"Display as RGB", L"Display as HSV"}, Case{1, 1, L"Display as HSV", L"Display as RGB"},
                        Case{2, 0, L"Display as HSV", L"Display as HSV"}}) {
    colours.colors_display_mode = c.mode;
    colours.color_info_hsv = c.hsv;
    read("MenuColorsPal|Display_as_HSV", {true, false});
    EXPECT_EQ(text(), general(c.colors_text)) << c.mode;
    read("MenuColorSetPal|Display_as_RGB", {true, false});
    EXPECT_EQ(text(), general(c.color_set_text)) << int(c.hsv);
  }
  colours = saved;
}

// Each thumbnail item is checked by its own list's size: the mask items by the channels list's.
TEST_F(UpdateProcedureStates, TheThumbnailItemsFollowTheSizeOfTheirOwnList) {
  enter(World::Document);
  CThumbListSettings& settings = thumb_list_settings();
  const int16_t layer = static_cast<int16_t>(settings.LayerSizeIndex()), mask = static_cast<int16_t>(settings.MaskSizeIndex());
  settings.SetLayerSizeIndex(3);
  settings.SetMaskSizeIndex(0);
  const struct {
    const char* command;
    bool checked;
  } kCases[] = {{"MenuLayers|Large_Thumbnail_Layer", true}, {"MenuLayers|No_Thumbnail_Layer", false},
                {"MenuLayers|No_Thumbnail_Mask", true},     {"MenuLayers|Large_Thumbnail_Mask", false}};
  for (const auto& c : kCases) EXPECT_EQ(read(c.command, {true, !c.checked}).checked, c.checked) << c.command;
  settings.SetLayerSizeIndex(layer);
  settings.SetMaskSizeIndex(mask);
}

// The Colors palette's size items are check marks only, so they follow the size while the menus
// are out of use as well.
TEST_F(UpdateProcedureStates, TheColorsSizeItemsAreCheckedByThePalettesSize) {
  enter(World::NoDocument);
  ColorCommandsState& colours = color_commands_state();
  const int16_t saved = colours.colors_palette_size;
  for (int16_t size : {0, 1, 2}) {
    colours.colors_palette_size = size;
    ModalMenusScope modal;
    EXPECT_EQ(read("MenuColorsPal|Small_Colors", {false, size == 1}).checked, size == 1) << size;
    EXPECT_EQ(read("MenuColorsPal|Standard_Colors", {false, size == 0}).checked, size == 0) << size;
  }
  colours.colors_palette_size = saved;
}

// The Quick Guide item takes its wording from the palette's state and leaves its mark alone;
// while no palette stands behind it, it keeps the text it had instead of going blank.
TEST_F(UpdateProcedureStates, TheQuickGuideItemTakesThePalettesTextAndKeepsItsMark) {
  enter(World::NoDocument);
  std::wstring expected;
  palette_menu_state(164, expected);
  SetMenuItemTextUnicode(menu_, 1, L"Quick Guide");
  EXPECT_FALSE(read("MenuWindow|ShowHide_Quick_Guide", {true, true}).checked);
  EXPECT_EQ(text(), expected.empty() ? L"Quick Guide" : expected);
}

// Without a Strokes menu holding a saved stroke there is nothing to delete.
TEST_F(UpdateProcedureStates, DeleteStrokeNeedsASavedStroke) {
  enter(World::Document);
  EXPECT_FALSE(read("MenuUnknown|DeleteStroke", kOff).enabled);
}

// The Lock item names what choosing it does to the current layer, and without a current layer
// it is out of use with its last wording.
TEST_F(UpdateProcedureStates, TheLockItemNamesWhatChoosingItDoes) {
  constexpr const char* kCommand = "MenuLayers|Lock";
  enter(World::DocumentWithLayer);
  cruiser* layer = document_->current_layer;
  layer->flags |= kItemLocked;
  EXPECT_TRUE(read(kCommand, kOn).enabled);
  EXPECT_EQ(text(), general(L"Unlock"));
  layer->flags &= ~kItemLocked;
  EXPECT_TRUE(read(kCommand, kOn).enabled);
  EXPECT_EQ(text(), general(L"Lock"));
  layer->flags |= kItemLocked;
  {
    ModalMenusScope modal;  // out of use: the wording stays
    EXPECT_FALSE(read(kCommand, kOff).enabled);
    EXPECT_EQ(text(), general(L"Lock"));
  }
  enter(World::Document);
  EXPECT_FALSE(read(kCommand, kOff).enabled);
  EXPECT_EQ(text(), general(L"Lock"));
  current_canvas = previous_canvas_;
}

// The sketch pad item names what choosing it does and is offered whether or not a layout element
// follows the sketch pad's shown state: choosing it flips that state, which the preferences keep.
TEST_F(UpdateProcedureStates, TheSketchPadItemIsOfferedAndNamesWhatChoosingItDoes) {
  enter(World::Document);
  auto* source = PaletteVisibilitySources::Instance().Source(Vantyr::Brisal::Framework::kSketchPadPalette);
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->AttachedListeners().empty());
  const bool shown = source->GetValue();
  EXPECT_TRUE(read("MenuWindow|ShowHide_Sketch_Pad", kOn).enabled);
  EXPECT_EQ(text(), general(shown ? L"Hide Sketch Pad" : L"Show Sketch Pad"));
  window_show_hide_sketch_pad_command(nullptr);
  EXPECT_EQ(source->GetValue(), !shown);
  EXPECT_TRUE(read("MenuWindow|ShowHide_Sketch_Pad", kOn).enabled);
  EXPECT_EQ(text(), general(shown ? L"Show Sketch Pad" : L"Hide Sketch Pad"));
  window_show_hide_sketch_pad_command(nullptr);
  EXPECT_EQ(source->GetValue(), shown);
  enter(World::NoDocument);
  EXPECT_TRUE(read("MenuWindow|ShowHide_Sketch_Pad", kOn).enabled);
  current_canvas = previous_canvas_;
}

}  // namespace

// The paste items ask their conditions whether the clipboard holds anything, and then whether it
// holds something they can paste: Paste into New Image takes only a picture of the program's own
// clipboard, and into a text being edited only text is pasted. An item that would do nothing when
// chosen is dimmed.
TEST_F(UpdateProcedureStates, ThePasteItemsAreDimmedWhenTheClipboardHoldsNothingTheyCanPaste) {
  enum class Holds { Nothing, Picture, Group, TextOnly, PictureAndText };
  struct Case {
    const char* what;
    Holds holds;
    bool editing_text;
    bool paste, paste_in_place, paste_in_new_image;
  } cases[] = {
      {"an empty clipboard", Holds::Nothing, false, false, false, false},
      {"a picture", Holds::Picture, false, true, true, true},
      {"a group", Holds::Group, false, true, true, false},
      {"another program's text", Holds::TextOnly, false, true, true, false},
      {"a picture while a text is edited", Holds::Picture, true, false, true, false},
      {"a picture and text while a text is edited", Holds::PictureAndText, true, true, true, false},
  };
  plat::test::Desktop desktop;  // the system clipboard another program's text lies on
  static TbxInitRecord record;  // the layer keeps using it after the test
  record = TbxInitRecord{};
  record.clipboardBridge = clipboard_bridge;
  tbxtest::install_hand_over(&record);
  const uint8_t kept_refused = clipboard_import_refused;
  clipboard_import_refused = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    enter(World::Document);
    tbx_clear_scrap();
    if (c.holds == Holds::TextOnly || c.holds == Holds::PictureAndText) tbx_put_scrap(5, kTbxScrapText, "words");
    tbx_end_clipboard_access();
    set_private_clipboard(nullptr);
    if (c.holds == Holds::Picture || c.holds == Holds::PictureAndText) set_private_clipboard(create_layer(2, 3, 0x00123456));
    if (c.holds == Holds::Group) {
      auto* group = new cruiser_group;
      group->kind = kind_group;
      group->append_child(create_layer(2, 3, 0x00123456));
      set_private_clipboard(group);
    }
    std::optional<testkit::ScopedTool<testkit::RecordingTool>> text_tool;
    if (c.editing_text) {
      auto* text = new layer;
      text->kind = kind_text;
      text->selected = 1;
      document_->append_child(text);
      document_->set_current_layer(text);
      text_tool.emplace(Vantyr::Brisal::Tools::kTextTool);
    }
    EXPECT_EQ(read("MenuEdit|Paste", c.paste ? kOn : kOff).enabled, c.paste);
    EXPECT_EQ(read("MenuEdit|Paste_In_Place", c.paste_in_place ? kOn : kOff).enabled, c.paste_in_place);
    EXPECT_EQ(read("MenuEdit|Paste_In_New_Image", c.paste_in_new_image ? kOn : kOff).enabled, c.paste_in_new_image);
  }
  set_private_clipboard(nullptr);
  tbx_clear_scrap();
  tbx_end_clipboard_access();
  clipboard_import_refused = kept_refused;
  current_canvas = previous_canvas_;
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/preferences.h"
#include "app/frame/app_services.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "app/frame/main_window_handlers.h"
#include "app/frame/menu_bars.h"
#include "app/frame/run_loop.h"
#include "program_strings.h"
#include "QZCharset.h"
#include "app/frame/startup.h"
#include "app/frame/winmain.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/ui_texts.h"
#include "branded_resources.h"
#include "branding/welcome_window.h"
#include "brushes/brush_palette_menu.h"
#include "commands/CommandBarManager.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "content/workspace_manager.h"
#include "desktop.h"
#include "document/tree/canvas.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_globals.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/ItemFactory.h"
#include "Framework/Object.h"
#include "kernel_files.h"
#include "paint/paint_automation.h"
#include "palettes/CThumbListSettings.h"
#include "palettes/palette_help_tags.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_list.h"
#include "plugins/plugin_host.h"
#include "program_alerts.h"
#include "scoped_tool.h"
#include "scripts/script_registry.h"
#include "scripts/script_text.h"
#include "scripts/session_script.h"
#include "selection/private_clipboard.h"
#include "tbx_event.h"
#include "tbx_file_sandbox.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "tbx_scrap.h"
#include "tbx_window.h"
#include "TbxInitRecord.h"
#include "TbxMenuRecord.h"
#include "TbxWindowRecord.h"
#include "tile_engine_run.h"
#include "win32_help.h"
#include "kernel_paths.h"
#include "user_answers.h"
#include "user_dragdrop.h"
#include "win32_user.h"
#include "windows/BrslWinEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/BrslEditArea.h"

namespace {

std::vector<std::string> g_calls;

uint32_t fourcc(const char* s) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24 | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8 | static_cast<uint8_t>(s[3]);
}

// The shell's resources open and the menu state cleared.
class FrameServices : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = TbxInitRecord{};
    tbxtest::install_hand_over(&record_);
    folder_ = tbxtest::test_folder("frame-");
    ref_ = tbxtest::open_resource_file_copy_in(folder_, "shell.rsr", BRISAL_APP_DIALOG_FIXTURE, 1);
    ASSERT_GE(ref_, 0);
    tbx_init_menus();
    g_calls.clear();
    menu_state_flags() = MenuStateFlags{};
    main_menus_disabled() = false;
    clear_menu_item_refs();
    reset_command_line_document();
  }
  void TearDown() override {
    // The menus the bars loaded go as at quit, before the plug-ins that added to them.
    release_menu_bars();
    // The bars and items a test describes are its own: the next test reads the description it
    // gives, or none.
    command_bar_manager().Clear();
    reset_plugin_host();
    menu_state_flags() = MenuStateFlags{};
    if (ref_ >= 0) tbx_close_resource_file(ref_);
    run_loop_flags() = RunLoopFlags{};
    clear_menu_item_refs();
    for (TbxMenuHandle menu : made_menus_) tbx_free_menu(menu);
    delete_workspace_manager();
  }
  // A menu as the menu definition files make it, freed after the test.
  TbxMenuHandle made_menu(int16_t id, const unsigned char* title) {
    made_menus_.push_back(tbx_create_menu(id, title));
    return made_menus_.back();
  }
  plat::test::Desktop desktop_;
  // The layer goes on using the record after the test, so it outlives the fixture.
  static inline TbxInitRecord record_;
  std::string folder_;
  int16_t ref_ = -1;
  std::vector<TbxMenuHandle> made_menus_;
};

std::vector<int16_t> table_ids() {
  std::vector<int16_t> ids;
  for (int i = 0; i < kMenuTableSize && menu_table()[i].menu_id != -1; ++i) ids.push_back(menu_table()[i].menu_id);
  return ids;
}

TEST_F(FrameServices, MenuBarsLoadEveryNumberedMenuInOrderAndInstallTheHierarchicalOnes) {
  build_menu_bars();
  std::vector<int16_t> expected(kBarMenuIds, kBarMenuIds + kBarMenuCount);
  expected.insert(expected.end(), kHierarchicalMenuIds, kHierarchicalMenuIds + kHierarchicalMenuCount);
  expected.insert(expected.end(), kLateMenuIds, kLateMenuIds + kLateMenuCount);
  EXPECT_EQ(table_ids(), expected);
  for (int16_t id : kHierarchicalMenuIds) EXPECT_NE(tbx_find_menu(id), nullptr) << id;
  EXPECT_EQ(tbx_find_menu(24), nullptr);  // loaded, not in the menu list
  EXPECT_EQ(find_menu_slot(9)->item_count, 34);  // the tools, one item each
  // 208 is the underpainting colour schemes: no scheme, a separator, the six built-in schemes.
  EXPECT_EQ(find_menu_slot(208)->item_count, 8);
  unsigned char text[256] = {};
  tbx_get_menu_item_text(find_menu_slot(208)->menu, 1, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "None");
  // Without command bars no menu holds the named items.
  EXPECT_EQ(menu_bar_globals().fileMenu, nullptr);
  EXPECT_EQ(menu_bar_globals().menusExist, 1);
  EXPECT_EQ(menu_bar_globals().window_menu_first_document_item, 2);
  EXPECT_EQ(menu_bar_globals().firstAddedArrangeItem, 1);
}

// A bar whose items are plain commands.
CommandBarData* command_bar(const std::string& name, int items) {
  auto* bar = new CommandBarData{name, {}};
  for (int i = 0; i < items; ++i) bar->items.push_back(name + "|" + std::to_string(i));
  return bar;
}

// The brush library readies the brush palette's menu, when the bars made one, as a pop-up.
TEST_F(FrameServices, TheBrushPalettesMenuIsInstalledAmongThePopUpsWhenTheBarsMadeIt) {
  fill_brush_palette_menu();  // no such menu yet: nothing
  EXPECT_EQ(tbx_find_menu(1504), nullptr);
  static const unsigned char kBrushes[] = "\x07" "Brushes";
  TbxMenuHandle menu = made_menu(1504, kBrushes);
  set_menu_item_ref_menu(kBrushPaletteMenuName, menu);
  EXPECT_EQ(tbx_find_menu(1504), nullptr);
  fill_brush_palette_menu();
  EXPECT_EQ(tbx_find_menu(1504), menu);
}

TEST_F(FrameServices, MenuBarsRunTheCommandBarStepsInOrderAndKeepTheNamedMenus) {
  // The description: the main bar's File and Window menus, the palettes' Arrange menu and the
  // brush creator's File menu, whose first command has a shortcut in each table.
  register_command_bar(new CommandBarData{"MainBrisalMenuBar", {"MenuFile|File", "MenuWindow|Window"}});
  register_command_bar(new CommandBarData{"PaletteMenus", {"MenuWindow|Arrange_Palettes"}});
  register_command_bar(new CommandBarData{"BrushCreatorMenuBar", {"MenuCreator|File"}});
  register_command_bar(command_bar("FileBar", 5));
  register_command_bar(command_bar("WindowBar", 5));
  register_command_bar(command_bar("ArrangeBar", 4));
  register_command_bar(command_bar("CreatorBar", 2));
  register_item_data(new ItemData{"MenuFile|File", "FileBar"});
  register_item_data(new ItemData{"MenuWindow|Window", "WindowBar"});
  register_item_data(new ItemData{"MenuWindow|Arrange_Palettes", "ArrangeBar"});
  register_item_data(new ItemData{"MenuCreator|File", "CreatorBar"});
  register_item_data(new ItemData{"CreatorBar|0", ""});
  CommandBarManager& bars = command_bar_manager();
  bars.AddShortcutTable("BrushCreatorShortcutKeyTable");
  bars.AddShortcut(kShortcutCommand | 'b', "CreatorBar|0");
  bars.AddShortcutTable("MainShortcutKeyTable");
  bars.AddShortcut(kShortcutCommand | 'm', "CreatorBar|0");
  static const unsigned char kPlugins[] = "\x07" "Dynamic";
  set_menu_item_ref_menu("MenuLayers|Dynamic_Plugins", made_menu(301, kPlugins));
  menu_item_ref_by_name("MenuLayers|Dynamic_Plugins").item = 17;
  // The Workspace submenu with its fixed command, and two workspaces, the second current.
  static const unsigned char kWorkspaceTitle[] = "\x09" "Workspace";
  TbxMenuHandle workspace = made_menu(301, kWorkspaceTitle);
  tbx_append_menu_item(workspace, reinterpret_cast<const unsigned char*>("\x03New"));
  set_menu_item_ref_menu("MenuWorkspace|Workspace", workspace);
  const std::string workspaces = folder_ + "/Workspaces";
  std::filesystem::create_directories(workspaces + "/Painting");
  std::filesystem::create_directories(workspaces + "/Sketching");
  tbxtest::write_file(workspaces + "/Workspace.name", "Sketching\r");
  CWorkspaceManager::Instance()->SetWorkspacesFolder(workspaces);
  // The brush palette's menu, as the menu definition files make it.
  static const unsigned char kBrushes[] = "\x07" "Brushes";
  set_menu_item_ref_menu(kBrushPaletteMenuName, made_menu(1504, kBrushes));
  thumb_list_settings().SetLayerSizeIndex(3);
  build_menu_bars();
  EXPECT_EQ(thumb_list_settings().LayerSizeIndex(), 1);  // the stored sizes were read: none, small
  // The brush library readied its palette's menu among the pop-up menus.
  EXPECT_EQ(tbx_find_menu(1504), menu_item_ref_by_name(kBrushPaletteMenuName).menu);
  EXPECT_EQ(plugin_host_menus().dynamic_layer_menu, menu_item_ref_by_name("MenuLayers|Dynamic_Plugins").menu);
  // The workspace manager took the Workspace submenu and listed the workspaces after its fixed
  // command and a separator.
  CWorkspaceManager* manager = CWorkspaceManager::Instance();
  ASSERT_EQ(manager->WorkspaceMenu(), workspace);
  EXPECT_TRUE(manager->Ready());
  ASSERT_EQ(tbx_count_menu_items(workspace), 4);
  std::vector<std::string> names;
  for (int16_t item = 3; item <= 4; ++item) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(workspace, item, text);
    names.push_back(tbxtest::text_of(text));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Painting", "Sketching"}));
  const int16_t checked = static_cast<int16_t>(manager->FixedItemCount() + manager->CheckedItem());
  unsigned char current[256] = {};
  tbx_get_menu_item_text(workspace, checked, current);
  EXPECT_EQ(tbxtest::text_of(current), "Sketching");
  EXPECT_EQ(tbx_get_menu_item_mark(workspace, checked), kTbxCheckMark);
  MenuBarGlobals& g = menu_bar_globals();
  ASSERT_NE(g.fileMenu, nullptr);
  EXPECT_EQ(file_menu_handle(), g.fileMenu);
  EXPECT_EQ(tbx_count_menu_items(g.fileMenu), 5);
  EXPECT_EQ(g.window_menu_first_document_item, 7);
  ASSERT_NE(g.arrangePalettesMenu, nullptr);
  EXPECT_EQ(g.firstAddedArrangeItem, 5);
  EXPECT_EQ(g.customPaletteMenu, nullptr);
  EXPECT_EQ(g.firstAddedCustomPaletteItem, 2);
  EXPECT_EQ(g.dynamicPluginsItem, 17);
  // The main and palette menus are installed, the brush creator's only built, with the shortcut
  // of its own table; the main table is current again afterwards.
  EXPECT_NE(tbx_find_menu(menu_item_ref_by_name("MenuWindow|Window").menuId), nullptr);
  EXPECT_NE(tbx_find_menu(menu_item_ref_by_name("MenuWindow|Arrange_Palettes").menuId), nullptr);
  TbxMenuHandle creator = menu_item_ref_by_name("MenuCreator|File").menu;
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(tbx_find_menu(menu_item_ref_by_name("MenuCreator|File").menuId), nullptr);
  EXPECT_EQ(tbx_get_menu_item_command(creator, 1), 'B');
  EXPECT_EQ(bars.CurrentShortcutTableName(), "MainShortcutKeyTable");
}

// A registered menu of three disabled items; item 2 carries a command.
class LayerEvents : public FrameServices {
 protected:
  void SetUp() override {
    FrameServices::SetUp();
    ASSERT_EQ(install_layer_event_handler(), 0);
    static const unsigned char kTitle[] = "\x04" "Edit";
    menu_ = tbx_create_menu(401, kTitle);
    for (int i = 0; i < 3; ++i) {
      tbx_append_menu_item(menu_, reinterpret_cast<const unsigned char*>("\x01x"));
      tbx_disable_menu_item(menu_, static_cast<int16_t>(i + 1));
    }
    // The item stands for a command whose update procedure is the default one.
    ItemData* data = find_item_data_by_name("MenuFile|Page_Setup");
    if (!data) {
      data = new ItemData{"MenuFile|Page_Setup", ""};
      register_item_data(data);
    }
    uint32_t tag = item_data_tag(data);
    ASSERT_EQ(tbx_attach_menu_item_data(menu_, 2, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag), 0);
    tbx_install_menu(menu_, -1);  // the update procedures find the menu by its id
    add_menu_to_manager(menu_);
  }
  void TearDown() override {
    FrameServices::TearDown();  // empties the menu table first
    tbx_free_menu(menu_);
  }
  int32_t send_enable() {
    const tbx::EventParameter param{fourcc("----"), fourcc("menu"), &menu_, sizeof menu_};
    return tbx::send_layer_event(kMenuEventClass, kMenuEnableEventKind, &param, 1);
  }
  TbxMenuHandle menu_ = nullptr;
};

TEST_F(LayerEvents, MenuEnablingUpdatesOnlyItemsWithACommandAndLeavesTheRestToTheLayer) {
  EXPECT_EQ(send_enable(), kTbxEventNotHandled);
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 1));
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu_, 2));
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 3));
  // While the main menus are disabled the update procedure disables; the override enables.
  main_menus_disabled() = true;
  send_enable();
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 2));
  menu_state_flags().enableAllOverride = 1;
  send_enable();
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu_, 2));
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 1));
}

// While the add-command dialog waits for a pick, a command that could not run now (Save with no
// document) must still be choosable, so that it can be put on a custom palette.
TEST_F(LayerEvents, MenusOpenedWhileACommandIsPickedForACustomPaletteEnableEveryCommand) {
  main_menus_disabled() = true;  // the update procedure alone would dim the item
  custom_palette_capture_active() = 1;
  send_enable();
  custom_palette_capture_active() = 0;
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu_, 2));
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 1));
}

// A custom palette's item in Window > Custom Palette carries the palette toggle, which the pick
// dims: opening the menu must not offer it again, or a button made of it toggles nothing.
TEST_F(LayerEvents, MenusOpenedWhileACommandIsPickedKeepTheCustomPalettesItemsDim) {
  ItemData* toggle = find_item_data_by_name("MenuWindow|ToggleCustomPalette");
  if (!toggle) {
    toggle = new ItemData{"MenuWindow|ToggleCustomPalette", ""};
    register_item_data(toggle);
  }
  const uint32_t tag = item_data_tag(toggle);
  ASSERT_EQ(tbx_attach_menu_item_data(menu_, 3, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag), 0);
  for (uint8_t* mode : {&custom_palette_capture_active(), &picking_menu_command()}) {
    *mode = 1;
    send_enable();
    *mode = 0;
    EXPECT_TRUE(tbx_is_menu_item_enabled(menu_, 2));
    EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 3));
  }
}

TEST_F(LayerEvents, ALockedMenuStateOrAMalformedMenuParameterChangesNothing) {
  menu_state_flags().locked = 1;
  EXPECT_EQ(send_enable(), kTbxEventNotHandled);
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 2));
  menu_state_flags().locked = 0;
  int32_t short_value = 7;
  const tbx::EventParameter wrong_size{fourcc("----"), fourcc("menu"), &short_value, sizeof short_value};
  EXPECT_EQ(tbx::send_layer_event(kMenuEventClass, kMenuEnableEventKind, &wrong_size, 1), kTbxEventNotHandled);
  EXPECT_FALSE(tbx_is_menu_item_enabled(menu_, 2));
  // No menu parameter at all: the read's status comes back.
  EXPECT_EQ(tbx::send_layer_event(kMenuEventClass, kMenuEnableEventKind, nullptr, 0), kTbxEventParameterNotFound);
}

TEST_F(LayerEvents, TheWheelGoesToTheFrontDocumentWithItsModifiers) {
  uint32_t modifiers = 0x1100;
  ShortPoint where{40, 70};
  int32_t delta = -2;
  const tbx::EventParameter all[] = {{fourcc("kmod"), fourcc("magn"), &modifiers, sizeof modifiers},
                                     {fourcc("mloc"), fourcc("QDpt"), &where, sizeof where},
                                     {fourcc("mwdl"), fourcc("long"), &delta, sizeof delta}};
  // With no document open nothing takes the wheel.
  EXPECT_EQ(tbx::send_layer_event(kMouseEventClass, kMouseWheelEventKind, all, 3), kTbxEventNotHandled);
  canvas doc;
  BrslWinEditArea area(LongRect{}, &doc, nullptr, false);
  set_current_edit_area(&area);
  // The front document's handler takes it. This document has no window for the pointer to be
  // over, so its view stays as it was (the zoom by the wheel over a window: ViewZoomTest).
  EXPECT_EQ(tbx::send_layer_event(kMouseEventClass, kMouseWheelEventKind, all, 3), 0);
  EXPECT_EQ(doc.view.zoom, 0x10000);
  // Without a position it is taken all the same; without a delta or modifiers it is refused.
  const tbx::EventParameter no_position[] = {all[0], all[2]};
  EXPECT_EQ(tbx::send_layer_event(kMouseEventClass, kMouseWheelEventKind, no_position, 2), 0);
  const tbx::EventParameter no_delta[] = {all[0], all[1]};
  EXPECT_EQ(tbx::send_layer_event(kMouseEventClass, kMouseWheelEventKind, no_delta, 2), kTbxEventParameterNotFound);
  const tbx::EventParameter no_modifiers[] = {all[1], all[2]};
  EXPECT_EQ(tbx::send_layer_event(kMouseEventClass, kMouseWheelEventKind, no_modifiers, 2),
            kTbxEventParameterNotFound);
  EXPECT_EQ(doc.view.zoom, 0x10000);
  set_current_edit_area(nullptr);
}

TEST_F(LayerEvents, OtherEventsAreNotTaken) {
  TbxLayerEvent* none = nullptr;
  EXPECT_EQ(layer_event_handler(nullptr, none), kTbxEventNotHandled);
  EXPECT_EQ(tbx::send_layer_event(kMouseEventClass, 11, nullptr, 0), kTbxEventNotHandled);
}

TEST_F(FrameServices, TheCommandLineOpensOnlyItsFirstDocumentAndOnlyOnce) {
  // Neither file holds a document: the open of the first one reports it, and nothing else runs.
  testkit::ProgramAlerts alerts({1, 1, 1});
  ASSERT_TRUE(alerts.open());
  tbxtest::write_file(folder_ + "/first.rif", "not a document");
  tbxtest::write_file(folder_ + "/second.rif", "not a document either");
  std::string line = "\"" + folder_ + "/first.rif\" \"" + folder_ + "/second.rif\"";
  record_.commandLine = line.c_str();
  EXPECT_EQ(open_command_line_document(), 0);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{17});
  EXPECT_EQ(open_command_line_document(), 0);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{17});
  EXPECT_EQ(current_canvas, nullptr);
  record_.commandLine = nullptr;
}

TEST_F(FrameServices, ANonAsciiNameOnTheCommandLineIsTheFileOpened) {
  // The file holds no document: its open reports that, which a name that missed it would not.
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  const std::string path = folder_ + "/Gr\xC3\xBC\xC3\x9F" "e Bild.rif";
  tbxtest::write_file(path, "not a document");
  std::string program = "Brisal", argument = path;
  char* argv[] = {program.data(), argument.data(), nullptr};
  const std::string line = command_line_of_arguments(2, argv);
  EXPECT_EQ(line.front(), '"');
  record_.commandLine = line.c_str();
  EXPECT_EQ(open_command_line_document(), 0);
  EXPECT_EQ(alerts.messages(), std::vector<int16_t>{17});
  record_.commandLine = nullptr;
}

TEST_F(FrameServices, ANameWithLettersTheCodePageLacksIsRefusedInWordsAndNoOtherFileOpens) {
  // The Japanese name reaches the program as "?.rif": the file of that name is another one.
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  tbxtest::write_file(folder_ + "/\xE6\xB8\xAF.rif", "not a document");
  tbxtest::write_file(folder_ + "/?.rif", "not a document");
  std::string program = "Brisal", argument = folder_ + "/\xE6\xB8\xAF.rif";
  char* argv[] = {program.data(), argument.data(), nullptr};
  const std::string line = command_line_of_arguments(2, argv);
  record_.commandLine = line.c_str();
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  EXPECT_EQ(open_command_line_document(), 0);
  record_.commandLine = nullptr;
  EXPECT_TRUE(alerts.messages().empty());  // nothing was opened
  const auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find(L"letters that cannot be used in a file name here"), std::wstring::npos);
  EXPECT_EQ(current_canvas, nullptr);
}

TEST_F(FrameServices, ADroppedFileWhoseNameTheCodePageLacksIsRefusedInWords) {
  testkit::ProgramAlerts alerts({1});
  ASSERT_TRUE(alerts.open());
  tbxtest::write_file(folder_ + "/\xE6\xB8\xAF.rif", "not a document");
  tbxtest::write_file(folder_ + "/?.rif", "not a document");
  HGLOBAL block = plat::make_file_drop_block({plat::wide_from_path(folder_ + "/\xE6\xB8\xAF.rif")}, POINT{5, 5}, false);
  ASSERT_NE(block, nullptr);
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  handle_dropped_files(static_cast<HDROP>(block));
  EXPECT_TRUE(alerts.messages().empty());  // nothing was opened
  const auto shown = plat::message_box_answers().shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find(L"letters that cannot be used in a file name here"), std::wstring::npos);
}

// A file named on the command line, or handed over by a second start, that is not there (moved,
// renamed, mistyped) is told by its path, and the documents beside it still open.
TEST_F(FrameServices, ANamedFileThatIsGoneIsToldByItsPath) {
  testkit::ProgramStrings strings(
      {{"Error Messages", "File could not be opened", "The file %s could not be opened."}});
  ASSERT_TRUE(strings.loaded());
  const std::string gone = folder_ + "/gone.rif";
  tbxtest::write_file(folder_ + "/there.rif", "not a document");
  {
    SCOPED_TRACE("command line");
    // The file that is there holds no document: its open reports that.
    testkit::ProgramAlerts alerts({1});
    ASSERT_TRUE(alerts.open());
    const std::string line = "\"" + gone + "\" \"" + folder_ + "/there.rif\"";
    record_.commandLine = line.c_str();
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    EXPECT_EQ(open_command_line_document(), 0);
    record_.commandLine = nullptr;
    const auto shown = plat::message_box_answers().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, utf8_to_w("The file " + gone + " could not be opened."));
    EXPECT_EQ(alerts.messages(), std::vector<int16_t>{17});
  }
  {
    SCOPED_TRACE("second start");
    testkit::ProgramAlerts alerts;
    HGLOBAL block = plat::make_file_drop_block({plat::wide_from_path(gone)}, POINT{5, 5}, false);
    ASSERT_NE(block, nullptr);
    plat::message_box_answers().clear();
    plat::message_box_answers().push(IDOK);
    handle_dropped_files(static_cast<HDROP>(block));
    const auto shown = plat::message_box_answers().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, utf8_to_w("The file " + gone + " could not be opened."));
    EXPECT_TRUE(alerts.shown().empty());
  }
  plat::message_box_answers().clear();
}

TEST_F(FrameServices, ACommandLineWithoutDocumentsGivesItsCountOfNone) {
  testkit::ProgramAlerts alerts;
  record_.commandLine = "-safe";
  EXPECT_EQ(open_command_line_document(), 0);
  EXPECT_TRUE(alerts.shown().empty());
  record_.commandLine = nullptr;
}

TEST_F(FrameServices, PaletteWindowsOffTheMonitorsAreMovedOntoThemAndOthersLeftAlone) {
  refresh_screen_geometry(get_screen_geometry());
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "FramePaletteTest";
  RegisterClassA(&wc);
  HWND inside = CreateWindowExA(0, "FramePaletteTest", "in", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
  HWND outside = CreateWindowExA(0, "FramePaletteTest", "out", WS_POPUP, 5000, 100, 200, 150, nullptr, nullptr,
                                 nullptr, nullptr);
  // Two open palettes on those windows.
  TbxWindowRecord in_window, out_window;
  in_window.nativeWindow = inside;
  out_window.nativeWindow = outside;
  PaletteRecord in_palette{1, &in_window}, out_palette{2, &out_window};
  palette_list() = {&in_palette, &out_palette};
  reposition_palette_windows(0, 0, 0);
  init_palette_list();
  RECT r{};
  GetWindowRect(inside, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  GetWindowRect(outside, &r);
  const ShortRect& monitor = screen_monitor_rect(get_screen_geometry(), 0);
  EXPECT_EQ(r.right, monitor.right);
  EXPECT_EQ(r.right - r.left, 200);
  EXPECT_EQ(r.top, 100);
  EXPECT_FALSE(IsWindowVisible(outside));  // moved, not shown
  DestroyWindow(inside);
  DestroyWindow(outside);
  UnregisterClassA("FramePaletteTest", nullptr);
}

TEST_F(FrameServices, SuspendAndResumeReachTheirNeighboursInOrder) {
  riptest::TileEngineRun tiles;
  ASSERT_TRUE(tiles.start("frame-clipboard", 64ull << 20));
  record_.clipboardBridge = clipboard_bridge;
  // What Copy left on the private clipboard.
  set_private_clipboard(create_layer(2, 3, 0x00123456));
  ASSERT_EQ(clipboard_export_pending, 1);
  // A palette's help tag, a floating palette window and the front document's window.
  const uint8_t shown = preference_record().palettes_shown;
  preference_record().palettes_shown = 1;
  ShortRect r{100, 100, 120, 200};
  TbxWindowRecord* tag = tbx_new_window(&r, tbxtest::PStr(""), true, kTbxShadowBoxProc, kTbxInFront, false, 0);
  set_help_tag_window(tag);
  init_background_record();
  r = ShortRect{100, 300, 300, 400};
  TbxWindowRecord* palette_window = tbx_new_window(&r, tbxtest::PStr("P"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  WindowHandlerRecord palette;
  set_window_handlers_for_kind(&palette, kWindowKindFloating);
  palette.attach(&palette, palette_window);
  r = ShortRect{100, 500, 300, 800};
  TbxWindowRecord* document = tbx_new_window(&r, tbxtest::PStr("D"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  auto* front = new BrslWinDocWindow(document, nullptr, false);
  set_current_edit_area(front->GetEditArea());
  front->SetHilited(true);
  tbx_hilite_window(palette_window, true);
  automatic_cloning_flag() = 1;
  app_suspend();
  EXPECT_EQ(main_window_state().applicationActive, 0);
  EXPECT_EQ(automatic_cloning_flag(), 0);
  EXPECT_EQ(help_tag_window(), nullptr);  // the tag went
  EXPECT_EQ(palette_window->hilited, 0);  // the palettes look inactive
  EXPECT_EQ(document->hilited, 0);
  // The private clipboard went to the system clipboard as a picture of the layer, once.
  EXPECT_EQ(clipboard_export_pending, 0);
  EXPECT_GT(tbx_get_scrap(nullptr, kTbxScrapPicture, nullptr), 0);
  EXPECT_NE(private_clipboard_layer(), nullptr);
  // Another program copies text: coming back takes the change in, which empties the clipboard.
  tbx_clear_scrap();
  tbx_put_scrap(4, kTbxScrapText, "text");
  tbx_end_clipboard_access();
  app_resume(true);
  EXPECT_EQ(main_window_state().applicationActive, 1);
  EXPECT_EQ(private_clipboard_layer(), nullptr);
  EXPECT_EQ(palette_window->hilited, 1);
  EXPECT_EQ(document->hilited, 1);
  app_resume(false);
  EXPECT_TRUE(g_calls.empty());
  record_.clipboardBridge = nullptr;
  // After the shutdown the switch to the background does nothing.
  g_calls.clear();
  run_loop_flags().shutdownDone = 1;
  app_suspend();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(main_window_state().applicationActive, 1);
  EXPECT_EQ(document->hilited, 1);
  set_current_edit_area(nullptr);
  front->Dispose();
  palette.forget(&palette);
  tbx_dispose_window(palette_window);
  init_background_record();
  preference_record().palettes_shown = shown;
}

int g_updates = 0;

TEST_F(FrameServices, ARedrawNowRunsTheWindowsUpdateProcedureWithAnUpdateEvent) {
  ShortRect bounds{40, 40, 100, 140};
  TbxWindowRecord* window = tbx_new_window(&bounds, reinterpret_cast<const unsigned char*>("\x01w"), true, 0,
                                           kTbxInFront, false, 0);
  ASSERT_NE(window, nullptr);
  init_background_record();  // the list the record joins
  WindowHandlerRecord record;
  set_window_handlers_for_kind(&record, kWindowKindPopup);
  record.attach(&record, window);
  g_updates = 0;
  record.update = [](WindowHandlerRecord*, const TbxEventRecord* event) {
    EXPECT_EQ(event->what, kTbxUpdateEvent);
    ++g_updates;
  };
  redraw_window_now(window);
  EXPECT_EQ(g_updates, 1);
  redraw_window_now(nullptr);
  record.forget(&record);
  tbx_dispose_window(window);
}

TEST_F(FrameServices, TheTabletIsMadeWithThePresentFlagFromTheTabletObject) {
  ASSERT_TRUE(create_tablet());
  EXPECT_FALSE(tablet_present());  // the headless desktop has no tablet
  delete_tablet();
  EXPECT_FALSE(tablet_present());
}

}  // namespace

namespace {


// The folder of the program's built resource files, beside the test program.
std::string program_resources_folder() {
  char exe[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  const std::string path(exe, n);
  return path.substr(0, path.rfind('/') + 1) + "Resources/EN";
}

// The main window procedure over a window of its own class, as the program's main window.
class MainFrameMessages : public FrameServices {
 protected:
  void SetUp() override {
    FrameServices::SetUp();
    WNDCLASSA wc{};
    wc.lpfnWndProc = main_window_proc;
    wc.lpszClassName = "FrameMainTest";
    RegisterClassA(&wc);
    HostGlobals& host = host_globals();
    saved_flags_ = host.layerOptionFlags;
    host.layerOptionFlags = 0;  // no MDI client: the plain default procedure
    window_ = CreateWindowExA(0, "FrameMainTest", "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                              nullptr, nullptr);
    host.mainWindow = window_;
  }
  void TearDown() override {
    HostGlobals& host = host_globals();
    if (IsWindow(window_)) DestroyWindow(window_);
    host.mainWindow = nullptr;
    host.layerOptionFlags = saved_flags_;
    UnregisterClassA("FrameMainTest", nullptr);
    FrameServices::TearDown();
  }
  HWND window_ = nullptr;
  uint32_t saved_flags_ = 0;
};

TEST_F(MainFrameMessages, HelpCommandsOpenTheirPagesUnlessAToolRefusesToBeSuspended) {
  // The program's own resources hold the help pages' addresses.
  int16_t volume = 0;
  uint32_t folder = 0;
  ASSERT_TRUE(tbxtest::folder_location(program_resources_folder(), &volume, &folder));
  const int16_t main_file = tbx_open_resource_file(volume, folder, tbxtest::PStr("BrisalMain.rsr"), 1);
  ASSERT_GE(main_file, 0);
  testkit::ScopedTool<testkit::RecordingTool> tool;
  tool->calls.clear();
  struct Case {
    WPARAM id;
    int16_t item, local;
  };
  for (Case c : {Case{129, 1, 0}, Case{130, 2, 0}, Case{131, 3, 1}, Case{144, 13, 0}, Case{147, 12, 0}})
    EXPECT_EQ(SendMessageA(window_, WM_COMMAND, c.id, 0), 0);
  // The web pages of string list 601 went to the browser; the local read-me is no file here.
  auto opened = [this] {
    std::vector<std::wstring> targets;
    for (const auto& call : desktop_.recorded().shell_execute) targets.push_back(call.target);
    return targets;
  };
  EXPECT_EQ(opened(), (std::vector<std::wstring>{L"https://www.vantyr.example/brisal/help/guide.html",
                                                 L"https://www.vantyr.example/brisal/help/tutorials.html",
                                                 L"https://www.vantyr.example/brisal/help/shortcuts.html",
                                                 L"https://www.vantyr.example/brisal/help/whatsnew.html"}));
  // Asked with the document-operation number, suspended and resumed around each.
  ASSERT_EQ(tool->calls.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(tool->calls.begin(), tool->calls.begin() + 4),
            (std::vector<std::string>{"affected 859", "ready", "suspend", "resume"}));
  EXPECT_EQ(tool_suspension_count(), 0);
  tool->ready = false;
  tool->calls.clear();
  EXPECT_EQ(SendMessageA(window_, WM_COMMAND, 129, 0), 0);
  EXPECT_EQ(opened().size(), 4u);
  EXPECT_EQ(tool->calls, (std::vector<std::string>{"affected 859", "ready"}));
  EXPECT_EQ(tool_suspension_count(), 0);
  // The about screen (128) is the welcome window's, shown modally until Escape closes it.
  tool->ready = true;
  tool->calls.clear();
  {
    testkit::BrandedResources branded(false);
    testkit::BrandedResources::press_escape_when_welcome_is_up(desktop_);
    EXPECT_EQ(SendMessageA(window_, WM_COMMAND, 128, 0), 0);
  }
  EXPECT_EQ(welcome_window(), nullptr);
  EXPECT_FALSE(main_menus_disabled());
  // The window hands the events queued while it was made to the program's dispatcher, which
  // may tell the suspended tool about them; it is resumed last.
  ASSERT_GE(tool->calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(tool->calls.begin(), tool->calls.begin() + 3),
            (std::vector<std::string>{"affected 859", "ready", "suspend"}));
  EXPECT_EQ(tool->calls.back(), "resume");
  // A help id without an action in this build goes to the default procedure, untouched.
  tool->ready = false;
  tool->calls.clear();
  EXPECT_EQ(SendMessageA(window_, WM_COMMAND, 140, 0), 0);
  EXPECT_TRUE(tool->calls.empty());
  // The support page, with its blanks written as "%20".
  tool->ready = true;
  EXPECT_EQ(SendMessageA(window_, WM_COMMAND, 155, 0), 0);
  EXPECT_EQ(opened().back(), L"https://www.vantyr.example/brisal/support/contact%20us.html");
  tbx_close_resource_file(main_file);
}

namespace {
// The main window's procedure, keeping the close a default procedure sends from quitting.
LRESULT CALLBACK main_window_without_close(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return msg == WM_CLOSE ? 0 : main_window_proc(hwnd, msg, wparam, lparam);
}
}  // namespace

TEST_F(MainFrameMessages, TheCloseBoxSeenAgainQueuesCommandQ) {
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(main_window_without_close));
  MainWindowState& state = main_window_state();
  const uint8_t saved = state.closeBoxSeen;
  state.closeBoxSeen = 1;
  tbx_flush_events(kTbxEveryEvent, 0);
  SendMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  TbxEventRecord event;
  ASSERT_TRUE(tbx_take_next_event(1 << kTbxKeyDown, &event));
  EXPECT_EQ(event.what, kTbxKeyDown);
  EXPECT_EQ(event.message, uintptr_t{'Q'});
  EXPECT_NE(event.modifiers & kTbxCmdKey, 0);
  state.closeBoxSeen = saved;
}

TEST_F(MainFrameMessages, OpeningTheMenuNamesTheHelpTagsSwitchByTheirStateAndTheSwitchTurnsThem) {
  // The Edit menu is brought up to date first: with no document open nothing can be redone.
  static const unsigned char kEdit[] = "\x04" "Edit";
  TbxMenuHandle edit = tbx_create_menu(402, kEdit);
  tbx_append_menu_item(edit, tbxtest::PStr("Undo"));
  tbx_append_menu_item(edit, tbxtest::PStr("Redo"));
  set_menu_item_ref_menu("MenuEdit|Edit", edit);
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 159, L"help tags");
  const bool saved = help_tags_enabled();
  const uint8_t palettes = preference_record().palettes_shown;
  wchar_t text[64] = {};
  set_help_tags(1);
  EXPECT_EQ(SendMessageA(window_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0), 1);
  GetMenuStringW(menu, 159, text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"Hide Help Tags");
  // The item turns the help tags off and names what it would do next; the palettes stay shown.
  SendMessageA(window_, WM_COMMAND, 159, 0);
  EXPECT_FALSE(help_tags_enabled());
  EXPECT_EQ(preference_record().palettes_shown, palettes);
  SendMessageA(window_, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
  GetMenuStringW(menu, 159, text, 64, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"Show Help Tags");
  SendMessageA(window_, WM_COMMAND, 159, 0);
  EXPECT_TRUE(help_tags_enabled());
  set_help_tags(saved ? 1 : 0);
  EXPECT_FALSE(tbx_menu_item_enabled(edit, 2));
  std::wstring cannot_undo;
  look_up_ui_text("UndoPaste|Cannot_Undo", cannot_undo);
  wchar_t undo_text[64] = {};
  GetUnicodeMenuString(402, 1, undo_text, 64, 0);
  EXPECT_EQ(std::wstring(undo_text), cannot_undo);
  DestroyMenu(menu);
  clear_menu_item_refs();
  tbx_free_menu(edit);
}

class NotificationWatch : public Vantyr::Brisal::Framework::Object {
 public:
  NotificationWatch() : Object(nullptr) {}
  void HandleNotification(const std::string& name, const Vantyr::Brisal::Framework::NotificationData&) override {
    g_calls.push_back(name);
  }
};

TEST_F(MainFrameMessages, MovesAndSizesOfTheFrameNotifyTheLayoutsAndItsEndQuitsHelp) {
  Vantyr::Brisal::Framework::ItemFactory::DestroyAll();
  Vantyr::Brisal::Framework::ItemFactory::Instance()->AddCollected(new NotificationWatch);
  SendMessageA(window_, WM_MOVE, 0, MAKELPARAM(10, 10));
  SendMessageA(window_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  SendMessageA(window_, WM_SIZE, SIZE_MINIMIZED, 0);
  SendMessageA(window_, WM_EXITSIZEMOVE, 0, 0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"main-frame-resize", "main-frame-resize",
                                               "main-frame-resize-complete"}));
  Vantyr::Brisal::Framework::ItemFactory::DestroyAll();
  get_screen_geometry().display_changed = 0;
  SendMessageA(window_, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_EQ(get_screen_geometry().display_changed, 0);  // re-measured and noted
  std::strcpy(host_globals().helpFilePath, "/opt/brisal/Brisal.hlp");
  plat::clear_help_requests();
  DestroyWindow(window_);
  auto requests = plat::help_requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].command, HELP_QUIT);
  EXPECT_EQ(requests[0].file, "/opt/brisal/Brisal.hlp");
  host_globals().helpFilePath[0] = 0;
}

}  // namespace

namespace {

TEST_F(FrameServices, TheTranslationTableIsLoadedWhenTheResourceExistsAndItsAbsenceIsNoError) {
  EXPECT_FALSE(load_translation_table());  // the shell's own file has none
  int16_t alerts = tbxtest::open_resource_file_copy_in(folder_, "alerts.rsr", BRISAL_APP_ALERT_FIXTURE, 1);
  ASSERT_GE(alerts, 0);
  EXPECT_TRUE(load_translation_table());
  tbx_close_resource_file(alerts);
  QZResetAsciiTranslationTable();  // the fixture's table is not the program's
}

}  // namespace

namespace {

TEST(ChangeFileCommand, RegistersParsesPrintsAndPlaysItsRecord) {
  ASSERT_TRUE(change_file_command(kScriptRegister, nullptr, nullptr, nullptr));
  EXPECT_EQ(script_command_handler("change_file"), change_file_command);
  EXPECT_EQ(script_opcode_handler(kChangeFileOpcode), change_file_command);
  EXPECT_EQ(script_opcode_flags(kChangeFileOpcode), kChangeFileOpcodeFlags);

  ScriptSession session;
  std::string line = "  \"Still Life 2.rif\"  ";
  ScriptTextCursor cursor = script_cursor(line, &session);
  ASSERT_TRUE(change_file_command(kScriptParse, &session, nullptr, &cursor));
  // Header, then the length-prefixed name padded to an even length.
  ASSERT_EQ(session.bytes.size(), 8u + 18u);
  EXPECT_EQ(session.bytes[1], kChangeFileOpcode);
  EXPECT_EQ(session.bytes[8], 16);

  ScriptRecordHeader header;
  ASSERT_EQ(session_get_bytes(&session, &header, 8, kScriptHeader), 0);
  EXPECT_EQ(header.length, 26);
  size_t body = session.read_position;
  std::string printed;
  set_script_print_target(&printed);
  ASSERT_TRUE(change_file_command(kScriptPrint, &session, &header, nullptr));
  set_script_print_target(nullptr);
  EXPECT_EQ(printed, "change_file \"Still Life 2.rif\"\n");

  // Playback makes the document current and notes the change in the recording sessions.
  ScriptSession recording;
  recording.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&recording);
  // Two open documents; the recorded one becomes current.
  auto* still_life = new canvas;
  auto* sea = new canvas;
  still_life->set_file_name("Still Life 2.rif");
  sea->set_file_name("Sea.rif");
  list_prepend(document_list(), still_life->link);
  list_prepend(document_list(), sea->link);
  current_canvas = sea;
  session.read_position = body;
  ASSERT_TRUE(change_file_command(kScriptPlay, &session, &header, nullptr));
  EXPECT_EQ(current_canvas, still_life);
  // Making the document current notes the change, and so does the playback itself.
  std::vector<uint8_t> twice = session.bytes;
  twice.insert(twice.end(), session.bytes.begin(), session.bytes.end());
  EXPECT_EQ(recording.bytes, twice);
  // A document that is not open changes nothing, but the change is still noted.
  list_unlink(still_life->link);
  current_canvas = sea;
  const size_t noted = session.bytes.size();
  session.read_position = body;
  ASSERT_TRUE(change_file_command(kScriptPlay, &session, &header, nullptr));
  EXPECT_EQ(current_canvas, sea);
  EXPECT_EQ(recording.bytes.size(), 3 * noted);
  detach_recording_session(&recording);
  current_canvas = nullptr;
  list_unlink(sea->link);
  list_head_init(document_list());
  release_cruiser(still_life);
  release_cruiser(sea);

  session.read_position = body;
  EXPECT_TRUE(change_file_command(kScriptDescribe, &session, &header, nullptr));
  EXPECT_EQ(session.read_position, session.bytes.size());
}

TEST(ChangeFileCommand, RefusesLinesWithoutAWholeQuotedNameAndRecordsTooShort) {
  for (const char* text : {"", "plain.rif", "\"unclosed.rif", "\"\"", "\"a.rif\" extra"}) {
    ScriptSession session;
    std::string line = text;
    ScriptTextCursor cursor = script_cursor(line, &session);
    EXPECT_FALSE(change_file_command(kScriptParse, &session, nullptr, &cursor)) << text;
    EXPECT_TRUE(session.bytes.empty()) << text;
  }
  ScriptSession empty;
  ScriptRecordHeader header{kChangeFileOpcode, 0, 8};
  EXPECT_FALSE(change_file_command(kScriptPrint, &empty, &header, nullptr));
  EXPECT_FALSE(change_file_command(kScriptPlay, &empty, &header, nullptr));
}

}  // namespace

namespace {

int g_owned_deleted = 0;
std::vector<long> g_widths;

class WidthWatch : public Vantyr::Brisal::Framework::IDataListener {
 public:
  ~WidthWatch() override { ++g_owned_deleted; }
  void DataChanged(Vantyr::Brisal::Framework::IDataSource* source) override {
    g_widths.push_back(static_cast<Vantyr::Brisal::Framework::DataSource<long>*>(source)->GetValue());
  }
};

TEST(PaletteModeHandlers, FollowTheirSourceThroughTheOwnedListenerAndLeaveItWhenTheyEnd) {
  using namespace Vantyr::Brisal::Framework;
  g_owned_deleted = 0;
  g_widths.clear();
  // The registry's own "docked-palettes-width" is taken over for the test, and given back.
  IDataSource* published = DataSourceRegistry::Instance()->Find(::kDockedPalettesWidthSource);
  {
    DataSource<long> width(::kDockedPalettesWidthSource, 180, false);
    DataSource<long> tabs("palette-tabs", 0, false);
    {
      PaletteModeVisibilityHandler visibility(new WidthWatch);
      PaletteModeTabHandler tab(&tabs, new WidthWatch);
      EXPECT_EQ(visibility.GetSource(), &width);
      width.SetValue(220);
      tabs.SetValue(3);
      EXPECT_EQ(g_widths, (std::vector<long>{220, 3}));
    }
    EXPECT_EQ(g_owned_deleted, 2);
    EXPECT_TRUE(width.Listeners().empty());
    EXPECT_TRUE(tabs.Listeners().empty());
  }
  // Without the width source the visibility handler follows nothing.
  PaletteModeVisibilityHandler lone(new WidthWatch);
  EXPECT_EQ(lone.GetSource(), nullptr);
  if (published) DataSourceRegistry::Instance()->Register(published);
}

}  // namespace

namespace {

// Walking the window list from the front: the first window with an edit area is the front
// document window, and a new document window goes behind the last floating window before it.
TEST_F(FrameServices, TheFrontDocumentWindowAndTheLastFloatingWindowAboveItAreFoundFromTheFront) {
  init_background_record();
  ShortRect r{100, 500, 300, 800};
  TbxWindowRecord* document = tbx_new_window(&r, tbxtest::PStr("D"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  auto* doc_window = new BrslWinDocWindow(document, nullptr, false);
  EXPECT_EQ(last_floating_window_above_documents(), nullptr);
  WindowHandlerRecord lower, upper;
  r = ShortRect{100, 300, 300, 400};
  TbxWindowRecord* lower_window = tbx_new_window(&r, tbxtest::PStr("L"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  set_window_handlers_for_kind(&lower, kWindowKindFloating);
  lower.attach(&lower, lower_window);
  TbxWindowRecord* upper_window = tbx_new_window(&r, tbxtest::PStr("U"), true, kTbxPlainBoxProc, kTbxInFront, false, 0);
  set_window_handlers_for_kind(&upper, kWindowKindFloating);
  upper.attach(&upper, upper_window);
  EXPECT_TRUE(is_document_window(document));
  EXPECT_FALSE(is_document_window(upper_window));
  EXPECT_FALSE(is_document_window(nullptr));
  EXPECT_EQ(find_front_document_window(), document);
  EXPECT_EQ(last_floating_window_above_documents(), lower_window);
  // The view-state byte is the document window's flag; other windows never carry it.
  EXPECT_FALSE(document_window_flag_set(document));
  edit_area_for_window(document)->view_state = 1;
  EXPECT_TRUE(document_window_flag_set(document));
  EXPECT_FALSE(document_window_flag_set(upper_window));
  EXPECT_FALSE(document_window_flag_set(nullptr));
  doc_window->Dispose();
  EXPECT_EQ(find_front_document_window(), nullptr);
  upper.forget(&upper);
  lower.forget(&lower);
  tbx_dispose_window(upper_window);
  tbx_dispose_window(lower_window);
  init_background_record();
}

}  // namespace

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/frame/menu_bars.h"
#include "app/text/ui_texts.h"
#include "commands/command_bar_menus.h"
#include "commands/CommandBarManager.h"
#include "commands/document_menus.h"
#include "commands/edit_menu.h"
#include "commands/menu_commands.h"
#include "commands/menu_conditions.h"
#include "commands/menu_table.h"
#include "content/pattern_selector.h"
#include "content/template_documents.h"
#include "desktop.h"
#include "document/layers/layer_order.h"
#include "document/tree/canvas.h"
#include "document/tree/layer.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_pool.h"
#include "document/undo/undo_record.h"
#include "document/undo/undo_redo.h"
#include "palettes/palette_obj.h"
#include "scoped_override.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

std::wstring item_text(TbxMenuHandle menu, int16_t item) {
  unsigned char text[256] = {};
  tbx_get_menu_item_text(menu, item, text);
  return std::wstring(text + 1, text + 1 + text[0]);
}

TbxMenuHandle menu_of(int16_t id, int items) {
  static const unsigned char kTitle[] = "\x04Test";
  TbxMenuHandle menu = tbx_create_menu(id, kTitle);
  for (int i = 0; i < items; ++i) tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x01x"));
  return menu;
}

class Menus : public ::testing::Test {
 protected:
  // Each test numbers its menus as a run of the program does, from the first id: the ids are
  // counted for the whole process and skip the reserved ones met on the way.
  void SetUp() override {
    tbx_init_menus();
    clear_menu_table();
    clear_menu_item_refs();
    restart_menu_ids();
  }
  // The menus the bars made and the clone-source menus made again go as the program's quit
  // frees them.
  void TearDown() override {
    release_bar_menus();
    clear_menu_table();
  }
  // The Window menu with three items of its own and a dividing line, an empty clone-source
  // submenu, and the document "Alpha" open in its window. The caller frees the Window menu.
  TbxMenuHandle open_alpha_with_document_menus(canvas** alpha) {
    TbxMenuHandle window_menu = menu_of(310, 3);
    set_menu_item_ref_menu("MenuWindow|Window", window_menu);
    menu_bar_globals().window_menu_first_document_item = 5;
    set_menu_item_ref_menu("MenuFile|Clone_Source", menu_of(311, 0));
    *alpha = new canvas;
    (*alpha)->set_file_name("Alpha");
    EXPECT_TRUE(open_document_window(*alpha, false, ""));
    return window_menu;
  }
};

// The slots a condition's list holds for the entries given.
bool list_holds(int16_t condition, const MenuConditionEntry* entry) {
  const MenuConditionList& list = menu_condition_table()[condition];
  return std::find(list.slots.begin(), list.slots.end(), entry) != list.slots.end();
}

TEST_F(Menus, ConditionsCheckUncheckAndDisableByTheirRules) {
  TbxMenuHandle menu = menu_of(300, 3);
  add_menu_to_manager(menu);
  MenuSlot* slot = find_menu_slot(300);
  MenuConditionEntry* checked = make_condition_entry(slot, 1, 1, 0, nullptr);
  MenuConditionEntry* inverse = make_condition_entry(slot, 2, 2, 1, nullptr);
  MenuConditionEntry* text = make_condition_entry(slot, 3, 0, 0, nullptr);
  for (MenuConditionEntry* e : {checked, inverse, text}) add_condition_entry(86, e);
  set_menu_condition(86, 5);  // any non-zero value is true
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxCheckMark);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 2), kTbxNoMark);
  EXPECT_FALSE(tbx_menu_item_enabled(menu, 2));
  EXPECT_TRUE(tbx_menu_item_enabled(menu, 3));  // a text entry is neither checked nor disabled
  set_menu_condition(86, 0);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxNoMark);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 2), kTbxCheckMark);
  EXPECT_FALSE(tbx_menu_item_enabled(menu, 2));  // values never enable
  tbx_check_menu_item(menu, 1, true);
  set_menu_condition(86, 2);  // no rule: nothing changes
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxCheckMark);
  for (int16_t item : {1, 2, 3}) remove_condition_entry(86, slot, item, nullptr);
  for (MenuConditionEntry* e : {checked, inverse, text}) EXPECT_FALSE(list_holds(86, e));
  EXPECT_EQ(query_menu_condition(185), kNoRule);
  remove_menu_from_manager(300);
  tbx_free_menu(menu);
}

TEST_F(Menus, AControlOfAConditionIsDisabledButNeverEnabled) {
  struct Control : palette_obj {
    void SetEnabled(bool on, bool) override { states.push_back(on); }
    std::vector<bool> states;
  } control;
  MenuConditionEntry* entry = make_condition_entry(nullptr, 0, 0, 1, &control);
  add_condition_entry(10, entry);
  set_menu_condition(10, 1);
  set_menu_condition(10, 0);
  EXPECT_EQ(control.states, std::vector<bool>{false});
  remove_condition_entry(10, nullptr, 0, &control);
}

// Builds the menus of a description registered here; items are named "<bar>|<n>".
TEST_F(Menus, BarsBecomeMenusWithSeparatorsSubmenusAndShortcuts) {
  register_command_bar(new CommandBarData{"TestMenuBar", {"TestMenu|Tools", "TestMenu|Missing"}});
  register_command_bar(new CommandBarData{"ToolsBar", {"Tools|Open", "MenuFile|(-", "MenuFile|(-x", "Tools|More"}});
  register_command_bar(new CommandBarData{"MoreBar", {"More|Deeper"}});
  register_item_data(new ItemData{"TestMenu|Tools", "ToolsBar"});
  register_item_data(new ItemData{"Tools|Open", ""});
  register_item_data(new ItemData{"Tools|More", "MoreBar"});
  CommandBarManager& bars = command_bar_manager();
  bars.AddShortcutTable("TestKeys");
  bars.AddShortcut(kShortcutCommand | kShortcutShift | 'o', "Tools|Open");
  bars.AddShortcut(kShortcutCommand | kShortcutShift | 'o', "Tools|More");  // the first binding wins
  build_bar_menus("TestMenuBar", true, false);
  const MenuItemRef& tools = menu_item_ref_by_name("TestMenu|Tools");
  ASSERT_NE(tools.menu, nullptr);
  EXPECT_EQ(tbx_count_menu_items(tools.menu), 4);  // the separator takes an item number
  EXPECT_EQ(tbx_get_menu_item_command(tools.menu, 1), 'O');
  EXPECT_EQ(tbx_get_menu_item_command(tools.menu, 4), kTbxSubmenuCommand);
  const MenuItemRef& more = menu_item_ref_by_name("Tools|More");
  ASSERT_NE(more.menu, nullptr);
  EXPECT_EQ(tbx_get_menu_item_mark(tools.menu, 4), more.menuId);
  EXPECT_EQ(more.menuId, tools.menuId + 1);  // ids are taken depth first
  EXPECT_NE(tbx_find_menu(tools.menuId), nullptr);
  uint32_t tag = 0, size = 0;
  ASSERT_EQ(tbx_get_menu_item_data(tools.menu, 1, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &size, &tag),
            0);
  EXPECT_EQ(size, sizeof tag);
  ItemData* open = item_data_from_tag(tag);
  EXPECT_EQ(open, find_item_data_by_name("Tools|Open"));
  EXPECT_EQ(shortcut_key_for_item(open), kShortcutCommand | kShortcutShift | 'o');
  // An entry without a flyout bar makes no menu; greying the bar greys the menus it made.
  EXPECT_EQ(menu_item_ref_by_name("TestMenu|Missing").menu, nullptr);
  set_bar_menus_enabled("TestMenuBar", false);
  EXPECT_FALSE(tbx_menu_item_enabled(tools.menu, 0));
  set_bar_menus_enabled("TestMenuBar", true);
  EXPECT_TRUE(tbx_menu_item_enabled(tools.menu, 0));
  EXPECT_EQ(bars.SelectShortcutTable("NoSuchTable"), 0);
  EXPECT_EQ(bars.CurrentShortcutTable(), nullptr);
  EXPECT_EQ(shortcut_key_for_item(open), 0u);
  EXPECT_NE(bars.SelectShortcutTable("TestKeys"), 0);
}

// With no template to list the Open Template item is greyed instead of opening an empty menu; a
// later workspace load that finds one enables it again.
TEST_F(Menus, OpenTemplateIsGreyedWhileThereIsNoTemplate) {
  register_command_bar(new CommandBarData{"TemplateTestBar", {"MenuFile|File"}});
  register_command_bar(new CommandBarData{"TemplateTestFileBar", {"TemplateTest|New", "MenuFile|Open_Template"}});
  register_command_bar(new CommandBarData{"TemplateTestTemplatesBar", {}});
  register_item_data(new ItemData{"MenuFile|File", "TemplateTestFileBar"});
  register_item_data(new ItemData{"TemplateTest|New", ""});
  register_item_data(new ItemData{"MenuFile|Open_Template", "TemplateTestTemplatesBar"});
  build_bar_menus("TemplateTestBar", true, false);
  TbxMenuHandle file = menu_item_ref_by_name("MenuFile|File").menu;
  ASSERT_NE(file, nullptr);
  const testkit::ScopedOverride<std::vector<TemplateEntry>> templates(template_list(), std::vector<TemplateEntry>{});
  build_template_menu();
  EXPECT_EQ(tbx_count_menu_items(menu_item_ref_by_name("MenuFile|Open_Template").menu), 0);
  EXPECT_FALSE(tbx_menu_item_enabled(file, 2));
  EXPECT_TRUE(tbx_menu_item_enabled(file, 1));
  TemplateEntry entry;
  std::snprintf(entry.path, sizeof entry.path, "/templates/Sketch.rif");
  std::snprintf(entry.name, sizeof entry.name, "Sketch");
  template_list().push_back(entry);
  build_template_menu();
  EXPECT_EQ(tbx_count_menu_items(menu_item_ref_by_name("MenuFile|Open_Template").menu), 1);
  EXPECT_TRUE(tbx_menu_item_enabled(file, 2));
  template_list().clear();
  build_template_menu();
  EXPECT_FALSE(tbx_menu_item_enabled(file, 2));
}

// The bars' menus are numbered from 100 in each run: counted on, a later run's ids would reach
// those of the resource menus loaded on demand and be taken for them.
TEST_F(Menus, EachRunNumbersItsMenusFrom100Again) {
  register_command_bar(new CommandBarData{"RunMenuBar", {"RunMenu|Tools"}});
  register_command_bar(new CommandBarData{"RunToolsBar", {"RunTools|Open"}});
  register_item_data(new ItemData{"RunMenu|Tools", "RunToolsBar"});
  register_item_data(new ItemData{"RunTools|Open", ""});
  for (int run = 0; run < 2; ++run) {
    restart_menu_ids();
    build_bar_menus("RunMenuBar", true, false);
    EXPECT_EQ(menu_item_ref_by_name("RunMenu|Tools").menuId, 100) << "run " << run;
    release_bar_menus();
  }
}

TEST_F(Menus, TheWindowMenuListsTheOpenDocumentsAndChecksTheFrontOne) {
  plat::test::Desktop desktop;
  TbxMenuHandle window_menu = menu_of(310, 3);
  set_menu_item_ref_menu("MenuWindow|Window", window_menu);
  menu_bar_globals().window_menu_first_document_item = 5;  // three items of its own, then a dividing line
  TbxMenuHandle clone_menu = menu_of(311, 0);
  set_menu_item_ref_menu("MenuFile|Clone_Source", clone_menu);
  auto* a = new canvas;
  a->set_file_name("Alpha");
  auto* b = new canvas;
  b->set_file_name("Beta");
  ASSERT_TRUE(open_document_window(a, false, ""));
  ASSERT_TRUE(open_document_window(b, false, ""));
  clone_source = a;
  rebuild_document_menus();
  ASSERT_EQ(tbx_count_menu_items(window_menu), 6);
  EXPECT_EQ(item_text(window_menu, 4), L"-");  // the dividing line
  wchar_t name[32] = {};
  GetUnicodeMenuString(310, 5, name, 32, 0);
  EXPECT_STREQ(name, L"Alpha");
  EXPECT_EQ(tbx_get_menu_item_mark(window_menu, 5), kTbxNoMark);
  EXPECT_EQ(tbx_get_menu_item_mark(window_menu, 6), kTbxCheckMark);  // Beta is in front
  // The clone-source submenu is made again, with the clone source checked.
  TbxMenuHandle rebuilt = menu_item_ref_by_name("MenuFile|Clone_Source").menu;
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(tbx_count_menu_items(rebuilt), 3);
  EXPECT_EQ(tbx_get_menu_item_mark(rebuilt, 2), kTbxCheckMark);
  EXPECT_EQ(tbx_get_menu_item_mark(rebuilt, 3), kTbxNoMark);
  clone_source = nullptr;
  close_all_documents(false);
  // The last document closed: the Window menu ends where its own items end.
  EXPECT_EQ(tbx_count_menu_items(window_menu), 3);
  tbx_free_menu(window_menu);
}

// The first item of the clone-source submenu is the current pattern: choosing it clones from the
// pattern and checks it, and the rebuilt submenu keeps the check.
TEST_F(Menus, TheCurrentPatternItemMakesThePatternTheCloneSource) {
  plat::test::Desktop desktop;
  canvas* a = nullptr;
  TbxMenuHandle window_menu = open_alpha_with_document_menus(&a);
  picture pattern;
  pattern.width = 64;
  pattern.height = 16;
  testkit::ScopedOverride current(current_pattern_state().pattern, &pattern);
  set_clone_source_document(a);
  rebuild_document_menus();
  TbxMenuHandle menu = menu_item_ref_by_name("MenuFile|Clone_Source").menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 2), kTbxCheckMark);
  const unsigned char kSetCloneSource[] = "\x10" "Set Clone Source";
  perform_menu_command_by_text(kSetCloneSource, nullptr, (311 << 16) | 1, 0);
  EXPECT_EQ(clone_source, &pattern);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxCheckMark);
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 2), kTbxNoMark);
  rebuild_document_menus();
  menu = menu_item_ref_by_name("MenuFile|Clone_Source").menu;
  EXPECT_EQ(tbx_get_menu_item_mark(menu, 1), kTbxCheckMark);
  clone_source = nullptr;
  close_all_documents(false);
  tbx_free_menu(window_menu);
}

// The clone-source submenu is made anew for every change of the documents: the old one goes
// with it, so a long session of opening, closing and switching keeps the same memory.
TEST_F(Menus, RebuildingTheCloneSourceMenuAThousandTimesKeepsTheSameMemory) {
  plat::test::Desktop desktop;
  canvas* a = nullptr;
  TbxMenuHandle window_menu = open_alpha_with_document_menus(&a);
  auto* b = new canvas;
  b->set_file_name("Beta");
  ASSERT_TRUE(open_document_window(b, false, ""));
  clone_source = a;
  for (int i = 0; i < 20; ++i) rebuild_document_menus();
  const size_t before = mallinfo2().uordblks;
  for (int i = 0; i < 1000; ++i) rebuild_document_menus();
  const size_t after = mallinfo2().uordblks;
  EXPECT_LT(after, before + 64 * 1024) << "grew by " << after - before << " bytes";
  EXPECT_EQ(tbx_count_menu_items(menu_item_ref_by_name("MenuFile|Clone_Source").menu), 3);
  clone_source = nullptr;
  close_all_documents(false);
  tbx_free_menu(window_menu);
}

class EditMenu : public Menus {
 protected:
  void SetUp() override {
    Menus::SetUp();
    edit = menu_of(320, 2);
    set_menu_item_ref_menu("MenuEdit|Edit", edit);
    list_head_init(doc.undo_records);
    list_head_init(doc.redo_records);
  }
  void TearDown() override {
    current_canvas = nullptr;
    tbx_free_menu(edit);
    Menus::TearDown();
  }
  std::wstring text(int16_t item) {
    wchar_t buffer[128] = {};
    GetUnicodeMenuString(320, item, buffer, 128, 0);
    return buffer;
  }
  static std::wstring ui(const char* key) {
    std::wstring t;
    look_up_ui_text(key, t);
    return t;
  }
  TbxMenuHandle edit = nullptr;
  canvas doc;
};

TEST_F(EditMenu, NothingToUndoOrRedoWithoutADocument) {
  tbx_enable_menu_item(edit, 2);
  update_edit_menu();
  EXPECT_EQ(text(1), ui("UndoPaste|Cannot_Undo"));
  EXPECT_EQ(text(2), ui("UndoPaste|Cannot_Redo"));
  EXPECT_FALSE(tbx_menu_item_enabled(edit, 2));
}

// A step down or to the back is named as such, not as the step up or to the front that shares
// its operation number, and keeps its name on the Redo item.
TEST_F(EditMenu, AnOrderChangeIsNamedByTheWayItWent) {
  doc.is_canvas = 1;  // its records go back to the pool with it
  current_canvas = &doc;
  for (int i = 0; i < 2; ++i) {
    auto* l = new layer;
    l->bounds = ShortRect{10, 10, 50, 50};
    doc.append_child(l);
  }
  struct Case {
    const char* what;
    bool from_top;
    void (*move)();
    const char* name_key;
  };
  const Case cases[] = {
      {"down one", true, [] { move_current_layer_one(false); }, "ScriptExtName|3"},
      {"up one", false, [] { move_current_layer_one(true); }, "ScriptExtName|95"},
      {"to the back", true, [] { move_current_layer_to_end(false); }, "ScriptExtName|4"},
      {"to the front", false, [] { move_current_layer_to_end(true); }, "ScriptExtName|94"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    doc.set_current_layer(cruiser::from_link(k.from_top ? doc.children.prev : doc.children.next));
    k.move();
    update_edit_menu();
    EXPECT_EQ(text(1), ui("UndoPaste|Undo_") + L" " + ui(k.name_key));
    undo_last_operation(false);
    update_edit_menu();
    EXPECT_EQ(text(2), ui("UndoPaste|Redo_") + L" " + ui(k.name_key));
  }
  current_canvas = nullptr;
}

TEST_F(EditMenu, TheItemsNameTheNewestRecordsOperations) {
  current_canvas = &doc;
  UndoRecord& undo = *allocate_undo_record();
  UndoRecord& redo = *allocate_undo_record();
  undo.kind = undo_pixels;
  const std::u16string name = u"Brush Stroke";
  // Ended as the program ends the names it writes: a record the pool hands out again keeps the
  // units of its earlier name behind the first.
  std::copy(name.begin(), name.end(), undo.operation_name);
  undo.operation_name[name.size()] = 0;
  list_prepend(doc.undo_records, undo.link);
  redo.operation = 64;
  list_prepend(doc.redo_records, redo.link);
  add_menu_to_manager(edit);
  MenuSlot* slot = find_menu_slot(320);
  add_condition_entry(kFadeCondition, make_condition_entry(slot, 2, 1, 0, nullptr));  // Fade checks item 2 here
  tbx_disable_menu_item(edit, 1);
  update_edit_menu();
  EXPECT_TRUE(tbx_menu_item_enabled(edit, 1));
  EXPECT_EQ(text(1), ui("UndoPaste|Undo_") + L" Brush Stroke");
  EXPECT_EQ(text(2), ui("UndoPaste|Redo_") + L" " + ui("ScriptExtName|64"));
  EXPECT_EQ(tbx_get_menu_item_mark(edit, 2), kTbxCheckMark);  // a plain pixel change can fade
  // While a plug-in holds the undo list at its newest record nothing is offered for undo.
  undo_barrier = &undo;
  update_edit_menu();
  EXPECT_EQ(text(1), ui("UndoPaste|Cannot_Undo"));
  undo_barrier = nullptr;
  remove_condition_entry(kFadeCondition, slot, 2, nullptr);
  remove_menu_from_manager(320);
  for (UndoRecord* r : {&undo, &redo}) {
    list_unlink(r->link);
    free_undo_record(r);
  }
  list_head_init(doc.undo_records);
  list_head_init(doc.redo_records);
}

TEST(UndoOperationName, LayerCommandsShowTheNumberOfTheirMenuItem) {
  UndoRecord r;
  r.operation = 31;
  r.list_changed = 1;
  std::wstring undo_key, redo_key;
  look_up_ui_text("ScriptExtName|11", undo_key);
  look_up_ui_text("ScriptExtName|7", redo_key);
  EXPECT_EQ(undo_operation_name(r, false), undo_key);
  EXPECT_EQ(undo_operation_name(r, true), redo_key);
  r.direction = 1;  // both flags: the number as it stands
  std::wstring plain;
  look_up_ui_text("ScriptExtName|31", plain);
  EXPECT_EQ(undo_operation_name(r, false), plain);
  // A plug-in's name comes first of all.
  const std::wstring plugin = L"Glow";
  r.plugin_name = tbx_alloc_handle(static_cast<int32_t>((plugin.size() + 1) * sizeof(wchar_t)));
  std::copy(plugin.c_str(), plugin.c_str() + plugin.size() + 1, reinterpret_cast<wchar_t*>(*r.plugin_name));
  EXPECT_EQ(undo_operation_name(r, false), L"Glow");
  tbx_free_handle(r.plugin_name);
}

}  // namespace

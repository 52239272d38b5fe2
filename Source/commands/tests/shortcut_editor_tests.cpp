/*
 * Registers a handful of items and bars by hand, flattens them into the editor's rows and checks
 * what the list, the key capture and the HTML listing make of them. The row tests call the list's
 * callbacks directly, while the dialog test runs the real page on a headless desktop, one step per
 * timer tick. Rows, bars, bindings and editing state are process-wide, so the fixture puts them in
 * a known state before and after each test. Tests name rows by number, so adding or moving an
 * entry in the fixture's bars shifts the ids they expect.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "QZCharset.h"
#include "TbxInitRecord.h"
#include "commands/CommandBarManager.h"
#include "commands/shortcut_editor.h"
#include "commands/shortcut_keys.h"
#include "commands/tests/main_resources.h"
#include "commands/tests/shortcut_editor_run.h"
#include "tbx_file_sandbox.h"

namespace {

// The character is in the low byte and the modifier bits lie above it. The letter is lower case
// because a key press gives it so: the O key pressed with Ctrl in the dialog test has to match
// kCtrlO.
constexpr uint32_t kCtrlN = kKeyWordCommand | 'n';
constexpr uint32_t kCtrlO = kKeyWordCommand | 'o';

// Item records kept for the whole run, as the description's are; the bars belong to the
// manager, which frees them when it is cleared.
ItemData* item(const std::string& guid, const std::string& flyout = {}) {
  // A deque keeps its elements in place when it grows at the end, so the addresses already
  // registered stay valid. A vector would move the records and leave those pointers dangling.
  static std::deque<ItemData> records;
  records.push_back(ItemData{guid, flyout});
  register_item_data(&records.back());
  return &records.back();
}

// The returned pointer lets SetUp fill the flag lists after registration. That must happen before
// fill_bar_rows turns the bar into rows, and the pointer ends with the next Clear.
CommandBarData* bar(const std::string& guid, std::vector<std::string> items) {
  auto* made = new CommandBarData(guid, std::move(items));
  register_command_bar(made);
  return made;
}

// The main bar: File (New, a separator, Open, Recent > (nothing), Export > (As PNG, Locked)),
// Tools read-only and indented; the tool bar: one tool and File again.
class ShortcutEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    static TbxInitRecord record;
    tbxtest::install_hand_over(&record);
    main_ = std::make_unique<MainResources>();
    // Bars left by an earlier test go first, so the guids below are registered into an empty
    // manager.
    command_bar_manager().Clear();
    for (const char* guid : {"MenuFile|New", "MenuFile|(-", "MenuFile|Open", "MenuFile|As_PNG", "MenuFile|Locked",
                             "MenuTools|Tools", "Toolbox|Brush"})
      item(guid);
    item("MenuFile|File", "FileBar");
    item("MenuFile|Recent", "RecentBar");
    item("MenuFile|Export", "ExportBar");
    // No record is registered for MenuFile|Missing, so this entry refers to nothing and must
    // produce no row.
    CommandBarData* main = bar("MainBrisalMenuBar", {"MenuFile|File", "MenuFile|Missing", "MenuTools|Tools"});
    // Tools is put in both lists, so its row carries both flags although it sits at the top level.
    main->readonly_items = {"MenuTools|Tools"};
    main->indented_items = {"MenuTools|Tools"};
    bar("FileBar", {"MenuFile|New", "MenuFile|(-", "MenuFile|Open", "MenuFile|Recent", "MenuFile|Export"});
    bar("RecentBar", {});
    CommandBarData* exports = bar("ExportBar", {"MenuFile|As_PNG", "MenuFile|Locked"});
    exports->non_customizable_items = {"MenuFile|Locked"};
    exports->indented_items = {"MenuFile|As_PNG"};
    bar("Toolbox", {"Toolbox|Brush", "MenuFile|(-"});
    // The table has to exist before the two bindings: set_shortcut works on the current table and
    // binds nothing when there is none.
    command_bar_manager().AddShortcutTable("MainShortcutKeyTable");
    set_shortcut(kCtrlN, "MenuFile|New");
    set_shortcut(kCtrlO, "MenuFile|Open");
    // The row maps outlive a test, so they are emptied before being filled. The bars and their
    // flag lists must be complete by now, because the rows are made from them here.
    for (int16_t b = kEditorMainBar; b <= kEditorOtherBar; ++b) shortcut_bar_rows(b).clear();
    fill_bar_rows("MainBrisalMenuBar", shortcut_bar_rows(kEditorMainBar));
    fill_bar_rows("Toolbox", shortcut_bar_rows(kEditorToolbox));
    // Each bar numbers its rows from 1, so an id alone is ambiguous. The callbacks receive just
    // the id, and this pointer says which bar it belongs to.
    current_shortcut_rows() = &shortcut_bar_rows(kEditorMainBar);
    shortcut_editing_state() = ShortcutEditingState{};
  }
  void TearDown() override {
    shortcut_editing_state() = ShortcutEditingState{};
    for (int16_t b = kEditorMainBar; b <= kEditorOtherBar; ++b) shortcut_bar_rows(b).clear();
    // A test that ran the dialog may have left another bar current, so the pointer goes back to
    // the main bar.
    current_shortcut_rows() = &shortcut_bar_rows(kEditorMainBar);
    command_bar_manager().Clear();
    main_.reset();
    tbx_close_all_resource_files();
  }
  // Asks the way the list does, with a null list handle. The last argument is false for a read;
  // true would ask for a change.
  static std::string text_of(uint32_t row, uint32_t property) {
    TbxListItemData data;
    EXPECT_EQ(row_data_callback(nullptr, row, property, &data, false), 0);
    return data.text;
  }
  std::unique_ptr<MainResources> main_;
};

// The parent column holds a row id, with 0 for the top level. As PNG has parent 4 and depth 2,
// because Export is row 4 and itself lies at depth 1 inside File, row 1.
TEST_F(ShortcutEditor, RowsFollowTheMenusInOrderWithTheirContainersAndFlags) {
  struct Expected {
    uint32_t id;
    const char* guid;
    bool container;
    uint32_t parent;
    int16_t depth;
    bool read_only, indented;
  };
  // The missing item and the inner separator, the empty Recent menu and the non-customisable
  // export are left out; ids stay dense.
  const std::vector<Expected> expected = {
      {1, "MenuFile|File", true, 0, 0, false, false},   {2, "MenuFile|New", false, 1, 1, false, false},
      {3, "MenuFile|Open", false, 1, 1, false, false},  {4, "MenuFile|Export", true, 1, 1, false, false},
      {5, "MenuFile|As_PNG", false, 4, 2, false, true}, {6, "MenuTools|Tools", false, 0, 0, true, true},
  };
  const ShortcutRowMap& rows = shortcut_bar_rows(kEditorMainBar);
  // The size is asserted first because the lookups below use at(), which throws for an id that is
  // not there.
  ASSERT_EQ(rows.size(), expected.size());
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.guid);
    const ShortcutEditorRow& r = rows.at(e.id);
    EXPECT_EQ(r.guid, e.guid);
    EXPECT_EQ(r.is_container, e.container);
    EXPECT_EQ(r.parent, e.parent);
    EXPECT_EQ(r.depth, e.depth);
    EXPECT_EQ(r.read_only, e.read_only);
    EXPECT_EQ(r.indented, e.indented);
  }
  // A top-level separator entry is listed like any item; each bar counts from 1.
  const ShortcutRowMap& tools = shortcut_bar_rows(kEditorToolbox);
  ASSERT_EQ(tools.size(), 2u);
  EXPECT_EQ(tools.at(2).guid, "MenuFile|(-");
  // Indentation: four spaces per level, one level more for an indented row.
  EXPECT_EQ(shortcut_row_display_name(rows.at(5)).rfind(std::string(12, ' '), 0), 0u);
  // Tools is at depth 0 and indented, so (0 + 1) * 4 = 4 spaces. As PNG above is at depth 2 and
  // indented, so (2 + 1) * 4 = 12.
  EXPECT_EQ(shortcut_row_display_name(rows.at(6)).rfind(std::string(4, ' '), 0), 0u);
  EXPECT_NE(shortcut_row_display_name(rows.at(1))[0], ' ');
}

TEST_F(ShortcutEditor, RowsAreFoundInTheBarsInTheirSearchOrder) {
  int16_t found_in = 0;
  EXPECT_EQ(find_row_of_item("MenuFile|Open", &found_in), 3u);
  EXPECT_EQ(found_in, kEditorMainBar);
  EXPECT_EQ(find_row_of_item("Toolbox|Brush", &found_in), 1u);
  EXPECT_EQ(found_in, kEditorToolbox);
  // A value that no earlier lookup gave: a miss returns row 0 and must leave the caller's bar
  // number as it was.
  found_in = 7;
  EXPECT_EQ(find_row_of_item("MenuFile|Locked", &found_in), 0u);
  EXPECT_EQ(found_in, 7);
}

TEST_F(ShortcutEditor, TheListIsToldEachRowsTextsAndKindAndRefusedEveryChange) {
  EXPECT_EQ(text_of(2, kShortcutColumn), w_to_mb(list_key_text(kCtrlN)));
  // Property 1 and the shortcut column give the same text, while property 0 gives the indented
  // name.
  EXPECT_EQ(text_of(2, 1), text_of(2, kShortcutColumn));
  EXPECT_EQ(text_of(5, 0), shortcut_row_display_name(shortcut_bar_rows(kEditorMainBar).at(5)));
  TbxListItemData data;
  ASSERT_EQ(row_data_callback(nullptr, 1, kTbxRowContainerProperty, &data, false), 0);
  EXPECT_TRUE(data.flag);
  ASSERT_EQ(row_data_callback(nullptr, 2, kTbxRowEditableProperty, &data, false), 0);
  EXPECT_TRUE(data.flag);
  // The last argument true asks to change the cell. The list may not write a shortcut itself,
  // although the row reports itself as editable.
  EXPECT_EQ(row_data_callback(nullptr, 2, kShortcutColumn, &data, true), kTbxListPropertyNotSupported);
  EXPECT_EQ(row_data_callback(nullptr, 2, 77, &data, false), kTbxListPropertyNotSupported);
  // While a pressed key waits, the edited row shows it; the other rows their own keys.
  ShortcutEditingState& s = shortcut_editing_state();
  // The state is set by hand as if a key had been pressed in row 2 and not yet given to it.
  s.capturing = s.pending = true;
  s.edited_row = 2;
  // The first byte is the length, 6. The literal is split because C is a hex digit, and "\x06C"
  // would be read as one escape.
  s.pending_text = tbx_text_from_pstr(reinterpret_cast<const unsigned char*>("\x06" "Ctrl+J"));
  EXPECT_EQ(text_of(2, kShortcutColumn), "Ctrl+J");
  EXPECT_EQ(text_of(3, kShortcutColumn), w_to_mb(list_key_text(kCtrlO)));
  // The test made this text, so it releases it, and clears the pointer so that the shared state
  // does not keep a released handle.
  tbx_release_text(s.pending_text);
  s.pending_text = nullptr;
}

TEST_F(ShortcutEditor, SelectingARowStartsCaptureUnlessItIsReadOnlyOrAContainer) {
  ShortcutEditingState& s = shortcut_editing_state();
  row_notification_callback(nullptr, 6, kTbxListRowSelected);  // read-only
  EXPECT_FALSE(s.capturing);
  row_notification_callback(nullptr, 1, kTbxListRowSelected);  // a container
  EXPECT_FALSE(s.capturing);
  row_notification_callback(nullptr, 3, kTbxListRowSelected);
  EXPECT_TRUE(s.capturing);
  EXPECT_EQ(s.edited_row, 3u);
  // Set by hand to stand for a key pressed in row 3, so that moving to row 2 has something to
  // drop.
  s.pending = true;
  // Another row drops the pressed key and captures for itself.
  row_notification_callback(nullptr, 2, kTbxListRowSelected);
  EXPECT_FALSE(s.pending);
  EXPECT_EQ(s.edited_row, 2u);
  // Stopping and starting the edit switch capture too, without a new selection.
  row_notification_callback(nullptr, 2, kTbxListEditStopped);
  EXPECT_FALSE(s.capturing);
  row_notification_callback(nullptr, 2, kTbxListEditStarted);
  EXPECT_TRUE(s.capturing);
}

TEST_F(ShortcutEditor, TheListingShowsMenuRowsToDepthTwoAndToolRowsAtTheTopOnly) {
  const std::string path = tbxtest::test_folder("shortcut-html-") + "/keys.html";
  write_shortcuts_html(path.c_str());
  const std::string html = tbxtest::read_file(path);
  unsigned char key[256] = {};
  html_key_text(kCtrlN, key);
  const std::string ctrl_n(reinterpret_cast<const char*>(key + 1), key[0]);
  // Searching for an empty string succeeds in any text, so an empty key text would make the check
  // below meaningless.
  ASSERT_FALSE(ctrl_n.empty());
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find(ctrl_n), std::string::npos);
  EXPECT_NE(html.find("<h2>Menus</h2>"), std::string::npos);
  EXPECT_NE(html.find("<h2>Tools</h2>"), std::string::npos);
  EXPECT_NE(html.find("&nbsp;&nbsp;&nbsp;"), std::string::npos);  // the indented rows
  EXPECT_NE(html.find("<th align=\"left\">Tool</th>"), std::string::npos);
  const size_t end = html.find("</table>");
  ASSERT_NE(end, std::string::npos);
  // Measured from the first closing table tag, the file has room for just the closing tags, so
  // there is one table and nothing follows it.
  EXPECT_EQ(end + std::string("</table>\r</body>\r</html>\r").size(), html.size());
  // A folder that cannot take the file gets nothing, and nothing breaks.
  write_shortcuts_html("/nonexistent-folder/keys.html");
  // A null path is accepted as well. These two calls pass by returning.
  write_shortcuts_html(nullptr);
}

// The dialog run with the keyboard and the pointer of the headless desktop.
class ShortcutEditorDialog : public ShortcutEditor {
 protected:
  // Declared before the editor, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  plat::test::Desktop desktop;
  commandstest::ShortcutEditorRun editor{desktop};
};

TEST_F(ShortcutEditorDialog, AReservedKeyIsRefusedAndAnOwnedOneTakenWithAcceptAndGivenBackByUndo) {
  // Splits a step into sending the key and waiting for its effect. Without it, a step that returns
  // false would press the key again on every tick. Each step sets it back to 0 for the next one.
  int stage = 0;
  std::string reserved_status, conflict_status;
  // Each flag starts as the opposite of what is expected, so a step that did not run cannot pass
  // its check.
  bool accept_after_reserved = true, accept_on_conflict = false, go_to_on_conflict = false, undo_after_accept = false;
  std::string new_after_accept, open_after_accept, new_after_undo, open_after_undo;
  std::vector<std::function<bool()>> steps;
  // The list shows the bar; File opened and New selected: capture starts.
  steps.push_back([&] {
    // The timer may tick before the page has its list, so the step is tried again until there is
    // one.
    if (!editor.list()) return false;
    EXPECT_EQ(tbx_open_list_container(editor.list(), 1), kTbxNoErr);
    TbxListRowId row = 2;
    tbx_set_list_selection(editor.list(), 1, &row, kTbxSelectionAssign);
    return shortcut_editing_state().capturing;
  });
  // Ctrl+Tab belongs to the windows: refused, nothing bound.
  steps.push_back([&] {
    if (stage == 0) {
      editor.ctrl_key(VK_TAB);
      stage = 1;
      return false;
    }
    // The key is handled by the dialog's event loop after this step returns, so its effect is
    // looked for on a later tick.
    if (editor.status().find("cannot be a shortcut") == std::string::npos) return false;
    reserved_status = editor.status();
    accept_after_reserved = editor.active(7);
    stage = 0;
    return true;
  });
  // Ctrl+O is Open's: the editor asks.
  steps.push_back([&] {
    if (stage == 0) {
      editor.ctrl_key('O');
      stage = 1;
      return false;
    }
    // Item 7 accepts the key. It was inactive after the reserved key, so its becoming active tells
    // that the conflict was noticed.
    if (!editor.active(7)) return false;
    conflict_status = editor.status();
    accept_on_conflict = editor.active(7);
    go_to_on_conflict = editor.active(6);
    stage = 0;
    editor.click_item(7);
    return true;
  });
  steps.push_back([&] {
    // The click is handled later as well. The binding itself shows when it has been, and only then
    // are the row texts read.
    if (shortcut_item(kCtrlO) != "MenuFile|New") return false;
    new_after_accept = text_of(2, kShortcutColumn);
    open_after_accept = text_of(3, kShortcutColumn);
    undo_after_accept = editor.active(8);
    editor.click_item(8);
    return true;
  });
  steps.push_back([&] {
    if (shortcut_item(kCtrlO) != "MenuFile|Open") return false;
    new_after_undo = text_of(2, kShortcutColumn);
    open_after_undo = text_of(3, kShortcutColumn);
    // Item 2 cancels the page, which makes run return 10.
    editor.click_item(2);
    return true;
  });
  EXPECT_EQ(editor.run(steps), 10);
  EXPECT_EQ(shortcut_editing_state().pending_text, nullptr);  // the shown key went with the dialog
  // The word 0x01003009 is the Ctrl bit, key code 0x30 and character 9, the Tab character.
  EXPECT_EQ(reserved_status, w_to_mb(list_key_text(0x01003009)) + " is kept for the system and the windows and cannot be a shortcut.");
  EXPECT_FALSE(accept_after_reserved);
  EXPECT_EQ(conflict_status.rfind(w_to_mb(list_key_text(kCtrlO)) + " is the shortcut of ", 0), 0u);
  EXPECT_TRUE(accept_on_conflict);
  EXPECT_TRUE(go_to_on_conflict);
  EXPECT_TRUE(undo_after_accept);
  EXPECT_EQ(new_after_accept, w_to_mb(list_key_text(kCtrlO)));
  EXPECT_EQ(open_after_accept, w_to_mb(list_key_text(0)));
  // These texts were read before Cancel was clicked, so they show the work of Undo and not what
  // Cancel gives back.
  EXPECT_EQ(new_after_undo, w_to_mb(list_key_text(kCtrlN)));
  EXPECT_EQ(open_after_undo, w_to_mb(list_key_text(kCtrlO)));
  EXPECT_EQ(shortcut_item(kCtrlN), "MenuFile|New");
  // The dialog gave the keys and the menus back.
  EXPECT_FALSE(shortcut_editing_state().capturing);
}

// Without its template the page ends at once as cancelled.
TEST_F(ShortcutEditor, WithoutItsTemplateThePageIsCancelled) {
  // With the main resources gone the page finds no template. The event loop is not entered, so
  // this test needs no desktop.
  main_.reset();
  tbx_close_all_resource_files();
  EXPECT_EQ(run_customize_keys_dialog(), 10);
}

}  // namespace

// The Script List on the headless desktop, in both forms of the library: clicks that select,
// open and edit rows; the palette's commands that clear, cut, copy and paste records; values
// changed in place through their dialogs; and what a row looks like. The palette's commands are
// run through their rows of the command table, as its menu runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/graphics/interface_drawing.h"
#include "command_rows.h"
#include "desktop.h"
#include "palettes/CScriptSelector.h"
#include "palettes/list_context_menus.h"
#include "palettes/small_pixmap.h"
#include "scripts/script_naming.h"
#include "palettes/quickdraw_rect_object.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "port_pixels.h"
#include "resource_file.h"
#include "program_alerts.h"
#include "scripts/rows/script_list.h"
#include "scripts/rows/scroll_tracking.h"
#include "tbx_control.h"
#include "scripts/rows/script_list_state.h"
#include "scripts/rows/script_row_selection.h"
#include "scripts/rows/script_row_walk.h"
#include "scripts/rows/script_value_dialogs.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/recording.h"
#include "scripts/script_dialogs.h"
#include "scripts/script_library.h"
#include "startup_recording_stored.h"
#include "scripts/script_player.h"
#include "scripts/script_registry.h"
#include "scripts/script_startup.h"
#include "scripts/session_script.h"
#include "tbx_dialog_answers.h"
#include "user_answers.h"
#include "tbx_draw.h"
#include "tbx_event.h"
#include "tbx_port.h"
#include "tbx_window.h"
#include "tbx_file_sandbox.h"

namespace {

constexpr ShortRect kList{0, 0, 160, 220};

std::vector<ScriptParamDescription> seen;
void keep_row(ScriptParamDescription* row, int16_t) { seen.push_back(*row); }

void select_odd_rows(ScriptParamDescription* row, int16_t number) {
  if (number % 2) select_row(row, number);
}

std::string label(const ScriptParamDescription& d) { return std::string(reinterpret_cast<const char*>(d.label + 1), d.label[0]); }

class ScriptList : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(alerts_.open());
    ASSERT_TRUE(register_builtin_script_commands());
    folder_ = tbxtest::test_folder("list-");
    ASSERT_TRUE(load_script_library(folder_ + "/Scripts" + GetParam()));
    ShortRect r = kList;
    window_ = tbx_new_window(&r, reinterpret_cast<const unsigned char*>("\x01S"), true, kTbxPopupProc, kTbxInFront, false, 0);
    tbx_set_current_port(&window_->port);
    area_ = new quickdraw_rect_object(kScriptListControl, kScriptListControl, kList, kList);
    area_->port = &window_->port;
    script_list_state() = ScriptListState{};
    empty_script_palette_clipboard();
  }
  void TearDown() override {
    delete area_;
    tbx_set_current_port(nullptr);
    tbx_dispose_window(window_);
    script_list_state() = ScriptListState{};
    close_script_library();
    clear_script_tables();
  }

  int16_t show(const std::string& text, const std::string& name = "list") {
    const std::string path = folder_ + "/in.txt";
    std::ofstream(path) << text;
    EXPECT_TRUE(import_script_text(path, name));
    const int16_t id = find_script_resource_by_name(name);
    EXPECT_TRUE(show_stored_script(id));
    draw_script_list(area_);
    return id;
  }
  std::vector<ScriptParamDescription> rows() {
    seen.clear();
    walk_session_parameters(script_list_state().shown_script, keep_row, 1, false);
    return seen;
  }
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& d : rows()) out.push_back(label(d));
    return out;
  }
  std::vector<int> selected() {
    std::vector<int> out;
    const auto r = rows();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i].flags & kRowFlagSelected) out.push_back(static_cast<int>(i));
    return out;
  }
  std::string text() {
    const std::string path = folder_ + "/out.txt";
    EXPECT_TRUE(export_session_as_text(script_list_state().shown_script, path));
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A mouse-down on the row at h, `later` ticks after the previous one.
  void click(int row, int16_t h, uint16_t modifiers = 0, uint32_t later = 100) {
    when_ += later;
    TbxEventRecord e{};
    e.what = kTbxMouseDown;
    e.when = when_;
    e.where = ShortPoint{static_cast<int16_t>(kList.top + row * kScriptRowHeight + 10), h};
    e.modifiers = modifiers;
    script_list_click(area_, &e);
  }

  plat::test::Desktop desktop_;
  testkit::ProgramAlerts alerts_;
  std::string folder_;
  TbxWindowRecord* window_ = nullptr;
  quickdraw_rect_object* area_ = nullptr;
  uint32_t when_ = 1000;
};

constexpr const char* kScript =
    "script_version_number version 11\n"
    "artist_name \"ab\"\n"
    "undo\n"
    "redo\n"
    "undo\n";

TEST_P(ScriptList, ClicksSelectRowsShiftClicksAddAndAClickBelowTheRowsClearsThem) {
  show(kScript);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Script version number", "Artist name", "Undo", "Redo", "Undo"}));
  click(1, 100);
  EXPECT_EQ(selected(), std::vector<int>{1});
  EXPECT_TRUE(script_list_state().selection_present);
  // The next row with shift joins the selection; a row further away joins with those between.
  click(2, 100, 0x0200);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
  click(4, 100, 0x0200);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 4}));
  // A plain click makes its row the only one selected.
  click(0, 100);
  EXPECT_EQ(selected(), std::vector<int>{0});
  click(7, 100);
  EXPECT_TRUE(selected().empty());
}

TEST_P(ScriptList, TheDisclosureBoxOpensARecordAndADoubleClickEditsItsValueInPlace) {
  show(kScript);
  // The box of a top-level row lies at the list's left edge.
  click(0, 5);
  ASSERT_EQ(rows().size(), 6u);
  EXPECT_EQ(label(rows()[1]), "Version");
  // Double-clicking the version parameter: the limited entry dialog, 12 is refused (the
  // version runs from 1 to 11), then 7 is taken.
  tbxtest_push_text_answer(1, "12");
  tbxtest_push_text_answer(1, "7");
  click(1, 100);
  click(1, 100, 0, 5);
  EXPECT_EQ(alerts_.unanswered(), 0u);
  EXPECT_EQ(text().substr(0, 32), "script_version_number version 7\n");
  // A second double-click opens the dialog again; Cancel keeps the value.
  tbxtest_push_answer(2);
  click(1, 100, 0, 100);
  click(1, 100, 0, 5);
  EXPECT_EQ(text().substr(0, 32), "script_version_number version 7\n");
}

TEST_P(ScriptList, ALongerTextGrowsItsRecordAndTheRecordsAfterItStayWhole) {
  show(kScript);
  click(1, 5);  // open the artist's name
  ASSERT_EQ(rows()[2].kind, kParamDataBlock);
  tbxtest_push_text_answer(1, "abcd");
  click(2, 100);
  click(2, 100, 0, 5);
  EXPECT_EQ(text(), "script_version_number version 11\nartist_name \"abcd\"\nundo\nredo\nundo\n");
  tbxtest_push_text_answer(1, "x");
  click(2, 100, 0, 100);
  click(2, 100, 0, 5);
  EXPECT_EQ(text(), "script_version_number version 11\nartist_name \"x\"\nundo\nredo\nundo\n");
}

TEST_P(ScriptList, ClearRemovesEveryRunAndCutThenPasteBeforeTheNextRowPutsThemBack) {
  show(kScript);
  const std::string before = text();
  click(1, 100);
  click(2, 100, 0x0200);
  testkit::run_command_row("MenuScriptsPal|Cut");
  EXPECT_EQ(labels(), (std::vector<std::string>{"Script version number", "Redo", "Undo"}));
  click(1, 100);
  testkit::run_command_row("MenuScriptsPal|Paste");
  EXPECT_EQ(text(), before);
  // The pasted rows come back selected; two separate runs are cleared in two passes.
  EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
  click(4, 100, 0x1100);  // command-click: a plain click for the list
  testkit::run_command_row("MenuScriptsPal|Select_All");
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2, 3, 4}));
  click(0, 100);
  click(2, 100, 0x0200);
  testkit::run_command_row("MenuScriptsPal|Deselect");
  EXPECT_TRUE(selected().empty());
  click(0, 100);
  click(1, 100, 0x0200);
  testkit::run_command_row("MenuScriptsPal|Clear");
  EXPECT_EQ(labels(), (std::vector<std::string>{"Undo", "Redo", "Undo"}));
}

TEST_P(ScriptList, CopyingTwoSeparateRunsKeepsTheFirstAndSaysSo) {
  show(kScript);
  // Rows 1 and 3 selected, row 2 between them not.
  walk_session_parameters(script_list_state().shown_script, select_odd_rows, 1, true);
  ASSERT_EQ(selected(), (std::vector<int>{1, 3}));
  plat::message_box_answers().clear();
  plat::message_box_answers().push(IDOK);
  testkit::run_command_row("MenuScriptsPal|Copy");
  ASSERT_EQ(plat::message_box_answers().shown().size(), 1u);
  EXPECT_EQ(plat::message_box_answers().shown()[0].text, L"Only lines that follow one another can be copied.");
  plat::message_box_answers().clear();
  // The artist's record: its header and the padded name.
  EXPECT_EQ(script_palette_clipboard().clip_length, 12);
}

TEST_P(ScriptList, ASelectedRowIsDrawnInTheSelectionColourAndTheOthersWhite) {
  show(kScript);
  click(1, 100);
  draw_script_list(area_);
  EXPECT_EQ(testkit::port_pixel(desktop_, window_, 200, kScriptRowHeight + 10), highlight_color_packed());
  EXPECT_EQ(testkit::port_pixel(desktop_, window_, 200, 2 * kScriptRowHeight + 10), 0xFFFFFFu);
  // Below the last row the list is blank.
  EXPECT_EQ(testkit::port_pixel(desktop_, window_, 200, 6 * kScriptRowHeight + 10), 0xFFFFFFu);
}

TEST_P(ScriptList, RowTextsKeepTheFontsOwnSpacingWhateverThePortWasLeftWith) {
  show(kScript);
  auto row = [&] {
    std::vector<uint32_t> pixels;
    for (int16_t y = kScriptRowHeight; y < 2 * kScriptRowHeight; ++y)
      for (int16_t h = 0; h < kList.right; ++h) pixels.push_back(testkit::port_pixel(desktop_, window_, h, y));
    return pixels;
  };
  const auto plain = row();
  ASSERT_NE(std::count(plain.begin(), plain.end(), 0u), 0);  // the label's ink
  tbx_set_current_port(&window_->port);
  tbx_set_char_extra(4);
  draw_script_list(area_);
  EXPECT_EQ(row(), plain);
  // Left at the font's own spacing for whatever draws next.
  const unsigned char text[] = "\x03" "abc";
  tbx_set_current_port(&window_->port);
  const int16_t width = tbx_pstr_width(text);
  tbx_set_char_extra(2);
  EXPECT_EQ(tbx_pstr_width(text), width + 6);
  draw_script_list(area_);
  tbx_set_current_port(&window_->port);
  EXPECT_EQ(tbx_pstr_width(text), width);
}

TEST_P(ScriptList, APausedPlaybackSelectsTheRowItStandsAtAndTheNextPauseMovesTheMark) {
  show(kScript);
  const auto r = rows();
  ScriptListState& list = script_list_state();
  for (int expected : {2, 3}) {
    list.playback_position = r[static_cast<size_t>(expected)].position;
    walk_session_parameters(list.shown_script, mark_playback_row, 1, true);
    EXPECT_EQ(list.found_playback_row, expected);
    list.playback_row = list.found_playback_row;
    EXPECT_EQ(selected(), std::vector<int>{expected});
  }
}

TEST_P(ScriptList, ANewScriptIsNamedStoredAndShownWithItsVersionRow) {
  // While the recording made since start-up is still being written, as in every run.
  begin_background_recording();
  tbxtest_push_text_answer(1, "fresh");  // the naming dialog
  tbxtest_clear_shown_dialogs();
  testkit::run_command_row("MenuScriptsPal|New_Script");
  // A new script has recorded nothing yet: the dialog asks only for its name.
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_NE(tbxtest_shown_dialogs()[0].text.find("Name the script:"), std::string::npos)
      << tbxtest_shown_dialogs()[0].text;
  EXPECT_EQ(tbxtest_shown_dialogs()[0].title, "Script Name");
  const int16_t recording = stored_script_id(startup_recording_session());
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  const int16_t id = find_script_resource_by_name("fresh");
  ASSERT_GE(id, 0);
  EXPECT_EQ(script_list_state().shown_script, id);
  EXPECT_NE(id, recording);
  EXPECT_EQ(labels(), std::vector<std::string>{"Script version number"});
  // The selector offers it at once, with the white thumbnail it was stored with.
  CScriptSelector* selector = CScriptSelector::Instance();
  int32_t cell = -1;
  for (int32_t i = 0; i < selector->cell_count; ++i)
    if (selector->GetCellName(i)[0] == 5 && std::memcmp(selector->GetCellName(i) + 1, "fresh", 5) == 0) cell = i;
  ASSERT_GE(cell, 0);
  EXPECT_EQ(small_pixmap_pixels(selector->cells[static_cast<size_t>(cell)]->icon)[0] & 0xFFFFFFu, 0xFFFFFFu);
  CScriptSelector::Destroy();
  if (std::string(GetParam()).empty()) {
    // On disk at once, while the program still runs: a crash does not lose it.
    const auto file = plat::ResourceFile::open(folder_ + "/Scripts");
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->find_named(kScriptFirstChunkType, "fresh"), nullptr);
  }
  // Closing shows nothing; the menus' conditions follow.
  testkit::run_command_row("MenuScriptsPal|Close_Script");
  EXPECT_EQ(script_list_state().shown_script, -1);
  end_background_recording();
  EXPECT_EQ(find_script_resource_by_name("fresh"), id);
  EXPECT_EQ(stored_scripts().size(), 2u);
}

// The session recorded since start-up, once past its first chunk, is offered by the selector
// under the date and time it started, with a blank thumbnail until it is finished: never as a
// script without a name, nor with a black picture.
TEST_P(ScriptList, TheSessionSinceStartUpIsListedUnderItsStartWithABlankThumbnailWhileItRecords) {
  begin_background_recording();
  ScriptSession* background = startup_recording_session();
  ASSERT_NE(background, nullptr);
  const std::vector<uint8_t> filler(1000, 0);
  for (int i = 0; i < 70; ++i) session_put_bytes(background, filler.data(), 1000, kScriptRaw);
  CScriptSelector::Destroy();
  CScriptSelector* selector = CScriptSelector::Instance();
  ASSERT_EQ(selector->cell_count, 1);
  const unsigned char* name = selector->GetCellName(0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), background_session_name());
  EXPECT_EQ(small_pixmap_pixels(selector->cells[0]->icon)[0] & 0xFFFFFFu, 0xFFFFFFu);
  CScriptSelector::Destroy();
  end_background_recording();
  EXPECT_GE(find_script_resource_by_name(background_session_name()), 0);
}

// The recording made since start-up stays in the library it began in. Another library opened
// meanwhile numbers its own scripts afresh: the script there that has the recording's number is
// shown whole, and a paused playback of it marks its next row.
TEST_P(ScriptList, AnotherLibrarysScriptWithTheRecordingsNumberIsShownWholeAndMarkedWhenPaused) {
  const std::optional<int16_t> started = begin_startup_recording_stored();
  ASSERT_TRUE(started);
  const int16_t recorded = *started;
  const std::string other = tbxtest::test_folder("list-other-");
  ASSERT_TRUE(load_script_library(other + "/Others" + std::string(GetParam())));
  // Longer than what the recording has written so far.
  std::string text = "script_version_number version 11\n";
  for (int i = 0; i < 300; ++i) text += "artist_name \"painter " + std::to_string(i) + "\"\n";
  const int16_t id = show(text);
  ASSERT_EQ(id, recorded);  // the two libraries' first scripts
  EXPECT_EQ(labels().size(), 301u);
  ASSERT_TRUE(play_stored_script(id));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(playback_step(playback_stack(), false));
  show_paused_playback_row();
  EXPECT_EQ(script_list_state().playback_row, 3);
  EXPECT_EQ(selected(), std::vector<int>{3});
  stop_playback(true);
  end_background_recording();
}

TEST_P(ScriptList, OpenScriptShowsTheScriptChosenInTheLibraryDialogsList) {
  const int16_t first = show(kScript, "beta");
  testkit::run_command_row("MenuScriptsPal|Close_Script");
  const std::string path = folder_ + "/in.txt";
  std::ofstream(path) << "undo\nredo\n";
  ASSERT_TRUE(import_script_text(path, "alpha"));
  const int16_t alpha = find_script_resource_by_name("alpha");
  tbxtest_clear_shown_dialogs();
  // The rows are in name order: the second is "beta".
  tbxtest_push_list_answer(1, 1);
  testkit::run_command_row("MenuScriptsPal|Open_Script");
  EXPECT_EQ(script_list_state().shown_script, first);
  const auto shown = tbxtest_shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].list_rows, "alpha\nbeta");
  // The chosen script is opened to be edited, not played.
  EXPECT_EQ(shown[0].text.substr(0, shown[0].text.find('\n')), "Open");
  // A double click on a row chooses it too; Cancel keeps what is shown.
  tbxtest_push_list_answer(20, 0);
  testkit::run_command_row("MenuScriptsPal|Open_Script");
  EXPECT_EQ(script_list_state().shown_script, alpha);
  EXPECT_EQ(labels(), (std::vector<std::string>{"Undo", "Redo"}));
  tbxtest_push_list_answer(2, 1);
  testkit::run_command_row("MenuScriptsPal|Open_Script");
  EXPECT_EQ(script_list_state().shown_script, alpha);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
}

TEST_P(ScriptList, TheContextMenuOffersTheEditsForTheSelectionAndTheClipboard) {
  show(kScript);
  ListContextMenuHolder holder;
  TbxMenuHandle menu = holder.BuildMenu(kScriptsListContextKind);
  ASSERT_NE(menu, nullptr);
  for (int16_t item : {1, 2, 3, 4, 7}) EXPECT_FALSE(tbx_is_menu_item_enabled(menu, item)) << item;
  EXPECT_TRUE(tbx_is_menu_item_enabled(menu, 6));
  click(1, 100);
  testkit::run_command_row("MenuScriptsPal|Copy");
  menu = holder.BuildMenu(kScriptsListContextKind);
  for (int16_t item : {1, 2, 3, 4, 6, 7}) EXPECT_TRUE(tbx_is_menu_item_enabled(menu, item)) << item;
}

// A script longer than one chunk or block: records taken out near its start and put back move
// the whole tail across the chunk boundaries.
TEST_P(ScriptList, RecordsMovePastTheFirstChunkOfALongScript) {
  std::string text = "artist_name \"ab\"\n";
  for (int i = 0; i < 10000; ++i) text += i % 2 ? "undo\n" : "redo\n";
  show(text);
  const std::string before = this->text();
  ASSERT_EQ(rows().size(), 10001u);
  click(1, 100);
  click(2, 100, 0x0200);
  testkit::run_command_row("MenuScriptsPal|Cut");
  ASSERT_EQ(rows().size(), 9999u);
  click(1, 100);
  testkit::run_command_row("MenuScriptsPal|Paste");
  EXPECT_EQ(this->text(), before);
}

// With no row selected the records go after the last row: into a new script, after its version
// row; with two rows selected there is no one place for them and nothing is pasted.
TEST_P(ScriptList, PasteWithNoRowSelectedPutsTheRecordsAfterTheLastRow) {
  show("undo\nredo\n", "from");
  testkit::run_command_row("MenuScriptsPal|Select_All");
  testkit::run_command_row("MenuScriptsPal|Copy");
  tbxtest_push_text_answer(1, "fresh");  // the naming dialog
  testkit::run_command_row("MenuScriptsPal|New_Script");
  ASSERT_EQ(labels(), std::vector<std::string>{"Script version number"});
  ASSERT_TRUE(selected().empty());
  testkit::run_command_row("MenuScriptsPal|Paste");
  EXPECT_EQ(text(), "script_version_number version 11\nundo\nredo\n");
  EXPECT_EQ(selected(), (std::vector<int>{1, 2}));  // the pasted rows, selected as they were copied
  testkit::run_command_row("MenuScriptsPal|Paste");
  EXPECT_EQ(text(), "script_version_number version 11\nundo\nredo\n");
}

TEST_P(ScriptList, ACopyGrowsTheClipboardPastItsFirstBlockAndPastesWholeIntoAnotherScript) {
  std::string text = "artist_name \"ab\"\n";
  for (int i = 0; i < 300; ++i) text += i % 2 ? "undo\n" : "redo\n";
  show(text);
  const std::string before = this->text();
  testkit::run_command_row("MenuScriptsPal|Select_All");
  testkit::run_command_row("MenuScriptsPal|Copy");
  const ScriptPaletteClipboard& clip = script_palette_clipboard();
  ASSERT_NE(clip.clip_handle, nullptr);
  EXPECT_GT(clip.clip_length, 2 * kClipGrowth);
  // The block is cut to what the copy wrote.
  EXPECT_EQ(tbx_get_handle_size(clip.clip_handle), clip.clip_length);
  EXPECT_EQ(clip.clip_write, nullptr);
  // Into another script, before its one selected row.
  show("undo\n", "other");
  click(0, 100);
  testkit::run_command_row("MenuScriptsPal|Paste");
  EXPECT_EQ(this->text(), before + "undo\n");
}

TEST_P(ScriptList, TheScrollBarStepsTheTopRowWhileItsHeldPartIsUnderTheMouseAndStaysInItsRange) {
  std::string many = kScript;
  for (int i = 0; i < 20; ++i) many += "undo\n";
  show(many);
  ShortRect bar{0, 220, 160, 236};
  TbxControlHandle control = tbx_new_control(window_, &bar, reinterpret_cast<const unsigned char*>("\x00"), true, 0, 0,
                                             10, kTbxScrollBarProc, 0);
  ASSERT_NE(control, nullptr);
  ScrollTracking& t = scroll_tracking();
  // Page down: a screen less one row, never past the bar's maximum.
  t = ScrollTracking{0, 7, kTbxInPageDown};
  script_list_scroll_action(control, kTbxInPageDown);
  EXPECT_EQ(script_list_state().top_row, 7);
  EXPECT_EQ(tbx_get_control_value(control), 7);
  EXPECT_EQ(t.scroll_value, 7);
  script_list_scroll_action(control, kTbxInPageDown);
  EXPECT_EQ(script_list_state().top_row, 10);
  // Another part under the mouse than the one held: nothing moves.
  script_list_scroll_action(control, kTbxInUpButton);
  EXPECT_EQ(script_list_state().top_row, 10);
  // Up by one row, and never above the first.
  t.scroll_part = kTbxInUpButton;
  t.scroll_delta = -1;
  script_list_scroll_action(control, kTbxInUpButton);
  EXPECT_EQ(script_list_state().top_row, 9);
  t.scroll_delta = -20;
  script_list_scroll_action(control, kTbxInUpButton);
  EXPECT_EQ(script_list_state().top_row, 0);
  EXPECT_EQ(tbx_get_control_value(control), 0);
  tbx_dispose_control(control);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ScriptList, ::testing::Values("", ".ssd"));

TEST(ScriptListScroll, ARowIsBroughtIntoViewNearTheMiddle) {
  // With the shown script's rows counted as 0 the arithmetic still keeps the top at 0 or above.
  script_list_state() = ScriptListState{};
  script_list_state().visible_rows = 8;
  EXPECT_FALSE(scroll_script_list_to_row(2));
  EXPECT_EQ(script_list_state().top_row, 0);
  EXPECT_TRUE(scroll_script_list_to_row(20));
  EXPECT_GE(script_list_state().top_row, 0);
  script_list_state() = ScriptListState{};
}

}  // namespace

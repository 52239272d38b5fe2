#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/dialogs/dialog_items.h"
#include "app/dialogs/dialog_services.h"
#include "app/dialogs/legacy_popup.h"
#include "app/files/preference_fields.h"
#include "app/files/preferences.h"
#include "app/graphics/cursor_registry.h"
#include "commands/menu_state.h"
#include "content/contents_manager.h"
#include "dialog_labels.h"
#include "document/undo/undo_pool.h"
#include "files/printing/print_job.h"
#include "files/save_flow.h"
#include "engine_settings.h"
#include "paint/brush_host.h"
#include "paint/enhanced_brush_ghost.h"
#include "paint/stroke_loop.h"
#include "prefs/tracking_preferences.h"
#include "program_alerts.h"
#include "question_keys.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_draw.h"
#include "tbx_port.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "tbx_window.h"
#include "user_metrics.h"
#include "windows/BrslDocWindow.h"
#include "windows/BrslEditArea.h"
#include "windows/BrslWinDocWindow.h"
#include "windows/preferences/cursor_sets.h"
#include "windows/preferences/preferences_dialog.h"
#include "windows/preferences/preferences_panel.h"
#include "windows/tests/windows_fixture.h"
#include "windows/view_settings.h"
#include "windows/view_toggles.h"

namespace {

using windowstest::WindowsTest;

// The preferences as the program keeps them, with a content resource file of the test's own.
class PreferencesDialog : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    settings_ = open_test_settings("prefs-dialog-");
    ASSERT_GT(settings_, 0);
    // Opened last, the alerts' file is current, with the settings and the program's texts below.
    alerts_ = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts_->open());
    saved_record_ = preference_record();
    saved_levels_ = undo_levels;
    saved_surround_ = surround_color();
    tbxtest_clear_answers();
  }
  void TearDown() override {
    popup_menu_tracker() = nullptr;
    preference_record() = saved_record_;
    set_undo_levels(saved_levels_);
    surround_color() = saved_surround_;
    set_cursor_table(0);
    delete_contents_manager();
    alerts_.reset();
    WindowsTest::TearDown();
  }
  bool psts_stored(PstsSettings* out) {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(settings_);
    TbxHandle r = tbx_find_resource_in_current_file(kPstsType, kPstsId);
    bool found = false;
    if (r) {
      tbx_load_resource_data(r);
      found = *r && tbx_resource_data_size(r) == 16;
      if (found && out) std::memcpy(out, *r, 16);
    }
    tbx_select_resource_file(saved);
    return found;
  }

  std::unique_ptr<testkit::ProgramAlerts> alerts_;
  int16_t settings_ = -1;
  PreferenceRecord saved_record_{};
  int16_t saved_levels_ = 5;
  uint32_t saved_surround_ = 0;
};

// The General panel's switches of the brush ghost.
constexpr int16_t kShowGhostItem = 28, kEnhancedGhostItem = 68;

// The pop-up of the panel chooses the given panel the next time it is clicked.
void choose_panel(int16_t panel) {
  static int16_t chosen = 0;
  chosen = panel;
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    return (int32_t{kPanelPopupMenu} << 16) | chosen;
  };
}

TEST(PreferenceConversions, GeneralFieldsGoBackWithTheirConversions) {
  PreferenceRecord r{};
  r.level = 0xFF;
  r.value644 = 81920;
  r.dont_warn_commit = 0;
  r.brush_ghost.enhanced = 1;
  GeneralPreferences g;
  copy_general_preferences(r, g);
  EXPECT_EQ(g.percentage_c, 25);
  EXPECT_EQ(g.switches[0], 1);
  EXPECT_EQ(g.switches[1], 1);
  EXPECT_EQ(g.switches[2], 1);  // stored inverted
  g.percentage_c = 50;
  g.switches[1] = 0;
  g.switches[2] = 0;
  EXPECT_FALSE(store_general_preferences(g, r));
  EXPECT_EQ(r.value644, 98304);
  // Bit 0 and bit 3 from the switches; only bits 5 and 6 of what was there stay.
  EXPECT_EQ(r.level, 0x01 | 0x60);
  EXPECT_EQ(r.dont_warn_commit, 1);
  g.switches[4] = 0;
  EXPECT_TRUE(store_general_preferences(g, r));  // switch 5 changed
}

TEST(CursorSets, EachSetFillsEverySlotButTheSingleCursor) {
  struct Case {
    int16_t set;
    int16_t slot0, slot8;
  };
  for (const Case& c : {Case{3, 252, 252}, Case{4, 228, 233}, Case{7, 213, 213}, Case{9, 128, 133}, Case{1, 128, 133}}) {
    painting_cursor_table()[1] = 999;
    set_cursor_table(c.set);
    EXPECT_EQ(painting_cursor_table()[0], c.slot0) << c.set;
    EXPECT_EQ(painting_cursor_table()[8], c.slot8) << c.set;
    EXPECT_EQ(painting_cursor_table()[1], 999) << "slot 1 is left alone";
  }
  painting_cursor_table()[1] = kSingleCursorId;
  set_cursor_table(0);
}

TEST_F(PreferencesDialog, UndoLevelsOutsideOneToThirtyTwoKeepThePanelOpen) {
  set_undo_levels(5);
  tbxtest_push_text_answer(1, "0");
  tbxtest_push_text_answer(1, "33");
  tbxtest_push_text_answer(1, "32");
  run_preferences_dialog(kPanelUndo);
  EXPECT_EQ(undo_levels, 32);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(preference_record().version, kPreferenceVersion);
  EXPECT_TRUE(psts_stored(nullptr));
}

TEST_F(PreferencesDialog, TheMemoryShareMustBeFiveToAHundred) {
  tbxtest_push_text_answer(1, "4");
  alerts_->answer({1});  // the range alert
  tbxtest_push_text_answer(1, "5");
  run_preferences_dialog(kPanelMemory);
  EXPECT_EQ(+preference_record().memory_percent, 5);  // a field of a packed record, read by value
  EXPECT_EQ(alerts_->shown().size(), 1u);
}

TEST_F(PreferencesDialog, CancelInAnyPanelChangesNothing) {
  set_undo_levels(5);
  const PreferenceRecord before = preference_record();
  // Undo panel: a new value typed, then to the General panel, which cancels.
  choose_panel(kPanelGeneral);
  tbxtest_push_text_answer(8, "9");
  tbxtest_push_answer(2);
  run_preferences_dialog(kPanelUndo);
  EXPECT_EQ(undo_levels, 5);
  EXPECT_EQ(std::memcmp(&before, &preference_record(), sizeof before), 0);
  EXPECT_FALSE(psts_stored(nullptr));
}

// A cursor set picked in the General panel shows at once; leaving the dialog with Cancel on
// another panel brings back the painting cursors of the set the preferences hold.
TEST_F(PreferencesDialog, ACursorSetTriedAndCancelledOnAnotherPanelIsPutBack) {
  constexpr int16_t kCursorSetItem = 29, kGeneralPanelPopupItem = 60, kCrosshairSet = 3;
  set_default_preference_record(preference_record());
  preference_record().value690 = 1;
  apply_cursor_table_preference();
  const int16_t standard_slot3 = painting_cursor_table()[3];
  static int picks = 0;
  picks = 0;
  popup_menu_tracker() = [](TbxMenuHandle, int16_t, int16_t, int16_t) -> int32_t {
    // First the cursor set, then the panel pop-up's Undo panel.
    return ++picks == 1 ? (int32_t{200} << 16) | kCrosshairSet : (int32_t{kPanelPopupMenu} << 16) | kPanelUndo;
  };
  tbxtest_push_answer(kCursorSetItem);
  tbxtest_push_answer(kGeneralPanelPopupItem);
  tbxtest_push_answer(2);  // Cancel on the Undo panel
  run_preferences_dialog(kPanelGeneral);
  EXPECT_EQ(picks, 2);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(preference_record().value690, 1);
  EXPECT_EQ(painting_cursor_table()[3], standard_slot3);
  EXPECT_NE(painting_cursor_table()[3], 252);
}

// An ending session ends the brush tracking and shapes pages, which then answer their own page:
// the preferences end as cancelled instead of showing that page again for ever.
TEST_F(PreferencesDialog, AnEndingSessionEndsThePreferencesFromEveryPage) {
  set_undo_levels(5);
  const PreferenceRecord before = preference_record();
  for (const int16_t panel : {kPanelGeneral, kPanelTracking, kPanelShapes, kPanelUndo, kPanelDisplay, kPanelMemory}) {
    SCOPED_TRACE(panel);
    plat::announce_session_end();
    run_preferences_dialog(panel);
    plat::reset_system_metrics();
    EXPECT_EQ(undo_levels, 5);
    EXPECT_EQ(std::memcmp(&before, &preference_record(), sizeof before), 0);
  }
}

// A label wider than its item is cut off at the item's edge: the General panel's step factor
// range showed as "(1.0-10.0".
TEST_F(PreferencesDialog, EveryLabelOfThePanelsFitsItsItem) {
  for (const int16_t id : {kGeneralPanelTemplate, kUndoPanelTemplate, kOptionPanelTemplate, kDisplayPanelTemplate,
                           kMemoryPanelTemplate}) {
    SCOPED_TRACE(id);
    TbxDialogPtr d = new_dialog_centered(id, nullptr, kTbxInFront);
    ASSERT_NE(d, nullptr);
    const DialogLabels labels = labels_of_dialog(d);
    tbx_free_dialog(d);
    EXPECT_GT(labels.count, 0);
    EXPECT_EQ(labels.misfits, std::vector<std::string>{});
  }
}

TEST_F(PreferencesDialog, PanelsFollowThePopupAndOkStoresWhatEachEdited) {
  set_undo_levels(5);
  choose_panel(kPanelMemory);
  tbxtest_push_text_answer(8, "12");  // the undo levels typed, then the panel pop-up
  tbxtest_push_text_answer(1, "40");  // the memory panel's share, OK
  run_preferences_dialog(kPanelUndo);
  EXPECT_EQ(undo_levels, 12);
  EXPECT_EQ(+preference_record().memory_percent, 40);
}

// The General panel's two ghost switches are the brush-ghost preferences themselves: the
// enhanced ghost chosen there is the one the edit area hands out and the painting cursor
// follows, the stored record brings it back at the next start, and the ghost switched off takes
// the enhanced one with it.
TEST_F(PreferencesDialog, TheEnhancedGhostChosenInTheGeneralPanelReachesTheEditAreaAndIsKept) {
  set_default_preference_record(preference_record());
  preference_record().brush_ghost = BrushGhostPreferences{1, 0};
  canvas* c = open(100, 100, "Ghost");
  BrslEditArea* area = c->window->GetEditArea();
  ASSERT_NE(dynamic_cast<CWinBrushGhost*>(area->GetBrushGhost()), nullptr);
  tbxtest_push_answer(kEnhancedGhostItem);
  tbxtest_push_answer(1);
  run_preferences_dialog(kPanelGeneral);
  EXPECT_EQ(tbxtest_pending_answers(), 0u);
  EXPECT_EQ(brush_ghost_preferences().show_ghost, 1);
  EXPECT_EQ(brush_ghost_preferences().enhanced, 1);
  EXPECT_NE(dynamic_cast<CWinEnhancedBrushGhost*>(area->GetBrushGhost()), nullptr);
  set_brush_cursor_from_prefs();
  EXPECT_EQ(cursor_registry().current_id, kEnhancedGhostCursor);

  preference_record().brush_ghost = BrushGhostPreferences{};
  load_preference_record();
  EXPECT_EQ(brush_ghost_preferences().enhanced, 1);

  tbxtest_push_answer(kShowGhostItem);
  tbxtest_push_answer(1);
  run_preferences_dialog(kPanelGeneral);
  EXPECT_EQ(brush_ghost_preferences().show_ghost, 0);
  EXPECT_EQ(brush_ghost_preferences().enhanced, 0);
  EXPECT_NE(dynamic_cast<CWinBrushGhost*>(area->GetBrushGhost()), nullptr);
}

// The single cursor hides the cursor kinds with their headings ("Cursor kind:" was left over an
// empty space) and shows them all again with the brush cursor.
TEST_F(PreferencesDialog, TheSingleCursorHidesTheCursorKindsWithTheirHeadings) {
  constexpr int16_t kUseKindsItem = 26, kUseSingleItem = 27;
  static constexpr int16_t kKindItems[] = {12, 13, 20, 21, 38};
  set_default_preference_record(preference_record());
  static std::vector<std::vector<bool>> hidden_at_answer;
  hidden_at_answer.clear();
  tbxtest_set_answer_watch([](const TbxShownDialog&) {
    std::vector<bool> hidden;
    for (int16_t item : kKindItems) {
      ShortRect r{};
      tbx_get_dialog_item(tbx_front_window(), item, nullptr, nullptr, &r);
      hidden.push_back(r.left >= kTbxHiddenItemLeft);
    }
    hidden_at_answer.push_back(hidden);
  });
  tbxtest_push_answer(kUseSingleItem);
  tbxtest_push_answer(kUseKindsItem);
  tbxtest_push_answer(2);
  run_preferences_dialog(kPanelGeneral);
  tbxtest_set_answer_watch(nullptr);
  const std::vector<bool> shown(std::size(kKindItems), false), gone(std::size(kKindItems), true);
  // Each answer is seen before it is handled: the first sees the kinds, the next two what the
  // answers before them left.
  EXPECT_EQ(hidden_at_answer, (std::vector<std::vector<bool>>{shown, gone, shown}));
}

// Each switch of the General panel says what it changes: the one the user unchecks is the
// setting its label names, as the part of the program that reads it sees it.
TEST_F(PreferencesDialog, EachGeneralSwitchChangesTheSettingItsLabelNames) {
  struct Case {
    int16_t item;
    const char* label;
    bool (*setting)();
  };
  const Case cases[] = {
      {22, "Show the clone source while cloning", [] { return (preference_record().level & kPrefCloneMarker) != 0; }},
      {23, "Average pixels in zoomed-out views", [] { return averaged_zoomed_out_display(); }},
      {24, "Keep a backup when saving", [] { return create_backup_on_save(); }},
      {25, "Ask before collapsing layers to pixels", [] { return preference_record().dont_warn_commit == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    set_default_preference_record(preference_record());
    TbxDialogPtr d = new_dialog_centered(kGeneralPanelTemplate, nullptr, kTbxInFront);
    ASSERT_NE(d, nullptr);
    unsigned char title[256] = {};
    tbx_get_control_title(static_cast<TbxControlHandle>(dialog_item_handle(d, c.item)), title);
    tbx_free_dialog(d);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), c.label);
    EXPECT_TRUE(c.setting()) << "on in a new record";
    tbxtest_push_answer(c.item);
    tbxtest_push_answer(1);
    run_preferences_dialog(kPanelGeneral);
    EXPECT_FALSE(c.setting());
  }
}

// The first switch of the window options is the one printing reads: raster pages whole or in
// bands.
TEST_F(PreferencesDialog, TheFirstWindowOptionChoosesWholePagePrinting) {
  set_default_preference_record(preference_record());
  constexpr int16_t kWholePagesItem = 6;
  TbxDialogPtr d = new_dialog_centered(kOptionPanelTemplate, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  unsigned char title[256] = {};
  tbx_get_control_title(static_cast<TbxControlHandle>(dialog_item_handle(d, kWholePagesItem)), title);
  tbx_free_dialog(d);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), "Print pictures whole, not in bands");
  EXPECT_TRUE(print_without_bands());
  tbxtest_push_answer(kWholePagesItem);
  tbxtest_push_answer(1);
  run_preferences_dialog(kPanelOptions);
  EXPECT_FALSE(print_without_bands());
}

// The first number of the General panel is how many days recorded background sessions are kept.
TEST_F(PreferencesDialog, TheFirstGeneralNumberIsTheDaysSessionsAreKept) {
  set_default_preference_record(preference_record());
  TbxDialogPtr d = new_dialog_centered(kGeneralPanelTemplate, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  unsigned char label[256] = {};
  tbx_get_item_text(dialog_item_handle(d, 39), label);
  tbx_free_dialog(d);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(label + 1), label[0]), "Keep sessions (days):");
  EXPECT_EQ(background_session_days(), 1);
  tbxtest_push_answer(39);  // the label puts the typing into its number
  tbxtest_push_text_answer(1, "3");
  run_preferences_dialog(kPanelGeneral);
  EXPECT_EQ(background_session_days(), 3);
}

TEST_F(PreferencesDialog, TheDisplayPanelsSurroundStaysWithTheSettings) {
  tbxtest_push_answer(17);  // Choose...
  tbxtest_push_color_answer(1, RgbColor16{0x1111, 0x2222, 0x3333});
  tbxtest_push_answer(3);  // the first switch off
  tbxtest_push_answer(1);
  run_preferences_dialog(kPanelDisplay);
  EXPECT_EQ(surround_color(), 0x00112233u);
  PstsSettings stored;
  ASSERT_TRUE(psts_stored(&stored));
  EXPECT_EQ(stored.surround, 0x00112233u);
  EXPECT_EQ(stored.switches[0], 0);
  PstsSettings read;
  read_psts_settings(read);
  EXPECT_EQ(read.surround, 0x00112233u);
}

// A surround tried on the Interface panel shows at once; Cancel, there or on another panel, puts
// back the one the settings keep, so the documents do not show a colour the next start forgets.
TEST_F(PreferencesDialog, ASurroundTriedAndCancelledIsPutBack) {
  surround_color() = 0x00606060u;
  for (const bool on_another_panel : {false, true}) {
    SCOPED_TRACE(on_another_panel);
    tbxtest_push_answer(17);  // Choose...
    tbxtest_push_color_answer(1, RgbColor16{0x1111, 0x2222, 0x3333});
    if (on_another_panel) {
      choose_panel(kPanelUndo);
      tbxtest_push_answer(11);  // the panel pop-up
    }
    tbxtest_push_answer(2);
    run_preferences_dialog(kPanelDisplay);
    EXPECT_EQ(tbxtest_pending_answers(), 0u);
    EXPECT_EQ(surround_color(), 0x00606060u);
    EXPECT_FALSE(psts_stored(nullptr));
  }
}

// On a fresh start the Interface panel ticks and chooses what the settings hold; each line must
// then say what the program shows: documents without a shadow or a border, small ones centred,
// the layer marks showing and the toolbox standing upright.
TEST_F(PreferencesDialog, AFreshInterfacePanelSaysWhatTheProgramShows) {
  PstsSettings fresh;
  read_psts_settings(fresh);
  ASSERT_FALSE(psts_stored(nullptr));
  struct Case {
    int16_t item;
    const char* label;
    bool ticked;        // as the panel shows it on a fresh start
    bool program_does;  // what the program shows
  };
  const Case cases[] = {
      {3, "Draw documents without a shadow", fresh.switches[0] != 0, true},
      {5, "Draw the canvas without a border", fresh.switches[1] != 0, true},
      {6, "Centre small documents in their windows", fresh.switches[2] != 0, true},
      {7, "Hide the layer marks", fresh.switches[3] != 0, false},
      {9, "Horizontal", fresh.choice == 1, false},
      {10, "Vertical", fresh.choice != 1, true},
  };
  TbxDialogPtr d = new_dialog_centered(kDisplayPanelTemplate, nullptr, kTbxInFront);
  ASSERT_NE(d, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    unsigned char title[256] = {};
    tbx_get_control_title(static_cast<TbxControlHandle>(dialog_item_handle(d, c.item)), title);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(title + 1), title[0]), c.label);
    EXPECT_EQ(c.ticked, c.program_does);
  }
  tbx_free_dialog(d);
}

// The brush-tracking page reads the mouse itself: a timer of the test, which the page's loop
// hands to the dispatcher while it waits, clicks into it once it is in front.
struct TrackingClicks {
  plat::test::Desktop* desktop = nullptr;
  bool scheduled = false;
  std::vector<int16_t> items;  // clicked in their middles, in order
};
TrackingClicks g_tracking;

void CALLBACK click_tracking_page(HWND, UINT, UINT_PTR, DWORD) {
  TbxWindowRecord* page = tbx_front_window();
  if (!page || tbx_count_dialog_items(page) != 12 || g_tracking.scheduled) return;
  g_tracking.scheduled = true;
  plat::test::InputScript& input = g_tracking.desktop->input();
  input.at(plat::test::ms(0));
  for (int16_t item : g_tracking.items) {
    ShortRect r{};
    tbx_get_dialog_item(page, item, nullptr, nullptr, &r);
    input.after(plat::test::ms(40)).move_to(POINT{(r.left + r.right) / 2 + page->port.globalOriginH,
                                                   (r.top + r.bottom) / 2 + page->port.globalOriginV}).click();
  }
}

TEST_F(PreferencesDialog, TheTrackingSlidersReachTheProgramOnOkInALaterPage) {
  BrushTrackingRecord saved;
  get_brush_tracking(&saved);
  g_tracking = TrackingClicks{&desktop, false, {kTrackingVelocityScale, kTrackingPagePopup}};
  choose_panel(kPanelShortcuts);
  // Page 3 is the shortcut editor, which reads the keyboard itself: Return is its OK, once the
  // clicks on the tracking page brought it to the front (its 24 items tell it).
  testkit::QuestionKeys confirming(
      [] {
        TbxWindowRecord* front = tbx_front_window();
        return g_tracking.scheduled && front && tbx_count_dialog_items(front) == 24;
      },
      VK_RETURN, testkit::QuestionKeys::kToFocus);
  ASSERT_TRUE(confirming.hooked());
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, click_tracking_page);
  run_preferences_dialog(kPanelTracking);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_tracking.scheduled);
  EXPECT_EQ(confirming.answered(), 1);
  // The middle of the velocity-scale slider is far above the 4.0 it started at.
  EXPECT_GT(brush_host_globals.velocity_scale, 20 * 65536);
  EXPECT_LT(brush_host_globals.velocity_scale, 80 * 65536);
  EXPECT_EQ(brush_host_globals.velocity_power, saved.velocity_power);
  EXPECT_FALSE(main_menus_disabled());
  commit_brush_tracking(&saved);
}

TEST_F(PreferencesDialog, CancelOnTheTrackingPageKeepsTheSettings) {
  BrushTrackingRecord saved;
  get_brush_tracking(&saved);
  g_tracking = TrackingClicks{&desktop, false, {kTrackingPressurePower, 2}};
  const UINT_PTR timer = SetTimer(nullptr, 0, 5, click_tracking_page);
  EXPECT_EQ(brush_tracking_page(nullptr), kPreferencesCancel);  // no record: nothing opens
  BrushTrackingRecord edited = saved;
  EXPECT_EQ(brush_tracking_page(&edited), kPreferencesCancel);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(g_tracking.scheduled);
  EXPECT_NE(edited.pressure_power, saved.pressure_power);  // the slider edited the page's copy
  BrushTrackingRecord now;
  get_brush_tracking(&now);
  EXPECT_EQ(now.pressure_power, saved.pressure_power);
  EXPECT_FALSE(main_menus_disabled());
}

// Before a volume was first chosen the record holds the folder the temp file goes to; OK without
// a change leaves the file there.
TEST_F(PreferencesDialog, OkWithoutAChangeLeavesTheScratchFileWhereItWas) {
  auto engine_folder = [] {
    const unsigned char* f = RIP::engine_settings().temp_folder;
    return std::string(reinterpret_cast<const char*>(f + 1), f[0]);
  };
  preference_record().memory_percent = 50;
  set_default_temp_folder(preference_record());
  hand_scratch_folder_to_engine(false);
  const std::string before = engine_folder();
  ASSERT_FALSE(before.empty());
  tbxtest_push_answer(1);  // the memory panel's OK
  run_preferences_dialog(kPanelMemory);
  EXPECT_EQ(engine_folder(), before);
  // And so does a second OK, now that the record holds the volume's name.
  tbxtest_push_answer(1);
  run_preferences_dialog(kPanelMemory);
  EXPECT_EQ(engine_folder(), before);
  EXPECT_TRUE(alerts_->shown().empty());
}

}  // namespace

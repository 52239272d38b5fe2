// The commands that change a library's files, run with scripted dialog and alert answers: saving
// the current brush as a variant, copying it into another category, deleting it, restoring the
// defaults and making the current settings the default.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/dialogs/alerts.h"
#include "app/dialogs/legacy_popup.h"
#include "tbx_menu.h"
#include <algorithm>
#include "app/text/pstring_helpers.h"
#include "brushes/BLBrushController.h"
#include "brushes/commands/variant_file_commands.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_data.h"
#include "brushes/library/default_variants.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_choice.h"
#include "brushes/library/variant_files.h"
#include "brushes/library/variant_saving.h"
#include "brushes/selectors/variant_lists.h"
#include "library_fixture.h"
#include "paint/brush_host.h"
#include "scripts/session_script.h"
#include "tbx_control.h"
#include "tbx_dialog.h"
#include "tbx_dialog_answers.h"
#include "tbx_event.h"
#include "tbx_window.h"
#include "tbx_file_sandbox.h"
#include "tbx_resource.h"
#include "TbxEventRecord.h"
#include "app/files/preferences.h"
#include "content/contents_manager.h"

namespace {

using brushtest::LibraryTest;
using tbxtest::PStr;
namespace fs = std::filesystem;

std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// What the brush creator's views hear: how many times the brush changed.
struct BrushChangesHeard : BLListener {
  int changes = 0;
  void ListenToMessage(int32_t message, void*) override { changes += message == kBrushChangedMessage; }
};

class LibraryCommands : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    use_test_library();
    forget_alerts();
    pencils_ = category_folder("Test Brushes", "Pencils", true);
  }
  // The name typed into the name dialog before it is ended with the item.
  static void type_name(const std::string& name, int16_t item = 1) { tbxtest_push_text_answer(item, name.c_str()); }
  std::vector<std::string> variant_names() {
    std::vector<std::string> names;
    CVariantSelector* variants = get_variant_selector();
    for (int32_t i = 0; i < variants->cell_count; ++i) names.push_back(text_of(variants->GetCellName(i)));
    return names;
  }
  unsigned char remembered_[256] = {};
  std::string pencils_;
};

TEST_F(LibraryCommands, SavingAVariantWritesItsDefinitionPicturesAndRemembersIt) {
  current_brush_variant.opacity = 0.375f;
  current_brush_variant.substitution_table = 1010;
  current_brush_variant.substitution_index = 3;
  type_name("Soft/Grey");
  save_variant_command();
  // "/" became "-"; the name differs from the label it had, so the substitution is dropped.
  const std::string definition = read(pencils_ + "Soft-Grey.xml");
  EXPECT_NE(definition.find("opacity=\"0.375\""), std::string::npos);
  EXPECT_NE(definition.find("substitution-table=\"-1\""), std::string::npos) << definition;
  EXPECT_FALSE(exists(pencils_ + "c_Soft-Grey.xml"));
  EXPECT_TRUE(exists(pencils_ + "Soft-Grey.nib"));
  EXPECT_TRUE(exists(pencils_ + "Soft-Grey.stk"));
  ASSERT_TRUE(category_remembered_variant(remembered_));
  EXPECT_EQ(variant_names(), (std::vector<std::string>{"2B Pencil", "HB Pencil", "Soft-Grey"}));
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].id, kVariantNameDialog);
}

TEST_F(LibraryCommands, ANameTooLongIsRefusedAndCancellingWritesNothing) {
  type_name(std::string(24, 'n'));
  answer({1, 2});  // the alert, then Cancel
  save_variant_command();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kNameTooLongAlert}));
  EXPECT_FALSE(exists(pencils_ + std::string(24, 'n') + ".xml"));
  EXPECT_EQ(variant_names().size(), 2u);
}

// OK is dimmed for a long name, yet Return still answers for it: the name is refused with its
// alert instead of nothing happening.
TEST_F(LibraryCommands, ReturnWithANameTooLongShowsTheAlertAsOkWould) {
  alert_log_path = TQZStringUTF8(folder_ + "/alert_log.txt");
  set_alerts_logged(1);
  type_name(std::string(24, 'n'), 3);  // typed into the name field
  tbx::post_event(kTbxKeyDown, 13, 0);  // Return
  tbx::post_event(kTbxKeyDown, 27, 0);  // then Escape
  save_variant_command();
  set_alerts_logged(0);
  EXPECT_NE(read(folder_ + "/alert_log.txt").find("'" + std::to_string(kNameTooLongAlert) + "'"), std::string::npos);
  EXPECT_EQ(variant_names().size(), 2u);
}

TEST_F(LibraryCommands, TheNameDialogsOkIsDimmedWhileTheNameCannotBeSaved) {
  struct Case {
    std::string name;
    bool dimmed;
  };
  for (const Case& c : {Case{"", true}, Case{"a?b", true}, Case{std::string(24, 'n'), true},
                        Case{"Soft/Grey", false}, Case{std::string(23, 'n'), false}}) {
    std::vector<int> highlights;
    tbxtest_set_answer_watch([&](const TbxShownDialog&) {
      void* ok = nullptr;
      tbx_get_dialog_item(tbx_front_window(), 1, nullptr, &ok, nullptr);
      highlights.push_back(static_cast<TbxControlHandle>(ok)->contrlHilite);
    });
    type_name(c.name, 3);  // typed into the name field
    answer({2});           // then Cancel, with OK as the typing left it
    save_variant_command();
    tbxtest_set_answer_watch({});
    ASSERT_EQ(highlights.size(), 2u) << c.name;
    EXPECT_EQ(highlights.back(), c.dimmed ? 255 : 0) << "\"" << c.name << "\"";
  }
  EXPECT_EQ(variant_names().size(), 2u);
}

TEST_F(LibraryCommands, SavingOverTheUsersDefinitionAsksFirst) {
  type_name("Mine");
  save_variant_command();
  const std::string before = read(pencils_ + "Mine.xml");
  current_brush_variant.opacity = 0.5f;
  forget_alerts();
  type_name("Mine");
  answer({2});  // keep the old definition
  save_variant_command();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kReplaceDefinitionAlert}));
  EXPECT_EQ(read(pencils_ + "Mine.xml"), before);
  type_name("Mine");
  answer({1});
  save_variant_command();
  EXPECT_NE(read(pencils_ + "Mine.xml").find("opacity=\"0.5\""), std::string::npos);
}

// Naming another variant of the category puts the brush in that variant's place, whether the
// variant is shipped or the user's own, and in any letter case; the variant in use saved under its
// own name is only brought up to date, asked about only once the user has a definition of it.
// Each question comes once, a name in other letters goes to the variant's own file, and keeping
// the variant writes nothing.
TEST_F(LibraryCommands, SavingUnderAnotherVariantsNameAsksOnceBeforeReplacingIt) {
  ASSERT_EQ(text_of(current_variant_label), "2B Pencil");
  type_name("Mine");
  save_variant_command();
  ASSERT_TRUE(exists(pencils_ + "Mine.xml"));
  struct Case {
    const char* typed;
    const char* file;  // the variant's file the save goes to
    bool another_variant;
  };
  for (const Case& c : {Case{"HB Pencil", "HB Pencil", true}, Case{"hb PENCIL", "HB Pencil", true},
                        Case{"Mine", "Mine", true}, Case{"mINE", "Mine", true},
                        Case{"2B Pencil", "2B Pencil", false}, Case{"2b pencil", "2B Pencil", false}}) {
    SCOPED_TRACE(c.typed);
    const std::string file = pencils_ + c.file + ".xml";
    const bool had_file = exists(file);
    const std::string before = had_file ? read(file) : std::string();
    const bool asked = c.another_variant || had_file;
    current_brush_variant.opacity = 0.5f;
    if (asked) {
      forget_alerts();
      type_name(c.typed);
      answer({2});  // keep the variant
      save_variant_command();
      EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kReplaceDefinitionAlert}));
      EXPECT_EQ(exists(file), had_file);
      if (had_file) {
        EXPECT_EQ(read(file), before);
      }
    }
    forget_alerts();
    type_name(c.typed);
    if (asked) answer({1});  // replace it
    save_variant_command();
    EXPECT_EQ(shown_alerts(), asked ? std::vector<int16_t>{kReplaceDefinitionAlert} : std::vector<int16_t>{});
    ASSERT_TRUE(exists(file));
    EXPECT_NE(read(file).find("opacity=\"0.5\""), std::string::npos);
    if (std::string(c.typed) != c.file) {
      EXPECT_FALSE(exists(pencils_ + c.typed + ".xml"));
    }
    current_brush_variant.opacity = 1.0f;
  }
  EXPECT_EQ(variant_names(), (std::vector<std::string>{"2B Pencil", "HB Pencil", "Mine"}));
}

TEST_F(LibraryCommands, DeletingTheUsersDefinitionAsksAndChoosesTheFirstVariant) {
  type_name("Temp");
  save_variant_command();
  ASSERT_TRUE(select_variant_by_name(PStr("Pencils").bytes, PStr("Temp").bytes, false));
  ASSERT_EQ(text_of(current_variant_name), "Temp");
  EXPECT_FALSE(variant_file_missing());
  answer({2});
  EXPECT_FALSE(delete_current_variant());
  EXPECT_TRUE(exists(pencils_ + "Temp.xml"));
  // The question names the variant and its category, and nothing of a name already taken.
  ASSERT_FALSE(tbxtest_shown_dialogs().empty());
  const std::string asked = tbxtest_shown_dialogs().back().text;
  EXPECT_NE(asked.find("Delete the variant \"Temp\" of the category \"Pencils\"?"), std::string::npos) << asked;
  EXPECT_EQ(asked.find("exists already"), std::string::npos) << asked;
  answer({1});
  delete_variant_command();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kDeleteVariantAlert, kDeleteVariantAlert}));
  EXPECT_FALSE(exists(pencils_ + "Temp.xml"));
  EXPECT_FALSE(exists(pencils_ + "Temp.nib"));
  EXPECT_FALSE(exists(pencils_ + "Temp.stk"));
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  EXPECT_EQ(variant_names(), (std::vector<std::string>{"2B Pencil", "HB Pencil"}));
  EXPECT_TRUE(variant_file_missing());  // the shipped variant has no definition of the user's
}

// The first variant of the list deleted: the list still names it when the first cell is chosen
// in its place, and neither that choice nor the refill after it writes its settings back.
TEST_F(LibraryCommands, DeletingTheFirstVariantLeavesNoSettingsOfItBehind) {
  type_name("1st Pencil");
  save_variant_command();
  ASSERT_TRUE(select_variant_by_name(PStr("Pencils").bytes, PStr("1st Pencil").bytes, false));
  ASSERT_EQ(variant_names().front(), "1st Pencil");
  current_brush_variant.opacity = 0.25f;
  answer({1});
  delete_variant_command();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kDeleteVariantAlert}));
  EXPECT_FALSE(exists(pencils_ + "1st Pencil.xml"));
  EXPECT_FALSE(exists(pencils_ + "c_1st Pencil.xml"));
  EXPECT_EQ(variant_names(), (std::vector<std::string>{"2B Pencil", "HB Pencil"}));
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
  ASSERT_TRUE(category_remembered_variant(remembered_));
  EXPECT_EQ(text_of(remembered_), "2B Pencil");
}

// The brush creator's preview follows the brush that takes the deleted one's place, and hears
// nothing when the deletion is declined.
TEST_F(LibraryCommands, DeletingAVariantTellsTheBrushCreatorThatTheBrushChanged) {
  BrushChangesHeard heard;
  type_name("Temp");
  save_variant_command();
  ASSERT_TRUE(select_variant_by_name(PStr("Pencils").bytes, PStr("Temp").bytes, false));
  BLBrushController::Instance()->AddListener(&heard);
  answer({2});
  delete_variant_command();
  const int declined = heard.changes;
  answer({1});
  delete_variant_command();
  BLBrushController::Instance()->RemoveListener(&heard);
  EXPECT_EQ(declined, 0);
  EXPECT_EQ(heard.changes, 1);
  EXPECT_EQ(text_of(current_variant_name), "2B Pencil");
}

TEST_F(LibraryCommands, TheOnlyVariantOfACategoryIsNotDeleted) {
  ASSERT_TRUE(select_brush_category(PStr("Pens").bytes, PStr("Ink Pen").bytes));
  answer({1});
  delete_variant_command();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kOnlyVariantAlert}));
  EXPECT_TRUE(exists(category_folder("Test Brushes", "Pens", false) + "Ink Pen.xml"));
}

TEST_F(LibraryCommands, AnApplicationVariantLosesOnlyItsSavedFiles) {
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.opacity = 0.25f;
  ASSERT_TRUE(save_current_variant());
  ASSERT_TRUE(exists(pencils_ + "c_HB Pencil.xml"));
  EXPECT_FALSE(delete_current_variant());  // nothing asked: there is no user definition
  // Its pictures are made again on the way (choosing it, which saves it once more), but with the
  // definition's settings: the user's change is gone.
  BrushVariantRecord r = plain_variant("x");
  ASSERT_TRUE(read_variant_for_current_category(PStr("HB Pencil").bytes, r));
  EXPECT_NEAR(r.opacity, 0.8f, 0.001f);
  EXPECT_TRUE(exists(category_folder("Test Brushes", "Pencils", false) + "HB Pencil.xml"));
  EXPECT_EQ(shown_alerts(), std::vector<int16_t>{});
}

TEST_F(LibraryCommands, RestoringDropsTheSavedSettingsOfOneOrOfAllVariants) {
  for (const char* category : {"Pencils", "Pens"})
    for (const char* name : {"c_A.xml", "c_B.xml", "A.xml"}) write(category_folder("Test Brushes", category, true) + name, "x");
  ASSERT_TRUE(select_variant_by_number(1));
  current_brush_variant.opacity = 0.25f;
  ASSERT_TRUE(save_current_variant());
  ScriptSession session;
  session.flags = kSessionOpen | kSessionRecording;
  attach_recording_session(&session);
  restore_default_variants(0);
  detach_recording_session(&session);
  EXPECT_FALSE(exists(pencils_ + "c_2B Pencil.xml"));
  EXPECT_TRUE(exists(pencils_ + "c_A.xml"));
  EXPECT_NEAR(current_brush_variant.opacity, 0.8f, 0.001f) << "the definition's settings are back";
  EXPECT_FALSE(session.bytes.empty()) << "the restore is recorded";
  // All of them, after the question; not when it is declined.
  answer({2});
  restore_default_variants(kTbxOptionKey);
  EXPECT_TRUE(exists(pencils_ + "c_A.xml"));
  answer({1});
  restore_default_variants(kTbxOptionKey);
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kRestoreAllAlert, kRestoreAllAlert}));
  for (const char* category : {"Pencils", "Pens"}) {
    const std::string folder = category_folder("Test Brushes", category, true);
    EXPECT_FALSE(exists(folder + "c_A.xml")) << category;
    EXPECT_FALSE(exists(folder + "c_B.xml")) << category;
    EXPECT_TRUE(exists(folder + "A.xml")) << category;
  }
}

// The brush creator's main preview and pages follow the definition's settings that a restore
// brings back; a declined restore of all variants changes nothing and tells nothing.
TEST_F(LibraryCommands, RestoringTellsTheBrushCreatorThatTheBrushChanged) {
  ASSERT_TRUE(select_variant_by_number(1));
  current_brush_variant.opacity = 0.25f;
  ASSERT_TRUE(save_current_variant());
  BrushChangesHeard heard;
  BLBrushController::Instance()->AddListener(&heard);
  restore_default_variants(0);
  const int one = heard.changes;
  answer({2});
  restore_default_variants(kTbxOptionKey);
  const int declined = heard.changes - one;
  answer({1});
  restore_default_variants(kTbxOptionKey);
  const int all = heard.changes - one - declined;
  BLBrushController::Instance()->RemoveListener(&heard);
  EXPECT_EQ(one, 1);
  EXPECT_EQ(declined, 0);
  EXPECT_EQ(all, 1);
  EXPECT_NEAR(current_brush_variant.opacity, 0.8f, 0.001f);
}

TEST_F(LibraryCommands, SettingTheDefaultWritesTheUsersDefinitionThenDropsTheSavedSettings) {
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.opacity = 0.25f;
  answer({2});
  set_default_variant();
  EXPECT_FALSE(exists(pencils_ + "HB Pencil.xml"));
  EXPECT_TRUE(current_variant_has_no_user_definition());
  answer({1});
  set_default_variant();
  EXPECT_EQ(shown_alerts(), (std::vector<int16_t>{kSetDefaultAlert, kSetDefaultAlert}));
  EXPECT_NE(read(pencils_ + "HB Pencil.xml").find("opacity=\"0.25\""), std::string::npos);
  EXPECT_FALSE(exists(pencils_ + "c_HB Pencil.xml"));
  EXPECT_FALSE(current_variant_has_no_user_definition());
}

TEST_F(LibraryCommands, SettingTheDefaultRedrawsTheVariantsIconAndStrokePreview) {
  // The selector's pictures of the variant were drawn from its old definition.
  write(pencils_ + "HB Pencil.nib", "old");
  write(pencils_ + "HB Pencil.stk", "old");
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.radius *= 2.0f;
  answer({1});
  set_default_variant();
  EXPECT_NE(read(pencils_ + "HB Pencil.nib"), "old");
  EXPECT_NE(read(pencils_ + "HB Pencil.stk"), "old");
  EXPECT_EQ(text_of(current_variant_name), "HB Pencil");
  EXPECT_FALSE(exists(pencils_ + "c_HB Pencil.xml"));
}

TEST_F(LibraryCommands, CopyingAVariantTakesItsDefinitionAndSavedSettingsToTheMarkedCategory) {
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.opacity = 0.25f;
  ASSERT_TRUE(save_current_variant());
  answer({1});  // the first other category is marked
  copy_variant_command();
  ASSERT_EQ(tbxtest_shown_dialogs().size(), 1u);
  EXPECT_EQ(tbxtest_shown_dialogs()[0].id, kCopyVariantDialog);
  const std::string pens = category_folder("Test Brushes", "Pens", true);
  EXPECT_EQ(read(pens + "HB Pencil.xml"), read(category_folder("Test Brushes", "Pencils", false) + "HB Pencil.xml"));
  EXPECT_EQ(read(pens + "c_HB Pencil.xml"), read(pencils_ + "c_HB Pencil.xml"));
  // Cancelled, nothing is copied.
  fs::remove(pens + "HB Pencil.xml");
  answer({2});
  copy_variant_command();
  EXPECT_FALSE(exists(pens + "HB Pencil.xml"));
}

// The copy is the brush as it is painting now, not as it was when its settings were last stored.
TEST_F(LibraryCommands, CopyingAVariantTakesTheSettingsItPaintsWithNow) {
  ASSERT_TRUE(select_variant_by_number(2));
  current_brush_variant.opacity = 0.25f;
  answer({1});
  copy_variant_command();
  const std::string pens = category_folder("Test Brushes", "Pens", true);
  ASSERT_TRUE(exists(pens + "HB Pencil.xml"));
  EXPECT_NE(read(pens + "c_HB Pencil.xml").find("opacity=\"0.25\""), std::string::npos);
  EXPECT_TRUE(select_brush_category(PStr("Pens").bytes, PStr("HB Pencil").bytes));
  EXPECT_FLOAT_EQ(current_brush_variant.opacity, 0.25f);
}

// The pop-up shows an accented category name as it was typed, and choosing it copies there.
std::vector<std::string> g_popup_items;
int32_t pick_etudes(TbxMenuHandle menu, int16_t, int16_t, int16_t) {
  int32_t chosen = 0;
  for (int16_t i = 1; i <= tbx_count_menu_items(menu); ++i) {
    unsigned char text[256] = {};
    tbx_get_menu_item_text(menu, i, text);
    g_popup_items.push_back(text_of(text));
    if (g_popup_items.back() == "\xC9tudes") chosen = (kCategoryMenu << 16) | i;
  }
  return chosen;
}

TEST_F(LibraryCommands, CopyingAVariantShowsAndReachesAnAccentedCategory) {
  add_category("Test Brushes", "\xC3\x89tudes", false);
  add_variant("Test Brushes", "\xC3\x89tudes", "Sketch", false);
  ASSERT_TRUE(switch_brush_library(PStr("Test Brushes").bytes, true, true));
  ASSERT_TRUE(select_brush_category(PStr("Pencils").bytes, PStr("HB Pencil").bytes));
  const PopupMenuTracker saved = popup_menu_tracker();
  popup_menu_tracker() = pick_etudes;
  g_popup_items.clear();
  answer({4, 1});  // the pop-up is clicked, then OK
  copy_variant_command();
  popup_menu_tracker() = saved;
  // The menu holds system text: the accented name as typed, no UTF-8 bytes shown as letters.
  EXPECT_NE(std::find(g_popup_items.begin(), g_popup_items.end(), "\xC9tudes"), g_popup_items.end()) << g_popup_items.size();
  for (const std::string& item : g_popup_items) EXPECT_EQ(item.find('\xC3'), std::string::npos) << item;
  EXPECT_TRUE(exists(category_folder("Test Brushes", "\xC3\x89tudes", true) + "HB Pencil.xml"));
}

TEST_F(LibraryCommands, AutoBuildIsKeptInThePreferenceFileEachTimeItIsToggled) {
  const std::string dir = folder_ + "/prefs/";
  fs::create_directories(dir);
  int16_t volume = 0;
  uint32_t folder = 0;
  const int16_t saved = tbx_selected_resource_file();
  const int16_t file = tbxtest::open_new_resource_file(dir, "Prefs.rsr", 4, &volume, &folder);
  ASSERT_NE(file, -1);
  if (saved != -1) tbx_select_resource_file(saved);
  ContentsManager::Instance()->Preferences().Opened(file, volume, folder);
  const uint8_t before = preference_record().auto_build_brush;
  constexpr uint32_t kRecordType = 0x42525351;  // 'BRSQ'
  auto stored_records = [&] {
    const int16_t current = tbx_selected_resource_file();
    tbx_select_resource_file(file);
    const int16_t n = tbx_count_current_file_resources(kRecordType);
    if (current != -1) tbx_select_resource_file(current);
    return n;
  };
  toggle_auto_build_brush();
  EXPECT_NE(preference_record().auto_build_brush, before);
  EXPECT_EQ(stored_records(), 1);
  toggle_auto_build_brush();
  EXPECT_EQ(preference_record().auto_build_brush, before);
  EXPECT_EQ(stored_records(), 1);
  tbx_close_resource_file(file);
}

}  // namespace

// Named presets: records stored by name in the user's preset file, listed by a bound pop-up in
// the file's order behind the pop-up's extra first item, saved through the name dialog with the
// replace alert, loaded and deleted by the shown name (which string substitution may change).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/text/reverse_lookup.h"
#include "commands/control_binding.h"
#include "content/contents_manager.h"
#include "desktop.h"
#include "Framework/CStringSubstitution.h"
#include "palettes/popup_object.h"
#include "prefs/named_presets.h"
#include "program_alerts.h"
#include "program_flipper.h"
#include "tbx_dialog_answers.h"
#include "tbx_file_sandbox.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "tbx_resource.h"

namespace {

namespace fs = std::filesystem;
using tbxtest::PStr;

constexpr int16_t kPopup = 441;  // a control id the binding table knows
constexpr uint32_t kType = fourcc("TSPS");
constexpr int32_t kSize = 12;

std::string text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The record a save fills: zeros from the service, then a marker byte and the fill count.
int g_fills = 0;
void fill(TbxHandle record) {
  ++g_fills;
  (*record)[0] = 'R';
  (*record)[1] = static_cast<char>(g_fills);
}
std::vector<uint8_t> g_applied;
void apply(TbxHandle record) { g_applied.assign(*record, *record + tbx_get_handle_size(record)); }

class NamedPresets : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = std::make_unique<plat::test::Desktop>();
    testkit::install_program_flipper();
    setenv("XDG_CONFIG_HOME", (tbxtest::test_folder("presets-") + "/cfg").c_str(), 1);
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    alerts_ = std::make_unique<testkit::ProgramAlerts>();
    ASSERT_TRUE(alerts_->open());
    ASSERT_NE(preset_resource_file(), -1);
    menu_ = tbx_create_menu(4412, PStr("Presets").bytes);
    popup_.popup.menu = menu_;
    bind_control_by_id(true, kPopup, &popup_);
    g_fills = 0;
    g_applied.clear();
  }
  void TearDown() override {
    bind_control_by_id(false, kPopup, &popup_);
    popup_.popup.menu = nullptr;
    tbx_free_menu(menu_);
    set_preset_menu_mode(kPopup, 0);
    preset_reverse_lookup(kType).Clear();
    CStringSubstitution::Release();
    alerts_.reset();
    delete_contents_manager();
    desktop_.reset();
  }
  // A preset stored straight into the file, as an earlier run left it.
  static void store(const char* name, char marker) {
    static char g_marker;
    g_marker = marker;
    ASSERT_TRUE(save_named_preset(kType, PStr(name).bytes, preset_resource_file(), kSize,
                                  [](TbxHandle h) { (*h)[0] = g_marker; }, nullptr, 0));
  }
  std::vector<std::string> items() const {
    std::vector<std::string> out;
    for (int16_t i = 1; i <= tbx_count_menu_items(menu_); ++i) {
      unsigned char t[256] = {};
      tbx_get_menu_item_text(menu_, i, t);
      out.push_back(text(t));
    }
    return out;
  }
  // The record of that name as the file holds it after it was written, closed and opened again.
  static std::vector<uint8_t> reopened(const char* name) {
    delete_contents_manager();
    ContentsManager::Instance()->PrepareUserFolders(2, true);
    std::vector<uint8_t> bytes;
    load_named_preset(kType, PStr(name).bytes, preset_resource_file(), apply, false);
    bytes.swap(g_applied);
    return bytes;
  }

  std::unique_ptr<plat::test::Desktop> desktop_;
  std::unique_ptr<testkit::ProgramAlerts> alerts_;
  TbxMenuHandle menu_ = nullptr;
  popup_object popup_;
};

TEST_F(NamedPresets, ThePopupListsThePresetsInFileOrderAndChoosesTheNamedOne) {
  EXPECT_NE(fill_preset_menu(kPopup, kType, nullptr), 0);
  EXPECT_TRUE(items().empty());  // a type without presets and no mode: no item at all
  EXPECT_EQ(popup_.item_value, 1);
  store("Wide", 'a');
  store("Narrow", 'b');
  store("Tall", 'c');
  fill_preset_menu(kPopup, kType, PStr("Tall").bytes);
  EXPECT_EQ(items(), (std::vector<std::string>{"Wide", "Narrow", "Tall"}));
  EXPECT_EQ(get_preset_menu_value(kPopup), 2);
  fill_preset_menu(kPopup, kType, PStr("Missing").bytes);
  EXPECT_EQ(get_preset_menu_value(kPopup), 0);
  // Mode 1 puts its text first, so the chosen preset is one item further down.
  set_preset_menu_mode(kPopup, 1);
  fill_preset_menu(kPopup, kType, PStr("Wide").bytes);
  EXPECT_EQ(items(), (std::vector<std::string>{"Default", "Wide", "Narrow", "Tall"}));
  EXPECT_EQ(get_preset_menu_value(kPopup), 1);
  set_preset_menu_mode(kPopup, 2);
  fill_preset_menu(kPopup, kType, nullptr);
  EXPECT_EQ(items().front(), "Custom");
  EXPECT_EQ(get_preset_menu_value(kPopup), 0);
  // Nothing is bound to another id.
  EXPECT_EQ(fill_preset_menu(kPopup + 1, kType, nullptr), 0);
  EXPECT_EQ(get_preset_menu_value(kPopup + 1), -1);
  delete_selected_preset(kPopup + 1, kType);
}

TEST_F(NamedPresets, SavingAsksForTheNameAndStoresTheFilledRecordUnderItCutTo31Characters) {
  tbxtest_push_text_answer(1, std::string(40, 'n').c_str());
  unsigned char saved[256] = {};
  ASSERT_TRUE(save_preset_as(kPopup, kType, kSize, fill, nullptr, saved));
  const std::string name(31, 'n');
  EXPECT_EQ(text(saved), name);
  // The dialog proposed the name for a new preset.
  ASSERT_FALSE(tbxtest_shown_dialogs().empty());
  EXPECT_EQ(tbxtest_shown_dialogs().front().id, kPresetNameDialog);
  EXPECT_NE(tbxtest_shown_dialogs().front().text.find("Untitled"), std::string::npos);
  EXPECT_EQ(items(), std::vector<std::string>{name});
  EXPECT_EQ(get_preset_menu_value(kPopup), 0);
  std::vector<uint8_t> expected(kSize, 0);
  expected[0] = 'R';
  expected[1] = 1;
  EXPECT_EQ(reopened(name.c_str()), expected);
  // Cancel stores nothing.
  tbxtest_push_text_answer(2, "Other");
  EXPECT_FALSE(save_preset_as(kPopup, kType, kSize, fill, nullptr, saved));
  EXPECT_TRUE(reopened("Other").empty());
  EXPECT_EQ(g_fills, 1);
}

TEST_F(NamedPresets, ATakenNameIsReplacedOnlyAfterTheAlertAndASilentSaveReplacesWithoutIt) {
  tbxtest_push_text_answer(1, "Mine");
  ASSERT_TRUE(save_preset_as(kPopup, kType, kSize, fill, nullptr, nullptr));
  alerts_->clear();
  tbxtest_push_text_answer(1, "Mine");
  alerts_->answer({2});
  EXPECT_FALSE(save_preset_as(kPopup, kType, kSize, fill, nullptr, nullptr));
  EXPECT_EQ(alerts_->shown(), std::vector<int16_t>{kReplacePresetAlert});
  EXPECT_EQ(reopened("Mine").at(1), 1);
  tbxtest_push_text_answer(1, "Mine");
  alerts_->answer({1});
  EXPECT_TRUE(save_preset_as(kPopup, kType, kSize, fill, nullptr, nullptr));
  EXPECT_EQ(reopened("Mine").at(1), 2);
  alerts_->clear();
  EXPECT_TRUE(save_named_preset(kType, PStr("Mine").bytes, preset_resource_file(), kSize, fill, nullptr, 0));
  EXPECT_TRUE(alerts_->shown().empty());
  EXPECT_EQ(reopened("Mine").at(1), 3);
  fill_preset_menu(kPopup, kType, nullptr);
  EXPECT_EQ(items(), std::vector<std::string>{"Mine"});  // one preset of the name
}

TEST_F(NamedPresets, AReplacementThatCannotBeAddedKeepsThePresetItWouldReplace) {
  store("Kept", 'k');
  store("Other", 'o');
  fill_preset_menu(kPopup, kType, PStr("Other").bytes);
  // The id "Other" already has: the file refuses the addition.
  int16_t other_id = 0;
  {
    const int16_t saved = tbx_selected_resource_file();
    tbx_select_resource_file(preset_resource_file());
    tbx_read_resource_info(tbx_find_named_resource_in_current_file(kType, PStr("Other").bytes), &other_id, nullptr,
                           nullptr);
    tbx_select_resource_file(saved);
  }
  static int16_t taken;
  taken = other_id;
  tbxtest_push_text_answer(1, "Kept");
  alerts_->answer({1});
  EXPECT_FALSE(save_preset_as(kPopup, kType, kSize, fill, [] { return taken; }, nullptr));
  EXPECT_EQ(get_preset_menu_value(kPopup), 1);  // the pop-up was not rebuilt
  EXPECT_EQ(reopened("Kept").at(0), 'k');
  EXPECT_EQ(reopened("Other").at(0), 'o');
}

TEST_F(NamedPresets, ShownNamesTurnBackIntoTheStoredNamesForLoadingSavingAndDeleting) {
  CStringSubstitution::Instance()->SetOverride("Stored", "Shown");
  store("Stored", 's');
  store("Plain", 'p');
  fill_preset_menu(kPopup, kType, PStr("Shown").bytes);
  EXPECT_EQ(items(), (std::vector<std::string>{"Shown", "Plain"}));
  EXPECT_EQ(get_preset_menu_value(kPopup), 0);
  load_named_preset(kType, PStr("Shown").bytes, preset_resource_file(), apply, true);
  ASSERT_FALSE(g_applied.empty());
  EXPECT_EQ(g_applied[0], 's');
  g_applied.clear();
  load_named_preset(kType, PStr("Shown").bytes, preset_resource_file(), apply, false);  // no such stored name
  load_named_preset(kType, PStr("Nobody").bytes, preset_resource_file(), apply, true);
  EXPECT_TRUE(g_applied.empty());
  // Saving under the shown text replaces the preset stored under the other name.
  tbxtest_push_text_answer(1, "Shown");
  alerts_->answer({1});
  ASSERT_TRUE(save_preset_as(kPopup, kType, kSize, fill, nullptr, nullptr));
  EXPECT_EQ(alerts_->shown(), std::vector<int16_t>{kReplacePresetAlert});
  EXPECT_EQ(items().size(), 2u);
  EXPECT_EQ(reopened("Stored").at(0), 'R');
  // Deleting the shown item removes the stored one and chooses the first item.
  fill_preset_menu(kPopup, kType, PStr("Plain").bytes);
  set_bound_controls_short(kPopup, 0, false);
  delete_selected_preset(kPopup, kType);
  EXPECT_EQ(items(), std::vector<std::string>{"Plain"});
  EXPECT_EQ(get_preset_menu_value(kPopup), 0);
  EXPECT_TRUE(reopened("Stored").empty());
  EXPECT_EQ(reopened("Plain").at(0), 'p');
}

}  // namespace

// The plug-in host against plug-ins compiled into the test: registration into the lists and
// menus, the selector protocol with its locks, and the uses dynamic layers hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/alerts.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "recording_plugin.h"
#include "tbx_menu.h"

namespace {

using testkit::RecordingPlugin;

std::wstring menu_text(TbxMenuHandle menu, int16_t item) {
  wchar_t buffer[130] = {};
  GetUnicodeMenuString(reinterpret_cast<TbxMenuRecord*>(*menu)->menuID, item, buffer, 130, 0);
  return buffer;
}

std::vector<std::wstring> list_titles(const PluginItemList& list) {
  std::vector<std::wstring> out;
  for (PluginEntry* e = list.first; e; e = e->next) out.push_back(e->title);
  return out;
}

// Alerts go to a log of their own, so the messages the host shows can be read back.
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = (std::filesystem::temp_directory_path() / ("plugin_host_alerts_" + std::to_string(::getpid()))).string();
    std::filesystem::remove(log_);
    alert_log_path = TQZStringUTF8(log_);
    set_alerts_logged(1);
  }
  void TearDown() override {
    set_alerts_logged(0);
    std::filesystem::remove(log_);
    reset_plugin_host();
  }
  std::string alerts() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string log_;
};

TEST_F(PluginHostTest, FloatersGoIntoTheMenuInByteOrderAndTheListFollowsIt) {
  static const unsigned char kTitle[] = "\x07" "Dynamic";
  TbxMenuHandle menu = tbx_create_menu(3301, kTitle);
  static TbxMenuHandle shown;
  shown = menu;
  RecordingPlugin plugin({{kPluginItemFloater, L"Zeta", "z"},
                          {kPluginItemFloater, L"Alpha", "a"},
                          {kPluginItemFloater, L"Mu", "m"},
                          {kPluginItemFloater, L"alpha", "la"},
                          {kPluginItemFloater, L"Glow 2", "g2"},
                          {kPluginItemFloater, L"Glow", "g"}},
                         [] { plugin_host_menus().dynamic_layer_menu = shown; });
  const std::vector<std::wstring> want = {L"Alpha", L"Glow", L"Glow 2", L"Mu", L"Zeta", L"alpha"};
  EXPECT_EQ(list_titles(plugin_list()), want);
  ASSERT_EQ(tbx_count_menu_items(menu), 6);
  for (int16_t i = 0; i < 6; ++i) EXPECT_EQ(menu_text(menu, static_cast<int16_t>(i + 1)), want[i]);
  EXPECT_EQ(plugin_list().menu_count, 6);
  for (PluginEntry* e = plugin_list().first; e; e = e->next) EXPECT_EQ(e->menu_flag, 1);
  tbx_free_menu(menu);
}

TEST_F(PluginHostTest, AFloaterMenuThatDisagreesWithTheListRefusesTheItem) {
  static const unsigned char kTitle[] = "\x07" "Dynamic";
  TbxMenuHandle menu = tbx_create_menu(3302, kTitle);
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x05Stray"));
  RecordingPlugin plugin({{kPluginItemBrush, L"Glow", "Glow", 0x1}});
  plugin_host_menus().dynamic_layer_menu = menu;
  current_plugin_record = first_plugin_record();
  add_plugin_item(0, 0, kPluginItemFloater, L"", L"Lens", reinterpret_cast<const unsigned char*>("\x04Lens"), 6, 0, 0, 0);
  EXPECT_EQ(plugin_list().first, nullptr);
  EXPECT_EQ(tbx_count_menu_items(menu), 1);
  EXPECT_NE(alerts().find("bad floater menu count"), std::string::npos);
  current_plugin_record = nullptr;
  tbx_free_menu(menu);
}

TEST_F(PluginHostTest, FloatersAndBrushesNeedAnIdentifierAndAPluginThatRegistersNothingIsForgotten) {
  {
    RecordingPlugin nothing({{kPluginItemFloater, L"Nameless", ""}, {kPluginItemBrush, L"Nameless", ""}});
    EXPECT_EQ(plugin_list().first, nullptr);
    EXPECT_EQ(brush_plugin_list().first, nullptr);
    EXPECT_EQ(first_plugin_record(), nullptr);
    // Started without a reload before, and unloaded after.
    EXPECT_EQ(nothing.start_selectors, (std::vector<std::string>{kStartupSelector, kUnloadSelector}));
  }
  EXPECT_NE(alerts().find("floater/brush plugin missing identifier"), std::string::npos);
  RecordingPlugin kept({{kPluginItemFloater, L"Lens", "Lens", 0, 5}});
  ASSERT_NE(first_plugin_record(), nullptr);
  PluginEntry* lens = RecordingPlugin::entry("Lens");
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->owner, first_plugin_record());
  EXPECT_EQ(lens->plugin_value, 5u);
  EXPECT_EQ(find_plugin_by_name(reinterpret_cast<const unsigned char*>("\x04Lens")), lens);
  EXPECT_EQ(find_plugin_by_name(reinterpret_cast<const unsigned char*>("\x04lens")), nullptr);
}

TEST_F(PluginHostTest, BrushesAreNumberedByTheirMenuAndListedInRegistrationOrder) {
  RecordingPlugin plugin({{kPluginItemBrush, L"Glow", "Glow", 0x1},
                          {kPluginItemBrush, L"Rake", "Rake", 0x2},
                          {kPluginItemBrush, L"Hue", "Hue", 0x1 | 0x2},
                          {kPluginItemBrush, L"Lost", "Lost", 0x4}});
  EXPECT_EQ(list_titles(brush_plugin_list()), (std::vector<std::wstring>{L"Glow", L"Rake", L"Hue", L"Lost"}));
  EXPECT_EQ(RecordingPlugin::entry("Glow")->brush_number, 100);
  EXPECT_EQ(RecordingPlugin::entry("Rake")->brush_number, 10);
  EXPECT_EQ(RecordingPlugin::entry("Hue")->brush_number, 101);  // menu A's bit is looked at first
  // A brush of neither menu is listed with the 'INIT' report.
  EXPECT_EQ(RecordingPlugin::entry("Lost")->menu_flag, 1);
  // Message 8 of the plug-in texts with the naming text of list 27 (its markers left as they are without resources).
  EXPECT_NE(alerts().find("~25_8~~27_7~"), std::string::npos) << alerts();
}

TEST_F(PluginHostTest, LocksFrameTheCallsAndTheGlobalsSurviveUnloading) {
  RecordingPlugin plugin({{kPluginItemFloater, L"Lens", "Lens", 0, 9}});
  PluginEntry* lens = RecordingPlugin::entry("Lens");
  static uintptr_t globals_seen = 0;
  plugin.answer = [](const char* selector, void* message) -> int32_t {
    auto* head = static_cast<PluginMessage*>(message);
    if (std::string(selector) == kUnloadSelector) head->globals = 0xBEEF;
    if (std::string(selector) == "Options") globals_seen = head->globals;
    return std::string(selector) == "Fail" ? kPluginStopped : 0;
  };
  EXPECT_EQ(send_plugin_selector(lens, "Options", nullptr), 0);
  EXPECT_EQ(plugin.selectors(), (std::vector<std::string>{kReloadSelector, "Options", kUnloadSelector}));
  EXPECT_EQ(lens->owner->globals, 0xBEEFu);
  EXPECT_EQ(current_plugin_target, lens);
  plugin.sent.clear();
  // Between a lock and its unlock the plug-in stays loaded.
  send_plugin_selector(lens, kLockSelector, nullptr);
  EXPECT_EQ(lens->owner->lock_count, 1);
  send_plugin_selector(lens, "Options", nullptr);
  EXPECT_EQ(globals_seen, 0xBEEFu);
  EXPECT_EQ(send_plugin_selector(lens, "Fail", nullptr), kPluginStopped);
  send_plugin_selector(lens, kUnlockSelector, nullptr);
  EXPECT_EQ(lens->owner->lock_count, 0);
  EXPECT_EQ(plugin.selectors(), (std::vector<std::string>{kReloadSelector, kLockSelector, "Options", "Fail",
                                                          kUnlockSelector, kUnloadSelector}));
  for (const RecordingPlugin::Sent& s : plugin.sent) EXPECT_EQ(s.plugin_value, 9u);
  EXPECT_EQ(send_plugin_selector(nullptr, "Options", nullptr), kPluginErrorParameter);
}

TEST_F(PluginHostTest, DynamicLayerUsesKeepThePluginLoadedUntilTheLastIsGivenBack) {
  RecordingPlugin plugin({{kPluginItemFloater, L"Lens", "Lens"}});
  PluginEntry* lens = RecordingPlugin::entry("Lens");
  take_plugin_use(lens);
  take_plugin_use(lens);
  EXPECT_EQ(lens->owner->layer_use_count, 2);
  EXPECT_EQ(lens->owner->lock_count, 1);
  release_plugin_use(lens);
  EXPECT_EQ(plugin.selectors(), std::vector<std::string>{kReloadSelector});
  release_plugin_use(lens);
  release_plugin_use(lens);  // one too many changes nothing
  EXPECT_EQ(lens->owner->layer_use_count, 0);
  EXPECT_EQ(plugin.selectors(), (std::vector<std::string>{kReloadSelector, kUnloadSelector}));
}

TEST_F(PluginHostTest, MenusAreFoundOnceTheMenuBarsNameThemAndBrushesSurviveALaterCall) {
  RecordingPlugin plugin({{kPluginItemBrush, L"Glow", "Glow", 0x1}});
  plugin_host_menus() = PluginHostMenus{};
  init_plugin_host_menus();  // the first call: no menus named, no brush menu resources
  EXPECT_EQ(plugin_host_menus().dynamic_layer_menu, nullptr);
  EXPECT_EQ(brush_plugin_list().first, nullptr);
  current_plugin_record = first_plugin_record();
  add_plugin_item(0, 0, kPluginItemBrush, L"", L"Glow", reinterpret_cast<const unsigned char*>("\x04Glow"), 7, 0, 0, 1);
  current_plugin_record = nullptr;
  init_plugin_host_menus();  // menus rebuilt later keep what was registered
  EXPECT_NE(brush_plugin_list().first, nullptr);
}

}  // namespace

// The plug-in host against plug-ins compiled into the test: registration into the lists and
// menus, the selector protocol with its locks, and the uses dynamic layers hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "main_resources.h"
#include "app/dialogs/alerts.h"
#include "Framework/Menu.h"
#include "app/files/resource_files.h"
#include "content/contents_manager.h"
#include "plugins/filter_category_menus.h"
#include "plugins/integrated/brightness_contrast.h"
#include "plugins/integrated/burn_tear_layer.h"
#include "plugins/integrated/equalize_layer.h"
#include "plugins/integrated/glass_distortion_layer.h"
#include "plugins/integrated/kaleidoscope_layer.h"
#include "plugins/plugin_commands.h"
#include "plugins/plugin_runs.h"
#include "plugins/suites/basic_suite.h"
#include "plugins/suites/output_preview_suite.h"
#include "tbx_file.h"
#include "tbx_resource.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_selectors.h"
#include "recording_plugin.h"
#include "tbx_menu.h"
#include "QZFile.h"
#include "QZFileIterator.h"
#include "QZStringUTF8.h"

namespace {

using testkit::RecordingPlugin;

// The menu is looked up by its ID, which is read through the handle. The buffer starts zeroed, so
// an item for which nothing is written reads as an empty string.
std::wstring menu_text(TbxMenuHandle menu, int16_t item) {
  wchar_t buffer[130] = {};
  GetUnicodeMenuString(reinterpret_cast<TbxMenuRecord*>(*menu)->menuID, item, buffer, 130, 0);
  return buffer;
}

// Follows the next pointers from the head, so the result shows the list's own order and can be
// compared with the menu's.
std::vector<std::wstring> list_titles(const PluginItemList& list) {
  std::vector<std::wstring> out;
  for (PluginEntry* e = list.first; e; e = e->next) out.push_back(e->title);
  return out;
}

// Alerts go to a log of their own, so the messages the host shows can be read back.
class PluginHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process ID in the name keeps test processes running side by side from writing into one
    // log. A file left under the same name is removed before logging starts, since alerts() reads
    // the whole file.
    log_ = (std::filesystem::temp_directory_path() / ("plugin_host_alerts_" + std::to_string(::getpid()))).string();
    std::filesystem::remove(log_);
    alert_log_path = TQZStringUTF8(log_);
    set_alerts_logged(1);
  }
  void TearDown() override {
    set_alerts_logged(0);
    std::filesystem::remove(log_);
    // Empties the host so that the next test starts without this one's plug-ins. Logging is
    // already off and the log removed by then, so a test that wants the alerts of a shutdown must
    // cause it in its own body.
    reset_plugin_host();
  }
  // Reads the log afresh at each call, so a test can look at it between steps. If no alert has
  // been written and the file does not exist, the result is an empty string.
  std::string alerts() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string log_;
};

TEST_F(PluginHostTest, FloatersGoIntoTheMenuInByteOrderAndTheListFollowsIt) {
  // A Pascal title: the first byte counts the seven letters. The literal is split because the D
  // would otherwise be taken as a further digit of the hex escape.
  static const unsigned char kTitle[] = "\x07" "Dynamic";
  TbxMenuHandle menu = tbx_create_menu(3301, kTitle);
  // The lambda below captures nothing, so it reaches the menu through a static variable.
  static TbxMenuHandle shown;
  shown = menu;
  RecordingPlugin plugin({{kPluginItemFloater, L"Zeta", "z"},
                          {kPluginItemFloater, L"Alpha", "a"},
                          {kPluginItemFloater, L"Mu", "m"},
                          {kPluginItemFloater, L"alpha", "la"},
                          {kPluginItemFloater, L"Glow 2", "g2"},
                          {kPluginItemFloater, L"Glow", "g"}},
                         [] { plugin_host_menus().dynamic_layer_menu = shown; });
  // Byte order puts capitals before small letters, so "alpha" comes after "Zeta", and a name
  // before its own extension, so "Glow" comes before "Glow 2".
  const std::vector<std::wstring> want = {L"Alpha", L"Glow", L"Glow 2", L"Mu", L"Zeta", L"alpha"};
  EXPECT_EQ(list_titles(plugin_list()), want);
  ASSERT_EQ(tbx_count_menu_items(menu), 6);
  // Menu items are numbered from 1, the wanted titles from 0.
  for (int16_t i = 0; i < 6; ++i) EXPECT_EQ(menu_text(menu, static_cast<int16_t>(i + 1)), want[i]);
  EXPECT_EQ(plugin_list().menu_count, 6);
  for (PluginEntry* e = plugin_list().first; e; e = e->next) EXPECT_EQ(e->menu_flag, 1);
  tbx_free_menu(menu);
}

// The menu conditions of the plug-in items read the list through these two: the integrated
// plug-ins' dynamic layers are all counted, and each index gives its own entry's flags.
TEST_F(PluginHostTest, ThePluginListIsCountedWithTheIntegratedPluginsAndEachEntrysFlags) {
  // The integrated plug-ins' reload, before each is shut down, looks for the busy cursor there.
  testkit::MainResources resources;
  start_integrated_plugins();
  const int16_t integrated = plugin_count();
  EXPECT_EQ(integrated, static_cast<int16_t>(list_titles(plugin_list()).size()));
  EXPECT_GE(integrated, 11) << "every built-in kind of dynamic layer";
  // Clears the integrated plug-ins away, so that the counts and indexes below concern only the
  // items registered next. The resources opened above must still be open here.
  reset_plugin_host();
  RecordingPlugin plugin({{kPluginItemFloater, L"Lens", "Lens", 0x4},
                          {kPluginItemFloater, L"Metal", "Metal", 0x1 | 0x2},
                          {kPluginItemBrush, L"Glow", "Glow", 0x1}});
  ASSERT_EQ(plugin_count(), 2) << "brushes have a list of their own";
  int16_t index = 0;
  for (PluginEntry* e = plugin_list().first; e; e = e->next, ++index) EXPECT_EQ(plugin_entry_flags(index), e->flags);
  // The two flags are combined, 0x4 with 0x1 | 0x2, so the check holds whichever of the entries
  // comes first.
  EXPECT_EQ(plugin_entry_flags(0) | plugin_entry_flags(1), 0x7u);
  // Index 2 is one past the last entry. An index outside the list, on either side, gives no flags.
  EXPECT_EQ(plugin_entry_flags(2), 0u);
  EXPECT_EQ(plugin_entry_flags(-1), 0u);
}

// A plug-in with the cursor check that finds no busy cursor on reload says so and ends the run;
// whoever started the program sees a failure, not a quit. (Any failure status: under the leak
// checker the run, ended in the middle, reports what it still held with a status of its own.)
TEST_F(PluginHostTest, AReloadWithoutTheBusyCursorIsToldAndEndsTheRunAsAFailure) {
  // In this style the child process runs the test program anew up to the tested statement, so
  // SetUp has run there too and the child has an alert log under its own process ID.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Accepts a normal exit with a status other than 0; a child ended by a signal does not pass.
  const auto failure_status = [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; };
  testkit::MainResources resources;
  ASSERT_TRUE(resources.open());
  start_integrated_plugins();
  const char* const checked[] = {BrightnessContrast::kIdentifier, BurnAndTear::kind_identifier(1),
                                 Equalize::kIdentifier, GlassDistortion::kIdentifier, KaleidoLens::kIdentifier};
  for (const char* identifier : checked) {
    SCOPED_TRACE(identifier);
    PluginRecord* owner = nullptr;
    // Takes the owner of the first entry whose identifier begins with the one sought. Identifiers
    // are Pascal strings, so the length is taken from byte 0 and the text starts at byte 1.
    for (PluginEntry* e = plugin_list().first; e && !owner; e = e->next)
      if (std::string(reinterpret_cast<const char*>(e->identifier + 1), e->identifier[0]).rfind(identifier, 0) == 0)
        owner = e->owner;
    ASSERT_NE(owner, nullptr);
    // The child closes the resource file, which takes the cursor away, and sends the reload
    // straight to the plug-in's entry. If that call returned, the child would leave with status 0
    // and fail the status check. The parent keeps its own file open, so the loop can go on to the
    // next identifier.
    EXPECT_EXIT(
        {
          // What the alerts told, on the error output as the run ends, where the end is seen.
          static std::string told;
          told = log_;
          std::atexit([] {
            // Runs inside the child's exit and copies its alert log to the error output, the only
            // output the expectation reads. It also deletes the log, as the child ends without
            // reaching TearDown. The path is in a static variable because the handler has no
            // captures.
            std::ifstream in(told);
            std::fputs(std::string(std::istreambuf_iterator<char>(in), {}).c_str(), stderr);
            std::remove(told.c_str());
          });
          tbx_close_resource_file(resources.ref());
          PluginMessage m;
          m.globals = owner->globals;
          m.basic_suite = &integrated_basic_suite();
          owner->entry(kReloadSelector, &m);
          std::fputs("the reload went on\n", stderr);
          std::_Exit(0);
        },
        failure_status, "Alert: no cursor - plugin may be in use - exitting\n");
  }
  // Shut down while the cursor is still there.
  reset_plugin_host();
}

TEST_F(PluginHostTest, AFloaterMenuThatDisagreesWithTheListRefusesTheItem) {
  static const unsigned char kTitle[] = "\x07" "Dynamic";
  TbxMenuHandle menu = tbx_create_menu(3302, kTitle);
  // The menu now holds one item while the dynamic-layer list is empty, which is the disagreement
  // the host has to notice.
  tbx_append_menu_item(menu, reinterpret_cast<const unsigned char*>("\x05Stray"));
  // Registering a brush keeps a plug-in record alive for the call below without adding to the
  // dynamic-layer list; a plug-in that registers nothing would leave no record.
  RecordingPlugin plugin({{kPluginItemBrush, L"Glow", "Glow", 0x1}});
  plugin_host_menus().dynamic_layer_menu = menu;
  // An item is registered for the current plug-in record. The start-up is over here, so the record
  // is set by hand and cleared again afterwards.
  current_plugin_record = first_plugin_record();
  add_plugin_item(0, 0, kPluginItemFloater, L"", L"Lens", reinterpret_cast<const unsigned char*>("\x04Lens"), 6, 0, 0, 0);
  // The refusal leaves both sides as they were: the list stays empty and the menu keeps its single
  // stray item.
  EXPECT_EQ(plugin_list().first, nullptr);
  EXPECT_EQ(tbx_count_menu_items(menu), 1);
  EXPECT_NE(alerts().find("bad floater menu count"), std::string::npos);
  current_plugin_record = nullptr;
  tbx_free_menu(menu);
}

TEST_F(PluginHostTest, FloatersAndBrushesNeedAnIdentifierAndAPluginThatRegistersNothingIsForgotten) {
  {
    // Both items have a title but an empty identifier, so neither list takes them and the plug-in
    // ends up with nothing registered.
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
  // The lookup tells capitals from small letters: "Lens" is found and "lens" is not.
  EXPECT_EQ(find_plugin_by_name(reinterpret_cast<const unsigned char*>("\x04lens")), nullptr);
}

TEST_F(PluginHostTest, BrushesAreNumberedByTheirMenuAndListedInRegistrationOrder) {
  RecordingPlugin plugin({{kPluginItemBrush, L"Glow", "Glow", 0x1},
                          {kPluginItemBrush, L"Rake", "Rake", 0x2},
                          {kPluginItemBrush, L"Hue", "Hue", 0x1 | 0x2},
                          {kPluginItemBrush, L"Lost", "Lost", 0x4}});
  // Unlike the dynamic layers, brushes are not sorted: "Glow" stays ahead of "Hue" and "Rake"
  // ahead of both later ones only because they were registered in that order.
  EXPECT_EQ(list_titles(brush_plugin_list()), (std::vector<std::wstring>{L"Glow", L"Rake", L"Hue", L"Lost"}));
  // Brushes with flag 0x1 are numbered from 100 and those with 0x2 from 10. "Hue" has both flags
  // and is the second brush of the first kind, hence 101.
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
  // Static because the lambda that answers for the plug-in captures nothing.
  static uintptr_t globals_seen = 0;
  // Plays the plug-in's side: it leaves a value in the message when unloaded, notes the globals
  // that come with "Options", and answers "Fail" with an error of its own.
  plugin.answer = [](const char* selector, void* message) -> int32_t {
    auto* head = static_cast<PluginMessage*>(message);
    if (std::string(selector) == kUnloadSelector) head->globals = 0xBEEF;
    if (std::string(selector) == "Options") globals_seen = head->globals;
    return std::string(selector) == "Fail" ? kPluginStopped : 0;
  };
  EXPECT_EQ(send_plugin_selector(lens, "Options", nullptr), 0);
  // With no lock held, a single call is framed by a reload before it and an unload after it.
  EXPECT_EQ(plugin.selectors(), (std::vector<std::string>{kReloadSelector, "Options", kUnloadSelector}));
  // What the plug-in wrote into the message at unloading has been kept in its record, from where
  // later messages get it.
  EXPECT_EQ(lens->owner->globals, 0xBEEFu);
  EXPECT_EQ(current_plugin_target, lens);
  // Forgets the first round, so that the selectors compared below start with the lock.
  plugin.sent.clear();
  // Between a lock and its unlock the plug-in stays loaded.
  send_plugin_selector(lens, kLockSelector, nullptr);
  EXPECT_EQ(lens->owner->lock_count, 1);
  send_plugin_selector(lens, "Options", nullptr);
  EXPECT_EQ(globals_seen, 0xBEEFu);
  // The plug-in's own result is passed back to the caller, and the failure does not end the lock:
  // the sequence below shows no unload until the unlock.
  EXPECT_EQ(send_plugin_selector(lens, "Fail", nullptr), kPluginStopped);
  send_plugin_selector(lens, kUnlockSelector, nullptr);
  EXPECT_EQ(lens->owner->lock_count, 0);
  EXPECT_EQ(plugin.selectors(), (std::vector<std::string>{kReloadSelector, kLockSelector, "Options", "Fail",
                                                          kUnlockSelector, kUnloadSelector}));
  // The framing calls carry the item's value as well, not only the selectors the test sent by
  // name.
  for (const RecordingPlugin::Sent& s : plugin.sent) EXPECT_EQ(s.plugin_value, 9u);
  // Without an entry there is no plug-in to call, and the caller gets a parameter error.
  EXPECT_EQ(send_plugin_selector(nullptr, "Options", nullptr), kPluginErrorParameter);
}

TEST_F(PluginHostTest, DynamicLayerUsesKeepThePluginLoadedUntilTheLastIsGivenBack) {
  RecordingPlugin plugin({{kPluginItemFloater, L"Lens", "Lens"}});
  PluginEntry* lens = RecordingPlugin::entry("Lens");
  take_plugin_use(lens);
  // The second use only raises the use count. The uses together hold one lock, so the lock count
  // stays at 1.
  take_plugin_use(lens);
  EXPECT_EQ(lens->owner->layer_use_count, 2);
  EXPECT_EQ(lens->owner->lock_count, 1);
  release_plugin_use(lens);
  // One use is left, so up to here the plug-in has heard a single reload and no unload.
  EXPECT_EQ(plugin.selectors(), std::vector<std::string>{kReloadSelector});
  release_plugin_use(lens);
  release_plugin_use(lens);  // one too many changes nothing
  EXPECT_EQ(lens->owner->layer_use_count, 0);
  // The second release unloads the plug-in. The third finds the count at 0 and neither lowers it
  // further nor sends a second unload.
  EXPECT_EQ(plugin.selectors(), (std::vector<std::string>{kReloadSelector, kUnloadSelector}));
}

// Plug-ins of the test's own, A to D, each registering one dynamic-layer kind named by its
// letter and answering its start-up with its row's result; what they are sent is heard in order.
std::vector<std::string>& heard() {
  // One list shared by the instances of lettered_entry below, so that the order of calls across
  // plug-ins can be compared.
  static std::vector<std::string> sent;
  return sent;
}
// Indexed by the plug-in's number: B, number 1, reports a memory error at start-up and the others
// succeed.
constexpr int32_t kStartResults[] = {0, kPluginErrorMemory, 0, 0};
// An entry is a plain function without data of its own, so the template number tells the plug-ins
// apart: lettered_entry<2> logs as "C". Every selector is logged, but only the start-up registers
// an item.
template <int N>
int32_t lettered_entry(const char* selector, void*) {
  const char letter = static_cast<char>('A' + N);
  heard().push_back(std::string(1, letter) + ": " + selector);
  if (std::string(selector) != kStartupSelector) return 0;
  // A Pascal string of one character: the length 1, then the letter.
  const unsigned char identifier[] = {1, static_cast<unsigned char>(letter)};
  add_plugin_item(0, 0, kPluginItemFloater, L"", std::wstring(1, static_cast<wchar_t>(letter)), identifier, 0, 0, 0, 0);
  return kStartResults[N];
}

// The three messages a started plug-in hears when it is shut down, with the reload and unload that
// frame the shutdown itself.
std::vector<std::string> shut_down(char letter) {
  const std::string name(1, letter);
  return {name + ": " + kReloadSelector, name + ": " + kShutdownSelector, name + ": " + kUnloadSelector};
}

TEST_F(PluginHostTest, EveryStartedPluginIsShutDownOnceNewestFirstAndNoOtherIs) {
  reset_plugin_host();
  AI_Integrated_Plugin a(&lettered_entry<0>), failing(&lettered_entry<1>), c(&lettered_entry<2>);
  AI_Integrated_Plugin never_started(&lettered_entry<3>);
  // D is left out of the loop, so anything heard from it later would show that the host calls
  // plug-ins it did not start.
  for (AI_Integrated_Plugin* p : {&a, &failing, &c}) start_integrated_plugin(p);
  ASSERT_NE(RecordingPlugin::entry("B"), nullptr) << "a failed start-up keeps what it registered";
  // Drops the start-up messages, so that only the shutdown is compared.
  heard().clear();
  shutdown_plugins();
  // C was started after A, so it is told first. B failed its start-up and D was not started, so
  // neither appears, although B's item was still listed before the shutdown.
  std::vector<std::string> want = shut_down('C');
  for (const std::string& s : shut_down('A')) want.push_back(s);
  EXPECT_EQ(heard(), want) << "each framed as any call, the last started first";
  EXPECT_EQ(current_plugin_target, nullptr) << "the item the calls went to lived only for them";
  heard().clear();
  shutdown_plugins();
  // Neither a second shutdown nor emptying the host may reach a plug-in that has already been
  // told.
  reset_plugin_host();
  EXPECT_TRUE(heard().empty()) << "told once only";

  // The end of the run empties the host, which shuts down what it started.
  start_integrated_plugin(&a);
  heard().clear();
  reset_plugin_host();
  // The same plug-in object could be started again after the reset, and emptying the host alone
  // was enough to shut it down.
  EXPECT_EQ(heard(), shut_down('A'));
}

TEST_F(PluginHostTest, MenusAreFoundOnceTheMenuBarsNameThemAndBrushesSurviveALaterCall) {
  // A plug-in of a dynamic-layer kind, which no menu of the test names: the first call, which
  // empties the brush list, does not drop an item it registered.
  RecordingPlugin plugin({{kPluginItemFloater, L"Lens", "Lens"}});
  // Blanks the menus the host knows, so that the call below runs as if no menu bar had named any.
  plugin_host_menus() = PluginHostMenus{};
  init_plugin_host_menus();  // the first call: no menus named, no brush menu resources
  EXPECT_EQ(plugin_host_menus().dynamic_layer_menu, nullptr);
  EXPECT_EQ(brush_plugin_list().first, nullptr);
  current_plugin_record = first_plugin_record();
  // Registers the brush by hand between the two calls; if the second call emptied the list as the
  // first does, the check at the end would fail.
  add_plugin_item(0, 0, kPluginItemBrush, L"", L"Glow", reinterpret_cast<const unsigned char*>("\x04Glow"), 7, 0, 0, 1);
  current_plugin_record = nullptr;
  init_plugin_host_menus();  // menus rebuilt later keep what was registered
  EXPECT_NE(brush_plugin_list().first, nullptr);
}


// Filters without a category go into menu 80, which comes from the program's resources.
class FilterCategories : public PluginHostTest {
 protected:
  void SetUp() override {
    PluginHostTest::SetUp();
    // Opened before the plug-ins are registered, because the menu for filters without a category
    // is read from this file.
    resources_ = open_resource_file_path(BRISAL_MAIN_RESOURCE_FILE, 1);
    ASSERT_NE(resources_, kNoResourceFile);
    static const unsigned char kTitle[] = "\x07" "Effects";
    effects_ = tbx_create_menu(3311, kTitle);
    // Two items of the menu's own, so the filter entries attached later start at item 3.
    tbx_append_menu_item(effects_, reinterpret_cast<const unsigned char*>("\x08" "Equalize"));
    tbx_append_menu_item(effects_, reinterpret_cast<const unsigned char*>("\x09" "Posterize"));
    shown_ = effects_;
  }
  void TearDown() override {
    // The host is emptied first, while the menu and the resource file it was set up with still
    // exist.
    PluginHostTest::TearDown();
    tbx_free_menu(effects_);
    // If SetUp could not open the file, the field still holds the constant and there is nothing to
    // close.
    if (resources_ != kNoResourceFile) tbx_close_resource_file(resources_);
  }
  // Handed to RecordingPlugin as a plain function, so it takes the menu from the static member.
  // The categories have to be set up before the filters are registered, or there would be no slots
  // to sort them into.
  static void prepare() {
    plugin_host_menus().effects_menu = shown_;
    init_filter_category_menus(shown_);
  }
  static std::vector<std::wstring> texts(TbxMenuHandle menu) {
    std::vector<std::wstring> out;
    for (int16_t i = 1; i <= tbx_count_menu_items(menu); ++i) out.push_back(menu_text(menu, i));
    return out;
  }

  int16_t resources_ = kNoResourceFile;
  TbxMenuHandle effects_ = nullptr;
  // The same menu as effects_, kept in a static member for prepare, which has no object to read
  // from.
  static inline TbxMenuHandle shown_ = nullptr;
};

TEST_F(FilterCategories, FiltersStandInTheirCategorySubmenuNewestFirstAndHangUnderTheEffectsMenu) {
  RecordingPlugin plugin({{1, L"Alpha", "", 0, 11, L"Blur"},
                          {1, L"Beta", "", 0, 12, L"Blur"},
                          {1, L"Edges/Lines", "", 0, 15, L"Sharpen"},
                          {1, L"Gamma", "", 0, 13, L"Blur"},
                          {1, L"(-", "", 0, 14, L"Blur"},
                          {1, L"Plain", "", 0, 16, L""}},
                         prepare);
  FilterCategoryMenus& m = filter_category_menus();
  // Slot i holds menu 80 + i: 80 for filters without a category, 81 for Blur and 82 for Sharpen,
  // in the order the categories first appeared.
  EXPECT_EQ(m.highest_id, 82);
  ASSERT_NE(m.slots[0].menu, nullptr);
  ASSERT_NE(m.slots[1].menu, nullptr);
  ASSERT_NE(m.slots[2].menu, nullptr);
  EXPECT_EQ(reinterpret_cast<TbxMenuRecord*>(*m.slots[1].menu)->menuID, 81);
  // New filters go to the front, so Gamma, the last named one, leads. The "(-" item was registered
  // after Gamma and still stands at the end, and it is included in the count of 4.
  const std::vector<std::wstring> blur = {L"Gamma", L"Beta", L"Alpha", L"(-"};
  EXPECT_EQ(list_titles(m.slots[1].list), blur);
  EXPECT_EQ(m.slots[1].count, 4);
  EXPECT_EQ(texts(m.slots[1].menu).size(), 4u);
  EXPECT_EQ(menu_text(m.slots[1].menu, 1), L"Gamma");
  EXPECT_EQ(menu_text(m.slots[1].menu, 3), L"Alpha");
  // A slash would end the item text: it shows as a colon.
  EXPECT_EQ(texts(m.slots[2].menu), std::vector<std::wstring>{L"Edges:Lines"});
  EXPECT_EQ(texts(m.slots[0].menu), std::vector<std::wstring>{L"Plain"});
  for (PluginEntry* e = m.slots[1].list.first; e; e = e->next) EXPECT_EQ(e->menu_flag, 1);

  attach_filter_category_menus(effects_);
  // The menu's own two items and four attached ones.
  ASSERT_EQ(tbx_count_menu_items(effects_), 6);
  EXPECT_EQ(menu_text(effects_, 3), L"Plug-in Filters");
  EXPECT_EQ(menu_text(effects_, 5), L"Blur");
  EXPECT_EQ(menu_text(effects_, 6), L"Sharpen");
  // A submenu hangs on an item through two fields: the command holds the submenu code and the mark
  // holds the ID of the menu to open.
  for (auto [item, id] : {std::pair<int16_t, int16_t>{3, 80}, {5, 81}, {6, 82}}) {
    EXPECT_EQ(tbx_get_menu_item_command(effects_, item), kTbxSubmenuCommand);
    EXPECT_EQ(tbx_get_menu_item_mark(effects_, item), id);
  }

  // Choosing the second item of Blur runs Beta.
  plugin.sent.clear();
  // Menu 81 is slot 1, whose list runs Gamma, Beta, Alpha, so item 2 is Beta, registered with the
  // value 12. The reload and unload around the run are left out of the check.
  EXPECT_EQ(run_plugin_list_item(2, 81), 0);
  ASSERT_FALSE(plugin.sent.empty());
  for (const auto& sent : plugin.sent)
    if (sent.selector != kReloadSelector && sent.selector != kUnloadSelector) { EXPECT_EQ(sent.plugin_value, 12u); }
  // 83 is above the highest menu in use, 82, so there is no list to look in.
  EXPECT_EQ(run_plugin_list_item(1, 83), kPluginErrorParameter);
}

TEST_F(FilterCategories, ATwentiethCategoryFallsIntoTheMenuOfFiltersWithoutOne) {
  std::vector<RecordingPlugin::Item> items;
  // C0 to C18 take slots 1 to 19, which leaves none for C19; its filter F19 is therefore expected
  // in slot 0.
  for (int i = 0; i < 20; ++i)
    items.push_back({1, L"F" + std::to_wstring(i), "", 0, static_cast<uint32_t>(i), L"C" + std::to_wstring(i)});
  // A category already known adds no menu: "Again" joins C3 in slot 4, ahead of F3, even though
  // the slots are used up.
  items.push_back({1, L"Again", "", 0, 99, L"C3"});
  RecordingPlugin plugin(items, prepare);
  FilterCategoryMenus& m = filter_category_menus();
  EXPECT_EQ(m.highest_id, kFilterCategoryLastMenu);
  EXPECT_EQ(list_titles(m.slots[0].list), std::vector<std::wstring>{L"F19"});
  EXPECT_EQ(list_titles(m.slots[4].list), (std::vector<std::wstring>{L"Again", L"F3"}));
  EXPECT_EQ(Vantyr::Brisal::Framework::get_menu_title_unicode(m.slots[19].menu), L"C18");
}

TEST_F(PluginHostTest, OutputPreviewsAreListedForThePluginStartingAndTheContentFolderIsNamed) {
  RecordingPlugin plugin({{kPluginItemFloater, L"Lens", "lens"}});
  const auto* suite = static_cast<const OutputPreviewSuite*>(find_suite("KMW Output Preview", 1));
  ASSERT_NE(suite, nullptr);
  // A suite is found by name and version together, so a version the host does not have gives null.
  EXPECT_EQ(find_suite("KMW Output Preview", 2), nullptr);
  const wchar_t* first = L"Proof";
  const wchar_t* second = L"Separations";
  // The suite's calls have no parameter for the plug-in; the preview belongs to the current
  // record, which is set here as it would be during a start-up.
  current_plugin_record = first_plugin_record();
  EXPECT_EQ(suite->kmwAddOutputPreview(31, &first), 0);
  EXPECT_EQ(suite->kmwAddOutputPreview(32, &second), 0);
  current_plugin_record = nullptr;
  EXPECT_EQ(list_titles(output_preview_list()), (std::vector<std::wstring>{L"Proof", L"Separations"}));
  // The previews were added with the values 31 and 32, so counting up along the list checks their
  // order as well.
  uint32_t value = 31;
  for (PluginEntry* e = output_preview_list().first; e; e = e->next) {
    EXPECT_EQ(e->kind, kPluginItemOutputPreview);
    EXPECT_EQ(e->extra_value, 8);
    EXPECT_EQ(e->plugin_value, value++);
    EXPECT_EQ(e->menu_flag, 0);
    EXPECT_EQ(e->owner, first_plugin_record());
  }
  int32_t volume = 0, folder = 0;
  EXPECT_EQ(suite->kmwGetContentFolderVolume(&volume), 0);
  EXPECT_EQ(suite->kmwGetContentFolderID(&folder), 0);
  char path[1024] = {};
  // The folder is named by a volume and an ID, which are turned back into a path to compare it
  // with the content folder.
  ASSERT_EQ(tbx_folder_path(static_cast<uint32_t>(folder), static_cast<int16_t>(volume), path, sizeof path), kTbxNoErr);
  std::string want = ContentsManager::Instance()->GetFolderPath(0).Bytes();
  // The content folder's path may end in a slash, which is dropped for the comparison; a path that
  // is only "/" is kept.
  if (want.size() > 1 && want.back() == '/') want.pop_back();
  EXPECT_EQ(path, want);
}

// A plug-in file's property list, as its resource holds it.
class PropertyList {
 public:
  // Appends one property: vendor, key, a zero word and the data length, 32 bits each, then the
  // data filled up to a multiple of four. The filler is 0xEE rather than 0, so that a reader
  // taking filler for data gets a wrong value. Returns the list so that calls can be chained.
  PropertyList& add(const char key[5], std::vector<uint8_t> data) {
    put32(0x3842494D);  // the vendor, not read
    // The first letter goes into the highest byte, and the word is then written lowest byte first,
    // so "kind" stands in the list as "dnik".
    put32(static_cast<uint32_t>(key[0]) << 24 | static_cast<uint32_t>(key[1]) << 16 |
          static_cast<uint32_t>(key[2]) << 8 | static_cast<uint32_t>(key[3]));
    put32(0);
    // The length is the one before filling: the Pascal string "Ripple" is recorded as 7 bytes
    // although it takes up 8.
    put32(static_cast<uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    while (bytes_.size() % 4 != 0) bytes_.push_back(0xEE);
    ++count_;
    return *this;
  }
  // Puts the ten-byte head in front, whose last four bytes hold the number of properties, lowest
  // byte first. A count of 0 or more replaces the true number, which lets a test make a head that
  // disagrees with its list.
  std::vector<uint8_t> bytes(int32_t count = -1) const {
    std::vector<uint8_t> out(10, 0);
    const auto n = static_cast<uint32_t>(count < 0 ? count_ : count);
    for (int i = 0; i < 4; ++i) out[6 + i] = static_cast<uint8_t>(n >> (8 * i));
    out.insert(out.end(), bytes_.begin(), bytes_.end());
    return out;
  }
  static std::vector<uint8_t> number(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
  }
  // With pascal set the text starts with its length byte, otherwise it ends with a zero byte.
  static std::vector<uint8_t> text(const std::string& t, bool pascal) {
    std::vector<uint8_t> out;
    if (pascal) out.push_back(static_cast<uint8_t>(t.size()));
    for (const char c : t) out.push_back(static_cast<uint8_t>(c));
    if (!pascal) out.push_back(0);
    return out;
  }

 private:
  void put32(uint32_t v) {
    const std::vector<uint8_t> b = number(v);
    bytes_.insert(bytes_.end(), b.begin(), b.end());
  }
  std::vector<uint8_t> bytes_;
  int32_t count_ = 0;
};

TEST(PluginFileProperties, AreReadByKeyWithPaddingAndKeptOnlyWithAnEntryAndAVersion) {
  PropertyList whole;
  whole.add("kind", PropertyList::number(0x38424946))
      .add("name", PropertyList::text("Ripple", true))  // 7 bytes: padded to 8
      .add("host", PropertyList::text("ignored", false))
      .add("catg", PropertyList::text("Distort", true))
      .add("vers", PropertyList::number(3))
      .add("ivrs", PropertyList::number(5))  // the later of the two counts
      .add("wx86", PropertyList::text(std::string(90, 'e'), false));
  std::vector<uint8_t> bytes = whole.bytes();
  PluginFileProperties p;
  ASSERT_TRUE(read_plugin_properties(bytes.data(), bytes.size(), &p));
  EXPECT_EQ(p.kind, 0x38424946u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.name + 1), p.name[0]), "Ripple");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.category + 1), p.category[0]), "Distort");
  EXPECT_EQ(p.version, 5);
  EXPECT_EQ(std::string(p.entry_name), std::string(82, 'e')) << "cut to 82 characters, still ended";

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  PropertyList no_entry, no_version, others;
  no_entry.add("vers", PropertyList::number(1));
  no_version.add("wx86", PropertyList::text("Main", false)).add("vers", PropertyList::number(0));
  others.add("host", PropertyList::number(1)).add("prty", PropertyList::number(2));
  // The entry name is the last property, 91 bytes with its ending zero and one of filler. Cutting
  // 40 bytes leaves 52 of these while the recorded length still says 91.
  std::vector<uint8_t> cut = bytes;
  cut.resize(cut.size() - 40);  // the entry's property reaches past the end
  const Case refused[] = {
      {"no properties", whole.bytes(0)},
      {"only other keys", others.bytes()},
      {"no entry name", no_entry.bytes()},
      {"a version of 0", no_version.bytes()},
      {"a property past the end", cut},
      {"a count far above what is there", no_entry.bytes(1000)},
      {"shorter than the head", std::vector<uint8_t>(6, 0)},
  };
  // The list with a count of 1000 holds a single property, so the reader must stop at the end of
  // the bytes and not trust the count.
  for (const Case& c : refused) EXPECT_FALSE(read_plugin_properties(c.bytes.data(), c.bytes.size(), &p)) << c.what;
}

TEST(PluginFiles, OnlyLoadablePluginFilesAreExaminedAndTheFolderIsWalkedDepthFirst) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("brisal_plugin_files_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "b" / "inner");
  // The files hold plain text, so even those with a plug-in's extension cannot be loaded as a
  // library.
  for (const char* name : {"a.txt", "b/inner/c.arp", "b/~d.arp", "e.ART"}) std::ofstream(folder / name) << "not code";
  TQZFileIterator* it = TQZFileIterator::Create(TQZStringUTF8(folder.string()), nullptr, true);
  ASSERT_NE(it, nullptr);
  std::vector<TQZFile*> files;
  collect_plugin_files(it, files);
  // The iterator is finished with here; the collected files are used after it and disposed of one
  // by one below.
  it->Dispose();
  std::vector<std::string> names;
  for (TQZFile* f : files) names.push_back(f->GetName().Bytes());
  // The order in which a folder is read is not fixed, so the names are sorted; the tilde comes
  // after the letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "c.arp", "e.ART", "~d.arp"})) << "folders recursed into";
  // Starts from an empty host, so a record found at the end could only come from one of these
  // files.
  reset_plugin_host();
  for (TQZFile* f : files) {
    EXPECT_FALSE(register_plugin_file(f)) << f->GetName().Bytes() << ": no library, or not a plug-in file";
    f->Dispose();
  }
  EXPECT_EQ(first_plugin_record(), nullptr);
  std::filesystem::remove_all(folder);
}

}  // namespace

// A menu choice goes to the first of its lookups that applies: the menu manager's menus, then
// tagged items, then the fixed menus, then the others; the final steps follow every path.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/menu_bars.h"
#include "branded_resources.h"
#include "branding/welcome_window.h"
#include "desktop.h"
#include "scoped_tool.h"
#include "tbx_dialog_answers.h"
#include "windows/document_commands.h"
#include "commands/CommandBarManager.h"
#include "commands/ItemData.h"
#include "commands/command_table.h"
#include "commands/menu_state.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/tree/layer.h"
#include "palettes/palette_commands.h"
#include "commands/tests/main_resources.h"
#include "tbx_fixed.h"
#include "tbx_menu.h"
#include "tbx_window.h"
#include "windows/BrslEditArea.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"

namespace {

const unsigned char* p(const char* text) {
  static std::vector<std::string> kept;
  kept.push_back(std::string(1, static_cast<char>(std::char_traits<char>::length(text))) + text);
  return reinterpret_cast<const unsigned char*>(kept.back().c_str());
}

int32_t choice(int16_t menu, int16_t item) { return static_cast<int32_t>(static_cast<uint32_t>(menu) << 16 | static_cast<uint16_t>(item)); }

class MenuSelection : public ::testing::Test {
 protected:
  static constexpr int16_t kTaggedMenu = 3921;

  void SetUp() override {
    // The enable check reads the hidden probe menu by its id: another test may have reset the
    // menu list since the probe was made.
    if (!tbx_find_menu(kCommandProbeMenuId)) tbx_install_menu(command_probe_menu(), -1);
    clear_menu_table();
    main_menus_disabled() = false;
    custom_palette_capture_active() = 0;
    picking_menu_command() = 0;
    captured_menu_selection() = 0;
    indicators_ = layer_marquee_shown();
    // The toggle needs a current layer to be enabled.
    previous_canvas_ = current_canvas;
    document_ = std::make_unique<canvas>();
    document_->is_canvas = 1;
    auto* image = new layer;
    document_->append_child(image);
    current_canvas = document_.get();
    document_->set_current_layer(image);
    // A toggle whose state shows whether its command ran.
    static ItemData record{"MenuLayers|ShowHide_Layer_Indicators", ""};
    if (item_data_tag(&record) == 0) register_item_data(&record);
    menu_ = tbx_create_menu(kTaggedMenu, p("Tagged"));
    tbx_append_menu_item(menu_, p("Plain Test Item"));
    const uint32_t tag = item_data_tag(&record);
    ASSERT_NE(tag, 0u);
    ASSERT_EQ(tbx_attach_menu_item_data(menu_, 1, kCommandPropertyCreator, kCommandPropertyTag, sizeof tag, &tag), 0);
    tbx_install_menu(menu_, -1);
  }
  void TearDown() override {
    if (find_menu_slot(kTaggedMenu)) remove_menu_from_manager(kTaggedMenu);
    clear_menu_table();
    tbx_uninstall_menu(kTaggedMenu);
    tbx_free_menu(menu_);
    if (layer_marquee_shown() != indicators_) toggle_layer_indicators();
    custom_palette_capture_active() = 0;
    captured_menu_selection() = 0;
    current_canvas = previous_canvas_;
    document_.reset();
  }

  TbxMenuHandle menu_ = nullptr;
  uint8_t indicators_ = 0;
  canvas* previous_canvas_ = nullptr;
  std::unique_ptr<canvas> document_;
};

TEST_F(MenuSelection, ATaggedItemRunsTheCommandOfItsRecord) {
  handle_menu_selection(choice(kTaggedMenu, 1), 0, nullptr);
  EXPECT_NE(layer_marquee_shown(), indicators_);
  handle_menu_selection(choice(kTaggedMenu, 1), 0, nullptr);
  EXPECT_EQ(layer_marquee_shown(), indicators_);
}

// A menu the manager holds is performed by the item's name, and its tag is never read.
TEST_F(MenuSelection, TheMenuManagersMenuComesBeforeTheTag) {
  add_menu_to_manager(menu_);
  ASSERT_NE(find_menu_slot(kTaggedMenu), nullptr);
  custom_palette_capture_active() = 1;
  handle_menu_selection(choice(kTaggedMenu, 1), 0, nullptr);
  EXPECT_EQ(captured_menu_selection(), choice(kTaggedMenu, 1)) << "picking only notes the item";
  EXPECT_EQ(layer_marquee_shown(), indicators_) << "the tagged command did not run";
}

TEST_F(MenuSelection, AnItemWithoutATagOrOutsideTheMenuDoesNothing) {
  tbx_append_menu_item(menu_, p("Untagged"));
  handle_menu_selection(choice(kTaggedMenu, 2), 0, nullptr);
  handle_menu_selection(choice(kTaggedMenu, 9), 0, nullptr);
  handle_menu_selection(choice(3999, 1), 0, nullptr);
  handle_menu_selection(choice(kApplicationMenuId, 2), 0, nullptr);
  EXPECT_EQ(layer_marquee_shown(), indicators_);
}

// The final steps follow every path: the menu bar is redrawn once when it was marked, and the mark
// cleared.
TEST_F(MenuSelection, EveryPathEndsByClearingTheRedrawMark) {
  add_menu_to_manager(menu_);
  for (int32_t c : {choice(kTaggedMenu, 1), choice(3999, 1), choice(kApplicationMenuId, 2), choice(kViewMenuId, 7)}) {
    menu_bar_needs_redraw() = 1;
    custom_palette_capture_active() = 1;
    handle_menu_selection(c, 0, nullptr);
    EXPECT_EQ(menu_bar_needs_redraw(), 0) << std::hex << c;
  }
}

// The view menu's zoom items step by a tenth, cut toward zero, and stay within 1/100 and 16.
TEST(ViewMenuZoom, ItemsStepTheFrontDocumentsZoomWithinItsLimits) {
  static TbxInitRecord record;
  tbxtest::install_hand_over(&record);
  MainResources resources;
  ASSERT_GE(resources.ref(), 0);
  auto* c = new canvas;
  c->width = 40;
  c->height = 30;
  c->bounds = ShortRect{0, 0, 30, 40};
  c->is_canvas = 1;
  c->set_file_name("zoom.rif");
  ASSERT_TRUE(open_document_window(c, false, ""));
  BrslEditArea* area = current_edit_area();
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->GetCanvas(), c);
  const int32_t least = tbx_fixed_ratio(1, 100);
  struct Step {
    int32_t from;
    int16_t item;
    int32_t to;
  };
  for (const Step& s : {Step{0x10000, 2, 0x10000 * 10 / 9}, Step{0x10000, 3, 0x10000 * 10 / 9},
                        Step{0x10000, 4, 0x10000 * 9 / 10}, Step{16 * 0x10000, 2, 16 * 0x10000},
                        Step{15 * 0x10000, 2, 16 * 0x10000}, Step{least, 4, least}, Step{least + 5, 4, least}}) {
    c->view.zoom = s.from;
    handle_menu_selection(choice(kViewMenuId, s.item), 0, nullptr);
    // The view keeps its zoom on its own fine grid: within a few 1/65536 steps of the menu's value.
    EXPECT_NEAR(c->view.zoom, s.to, 16) << "from " << s.from << " item " << s.item;
    EXPECT_LE(c->view.zoom, 16 * 0x10000);
    EXPECT_GE(c->view.zoom, least);
  }
  close_all_documents(false);
  set_current_document(nullptr);
  while (TbxWindowRecord* w = tbx::first_window()) tbx_dispose_window(w);
}

}  // namespace

// The application menu's first item shows the about screen through the tool's suspension; the
// window runs modal, holding the main menus, until Escape from the input script closes it. A
// tool that will not be suspended keeps it from opening.
TEST(ApplicationMenu, TheWelcomeItemShowsTheAboutScreenModallyUnlessTheToolRefuses) {
  plat::test::Desktop desktop;
  MainResources resources;
  ASSERT_GE(resources.ref(), 0);
  testkit::BrandedResources branded;
  main_menus_disabled() = false;
  testkit::ScopedTool<testkit::RecordingTool> tool;
  struct Seen {
    HWND window = nullptr;
    int16_t mode = -1;
    bool menus_held = false;
  };
  static Seen seen;
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    tool->ready = ready;
    tool->calls.clear();
    seen = Seen{};
    // A look at the window once it is up, then Escape closes it.
    SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR timer, DWORD) {
      KillTimer(nullptr, timer);
      if (CWelcomeDialog* w = welcome_window()) seen = Seen{w->Window(), w->Mode(), main_menus_disabled()};
    });
    if (ready) testkit::BrandedResources::press_escape_when_welcome_is_up(desktop);
    handle_menu_selection(choice(kApplicationMenuId, 1), 0, nullptr);
    EXPECT_EQ(std::count(tool->calls.begin(), tool->calls.end(), "affected 859"), 1);
    if (ready) {
      ASSERT_NE(seen.window, nullptr);
      EXPECT_EQ(seen.mode, kAboutMode);
      EXPECT_TRUE(seen.menus_held);
      EXPECT_FALSE(IsWindow(seen.window));
    } else {
      desktop.run_until_idle();
      EXPECT_EQ(seen.window, nullptr);
    }
    EXPECT_EQ(welcome_window(), nullptr);
    EXPECT_FALSE(main_menus_disabled());
  }
  tool->ready = true;
}

// The application menu's Preferences item opens the preferences at their first panel, unless the
// current tool will not be suspended for it; its other items but the welcome item do nothing.
TEST(ApplicationMenu, PreferencesOpenAtTheFirstPanelUnlessTheToolRefuses) {
  plat::test::Desktop desktop;
  MainResources resources;
  ASSERT_GE(resources.ref(), 0);
  main_menus_disabled() = false;
  testkit::ScopedTool<testkit::RecordingTool> tool;
  for (const bool ready : {true, false}) {
    tool->ready = ready;
    tool->calls.clear();
    document_commands_state().preferences_page = 7;
    tbxtest_clear_answers();
    for (int i = 0; i < 4; ++i) tbxtest_push_answer(2);  // Cancel
    handle_menu_selection(choice(kApplicationMenuId, 3), 0, nullptr);
    EXPECT_EQ(std::count(tool->calls.begin(), tool->calls.end(), "affected 859"), 1) << "ready " << ready;
    EXPECT_EQ(document_commands_state().preferences_page, ready ? 1 : 7) << "ready " << ready;
  }
  tool->ready = true;
  tool->calls.clear();
  document_commands_state().preferences_page = 7;
  for (int16_t item : {2, 4, 9}) handle_menu_selection(choice(kApplicationMenuId, item), 0, nullptr);
  EXPECT_EQ(document_commands_state().preferences_page, 7);
  EXPECT_TRUE(tool->calls.empty()) << tool->calls[0];
  tbxtest_clear_answers();
}

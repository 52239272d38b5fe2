#include <gtest/gtest.h>

#include <vector>

#include "commands/CommandBarManager.h"
#include "commands/menu_state.h"
#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "Framework/Win/TimerThreads.h"
#include "modal_state_watch.h"
#include "scripts/script_controls.h"
#include "scripts/script_player.h"
#include "tbx_menu.h"
#include "fresh_menu_conditions.h"

namespace {

// A managed menu of three items, the second disabled before any modal state, and a bar menu of
// "MainBrisalMenuBar" that the modal state greys as a whole.
class ModalMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx_init_menus();
    clear_menu_table();
    commandstest::forget_menu_conditions();
    clear_menu_item_refs();
    main_menus_disabled() = false;
    static const unsigned char kTitle[] = "\x04" "Edit";
    menu_ = tbx_create_menu(402, kTitle);
    for (int i = 0; i < 3; ++i) tbx_append_menu_item(menu_, reinterpret_cast<const unsigned char*>("\x01x"));
    tbx_disable_menu_item(menu_, 2);
    add_menu_to_manager(menu_);
    if (!find_command_bar_by_name("MainBrisalMenuBar"))
      register_command_bar(new CommandBarData{"MainBrisalMenuBar", {"ModalTest|Bar"}});
    bar_menu_ = tbx_create_menu(403, kTitle);
    set_menu_item_ref_menu("ModalTest|Bar", bar_menu_);
  }
  void TearDown() override {
    menu_state_flags() = MenuStateFlags{};
    remove_menu_from_manager(402);
    clear_menu_table();
    clear_menu_item_refs();
    tbx_free_menu(menu_);
    tbx_free_menu(bar_menu_);
  }
  std::vector<bool> enabled() const {
    std::vector<bool> states;
    for (int16_t item = 0; item <= 3; ++item) states.push_back(tbx_menu_item_enabled(menu_, item));
    return states;
  }
  TbxMenuHandle menu_ = nullptr;
  TbxMenuHandle bar_menu_ = nullptr;
  testkit::ModalStateWatch modal_;
};

TEST_F(ModalMenus, TheModalStateTakesEveryMenuAndTheCommandsGiveTheirItemsBack) {
  disable_main_menus(true);
  EXPECT_TRUE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  EXPECT_FALSE(tbx_menu_item_enabled(bar_menu_, 0));
  EXPECT_EQ(menu_state_flags().menuBarDirty, 1);
  EXPECT_TRUE(Vantyr::Brisal::Framework::HiResTriggerThreadTimer::TimersDisabled());
  // The menu commands cannot bring an item back meanwhile.
  update_menu_state();
  EXPECT_FALSE(tbx_menu_item_enabled(menu_, 1));
  disable_main_menus(false);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_FALSE(Vantyr::Brisal::Framework::HiResTriggerThreadTimer::TimersDisabled());
  // The full refresh enables every managed item that no condition holds back.
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  EXPECT_TRUE(tbx_menu_item_enabled(bar_menu_, 0));
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
  EXPECT_EQ(modal_.menus_disabled(), (std::vector<bool>{true, false}));
}

TEST_F(ModalMenus, TheCallsDoNotNest) {
  disable_main_menus(true);
  disable_main_menus(true);
  disable_main_menus(false);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  disable_main_menus(false);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
}

// A scope opened inside a modal state that a dialog entered itself (an alert over the dialog)
// leaves that state to the dialog; on its own, the scope enters and ends the state.
TEST_F(ModalMenus, AScopeEndsOnlyTheModalStateItEntered) {
  disable_main_menus(true);
  { ModalMenusScope alert; }
  EXPECT_TRUE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  disable_main_menus(false);
  {
    ModalMenusScope alert;
    EXPECT_TRUE(main_menus_disabled());
  }
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
}

}  // namespace

// A script that runs keeps the menus as the modal state left them; paused, it gives them back to
// the person refreshed, and they go on following what the person does until it runs again.
TEST_F(ModalMenus, APausedScriptGivesTheMenusBackRefreshed) {
  ScriptControlState& controls = script_controls();
  controls.script_playing = 1;
  script_playback_flag = 1;
  disable_main_menus(true);
  menu_state_flags().menuBarDirty = 0;
  update_menu_state();
  EXPECT_EQ(menu_state_flags().menuBarDirty, 0);
  script_pause_button(true);
  EXPECT_TRUE(controls.script_paused);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  tbx_disable_menu_item(menu_, 1);
  menu_state_flags().menuBarDirty = 0;
  update_menu_state();
  EXPECT_TRUE(tbx_menu_item_enabled(menu_, 1));
  EXPECT_EQ(menu_state_flags().menuBarDirty, 1);
  script_pause_button(false);
  EXPECT_TRUE(main_menus_disabled());
  menu_state_flags().menuBarDirty = 0;
  update_menu_state();
  EXPECT_EQ(menu_state_flags().menuBarDirty, 0);
  script_playback_flag = 0;
  controls = ScriptControlState{};
  disable_main_menus(false);
}

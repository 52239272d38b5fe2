#include <gtest/gtest.h>

#include <vector>

#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "commands/modal_menus.h"
#include "modal_state_watch.h"
#include "tbx_menu.h"

namespace {

// A registered menu of three items, the second already disabled before any modal state.
class ModalMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    tbx_init_menus();
    clear_menu_table();
    main_menus_disabled() = false;
    // The commands' own updates stay out of the way: what comes back is what was taken.
    menu_state_flags().locked = 1;
    static const unsigned char kTitle[] = "\x04" "Edit";
    menu_ = tbx_create_menu(402, kTitle);
    for (int i = 0; i < 3; ++i) tbx_append_menu_item(menu_, reinterpret_cast<const unsigned char*>("\x01x"));
    tbx_disable_menu_item(menu_, 2);
    ASSERT_TRUE(register_menu(menu_));
  }
  void TearDown() override {
    menu_state_flags() = MenuStateFlags{};
    clear_menu_table();
    tbx_free_menu(menu_);
  }
  std::vector<bool> enabled() const {
    std::vector<bool> states;
    for (int16_t item = 0; item <= 3; ++item) states.push_back(tbx_menu_item_enabled(menu_, item));
    return states;
  }
  TbxMenuHandle menu_ = nullptr;
  testkit::ModalStateWatch modal_;
};

TEST_F(ModalMenus, TheModalStateTakesEveryMenuAndGivesBackWhatItFound) {
  disable_main_menus(true);
  EXPECT_TRUE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(menu_state_flags().menuBarDirty, 1);
  // The menu commands cannot bring an item back meanwhile.
  menu_state_flags().locked = 0;
  update_menu_state();
  EXPECT_FALSE(tbx_menu_item_enabled(menu_, 1));
  menu_state_flags().locked = 1;
  disable_main_menus(false);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(modal_.changes(), (std::vector<bool>{true, false}));
  EXPECT_EQ(modal_.menus_disabled(), (std::vector<bool>{true, false}));
}

TEST_F(ModalMenus, LeavingLetsTheCommandsUpdateTheirItems) {
  menu_state_flags().locked = 0;
  disable_main_menus(true);
  disable_main_menus(false);
  // The default update enables every item of a registered menu.
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
}

TEST_F(ModalMenus, TheCallsDoNotNest) {
  disable_main_menus(true);
  disable_main_menus(true);
  disable_main_menus(false);
  EXPECT_FALSE(main_menus_disabled());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
  // Leaving again changes nothing that was given back.
  disable_main_menus(false);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, true}));
}

}  // namespace

#include "commands/modal_menus.h"

#include <vector>

#include "commands/menu_state_flags.h"
#include "commands/menu_table.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/TimerThreads.h"
#include "tbx_menu.h"

namespace {

// What the menus showed when the modal state began: every registered menu with the enable
// state of the menu as a whole (item 0) and of each of its items. Leaving gives it back before
// the commands recompute what they govern, so that items no command updates come back too.
struct MenuEnableState {
  TbxMenuHandle menu;
  std::vector<bool> enabled;
};

std::vector<MenuEnableState>& saved_states() {
  static std::vector<MenuEnableState> states;
  return states;
}

void take_menus() {
  std::vector<MenuEnableState>& saved = saved_states();
  saved.clear();
  const MenuTableEntry* entries = menu_table();
  for (int i = 0; i < kMenuTableSize; ++i) {
    TbxMenuHandle menu = entries[i].handle;
    if (!menu) continue;
    MenuEnableState state{menu, {}};
    const int16_t count = tbx_count_menu_items(menu);
    for (int16_t item = 0; item <= count; ++item) {
      state.enabled.push_back(tbx_menu_item_enabled(menu, item));
      tbx_disable_menu_item(menu, item);
    }
    saved.push_back(std::move(state));
  }
  menu_state_flags().menuBarDirty = 1;
}

void give_menus_back() {
  const MenuTableEntry* entries = menu_table();
  for (const MenuEnableState& state : saved_states()) {
    // Only menus that are still registered and still have the items they had.
    bool registered = false;
    for (int i = 0; i < kMenuTableSize && !registered; ++i) registered = entries[i].handle == state.menu;
    if (!registered || tbx_count_menu_items(state.menu) + 1 != static_cast<int16_t>(state.enabled.size())) continue;
    for (int16_t item = 0; item < static_cast<int16_t>(state.enabled.size()); ++item) {
      if (state.enabled[static_cast<size_t>(item)]) tbx_enable_menu_item(state.menu, item);
    }
  }
  saved_states().clear();
  menu_state_flags().menuBarDirty = 1;
}

}  // namespace

void disable_main_menus(bool entering_modal_state) {
  if (entering_modal_state) {
    // The calls do not nest: a second entry leaves the state the first one took alone.
    if (!main_menus_disabled()) take_menus();
    main_menus_disabled() = true;
    // No interface animation starts while a modal state is up.
    Vantyr::Brisal::Framework::HiResTriggerThreadTimer::SetTimersDisabled(true);
    tbx_draw_menu_bar();
    Vantyr::Brisal::Framework::ItemFactory::NotifyAll("show-modal");
  } else {
    main_menus_disabled() = false;
    Vantyr::Brisal::Framework::HiResTriggerThreadTimer::SetTimersDisabled(false);
    give_menus_back();
    update_menu_state();
    Vantyr::Brisal::Framework::ItemFactory::NotifyAll("close-modal");
  }
  tbx_menu_key_switch(!entering_modal_state);
}

// Menu selection and the menu state: a chosen item performed, every menu's state brought up to
// date after a change, and the main menus taken out of use while a modal activity runs.
// Interface thread only.
#pragma once

#include <cstdint>

class palette_obj;

// The items of the application menu and of the view menu that menu selection handles itself.
constexpr int16_t kApplicationMenuId = 1;
constexpr int16_t kViewMenuId = 133;
constexpr int16_t kNativeWelcomeCommand = 137;

// A choice: menu id in the high half, item (from 1) in the low half. The context goes with the
// item's command text to the command (the palette object whose menu it is, or null).
void handle_menu_selection(int32_t choice, int16_t modifiers, palette_obj* context);
// Nothing while a script plays back, the main menus are disabled or a menu item or command is
// being picked, nor while the layer-deselection and description-walk flags are both raised.
void update_menu_state();
// After a workspace load: the last-effect items are given their texts first.
void init_menu_state();
// true takes the main menus out of use, false gives them back. One flag: the first false gives
// them back whatever number of true calls came before, except while a ModalMenusScope lives: then
// only the outermost scope's end gives them back.
void disable_main_menus(bool disable);
bool& main_menus_disabled();
// The main menus out of use for the scope's life (a dialog's), whichever way it ends. Scopes
// nest: only the outermost one takes the menus away and gives them back, so a dialog opened from
// a dialog does not give the program back while the outer one still runs.
class ModalMenusScope {
 public:
  // Inside a modal state that a dialog entered by itself, the scope leaves it to that dialog to
  // end: giving the menus back here would hand the program back while the dialog still runs.
  ModalMenusScope() {
    if (Depth()++ == 0 && !main_menus_disabled()) {
      entered_ = true;
      disable_main_menus(true);
    }
  }
  ~ModalMenusScope() {
    if (--Depth() == 0 && entered_) disable_main_menus(false);
  }
  // The number of scopes alive.
  static int& Depth() {
    static int depth = 0;
    return depth;
  }
  ModalMenusScope(const ModalMenusScope&) = delete;
  ModalMenusScope& operator=(const ModalMenusScope&) = delete;

 private:
  bool entered_ = false;
};

// Where the last and second-last effects' items were chosen from (menu id, item); menu id 0
// while nothing recorded one.
struct LastEffectPosition {
  int16_t menu_id = 0;
  int16_t item = 0;
};
LastEffectPosition& last_effect_position();
LastEffectPosition& second_last_effect_position();

/*
 * Swaps the menu bar, shortcut table and background submenu between the main set and the brush
 * creator's.
 */
#include "RarozOda/views/brush_creator_menus.h"

#include "RarozOda/views/brush_creator_background.h"
#include "commands/CommandBarManager.h"
#include "commands/command_bar_menus.h"
#include "commands/menu_state_flags.h"

void switch_brush_creator_menus(bool activating, TbxWindowRecord* first_window) {
  // The outgoing bar goes first, so the two bars are not installed together.
  uninstall_command_bar_menus(activating ? kMainMenuBar : kBrushCreatorMenuBar);
  install_command_bar_menus(activating ? kBrushCreatorMenuBar : kMainMenuBar);
  command_bar_manager().SelectShortcutTable(activating ? kBrushCreatorShortcutTable : kMainShortcutTable);
  if (activating) rebuild_background_image_menu(first_window);
  menu_state_flags().menuBarDirty = 1;
}

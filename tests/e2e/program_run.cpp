/*
 * Resets state that outlives a program run when several tests share one process. ProgramRun::SetUp
 * calls it once per test, before the desktop is made, so a second run within the same test still
 * meets what the first one left.
 */
#include "program_run.h"

#include "brushes/library/brush_library_state.h"
#include "brushes/method_categories.h"
#include "color/color_commands.h"
#include "color/huespeak/huespeak_dialog.h"
#include "color/sets/CColorSetBuddy.h"
#include "commands/command_bar_menus.h"
#include "document/layers/CFloThumbList.h"
#include "effects/surface_texture.h"
#include "palettes/objects/icon_button_object.h"
#include "paint/brush_host.h"
#include "tools/brush/tablet_pointer_memory.h"

namespace e2e {

namespace {

void forget_brush_choice() {
  forget_brush_library_choice();
  // Both records are cleared together, so neither keeps the last run's brush.
  current_brush_variant = BrushVariantRecord{};
  last_built_variant = BrushVariantRecord{};
  current_method_category = 1;
  current_submethod_index = 0;
}

}  // namespace

void forget_run_memory() {
  forget_brush_choice();
  forget_tablet_pointers();
  // Assigning a whole fresh record through the accessor also resets fields added to it later.
  color_set_click_memory() = ColorSetClickMemory{};
  clear_huespeak_history();
  color_commands_state() = ColorCommandsState{};
  forget_surface_texture_memory();
  restart_menu_ids();
  CFloThumbList::Instance().ForgetLastClick();
  icon_last_click() = IconLastClick{};
}

}  // namespace e2e

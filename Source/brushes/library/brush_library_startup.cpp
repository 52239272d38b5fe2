/*
 * Connects the brush library to the program's start and quit. Starting registers the script
 * commands, pop-up preparations and palette areas before the library itself is started. At quit
 * the saving must come before the teardown steps, because the last of them deletes the run's
 * private user copy.
 */
#include "brushes/library/brush_library_startup.h"

#include <filesystem>

#include "brushes/commands/palette_areas.h"
#include "brushes/controls/brush_control_settings.h"
#include "brushes/library/brush_library_state.h"
#include "brushes/library/category_data.h"
#include "brushes/library/default_variants.h"
#include "brushes/library/library_switching.h"
#include "brushes/library/variant_saving.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "brushes/method_categories.h"
#include "brushes/selectors/selector_caches.h"
#include "brushes/sessions/variant_commands.h"
#include "brushes/strokes/stroke_library.h"
#include "commands/control_binding.h"
#include "content/strokes_file.h"
#include "paint/captured_dab.h"
#include "paint/dab_rebuild.h"
#include "palettes/popup_object.h"
#include "scripts/script_registry.h"
#include "tbx_text.h"

// The static's initializer runs on the first call only; later calls return that first result, so a
// failed registration is not tried again.
bool register_brush_library_scripts() {
  // The registry outlives a run of the program; its commands are registered once.
  static const bool registered = [] {
    bool ok = true;
    for (ScriptCommandHandler handler : {method_command, plugin_method_command, variant_command_handler,
                                         variant_body_command_handler, restore_current_variant_command,
                                         build_setting, capture_brush_command})
      ok = handler(kScriptRegister, nullptr, nullptr, nullptr) && ok;
    return register_brush_control_settings() && ok;
  }();
  return registered;
}

bool start_brush_library_services() {
  register_brush_library_scripts();
  register_popup_preparation("Brush Method", prepare_brush_method_popup);
  register_popup_preparation("Brush Submethod", prepare_brush_submethod_popup);
  register_brush_palette_areas();
  // The result is held back so that the Strokes menu is set up even when no library could be
  // started.
  const bool started = start_brush_library();
  init_strokes_menu();
  return started;
}

void save_brush_library_at_quit() {
  save_current_variant_at_quit();
  save_current_category_resource();
}

// Nothing here can report a failure, so the steps always return true.
bool destroy_look_selectors_step() {
  destroy_look_selectors();
  return true;
}

bool destroy_brush_category_selectors_step() {
  destroy_brush_category_selectors();
  return true;
}

bool destroy_variant_selectors_step() {
  destroy_variant_selectors();
  close_strokes_resource_file();
  // Everything of the run has been saved by now.
  remove_private_user_copy();
  return true;
}

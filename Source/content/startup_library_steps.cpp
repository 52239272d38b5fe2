#include "content/startup_library_steps.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "document/layers/layer_commands.h"
#include "app/frame/startup.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/library/library_switching.h"
#include "brushes/looks/look_library.h"
#include "brushes/looks/look_selector.h"
#include "content/weaves/weave_selector.h"
#include "effects/gradients/gradient_options.h"
#include "effects/underpainting_presets.h"
#include "effects/weaves/current_weave.h"
#include "content/contents_manager.h"
#include "color/color_commands.h"
#include "color/current_colours.h"
#include "color/sets/color_set_files.h"
#include "color/working_colours.h"
#include "commands/control_binding.h"
#include "commands/custom/custom_palettes.h"
#include "commands/custom/custom_palettes_file.h"
#include "commands/document_menus.h"
#include "commands/menu_state.h"
#include "content/gradients/gradient_library.h"
#include "content/image_portfolio.h"
#include "content/library_folders.h"
#include "content/papers/paper_library.h"
#include "content/preference_file.h"
#include "content/template_documents.h"
#include "content/weaves/weave_library.h"
#include "content/workspace_manager.h"
#include "document/undo/undo_pool.h"
#include "effects/lighting/light_library.h"
#include "files/saved_sf_state.h"
#include "palettes/function_key_texts.h"
#include "palettes/palette_layout_record.h"
#include "palettes/palette_state.h"
#include "palettes/window_layouts.h"
#include "prefs/brush_tracking.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "app/files/resource_files.h"
#include "scripts/script_registry.h"
#include "selection/library/library_choice.h"
#include "tbx_file.h"
#include "tbx_resource.h"
#include "view/golden_grid.h"
#include "view/grid_presets.h"
#include "view/layout_grid.h"
#include "windows/preferences/cursor_sets.h"
#include "windows/preferences/preferences_dialog.h"
#include "windows/view_settings.h"

namespace {

// The built-in commands are the program's, not the workspace's: a switch keeps them, and the
// commands that other areas registered after them.
bool& script_commands_registered() {
  static bool registered = false;
  return registered;
}

// The weaving library the user chose last, else the default one.
void open_start_weave_library() {
  FileLocation remembered{};
  if (file_spec_from_path_setting(remembered_library_path(kRememberedWeaves), &remembered) &&
      switch_weaving_library(remembered.name, remembered.volume, remembered.parentId)) {
    refresh_weave_selector();
    return;
  }
  open_startup_weaving_library();
}

}  // namespace

void open_start_look_library() {
  FileLocation remembered{};
  // The selected look is not played here: the brush, paper, pattern and nozzle libraries its
  // session names are opened later in the start-up, and the brush stays the one of the last run.
  if (file_spec_from_path_setting(remembered_library_path(kRememberedLooks), &remembered) &&
      open_look_library(remembered.name, remembered.volume, remembered.parentId)) {
    refill_look_selector();
  } else {
    open_default_look_library(false);
  }
  redraw_bound_controls(kCurrentBrushLookControl, false);
}

bool file_spec_from_path_setting(const char* path, FileLocation* out) {
  if (!path || !path[0] || !out) return false;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  FileLocation location{};
  if (tbx_path_to_file_location(path, &location, nullptr) != kTbxNoErr) return false;
  *out = location;
  return true;
}

namespace {

char* remembered_entry(RememberedLibraryEntry entry) {
  if (entry == kRememberedPaperLibrary) return paper_library_path_record().path;
  return library_preference_record().library_paths[entry];
}

}  // namespace

const char* remembered_library_path(RememberedLibraryEntry entry) { return remembered_entry(entry); }

void remember_library_path(RememberedLibraryEntry entry, const char* path) {
  char* kept = remembered_entry(entry);
  const size_t n = path ? std::min(std::strlen(path), static_cast<size_t>(kLibraryEntrySize - 1)) : 0;
  if (n) std::memcpy(kept, path, n);
  std::memset(kept + n, 0, kLibraryEntrySize - n);
}

int16_t stored_undo_levels() {
  const std::vector<uint8_t> stored = read_preference_resource(kUndoLevelsType, kUndoLevelsId);
  if (stored.empty()) return kMostStoredUndoLevels;
  return std::min<int16_t>(stored[0], kMostStoredUndoLevels);
}

bool open_core_libraries() {
  if (!script_commands_registered()) {
    if (!register_builtin_script_commands()) {
      error_alert_text(kStartupMessageList, kScriptCommandsMessage, nullptr);
      return false;
    }
    script_commands_registered() = true;
  }
  // The main resource item: the preference file every record below is read from.
  if (preference_resource_file() == -1) return false;
  load_library_preference_record();
  if (!open_default_light_library()) return false;
  open_start_look_library();
  open_startup_gradient_library(remembered_library_path(kRememberedGradients));
  redraw_bound_controls(kCurrentGradControl, false);
  open_start_weave_library();
  redraw_bound_controls(kCurrentWeaveControl, false);
  // The pen's speed and pressure settings come before the tablet is made and its pressure map
  // first built.
  load_brush_tracking();
  if (!load_palette_layout()) return false;
  {
    // The remembered dialog folders start in the program's folder and take what the main
    // resource item stored.
    ResFileScope scope(preference_resource_file());
    const StartupGlobals& g = startup_globals();
    init_saved_sf_state(g.applicationVolume, static_cast<uint32_t>(g.applicationFolderId));
  }
  const int16_t levels = stored_undo_levels();
  start_undo_levels(&levels);
  return true;
}

bool open_content_libraries() {
  if (preference_resource_file() == -1) return false;
  load_preference_record();
  apply_stored_layer_options();
  load_shape_preferences();
  load_colours_from_preferences();
  apply_cursor_table_preference();
  const bool brushes = switch_to_remembered_brush_library();
  ContentsManager::Instance()->OpenPresetsFolder();
  // Without a brush library the program cannot paint: start-up stops here.
  if (!brushes) return false;
  // Any other library that cannot be had leaves its selector empty and the program still starts:
  // start-up would end without a word, and a program installed without its papers, or a user
  // whose folder cannot be written, can still paint (each opener tells what it could not open).
  open_start_paper_library();
  open_start_selection_library();
  open_start_portfolio_library();
  open_pattern_and_nozzle_libraries();
  return true;
}

bool palette_resources_step() {
  PstsSettings display;
  read_psts_settings(display);
  surround_color() = display.surround & 0x00FFFFFFu;
  return true;
}

bool init_selectors_and_palettes_step() {
  // The custom palettes are the workspace's: the old workspace's go before the new one's are
  // read, so that none is made twice.
  delete_all_custom_palettes();
  load_custom_palettes(nullptr);
  const std::string colour_set = current_color_set_path();
  std::error_code error;
  if (!colour_set.empty() && std::filesystem::is_regular_file(colour_set, error) && !open_color_set_file(colour_set))
    return false;
  // The selectors exist, each filled from its library in the workspace's arrangement, before
  // the palettes' controls that show them are refreshed.
  create_library_selectors();
  // A workspace without a stored layout of its own gets the default arrangement.
  if (palette_layout_was_defaulted()) arrange_palettes(0, nullptr);
  refresh_palette_controls();
  // The current variant was read before the brush-control palettes existed: they show it, and
  // grey what does not apply to it, only from now on.
  refresh_brush_controls();
  // The custom palettes read above take their windows where the workspace's layout keeps them.
  restore_custom_palette_windows();
  load_colours_from_preferences();
  set_both_colors(current_colours().current, current_colours().background);
  init_menu_state();
  // The function keys' texts are the workspace's: the old ones go before the new are read.
  clear_function_keys();
  load_function_keys();
  refresh_mixer_control();
  load_tracker_list();
  rescan_template_documents();
  build_template_menu();
  delete_unplaced_custom_palettes();
  return true;
}

bool init_grid_overlays_step() {
  refill_golden_presets();
  refill_layout_presets();
  update_golden_grid_palette(true);
  update_layout_grid_palette(true);
  // The underpainting panel's preset pop-up lists the presets of the loaded workspace.
  load_underpainting_presets();
  return true;
}

#include "app/frame/shutdown.h"

#include "content/gradients/gradient_library.h"
#include "content/gradients/gradient_selector.h"
#include "content/weaves/weave_library.h"
#include "effects/current_gradient.h"
#include "content/weaves/weave_selector.h"
#include "effects/weaves/current_weave.h"
#include "app/files/preferences.h"
#include "app/files/resource_files.h"
#include "app/dialogs/alerts.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window_placement.h"
#include "app/frame/run_loop.h"
#include "app/frame/startup.h"
#include "app/graphics/gdiplus_bridge.h"
#include "content/loaded_nozzle.h"
#include "content/nozzle_selector.h"
#include "content/papers/grain_state_archiver.h"
#include "content/papers/paper_grain.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_selector.h"
#include "document/layers/layers_provider.h"
#include "palettes/applied_texture_previews.h"
#include "scripts/script_controls.h"
#include "app/text/text_conversions.h"
#include "branding/welcome_window.h"
#include "brushes/auto_painting_style_files.h"
#include "brushes/library/brush_library_startup.h"
#include "color/current_colours.h"
#include "content/contents_manager.h"
#include "content/workspace_manager.h"
#include "document/compositing/display_buffers.h"
#include "document/undo/undo_pool.h"
#include "files/saved_sf_state.h"
#include "Framework/CStringSubstitution.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/ItemFactory.h"
#include "Framework/MergeModeDataSource.h"
#include "Framework/PaletteVisibilitySources.h"
#include "Framework/StringTable.h"
#include "paint/paint_automation.h"
#include "paint/water_color_random.h"
#include "palettes/palette_layout_record.h"
#include "prefs/tablet_packet_reader.h"
#include "selection/private_clipboard.h"
#include "QZTablet.h"
#include "tbx_memory.h"
#include "tbx_menu.h"
#include "commands/custom/custom_palettes_file.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "color/mixer/mixer_files.h"
#include "color/sets/color_set_files.h"
#include "color/sets/color_set_window.h"
#include "tbx_resource.h"
#include "view/grid_colour_swatches.h"
#include "Tiles/tile_manager.h"
#include "windows/document_lifecycle.h"

namespace {

std::function<void(const char*)>& observer() {
  static std::function<void(const char*)> watch;
  return watch;
}

bool shut_down_gdiplus() {
  gdiplus_shutdown();
  return true;
}


// 'UNPR' 0 in the contents file holds the number of undo levels for the next start.
void save_undo_levels_resource() {
  int16_t contents = preference_resource_file();
  if (contents == -1) return;
  int16_t saved = tbx_selected_resource_file();
  tbx_select_resource_file(contents);
  constexpr uint32_t kUndoLevelsType = 0x554E5052;  // 'UNPR'
  TbxHandle resource = tbx_find_resource_in_current_file(kUndoLevelsType, 0);
  if (resource) {
    tbx_load_resource_data(resource);
  } else if ((resource = tbx_alloc_handle(1)) != nullptr) {
    **resource = 0;
    static const unsigned char kNoName[1] = {0};
    tbx_add_resource_to_file(resource, kUndoLevelsType, 0, kNoName);
    if (tbx_last_resource_result() != 0) {
      tbx_free_handle(resource);
      resource = nullptr;
    }
  }
  if (resource && tbx_resource_data_size(resource) >= 1) {
    **resource = static_cast<char>(undo_levels);
    tbx_mark_resource_changed(resource);
    tbx_save_resource(resource);
    tbx_take_over_resource(resource);
    tbx_free_handle(resource);
  }
  tbx_flush_resource_file(contents);
  tbx_select_resource_file(saved);
}

}  // namespace

namespace {

bool release_string_substitution() {
  delete_string_substitution();
  return true;
}

bool release_string_tables() {
  delete_string_tables();
  return true;
}

bool release_watercolour_random_buffer() {
  free_water_color_random_buffer();
  return true;
}

bool shut_down_merge_mode_source() {
  Vantyr::Brisal::Framework::shutdown_merge_mode_source();
  return true;
}

bool shut_down_data_sources() {
  DataSourceRegistry::Instance()->ShutdownAll();
  return true;
}

bool release_workspace_manager() {
  delete_workspace_manager();
  return true;
}

bool release_tablet_packet_reader() {
  TabletPacketReader::Release();
  return true;
}

bool destroy_paper_selectors_step() {
  destroy_paper_selectors();
  return true;
}

// The current pattern and nozzle go with their selectors, before the tile engine does.
bool destroy_pattern_selectors_step() {
  destroy_pattern_selectors();
  release_current_pattern();
  return true;
}

// The current gradient goes with the selectors, and the library file with them.
bool destroy_gradient_selector_step() {
  delete_gradient_selector();
  replace_current_gradient(nullptr);
  close_gradient_library();
  return true;
}

// The current weave goes with the selectors, and the library file with them.
bool destroy_weave_selectors_step() {
  destroy_weave_selectors();
  replace_current_weave(nullptr);
  close_weaving_library();
  return true;
}

bool destroy_nozzle_selectors_step() {
  destroy_nozzle_selectors();
  release_loaded_nozzle();
  release_current_nozzle();
  return true;
}

// The papers' settings go into the paper library before it closes.
bool flush_grain_settings_step() {
  flush_grain_settings();
  close_paper_library();
  release_paper_grain();
  return true;
}

// The promises' pictures go before GDI+ does.
bool release_picture_promises() {
  AppliedTexturePreviews::ReleaseAll();
  Layers::ReleaseAll();
  return true;
}

bool free_grid_colour_selectors() {
  free_layout_color_selectors();
  free_golden_color_selectors();
  return true;
}

bool destroy_layout_items() {
  Vantyr::Brisal::Framework::ItemFactory::DestroyAll();
  return true;
}

}  // namespace

// The order is fixed: selectors first, GDI+ next to last, the contents manager last.
const ShutdownStep kShutdownSteps[kShutdownStepCount] = {
    {"look selector", destroy_look_selectors_step},
    {"category selector", destroy_brush_category_selectors_step},
    {"variant selector", destroy_variant_selectors_step},
    {"gradient selector", destroy_gradient_selector_step},
    {"paper selector", destroy_paper_selectors_step},
    {"pattern selectors", destroy_pattern_selectors_step},
    {"nozzle selector", destroy_nozzle_selectors_step},
    {"weave selector", destroy_weave_selectors_step},
    {"thumbnail list settings", nullptr},
    {"variant list", nullptr},
    {"watercolour random buffer", release_watercolour_random_buffer},
    {"grain state archiver and brush controls", flush_grain_settings_step},
    {"saved file-dialog state", release_saved_sf_state},
    {"command bars", nullptr},
    {"workspace manager", release_workspace_manager},
    {"string substitution", release_string_substitution},
    {"tablet packet reader", release_tablet_packet_reader},
    {"merge-mode data source", shut_down_merge_mode_source},
    {"element factory", destroy_layout_items},
    {"string tables", release_string_tables},
    {"data source registry", shut_down_data_sources},
    {"texture preview keeper and picture promises", release_picture_promises},
    {"layout and golden grids", free_grid_colour_selectors},
    {"GDI+", shut_down_gdiplus},
    {"contents manager", delete_contents_manager},
};

void set_shutdown_observer(std::function<void(const char*)> watch) { observer() = std::move(watch); }

bool file_menu_disabled() {
  TbxMenuHandle file = file_menu_handle();
  return file && !tbx_menu_item_enabled(file, 0);
}

QuitRefusalFlags& quit_refusal_flags() {
  static QuitRefusalFlags flags;
  return flags;
}

uint16_t& saved_fpu_control_word() {
  // Until start-up saves the word, restoring it must not unmask the x87 exceptions (a zero word
  // would, and the next inexact long double result would end the process).
  static uint16_t word = static_cast<uint16_t>(get_fpu_control_word());
  return word;
}

bool emergency_shutdown() {
  bool last = true;
  for (const ShutdownStep& step : kShutdownSteps) {
    if (!step.run) continue;
    last = step.run();
    if (observer()) observer()(step.name);
  }
  return last;
}

bool save_user_state() {
  // A changed colour set that cannot be written stops the quit, so that it is not lost.
  if (!save_color_set_if_modified()) return false;
  save_brush_library_at_quit();
  save_auto_painting_state_at_quit();
  save_custom_palettes();
  save_tracker_list();
  save_mixer_on_quit();
  save_colors_to_preferences();
  save_preference_resources();
  store_main_window_placement(host_globals().mainWindow);
  return true;
}

void save_preference_resources() {
  store_palette_layout(kPaletteLayoutId, nullptr, kPaletteLayoutType);
  int16_t preferences = preference_resource_file();
  if (preferences != -1 && saved_sf_state()) {
    ResFileScope scope(preferences);
    saved_sf_state()->SaveFolders();
  }
  save_undo_levels_resource();
  save_preference_records();
}

namespace {

// Alerts go to the log while the scope lasts, as they went before it once it ends.
class LoggedAlertsScope {
 public:
  explicit LoggedAlertsScope(bool log) : before_(alerts_are_logged()) {
    if (log) set_alerts_logged(1);
  }
  ~LoggedAlertsScope() { set_alerts_logged(before_); }
  LoggedAlertsScope(const LoggedAlertsScope&) = delete;
  LoggedAlertsScope& operator=(const LoggedAlertsScope&) = delete;

 private:
  uint8_t before_;
};

bool quit_program(bool unattended) {
  RunLoopFlags& flags = run_loop_flags();
  if (!flags.runLoopStarted) return false;
  close_welcome_window();
  if (flags.shutdownDone) {
    flags.quit = 1;
    return true;
  }
  const QuitRefusalFlags& busy = quit_refusal_flags();
  if (busy.movieBusy || busy.documentWindowBusy || file_menu_disabled()) return false;
  // A paused script gives the program back to the person, who may quit then. It ends first: its
  // documents close as the person's, asked about when changed, not unasked as a played close
  // does, and none of its records is left to play into a document the quit has closed.
  stop_script_playback();
  // Unattended, the changed documents are kept before they close unasked; a copy that cannot be
  // written has its document asked about instead, so that nothing is lost without a word.
  bool ask = true;
  if (unattended) {
    LoggedAlertsScope quiet(true);
    ask = !keep_recovery_copies();
  }
  LoggedAlertsScope unasked(!ask);
  // Every document goes before the tiles its windows draw from; a cancelled save prompt keeps
  // the program running with the documents not yet closed.
  flags.quitInProgress = 1;
  const bool closed = close_all_documents(ask);
  flags.quitInProgress = 0;
  if (!closed) return false;
  if (!save_user_state()) return false;
  close_color_set_window();
  // Other programs see the last copy only once it is handed over; the size question of a large
  // picture is still asked, but an alert of the export must not hold a quit that was agreed.
  if (clipboard_export_pending) {
    LoggedAlertsScope quiet(true);
    export_clipboard_to_system();
  }
  // Palettes hidden for a while show again before their states are kept for the next run.
  PaletteVisibilitySources::Instance().RestoreSavedStates();
  release_run_loop_regions();
  free_display_tiles();
  // The library pictures in use hold tiles too.
  release_current_pattern();
  release_loaded_nozzle();
  release_current_nozzle();
  // So does the private clipboard's layer: kept past the pool, its tiles would name released
  // entries, and the next copy's release of it would hand them to a pool made anew.
  set_private_clipboard(nullptr);
  ITileManager::instance().cleanupTiles();
  delete_tablet();
  set_fpu_control_word(saved_fpu_control_word());
  flags.shutdownDone = 1;
  flags.quit = 1;
  return true;
}

}  // namespace

bool request_quit() { return quit_program(false); }

bool request_unattended_quit() { return quit_program(true); }

#include "brushes/auto_painting_palette.h"
#include "effects/underpainting_commands.h"
#include "app/frame/startup.h"

#include "content/gradients/gradient_library.h"
#include "content/weaves/weave_library.h"
#include "effects/current_gradient.h"
#include "effects/fractal/fractal_texture.h"
#include "effects/fill_selector.h"
#include "effects/gradients/gradient_options.h"
#include "effects/gradients/gradient_palette.h"
#include "effects/vlr/vlr_pool.h"
#include "effects/weaves/current_weave.h"
#include "Framework/CStringSubstitution.h"

#include "windows/view_toggles.h"

#include "app/dialogs/progress_stack.h"
#include "app/dialogs/window_update_redraw.h"
#include "app/files/resource_files.h"
#include "app/frame/menu_bars.h"
#include "app/text/string_lists.h"
#include "app/values/fixed_math.h"
#include "branding/splash_screen.h"
#include "app/frame/crash_recovery.h"
#include "branding/welcome_frames.h"
#include "branding/welcome_window.h"
#include "brushes/library/brush_library_startup.h"
#include "effects/lighting/light_library.h"
#include "brushes/selectors/brush_category_selector.h"
#include "color/absorption_tables.h"
#include "color/colour_swatches.h"
#include "brushes/controls/wind_direction.h"
#include "color/colour_wheel_controls.h"
#include "color/working_colours.h"
#include "color/current_colours.h"
#include "color/adjust/tonal_tables.h"
#include "color/cm_settings.h"
#include "color/sets/color_set.h"
#include "color/sets/CColorSetBuddy.h"
#include "commands/custom/custom_palettes.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "commands/command_bar_files.h"
#include "commands/document_menus.h"
#include "content/template_documents.h"
#include "commands/menu_table.h"
#include "content/image_portfolio_palette.h"
#include "palettes/palette_help_tags.h"
#include "palettes/info_palette.h"
#include "content/contents_manager.h"
#include "files/printing/print_settings.h"
#include "content/workspace_manager.h"
#include "content/workspace/customize_workspace_dialog.h"
#include "content/workspace/new_workspace_dialog.h"
#include "content/startup_library_steps.h"
#include "document/compositing/display_buffers.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/layers_palette_window.h"
#include "selection/channels/CMaskThumbList.h"
#include "selection/selection_settings.h"
#include "selection/library/library_choice.h"
#include "selection/library/selection_list.h"
#include "selection/fill_source_swatch.h"
#include "selection/paint_bucket.h"
#include "tools/wand/magic_wand.h"
#include "windows/view_rotation.h"
#include "windows/view_zoom.h"
#include "document/tree/canvas_creation.h"
#include "document/tree/document_changes.h"
#include "document/undo/undo_pool.h"
#include "effects/cubic_weights.h"
#include "engine.h"
#include "files/file_commands.h"
#include "files/native/riff_rows.h"
#include "files/saved_sf_state.h"
#include "color/colour_sources.h"
#include "files/file_commands.h"
#include "Framework/DataSourceRegistry.h"
#include "Framework/MergeModeDataSource.h"
#include "Framework/GeneralInitializer.h"
#include "Framework/ItemFactory.h"
#include "Framework/Win/TimerThreads.h"
#include "brushes/brush_building.h"
#include "paint/brush_plugins.h"
#include "paint/brush_host.h"
#include "paint/captured_dab.h"
#include "paint/dab_preview.h"
#include "paint/paint_automation.h"
#include "paint/water_color_random.h"
#include "prefs/tablet_packet_reader.h"
#include "scripts/rows/script_list.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/script_controls.h"
#include "scripts/script_registry.h"
#include "scripts/script_scanner.h"
#include "scripts/script_startup.h"
#include "selection/private_clipboard.h"
#include "selection/selection_work_areas.h"
#include "shapes/segment_flattening.h"
#include "shapes/shape_work_blocks.h"
#include "commands/actions/command_actions.h"
#include "commands/control_binding.h"
#include "commands/command_table.h"
#include "palettes/palette_layout_record.h"
#include "palettes/popup_object.h"
#include "palettes/palette_redraw.h"
#include "palettes/small_pixmap_mixing.h"
#include "palettes/palette_start_services.h"
#include "palettes/palette_startup.h"
#include "files/movies/movie_documents.h"
#include "palettes/applied_texture_previews.h"
#include "content/library_folders.h"
#include "content/nozzle_selector.h"
#include "content/papers/paper_library.h"
#include "content/pattern_palette.h"
#include "content/pattern_selector.h"
#include "content/papers/paper_commands.h"
#include "color/mixer/mixer_palette.h"
#include "color/sets/color_set_files.h"
#include "view/golden_grid.h"
#include "view/layout_grid.h"
#include "palettes/bars_list.h"
#include "palettes/top_bar_docking.h"
#include "palettes/window_layouts.h"
#include "document/layers/CFloThumbList.h"
#include "palettes/palette_windows.h"
#include "text/font_names.h"
#include "text/text_commands.h"
#include "tools/toolbox/tool_scripts.h"
#include "tools/wand_quantize_tables.h"
#include "plugins/modules/module_menus.h"
#include "plugins/plugin_host.h"
#include "prefs/recent_files.h"
#include "view/current_grid.h"
#include "view/grid_colour_swatches.h"
#include "view/grid_presets.h"

#include <clocale>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "app/dialogs/alerts.h"
#include "app/files/preferences.h"
#include "app/frame/host_globals.h"
#include "app/frame/main_window.h"
#include "app/frame/run_loop.h"
#include "app/frame/shutdown.h"
#include "app/graphics/cursor_registry.h"
#include "app/graphics/gdiplus_bridge.h"
#include "document/layers/layers_provider.h"
#include "app/graphics/screen_geometry.h"
#include "app/text/text_conversions.h"
#include "app/values/random_numbers.h"
#include "paint/stroke_loop.h"
#include "QZCharset.h"
#include "QZPlatform.h"
#include "QZResourceFile.h"
#include "QZTablet.h"
#include "rip.h"
#include "tbx_alert.h"
#include "tbx_cursor.h"
#include "tbx_dialog.h"
#include "tbx_event.h"
#include "tbx_file.h"
#include "tbx_globals.h"
#include "tbx_memory.h"
#include "tbx_port.h"
#include "tbx_rect.h"
#include "tbx_resource.h"
#include "tbx_scrap.h"
#include "tbx_text.h"
#include "tbx_textedit.h"
#include "tbx_window.h"
#include "TbxFcbInfoBlock.h"
#include "win32_user.h"
#include "shapes/default_shape.h"
#include "windows/twain/twain_session.h"

namespace {

constexpr int16_t kMainResourceNotFoundMessage = 251;
constexpr int16_t kProgramFilesList = 3, kMainResourceFileName = 67;
constexpr int kTitleBarMetric = 17;
constexpr int16_t kContentsManagerMessage = 12;
constexpr int16_t kTileEngineMemoryMessage = 15;
constexpr int16_t kFrameTextList = 400;
constexpr int16_t kStartingStatusText = 222;
constexpr int16_t kPathSelectionBlocksMessage = 10;
constexpr int16_t kShapeLayerBufferMessage = 11;
// Of the error messages: a program file without palettes.
constexpr int16_t kNoPalettesMessage = 288;
constexpr uint16_t kLowColourDrawingFlag = 0x20;
constexpr uint32_t kLayerFlagsFirst = 0x7FFC00;
constexpr uint32_t kLayerFlagsSecond = 0x800000;
constexpr int32_t kWatercolourRandomCount = 10000;
constexpr uint32_t kTranslationTableType = 0x5452534C;  // 'TRSL'
constexpr int16_t kTranslationTableId = 10000;
constexpr uint32_t kPatternTableType = 0x54415023;  // 'TAP#'
const char* const kLookupTablesMessage = "Error creating global allocation tables.";

StartupMessageProc& message_proc() {
  static StartupMessageProc proc = show_startup_message;
  return proc;
}

TbxMenuHandle& file_menu() {
  static TbxMenuHandle menu = nullptr;
  return menu;
}

int16_t& startup_mode_value() {
  static int16_t mode = kNormalStartupMode;
  return mode;
}

bool shift_key_held() { return GetAsyncKeyState(VK_SHIFT) < 0; }

ShiftHeldProc& shift_held_proc() {
  static ShiftHeldProc proc = shift_key_held;
  return proc;
}

StartupWelcomeProc& startup_welcome_proc() {
  static StartupWelcomeProc proc = show_welcome_window_at_startup;
  return proc;
}

const uint8_t*& pattern_table_pointer() {
  static const uint8_t* table = nullptr;
  return table;
}

// The patterns of 'TAP#' 1 lie behind its 16-bit count; the resource stays loaded for the run.
void locate_pattern_table() {
  pattern_table_pointer() = nullptr;
  TbxHandle patterns = tbx_find_resource(kPatternTableType, 1);
  if (!patterns) return;
  tbx_load_resource_data(patterns);
  if (*patterns && tbx_resource_data_size(patterns) >= 2) {
    tbx_lock_handle(patterns);
    pattern_table_pointer() = reinterpret_cast<const uint8_t*>(*patterns) + 2;
  }
}

WindowHandlerRecord& popup_record() {
  static WindowHandlerRecord record;
  return record;
}

void identify_processor() {
  StartupGlobals& g = startup_globals();
  g.mmx = 0;
  g.secondProcessorFlag = 0;
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    g.mmx = (edx >> 23) & 1;
    g.secondProcessorFlag = (edx >> 21) & 1;
  }
#endif
}

void fill_frame_metrics() {
  int32_t* m = frame_metrics();
  m[2] = m[3] = 15;
  m[0] = GetSystemMetrics(45);
  m[1] = GetSystemMetrics(46);
  m[2] = GetSystemMetrics(3);
  m[3] = GetSystemMetrics(2);
  m[4] = m[5] = 1;
  for (int i = 6; i <= 9; ++i) m[i] = 3;
  m[10] = GetSystemMetrics(46);
  m[11] = m[12] = GetSystemMetrics(45);
  m[13] = 16;
  m[14] = GetSystemMetrics(33);
  m[15] = m[16] = GetSystemMetrics(32);
  m[17] = GetSystemMetrics(33) + GetSystemMetrics(4);
}

void hand_program_folder_to_layer() {
  tbx_set_layer_option(1, 5, -1);
  char folder[256] = {};
  tbx_app_file_path(folder, "");
  unsigned char pascal[256] = {};
  tbx_cstr_to_pstr(folder, pascal);
  tbx_set_program_folder(pascal, 0);
  tbx_set_layer_option(1, 13, 0);
}

void read_application_folder() {
  StartupGlobals& g = startup_globals();
  TbxFcbInfoBlock pb{};
  unsigned char name[256] = {};
  pb.name = name;
  pb.refNum = g.programResourceFile;
  if (tbx_pb_get_fcb_info(&pb) == 0) {
    g.applicationVolume = pb.volume;
    g.applicationFolderId = static_cast<int32_t>(pb.parentId);
  }
}

// Chain step 4: the engine's callbacks and the layer's start-up options.
bool register_engine_callbacks() {
  tbx_flush_events(0xFFFF, 0xFFFF);
  // The undo pool answers the tile engine's requests for memory by freeing its oldest record.
  install_undo_pool();
  IRIP::SetReportRipErrorCallback(report_tile_engine_error);
  preference_record().flags68 |= kLowColourDrawingFlag;
  tbx_set_option_bits(0, 0, 0x1004, 0x1004);
  return true;
}

// Chain step 8: the stroke capture buffers the brush engine records strokes into.
bool start_brush_engine_services() {
  return init_stroke_capture();
}

// The current colours sit in the preference record.
void link_colours_to_preferences() {
  set_colour_preference_fields(&preference_record().colour678, &preference_record().colour682);
}

// The packet reader's pressure map follows the tablet just made.
void start_tablet_packet_reader() { TabletPacketReader::Instance()->UpdatePressureMap(); }

void show_splash_screen() {
  splash_open();
  std::wstring status;
  get_indexed_wstring(status, kFrameTextList, kStartingStatusText);
  splash_set_status_text(status, L"");
}

// What start-up made for the whole run and nothing on the shutdown list deletes: the pop-up
// window, the menus and the shape work blocks, freed once the run is over.
void release_run_objects() {
  StartupGlobals& g = startup_globals();
  // The plug-ins are told to shut down first, while everything they use is still there; the
  // current variant's brush plug-in is unlocked before, as a change of variant would, so that it
  // gives back what its Lock took.
  release_brush_plugin();
  shutdown_plugins();
  close_light_library();
  if (g.popupWindow) {
    forget_record(&popup_record());
    tbx_dispose_window(g.popupWindow);
    popup_record() = WindowHandlerRecord{};
  }
  g.popupWindow = nullptr;
  release_menu_bars();
  release_font_menu();
  close_layers_palette();
  close_selection_list_palette();
  close_image_portfolio_palette();
  close_patterns_palette();
  close_weaves_palette();
  close_channels_palette();
  close_scripts_palette();
  empty_script_palette_clipboard();  // the records copied from the palette
  close_tracker_palette();
  release_program_tracker_list();
  close_auto_painting_palette();
  delete_all_custom_palettes();
  release_palette_bars();
  release_slider_pictures();
  release_plugin_icons();
  // The plug-ins' items, with the icons they registered, and their records go last: no
  // document or menu that uses them is left.
  reset_plugin_host();
  release_outline_text_engine();
  // The composite methods' menu and the pop-ups' own menus outlive every palette that shows them.
  release_method_menus();
  release_palette_popup_menus();
  release_command_probe_menu();
  release_customize_workspace_menu();
  release_workspace_popup_menu();
  forget_color_scheme_menu();
  free_palette_offscreen();
  free_scratch_pixmap();
  release_fft_cosine_table();
  clear_control_bindings();
  free_selector_options_menus();
  free_shape_work_blocks();
  release_color_set();  // the colour selectors that read it are gone with the bars
  release_default_rgb_profile();  // no document is left to stand it in for a missing profile
  release_print_record();
  forget_palette_help_tags();
  release_cursors();
  free_captured_dab();  // a dab captured from the canvas, or the current variant's, is kept until quit
  // The compositor's scratch tiles belong to this run's tile pool; a later start in the same
  // process makes the pool afresh, and tiles kept from this one would be written into freed memory.
  release_scratch_tiles();
  tbx_close_screen_port();
  tbx_release_main_screen_device();
}

bool make_popup_window() {
  StartupGlobals& g = startup_globals();
  ShortRect bounds{0, 0, 1, 1};
  unsigned char empty_title[1] = {0};
  g.popupWindow = tbx_new_window(&bounds, empty_title, false, 1, kTbxInFront, false, 0);
  if (!g.popupWindow) return false;
  WindowHandlerRecord& record = popup_record();
  record = WindowHandlerRecord{};
  set_window_handlers_for_kind(&record, kWindowKindPopup);
  record.attach(&record, g.popupWindow);
  return true;
}

}  // namespace

StartupGlobals& startup_globals() {
  static StartupGlobals globals;
  return globals;
}

int32_t* frame_metrics() {
  static int32_t metrics[kFrameMetricCount] = {};
  return metrics;
}

int16_t title_bar_height() { return static_cast<int16_t>(frame_metrics()[kTitleBarMetric]); }

WindowHandlerRecord* popup_handler_record() { return &popup_record(); }
TbxWindowRecord** active_popup_window_slot() { return &startup_globals().popupWindow; }

TbxMenuHandle file_menu_handle() { return file_menu(); }
void set_file_menu_handle(TbxMenuHandle menu) { file_menu() = menu; }

void set_startup_message_proc(StartupMessageProc proc) { message_proc() = proc ? proc : show_startup_message; }

void show_startup_message(int16_t list, int16_t item, const unsigned char* name) {
  unsigned char format[256] = {}, text[256] = {};
  get_indexed_pstring(format, list, item);
  fill_message_markers(format, nullptr, nullptr, name, text);
  copy_to_standard_error(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
  error_alert_text(list, item, text);
}

void report_tile_engine_error(int16_t code, const unsigned char* text) {
  message_proc()(kErrorMessageList, code, text);
}

// The steps whose areas keep nothing to prepare in this build have no procedure; their
// messages stay with them for when they do.
const InitChainStep kInitChain[kInitChainStepCount] = {
    {"palette text services", 1, init_outline_text_engine},
    {"layer compositing buffers", 3, allocate_composite_row_buffers},
    {"workspace and content libraries", 0, open_core_libraries},
    {"engine callbacks and layer options", 0, register_engine_callbacks},
    {"native file code tables", 5, riff_init_code_tables},
    {"display tile", 6, init_display_tile},
    {"selection work areas", 7, init_selection_work_areas},
    {"brush engine and looks", 8, start_brush_engine_services},
    {"script scanner tables", 9, init_script_scanner},
};

bool run_initialisation_chain(const InitChainStep* steps, int count) {
  for (int i = 0; i < count; ++i) {
    if (!steps[i].run || steps[i].run()) continue;
    if (steps[i].message > 0) message_proc()(kStartupMessageList, steps[i].message, nullptr);
    return false;
  }
  return true;
}

void pre_initialise() {
  saved_fpu_control_word() = static_cast<uint16_t>(get_fpu_control_word());
  identify_processor();
  HostGlobals& host = host_globals();
  TWIN_QZGlobals::ghInstance = host.programInstance;
  TWIN_QZGlobals::ghMainFrame = host.mainWindow;
  TbxGlobalsTable* globals = tbx_program_globals();
  tbx_init_heap();
  create_default_shape_template();
  tbx_init_graphics(globals ? globals->currentPort : nullptr);
  tbx_init_fonts();
  tbx_init_windows();
  tbx_init_menus();
  tbx_init_text_edit();
  tbx_init_dialogs(0);
  // The layer's own modal loops (its dialogs, alerts and file choosers) draw the program's windows
  // behind them as the main dispatcher would.
  tbx_set_modal_update_proc(redraw_window_on_update);
  tbx_sync_clipboard();
  tbx_show_arrow_cursor();
  set_fpu_control_word(saved_fpu_control_word());
  refresh_screen_geometry(get_screen_geometry());
  fill_frame_metrics();
  startup_globals().programResourceFile = tbx_selected_resource_file();
  for (int i = 0; i < 10; ++i) tbx_more_master_pointers();
  if (!allocate_tonal_tables()) {
    alert_message_text(kLookupTablesMessage);
    tbx_exit_to_system();
  }
  TQZResourceFile::InitCurrentRessourceFile();
  cursor_registry().default_cursor = tbx::arrow_cursor();
  hand_program_folder_to_layer();
  read_application_folder();
  init_background_record();
  WindowHandlerRecord* head = background_record();
  if (head->activate) head->activate(head, reinterpret_cast<const TbxEventRecord*>(head));
  startup_globals().limitRect = kDragLimitRect;
}

int16_t startup_mode() { return startup_mode_value(); }

void set_shift_held_proc(ShiftHeldProc proc) { shift_held_proc() = proc ? proc : shift_key_held; }

void set_startup_welcome_proc(StartupWelcomeProc proc) {
  startup_welcome_proc() = proc ? proc : show_welcome_window_at_startup;
}

const uint8_t* pattern_table() { return pattern_table_pointer(); }

bool load_translation_table() {
  TbxHandle resource = tbx_find_resource(kTranslationTableType, kTranslationTableId);
  if (!resource) return false;
  tbx_load_resource_data(resource);
  int32_t size = tbx_resource_data_size(resource);
  bool loaded = false;
  if (*resource && size > 0) {
    tbx_lock_handle(resource);
    loaded = InitAsciiTranslationTable(*resource, static_cast<size_t>(size));
    tbx_unlock_handle(resource);
  }
  tbx_release_resource_memory(resource);
  return loaded;
}

int16_t startup_reset_choice() {
  return shift_held_proc()() ? show_alert_style2(kStartupModeAlert) : kNormalStartupMode;
}

bool start_up() {
  StartupGlobals& g = startup_globals();
  create_water_color_random_buffer(kWatercolourRandomCount);
  init_brush_engine();
  // The colour controls edit the current colour from now on, black on white until the
  // preferences give the colours.
  reset_colors();
  startup_mode_value() = startup_reset_choice();
  link_colours_to_preferences();
  if (ContentsManager::Instance()->Startup(g.applicationResourceFile, startup_mode_value()) != 0) {
    message_proc()(kStartupMessageList, kContentsManagerMessage, nullptr);
    return false;
  }
  // The program's main resource file is the one the layer opened for it.
  if (g.applicationResourceFile == kTbxNoResourceFile) g.applicationResourceFile = tbx_selected_resource_file();
  if (g.applicationResourceFile == kTbxNoResourceFile) {
    unsigned char name[256] = {};
    get_indexed_pstring(name, kProgramFilesList, kMainResourceFileName);
    message_proc()(kErrorMessageList, kMainResourceNotFoundMessage, name);
    return false;
  }
  // Library items may be stored under language-neutral markers: without their names the program
  // would show markers, so it does not start (the check shows its own alert).
  if (!CStringSubstitution::CheckAvailable()) return false;
  gdiplus_startup();
  std::setlocale(LC_ALL, "");
  show_splash_screen();
  load_translation_table();
  reset_current_colours();
  if (!run_initialisation_chain(kInitChain, kInitChainStepCount)) return false;
  register_view_session_commands();
  register_layers_palette_areas();
  // The Layers palette's sources and responders exist from now on, for the layouts to bind.
  Layers::Instance();
  register_selection_list_areas();
  register_image_portfolio_areas();
  register_info_palette_areas();
  register_fill_source_swatch_area();
  register_bucket_slider_procedures();
  register_wand_slider_procedures();
  register_rotation_slider_procedures();
  register_zoom_level_popup();
  register_working_colour_procedures();
  register_source_image_button();
  register_colour_swatch_procedures();
  register_color_set_palette_procedures();
  register_colour_wheel_procedures();
  register_wind_direction_procedures();
  register_dab_preview_procedures();
  register_gradient_angle_dial();
  register_channels_list_areas();
  register_mask_colour_areas();
  register_script_list_areas();
  register_current_script_area();
  if (!register_tool_script_commands()) return false;
  if (!register_file_commands()) return false;
  init_wand_quantize_tables();
  if (!IRIP::init()) {
    // The engine reports nothing itself when it cannot reserve its tiles.
    message_proc()(kStartupMessageList, kTileEngineMemoryMessage, nullptr);
    return false;
  }
  // The mosaic's pool asks the tile engine for room, so it follows the engine.
  init_shared_vlr_pool();
  init_plugin_icon_list();
  if (!open_content_libraries()) return false;
  make_run_loop_regions();
  locate_pattern_table();
  // Windows placed against the monitor keep a margin from its edges.
  tbx_inset_rect(&get_screen_geometry().first_monitor_rect, 4, 4);
  // The menu description is the workspace's; a file that is missing leaves its menus out.
  reload_command_bars();
  build_menu_bars();
  install_layer_event_handler();
  // The brush library reads the remembered variant now; its plug-in is looked for once the
  // plug-ins are started below (or not at all, should the start-up fail before).
  set_brush_plugins_awaited(true);
  struct PluginsNoLongerAwaited {
    ~PluginsNoLongerAwaited() { set_brush_plugins_awaited(false); }
  } plugins_no_longer_awaited;
  start_brush_library_services();
  // The paper library and its selector, then the previews of its papers for the layouts.
  init_paper_palette_objects();
  register_text_slider_procedures();
  register_auto_painting_popups();
  register_underpainting_controls();
  init_mixer_palette_objects();
  init_golden_grid_palette_objects();
  init_layout_grid_palette_objects();
  init_grid_colour_swatches();
  init_perspective_grid_palette_objects();
  init_pattern_palette_objects();
  register_nozzle_palette_areas();
  init_gradient_palette_objects();
  init_weave_palette_objects();
  init_fill_selector_object();
  AppliedTexturePreviews::CreateInstance();
  if (!build_cubic_weight_tables()) return false;
  DataSourceRegistry::Instance()->LoadAll();
  if (!load_absorption_tables()) return false;
  const AbsorptionDensityTables& dyes = absorption_density_tables();
  IRIP::SetAbsorbtionDensityTables(dyes.absorption, dyes.density);
  // The interface layouts load with new timers refused (their animations show their final
  // state), and the framework's one-time start-up work runs after them, before the plug-ins.
  Vantyr::Brisal::Framework::HiResTriggerThreadTimer::SetTimersDisabled(true);
  Vantyr::Brisal::Framework::load_ui_layouts_and_notify();
  Vantyr::Brisal::Framework::run_general_initializers();
  Vantyr::Brisal::Framework::HiResTriggerThreadTimer::SetTimersDisabled(false);
  set_tonal_tables_identity();
  tbx_set_layer_flags(kLayerFlagsFirst);
  tbx_set_layer_flags(kLayerFlagsSecond);
  g.programRunning = 1;
  if (!alloc_flatten_buffers()) {
    message_proc()(kStartupMessageList, kPathSelectionBlocksMessage, nullptr);
    return false;
  }
  if (!init_shape_layer_buffer()) {
    message_proc()(kStartupMessageList, kShapeLayerBufferMessage, nullptr);
    return false;
  }
  create_tablet();
  start_tablet_packet_reader();
  init_twain();
  init_movies();
  // The narrow sliders read as the palettes are prepared take their picture from these.
  load_slider_pictures(g.applicationResourceFile);
  if (!palette_resources_step()) return false;
  if (!prepare_palette_windows(g.applicationResourceFile)) {
    message_proc()(kErrorMessageList, kNoPalettesMessage, nullptr);
    return false;
  }
  palette_setup();
  open_layers_palette();
  open_selection_list_palette();
  open_image_portfolio_palette();
  open_patterns_palette();
  open_weaves_palette();
  open_auto_painting_palette();
  open_channels_palette();
  open_scripts_palette();
  open_tracker_palette();
  // With the palettes open: the tracker palette's own list takes the variants of the last run.
  if (!init_selectors_and_palettes_step()) return false;
  // The grid palettes' and the underpainting panel's preset pop-ups list the user's presets.
  if (!init_grid_overlays_step()) return false;
  // The workspace's stored layout is applied as a workspace switch applies it: the palettes take
  // their stored places, sizes and visibility, not only what building them kept.
  if (!palette_layout_was_defaulted()) apply_palette_layout();
  load_plugins();
  set_brush_plugins_awaited(false);
  adopt_current_variant_plugin();
  build_effects_menu();
  restore_recent_files();
  // The splash screen belongs to the start-up alone: a document opened from the command line, or
  // opened again from the last run, shows its own dialogs and windows over nothing of it.
  splash_close();
  prep_desired_memory();
  // A picture another program left on the system clipboard is taken in before the menus are
  // first brought up to date, so that the paste commands offer it at once.
  update_edit_command_sources();
  update_menu_state();
  if (!make_popup_window()) return false;
  // The workspace shows the frame with the palettes it places; without one the frame is shown
  // here, with the show command the program was started with.
  HostGlobals& host = host_globals();
  if (host.mainWindow && !IsWindowVisible(host.mainWindow)) ShowWindow(host.mainWindow, host.showCommand);
  dock_bars_at_start_up();
  rebuild_layout_menu();
  raise_palette_windows();
  // The document given on the command line opens in the frame as it is shown, its bars docked,
  // so that its windows are placed in the room they will have.
  open_command_line_document();
  CWorkspaceManager::Instance()->FinishStartup();
  // A workspace archive opened while the program started is taken in now that the menus exist.
  CWorkspaceManager::Instance()->RunPendingImport();
  Vantyr::Brisal::Framework::ItemFactory::NotifyAll("application-loaded");
  // The background recording starts first, so that it holds the documents opened again.
  start_script_sessions();
  reopen_documents();
  advance_offline_tip();
  startup_welcome_proc()();
  return true;
}

bool run_program() {
  StartupGlobals& g = startup_globals();
  g.startingUp = 1;
  // Progress is not shown while the program starts.
  progress_state().suppressed = 1;
  // A run before this one in the process shut the program's own sources down: they come back
  // as a new process would have them.
  Vantyr::Brisal::Framework::reopen_merge_mode_source();
  DataSourceRegistry::Instance()->ReopenClosed();
  pre_initialise();
  bool started = start_up();
  // A start that failed without an alert leaves no splash screen behind either.
  splash_close();
  progress_state().suppressed = 0;
  if (started) {
    g.startingUp = 0;
    run_loop(1);
    end_script_sessions();
  }
  emergency_shutdown();
  release_run_objects();
  // The resource files close last: the cursors stay loaded for the whole run, the shutdown list
  // ends by closing the contents manager's file, and the plug-ins' reload before their shutdown
  // looks for the busy cursor.
  TQZResourceFile::ShutDown();
  return started;
}


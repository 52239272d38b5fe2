// The Window menu's palettes, windows, layouts, documents and custom palettes, the menus of the
// palettes themselves, the library openers and the library movers.
#include "brushes/strokes/auto_playback.h"
#include "brushes/commands/library_dialog.h"
#include "brushes/looks/look_library.h"
#include "brushes/strokes/stroke_library.h"
#include "app/dialogs/alerts.h"
#include "document/undo/source_image.h"
#include "palettes/objects/program_area_object.h"
#include "app/frame/menu_bars.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_library_commands.h"
#include "brushes/controls/brush_control_settings.h"
#include "color/color_adjustments.h"
#include "color/color_commands.h"
#include "color/colour_swatches.h"
#include "color/colour_controls.h"
#include "commands/custom/custom_palettes.h"
#include "palettes/card_exchange.h"
#include "palettes/score_card_object.h"
#include "palettes/window_layouts.h"
#include "commands/actions/command_actions.h"
#include "commands/custom/add_command_dialog.h"
#include "commands/custom/palette_organizer.h"
#include "commands/command_table.h"
#include "commands/menu_conditions.h"
#include "content/contents_manager.h"
#include "content/image_portfolio.h"
#include "content/image_portfolio_palette.h"
#include "content/portfolio_place.h"
#include "palettes/image_list/CImageListBuddy.h"
#include "windows/BrslDocWindow.h"
#include "content/library_commands.h"
#include "content/papers/paper_capture.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_library.h"
#include "content/papers/paper_selector.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/mask_edits.h"
#include "effects/effect_entries.h"
#include "content/gradients/gradient_library.h"
#include "effects/gradients/capture_gradient.h"
#include "effects/gradients/gradient_editor.h"
#include "effects/gradients/express_in_image.h"
#include "effects/fractal/fractal_texture.h"
#include "effects/soften/feather_command.h"
#include "effects/mask_generation/mask_generation.h"
#include "effects/make_paper/make_paper.h"
#include "content/weaves/weave_library.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/edit_weave_dialog.h"
#include "files/file_commands.h"
#include "files/foreign_format_commands.h"
#include "Framework/PaletteVisibilitySources.h"
#include "palettes/bars_list.h"
#include "palettes/palette_commands.h"
#include "RarozOda/brush_creator_commands.h"
#include "RarozOda/tracker/BLTrackerBuddy.h"
#include "scripts/rows/scripts_palette_commands.h"
#include "scripts/script_controls.h"
#include "scripts/script_palette.h"
#include "palettes/selection_list/CSelectionBuddy.h"
#include "selection/library/library_choice.h"
#include "selection/library/selection_list.h"
#include "selection/mask_commands.h"
#include "tbx_menu.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "brushes/looks/look_selector.h"
#include "content/library_folders.h"
#include "content/nozzle_selector.h"
#include "content/pattern_selector.h"
#include "content/workspace_manager.h"
#include "content/weaves/weave_selector.h"
#include "content/gradients/gradient_selector.h"

namespace {

// The menu condition numbers for these two bars. Their commands toggle the bar's window directly
// and then set the condition themselves, so the number must stay paired with the right bar.
constexpr int16_t kToolboxCondition = 59;
constexpr int16_t kBrushSelectorCondition = 60;
// One alert serves the default looks, gradient, weaving and paper libraries. An answer of 1 opens
// the default library; any other answer leaves the current one in use.
constexpr int16_t kDefaultLibraryAlert = 322;

// Null is treated as not performing, so the guarded commands below can be called without an
// invocation and simply do nothing.
bool performing(const CommandInvocation* invocation) { return invocation && invocation->perform; }

// Takes a plain function pointer, so a lambda passed here must not capture anything. Whatever the
// opener reports is lost, which makes this suitable only where nothing has to follow the opening.
void open_default_library_after_asking(void (*open)()) {
  if (show_alert_style2(kDefaultLibraryAlert) == 1) open();
}

}  // namespace

// ---- Palettes and windows -------------------------------------------------------------------

void window_show_hide_colors_command(CommandInvocation*) { toggle_palette(1); }
// The numbers handed to toggle_palette identify the palettes and are not consecutive: 7, 15, 16
// and 29 have no command in this list. Take a palette's number from its definition, not from its
// place among these lines.
void window_show_hide_mixer_command(CommandInvocation*) { toggle_palette(2); }
void window_show_hide_papers_command(CommandInvocation*) { toggle_palette(3); }
void window_show_hide_gradients_command(CommandInvocation*) { toggle_palette(4); }
void window_show_hide_patterns_command(CommandInvocation*) { toggle_palette(5); }
void window_show_hide_weaves_command(CommandInvocation*) { toggle_palette(6); }
void window_show_hide_color_info_command(CommandInvocation*) { toggle_palette(8); }
void window_show_hide_swatches_command(CommandInvocation*) { toggle_palette(9); }
void window_s_h_color_variability_command(CommandInvocation*) { toggle_palette(10); }
void window_show_hide_color_expression_command(CommandInvocation*) { toggle_palette(11); }
void window_show_hide_size_command(CommandInvocation*) { toggle_palette(12); }
void window_show_hide_spacing_command(CommandInvocation*) { toggle_palette(13); }
void window_show_hide_bristle_command(CommandInvocation*) { toggle_palette(14); }
void window_show_hide_mouse_command(CommandInvocation*) { toggle_palette(17); }
void window_show_hide_rake_command(CommandInvocation*) { toggle_palette(18); }
void window_show_hide_well_command(CommandInvocation*) { toggle_palette(19); }
void window_show_hide_random_command(CommandInvocation*) { toggle_palette(20); }
void window_show_hide_water_command(CommandInvocation*) { toggle_palette(21); }
void window_show_hide_cloning_command(CommandInvocation*) { toggle_palette(22); }
void window_show_hide_airbrush_command(CommandInvocation*) { toggle_palette(23); }
void window_show_hide_general_command(CommandInvocation*) { toggle_palette(24); }
void window_show_hide_angle_command(CommandInvocation*) { toggle_palette(25); }
void window_show_hide_impasto_command(CommandInvocation*) { toggle_palette(26); }
void window_show_hide_liquid_ink_command(CommandInvocation*) { toggle_palette(27); }
void window_show_hide_image_hose_command(CommandInvocation*) { toggle_palette(28); }
void window_show_hide_layers_command(CommandInvocation*) { toggle_palette(30); }
void window_show_hide_channels_command(CommandInvocation*) { toggle_palette(31); }
void window_show_hide_scripts_command(CommandInvocation*) { toggle_palette(32); }
void window_s_h_selection_portfolio_command(CommandInvocation*) { toggle_palette(33); }
void window_show_hide_image_portfolio_command(CommandInvocation*) { toggle_palette(34); }
void window_show_hide_text_command(CommandInvocation*) { toggle_palette(35); }
void window_show_hide_info_command(CommandInvocation*) { toggle_palette(36); }
void window_show_hide_tracker_command(CommandInvocation*) { toggle_palette(37); }
void window_s_h_digital_watercolor_command(CommandInvocation*) { toggle_palette(38); }
void window_show_hide_artists_oils_command(CommandInvocation*) { toggle_palette(39); }
void window_show_hide_underpainting_command(CommandInvocation*) { toggle_palette(40); }
void window_show_hide_restoration_command(CommandInvocation*) { toggle_palette(41); }
void window_show_hide_auto_painting_command(CommandInvocation*) { toggle_palette(42); }
void window_show_hide_setaform_command(CommandInvocation*) { toggle_palette(43); }
void window_sh_div_prop_command(CommandInvocation*) { toggle_palette(44); }
void window_sh_layout_grid_command(CommandInvocation*) { toggle_palette(45); }
void window_show_hide_hard_media_command(CommandInvocation*) { toggle_palette(46); }

// The custom palettes follow one another in the Window menu in card-number order; free numbers
// take no item.
void window_toggle_custom_palette_command(CommandInvocation* invocation) {
  // Without an invocation there is no menu item to look for, and no palette is toggled.
  if (!invocation) return;
  // Counts menu items while n counts card numbers, and the two drift apart at each free number.
  // Suppose the first custom item is 20 and cards 5 and 7 are in use with 6 free: item 20 toggles
  // card 5, and item 21 toggles card 7.
  int16_t item = menu_bar_globals().firstAddedCustomPaletteItem;
  // Starts past the cards that are not custom palettes. If the list holds no more than those, the
  // loop body never runs and the command has no effect.
  for (size_t n = kFirstCustomPaletteCard; n < score_card_list().size(); ++n) {
    // A free number is passed over before item is advanced. Counting it would shift every later
    // palette by one menu item.
    if (!score_card_list()[n]) continue;
    if (item == invocation->item) {
      // The card number is passed on, not the menu item, since free numbers make the two differ.
      // An item beyond the last custom palette matches nothing, and the loop ends without
      // toggling.
      toggle_custom_palette(static_cast<int16_t>(n));
      return;
    }
    ++item;
  }
}

void window_show_hide_toolbox_command(CommandInvocation*) {
  toggle_palette_window(bar(kToolboxBar));
  // The condition is read back from the window after the toggle instead of being flipped, so the
  // menu reports what is really on screen even if the toggle left the bar as it was.
  set_menu_condition(kToolboxCondition, palette_is_visible(bar(kToolboxBar)) ? 1 : 0);
}

void window_show_hide_brush_selector_command(CommandInvocation*) {
  toggle_palette_window(bar(kBrushSelectorBar));
  // Read back after the toggle, as for the toolbox. Setting it beforehand would record the state
  // the bar is about to leave.
  set_menu_condition(kBrushSelectorCondition, palette_is_visible(bar(kBrushSelectorBar)) ? 1 : 0);
}

// Toggled as a bar window like the toolbox and the brush selector, but no menu condition is set
// here.
void window_show_hide_property_bar_command(CommandInvocation*) { toggle_palette_window(bar(kPropertyBar)); }

void window_show_hide_sketch_pad_command(CommandInvocation*) {
  // The sketch pad has no number for toggle_palette; its visibility is switched through the shared
  // PaletteVisibilitySources object under a key of its own.
  PaletteVisibilitySources::Instance().Toggle(Vantyr::Brisal::Framework::kSketchPadPalette);
}

void window_hide_palettes_command(CommandInvocation*) { toggle_hide_palettes(); }
void window_screen_mode_toggle_command(CommandInvocation*) { toggle_screen_mode(); }
void window_show_hide_brush_creator_command(CommandInvocation*) { show_brush_creator_canvas(); }

// ---- Layouts, custom palettes, documents ------------------------------------------------------

void window_default_command(CommandInvocation* invocation) {
  if (!invocation) return;
  // Turns the menu item into a layout number that starts at 1. If the first arrange item is 30,
  // item 30 asks for layout 1 and item 32 for layout 3. The base is read at each call because it
  // moves with the items placed before it in the menu.
  const int16_t layout =
      static_cast<int16_t>(invocation->item - menu_bar_globals().firstAddedArrangeItem + 1);
  arrange_palettes(layout, nullptr);
}

void window_save_layout_command(CommandInvocation*) { save_layout(nullptr); }
void window_delete_layout_command(CommandInvocation*) { delete_layout_dialog(); }
void window_organizer_command(CommandInvocation*) { run_palette_organizer(); }
void window_add_command_command(CommandInvocation*) { run_add_command_dialog(); }

// Every document item of the Window menu: the item's place among them picks the document.
void window_set_current_image_command(CommandInvocation* invocation) {
  // A menu id of 0 is turned away together with a null invocation, before the item number is used
  // to pick a document.
  if (!invocation || invocation->menu_id == 0) return;
  // Counted from 0. With the first document item at 12, item 14 gives index 2. This works only
  // while window_menu_documents keeps the order in which the items were added to the menu.
  const int32_t index = invocation->item - menu_bar_globals().window_menu_first_document_item;
  const auto& documents = window_menu_documents();
  // The index stays signed for this test, so an item that lies before the documents shows up as
  // negative. Converted to size_t first, -1 would become a huge number; the conversion below is
  // sound because this line has already excluded it.
  if (index < 0 || index >= static_cast<int32_t>(documents.size())) return;
  BrslEditArea* area = documents[static_cast<size_t>(index)];
  // The front document may be minimised: choosing it brings it back rather than nothing.
  if (area == current_edit_area()) {
    // The edit area may have no document window, and then nothing is brought forward. Either way
    // the command ends here, as this document is already the current one.
    if (BrslDocWindow* w = area->GetDocWindow()) w->BringForward();
    return;
  }
  // Documents are switched by canvas, although the menu's list holds edit areas.
  set_current_document(area->GetCanvas());
}

// ---- Library movers and default libraries ---------------------------------------------------

namespace {

// The mover's list of the kind reads its cells again, the workspace's element of the library is
// made again from them and read from the file, and the palette's selector follows, keeping the
// user's current item (and what the user has done to it) where the library still holds it.
void resync_selector(CDropDownListControl* mover_list, CDropDownListControl* shown, void (*refresh_shown)()) {
  // Shared by the looks, gradients, weaves, patterns and nozzles. The caller supplies the mover's
  // list, the palette's own list and the function that refreshes the palette; swapping the first
  // two would exchange the source and the follower.
  refresh_library_group(mover_list, shown, refresh_shown, true);
}

}  // namespace

// The paper libraries' reload rebuilds the catalogue and the workspace's papers itself.
void refresh_kind_selector(int16_t kind) {
  // Called by run_mover after a move that changed something, and also visible outside this file.
  // The kind must be one of the mover constants; a kind with no case falls through to the default
  // and does nothing.
  switch (kind) {
    case kPaperMover: reload_paper_libraries(); break;
    // Selections refresh through their own view function and not through resync_selector, so a
    // change to that helper does not reach them.
    case kSelectionMover: refresh_selection_library_view(true); break;
    case kLookMover: resync_selector(look_mover_selector(), get_look_selector(), refresh_look_selector); break;
    case kImageMover: {
      // The image list may not exist at this moment. The pointer is tested before its workspace
      // key is asked for, and an empty key goes to the reload when there is no list.
      const CImageListBuddy* list = find_image_list_buddy();
      reload_workspace_element(list ? list->GetWorkspaceKey() : "");
      // Comes after the reload, so that the list is filled from the contents just read and not
      // from those held before the move.
      refresh_image_portfolio_list();
      break;
    }
    case kGradientMover:
      // The library is read again before the selector is brought into line; the other way round,
      // the selector would be filled from the gradients held before the move. Looks, patterns and
      // nozzles have no such separate reload in this switch.
      reload_gradient_library();
      resync_selector(gradient_mover_selector(), CGradSelector::Instance(), refresh_gradient_selector);
      break;
    case kWeaveMover:
      // Reload first and selector second, for the same reason as the gradients.
      reload_weave_library();
      resync_selector(weave_mover_selector(), weave_selector(), refresh_weave_selector);
      break;
    case kPatternMover: resync_selector(pattern_mover_selector(), pattern_selector(), refresh_pattern_selector); break;
    case kNozzleMover: resync_selector(nozzle_mover_selector(), nozzle_selector(), refresh_nozzle_selector); break;
    default: break;  // scripts and lighting keep no list of their own to follow
  }
}

namespace {

// A mover that changed nothing leaves the selectors and the workspace as they are.
void run_mover(int16_t kind, void* first, void* second) {
  // The same kind goes to the mover and to the refresh, so the selector that follows is the one
  // whose library was edited. The two pointers are meant for the mover alone and play no part in
  // the refresh.
  if (run_library_mover(kind, first, second)) refresh_kind_selector(kind);
}

}  // namespace

// Papers, selections, looks, gradients and weaves give the mover no starting libraries. Images,
// patterns, nozzles and scripts pass pointers of their own.
void papers_pal_paper_mover_command(CommandInvocation*) { run_mover(kPaperMover, nullptr, nullptr); }
void selections_pal_selection_mover_command(CommandInvocation*) { run_mover(kSelectionMover, nullptr, nullptr); }
void other_look_mover_command(CommandInvocation*) { run_mover(kLookMover, nullptr, nullptr); }
// The script library keeps no workspace list to re-synchronise, but the Scripts palette shows the
// current library's entries: scripts moved into it show there at once.
void scripts_pal_script_mover_command(CommandInvocation*) {
  // Calls the mover directly, because refresh_kind_selector has no case for scripts and would
  // leave the palette as it was. The palette is refreshed only when the mover reports a change.
  if (run_library_mover(kScriptMover, current_script_item(), nullptr)) refresh_script_selector();
}
// The current portfolio items go in the first place and the second is left null, whereas patterns
// and nozzles fill both.
void selections_pal_image_mover_command(CommandInvocation*) { run_mover(kImageMover, image_portfolio_items(), nullptr); }
void gradients_pal_gradient_mover_command(CommandInvocation*) { run_mover(kGradientMover, nullptr, nullptr); }
void weave_pal_weave_mover_command(CommandInvocation*) { run_mover(kWeaveMover, nullptr, nullptr); }

void other_lighting_mover_command(CommandInvocation* invocation) {
  // The one mover command here that tests perform; the others start their mover on any call.
  if (!performing(invocation)) return;
  // The mover's answer is dropped, since lighting has no list to bring up to date. Going through
  // run_mover would end in the default case and achieve no more.
  run_library_mover(kLightingMover, nullptr, nullptr);
}

void pattern_pal_pattern_mover_command(CommandInvocation*) {
  // The first pointer is the library moved from and the second the one moved to. The order
  // matters, and the nozzle mover below follows it as well.
  run_mover(kPatternMover, pattern_library_from(), pattern_library_to());
}

void other_nozzle_mover_command(CommandInvocation*) { run_mover(kNozzleMover, nozzle_library_from(), nozzle_library_to()); }

void unknown_open_default_looks_library_command(CommandInvocation*) {
  // The lambda gives the opener the plain void signature the helper asks for and discards anything
  // it returns.
  open_default_library_after_asking([] { open_default_look_library(); });
}
void unknown_open_default_grad_library_command(CommandInvocation*) {
  // The gradient library answers whether it opened; a missing user copy changes nothing.
  if (show_alert_style2(kDefaultLibraryAlert) == 1) open_default_gradient_library();
}
void unknown_open_default_weaving_lib_command(CommandInvocation*) {
  // The weaving library answers whether it opened; a missing user copy changes nothing.
  if (show_alert_style2(kDefaultLibraryAlert) == 1) open_default_weaving_library();
}
void unknown_open_default_paper_library_command(CommandInvocation*) {
  // Whether or not it opened, the thumbnails, the selectors and the recorded choice follow the
  // library now in use.
  if (show_alert_style2(kDefaultLibraryAlert) != 1) return;
  // The opener has to come first, since the two calls after it work from whichever paper library
  // is then in use. Declining the alert returns earlier, so nothing is rebuilt when the user
  // changes nothing.
  open_default_paper_library();
  paper_library_changed();
  rebuild_paper_catalog();
}
// Unlike the four openers above, the nozzle and pattern defaults open without the alert being
// shown here.
void unknown_open_default_nozzle_library_command(CommandInvocation*) { open_default_nozzle_library(); }
void unknown_open_default_pattern_lib_command(CommandInvocation*) { open_default_pattern_library(); }

// ---- Colours, colour sets, swatches ----------------------------------------------------------

void colors_pal_display_as_hsv_command(CommandInvocation* invocation) {
  // The mode switch expects an event, not an invocation, so one is made up for it. The braces zero
  // every field, and the modifiers are the only part filled in afterwards.
  TbxEventRecord event{};
  // The event's field has 16 bits, so just the low half of the invocation's modifiers is kept:
  // 0x00010200 becomes 0x0200. Without an invocation the value is 0, as if no key were held.
  event.modifiers = invocation ? static_cast<uint16_t>(invocation->modifiers & 0xFFFF) : 0;
  cycle_color_info_square_mode(&event);
}

// The palette is switched only when small_colours_command answers yes. The standard colours
// command below is built the same way, so a refused change leaves the palette in its present
// layout.
void colors_pal_small_colors_command(CommandInvocation*) {
  if (small_colours_command()) use_small_colors_palette();
}
void colors_pal_standard_colors_command(CommandInvocation*) {
  if (standard_colours_command()) use_standard_colors_palette();
}

// Guarded because it is a toggle: a call that merely asks about the command must not flip the
// setting.
void colors_pal_use_clone_color_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  toggle_use_clone_color();
}

// The setter speaks of HSV while the command is named for RGB, so the opposite of the present
// state is passed. If HSV is showing, the comparison with 0 gives false and the display goes to
// RGB; if the state is 0, it gives true and HSV comes back.
void color_set_pal_display_as_rgb_command(CommandInvocation*) { set_color_info_hsv(color_info_shows_hsv() == 0); }
void color_set_pal_display_name_command(CommandInvocation*) { toggle_color_set_names(); }
void color_set_pal_show_grid_command(CommandInvocation*) { toggle_color_set_grid(); }
void color_set_pal_find_swatch_command(CommandInvocation*) { find_swatch(); }
void color_set_pal_open_color_set_command(CommandInvocation*) { open_color_set(); }
void color_set_pal_append_color_set_command(CommandInvocation*) { append_color_set(); }
void color_set_pal_save_color_set_command(CommandInvocation*) { save_color_set(0); }
void color_set_pal_new_empty_color_set_command(CommandInvocation*) { new_empty_color_set(); }
void color_set_pal_new_color_set_image_command(CommandInvocation*) { new_color_set_from_image(); }
void color_set_pal_new_color_set_layer_command(CommandInvocation*) { new_color_set_from_layer(); }
void color_set_pal_new_color_set_sel_command(CommandInvocation*) { new_color_set_from_selection(); }

void color_size_16_x_16_pixels_command(CommandInvocation*) { set_swatch_size(16, 16); }
void color_size_24_x_24_pixels_command(CommandInvocation*) { set_swatch_size(24, 24); }
void color_size_8_x_8_pixels_command(CommandInvocation*) { set_swatch_size(8, 8); }
void color_size_8_x_16_pixels_command(CommandInvocation*) { set_swatch_size(8, 16); }
void color_size_customize_command(CommandInvocation*) { customize_swatch_size(); }
// The argument picks the order: 0 for the saved order, 1 for HLS, 2 for LHS and 3 for SHL. The
// numbers are fixed by sort_color_set, so a reordering of these lines must carry each number along
// with its command.
void color_sort_saved_command(CommandInvocation*) { sort_color_set(0); }
void color_sort_hls_command(CommandInvocation*) { sort_color_set(1); }
void color_sort_lhs_command(CommandInvocation*) { sort_color_set(2); }
void color_sort_shl_command(CommandInvocation*) { sort_color_set(3); }

// ---- Mixer ------------------------------------------------------------------------------------

void mixer_pal_open_mixer_pad_command(CommandInvocation*) { open_mixer_pad(); }
void mixer_pal_save_mixer_pad_command(CommandInvocation*) { save_mixer_pad(); }
void mixer_pal_clear_mixer_pad_command(CommandInvocation*) { clear_mixer_pad(); }
void mixer_pal_change_mixer_background_command(CommandInvocation*) { change_mixer_background(); }
void mixer_pal_add_swatch_to_color_set_command(CommandInvocation*) { add_mixer_swatch_to_color_set(); }
void mixer_pal_save_mixer_colors_command(CommandInvocation*) { save_mixer_colors(); }
void mixer_pal_load_mixer_colors_command(CommandInvocation*) { load_mixer_colors(); }
void mixer_pal_reset_mixer_colors_command(CommandInvocation*) { reset_mixer_colors(); }
void mixer_pal_use_subtractive_mixing_command(CommandInvocation*) { toggle_subtractive_mixing(); }

// Tests perform before toggling, while the subtractive mixing toggle above it runs on any call.
void mixer_pal_dirty_brush_mode_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  toggle_mixer_dirty_brush_mode();
}

void mixer_pal_new_color_set_mixer_pad_command(CommandInvocation*) { new_color_set_from_mixer(); }

void update_use_subtractive_mixing_item(const MenuItemUpdateRecord* record) {
  // The default update runs first, on every record, and this function then adds the check mark.
  // Done in the other order, the mark would be at the mercy of whatever the default does to the
  // item.
  default_update_menu_item(record);
  // A disabled item is left as the default update made it, with no check mark set or cleared here.
  if (!record || !record->enabled) return;
  // The menu may not be found, and then there is nothing to mark. The mixer's state is read at
  // each update, which is why the toggle command itself need not touch the menu.
  if (TbxMenuHandle menu = tbx_find_menu(record->menu_id)) tbx_check_menu_item(menu, record->item, mixer_subtractive_mixing());
}

// Works like the update above, with the dirty brush mode as the state behind the check mark. The
// two differ in that one call alone, so a change to the handling of records belongs in both.
void update_dirty_brush_mode_item(const MenuItemUpdateRecord* record) {
  default_update_menu_item(record);
  if (!record || !record->enabled) return;
  if (TbxMenuHandle menu = tbx_find_menu(record->menu_id)) tbx_check_menu_item(menu, record->item, mixer_dirty_brush_mode());
}

// ---- Tracker and portfolios -------------------------------------------------------------------

void tracker_pal_clear_all_command(CommandInvocation*) {
  // The slot always has an address, but its content is null while there is no main tracker. In
  // that case the list is neither cleared nor redrawn.
  if (!*tracker_buddy_slot("main")) return;
  // Cleared before the redraw, so the palette is painted from the emptied list.
  clear_tracker_list(0);
  redraw_tracker_palette(0);
}

// This command and the two after it look the slot up at the moment they run and keep no pointer,
// so they act on whichever tracker is in the slot then.
void tracker_pal_clear_selected_command(CommandInvocation*) { clear_selected_tracker_entries(*tracker_buddy_slot("main")); }
void tracker_pal_lock_variant_command(CommandInvocation*) { toggle_tracker_variant_lock(*tracker_buddy_slot("main")); }
void tracker_pal_save_variant_command(CommandInvocation*) { save_tracker_variant(*tracker_buddy_slot("main")); }
// The tracker's view modes are 1 for the list, 2 for thumbnails and 3 for strokes. The first two
// commands carry a selections name, yet they set the tracker's view and not the selection
// portfolio's.
void selections_pal_list_tracker_command(CommandInvocation*) { set_tracker_view_mode(1); }
void selections_pal_thumbnails_tracker_command(CommandInvocation*) { set_tracker_view_mode(2); }
void tracker_pal_stroke_command(CommandInvocation*) { set_tracker_view_mode(3); }
// Images and selections each have a view setter and constants of their own. They are not
// interchangeable with the tracker's plain numbers or with each other.
void selections_pal_list_image_command(CommandInvocation*) { set_image_list_view(kImageListView); }
void selections_pal_thumbnails_image_command(CommandInvocation*) { set_image_list_view(kImageThumbnailView); }
void selections_pal_list_selection_command(CommandInvocation*) { set_selection_list_view(kSelectionListView); }
void selections_pal_thumbnails_sel_command(CommandInvocation*) { set_selection_list_view(kSelectionThumbnailView); }

// ---- Masks ------------------------------------------------------------------------------------

void masks_pal_new_command(CommandInvocation*) { new_channel(); }
void masks_pal_delete_command(CommandInvocation*) { delete_channel(); }
void masks_pal_duplicate_command(CommandInvocation*) { duplicate_channel(); }
void masks_pal_channel_attributes_command(CommandInvocation*) { run_channel_attributes(); }
void masks_pal_invert_command(CommandInvocation*) { invert_current_channel(); }

// Clearing and generating a mask test perform first, whereas the other mask commands act on any
// call.
void masks_pal_clear_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  clear_current_channel();
}

void masks_pal_feather_command(CommandInvocation*) { feather_current(0, 0); }

void masks_pal_new_from_command(CommandInvocation* invocation) {
  // Returns before the mask generator is started, so a call that is not performing has no effect
  // on the channels.
  if (!performing(invocation)) return;
  run_generate_mask(0);
}

void masks_pal_new_from_color_range_command(CommandInvocation*) { run_color_select(0, 0); }

// ---- Gradients, patterns, nozzles, weaves, papers and their libraries -------------------------

void gradients_pal_edit_gradient_command(CommandInvocation*) { edit_gradient_command(); }
void gradients_pal_express_in_image_command(CommandInvocation*) { express_in_image_command(false); }
void gradients_pal_capture_gradient_command(CommandInvocation*) { capture_gradient_command(); }
void gradients_pal_save_gradient_command(CommandInvocation*) { save_gradient_command(); }
void gradients_pal_open_grad_library_command(CommandInvocation*) { open_gradient_library_command(); }
// Despite the gradients prefix, this command and the four after it open the paper, pattern,
// weaving, selection and image libraries. Go by the function called, not by the prefix, when
// looking for what opens a library.
void gradients_pal_open_paper_library_command(CommandInvocation*) { open_paper_library_command(); }
void gradients_pal_open_pattern_lib_command(CommandInvocation*) { open_pattern_library(); }
void gradients_pal_open_weaving_lib_command(CommandInvocation*) { open_weaving_library(); }
void gradients_pal_open_selections_lib_command(CommandInvocation*) { choose_selection_library(); }
void gradients_pal_open_images_library_command(CommandInvocation*) { open_image_portfolio_library(); }
void unknown_open_nozzle_library_command(CommandInvocation*) { open_nozzle_library(); }
void unknown_open_brush_looks_library_command(CommandInvocation*) { choose_look_library(); }
void unknown_open_script_library_command(CommandInvocation*) { open_script_library(); }

// These numbers are the ones toggle_palette uses for the same four palettes: 3 papers, 4
// gradients, 5 patterns and 6 weaves. If a palette is renumbered, both places have to change
// together.
void unknown_launch_paper_pal_command(CommandInvocation*) { launch_library_palette(3, true, true); }
void unknown_launch_grad_pal_command(CommandInvocation*) { launch_library_palette(4, true, true); }
void unknown_launch_pattern_pal_command(CommandInvocation*) { launch_library_palette(5, true, true); }
void unknown_launch_weave_pal_command(CommandInvocation*) { launch_library_palette(6, true, true); }

void pattern_pal_define_pattern_command(CommandInvocation*) { define_pattern(0); }
void pattern_pal_capture_pattern_command(CommandInvocation*) { capture_pattern(0); }
void pattern_pal_check_out_pattern_command(CommandInvocation*) { check_out_pattern(); }
void pattern_pal_add_image_to_library_command(CommandInvocation*) { add_image_to_pattern_library(); }
void pattern_pal_make_fractal_pattern_command(CommandInvocation*) { make_fractal_pattern(0); }
void other_check_out_nozzle_command(CommandInvocation*) { check_out_nozzle(); }
void other_add_nozzle_to_library_command(CommandInvocation*) { add_nozzle_to_library(); }

void weave_pal_edit_weave_command(CommandInvocation*) { edit_weave(); }
void weave_pal_save_weave_command(CommandInvocation*) { save_weave(); }
void weave_pal_get_color_set_command(CommandInvocation*) { get_weave_color_set(); }
void weave_pal_put_color_set_command(CommandInvocation*) { put_color_set_in_weave(); }
void papers_pal_capture_paper_command(CommandInvocation*) { capture_paper(); }
void papers_pal_invert_paper_command(CommandInvocation*) { toggle_invert_paper_grain(); }
void papers_pal_make_paper_command(CommandInvocation*) { make_paper(); }

// ---- Scripts, info, brush palette -------------------------------------------------------------

void scripts_pal_record_script_command(CommandInvocation*) { toggle_script_recording(); }
void scripts_pal_playback_script_command(CommandInvocation*) { playback_script_command(); }
void scripts_pal_script_options_command(CommandInvocation*) { script_options_dialog(); }
void scripts_pal_new_script_command(CommandInvocation*) { scripts_palette_new_script(); }
void scripts_pal_open_script_command(CommandInvocation*) { scripts_palette_open_script(); }
void scripts_pal_close_script_command(CommandInvocation*) { scripts_palette_close_script(); }
void scripts_pal_cut_command(CommandInvocation*) { scripts_palette_cut(); }
void scripts_pal_copy_command(CommandInvocation*) { scripts_palette_copy(); }
void scripts_pal_paste_command(CommandInvocation*) { scripts_palette_paste(); }
void scripts_pal_clear_command(CommandInvocation*) { scripts_palette_clear(); }
void scripts_pal_select_all_command(CommandInvocation*) { scripts_palette_select_all(); }
void scripts_pal_deselect_command(CommandInvocation*) { scripts_palette_deselect(); }

// Preview mode 0 shows the canvas and 1 the page layout.
void info_pal_canvas_preview_command(CommandInvocation*) { set_info_preview_mode(0); }
void info_pal_page_layout_preview_command(CommandInvocation*) { set_info_preview_mode(1); }
// The colour values are written in format 0 as actual values, 1 as percentages and 2 in
// hexadecimal. This setting is independent of the preview mode above, though both count from 0.
void info_rgb_actual_values_command(CommandInvocation*) { set_info_rgb_format(0); }
void info_rgb_percentage_command(CommandInvocation*) { set_info_rgb_format(1); }
void info_rgb_hexadecimal_command(CommandInvocation*) { set_info_rgb_format(2); }

void brush_palette_load_brush_library_command(CommandInvocation*) { load_brush_library_command(); }
void brush_palette_record_stroke_command(CommandInvocation*) { record_stroke_command(); }
// Also a toggle, so choosing it a second time reverses the first choice; auto playback below is a
// separate call with its own arguments.
void brush_palette_playback_stroke_command(CommandInvocation*) { toggle_stroke_playback_command(); }
void brush_palette_auto_playback_command(CommandInvocation*) { run_auto_playback(false, 0); }
void brush_palette_save_stroke_command(CommandInvocation*) { save_stroke(); }
void brush_palette_use_stroke_data_command(CommandInvocation*) { toggle_use_stroke_data(); }

// ---- The source-image palette button --------------------------------------------------------

int16_t source_image_button_procedure() {
  // Returns 0 whenever the command is not run and 1 once it has been. With no document in front,
  // the click is refused.
  if (!current_canvas) return 0;
  // A clone source that lacks kCloneSourceFlag refuses the click. Having no clone source at all
  // does not: the first half of the test is then false and the command goes ahead.
  if (clone_source && !(clone_source->flags & kCloneSourceFlag)) return 0;
  // A click brings no menu invocation with it, so one marked as performed is made here; a command
  // that tests perform would otherwise do nothing. It lives on the stack and is gone once this
  // function returns.
  CommandInvocation invocation = performed_invocation();
  unknown_source_image_select_command(&invocation);
  return 1;
}

// The button answers clicks only after this has been called. The lambda ignores the object and the
// event it is given, because the procedure works from the current document and clone source, and
// it widens the 16-bit answer to the 32 bits the table expects. No second procedure is supplied.
void register_source_image_button() {
  register_program_click_procedures(
      kMenuSourceImageSelect,
      [](rect_program_object*, const TbxEventRecord*) -> int32_t { return source_image_button_procedure(); }, nullptr);
}

// The actions of the File, Edit, Select, Layers, Canvas, Shapes, Movie and Preferences menus, of
// the ruler, grid and guide commands and of the remaining commands kept for keys and palettes.
#include "brushes/commands/library_dialog.h"
#include "brushes/commands/library_import.h"
#include "brushes/library/library_switching.h"
#include "content/workspace_manager.h"
#include "transform/group_contents.h"
#include "brushes/commands/variant_file_commands.h"
#include "brushes/library/default_variants.h"
#include "brushes/looks/look_library.h"
#include <cstring>
#include <string>

#include "app/frame/dispatcher_services.h"
#include "app/frame/shutdown.h"
#include "app/values/core_objects.h"
#include "brushes/auto_painting_palette.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_library_commands.h"
#include "color/color_adjustments.h"
#include "color/color_commands.h"
#include "color/cm_dialogs.h"
#include "color/cm_proofing.h"
#include "color/color_management_commands.h"
#include "color/current_colours.h"
#include "color/colour_scripts.h"
#include "color/working_colours.h"
#include "commands/actions/command_actions.h"
#include "document/tree/cruiser_kind.h"
#include "windows/BrslWinDocWindow.h"
#include "document/layers/layer_attributes_dialog.h"
#include "document/layers/layer_commit.h"
#include "document/layers/layer_rendering.h"
#include "commands/control_binding.h"
#include "commands/help_documents.h"
#include "commands/menu_conditions.h"
#include "commands/menu_state.h"
#include "content/library_commands.h"
#include "content/workspace_commands.h"
#include "direzazida.h"
#include "document/layers/dynamic_layers.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_groups.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "document/undo/undo_checkpoint.h"
#include "document/undo/undo_redo.h"
#include "effects/canvas_size.h"
#include "effects/flips/flip_commands.h"
#include "effects/effect_entries.h"
#include "effects/emap_impasto.h"
#include "effects/resize/resize_dialog.h"
#include "effects/mosaic/mosaic_dialog.h"
#include "effects/tesselation/make_tesselation.h"
#include "effects/soften/feather_command.h"
#include "effects/wet_layer_drying.h"
#include "effects/mask_generation/mask_generation.h"
#include "document/undo/source_image.h"
#include "files/file_commands.h"
#include "files/native/native_reader.h"
#include "files/open_flow.h"
#include "windows/document_lifecycle.h"
#include "files/foreign_format_commands.h"
#include "files/printing/print_job.h"
#include "files/printing/print_settings.h"
#include "files/movie_commands.h"
#include "files/movies/frame_navigation.h"
#include "files/movies/movie_nozzle.h"
#include "Framework/StringTable.h"
#include "Framework/string_table_texts.h"
#include "paint/captured_dab.h"
#include "paint/clone_points.h"
#include "paint/paint_commands.h"
#include "paint/stroke_selection.h"
#include "paint/water_color_commands.h"
#include "paint/water_color_layer.h"
#include "palettes/CThumbListSettings.h"
#include "plugins/plugin_commands.h"
#include "QZCharset.h"
#include "RarozOda/brush_creator_commands.h"
#include "RarozOda/views/brush_creator_background.h"
#include "selection/mask_commands.h"
#include "selection/selection_commands.h"
#include "shapes/average_points.h"
#include "shapes/blend.h"
#include "shapes/shape_attributes_dialog.h"
#include "shapes/shape_commands.h"
#include "shapes/shape_duplicates.h"
#include "shapes/compound_paths.h"
#include "shapes/shape_joining.h"
#include "shapes/shapes_to_selection.h"
#include "text/text_commands.h"
#include "text/text_conversion.h"
#include "transform/canvas_rotation.h"
#include "transform/transform_commands.h"
#include "view/grid_commands.h"
#include "view/grid_options_dialog.h"
#include "view/ruler_commands.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "selection/select_none.h"
#include "document/layers/layers_palette.h"
#include "effects/impasto_surface.h"
#include "windows/view_toggles.h"
#include "content/loaded_nozzle.h"
#include "effects/nozzle_scale/nozzle_scale.h"
#include "selection/selection_state.h"
#include "effects/liquid_ink_layer.h"
#include "document/tree/LayerTreeIterator.h"
#include "document/layers/layer_controls.h"
#include "windows/twain/twain_session.h"
#include "windows/email/send_email.h"
#include "windows/clear_commands.h"
#include "effects/annotations/annotation_display.h"
#include "effects/annotations/annotate_command.h"
#include "effects/fade/fade.h"
#include "TbxEventRecord.h"

namespace {

// The lock control's state is set by layers_lock_command after the layer itself has changed;
// file_print_command redraws the other control once printing returns. Both numbers must match the
// bindings that the control functions look up.
constexpr int16_t kLayerLockControl = 389;
constexpr int16_t kInfoPreviewControl = 355;

// A null invocation counts the same as one whose perform is 0, which is also what a default-built
// CommandInvocation holds. Actions that call this therefore do nothing unless the caller set
// perform, for instance through performed_invocation. Actions that leave their parameter unnamed
// run whatever they are handed, null included.
bool performing(const CommandInvocation* invocation) { return invocation && invocation->perform; }

// Null has two meanings here: no document is open, or the canvas itself is current rather than one
// of its layers. An action that tests the result needs no separate test of current_canvas, and may
// use current_canvas freely once the result is not null.
cruiser* current_layer() { return current_canvas ? current_canvas->current_layer : nullptr; }

// The open documents form the circular document list (newest first): next and previous step
// along it, over its head to the first or the last document.
void step_document(bool forward) {
  // The start is the current document, and the target becomes current through
  // set_current_document, so repeated steps travel round the whole list.
  canvas* c = current_canvas;
  if (!c) return;
  ListHead& documents = document_list();
  bool listed = false;
  // The nodes are embedded in the canvases, so membership is a comparison of addresses. The walk
  // ends at the head or at a null link. A canvas that is not in the list is left alone, because
  // its own links could not be relied on to lead to another document.
  for (ListNode* node = documents.next; node && node != &documents; node = node->next) listed = listed || node == &c->link;
  if (!listed) return;
  ListNode* node = forward ? c->link.next : c->link.prev;
  // The head is a bare ListHead that belongs to no canvas, so it must be skipped before
  // document_of_link turns a node into its document. With documents A, B, C in list order, forward
  // from C meets the head and goes on to A, and backward from A meets it and goes on to C.
  if (node == &documents) node = forward ? documents.next : documents.prev;
  canvas* target = document_of_link(node);
  // With a single open document the step passes the head and returns to the same node, so target
  // equals c and nothing is switched.
  if (target != c) set_current_document(target);
}

// The pages are counted from 1: the preference commands below pass 1 to 8, one page each.
void show_page(int16_t page) { show_preferences_page(page); }

// Lifts the selection into a floating layer: of the current layer, or of the canvas itself.
void float_selection(bool copy) {
  // Without a document or a selection nothing is lifted and no undo step is taken.
  canvas* c = current_canvas;
  uint8_t rectangular = 0;
  // Besides answering whether there is a selection, the call reports through rectangular whether
  // it is a plain rectangle; the lift below is told so.
  if (!c || !canvas_has_selection(c, &rectangular)) return;
  // With no current layer the canvas stands in as the source. It can, because a canvas is itself a
  // cruiser.
  cruiser* source = c->current_layer ? c->current_layer : c;
  // This must be read before the lift. The lift takes an undo record of its own, and
  // undo_record_taken_after finds that record as the one newer than this order; read afterwards,
  // the order would already include it.
  const uint32_t undo_order = newest_undo_order(c);
  cruiser* floated = make_floating_selection(c, source, rectangular != 0, copy, true, true);
  // The floated layer becomes current before the selection is removed, so the selection has done
  // its work as the outline of the lift by the time it goes.
  make_layer_current(c, floated);
  // The lift's own step switches the selection off again when it is redone.
  select_none_with_step(c, undo_record_taken_after(c, undo_order));
}

// Layer and mask thumbnails have separate sizes within the same settings. The commands pass 0 for
// none, 1 for small, 2 for medium and 3 for large.
void set_layer_thumbnails(int16_t size) { set_layer_thumbnail_size(thumb_list_settings(), size); }
void set_mask_thumbnails(int16_t size) { set_mask_thumbnail_size(thumb_list_settings(), size); }

}  // namespace

// Gives a command table row something to call when its command has nothing to perform, so the
// action pointer need not be null.
void no_operation_command(CommandInvocation*) { no_operation(); }

// ---- File ---------------------------------------------------------------------------------

void file_new_command(CommandInvocation*) { ::file_new_command(); }
// The empty argument list selects the overload without parameters, which does the work. The action
// shares its name but takes an invocation, so the call does not come back here.
void file_open_command(CommandInvocation*) { ::file_open_command(); }

// The menu position is the only thing that tells which file is meant, so the invocation is
// required here, though perform is not tested. The item counts from 1 and is passed on unchanged:
// the first entry of the menu arrives as 1.
void file_open_recent_command(CommandInvocation* invocation) {
  if (invocation) open_recent_file(invocation->item, true);
}

void file_place_command(CommandInvocation*) { place_file(); }
void file_close_command(CommandInvocation*) { close_current_document(true); }
void file_save_command(CommandInvocation*) { save_current_document(true, true, true); }
void file_save_as_command(CommandInvocation*) { save_as_command(); }
void file_iterative_save_command(CommandInvocation*) { iterative_save(); }
void file_revert_command(CommandInvocation*) { revert_document(false); }
void file_clear_command(CommandInvocation*) { clear_canvas(current_canvas); }
void file_get_info_command(CommandInvocation*) { run_document_info_dialog(); }

// The control is redrawn after print_command returns, so it shows the state that printing left
// behind. Without a document neither step runs.
void file_print_command(CommandInvocation*) {
  if (!current_canvas) return;
  print_command();
  redraw_bound_controls(kInfoPreviewControl, false);
}

void file_page_setup_command(CommandInvocation*) { page_setup(true); }

void file_email_command(CommandInvocation*) {
  if (current_canvas) email_current_document(current_canvas);
}

// The address of the printing service comes from the string files, not from the program.
void file_online_print_services_command(CommandInvocation*) {
  const std::wstring address = StringTable::Instance()->Lookup(L"Print", L"URL");
  open_url_in_browser(w_to_utf8(address));
}

void file_select_twain_source_command(CommandInvocation*) { select_twain_source(); }
void file_twain_acquire_command(CommandInvocation*) { acquire_twain_image(); }

// The loop's quit flag is left to the quit itself: set beforehand it would end the run even
// when a part refuses the quit.
void file_quit_command(CommandInvocation*) {
  // Set before the request, so that whatever request_quit runs already reads it as 1.
  safe_to_quit() = 1;
  request_quit();
}

void file_copy_variant_command(CommandInvocation*) { copy_variant_command(); }
void file_delete_variant_command(CommandInvocation*) { delete_variant_command(); }
void file_save_variant_command(CommandInvocation*) { save_variant_command(); }
void file_set_default_variant_command(CommandInvocation*) { set_default_variant(); }

// The modifiers arrive as a 16-bit word widened with its sign, so the mask recovers the original
// bits: 0x8800 is widened to 0xFFFF8800 and comes back as 0x8800. A null invocation counts as no
// keys held.
void file_restore_default_variant_command(CommandInvocation* invocation) {
  restore_default_variants(static_cast<uint16_t>(invocation ? invocation->modifiers & 0xFFFF : 0));
}

// This is the same restore as the command above with the Option bit forced on, so it passes what
// that command would pass with Option held. Other modifier bits go through unchanged.
void file_restore_all_variants_command(CommandInvocation* invocation) {
  const int32_t modifiers = invocation ? invocation->modifiers & 0xFFFF : 0;
  restore_default_variants(static_cast<uint16_t>(modifiers | kTbxOptionKey));
}

void file_capture_brush_category_command(CommandInvocation*) { capture_brush_category_command(); }
void file_capture_dab_command(CommandInvocation*) { capture_brush_dab(); }

// An imported library becomes the current one; the workspace's brushes and the category and
// variant lists then follow it.
void file_import_brush_library_command(CommandInvocation*) {
  PStr255 name = {};
  // When the import reports failure, the function ends before the switch, so the current library,
  // the workspace element and the selectors all stay as they were.
  if (!import_brush_library(name, nullptr)) return;
  // The switch comes first because the steps after it rebuild or discard things that depend on
  // which library is current.
  switch_brush_library(name, true, true);
  reload_brushes_workspace_element();
  discard_category_selectors();
  discard_variant_selectors();
}

// ---- Edit ---------------------------------------------------------------------------------

void edit_undo_command(CommandInvocation*) { undo_last_operation(false); }
void edit_redo_command(CommandInvocation*) { redo_last_operation(); }
void edit_cut_command(CommandInvocation*) { cut_selection(); }
void edit_copy_command(CommandInvocation*) { copy_selection(); }
void edit_copy_merged_command(CommandInvocation*) { copy_merged(); }
void edit_paste_command(CommandInvocation*) { paste_clipboard(0, 0, 0); }

// The paste function is called in either case and receives perform as its argument, instead of the
// action returning early. A null invocation is passed as false.
void edit_paste_in_place_command(CommandInvocation* invocation) { paste_in_place(performing(invocation)); }

void edit_paste_in_new_image_command(CommandInvocation*) { paste_into_new_picture(); }

void edit_clear_command(CommandInvocation*) {
  // Clearing works through an edit area, so the command does nothing while there is none.
  if (BrslEditArea* area = current_edit_area()) clear_selection(area, true);
}

void edit_fade_command(CommandInvocation*) { fade_command(); }

// ---- Select and Modify --------------------------------------------------------------------

void select_all_command(CommandInvocation* invocation) { select_all(performing(invocation) ? 0 : 1); }
void select_none_command(CommandInvocation*) { remove_selection(current_canvas); }

// Two commands remove the selection by different routes: select_none_command calls
// remove_selection whatever the invocation says, while this one needs perform and calls
// select_none directly.
void other_select_none_command(CommandInvocation* invocation) {
  if (performing(invocation)) select_none(current_canvas);
}

void select_reselect_command(CommandInvocation*) { reselect(current_canvas); }

void select_invert_command(CommandInvocation* invocation) {
  if (performing(invocation)) invert_selection(0, 1);
}

// Holding Option while choosing the command makes a floating copy; otherwise the selection itself
// is lifted. The modifier word needs no mask here, because widening with the sign leaves its low
// 16 bits unchanged. A null invocation still floats, without copying.
void select_float_command(CommandInvocation* invocation) {
  float_selection(invocation && (invocation->modifiers & kTbxOptionKey) != 0);
}

// The copying form for callers that cannot hold a key: it ignores the modifiers and always asks
// for a copy.
void other_float_copy_command(CommandInvocation*) { float_selection(true); }
void select_feather_command(CommandInvocation*) { feather_current(0, 1); }
void select_auto_select_command(CommandInvocation*) { run_generate_selection(0); }
void select_color_select_command(CommandInvocation*) { run_color_select(0, 1); }

void select_convert_to_shape_command(CommandInvocation*) {
  if (BrslEditArea* area = current_edit_area()) convert_selection_to_shape(area);
}

void select_transform_selection_command(CommandInvocation*) {
  if (BrslEditArea* area = current_edit_area()) transform_selection(area);
}

void select_save_selection_command(CommandInvocation*) {
  if (current_canvas) save_selection_to_channel(current_edit_area());
}

void select_load_selection_command(CommandInvocation* invocation) {
  if (performing(invocation) && current_canvas) load_selection_from_channel(current_canvas);
}

void select_show_hide_marquee_command(CommandInvocation*) {
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  // The new state is the opposite of what the canvas holds now, so one command both shows and
  // hides: a shown marquee passes false. The setter used is the recording one.
  set_marquee_visible_recorded(area, !area->GetCanvas()->selection_state.marquee_shown);
}

void select_stroke_selection_command(CommandInvocation*) { stroke_selection_command(); }

void select_select_group_content_command(CommandInvocation*) {
  if (current_canvas) select_layer_content(current_canvas, current_canvas->current_layer, 0);
}

// The argument selects the operation of one shared function: 0 widens, 1 contracts, 2 makes a
// border. Smoothing has a function of its own.
void modify_widen_command(CommandInvocation*) { modify_selection(0); }
void modify_contract_command(CommandInvocation*) { modify_selection(1); }
void modify_border_command(CommandInvocation*) { modify_selection(2); }
void modify_smooth_command(CommandInvocation*) { smooth_selection(); }

// ---- Layers -------------------------------------------------------------------------------

void layers_new_layer_command(CommandInvocation*) { new_image_layer(0, 1, -16777216); }
void layers_new_liquid_ink_layer_command(CommandInvocation*) { new_liquid_ink_layer(false, true); }
void layers_new_watercolor_layer_command(CommandInvocation*) { new_water_color_layer(false); }
void layers_delete_layer_command(CommandInvocation*) { delete_current_layer(0); }
void layers_duplicate_layer_command(CommandInvocation*) { duplicate_selected_layers(); }
void layers_move_up_one_layer_command(CommandInvocation*) { move_layer_up_one(); }
void layers_move_down_one_layer_command(CommandInvocation*) { move_layer_down_one(); }
void layers_move_to_bottom_command(CommandInvocation*) { move_layer_to_bottom(); }
void move_layer_to_top_command(CommandInvocation*) { move_layer_to_top(); }
void layers_group_command(CommandInvocation*) { group_layers(0); }
void layers_ungroup_command(CommandInvocation*) { ungroup_layers(); }

void layers_collapse_command(CommandInvocation* invocation) {
  if (performing(invocation)) collapse_layers();
}

void layers_drop_command(CommandInvocation*) {
  // The test covers both a missing document and a current canvas with no current layer; in either
  // case there is nothing to drop.
  if (current_layer()) drop_and_select_layers();
}

void layers_drop_all_command(CommandInvocation*) { drop_all_layers(); }

// The drop option is on for this one drop, so the dropped pixels become the selection.
void layers_drop_and_select_command(CommandInvocation*) {
  set_drop_with_mask(1);
  drop_and_select_layers();
  // The option must go back to 0, because layers_drop_command calls the same drop function. Left
  // at 1, it would make later plain drops turn their pixels into a selection too.
  set_drop_with_mask(0);
}

void layers_deselect_command(CommandInvocation*) { deselect_layers(current_canvas, true); }

void other_select_all_layers_command(CommandInvocation* invocation) {
  if (performing(invocation)) select_all_layers();
}

void layers_layer_attributes_command(CommandInvocation*) {
  if (current_canvas) run_layer_attributes_dialog(current_canvas->current_layer);
}

void layers_options_command(CommandInvocation*) {
  cruiser* layer = current_layer();
  if (!layer) return;
  // The kind of the current layer decides which options appear. A group or any other kind not
  // listed here has none, and the command then ends quietly.
  switch (layer->kind) {
    case kind_liquid_ink_layer: run_liquid_ink_layer_options(layer); break;
    // The 0 asks for the attributes of the selected shapes; layers of other kinds never reach this
    // dialog from here.
    case kind_shape: run_shape_attributes_dialog(0); break;
    case kind_dynamic_layer: show_dynamic_layer_options(layer); break;
    default: break;
  }
}

// A group passes its new state to its members; an image layer that holds others keeps its own.
// The lock goes into a recording session, so that a played script locks the layer too.
void layers_lock_command(CommandInvocation*) {
  cruiser* layer = current_layer();
  if (!layer) return;
  // The command is a toggle: the new state is the opposite of the layer's present flag. For a
  // locked group, locked becomes false and members_follow true, so the group and its members are
  // unlocked together.
  const bool locked = !(layer->flags & kItemLocked);
  const bool members_follow = layer->kind == kind_group;
  // The flag changes first, then the bound control and the palette are brought up to date, so that
  // what they show is the state the layer now has.
  set_item_locked(layer, locked, members_follow);
  set_bound_controls_bool(kLayerLockControl, locked, false);
  refresh_layers_palette();
  // The record says whether the members followed, so that a played script leaves them as here.
  record_layer_display_state(layer, true, members_follow);
}

void layers_show_hide_layer_indicators_command(CommandInvocation* invocation) {
  if (performing(invocation)) toggle_layer_indicators();
}

void layers_revert_to_original_command(CommandInvocation*) { revert_layer_to_original(); }
void layers_convert_to_default_layer_command(CommandInvocation*) { convert_to_default_layer(); }
void layers_convert_text_to_shapes_command(CommandInvocation*) { convert_text_layer_to_shapes(); }
void layers_create_layer_mask_command(CommandInvocation*) { create_layer_mask(); }
void layers_create_lm_from_transp_command(CommandInvocation*) { layer_mask_from_transparency(0); }
void layers_enable_layer_mask_command(CommandInvocation*) { toggle_layer_mask_enabled(); }
void layers_apply_layer_mask_command(CommandInvocation*) { apply_layer_mask(); }
void layers_delete_layer_mask_command(CommandInvocation*) { delete_layer_mask(); }
void unknown_floater_layer_mask_attr_command(CommandInvocation*) { run_layer_mask_attributes(); }
void layers_dry_digital_watercolor_command(CommandInvocation*) { dry_wet_layer_menu_action(); }

void layers_diffuse_digital_wc_command(CommandInvocation*) { diffuse_wet_layer_menu_action(); }

void layers_dry_watercolor_layer_command(CommandInvocation*) { dry_water_color_layer_now(); }
void layers_wet_entire_wc_layer_command(CommandInvocation*) { wet_entire_water_color_layer_now(); }
void layers_lift_canvas_to_wc_layer_command(CommandInvocation*) { lift_canvas_to_water_color_layer(true); }
void layers_no_thumbnail_layer_command(CommandInvocation*) { set_layer_thumbnails(0); }
void layers_small_thumbnail_layer_command(CommandInvocation*) { set_layer_thumbnails(1); }
void layers_medium_thumbnail_layer_command(CommandInvocation*) { set_layer_thumbnails(2); }
void layers_large_thumbnail_layer_command(CommandInvocation*) { set_layer_thumbnails(3); }
void layers_no_thumbnail_mask_command(CommandInvocation*) { set_mask_thumbnails(0); }
void layers_small_thumbnail_mask_command(CommandInvocation*) { set_mask_thumbnails(1); }
void layers_medium_thumbnail_mask_command(CommandInvocation*) { set_mask_thumbnails(2); }
void layers_large_thumbnail_mask_command(CommandInvocation*) { set_mask_thumbnails(3); }

void other_tightest_enclosing_group_command(CommandInvocation* invocation) {
  // Each call climbs one level. From a layer in a group that lies directly on the canvas, the
  // first call makes the group current and the second makes the canvas current. A third finds no
  // current layer and returns.
  cruiser* layer = current_layer();
  if (!performing(invocation) || !layer) return;
  // The selected mark is cleared while the layer is still at hand, since it is about to stop being
  // the current one.
  layer->selected = 0;
  cruiser* holder = find_layer_parent_group(*current_canvas, layer);
  // For a layer in no group the search yields the canvas itself. A current canvas is expressed by
  // a null current layer, so it is translated here and never stored as a layer of its own.
  current_canvas->set_current_layer(holder == current_canvas ? nullptr : holder);
  refresh_layer_controls(true);
}

void unknown_commit_plugin_floater_command(CommandInvocation*) {
  // The current layer is tested only for being there; the commit itself is asked for with a null
  // argument.
  if (current_layer()) commit_layer(nullptr);
}

void unknown_invoke_current_plugin_command(CommandInvocation*) {
  if (!current_canvas) return;
  // The index counts from 0 and is -1 when no plugin is current, while menu items count from 1.
  // Index 0 therefore invokes item 1, and -1 must be caught first or it would be sent on as item
  // 0.
  const int16_t index = current_plugin_menu_index();
  if (index != -1) invoke_plugin_menu_item(static_cast<int16_t>(index + 1));
}

// ---- Canvas -------------------------------------------------------------------------------

void canvas_canvas_size_command(CommandInvocation*) { change_canvas_size(false, 0, 0, 0, 0); }

void canvas_resize_command(CommandInvocation* invocation) {
  // Documents with a frame stack, the ones other_play_movie_command plays, are refused here before
  // the dialog opens.
  if (!performing(invocation) || !current_canvas || current_canvas->frame_stack) return;
  run_resize_dialog();
  // The mark tells canvas_tracing_paper_command to bring the clone source layer up to date before
  // it shows it. It is set once the dialog returns, whatever the user chose there, and on the
  // canvas of the current edit area.
  if (BrslEditArea* area = current_edit_area())
    if (area->GetCanvas()) area->GetCanvas()->clone_source_stale = 1;
}

void canvas_flip_canvas_horizontal_command(CommandInvocation* invocation) {
  if (performing(invocation) && current_canvas) flip_canvas_horizontal(0);
}

void canvas_flip_canvas_vertical_command(CommandInvocation* invocation) {
  if (performing(invocation) && current_canvas) flip_canvas_vertical(0);
}

void canvas_90_ccw_command(CommandInvocation* invocation) {
  if (performing(invocation) && current_canvas) rotate_canvas(90.0, true);
}

// The angle counts counterclockwise, as the command above shows with 90, so a quarter turn
// clockwise is passed as 270.
void canvas_90_cw_command(CommandInvocation* invocation) {
  if (performing(invocation) && current_canvas) rotate_canvas(270.0, true);
}

void canvas_180_command(CommandInvocation* invocation) {
  if (!performing(invocation) || !current_canvas) return;
  // A half turn equals a flip in both directions, so the pixels need no general rotation. The step
  // is recorded as a rotation by 180 degrees, and only when the flip reports success, so a script
  // does not hold a turn that never took place.
  if (flip_canvas_both_ways()) record_canvas_rotate_180();
}

void canvas_arbitrary_command(CommandInvocation* invocation) {
  if (performing(invocation) && current_canvas) run_rotate_canvas_dialog();
}

// Tracing paper shows the clone source, so a source-image layer cannot take it.
void canvas_tracing_paper_command(CommandInvocation*) {
  if (cruiser* layer = current_layer())
    if (layer->flags & kCloneSourceFlag) return;
  // A stale clone source is synchronised before the toggle, because the tracing paper would
  // otherwise show the layer as it was before the change, for instance before a resize.
  if (BrslEditArea* area = current_edit_area())
    if (canvas* c = area->GetCanvas(); c && c->clone_source_stale) c->sync_clone_source_layer();
  toggle_tracing_paper(true);
}

void other_toggle_tracing_paper_command(CommandInvocation*) {
  toggle_tracing_paper(false);
  // The flag is read after the toggle, so the condition receives the new state, and the menu items
  // and controls attached to it follow.
  set_menu_condition(kTracingPaperCondition, tracing_paper_shown);
}

void canvas_set_paper_color_command(CommandInvocation*) {
  if (!current_canvas) return;
  // The colour is stored in the document first and recorded from there, so the recording holds
  // exactly the value the canvas now has.
  current_canvas->paper_colour = painting_colour();
  record_paper_color(current_canvas->paper_colour);
}

void canvas_clear_impasto_command(CommandInvocation*) { clear_impasto_depth(); }

void canvas_surface_lighting_command(CommandInvocation*) {
  // The order of the tests matters: the map may not exist yet, and the line below uses it, and its
  // cast, only after ensure_impasto_map has succeeded.
  if (current_canvas && ensure_impasto_map(current_canvas))
    static_cast<emap_impasto*>(current_canvas->impasto_map)->run_lighting_dialog();
}

void canvas_make_mosaic_command(CommandInvocation*) { mosaic_dialog(-1, -1); }
void canvas_make_tesselation_command(CommandInvocation*) { make_tesselation_dialog(); }
void canvas_cm_assign_profile_command(CommandInvocation*) { run_assign_profile_dialog(); }
void canvas_cm_convert_profile_command(CommandInvocation*) { run_convert_to_profile_dialog(); }
void canvas_cm_color_proofing_settings_command(CommandInvocation*) { run_color_proofing_dialog(); }

void canvas_cm_color_proofing_toggle_command(CommandInvocation*) {
  if (!current_canvas) return;
  // The display is refreshed after the toggle, so the document is redrawn under the new proofing
  // state.
  toggle_color_proofing(current_canvas);
  current_canvas->refresh_after_profile_change();
}

void canvas_color_management_command(CommandInvocation*) { run_cm_settings_dialog(); }

// The file chosen under the command's own title becomes the current document's source image;
// without a document it opens as a document of its own that becomes a painting of itself.
void unknown_source_image_select_command(CommandInvocation*) {
  // The prompt is a length-prefixed string whose length must fit in one byte, so a longer title is
  // cut to 255 bytes.
  const std::string title = lookup_ui_text_narrow(L"General", L"Select Source Image").substr(0, 255);
  // The first byte takes the length and the rest start as zero. The 19 characters of "Select
  // Source Image" give a first byte of 19 and text in bytes 1 to 19; a title of 255 fills the
  // array exactly.
  unsigned char prompt[256] = {static_cast<unsigned char>(title.size())};
  std::memcpy(prompt + 1, title.data(), title.size());
  if (canvas* c = current_canvas) {
    canvas* picture = open_document(nullptr, false, false, false, 1, 0, 0, true, false, nullptr, prompt);
    // Null means that no picture was opened. The other value is a marker and not a document, so it
    // must neither be used as a source image nor released.
    if (!picture || picture == kChoseForPlace) return;
    c->set_source_image(picture);
    // This side's hold on the picture is given up last, since set_source_image needs it still
    // alive. The early return above has nothing to release.
    picture->release();
    return;
  }
  // Cleared before the open, so that a value left by an earlier file is not taken for this one's.
  g_file_had_mask_bytes = 0;
  open_file_with_bounds(nullptr, true, std::string(), nullptr, prompt, true);
  // There was no document on entry, so a current one now is the result of the open. If the open
  // was cancelled or failed, current_canvas is still null and nothing follows.
  if (current_canvas) current_canvas->use_open_image();
}

void unknown_use_open_image_command(CommandInvocation*) {
  if (current_canvas) current_canvas->use_open_image();
}

// ---- Shapes -------------------------------------------------------------------------------

void shapes_blend_command(CommandInvocation*) {
  if (current_canvas) blend_command(current_canvas->get_doc_window());
}

void shapes_make_compound_command(CommandInvocation*) {
  if (current_canvas) make_compound(current_canvas->get_doc_window());
}

void shapes_release_compound_command(CommandInvocation*) {
  if (current_canvas) release_compound(current_canvas->get_doc_window());
}

void shapes_average_points_command(CommandInvocation*) {
  if (current_canvas) average_points_command(current_canvas->get_doc_window());
}

void shapes_convert_to_selection_command(CommandInvocation*) {
  // The test comes before the dialog, so the user is not asked for settings when there is nothing
  // that can be converted.
  if (can_convert_to_selection()) run_convert_to_selection();
}

void shapes_convert_to_layer_command(CommandInvocation*) { convert_shapes_to_layer(); }
void shapes_duplicate_command(CommandInvocation*) { duplicate_selected_shapes(); }
void shapes_set_duplicate_transform_command(CommandInvocation*) { run_duplicate_transform_dialog(); }

void shapes_join_endpoints_command(CommandInvocation* invocation) {
  if (performing(invocation)) join_endpoints();
}

void shapes_show_shape_marquee_command(CommandInvocation* invocation) {
  if (performing(invocation)) toggle_shape_marquee();
}

// The attributes of the selected shapes, or else the defaults for new ones.
void shapes_set_shape_attributes_command(CommandInvocation*) {
  cruiser* layer = current_layer();
  // A group counts as shapes only when it holds nothing else, so a mixed group leads to the
  // defaults, as does having no current layer or no document. The dialog therefore opens in every
  // case.
  const bool shapes = layer && (layer->kind == kind_shape || group_has_only_shapes(layer));
  run_shape_attributes_dialog(shapes ? 0 : 1);
}

// ---- Movie and nozzles --------------------------------------------------------------------

void movie_add_frames_command(CommandInvocation*) { run_movie_command(kAddFramesCommand); }
// The movie commands share one entry and differ only in the constant they pass. Nothing is tested
// here, neither the document nor perform.
void movie_delete_frames_command(CommandInvocation*) { run_movie_command(kDeleteFramesCommand); }
void movie_erase_frames_command(CommandInvocation*) { run_movie_command(kEraseFramesCommand); }
void movie_go_to_frame_command(CommandInvocation*) { run_movie_command(kGoToFrameCommand); }
void movie_clear_new_frames_command(CommandInvocation*) { run_movie_command(kClearNewFramesCommand); }
void movie_insert_movie_command(CommandInvocation*) { run_movie_command(kInsertMovieCommand); }
void movie_apply_script_to_movie_command(CommandInvocation*) { run_movie_command(kApplyScriptCommand); }
void movie_apply_stroke_to_movie_command(CommandInvocation*) { run_movie_command(kApplyStrokeCommand); }
void movie_set_grain_position_command(CommandInvocation*) { run_movie_command(kGrainPositionCommand); }
void movie_set_movie_clone_source_command(CommandInvocation*) { run_movie_command(kMovieCloneSourceCommand); }

void other_play_movie_command(CommandInvocation* invocation) {
  if (!performing(invocation) || !current_canvas || !current_canvas->frame_stack) return;
  // The flag is up exactly while play_movie runs, so that code reached during playback can tell.
  // It is lowered as soon as the call returns.
  movie_playing() = 1;
  play_movie();
  movie_playing() = 0;
}

void other_make_nozzle_from_movie_command(CommandInvocation*) { make_nozzle_from_movie(); }

void other_make_nozzle_from_group_command(CommandInvocation*) {
  if (cruiser* layer = current_layer()) make_nozzle_from_group(layer);
}

void other_load_nozzle_command(CommandInvocation*) { load_current_nozzle(); }
void other_set_nozzle_scale_command(CommandInvocation*) { set_nozzle_scale(); }

// ---- Preferences --------------------------------------------------------------------------

void preferences_general_command(CommandInvocation*) { show_page(1); }
void preferences_brush_tracking_command(CommandInvocation*) { show_page(2); }

// Unlike its neighbours, this page opens only for an invocation that performs.
void preferences_customize_keys_command(CommandInvocation* invocation) {
  if (performing(invocation)) show_page(3);
}

void preferences_undo_command(CommandInvocation*) { show_page(4); }
void preferences_shapes_command(CommandInvocation*) { show_page(5); }
void preferences_operating_system_command(CommandInvocation*) { show_page(6); }
void preferences_palettes_and_ui_command(CommandInvocation*) { show_page(7); }
void preferences_memory_scratch_command(CommandInvocation*) { show_page(8); }

// ---- Rulers, grids, guides, annotations ---------------------------------------------------

void rulers_show_rulers_command(CommandInvocation*) { toggle_rulers(); }
void rulers_snap_to_ruler_ticks_command(CommandInvocation*) { toggle_snap_to_ruler_ticks(); }
void rulers_ruler_options_command(CommandInvocation*) { ruler_options_dialog(); }
void grid_show_grid_command(CommandInvocation*) { toggle_grid_visibility(); }
void grid_snap_to_grid_command(CommandInvocation*) { toggle_snap_to_grid(); }

// The same toggle as the grid menu's own command, followed by an update of the menu state so that
// the menus reflect the new setting at once.
void other_snap_to_grid_command(CommandInvocation*) {
  toggle_snap_to_grid();
  update_menu_state();
}

void grid_grid_options_command(CommandInvocation*) {
  if (!current_edit_area()) return;
  // The dialog edits the current grid settings and reports whether they were accepted. The views
  // are redrawn only then, and only if the grid is showing; a cancelled dialog or a hidden grid
  // costs no redraw.
  if (run_grid_options_dialog(current_grid_settings()) && grid_shown()) redraw_grid_in_every_view();
}

void guides_show_guides_command(CommandInvocation*) { toggle_guides(current_canvas); }

void guides_snap_to_guides_command(CommandInvocation* invocation) {
  if (performing(invocation)) toggle_snap_to_guides(current_canvas);
}

void persp_grid_show_grid_command(CommandInvocation*) { toggle_perspective_grid(); }
void composition_layouts_sh_div_prop_command(CommandInvocation*) { toggle_golden_section(); }
void composition_layouts_sh_layout_grid_command(CommandInvocation*) { toggle_layout_grid(); }
void annotations_annotate_command(CommandInvocation*) { annotate_command(); }
void annotations_show_annotations_command(CommandInvocation*) { toggle_show_annotations(); }

// ---- The other commands -------------------------------------------------------------------

void other_next_document_command(CommandInvocation*) { step_document(true); }

// Stepping back needs perform, while stepping forward runs for whatever invocation it is given.
void other_previous_document_command(CommandInvocation* invocation) {
  if (performing(invocation)) step_document(false);
}

// Stops at the first document whose closing the user cancels. The walk of a quit: once the
// document made current behind others is closed none is current, and those in front close too.
void other_close_all_windows_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  close_all_documents(true);
}

void other_swap_colors_command(CommandInvocation* invocation) {
  if (performing(invocation)) swap_colors();
}

void other_add_color_to_color_set_command(CommandInvocation* invocation) {
  if (performing(invocation)) add_current_color_to_color_set();
}

void other_huespeak_command(CommandInvocation* invocation) {
  if (performing(invocation)) run_huespeak();
}

void other_huespeak_movie_command(CommandInvocation* invocation) {
  if (performing(invocation)) run_huespeak_on_movie();
}

void other_memory_info_command(CommandInvocation* invocation) {
  if (performing(invocation)) show_memory_info();
}

void other_toggle_impasto_command(CommandInvocation*) { toggle_impasto_display(); }
void other_toggle_snap_to_path_command(CommandInvocation*) { toggle_align_to_path(); }
void other_insert_script_delay_command(CommandInvocation*) { insert_script_delay(5); }
void other_edit_look_command(CommandInvocation*) { edit_look(); }
void other_export_look_command(CommandInvocation*) { export_look(); }
void other_import_look_command(CommandInvocation*) { import_look(); }
void other_save_look_command(CommandInvocation*) { save_look(); }
void unknown_delete_stroke_command(CommandInvocation*) { delete_auto_paint_stroke(); }
void unknown_toggle_auto_build_brush_command(CommandInvocation*) { toggle_auto_build_brush(); }
void unkown_build_brush_command(CommandInvocation*) { build_brush_now(); }

// ---- Commands whose owners give their action --------------------------------------------

template <int16_t Item>
void set_brush_creator_background_command(CommandInvocation*) {
  // A CommandAction receives nothing but the invocation, so the item number is fixed at compile
  // time instead. Each number yields a separate function whose address can stand in a command
  // table row.
  run_background_command(Item, current_canvas);
}

// The template's body is in this source file, so the versions other files refer to must be
// instantiated here. A new background item needs a line of its own, or the program will not link.
// The order of the lines has no effect.
template void set_brush_creator_background_command<42>(CommandInvocation*);
template void set_brush_creator_background_command<41>(CommandInvocation*);
template void set_brush_creator_background_command<40>(CommandInvocation*);
template void set_brush_creator_background_command<43>(CommandInvocation*);
template void set_brush_creator_background_command<44>(CommandInvocation*);

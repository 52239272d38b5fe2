/*
 * Carries out one command that arrives as a Pascal-string name, together with the palette control
 * that sent it, a packed menu choice, or both. The name becomes a number, which is offered first
 * to a switch for commands with logic of their own, then to sorted tables of setters, and last to
 * run_command_by_number. The first stage that knows the number ends the search, even when the
 * control had no usable value to give. Values are read from the control through a query-then-get
 * pair, so a missing control or a wrong kind of value changes nothing in most commands. Names
 * without a number leave early through run_command_by_name.
 */
#include "commands/menu_commands.h"
#include "transform/group_contents.h"

#include "brushes/auto_painting_palette.h"
#include "brushes/auto_painting_run.h"
#include "brushes/custom_strokes_dialog.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

#include "app/dialogs/selection_rect_dialog.h"
#include "app/files/preference_fields.h"
#include "app/frame/crash_recovery.h"
#include "app/frame/startup.h"
#include "app/values/core_objects.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_library_commands.h"
#include "brushes/controls/brush_kind.h"
#include "brushes/method_categories.h"
#include "color/adjust/enforce_printables.h"
#include "color/color_adjustments.h"
#include "color/color_commands.h"
#include "color/colour_scripts.h"
#include "color/mixer/mixer_pad.h"
#include "color/working_colours.h"
#include "commands/CCommand.h"
#include "commands/actions/command_actions.h"
#include "commands/command_table.h"
#include "commands/control_binding.h"
#include "commands/document_menus.h"
#include "commands/menu_command_names.h"
#include "commands/menu_state.h"
#include "commands/menu_table.h"
#include "content/current_nozzle.h"
#include "content/nozzle_commands.h"
#include "content/gradients/gradient_selector.h"
#include "effects/gradients/gradient_options.h"
#include "content/library_commands.h"
#include "content/papers/paper_commands.h"
#include "content/papers/paper_selector.h"
#include "content/pattern_controls.h"
#include "content/pattern_selector.h"
#include "document/layers/composite_method_choice.h"
#include "document/layers/layer_commands.h"
#include "document/layers/layer_trim.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/crop_settings.h"
#include "effects/gradients/gradient_options.h"
#include "effects/effect_entries.h"
#include "effects/underpainting_commands.h"
#include "effects/underpainting_presets.h"
#include "effects/weaves/current_weave.h"
#include "effects/weaves/weave_draft.h"
#include "files/movie_commands.h"
#include "paint/brush_substitution.h"
#include "paint/clone_points.h"
#include "paint/paint_commands.h"
#include "palettes/objects/edit_text_object.h"
#include "palettes/palette_commands.h"
#include "palettes/palette_obj.h"
#include "palettes/property_bar_items.h"
#include "plugins/plugin_commands.h"
#include "RarozOda/brush_creator_commands.h"
#include "RarozOda/views/brush_creator_background.h"
#include "scripts/script_palette.h"
#include "selection/mask_commands.h"
#include "selection/select_none.h"
#include "selection/selection_commands.h"
#include "selection/selection_readouts.h"
#include "selection/shape_selections.h"
#include "shapes/shape_attributes_dialog.h"
#include "shapes/quick_curves.h"
#include "shapes/shape_commands.h"
#include "shapes/shape_tool_controls.h"
#include "shapes/default_shape_attributes.h"
#include "shapes/shapes_to_selection.h"
#include "tbx_menu.h"
#include "tbx_resource.h"
#include "text/text_commands.h"
#include "tools/brush/straight_line_strokes.h"
#include "tools/brush/substituted_brush_tool.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/wand/magic_wand.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "transform/transform_commands.h"
#include "transform/transform_tool_state.h"
#include "windows/view_refit.h"
#include "view/grid_commands.h"
#include "windows/BrslEditArea.h"
#include "windows/document_commands.h"
#include "windows/document_lifecycle.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"
#include "paint/clone_point_marker.h"
#include "files/movies/movie_frames.h"
#include "document/layers/layer_controls.h"
#include "document/layers/opacity_values.h"
#include "selection/draw_mode.h"
#include "document/layers/layers_palette.h"
#include "selection/selection_state.h"
#include "tbx_rect.h"

namespace Tools = Vantyr::Brisal::Tools;

namespace {

// A setter that stores a 16.16 fixed value and a commit that puts it to use. Both are called
// without a null test, so a row has to fill both.
struct FixedValueRow {
  int16_t number;
  void (*set)(int32_t);
  void (*commit)();
};
struct FixedSetterRow {
  int16_t number;
  void (*set)(int32_t);
};
struct ShortSetterRow {
  int16_t number;
  void (*set)(int16_t);
};
struct ShortValueRow {
  int16_t number;
  void (*set)(int16_t);
  void (*commit)();
};
struct FlagSetterRow {
  int16_t number;
  void (*set)(bool);
};
// For setters with a leading number before the flag; perform_value_row passes 0 for that number.
struct FlagAfterZeroRow {
  int16_t number;
  void (*set)(int16_t, bool);
};
// Needs no value, so the action runs for a menu item as well as for a palette control.
struct ActionRow {
  int16_t number;
  void (*act)();
};

#include "commands/ItemTextValueRows.inc"

// Binary search, so each table must stay in ascending order of number; a row out of place may not
// be found. With rows 10, 20 and 30, looking for 20 gives the second row, while 25 stops at 30,
// fails the equality test and gives null.
template <typename Row, size_t N>
const Row* row_of(const Row (&rows)[N], int32_t number) {
  auto at = std::lower_bound(std::begin(rows), std::end(rows), number,
                             [](const Row& r, int32_t n) { return r.number < n; });
  // The end test has to come first, because a number above the last row leaves nothing to
  // dereference.
  return at != std::end(rows) && at->number == number ? at : nullptr;
}

constexpr int16_t kGuardedPluginLayer = 859;
// Numbers of bound controls are a separate set from command numbers: 124 is the crop aspect
// control here, while command 124 edits the rectangular selection.
constexpr int16_t kSelectionModeControl = 387;
constexpr int16_t kAutoSelectLayerControl = 3;
constexpr int16_t kCropHeightControl = 125;
constexpr int16_t kCropWidthControl = 126;
constexpr int16_t kCropAspectControl = 124;
// 1.0 in 16.16 fixed point, so 32 * kOne is 32.0 and dividing a fixed value by 65536.0 gives the
// plain number.
constexpr int32_t kOne = 0x10000;

// On false the output keeps its old content, so callers act only on true. A null object, as menu
// items pass, counts as having no value. The three readers below follow the same rule.
bool fixed_value(palette_obj* o, int32_t* value) {
  if (!o || !o->QueryA()) return false;
  *value = o->GetFixedValue();
  return true;
}
// A number field the property bar made for a tool that paints with a substituted variant: the
// size, opacity and grain it gives go to that variant.
bool substitutes(palette_obj* o) {
  // The cast also gives null for a null object, so callers need no test of their own.
  const auto* field = dynamic_cast<const edit_text_object*>(o);
  return field && field->substitute;
}

bool short_value(palette_obj* o, int16_t* value) {
  if (!o || !o->QueryB()) return false;
  *value = o->GetShortValue();
  return true;
}
bool flag_value(palette_obj* o, bool* value) {
  if (!o || !o->QueryC()) return false;
  *value = o->GetBoolValue();
  return true;
}
// The text is a Pascal string, a length byte and then up to 255 characters, so callers hand in 256
// bytes.
bool text_value(palette_obj* o, unsigned char* text) {
  if (!o || !o->QueryD()) return false;
  o->GetText(text);
  return true;
}

void redraw_front_edit_area() {
  if (BrslEditArea* area = current_edit_area()) area->InvalidateArea(area->ViewRect());
}

// A menu choice packs the menu id in the high half and the item, counted from 1, in the low half:
// 0x00050003 is item 3 of menu 5. The shift is done unsigned so that no sign bits are drawn in.
int16_t high_half(int32_t choice) { return static_cast<int16_t>(static_cast<uint32_t>(choice) >> 16); }
int16_t low_half(int32_t choice) { return static_cast<int16_t>(choice & 0xFFFF); }
// True only for a real menu item; a choice with menu id 0 or item 0 fails.
bool both_halves(int32_t choice) { return high_half(choice) != 0 && low_half(choice) != 0; }

// Works only on a selection that is a plain rectangle; with no canvas, no selection or another
// shape it does nothing.
void edit_rectangular_selection() {
  canvas* c = current_canvas;
  uint8_t rectangular = 0;
  if (!c || !canvas_has_selection(c, &rectangular) || !rectangular) return;
  // Copied before the dialog, which writes straight into the marquee; the old area is needed at
  // the end to erase the former outline.
  const ShortRect old = c->selection_state.marquee;
  uint8_t mode = kRectModeOriginSize;
  if (!edit_rectangle_dialog(&c->selection_state.marquee, &mode)) return;
  report_selection_bounds(false);
  // The sides go top, left, bottom, right, so height comes before width. On a canvas 800 wide, a
  // rectangle whose right side was typed as 900 ends at 800.
  const ShortRect edited = tbx_sect_rect(c->selection_state.marquee, ShortRect{0, 0, c->height, c->width});
  select_rectangle_through_shape(c, edited, kCombineNew);
  // The clipped rectangle replaces the one the dialog left, so the marquee, the recorded selection
  // and the redrawn area agree.
  c->selection_state.marquee = edited;
  c->has_sel_rect = 1;
  record_rectangle_selection(edited, 0);
  update_canvas_area(c, old);
  update_canvas_area(c, c->selection_state.marquee);
}

// Every item of the dynamic plug-ins menu makes the plug-in layer of its item number.
void plugin_layer(palette_obj* object, int32_t choice) {
  // The guard lives until the function returns, so the tool change and the plug-in call both run
  // under it.
  GuardedToolOperation operation(kGuardedPluginLayer);
  if (!operation.may_proceed() || !current_canvas) return;
  select_tool(Tools::kLayerAdjusterTool);
  int16_t item = 0;
  int16_t value = 0;
  // The item comes from the menu choice if there is one, else from the control, else from the
  // current index. The last two count from 0 and menu items from 1, hence the added 1: control
  // value 3 is item 4.
  if (both_halves(choice))
    item = low_half(choice);
  else if (short_value(object, &value))
    item = static_cast<int16_t>(value + 1);
  else
    item = static_cast<int16_t>(current_plugin_menu_index() + 1);
  invoke_plugin_menu_item(item);
}

// Item 1 is the current pattern and items from 2 on are the open documents in window menu order,
// so item 4 is documents[2]. An item without a pattern or document behind it leaves the source as
// it was.
void set_clone_source_item(int32_t choice) {
  if (!choice) return;
  const int16_t item = low_half(choice);
  bool done = false;
  if (item == 1) {
    // The first item names the current pattern: choosing it clones from the pattern.
    if (picture* pattern = current_pattern_picture()) {
      use_pattern_as_clone_source(pattern);
      done = true;
    }
  } else if (item >= 2) {
    const auto& documents = window_menu_documents();
    // The item is at least 2 here, so the subtraction cannot go negative before the unsigned cast;
    // the test then stops an item past the end of the list.
    if (static_cast<size_t>(item - 2) < documents.size()) {
      set_clone_source_document(documents[static_cast<size_t>(item - 2)]->GetCanvas());
      done = true;
    }
  }
  // Redraws only when a source was really set and the tracing paper is showing.
  if (done && tracing_paper_shown && current_canvas) current_canvas->invalidate_window();
}

void set_palette_layout_item(int32_t choice) {
  if (!choice) return;
  TbxMenuHandle menu = menu_item_ref_by_name("MenuWindow|Arrange_Palettes").menu;
  // The old mark must go before the layout changes, because afterwards current_palette_layout() no
  // longer tells which item held it. Layouts count from 0 and items from 1: item 3 sets layout 2.
  if (menu) tbx_check_menu_item(menu, static_cast<int16_t>(current_palette_layout() + 1), false);
  set_palette_layout(static_cast<int16_t>(low_half(choice) - 1));
  // Reads the layout back instead of using the choice, so the mark shows what is in force. Without
  // the menu the layout still changes and only the marks are skipped.
  if (menu) tbx_check_menu_item(menu, static_cast<int16_t>(current_palette_layout() + 1), true);
}

// Choices 0 to 4 of the shape-edit, selection and shape-design tool controls.
void select_tool_of_choice(palette_obj* object, const int16_t (&tools)[5], int16_t choices) {
  if (!object) return;
  const int16_t v = object->GetShortValue();
  // The count, not the array size, sets the limit: command 679 passes 4, so its fifth entry only
  // fills the array and is not selected.
  if (v >= 0 && v < choices) select_tool(tools[v]);
}

void tracing_paper_opacity(palette_obj* object) {
  int16_t v = 0;
  if (!tracing_paper_available(nullptr) || !short_value(object, &v)) return;
  // The control runs in tenths of transparency: 0 gives opacity 1.0, 3 gives 0.7 and 10 gives 0.0.
  // The clamp takes a value such as 12, which would give -0.2, to 0.0.
  set_tracing_paper_opacity_preference(std::clamp(1.0 - static_cast<double>(v) / 10.0, 0.0, 1.0));
  redraw_all_documents();
  movie_refresh_current_frame();
  if (current_canvas) current_canvas->invalidate_window();
}

// The rows that the value tables do not hold.
bool perform_special(int32_t n, palette_obj* o, int32_t choice, int16_t modifiers, CommandInvocation* invocation) {
  // Shared by all the cases; each holds something meaningful only after its reader has returned
  // true.
  int32_t fixed = 0;
  int16_t value = 0;
  bool flag = false;
  unsigned char text[256] = {};
  // True means that the number is dealt with, not that anything changed: command 406 without a
  // control does nothing, yet returns true and so keeps the later stages from running it.
  switch (n) {
    case 124: edit_rectangular_selection(); return true;
    // Commands 170, 174 and 175 call the same function and differ in its first argument, 0, 1 or
    // 2. A choice that is not a real menu item is swallowed.
    case 170:
      if (both_halves(choice)) invoke_filter_module_item(0, low_half(choice), 0, 0);
      return true;
    case 171:
      if (current_canvas && both_halves(choice)) invoke_integrated_filter_item(low_half(choice), high_half(choice));
      return true;
    case kPluginLayerCommand: plugin_layer(o, choice); return true;
    case 174:
      if (both_halves(choice)) invoke_filter_module_item(1, low_half(choice), 0, 0);
      return true;
    case 175:
      if (current_canvas && both_halves(choice)) invoke_filter_module_item(2, low_half(choice), high_half(choice), 0);
      return true;
    case 208: layers_move_down_one_layer_command(invocation); return true;
    case 209: layers_move_up_one_layer_command(invocation); return true;
    case 210: layers_move_to_bottom_command(invocation); return true;
    case 211: move_layer_to_top_command(invocation); return true;
    case 249:
      if (flag_value(o, &flag)) set_script_paused(o, flag);
      return true;
    case 253:
      if (flag_value(o, &flag)) set_script_playing(o, flag);
      return true;
    case 508:
      if (flag_value(o, &flag)) set_script_single_step(o, flag);
      return true;
    case 513:
      if (flag_value(o, &flag)) set_script_stopped(o, flag);
      return true;
    case 282:
      // Set even with no document open; only the redraw needs a canvas.
      grid_commands_state().perspective_reset_position = 1;
      if (current_canvas) redraw_front_edit_area();
      return true;
    case 324:
      if (short_value(o, &value)) set_straight_line_strokes(value == 0);
      return true;
    case 328:
      // The second argument is true for a nonzero modifiers word as well as for a field that
      // serves a substituted variant. Opacity and size below follow the same pattern.
      if (fixed_value(o, &fixed)) {
        set_brush_grain(fixed, modifiers != 0 || substitutes(o));
        commit_brush_grain();
      }
      return true;
    case 335:
      if (fixed_value(o, &fixed)) {
        set_brush_opacity(fixed, modifiers != 0 || substitutes(o));
        commit_brush_opacity();
      }
      return true;
    case 340:
      if (fixed_value(o, &fixed)) {
        set_brush_size_from_slider(fixed, modifiers != 0 || substitutes(o));
        commit_brush_size_from_slider();
      }
      return true;
    // Three choices that share one read and one rebuild. The setter comes first so that the
    // property bar is rebuilt with the new choice already stored.
    case 344: case 372: case 471:
      if (short_value(o, &value)) {
        if (n == 344) set_brush_source(value);
        if (n == 372) set_dab_type(value);
        if (n == 471) set_stroke_type(value);
        rebuild_brush_property_bar();
      }
      return true;
    case 332:
      if (short_value(o, &value)) {
        set_method_category(value);
        choose_method_category();
        rebuild_brush_property_bar();
      }
      return true;
    case 353: set_clone_source_item(choice); return true;
    case 355:
      if (short_value(o, &value)) choose_clone_type(value);
      return true;
    case 360:
      if (short_value(o, &value)) sort_color_set(value);
      return true;
    case 402:
      if (short_value(o, &value)) {
        // The apply call takes no value, so the choice must be stored before it. Composite method
        // and opacity below keep the same order.
        set_depth_method_choice(value);
        apply_depth_method_to_current_layer();
      }
      return true;
    case 403:
      if (short_value(o, &value)) {
        set_composite_method_choice(value);
        apply_composite_method_to_current_layer();
      }
      return true;
    case 405:
      if (short_value(o, &value)) set_layer_mask_view_mode(value);
      return true;
    case 406:
      if (fixed_value(o, &fixed)) {
        set_layer_opacity_control(fixed);
        apply_opacity_to_selected_layers();
      }
      return true;
    case 420:
      if (short_value(o, &value)) apply_selection_draw_mode(value);
      return true;
    case 445: set_palette_layout_item(choice); return true;
    case 456:
      if (short_value(o, &value)) set_plugin_layer_composite_method(value);
      return true;
    case 465: run_shape_attributes_dialog(1); return true;
    case 467: fill_swatch_click(); return true;
    case 468: stroke_swatch_click(); return true;
    // Opens the dialog only when the current layer is a shape or a group of nothing but shapes.
    // With no canvas the layer stays null and the command ends quietly.
    case 466: {
      cruiser* layer = current_canvas ? current_canvas->current_layer : nullptr;
      if (canvas_has_current_layer(current_canvas) && layer &&
          (layer->kind == kind_shape || group_has_only_shapes(layer)))
        run_shape_attributes_dialog(0);
      return true;
    }
    case 478:
      if (short_value(o, &value)) {
        set_text_font(value);
        apply_text_font();
      }
      return true;
    // The one case that can pass its number on: without a fixed value, false sends it to the row
    // tables and then to run_command_by_number.
    case 435:
      // A palette's scale slider hands over the nozzle scale it edits; the menu item and a
      // button of the command run the dialog that sets the brush size for the nozzle.
      if (!fixed_value(o, &fixed)) return false;
      set_nozzle_scale_from_slider(fixed);
      return true;
    case 423:
      if (fixed_value(o, &fixed)) {
        set_mixer_brush_size(fixed);
        commit_mixer_brush_size();
      }
      return true;
    case 424:
      if (short_value(o, &value)) select_mixer_tool(value);
      return true;
    case 485: case 710:
      if (short_value(o, &value)) set_tool_by_index(value);
      return true;
    case 262: enforce_printables(0); return true;
    case 573:
      if (o) toggle_palette_closed(o->palette);
      return true;
    // Three sources in order: the flag, then a short value where nonzero means true, then, with no
    // control at all, the opposite of the current weave's type. No control and no weave changes
    // nothing.
    case 602:
      // A palette check box says the type by its check; the menu item turns it over.
      if (flag_value(o, &flag)) set_weave_fiber_type(flag);
      else if (o) set_weave_fiber_type(o->GetShortValue() != 0);
      else if (const WeaveDraft* w = current_weave()) set_weave_fiber_type(w->fiber_type != kShadedFiber);
      return true;
    case 612:
      if (current_canvas && current_canvas->current_layer) {
        // Clears the lock bit alone and keeps the layer's other flags.
        current_canvas->current_layer->flags &= ~kItemLocked;
        refresh_layers_palette();
      }
      return true;
    // This command sets the zoom to 1.0 and leaves it there, 628 only refits the view, and 627 and
    // 683 do both, with the refit last because it follows from the new zoom.
    case 626:
      if (current_canvas) set_view_zoom(kOne, current_edit_area(), false, nullptr);
      return true;
    case 627: case 683:
      if (current_canvas) {
        set_view_zoom(kOne, current_edit_area(), false, nullptr);
        refit_view_after_zoom(current_edit_area());
      }
      return true;
    case 628:
      if (current_canvas) refit_view_after_zoom(current_edit_area());
      return true;
    case 634: case 635: {
      toggle_perspective_lines(n == 634);
      return true;
    }
    case 637: set_view_rotation(0.0); return true;
    case 638:
      // Turns 16.16 into a double: 0x5A0000 becomes 90.0.
      if (fixed_value(o, &fixed)) set_view_rotation(fixed / 65536.0);
      return true;
    case 639:
      if (o) set_shape_edit_tool(o->GetShortValue());
      return true;
    case 640:
      set_selection_mode(2);
      // The setter and the bound controls are given the same mode, so that what the controls show
      // matches the mode in force. This happens with or without a document.
      set_bound_controls_short(kSelectionModeControl, 2, false);
      if (current_canvas) select_none(current_canvas);
      return true;
    case 641:
      if (o) set_selection_tool(o->GetShortValue());
      return true;
    case 643:
      set_auto_select_layer(0, false);
      set_bound_controls_bool(kAutoSelectLayerControl, false, false);
      return true;
    case 679: select_tool_of_choice(o, {12, 11, 14, 13, 0}, 4); return true;
    case 685:
      if (choice) set_background_image(low_half(choice), current_canvas);
      return true;
    case 703:
      if (text_value(o, text)) apply_perspective_preset(text);
      return true;
    case 704: reset_perspective_grid(); return true;
    case 705:
      set_bucket_fill_source(0);
      set_bucket_layer_option(0);
      // 32.0 in fixed point.
      set_bucket_tolerance(32 * kOne);
      set_bucket_feather(0);
      set_bucket_antialias(true);
      return true;
    case 706: reset_magic_wand(); return true;
    case 707:
      // Back to a ratio of 1.0 to 1.0 with the fixed aspect off; the same three values then go to
      // the bound controls so that they agree with the settings.
      set_crop_ratio_width(kOne);
      set_crop_ratio_height(kOne);
      set_crop_aspect_ratio(false);
      set_bound_controls_long(kCropHeightControl, kOne, false);
      set_bound_controls_long(kCropWidthControl, kOne, false);
      set_bound_controls_bool(kCropAspectControl, false, false);
      return true;
    case 708: reset_shape_tool(); return true;
    case 709: reset_text_tool(); return true;
    case 720: launch_library_palette(9, true, true); return true;
    case 722:
      if (o && o->command) o->command->Execute();
      return true;
    case 732:
      if (short_value(o, &value)) {
        if (value == 0)
          toolbox_rubber_stamp_command(invocation);
        else
          toolbox_cloner_command(invocation);
      }
      return true;
    case 733:
      // The mode belongs to the tool, so the value is dropped when another tool is current. Choice
      // 0 passes true, here and for the eraser below.
      if (short_value(o, &value))
        if (dynamic_cast<Tools::CRubberStampTool*>(tool_stack().current())) set_rubber_stamp_mode(value == 0);
      return true;
    case 734:
      if (short_value(o, &value))
        if (auto* tool = dynamic_cast<Tools::CEraserTool*>(tool_stack().current())) tool->SetEraserMode(value == 0);
      return true;
    // Six numbers with one effect: the reset goes to whichever tool is current, not to one picked
    // by the number.
    case 735: case 736: case 737: case 738: case 739: case 740:
      if (Tools::CTool* tool = tool_stack().current()) tool->ResetTool();
      return true;
    case 753: play_auto_painting(); return true;
    case 754: show_auto_painting_stopped(); return true;
    case 755:
      if (short_value(o, &value)) select_auto_paint_stroke(value);
      return true;
    case 771:
      // QueryD is asked here because GetText is then called directly and not through text_value.
      if (o && o->QueryD() && short_value(o, &value)) {
        o->GetText(text);
        up_select_preset(value, text, true);
      }
      return true;
    case 791:
      // A control with a check states the wanted setting; a menu item has no flag to give, so it
      // flips the present one. Command 806 works the same way.
      if (flag_value(o, &flag))
        enable_golden_section(flag);
      else
        toggle_golden_section();
      return true;
    case 792: case 807:
      if (o && o->QueryD() && short_value(o, &value)) {
        o->GetText(text);
        if (n == 792)
          apply_golden_preset(value, text);
        else
          apply_layout_preset(value, text);
      }
      return true;
    case 798: case 800: case 802:
      if (short_value(o, &value)) no_operation();
      return true;
    case 806:
      if (flag_value(o, &flag))
        enable_layout_grid(flag);
      else
        toggle_layout_grid();
      return true;
    case 827: tracing_paper_opacity(o); return true;
    case 828: case 829:
      if (o && o->QueryD() && short_value(o, &value)) {
        if (n == 828)
          select_auto_painting_style(value, 0);
        else
          select_auto_painting_color(value);
      }
      return true;
    case 843:
      // The mode is taken only while the transform tool is current.
      if (short_value(o, &value))
        if (current_tool_id() == Tools::kTransformTool) set_transform_tool_mode(value);
      return true;
    case 847: {
      // The state control is set first, then the reset runs with a new invocation, so the caller's
      // menu choice, modifiers and auto-repeat do not reach it.
      set_bound_controls_short(kTransformStateControl, 5, false);
      CommandInvocation fresh = performed_invocation();
      orientation_reset_ref_command(&fresh);
      return true;
    }
    // The numbers of these texts do nothing of their own.
    case 167: case 347: case 455: case 630: case 636: case 812: case 814: return true;
    default: return false;
  }
}

// Looks through the tables in a fixed order and the first one holding the number decides, so a
// number placed in two tables would use only the earlier. A found row returns true even when the
// control gave no value.
bool perform_value_row(int32_t n, palette_obj* o) {
  int32_t fixed = 0;
  int16_t value = 0;
  bool flag = false;
  if (const FixedValueRow* row = row_of(kFixedCommitRows, n)) {
    if (fixed_value(o, &fixed)) {
      // A field of a tool's own page changes that tool's variant, swapped in for the change.
      std::optional<SubstituteInForAction> tools_variant;
      // Declared outside the test so that the substitution lasts through both the setter and the
      // commit and ends with this block. For other fields it stays empty.
      if (substitutes(o)) tools_variant.emplace();
      row->set(fixed);
      row->commit();
    }
    return true;
  }
  if (const FixedSetterRow* row = row_of(kFixedRows, n)) {
    if (fixed_value(o, &fixed)) row->set(fixed);
    return true;
  }
  if (const ShortSetterRow* row = row_of(kShortRows, n)) {
    if (short_value(o, &value)) row->set(value);
    return true;
  }
  if (const ShortValueRow* row = row_of(kShortCommitRows, n)) {
    if (short_value(o, &value)) {
      row->set(value);
      row->commit();
    }
    return true;
  }
  if (const FlagSetterRow* row = row_of(kFlagRows, n)) {
    if (flag_value(o, &flag)) row->set(flag);
    return true;
  }
  if (const FlagAfterZeroRow* row = row_of(kFlagAfterZeroRows, n)) {
    if (flag_value(o, &flag)) row->set(0, flag);
    return true;
  }
  if (const ActionRow* row = row_of(kActionRows, n)) {
    row->act();
    return true;
  }
  return false;
}

int16_t dynamic_plugins_menu_id() { return menu_item_ref_by_name("MenuLayers|Dynamic_Plugins").menuId; }

}  // namespace

// Returns false for a choice from another menu, so the caller can go on looking. An unbuilt menu,
// id 0, is refused first, since it would match any choice whose high half is 0.
bool perform_dynamic_plugins_choice(int32_t choice, int16_t modifiers) {
  const int16_t plugins = dynamic_plugins_menu_id();
  TbxMenuHandle menu = menu_item_ref_by_name("MenuLayers|Dynamic_Plugins").menu;
  if (plugins == 0 || !menu || high_half(choice) != plugins) return false;
  unsigned char text[256] = {0};
  tbx_get_menu_item_text(menu, low_half(choice), text);
  // The id in the choice picks the plug-in command in the function called here, so the item's text
  // serves only as the name in the log.
  perform_menu_command_by_text(text, nullptr, choice, modifiers);
  return true;
}

// Builds the log text in the order fixed, flag, short, text, with only the kinds the control has.
// Fixed values are written raw: number 406 with 0.5 reads "406 F:32768".
std::string command_log_detail(int32_t number, palette_obj* object) {
  std::string detail = std::to_string(number);
  if (!object) return detail + " Null obj parameter";
  if (object->QueryA()) detail += " F:" + std::to_string(object->GetFixedValue());
  if (object->QueryC()) detail += object->GetBoolValue() ? " B:1" : " B:0";
  if (object->QueryB()) detail += " S:" + std::to_string(object->GetShortValue());
  if (object->QueryD()) {
    unsigned char text[256] = {};
    object->GetText(text);
    // The length byte gives the count and the characters start one byte later; no closing zero is
    // relied on.
    detail += " " + std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  return detail;
}

void perform_menu_command_by_text(const unsigned char* text, palette_obj* object, int32_t menu_choice,
                                  int16_t modifiers, uint8_t auto_repeat) {
  if (!text) return;
  // The main resource file stays the current one afterwards.
  if (startup_globals().applicationResourceFile != -1) tbx_select_resource_file(startup_globals().applicationResourceFile);
  const std::string name(reinterpret_cast<const char*>(text + 1), text[0]);
  // A menu that was never built has id 0, which every palette control's choice carries too.
  const int16_t plugins = dynamic_plugins_menu_id();
  // A choice from the plug-ins menu wins over the name, since its items are named after plug-ins
  // and not after commands.
  const int32_t number =
      plugins != 0 && high_half(menu_choice) == plugins ? kPluginLayerCommand : menu_command_from_name(name.c_str());
  CommandInvocation invocation = performed_invocation(high_half(menu_choice), low_half(menu_choice), modifiers);
  invocation.auto_repeat = auto_repeat;
  // Such names go to run_command_by_name with the same invocation; the log line and the menu
  // update below are skipped.
  if (number == kNoMenuCommand) {
    run_command_by_name(name, &invocation);
    return;
  }
  // Logged before the command runs, so the line holds the control's values as they were on
  // arrival.
  log_command(name.c_str(), kCommandLogKind, command_log_detail(number, object).c_str());
  // The order matters: the special cases come before the tables, and run_command_by_number is
  // reached only when both returned false.
  if (!perform_special(number, object, menu_choice, modifiers, &invocation) && !perform_value_row(number, object))
    run_command_by_number(number, &invocation);
  // Comes last so that checks and enabled items reflect what the command has just changed.
  update_menu_state();
}

// The toolbox's tools, the transform modes, the keys that change the brush size, opacity and
// grain, the selection nudges, the zoom commands and the point and frame keys.
#include <algorithm>
#include <cmath>

#include "app/frame/host_globals.h"
#include "app/text/string_lists.h"
#include "brushes/brush_controls.h"
#include "brushes/brush_library_commands.h"
#include "brushes/selectors/brush_category_selector.h"
#include "brushes/selectors/variant_lists.h"
#include "commands/actions/brush_size_timer.h"
#include "commands/actions/command_actions.h"
#include "commands/control_binding.h"
#include "document/layers/layer_commands.h"
#include "document/tree/canvas.h"
#include "document/tree/document_globals.h"
#include "effects/brush_size_timer_procedure.h"
#include "files/movie_commands.h"
#include "paint/brush_substitution.h"
#include "paint/dab_rebuild.h"
#include "brushes/BLBrushController.h"
#include "RarozOda/brush_creator_commands.h"
#include "scripts/session_script.h"
#include "selection/mask_commands.h"
#include "selection/selection_commands.h"
#include "shapes/quick_curves.h"
#include "shapes/direct_selection.h"
#include "shapes/handle_changes.h"
#include "shapes/point_deletion.h"
#include "shapes/shape_commands.h"
#include "tbx_fixed.h"
#include "tbx_globals.h"
#include "TbxEventRecord.h"
#include "text/text_commands.h"
#include "tools/toolbox/tool_selection.h"
#include "tools/tool_stack.h"
#include "tools/tool_suspend_guard.h"
#include "transform/reference_layers.h"
#include "transform/reference_transform.h"
#include "transform/transform_commands.h"
#include "transform/tool/transform_tool.h"
#include "transform/transform_tool_state.h"
#include "tools/brush/line_anchor.h"
#include "tools/brush/straight_line_strokes.h"
#include "windows/BrslEditArea.h"
#include "windows/clear_commands.h"
#include "windows/document_commands.h"
#include "windows/document_keys.h"
#include "windows/edit_area_registry.h"
#include "windows/view_zoom.h"
#include "win32_user.h"
#include "brush_variant_record.h"
#include "brushes/brush_size.h"
#include "document/layers/opacity_values.h"
#include "files/movies/movie_frames.h"
#include "selection/selection_state.h"
#include "files/movies/frame_navigation.h"

namespace Tools = Vantyr::Brisal::Tools;

namespace {

// Ids and bounds shared by the commands below. The control id names the bound control that shows
// straight-line state. The three cloner items index one string list: the first gives a category
// name, the other two a variant name each.
constexpr int16_t kStraightLineControl = 42;
constexpr int16_t kClonerPresetList = 1004;
constexpr int16_t kClonerCategoryItem = 3;
constexpr int16_t kClonerSoftEdgeItem = 4;
constexpr int16_t kClonerHardEdgeItem = 5;
constexpr int32_t kBrushSizeSetting = 105;
// The size limits are in whole brush units, before conversion to 16.16. The upper one becomes 750
// * 65536 = 49152000, which fits easily in 32 bits.
constexpr double kLeastBrushSize = 1.0;
constexpr double kGreatestBrushSize = 750.0;
constexpr double kGrainStep = 0.05;
constexpr uint32_t kSelectionAdjusterOption = 8;

// A null invocation counts as not performing, so commands guarded by this do nothing when called
// with one.
bool performing(const CommandInvocation* invocation) { return invocation && invocation->perform; }

// Converts to 16.16 by adding a half and truncating, which rounds to nearest for zero and positive
// values: 0.05 gives 3276.8 + 0.5, stored as 3277. The clamps in the size, opacity and grain steps
// keep their inputs out of the negative range, where truncation would round differently.
int32_t to_fixed(double value) { return static_cast<int32_t>(value * 65536.0 + 0.5); }

// The escape mode of the selection adjuster: while on, its tool button and the colour-swap key
// switch the layer's option bit instead.
uint8_t& escape_mode() {
  // One flag for the whole program, off at the start. It is handed out by reference so that the
  // toggle command and the commands that test it work on the same byte.
  static uint8_t mode = 0;
  return mode;
}

// With needs_perform set, the tool changes only for an invocation that is really being performed.
// Without it the invocation is not looked at, so even a null one selects the tool.
void select(CommandInvocation* invocation, int16_t id, bool needs_perform) {
  if (needs_perform && !performing(invocation)) return;
  select_tool(id);
}

// The cloner, rubber stamp, dodge and burn tools paint freehand; the straight-line control shows
// the mode they leave.
void select_freehand_brush_tool(int16_t id) {
  // The mode is cleared after the tool change, then read back for the control, so the control
  // shows the stored state rather than an assumed one.
  select_tool(id);
  set_straight_line_strokes(false);
  set_bound_controls_short(kStraightLineControl, static_cast<int16_t>(get_straight_line_strokes()), false);
}

void select_transform_mode(int16_t mode) {
  // The tool id is read a second time after the switch, so the mode reaches the transform tool
  // only if that tool really became current. When it was current already, it is not selected again
  // and only its mode changes.
  if (current_tool_id() != Tools::kTransformTool) select_tool(Tools::kTransformTool);
  if (current_tool_id() == Tools::kTransformTool) set_transform_tool_mode(mode);
  set_bound_controls_short(kTransformStateControl, mode, true);
}

// With no current tool this is false, so the opacity and grain commands leave the brush alone.
bool current_tool_uses_brush() {
  Tools::CTool* tool = tool_stack().current();
  return tool && tool->IsBrushTool();
}

// The answer is passed to the size, opacity and grain setters to tell them whether an edited tool
// variant is in play. Opacity and grain are also read with the same flag, so that a step starts
// from the value it will replace.
bool brush_edits_tool_variant() { return the_brush_substitution().edited_variant() != nullptr; }

// Each step cancels the timer of the step before and starts a new one, so a run of quick key
// presses leaves a single timer counting from the last press. The size itself changes at once,
// without waiting for it.
void change_brush_size(double step) {
  BrushSizeCommitTimer& timer = brush_size_commit_timer;
  HWND main = main_window_handle();
  // A zero id means that no timer is armed. The id is cleared after the kill so that a stale one
  // is not killed again.
  if (timer.pending_timer_id) {
    KillTimer(main, timer.pending_timer_id);
    timer.pending_timer_id = 0;
  }
  // Rebuilds are allowed while the timer is armed, so that a timer firing meanwhile rebuilds;
  // they stay off from here until it has.
  set_dab_rebuild_enabled(true);
  // The delay is kept in seconds and SetTimer takes milliseconds, so 0.5 becomes 500. If SetTimer
  // fails it returns 0, which reads as no timer pending at the next step.
  timer.pending_timer_id =
      static_cast<uint32_t>(SetTimer(main, reinterpret_cast<UINT_PTR>(&timer),
                                     static_cast<UINT>(timer.commit_delay * 1000.0), brush_size_commit_timer_proc));
  set_dab_rebuild_enabled(false);
  // The step starts from the current variant's radius and is held at the limits instead of being
  // refused: 745 with a step of 10 gives 750, and 3 with a step of -10 gives 1.
  const double size = std::clamp(static_cast<double>(the_brush_substitution().variant().radius) + step,
                                 kLeastBrushSize, kGreatestBrushSize);
  set_brush_size(to_fixed(size), brush_edits_tool_variant());
  // The setting is taken from the brush after the change, so it records the size the brush reports
  // and not the one asked for.
  record_long_setting(kBrushSizeSetting, to_fixed(current_brush_size()));
  rebuild_brush_if_dab_changed(false);
  // The broadcast comes last, so listeners that read the brush find the new size already in place.
  BLBrushController::Instance()->BroadcastBrushChange();
}

// The layer adjuster sets the selected layers' opacity; the brush tools the brush's.
void apply_layer_opacity(int32_t fixed_value) {
  // The value goes into the layer-opacity source, which is what the selected layers take.
  set_layer_opacity_value(fixed_value);
  // This must follow the store above, because the selected layers take whatever value the source
  // holds at that moment.
  apply_opacity_to_selected_layers();
}

// Steps by one percent at the low end and by ten above it. The brush's opacity is the starting
// point even when the layer adjuster is current. With a tool that is neither a brush nor the layer
// adjuster, nothing changes.
void change_brush_opacity(bool increase) {
  const bool edited = brush_edits_tool_variant();
  const double v = get_brush_opacity(edited);
  // Near 10 percent the direction decides the step: going up, 0.10 moves to 0.20, but going down
  // it moves to 0.09. From 0.09 an increase gives 0.10. The limits sit 0.005 to either side of 0.1
  // so that a 10 percent stored slightly off, as 16.16 rounding leaves it, still takes the right
  // step.
  const double step = (increase ? v < 0.095 : v <= 0.105) ? 0.01 : 0.1;
  // Both ends hold for the layers too: the layer step starts from the brush's opacity, and a
  // value past them would show 110 or -1 percent in the Layers palette.
  const double percent = std::clamp((increase ? v + step : v - step) * 100.0, 0.0, 100.0);
  if (current_tool_uses_brush()) {
    // The percentage is converted to 16.16 first and then scaled to a fraction: 20 percent gives
    // 1310720, times 0.01 is 13107.2, stored as 13107.
    set_brush_opacity(static_cast<int32_t>(std::trunc(to_fixed(percent) * 0.01)), edited);
    commit_brush_opacity();
  } else if (current_tool_id() == Tools::kLayerAdjusterTool) {
    // Layers take whole percentages, so a fraction is dropped: a brush opacity of 0.225 stepped up
    // gives 32.5, and the layers get 32.
    const int16_t n = static_cast<int16_t>(percent);
    apply_layer_opacity(tbx_fixed_ratio(n, 100));
  }
}

// Sets an absolute opacity on the same target that the stepping command would choose: the brush
// for a brush tool, the selected layers for the layer adjuster, nothing for other tools.
void set_opacity_preset(int16_t percent) {
  if (current_tool_uses_brush()) {
    // The product is truncated, not rounded: 90 percent is 58982.4 and is stored as 58982, while
    // 100 gives exactly 65536.
    set_brush_opacity(static_cast<int32_t>(percent / 100.0 * 65536.0), brush_edits_tool_variant());
    commit_brush_opacity();
  } else if (current_tool_id() == Tools::kLayerAdjusterTool) {
    apply_layer_opacity(tbx_fixed_ratio(percent, 100));
  }
}

void change_brush_grain(double step) {
  // Unlike opacity, grain has no layer counterpart, so the layer adjuster is turned away here too.
  if (!current_tool_uses_brush()) return;
  const bool edited = brush_edits_tool_variant();
  // Grain is a fraction from 0 to 1, and a step past an end stops there: 0.98 plus 0.05 gives 1.0.
  const double grain = std::clamp(get_brush_grain(edited) + step, 0.0, 1.0);
  set_brush_grain(to_fixed(grain), edited);
  commit_brush_grain();
}

void load_cloner_preset(int16_t variant_item) {
  // The cloner is selected before the lists are touched, and it stays selected even if a name or a
  // selector cannot be found. Each lookup that fails just skips its own part.
  select_tool(Tools::kClonerTool);
  // A Pascal string holds a length byte and up to 255 characters, so 256 bytes fit the longest.
  // The buffer is used again for the variant name.
  unsigned char name[256] = {};
  if (get_indexed_pstring(name, kClonerPresetList, kClonerCategoryItem)) {
    // The category is applied before the variant is looked up, because the variant's name is then
    // searched for in the selector as this choice leaves it.
    CBrushCategorySelector* categories = get_brush_category_selector();
    if (categories && categories->SelectCellByName(name)) categories->ApplySelection();
  }
  if (get_indexed_pstring(name, kClonerPresetList, variant_item)) {
    CVariantSelector* variants = get_variant_selector();
    if (variants && variants->SelectCellByName(name)) variants->ApplySelection();
  }
}

// The shape-point keys of the shape tools, the frame keys of movies.
enum class Step { first, previous, next, last };

// The same four keys serve shape points and movie frames. Points win: while the point commands
// apply, a current movie does not move. With neither, the keys do nothing.
void step_frame_node(Step step) {
  if (!current_canvas) return;
  if (point_commands_apply(kTbxCmdKey)) {
    switch (step) {
      // The next node is the preceding point of the contour, the previous node the following one.
      case Step::first: select_first_point(); break;
      case Step::previous: select_following_point(); break;
      case Step::next: select_preceding_point(); break;
      case Step::last: select_last_point(); break;
    }
  } else if (movie_is_current()) {
    switch (step) {
      case Step::first: movie_go_to_first_frame(); break;
      case Step::previous: movie_step_back(); break;
      case Step::next: movie_advance_frame(true); break;
      case Step::last: movie_go_to_last_frame(); break;
    }
  }
}

}  // namespace

// Shared state of the size steps: change_brush_size keeps the id of its running timer here and
// reads the delay from it.
BrushSizeCommitTimer brush_size_commit_timer;

// Returns a copy, so callers elsewhere can test the mode but cannot change it.
uint8_t escape_mode_flag() { return escape_mode(); }

// ---- The toolbox ---------------------------------------------------------------------------

void toolbox_brush_command(CommandInvocation*) {
  select_tool(Tools::kBrushTool);
  set_straight_line_strokes(false);
}

void toolbox_brush_line_command(CommandInvocation*) {
  select_tool(Tools::kBrushTool);
  // The mode is set before the anchor is drawn, and the anchor needs an edit area; without one,
  // the tool and the mode still change.
  set_straight_line_strokes(true);
  if (BrslEditArea* area = current_edit_area()) draw_line_anchor(area);
}

void toolbox_layer_adjuster_command(CommandInvocation* i) { select(i, Tools::kLayerAdjusterTool, true); }
void toolbox_layer_transform_command(CommandInvocation* i) { select(i, Tools::kTransformTool, true); }
// Passing false makes this tool selectable without a performing invocation. The same holds for the
// oval, lasso, polygon, eraser, magnifier and grabber commands, while their neighbours that pass
// true require one.
void toolbox_rectangular_selection_command(CommandInvocation* i) { select(i, 4, false); }
void toolbox_oval_selection_command(CommandInvocation* i) { select(i, 5, false); }
void toolbox_lasso_command(CommandInvocation* i) { select(i, 6, false); }
void toolbox_poly_sel_command(CommandInvocation* i) { select(i, 7, false); }
void toolbox_magic_wand_command(CommandInvocation* i) { select(i, 8, true); }
void toolbox_crop_command(CommandInvocation* i) { select(i, Tools::kCropTool, true); }

void toolbox_selection_adjuster_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  // In escape mode the button leaves the current tool alone and passes zero for the option bit,
  // clearing it. The colour-swap command is the counterpart that sets the same bit.
  if (escape_mode())
    tbx_set_option_bits(kSelectionAdjusterOption, 0, 0, 0);
  else
    select_tool(Tools::kSelectionAdjusterTool);
}

void toolbox_pen_command(CommandInvocation* i) { select(i, 11, true); }
void toolbox_quick_curve_command(CommandInvocation* i) { select(i, 12, true); }
void toolbox_rectangular_shape_command(CommandInvocation* i) { select(i, 13, true); }
void toolbox_oval_shape_command(CommandInvocation* i) { select(i, 14, true); }

void toolbox_text_command(CommandInvocation* invocation) {
  if (!performing(invocation)) return;
  // The font menu is rebuilt before the switch, so the list is fresh by the time the text tool
  // becomes current.
  rebuild_font_menu();
  select_tool(Tools::kTextTool);
}

void toolbox_shape_selection_command(CommandInvocation* i) { select(i, 16, true); }
void toolbox_scissors_command(CommandInvocation* i) { select(i, 17, true); }
void toolbox_add_point_command(CommandInvocation* i) { select(i, 18, true); }
void toolbox_remove_point_command(CommandInvocation* i) { select(i, 19, true); }
void toolbox_convert_point_command(CommandInvocation* i) { select(i, 20, true); }
// Dodge, burn, cloner and rubber stamp ignore the invocation and act on each call, turning
// straight lines off as they do.
void toolbox_dodge_command(CommandInvocation*) { select_freehand_brush_tool(21); }
void toolbox_burn_command(CommandInvocation*) { select_freehand_brush_tool(22); }
void toolbox_divine_proportion_command(CommandInvocation* i) { select(i, 23, true); }
void toolbox_layout_grid_command(CommandInvocation* i) { select(i, 24, true); }
void toolbox_perspective_grid_command(CommandInvocation* i) { select(i, 25, true); }
void toolbox_cloner_command(CommandInvocation*) { select_freehand_brush_tool(Tools::kClonerTool); }
void toolbox_rubber_stamp_command(CommandInvocation*) { select_freehand_brush_tool(Tools::kRubberStampTool); }
void toolbox_eraser_command(CommandInvocation* i) { select(i, Tools::kEraserTool, false); }
void toolbox_dropper_command(CommandInvocation* i) { select(i, 29, true); }
void toolbox_paint_bucket_command(CommandInvocation* i) { select(i, 30, true); }
void toolbox_magnifier_command(CommandInvocation* i) { select(i, 31, false); }
void toolbox_grabber_command(CommandInvocation* i) { select(i, 32, false); }
void toolbox_rotate_page_command(CommandInvocation* i) { select(i, 33, true); }

// The soft and hard edge commands share one category and differ only in the variant they pick.
void unknown_cloner_soft_edge_command(CommandInvocation*) { load_cloner_preset(kClonerSoftEdgeItem); }
void unknown_cloner_hard_edge_command(CommandInvocation*) { load_cloner_preset(kClonerHardEdgeItem); }

// ---- Transform ------------------------------------------------------------------------------

void orientation_pers_distort_command(CommandInvocation*) { select_transform_mode(0); }
// The mode number goes both to the transform tool and to the bound control that shows it, so a
// number changed here must keep its meaning in both places.
void orientation_distort_command(CommandInvocation*) { select_transform_mode(1); }
void orientation_skew_command(CommandInvocation*) { select_transform_mode(2); }
void orientation_rotate_command(CommandInvocation*) { select_transform_mode(3); }
void orientation_scale_command(CommandInvocation*) { select_transform_mode(4); }
void orientation_move_command(CommandInvocation*) { select_transform_mode(5); }

void orientation_scale_dlg_command(CommandInvocation*) {
  // The mode is set before the dialog runs, so the transform tool is current and in the scale mode
  // by the time the numbers are entered.
  select_transform_mode(4);
  run_numeric_scale_dialog();
}

void orientation_rotate_dlg_command(CommandInvocation*) {
  select_transform_mode(3);
  run_numeric_rotate_dialog();
}

void orientation_free_transform_command(CommandInvocation*) {
  // Only makes sure the transform tool is current. An already current tool is not reselected and
  // keeps its mode.
  if (current_tool_id() != Tools::kTransformTool) select_tool(Tools::kTransformTool);
}

// Committing with nothing pending selects another tool, which deletes this one: its id is taken
// before.
void orientation_commit_command(CommandInvocation*) {
  Tools::CTool* tool = tool_stack().current();
  if (!tool) return;
  const bool transform = tool->id() == Tools::kTransformTool;
  tool->Commit();
  // Uses the answer taken before Commit, so the transformation is ended even if the commit has
  // replaced the current tool.
  if (transform) end_pending_transformation();
}

void other_cancel_transformation_command(CommandInvocation*) {
  Tools::CTool* tool = tool_stack().current();
  if (!tool) return;
  // As in the commit command, the id is read before the call, because the tool pointer may not be
  // used after the tool has finished.
  const bool transform = tool->id() == Tools::kTransformTool;
  tool->Cancel();
  if (transform) end_pending_transformation();
}

void orientation_reset_ref_command(CommandInvocation*) {
  if (current_tool_id() == Tools::kTransformTool) reset_transform_reference();
}

void other_create_reference_command(CommandInvocation*) { create_reference_layer(); }
void other_set_ref_trans_command(CommandInvocation*) { run_transform_dialog(); }
void other_transform_duplicate_command(CommandInvocation*) { transform_duplicate_command(); }

// ---- Brush keys -----------------------------------------------------------------------------

void other_decrease_brush_size_command(CommandInvocation*) { change_brush_size(-brush_size_step_preference()); }
void other_increase_brush_size_command(CommandInvocation*) { change_brush_size(brush_size_step_preference()); }
void other_decrease_brush_size_by10_command(CommandInvocation*) {
  // The larger step goes through the same limits: with a preference of 5, a size of 30 minus 50
  // stops at 1.
  change_brush_size(-10.0 * brush_size_step_preference());
}
void other_increase_brush_size_by10_command(CommandInvocation*) {
  change_brush_size(10.0 * brush_size_step_preference());
}

void other_decrease_brush_opacity_command(CommandInvocation*) { change_brush_opacity(false); }
void other_increase_brush_opacity_command(CommandInvocation*) { change_brush_opacity(true); }

void other_set_opacity_to_100_command(CommandInvocation*) { set_opacity_preset(100); }
void other_set_opacity_to_90_command(CommandInvocation*) { set_opacity_preset(90); }
void other_set_opacity_to_80_command(CommandInvocation*) { set_opacity_preset(80); }
void other_set_opacity_to_70_command(CommandInvocation*) { set_opacity_preset(70); }
void other_set_opacity_to_60_command(CommandInvocation*) { set_opacity_preset(60); }
void other_set_opacity_to_50_command(CommandInvocation*) { set_opacity_preset(50); }
void other_set_opacity_to_40_command(CommandInvocation*) { set_opacity_preset(40); }
void other_set_opacity_to_30_command(CommandInvocation*) { set_opacity_preset(30); }
void other_set_opacity_to_20_command(CommandInvocation*) { set_opacity_preset(20); }
void other_set_opacity_to_10_command(CommandInvocation*) { set_opacity_preset(10); }

void other_decrease_brush_grain_command(CommandInvocation*) { change_brush_grain(-kGrainStep); }
void other_increase_brush_grain_command(CommandInvocation*) { change_brush_grain(kGrainStep); }

// ---- Nudges and zoom -------------------------------------------------------------------------

namespace {

enum class Nudge { up, down, left, right };

// One screen pixel in document units (16.16): of the layer's scale when a layer is current, else
// of the view's; a Move goes ten times as far.
void nudge(const CommandInvocation* invocation, Nudge direction, bool times_ten) {
  // Both the global canvas and the one belonging to the current edit area must exist, since the
  // step is measured through that area.
  if (!current_canvas) return;
  BrslEditArea* area = current_edit_area();
  if (!area || !area->GetCanvas()) return;
  // At a view zoom of 200 percent with no current layer, one screen pixel is half a document
  // pixel, so d is 0x8000 and a nudge to the left passes dx = -0x8000.
  const int32_t d = area->GetCanvas()->current_layer ? area->DocStepPerScreenPixel() : area->InverseZoom();
  // Without an invocation the defaults stand and the nudge still happens, only without modifiers,
  // message or repeat state from a key.
  NudgeInvocation from_modifiers;
  if (invocation) {
    from_modifiers.modifiers = invocation->modifiers;
    from_modifiers.message = invocation->reserved_word;
    from_modifiers.auto_repeat = invocation->auto_repeat;
  }
  int32_t dx = 0;
  int32_t dy = 0;
  switch (direction) {
    // Vertical positions grow downwards, so up is the negative direction.
    case Nudge::up: dy = -d; break;
    case Nudge::down: dy = d; break;
    case Nudge::left: dx = -d; break;
    case Nudge::right: dx = d; break;
  }
  // The factor of ten is passed on as a flag and d stays a single step; multiplying here as well
  // would apply it twice.
  nudge_selection(from_modifiers, dx, dy, times_ten);
}

}  // namespace

void other_nudge_selection_up_command(CommandInvocation* i) { nudge(i, Nudge::up, false); }
void other_nudge_selection_down_command(CommandInvocation* i) { nudge(i, Nudge::down, false); }
void other_nudge_selection_left_command(CommandInvocation* i) { nudge(i, Nudge::left, false); }
void other_nudge_selection_right_command(CommandInvocation* i) { nudge(i, Nudge::right, false); }
void other_move_selection_up_command(CommandInvocation* i) { nudge(i, Nudge::up, true); }
void other_move_selection_down_command(CommandInvocation* i) { nudge(i, Nudge::down, true); }
void other_move_selection_left_command(CommandInvocation* i) { nudge(i, Nudge::left, true); }
void other_move_selection_right_command(CommandInvocation* i) { nudge(i, Nudge::right, true); }

void other_zoom_to_actual_pixels_command(CommandInvocation*) {
  if (!current_canvas) return;
  // 0x10000 is 1.0 in 16.16, that is, one document pixel for each screen pixel.
  set_view_zoom(0x10000, current_edit_area(), false, nullptr);
}

void window_zoom_in_command(CommandInvocation*) { zoom_in_command(); }

void window_zoom_out_command(CommandInvocation*) { zoom_out_command(); }

void window_zoom_to_fit_command(CommandInvocation*) { zoom_to_fit(true); }

// ---- Points, frames and keys --------------------------------------------------------------

void other_delete_selection_node_command(CommandInvocation*) {
  BrslEditArea* area = current_edit_area();
  if (!area) return;
  canvas* c = area->GetCanvas();
  const int16_t tool = current_tool_id();
  // Without a canvas or a current layer the kind is -1, which matches neither kind tested for the
  // pen tools, so the command moves on to the later cases.
  const int16_t kind = c && c->current_layer ? c->current_layer->kind : -1;
  if (point_commands_apply(0)) {
    // The direct selection deletes its selected points with the segments that touch them.
    delete_selected_points(1);
  } else if ((tool == 11 || tool == 12) && (kind == 6 || kind == 2)) {
    // The pen's step back first: the selected end of the open path goes.
    if (!delete_back_point(area)) delete_selected_points(1);
  } else if (tool == Tools::kSelectionAdjusterTool) {
    // With the selection adjuster the path goes and the pixels stay, because this case comes
    // before the one that clears contents.
    delete_selection_path();
  } else if (canvas_has_selection(c, nullptr) || canvas_has_current_layer(c)) {
    // Reached when there is a selection or a current layer. Only this case records a delete, and
    // it does so after the clearing.
    clear_selection_contents(c, 0, 0);
    record_delete(0);
  }
}

// These four commands differ only in direction; step_frame_node decides whether points or frames
// are meant.
void other_first_frame_node_command(CommandInvocation*) { step_frame_node(Step::first); }
void other_previous_frame_node_command(CommandInvocation*) { step_frame_node(Step::previous); }
void other_next_frame_node_command(CommandInvocation*) { step_frame_node(Step::next); }
void other_last_frame_node_command(CommandInvocation*) { step_frame_node(Step::last); }

// Switches between 0 and 1. It does not touch the option bit, which keeps its state until one of
// the two commands that test the mode is used.
void unknown_escape_mode_command(CommandInvocation*) { escape_mode() = escape_mode() ? 0 : 1; }

void unknown_swap_tavrin_colors_command(CommandInvocation* invocation) {
  // Outside escape mode this does nothing at all, so the bit can be set here only while the mode
  // is on.
  if (!performing(invocation) || !escape_mode()) return;
  tbx_set_option_bits(kSelectionAdjusterOption, kSelectionAdjusterOption, 0, 0);
}
